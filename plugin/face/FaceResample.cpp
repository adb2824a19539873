// Resampling of the painters' scratch images, directly on their premultiplied bytes: the
// bag's 2 x 2 box filter and its posed drawing. JUCE's own transformed drawing builds an
// edge table for the clip at every call, which costs more than the drawing itself here.
#include "FaceImages.h"

#include <cmath>
#include <emmintrin.h>
#include <cstdint>
#include <cstring>
#include <utility>

juce::Image& face::clearedScratch (juce::Image& image, int w, int h)
{
    // JUCE has no empty images: a null image stands for one.
    if (w <= 0 || h <= 0)
        image = {};
    else if (image.isValid() && image.getWidth() == w && image.getHeight() == h && image.getFormat() == juce::Image::ARGB)
    {
        // Row by row: Image::clear would make a graphics context for it.
        juce::Image::BitmapData d (image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < d.height; ++y)
            std::memset (d.getLinePointer (y), 0, static_cast<size_t> (d.width) * static_cast<size_t> (d.pixelStride));
    }
    else
        image = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    return image;
}

void face::halve (const juce::Image& from, juce::Image& to)
{
    if (from.getFormat() != juce::Image::ARGB || to.getFormat() != juce::Image::ARGB)
        return;

    const juce::Image::BitmapData in (from, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData out (to, juce::Image::BitmapData::writeOnly);
    const int w = juce::jmin (out.width, in.width / 2), h = juce::jmin (out.height, in.height / 2);
    for (int y = 0; y < h; ++y)
    {
        const auto* upper = in.getLinePointer (2 * y);
        const auto* lower = in.getLinePointer (2 * y + 1);
        auto* line = out.getLinePointer (y);
        for (int x = 0; x < w; ++x, upper += 8, lower += 8, line += 4)
            for (int k = 0; k < 4; ++k)
                line[k] = static_cast<juce::uint8> ((upper[k] + upper[k + 4] + lower[k] + lower[k + 4] + 2) >> 2);
    }
}

namespace
{
// The part [lo, hi) of a row's columns x where a + b x lies strictly between `low` and
// `high`, within [0, width).
void narrow (float a, float b, float low, float high, int width, int& lo, int& hi)
{
    if (b == 0.0f)
    {
        if (! (a > low && a < high))
            hi = lo;
        return;
    }
    float x0 = (low - a) / b, x1 = (high - a) / b;
    if (! (x0 == x0 && x1 == x1)) // not a number: no columns
    {
        hi = lo;
        return;
    }
    if (x0 > x1)
        std::swap (x0, x1);
    // One column of slack each way; the taps check their own bounds.
    const float edge = static_cast<float> (width);
    lo = juce::jmax (lo, static_cast<int> (std::floor (juce::jlimit (-1.0f, edge, x0))));
    hi = juce::jmin (hi, static_cast<int> (std::ceil (juce::jlimit (-1.0f, edge, x1))) + 1);
}

// The part of [lo, hi) whose columns x all have a + b x within [low, high].
void inside (float a, float b, float low, float high, int& lo, int& hi)
{
    if (! (low <= high))
    {
        hi = lo;
        return;
    }
    if (b == 0.0f)
    {
        if (! (a >= low && a <= high))
            hi = lo;
        return;
    }
    float x0 = (low - a) / b, x1 = (high - a) / b;
    if (! (x0 == x0 && x1 == x1))
    {
        hi = lo;
        return;
    }
    if (x0 > x1)
        std::swap (x0, x1);
    // Rounded inward, one more column each way for the rounding of the division.
    const float first = std::ceil (x0) + 1.0f, last = std::floor (x1) - 1.0f;
    if (first > static_cast<float> (lo))
        lo = first < static_cast<float> (hi) ? static_cast<int> (first) : hi;
    if (last + 1.0f < static_cast<float> (hi))
        hi = last + 1.0f > static_cast<float> (lo) ? static_cast<int> (last + 1.0f) : lo;
}
} // namespace

namespace
{
// a + (b - a) f / 256 on each byte of two packed premultiplied pixels, rounded.
inline juce::uint32 mix (juce::uint32 a, juce::uint32 b, juce::uint32 f) noexcept
{
    constexpr juce::uint32 m = 0x00ff00ffu, half = 0x00800080u;
    const juce::uint32 g = 256 - f;
    const juce::uint32 even = (((a & m) * g + (b & m) * f + half) >> 8) & m;
    const juce::uint32 odd = ((((a >> 8) & m) * g + ((b >> 8) & m) * f + half) >> 8) & m;
    return even | (odd << 8);
}

// (p + q + 128) / 256 on each 16-bit lane; the sums stay below 65536.
inline __m128i rounded (__m128i p, __m128i q) noexcept
{
    return _mm_srli_epi16 (_mm_add_epi16 (_mm_add_epi16 (p, q), _mm_set1_epi16 (128)), 8);
}

// The vertical mix of the two adjacent source pixels at p and the two below them, by f / 256
// (g = 256 - f, both in every 16-bit lane), as 16 bits a byte: the left pixel in the low
// half, the right one in the high half.
inline __m128i column (const juce::uint8* p, int64_t stride, __m128i f, __m128i g) noexcept
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i upper = _mm_unpacklo_epi8 (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p)), zero);
    const __m128i lower = _mm_unpacklo_epi8 (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p + stride)), zero);
    return rounded (_mm_mullo_epi16 (upper, g), _mm_mullo_epi16 (lower, f));
}
} // namespace

