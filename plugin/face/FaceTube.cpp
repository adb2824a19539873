// The drip tube, warped row by row between the bag's moving top and the battery's moving
// foot into a cache over the tube's rect grown by 16. At rest the art is drawn straight.
#include "PluginEditor.h"

#include "FaceMath.h"
#include "FacePixels.h"

#include <cmath>
#include <cstring>
#include <emmintrin.h>

namespace
{
constexpr float cacheMargin = 16.0f;

// The four bytes of a pixel as floats, in memory order.
inline __m128 bytesOf (const juce::uint8* p) noexcept
{
    juce::uint32 v;
    std::memcpy (&v, p, 4);
    const __m128i zero = _mm_setzero_si128();
    return _mm_cvtepi32_ps (_mm_unpacklo_epi16 (_mm_unpacklo_epi8 (_mm_cvtsi32_si128 (static_cast<int> (v)), zero), zero));
}

// Each float + 0.5 truncated and limited to 0..255, stored as four bytes.
inline void storeBytes (juce::uint8* p, __m128 sum) noexcept
{
    const __m128i i = _mm_cvttps_epi32 (_mm_add_ps (sum, _mm_set1_ps (0.5f)));
    const __m128i b = _mm_packus_epi16 (_mm_packs_epi32 (i, i), _mm_setzero_si128());
    const auto v = static_cast<juce::uint32> (_mm_cvtsi128_si32 (b));
    std::memcpy (p, &v, 4);
}
} // namespace

juce::Point<float> KestrinEditor::tubeTopOffset() const
{
    const auto p = point ("tubeTop");
    auto q = p;
    shownBagTransform.transformPoint (q.x, q.y);
    return q - p;
}

