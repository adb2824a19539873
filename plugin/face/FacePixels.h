#pragma once

#include <juce_graphics/juce_graphics.h>

#include <climits>
#include <cmath>
#include <cstdint>

// Byte-level helpers of the procedural layers, which read and write JUCE's premultiplied
// ARGB pixels directly.
namespace face
{
// The four bytes of pixel (x, y) as a premultiplied ARGB image holds them in memory, for
// any picture format: ARGB as it is, RGB as opaque, a single channel as white at its
// alpha. (x, y) must lie inside the picture.
inline void loadPixel (const juce::Image::BitmapData& d, int x, int y, juce::uint8* out) noexcept
{
    const auto* p = d.getPixelPointer (x, y);
    switch (d.pixelFormat)
    {
        case juce::Image::ARGB:
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
            out[3] = p[3];
            return;
        case juce::Image::RGB:
            // PixelRGB keeps its colour bytes in PixelARGB's order, without the alpha.
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
            out[3] = 255;
            return;
        case juce::Image::SingleChannel:
        case juce::Image::UnknownFormat:
        default:
            out[0] = out[1] = out[2] = out[3] = p[0];
            return;
    }
}

// A pixel edge rounded down (floorEdge) or up (ceilEdge) to a whole pixel, saturated at
// the int range: a NaN edge reaches the far end, as JUCE's own integer container does.
// 64-bit, so that callers can grow a saturated edge without overflow.
inline int64_t floorEdge (float v) noexcept
{
    if (! (v > -2147483648.0f))
        return INT_MIN;
    return v < 2147483648.0f ? static_cast<int64_t> (std::floor (v)) : INT_MAX;
}

inline int64_t ceilEdge (float v) noexcept
{
    if (! (v < 2147483648.0f))
        return INT_MAX;
    return v > -2147483648.0f ? static_cast<int64_t> (std::ceil (v)) : INT_MIN;
}

// Whole pixels covering r: left and top rounded down, right and bottom up, each edge
// saturated at the int range.
inline juce::Rectangle<int> coveringPixels (juce::Rectangle<float> r) noexcept
{
    const int64_t left = floorEdge (r.getX()), top = floorEdge (r.getY());
    const int64_t right = juce::jmax (left, ceilEdge (r.getRight())), bottom = juce::jmax (top, ceilEdge (r.getBottom()));
    const int64_t w = juce::jmin<int64_t> (INT_MAX, right - left), h = juce::jmin<int64_t> (INT_MAX, bottom - top);
    return { static_cast<int> (left), static_cast<int> (top), static_cast<int> (w), static_cast<int> (h) };
}

// A rect grown by g on every side, its size kept at 0 or more.
inline juce::Rectangle<float> grown (juce::Rectangle<float> r, float g) noexcept
{
    return { r.getX() - g, r.getY() - g, juce::jmax (0.0f, r.getWidth() + 2.0f * g),
             juce::jmax (0.0f, r.getHeight() + 2.0f * g) };
}

inline bool isEmpty (juce::Rectangle<float> r) noexcept
{
    return ! (r.getWidth() > 0.0f && r.getHeight() > 0.0f);
}
} // namespace face
