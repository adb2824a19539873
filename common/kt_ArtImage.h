#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

namespace kt
{
// One piece of art at up to three resolutions (1x, 2x, 3x of design pixels). Holds pointers
// into the embedded PNG bytes and decodes each resolution the first time it is used.
// Message thread only: the decode cache is filled inside const calls without a lock.
// Every drawing call picks the resolution for the caller's pixel scale and returns
// whether it drew; on false nothing was drawn.
struct ArtImage
{
    // Rows [top, top + view height) of a picture hold something only in columns
    // [left, left + view width); view is a window onto the decoded picture, not a copy.
    struct Band
    {
        int top = 0;
        int left = 0;
        juce::Image view;
    };

    // Rows of a band at 1x art; at scale s a band has s times as many. Each band drawn is
    // one more JUCE blit with its own edge table and allocations, so bands stay tall: the
    // time they save is mostly the rows outside the clip that JUCE would clip row by row,
    // and for a picture with an alpha channel the clear columns beside what it holds.
    static constexpr int bandRows = 64;
    static constexpr int opaqueBandRows = 128;

    struct Slot
    {
        const void* data = nullptr; // not owned
        int size = 0;
        mutable juce::Image decoded;
        // The picture's bands that hold something, made once with the decode.
        mutable std::vector<Band> bands;
        mutable bool banded = false;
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

    // The scale forScale picks for a pixel scale; 0 when there is no resolution.
    int scaleFor (float pixelScale) const;

    // The bands of the picture of one resolution that hold non-transparent pixels (all of
    // an opaque one), top to bottom; made on first use.
    const std::vector<Band>& bandsOf (int scale) const;

    // Size in design pixels, judged from the largest resolution; (0, 0) when there is none.
    juce::Point<int> designSize() const;

    bool draw (juce::Graphics& g, juce::Rectangle<float> area, float pixelScale,
               juce::RectanglePlacement placement) const;

    // Stretched into `area` of coordinates that `toLocal` maps onto g's, at g's opacity.
    // Where the picture's pixels fall one to one on whole device pixels (a whole-pixel
    // offset at a whole device scale), only its bands that hold something and meet the clip
    // are blended, each over its own columns: blending a fully transparent premultiplied
    // pixel changes nothing, so the screen ends byte-identical to the plain draw, which is
    // used everywhere else. A `toLocal` other than the identity stays added to g's transform:
    // call it inside a saved state then.
    bool drawStill (juce::Graphics& g, juce::Rectangle<float> area, float pixelScale,
                    const juce::AffineTransform& toLocal) const;

    // Frame `index` of a horizontal strip of `count` frames, stretched into `area`.
    bool drawFrame (juce::Graphics& g, juce::Rectangle<float> area, float pixelScale,
                    int index, int count) const;

    // Scaled to the width of `area` and rotated clockwise about its centre.
    bool drawRotated (juce::Graphics& g, juce::Rectangle<float> area, float pixelScale,
                      float angleRadians) const;
};
// Where a picture drawn through `pictureToLocal` (its pixels to g's coordinates) lands on
// the device's pixels one to one, at a whole device scale: exactly a whole-pixel
// translation from picture to device. Then true, with the device pixel of the picture's
// top left relative to g's origin; only then can a draw leave transparent pixels out and
// leave every device pixel as it was.
bool onWholeDevicePixels (juce::Graphics& g, const juce::AffineTransform& pictureToLocal, juce::Point<int>& origin);
} // namespace kt
