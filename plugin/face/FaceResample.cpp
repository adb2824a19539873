// Resampling of the painters' scratch images, directly on their premultiplied bytes: the
// bag's 2 x 2 box filter and its posed drawing. JUCE's own transformed drawing builds an
// edge table for the clip at every call, which costs more than the drawing itself here.
// The loops over the rows' insides and the box filter's rows run in the instruction-set
// build chosen here (FaceResampleBuilds.h); the picture's edges stay here, scalar.
#include "CpuSupport.h"
#include "FaceImages.h"
#include "FaceResampleBuilds.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

bool face::supports (ResampleBuild build) noexcept
{
    return build == ResampleBuild::portable || (build == ResampleBuild::avx2 && cpu::hasAvx2());
}

namespace
{
// Decided once, at the first use: the face then only reads it.
std::atomic<face::ResampleBuild>& chosenBuild() noexcept
{
    static std::atomic<face::ResampleBuild> build { face::supports (face::ResampleBuild::avx2) ? face::ResampleBuild::avx2
                                                                                               : face::ResampleBuild::portable };
    return build;
}
} // namespace

face::ResampleBuild face::resampleBuild() noexcept
{
    return chosenBuild().load (std::memory_order_relaxed);
}

face::ResampleBuild face::useResampleBuild (ResampleBuild build) noexcept
{
    const auto before = resampleBuild();
    if (supports (build))
        chosenBuild().store (build, std::memory_order_relaxed);
    return before;
}

face::ResampleBuild face::compiledFor (ResampleBuild build) noexcept
{
    return build == ResampleBuild::avx2 ? builds::avx2Target() : builds::portableTarget();
}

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
    if (w <= 0 || h <= 0)
        return;
    const auto rows = resampleBuild() == ResampleBuild::avx2 ? builds::halveRowsAvx2 : builds::halveRowsPortable;
    rows (in.data, in.lineStride, out.data, out.lineStride, w, h);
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

// a + (b - a) f / 256 on each byte of two packed premultiplied pixels, rounded.
inline juce::uint32 mix (juce::uint32 a, juce::uint32 b, juce::uint32 f) noexcept
{
    constexpr juce::uint32 m = 0x00ff00ffu, half = 0x00800080u;
    const juce::uint32 g = 256 - f;
    const juce::uint32 even = (((a & m) * g + (b & m) * f + half) >> 8) & m;
    const juce::uint32 odd = ((((a >> 8) & m) * g + ((b >> 8) & m) * f + half) >> 8) & m;
    return even | (odd << 8);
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

    const auto span = resampleBuild() == ResampleBuild::avx2 ? builds::warpSpanAvx2 : builds::warpSpanPortable;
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
        // Inside, the chosen build's loops.
        if (ihi > ilo)
        {
            span (in.data, in.lineStride, u, v, du, dv, pixel, ihi - ilo);
            u += (ihi - ilo) * du;
            v += (ihi - ilo) * dv;
            pixel += ihi - ilo;
            lo = ihi;
        }
        edge (hi);
    }
    return top < bottom ? juce::Rectangle<int> (left, top, right - left, bottom - top) : juce::Rectangle<int>();
}
