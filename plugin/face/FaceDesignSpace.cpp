// Design pixels (the manifest's 560 x 420 space) to component pixels: layout lookups,
// plain art layers, repaint requests and the battery's pose.
#include "FacePixels.h"
#include "PluginEditor.h"

#include "FacePixels.h"

#include <cmath>
#include <cstdint>

juce::Rectangle<float> KestrinEditor::rect (const juce::String& name) const
{
    return skin.manifest.rect (name, {});
}

juce::Point<float> KestrinEditor::point (const juce::String& name) const
{
    return rect (name).getPosition();
}

juce::AffineTransform KestrinEditor::designToScreen() const
{
    const auto a = getDesignArea();
    return juce::AffineTransform::scale (getUiScale())
        .translated (static_cast<float> (a.getX()), static_cast<float> (a.getY()));
}

void KestrinEditor::drawLayer (juce::Graphics& g, const juce::String& name, juce::Rectangle<float> r,
                               const juce::AffineTransform& t, float alpha) const
{
    const auto* art = skin.art (name);
    if (art == nullptr || art->maxScale < 1)
        return;
    if (r.getWidth() <= 0.0f || r.getHeight() <= 0.0f || ! (alpha > 0.0f))
        return;

    juce::Graphics::ScopedSaveState saved (g);

    // The resolution follows the linear scale of t as well as the screen's.
    const float det = t.mat00 * t.mat11 - t.mat01 * t.mat10;
    const float ps = skin.pixelScale (g) * std::sqrt (std::abs (det));

    if (! clipToDesign (g, r.transformedBy (t)))
        return;

    g.addTransform (t.followedBy (designToScreen()));
    g.setOpacity (juce::jmin (alpha, 1.0f));
    art->draw (g, r, ps, juce::RectanglePlacement::stretchToFit);
}

void KestrinEditor::repaintDesign (juce::Rectangle<float> r)
{
    if (r.getWidth() <= 0.0f || r.getHeight() <= 0.0f)
        return;

    const auto f = r.transformedBy (designToScreen());

    // 64-bit on the way, so that no saturated edge overflows when grown by the margin.
    const int64_t left = face::floorEdge (f.getX()) - 2;
    const int64_t top = face::floorEdge (f.getY()) - 2;
    const int64_t right = left + juce::jmax<int64_t> (0, face::ceilEdge (f.getRight()) - (left + 2) + 4);
    const int64_t bottom = top + juce::jmax<int64_t> (0, face::ceilEdge (f.getBottom()) - (top + 2) + 4);

    const auto d = getDesignArea();
    const int64_t x = juce::jmax<int64_t> (left, d.getX());
    const int64_t w = juce::jmin<int64_t> (right, d.getRight()) - x;
    if (w < 0)
        return;
    const int64_t y = juce::jmax<int64_t> (top, d.getY());
    const int64_t h = juce::jmin<int64_t> (bottom, d.getBottom()) - y;
    if (h < 0)
        return;

    repaint (juce::Rectangle<int> (static_cast<int> (x), static_cast<int> (y), static_cast<int> (w), static_cast<int> (h)));
}

bool KestrinEditor::clipToDesign (juce::Graphics& g, juce::Rectangle<float> r) const
{
    const auto f = r.transformedBy (designToScreen());
    // Limited to the editor first, so that the margin cannot overflow a saturated edge.
    const auto c = face::coveringPixels (f).getIntersection (getLocalBounds().expanded (4));
    return ! c.isEmpty() && g.reduceClipRegion (c.expanded (2));
}

juce::AffineTransform KestrinEditor::batteryTransform() const
{
    const auto c = point ("batteryCentre");
    return juce::AffineTransform::rotation (batteryAngle, c.x, c.y).translated (batteryOffset);
}
