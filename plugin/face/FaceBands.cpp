#include "FaceBands.h"

#include "kt_ArtImage.h"

#include <cmath>

namespace face
{
bool onDevicePixels (juce::Graphics& g, const juce::AffineTransform& t)
{
    // The bands are drawn in g's coordinates, which are the device's at a device scale of 1.
    juce::Point<int> origin;
    return g.getInternalContext().getPhysicalPixelScaleFactor() == 1.0f && kt::onWholeDevicePixels (g, t, origin);
}

void LayerBands::reset (int rows)
{
    spans.assign (static_cast<size_t> (juce::jmax (0, rows)), RowSpan {});
    // Five points and a close for each band's rectangle.
    outline.clear();
    outline.preallocateSpace (16 * ((rows + bandRows - 1) / bandRows));
}

void LayerBands::clear() noexcept
{
    std::fill (spans.begin(), spans.end(), RowSpan {});
}

juce::Rectangle<int> LayerBands::bounds() const noexcept
{
    int top = INT_MAX, bottom = INT_MIN;
    RowSpan across;
    for (int y = 0; y < rows(); ++y)
        if (! (*this)[y].isEmpty())
        {
            top = juce::jmin (top, y);
            bottom = y;
            across.add ((*this)[y]);
        }
    if (top > bottom)
        return {};
    return juce::Rectangle<int>::leftTopRightBottom (across.left, top, across.right + 1, bottom + 1);
}

void LayerBands::draw (juce::Graphics& g, const juce::Image& layer, juce::Point<int> at)
{
    if (! layer.isValid() || layer.getHeight() != rows())
        return;

    // Each band's rectangle spans its non-empty rows only, and the columns of any of them,
    // limited to the layer's own.
    outline.clear();
    juce::Rectangle<int> box;
    const int w = layer.getWidth();
    for (int first = 0; first < rows(); first += bandRows)
    {
        const int end = juce::jmin (rows(), first + bandRows);
        int top = end, bottom = first;
        RowSpan across;
        for (int y = first; y < end; ++y)
            if (! (*this)[y].isEmpty())
            {
                top = juce::jmin (top, y);
                bottom = y + 1;
                across.add ((*this)[y]);
            }
        const int left = juce::jmax (0, across.left), right = juce::jmin (w - 1, across.right);
        if (top < bottom && left <= right)
        {
            const juce::Rectangle<int> band (at.x + left, at.y + top, right - left + 1, bottom - top);
            box = box.isEmpty() ? band : box.getUnion (band);
            outline.addRectangle (band.toFloat());
        }
    }
    if (box.isEmpty())
        return;

    // The box first (a column wider, see below), so that JUCE's edge tables for the clip
    // span its rows only. The bands go in as a path, whose whole-pixel edges give levels of
    // 0 and 255 only: JUCE cuts a clip of rectangles out of a blit by subtracting them, one
    // full-height strip of the blit's edge table for each piece left, which costs more than
    // the pixels it saves.
    juce::Graphics::ScopedSaveState saved (g);
    if (! g.reduceClipRegion (box.withWidth (box.getWidth() + 1)))
        return;

    // JUCE makes a path's edge table over the clip's bounds, and an edge at or past their
    // right end covers the last column only in part: where the clip ends within the box,
    // the box is drawn whole.
    if (g.getClipBounds().getRight() > box.getRight())
        g.reduceClipRegion (outline);
    g.drawImageAt (layer, at.x, at.y);
}

bool LayerBands::drawOnDevicePixels (juce::Graphics& g, const juce::Image& layer, const juce::AffineTransform& toScreen)
{
    if (! layer.isValid() || layer.getHeight() != rows() || ! onDevicePixels (g, toScreen))
        return false;
    draw (g, layer, { static_cast<int> (toScreen.mat02), static_cast<int> (toScreen.mat12) });
    return true;
}
} // namespace face