juce::Rectangle<int> face::warp (const juce::Image& from, juce::Image& to, const juce::AffineTransform& t)
{
    if (from.getFormat() != juce::Image::ARGB || to.getFormat() != juce::Image::ARGB || t.isSingularity())
        return {};

    const auto back = t.inverted();
    const juce::Image::BitmapData in (from, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData out (to, juce::Image::BitmapData::writeOnly);
    const int w = in.width, h = in.height;
    const float fw = static_cast<float> (w), fh = static_cast<float> (h);

    // A source pixel, or nothing outside the picture.
    auto tap = [&] (int x, int y) -> juce::uint32 {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return 0;
        return *reinterpret_cast<const juce::uint32*> (in.getPixelPointer (x, y));
    };

    int top = out.height, bottom = 0, left = out.width, right = 0;
    constexpr float one = 65536.0f; // positions in 16.16 fixed point
    const auto du = static_cast<int64_t> (std::llround (back.mat00 * one));
    const auto dv = static_cast<int64_t> (std::llround (back.mat10 * one));

    for (int y = 0; y < out.height; ++y)
    {
        // Source position of this row's pixel centres, less half a pixel: u0 + du x.
        const float cy = static_cast<float> (y) + 0.5f;
        const float u0 = back.mat01 * cy + back.mat02 + 0.5f * back.mat00 - 0.5f;
        const float v0 = back.mat11 * cy + back.mat12 + 0.5f * back.mat10 - 0.5f;

        // Only where some tap can land inside the picture.
        int lo = 0, hi = out.width;
        narrow (u0, back.mat00, -1.0f, fw, out.width, lo, hi);
        narrow (v0, back.mat10, -1.0f, fh, out.width, lo, hi);
        if (lo >= hi)
            continue;
        top = juce::jmin (top, y);
        bottom = y + 1;
        left = juce::jmin (left, lo);
        right = juce::jmax (right, hi);

        // Where all four taps lie inside, with half a source pixel to spare for the
        // fixed-point steps: no bounds checks there.
        int ilo = lo, ihi = hi;
        inside (u0, back.mat00, 0.5f, fw - 1.5f, ilo, ihi);
        inside (v0, back.mat10, 0.5f, fh - 1.5f, ilo, ihi);
        if (ilo >= ihi)
            ilo = ihi = hi;

        auto u = static_cast<int64_t> (std::llround ((u0 + back.mat00 * static_cast<float> (lo)) * one));
        auto v = static_cast<int64_t> (std::llround ((v0 + back.mat10 * static_cast<float> (lo)) * one));
        auto* pixel = reinterpret_cast<juce::uint32*> (out.getLinePointer (y)) + lo;

        auto edge = [&] (int end) {
            for (int x = lo; x < end; ++x, u += du, v += dv, ++pixel)
            {
                const auto x0 = static_cast<int> (u >> 16), y0 = static_cast<int> (v >> 16);
                const auto fx = static_cast<juce::uint32> ((u >> 8) & 0xff), fy = static_cast<juce::uint32> ((v >> 8) & 0xff);
                *pixel = mix (mix (tap (x0, y0), tap (x0 + 1, y0), fx), mix (tap (x0, y0 + 1), tap (x0 + 1, y0 + 1), fx), fy);
            }
            lo = end;
        };

        edge (ilo);
        // Two output pixels a step, each from two adjacent source pixels in each of two
        // rows, widened to 16 bits a byte: the vertical mix, then the horizontal one, each
        // rounded.
        const juce::uint8* const data = in.data;
        const auto stride = static_cast<int64_t> (in.lineStride);
        // The fractions of both pixels' positions step in 32-bit lanes (ua, va, ub, vb):
        // only their low 16 bits matter, so wrapping is harmless.
        auto low = [] (int64_t n) { return static_cast<int> (static_cast<juce::uint32> (n)); };
        const __m128i step = _mm_set_epi32 (low (2 * dv), low (2 * du), low (2 * dv), low (2 * du));
        __m128i uv = _mm_set_epi32 (low (v + dv), low (u + du), low (v), low (u));
        const __m128i byte = _mm_set1_epi32 (0xff), whole = _mm_set1_epi16 (256);
        int x = ilo;
        for (; x + 2 <= ihi; x += 2, pixel += 2, uv = _mm_add_epi32 (uv, step))
        {
            const auto* pa = data + (v >> 16) * stride + (u >> 16) * 4;
            const auto* pb = data + ((v + dv) >> 16) * stride + ((u + du) >> 16) * 4;
            u += 2 * du;
            v += 2 * dv;
            // Each fraction in both 16-bit halves of its lane, then spread per pixel.
            __m128i f = _mm_and_si128 (_mm_srli_epi32 (uv, 8), byte);
            f = _mm_or_si128 (f, _mm_slli_epi32 (f, 16));
            const __m128i fya = _mm_shuffle_epi32 (f, _MM_SHUFFLE (1, 1, 1, 1));
            const __m128i fyb = _mm_shuffle_epi32 (f, _MM_SHUFFLE (3, 3, 3, 3));
            const __m128i fx = _mm_shuffle_epi32 (f, _MM_SHUFFLE (2, 2, 0, 0));
            const __m128i a = column (pa, stride, fya, _mm_sub_epi16 (whole, fya));
            const __m128i b = column (pb, stride, fyb, _mm_sub_epi16 (whole, fyb));
            const __m128i sum = rounded (_mm_mullo_epi16 (_mm_unpacklo_epi64 (a, b), _mm_sub_epi16 (whole, fx)),
                                         _mm_mullo_epi16 (_mm_unpackhi_epi64 (a, b), fx));
            _mm_storel_epi64 (reinterpret_cast<__m128i*> (pixel), _mm_packus_epi16 (sum, sum));
        }
        for (; x < ihi; ++x, u += du, v += dv, ++pixel)
        {
            const __m128i fy = _mm_set1_epi16 (static_cast<short> ((v >> 8) & 0xff));
            const __m128i a = column (data + (v >> 16) * stride + (u >> 16) * 4, stride, fy, _mm_sub_epi16 (whole, fy));
            const auto fx = static_cast<short> ((u >> 8) & 0xff);
            const __m128i sum = rounded (_mm_mullo_epi16 (a, _mm_set1_epi16 (static_cast<short> (256 - fx))),
                                         _mm_mullo_epi16 (_mm_unpackhi_epi64 (a, a), _mm_set1_epi16 (fx)));
            *pixel = static_cast<juce::uint32> (_mm_cvtsi128_si32 (_mm_packus_epi16 (sum, sum)));
        }
        lo = ihi;
        edge (hi);
    }
    return top < bottom ? juce::Rectangle<int> (left, top, right - left, bottom - top) : juce::Rectangle<int>();
}
