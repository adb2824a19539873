#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace kt
{
// One piece of art at up to three resolutions (1x, 2x, 3x of design pixels). Holds pointers
// into the embedded PNG bytes and decodes each resolution the first time it is used.
// Message thread only: the decode cache is filled inside const calls without a lock.
// Every drawing call picks the resolution for the caller's pixel scale and returns
// whether it drew; on false nothing was drawn.
struct ArtImage
{
    struct Slot
    {
        const void* data = nullptr; // not owned
        int size = 0;
        mutable juce::Image decoded;
    };

    // Indexed by scale 1 to 3; entry 0 stays empty.
    std::array<Slot, 4> slots;

    // Highest scale added; 0 means no resolution at all.
    int maxScale = 0;

    // Records the bytes of one resolution (scale 1 to 3, non-null data, positive size).
    void addResource (int scale, const void* data, int size);

    // The picture of one resolution, decoded on first use; invalid if absent or undecodable.
    const juce::Image& decode (int scale) const;

    // The picture to paint at a pixel scale: the nearest resolution at or above it first,
    // then smaller ones.
    const juce::Image& forScale (float pixelScale) const;

    // Size in design pixels, judged from the largest resolution; (0, 0) when there is none.
    juce::Point<int> designSize() const;

    bool draw (juce::Graphics& g, juce::Rectangle<float> area, float pixelScale,
               juce::RectanglePlacement placement) const;

    // Frame `index` of a horizontal strip of `count` frames, stretched into `area`.
    bool drawFrame (juce::Graphics& g, juce::Rectangle<float> area, float pixelScale,
                    int index, int count) const;

    // Scaled to the width of `area` and rotated clockwise about its centre.
    bool drawRotated (juce::Graphics& g, juce::Rectangle<float> area, float pixelScale,
                      float angleRadians) const;
};
} // namespace kt
