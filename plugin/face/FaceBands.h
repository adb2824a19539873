#pragma once

#include <juce_graphics/juce_graphics.h>

#include <climits>
#include <vector>

// A cached layer that holds something only in parts of its rows, drawn only there: JUCE
// blends every pixel of an image it is asked to draw, transparent or not.
namespace face
{
// The first and last column of a row that can hold anything; left > right when empty.
struct RowSpan
{
    int left = INT_MAX;
    int right = INT_MIN;

    bool isEmpty() const noexcept { return left > right; }
    void add (int from, int to) noexcept
    {
        left = from < left ? from : left;
        right = to > right ? to : right;
    }
    void add (RowSpan s) noexcept { add (s.left, s.right); }
};

// Whether a layer drawn through `toScreen` (layer pixels to g's coordinates) lands pixel
// on pixel on the device: no scale in g, none in `toScreen`, and a whole-pixel offset. Only
// then does leaving a transparent pixel out leave every device pixel as it was.
bool onDevicePixels (juce::Graphics& g, const juce::AffineTransform& toScreen);

// Per row of a layer, the columns that can hold anything, and the clip a draw is made of.
class LayerBands
{
public:
    // Rows per band: one clip rectangle each, as wide as the widest of its rows.
    static constexpr int bandRows = 4;

    // For a layer `rows` high, every row empty; storage is made here, when the height
    // changes, never by a draw.
    void reset (int rows);
    // Every row empty.
    void clear() noexcept;

    int rows() const noexcept { return static_cast<int> (spans.size()); }
    RowSpan& operator[] (int row) noexcept { return spans[static_cast<size_t> (row)]; }
    const RowSpan& operator[] (int row) const noexcept { return spans[static_cast<size_t> (row)]; }
    RowSpan* data() noexcept { return spans.data(); }

    // The box of all rows' spans; empty when every row is.
    juce::Rectangle<int> bounds() const noexcept;

    // Draws `layer` (as many rows as the spans, transparent outside them) with its top
    // left at `at` in g's coordinates, pixel on pixel (see onDevicePixels), under one clip
    // of a rectangle per band: JUCE cuts the blit's edge table to it once and blends only
    // the pixels inside. The screen's pixels come out as a plain draw leaves them.
    void draw (juce::Graphics& g, const juce::Image& layer, juce::Point<int> at);

    // Draws `layer` through `toScreen` (layer pixels to g's coordinates) in bands where its
    // pixels are the device's own; false, drawing nothing, where it would be resampled and
    // is for the caller to draw.
    bool drawOnDevicePixels (juce::Graphics& g, const juce::Image& layer, const juce::AffineTransform& toScreen);

private:
    std::vector<RowSpan> spans;
    juce::Path outline; // the bands' rectangles, storage kept between draws
};
} // namespace face
