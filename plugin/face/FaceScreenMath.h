#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

// The monitor screen's geometry and fade: the projective map that carries the unit square
// onto the screen quadrilateral seen in perspective, where the trace's columns and samples
// sit on the square, the dark gap ahead of the head and how old samples fade. Single
// precision throughout, as the painter uses it.
namespace face
{
struct ScreenMap
{
    float a = 1.0f, b = 0.0f, c = 0.0f;
    float d = 0.0f, e = 1.0f, f = 0.0f;
    float g = 0.0f, h = 0.0f;

    // (0, 0), (1, 0), (1, 1) and (0, 1) go to the corners tl, tr, br and bl.
    static ScreenMap fromCorners (juce::Point<float> tl, juce::Point<float> tr, juce::Point<float> br,
                                  juce::Point<float> bl) noexcept
    {
        const float dx1 = tr.x - br.x, dx2 = bl.x - br.x;
        const float dy1 = tr.y - br.y, dy2 = bl.y - br.y;
        const float sx = tl.x - tr.x + br.x - bl.x;
        const float sy = tl.y - tr.y + br.y - bl.y;
        const float den = dx1 * dy2 - dx2 * dy1;

        ScreenMap m;
        // A degenerate quadrilateral falls back to the affine map.
        if (std::abs (den) > 1e-6f)
        {
            m.g = (sx * dy2 - dx2 * sy) / den;
            m.h = (dx1 * sy - sx * dy1) / den;
        }
        m.a = tr.x - tl.x + m.g * tr.x;
        m.b = bl.x - tl.x + m.h * bl.x;
        m.c = tl.x;
        m.d = tr.y - tl.y + m.g * tr.y;
        m.e = bl.y - tl.y + m.h * bl.y;
        m.f = tl.y;
        return m;
    }

    juce::Point<float> map (float u, float v) const noexcept
    {
        const float w = g * u + h * v + 1.0f;
        return { (a * u + b * v + c) / w, (d * u + e * v + f) / w };
    }
};

// Column i of the trace's 240: the middle 97 % of the width, 1.5 % margins.
inline float screenColumnU (int i) noexcept
{
    return 0.015f + 0.97f * (static_cast<float> (i) + 0.5f) / 240.0f;
}

// A sample's height: the baseline at 62 % of the screen, an R peak of 1 near 26 %.
inline float screenSampleV (float sample) noexcept
{
    return 0.62f - 0.36f * sample;
}

// Whether column i lies in the dark gap: the 10 columns after the head's, which hold the
// oldest samples, about to be overwritten.
inline bool inTraceGap (int i, int headColumn) noexcept
{
    const int ahead = (((i - headColumn) % 240) + 240) % 240;
    return ahead >= 1 && ahead <= 10;
}

// The brightness of a stretch of trace whose samples are on average meanAge seconds old:
// full power when fresh, a quarter once a whole sweep (2.6 s) old.
inline float traceBrightness (float power, float meanAge) noexcept
{
    const float m = meanAge / 2.6f;
    const float fresh = 1.0f - (m < 0.0f ? 0.0f : (m > 1.0f ? 1.0f : m));
    return power * (0.25f + 0.75f * fresh);
}
} // namespace face