void KestrinEditor::paintTube (juce::Graphics& g, float pixelScale)
{
    const auto* tube = art ("tube");
    if (tube == nullptr || tube->maxScale < 1)
        return;

    const auto& img = tube->forScale (pixelScale);
    const auto r = rect ("tube");
    const auto top = tubeTopOffset();
    const auto bat = batteryOffset;

    if (top.x == 0.0f && top.y == 0.0f && bat.x == 0.0f && bat.y == 0.0f)
    {
        drawLayer (g, "tube", r, {}, 1.0f);
        return;
    }

    // No picture or no rect: no scale from one to the other, so no tube.
    if (! img.isValid() || face::isEmpty (r))
        return;

    const bool reuse = tubeKey.image == &img && std::hypot (top.x - tubeKey.topOffset.x, top.y - tubeKey.topOffset.y) <= 0.01f
                    && std::hypot (bat.x - tubeKey.batteryOffset.x, bat.y - tubeKey.batteryOffset.y) <= 0.01f;
    if (! reuse)
    {
        // Image pixels per design px.
        const float sx = static_cast<float> (img.getWidth()) / r.getWidth();
        const float sy = static_cast<float> (img.getHeight()) / r.getHeight();
        const auto c = face::grown (r, cacheMargin);
        tubeCacheArea = c;
        const int cw = juce::roundToInt (c.getWidth() * sx);
        const int ch = juce::roundToInt (c.getHeight() * sy);
        if (cw <= 0 || ch <= 0)
            return;
        if (tubeCache.getWidth() != cw || tubeCache.getHeight() != ch)
            tubeCache = juce::Image (juce::Image::ARGB, cw, ch, true, juce::SoftwareImageType());
        if (tubeBands.rows() != ch)
            tubeBands.reset (ch);

        const float topY = point ("tubeTop").y;
        const float footY = point ("tubeFoot").y;
        const float span = footY - topY > 1.0f ? footY - topY : 1.0f;

        const int iw = img.getWidth(), ih = img.getHeight();
        const juce::Image::BitmapData source (img, juce::Image::BitmapData::readOnly);

        // Which columns of each source row hold anything, once per picture.
        if (tubeSpansImage != &img)
        {
            tubeRowSpans.assign (static_cast<size_t> (ih), RowSpan {});
            juce::uint8 p[4];
            for (int y = 0; y < ih; ++y)
            {
                auto& s = tubeRowSpans[static_cast<size_t> (y)];
                for (int x = 0; x < iw; ++x)
                {
                    face::loadPixel (source, x, y, p);
                    if ((p[0] | p[1] | p[2] | p[3]) != 0)
                    {
                        s.left = juce::jmin (s.left, x);
                        s.right = juce::jmax (s.right, x);
                    }
                }
            }
            tubeSpansImage = &img;
        }

        auto spanOf = [&] (int row) { return row >= 0 && row < ih ? tubeRowSpans[static_cast<size_t> (row)] : RowSpan {}; };

        juce::Image::BitmapData out (tubeCache, juce::Image::BitmapData::writeOnly);
        const auto rowBytes = static_cast<size_t> (cw) * static_cast<size_t> (out.pixelStride);
        juce::uint8 tap[4];

        for (int j = 0; j < ch; ++j)
        {
            auto* line = out.getLinePointer (j);

            // The top follows the bag, the foot the battery, the rows between a blend.
            const float yd = c.getY() + (static_cast<float> (j) + 0.5f) / sy;
            const float t = juce::jlimit (0.0f, 1.0f, (yd - topY) / span);
            const float a = 1.0f - face::smoothstep (t);
            const float b = t * t * t * t;
            const float dx = a * top.x + b * bat.x;
            const float dy = a * top.y + b * bat.y;

            const float v = (yd - dy - r.getY()) * sy - 0.5f;
            const float fr0 = std::floor (v);
            const float fy = v - fr0;
            // Rows far outside the picture are empty (and stay clear of int overflow).
            const int r0 = fr0 > -2.0f && fr0 < static_cast<float> (ih) ? static_cast<int> (fr0) : -2;
            const int r1 = r0 + 1;

            const auto s0 = spanOf (r0), s1 = spanOf (r1);
            const int left = juce::jmin (s0.left, s1.left);
            const int right = juce::jmax (s0.right, s1.right);
            if (left > right)
            {
                std::memset (line, 0, rowBytes);
                tubeBands[j] = {};
                continue;
            }

            auto sourceX = [&] (int i) { return ((static_cast<float> (i) + 0.5f) / sx + c.getX() - dx - r.getX()) * sx - 0.5f; };
            auto firstColumn = [&] (int i) { return std::floor (sourceX (i)); };

            // The columns whose two taps can reach the row's content: [lo, hi).
            auto search = [&] (auto past) {
                int low = 0, high = cw;
                while (low < high)
                {
                    const int mid = (low + high) / 2;
                    if (past (firstColumn (mid)))
                        high = mid;
                    else
                        low = mid + 1;
                }
                return low;
            };
            const int lo = search ([&] (float c0) { return c0 + 1.0f >= static_cast<float> (left); });
            const int hi = search ([&] (float c0) { return c0 > static_cast<float> (right); });

            std::memset (line, 0, static_cast<size_t> (lo) * static_cast<size_t> (out.pixelStride));
            if (hi < cw)
                std::memset (line + static_cast<size_t> (hi) * static_cast<size_t> (out.pixelStride), 0,
                             static_cast<size_t> (cw - hi) * static_cast<size_t> (out.pixelStride));

            // The two source rows, null outside the picture.
            const juce::uint8* rows[2] = { r0 >= 0 && r0 < ih ? source.getLinePointer (r0) : nullptr,
                                           r1 >= 0 && r1 < ih ? source.getLinePointer (r1) : nullptr };
            const bool direct = source.pixelFormat == juce::Image::ARGB;
            tubeBands[j] = lo < hi ? RowSpan { lo, hi - 1 } : RowSpan {};

            for (int i = lo; i < hi; ++i)
            {
                const float u = sourceX (i);
                const float fc0 = std::floor (u);
                const float fx = u - fc0;
                const int c0 = static_cast<int> (fc0);
                const float weights[4] = { (1.0f - fx) * (1.0f - fy), fx * (1.0f - fy), (1.0f - fx) * fy, fx * fy };

                // Taps outside the picture add nothing; the weights are not renormalised,
                // so the edges fade out. All four components at once, each summed in the
                // same order as one at a time.
                __m128 sum = _mm_setzero_ps();
                for (int q = 0; q < 4; ++q)
                {
                    const int x = c0 + (q & 1);
                    const auto* row = rows[q >> 1];
                    if (row == nullptr || x < 0 || x >= iw)
                        continue;
                    const juce::uint8* p = row + static_cast<size_t> (x) * static_cast<size_t> (source.pixelStride);
                    if (! direct)
                    {
                        face::loadPixel (source, x, q < 2 ? r0 : r1, tap);
                        p = tap;
                    }
                    sum = _mm_add_ps (sum, _mm_mul_ps (_mm_set1_ps (weights[q]), bytesOf (p)));
                }

                storeBytes (line + static_cast<size_t> (i) * static_cast<size_t> (out.pixelStride), sum);
            }
        }

        tubeKey = { top, bat, &img };
        tubeCacheContent = tubeBands.bounds();
    }

    if (! tubeCache.isValid())
        return;

    const auto c = tubeCacheArea;
    const auto toScreen = juce::AffineTransform::scale (c.getWidth() / static_cast<float> (tubeCache.getWidth()),
                                                        c.getHeight() / static_cast<float> (tubeCache.getHeight()))
                              .translated (c.getX(), c.getY())
                              .followedBy (designToScreen());

    // The tube crosses its cache diagonally and JUCE blends every pixel of a blit,
    // transparent or not: where the cache's pixels are the screen's own, only the columns
    // each row's warp wrote are drawn.
    if (tubeBands.drawOnDevicePixels (g, tubeCache, toScreen))
        return;

    const float toDesignX = c.getWidth() / static_cast<float> (tubeCache.getWidth());
    const float toDesignY = c.getHeight() / static_cast<float> (tubeCache.getHeight());
    const auto content = tubeCacheContent.toFloat();
    juce::Graphics::ScopedSaveState saved (g);
    // Only the rows and columns the warp wrote can hold anything; the rest is transparent.
    if (clipToDesign (g, { c.getX() + content.getX() * toDesignX, c.getY() + content.getY() * toDesignY,
                           content.getWidth() * toDesignX, content.getHeight() * toDesignY }))
        g.drawImageTransformed (tubeCache, toScreen, false);
}
