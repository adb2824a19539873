// Design pixels (the manifest's 560 x 420 space) to component pixels: layout lookups,
// plain art layers, repaint requests and the battery's pose.
#include "FacePixels.h"
#include "PluginEditor.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <tuple>

juce::Rectangle<float> KestrinEditor::rect (const juce::String& name) const
{
    return skin.manifest.rect (name, {});
}

juce::Point<float> KestrinEditor::point (const juce::String& name) const
{
    return rect (name).getPosition();
}

namespace
{
// The entry for `name`, or null; names too long to keep are never found.
template <typename List>
auto* findNamed (List& list, const char* name)
{
    for (auto& n : list)
        if (std::strcmp (n.name.data(), name) == 0)
            return &n;
    return static_cast<decltype (list.data())> (nullptr);
}

template <typename Entry>
bool keepable (const char* name)
{
    return std::strlen (name) < std::tuple_size<decltype (Entry::name)>::value;
}

// What `field` of the entry for `name` holds, looked up with `find` the first time and
// kept from then on (names too long to keep are looked up every time).
template <typename List, typename Value, typename Find>
Value kept (List& list, const char* name, Value List::value_type::*field, Find&& find)
{
    using Entry = typename List::value_type;
    if (const auto* n = findNamed (list, name))
        return n->*field;
    const Value v = find();
    if (keepable<Entry> (name))
    {
        Entry n;
        std::strcpy (n.name.data(), name);
        n.*field = v;
        list.push_back (n);
    }
    return v;
}
} // namespace

juce::Rectangle<float> KestrinEditor::rect (const char* name) const
{
    return kept (layoutNamed, name, &Named::rect, [&] { return rect (juce::String (name)); });
}

juce::Point<float> KestrinEditor::point (const char* name) const { return rect (name).getPosition(); }

const kt::ArtImage* KestrinEditor::art (const char* name) const
{
    return kept (artNamed, name, &Named::art, [&] { return skin.art (juce::String (name)); });
}

void KestrinEditor::drawLayer (juce::Graphics& g, const char* name, juce::Rectangle<float> r,
                               const juce::AffineTransform& t, float alpha) const
{
    drawArt (g, art (name), r, t, alpha);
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
    drawArt (g, skin.art (name), r, t, alpha);
}

void KestrinEditor::drawArt (juce::Graphics& g, const kt::ArtImage* piece, juce::Rectangle<float> r,
                             const juce::AffineTransform& t, float alpha) const
{
    if (piece == nullptr || piece->maxScale < 1)
        return;
    if (r.getWidth() <= 0.0f || r.getHeight() <= 0.0f || ! (alpha > 0.0f))
        return;

    juce::Graphics::ScopedSaveState saved (g);

    // The resolution follows the linear scale of t as well as the screen's.
    const float det = t.mat00 * t.mat11 - t.mat01 * t.mat10;
    const float ps = skin.pixelScale (g) * std::sqrt (std::abs (det));

    if (! clipToDesign (g, r.transformedBy (t)))
        return;

    g.setOpacity (juce::jmin (alpha, 1.0f));
    piece->drawStill (g, r, ps, t.followedBy (designToScreen()));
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
