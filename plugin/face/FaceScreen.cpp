// The monitor screen: the trace drawn as glowing phosphor in the screen's perspective,
// fading with the age of its samples, dark just ahead of the sweep, with a dot at the head.
//
// The trace's 60 strokes (30 segments, a glow pass and a core pass) are composited into a
// layer over the glass at the display's resolution, blended as JUCE blends a colour fill,
// and the layer is drawn once. JUCE rasterises a stroke (its outline and edge table, the
// most costly part) only when that segment's points move, which near the sweep head is a
// few segments a frame; the others keep their coverage and only take a new alpha.
#include "PluginEditor.h"

#include "FacePixels.h"
#include "FaceScreenMath.h"

#include <cstring>

namespace
{
const juce::Colour phosphor (0xffa8ff7e);

// The trace is stroked in segments of 8 columns so each can fade with its own age; every
// segment after the first also takes the last column of the one before, to join them.
constexpr int segments = 30;
constexpr int segmentColumns = 8;

struct Pass
{
    juce::Colour colour;
    float alpha, width;
};

// A wide faint glow first, then a thin bright core over it.
const Pass passes[] = { { phosphor, 0.22f, 3.4f }, { phosphor.brighter (0.2f), 1.0f, 1.3f } };

// The layer's margin around the glass, design px: more than half the widest stroke.
constexpr float layerMargin = 3.0f;

// As JUCE's colour fill blends a premultiplied colour into a premultiplied ARGB pixel
// where white filled onto transparent ARGB left `level`: the full colour at 255, else
// the colour scaled by level + 1. (JUCE scales a lone pixel of an edge table by its level
// and a run by its level + 1; white on ARGB keeps one less than each, so the level
// recorded says which.)
inline juce::uint32 blendLevel (juce::uint32 dst, juce::uint32 src, juce::uint32 level) noexcept
{
    constexpr juce::uint32 mask = 0x00ff00ffu;
    juce::uint32 rb = src & mask, ag = (src >> 8) & mask;
    if (level < 255)
    {
        rb = ((rb * (level + 1)) >> 8) & mask;
        ag = ((ag * (level + 1)) >> 8) & mask;
    }
    const juce::uint32 keep = 0x100 - (ag >> 16);
    rb += ((dst & mask) * keep >> 8) & mask;
    ag += (((dst >> 8) & mask) * keep >> 8) & mask;
    // Each component limited to 255, as JUCE's clampPixelComponents does.
    auto clamp = [] (juce::uint32 x) { return (x | (0x01000100u - ((x >> 8) & 0x00010001u))) & mask; };
    // The layer's alpha rounds to nearest where JUCE's rounds down: the layer is blended
    // onto the glass once, and a layer alpha one short would keep more of the glass than
    // the blends of each stroke straight onto it do.
    const juce::uint32 alpha = juce::jmin (0xffu, 0x100 - keep + (((dst >> 24) * keep + 0x80u) >> 8));
    return clamp (rb) | ((clamp (ag) << 8) & 0x0000ff00u) | (alpha << 24);
}
} // namespace

void KestrinEditor::paintScreen (juce::Graphics& g)
{
    if (! (screenPower > 0.0f))
        return;

    const auto map = face::ScreenMap::fromCorners (point ("screenTL"), point ("screenTR"), point ("screenBR"),
                                                   point ("screenBL"));

    // Just inside the glass's edges.
    auto& clip = screenClip;
    clip.clear();
    clip.startNewSubPath (map.map (0.004f, 0.01f));
    clip.lineTo (map.map (0.996f, 0.01f));
    clip.lineTo (map.map (0.996f, 0.99f));
    clip.lineTo (map.map (0.004f, 0.99f));
    clip.closeSubPath();

    const int headColumn = static_cast<int> (traceHead);
    auto drawn = [&] (int i) { return traceWritten[static_cast<size_t> (i)] && ! face::inTraceGap (i, headColumn); };
    auto at = [&] (int i) {
        return map.map (face::screenColumnU (i), face::screenSampleV (trace[static_cast<size_t> (i)]));
    };

    // The layer: whole design pixels around the glass, at the display's resolution.
    const float ps = skin.pixelScale (g);
    const auto area = face::coveringPixels (face::grown (clip.getBounds(), layerMargin)).toFloat();
    const int lw = juce::jmax (1, static_cast<int> (std::ceil (area.getWidth() * ps)));
    const int lh = juce::jmax (1, static_cast<int> (std::ceil (area.getHeight() * ps)));
    if (! (ps > 0.0f) || face::isEmpty (clip.getBounds()))
        return;

    if (screenLayerScale != ps || screenLayerArea != area || screenLayer.getWidth() != lw || screenLayer.getHeight() != lh)
    {
        screenScratchGraphics.reset();
        screenLayer = juce::Image (juce::Image::ARGB, lw, lh, true, juce::SoftwareImageType());
        screenScratch = juce::Image (juce::Image::ARGB, lw, lh, true, juce::SoftwareImageType());
        screenScratchGraphics = std::make_unique<juce::Graphics> (screenScratch);
        screenLayerArea = area;
        screenLayerScale = ps;
        screenLayerUsed = {};
        for (auto& s : screenStrokes)
        {
            s.count = -1;
            // Room for the tallest stroke of a segment, so that no later one reallocates.
            s.coverage.clear();
            s.coverage.reserve (static_cast<size_t> (lh) * static_cast<size_t> (juce::jmin (lw, static_cast<int> (std::ceil ((area.getWidth() / segments + 2.0f * layerMargin + 4.0f) * ps)) + 8)));
        }
    }
    const auto toLayer = juce::AffineTransform::translation (-area.getX(), -area.getY()).scaled (ps);

    // JUCE rasterises one stroke in white, clipped to the glass, into the scratch; the
    // levels it left are kept.
    auto rasterise = [&] (ScreenStroke& s, const juce::Path& line, const Pass& pass) {
        const auto bounds = face::coveringPixels (line.getBounds().transformedBy (toLayer).expanded ((0.5f * pass.width + 1.0f) * ps + 2.0f))
                                .getIntersection (screenLayer.getBounds());
        s.area = bounds;
        s.coverage.clear();
        if (bounds.isEmpty())
            return;

        juce::Image::BitmapData mask (screenScratch, juce::Image::BitmapData::readWrite);
        for (int y = bounds.getY(); y < bounds.getBottom(); ++y)
            std::memset (mask.getPixelPointer (bounds.getX(), y), 0, static_cast<size_t> (bounds.getWidth()) * 4);

        auto& m = *screenScratchGraphics;
        m.saveState();
        m.reduceClipRegion (bounds);
        m.addTransform (toLayer);
        m.reduceClipRegion (clip, juce::AffineTransform());
        m.setColour (juce::Colours::white);
        m.strokePath (line, juce::PathStrokeType (pass.width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                      juce::AffineTransform());
        m.restoreState();

        s.coverage.resize (static_cast<size_t> (bounds.getWidth()) * static_cast<size_t> (bounds.getHeight()));
        auto* level = s.coverage.data();
        for (int y = bounds.getY(); y < bounds.getBottom(); ++y)
        {
            const auto* row = reinterpret_cast<const juce::PixelARGB*> (mask.getPixelPointer (bounds.getX(), y));
            for (int x = 0; x < bounds.getWidth(); ++x)
                *level++ = row[x].getAlpha();
        }
    };

    // Clear what the last composite wrote.
    juce::Image::BitmapData layer (screenLayer, juce::Image::BitmapData::readWrite);
    for (int y = screenLayerUsed.getY(); y < screenLayerUsed.getBottom(); ++y)
        std::memset (layer.getPixelPointer (screenLayerUsed.getX(), y), 0,
                     static_cast<size_t> (screenLayerUsed.getWidth()) * static_cast<size_t> (layer.pixelStride));
    juce::Rectangle<int> used;

    // One path for every segment: clearing keeps its storage.
    auto& line = screenLine;
    for (int p = 0; p < 2; ++p)
    {
        const auto& pass = passes[p];
        for (int s = 0; s < segments; ++s)
        {
            auto& stroke = screenStrokes[static_cast<size_t> (p * segments + s)];
            std::array<juce::Point<float>, ScreenStroke::maxPoints> points {};
            std::array<bool, ScreenStroke::maxPoints> starts {};
            int count = 0;
            float ages = 0.0f;
            bool joined = false;

            for (int i = juce::jmax (0, segmentColumns * s - 1); i <= segmentColumns * s + segmentColumns - 1; ++i)
            {
                if (! drawn (i))
                {
                    joined = false;
                    continue;
                }
                points[static_cast<size_t> (count)] = at (i);
                starts[static_cast<size_t> (count)] = ! joined;
                joined = true;
                ages += traceAge[static_cast<size_t> (i)];
                ++count;
            }

            if (count < 2)
                continue;

            if (count != stroke.count || points != stroke.points || starts != stroke.starts)
            {
                line.clear();
                for (int k = 0; k < count; ++k)
                {
                    if (starts[static_cast<size_t> (k)])
                        line.startNewSubPath (points[static_cast<size_t> (k)]);
                    else
                        line.lineTo (points[static_cast<size_t> (k)]);
                }
                rasterise (stroke, line, pass);
                stroke.count = count;
                stroke.points = points;
                stroke.starts = starts;
            }
            if (stroke.area.isEmpty())
                continue;

            const float a = face::traceBrightness (screenPower, ages / static_cast<float> (count));
            const auto colour = pass.colour.withAlpha (pass.alpha * a).getPixelARGB();
            const juce::uint32 src = colour.getNativeARGB();
            if (src == 0)
                continue;

            const auto& r = stroke.area;
            used = used.isEmpty() ? r : used.getUnion (r);
            const auto* level = stroke.coverage.data();
            for (int y = r.getY(); y < r.getBottom(); ++y)
            {
                auto* out = reinterpret_cast<juce::uint32*> (layer.getPixelPointer (r.getX(), y));
                for (int x = 0; x < r.getWidth(); ++x, ++level, ++out)
                    if (*level != 0)
                        *out = blendLevel (*out, src, *level);
            }
        }
    }
    screenLayerUsed = used;

    if (! used.isEmpty())
    {
        juce::Graphics::ScopedSaveState saved (g);
        if (clipToDesign (g, (used.toFloat() / ps).translated (area.getX(), area.getY())))
            g.drawImageTransformed (screenLayer,
                                    juce::AffineTransform::scale (1.0f / ps)
                                        .translated (area.getX(), area.getY())
                                        .followedBy (designToScreen()),
                                    false);
    }

    // The head dot, wherever the head has written, over the trace.
    const int head = ((headColumn % traceColumns) + traceColumns) % traceColumns;
    if (traceWritten[static_cast<size_t> (head)])
    {
        const auto p = at (head);
        juce::Graphics::ScopedSaveState saved (g);
        if (! clipToDesign (g, { p.x - 3.0f, p.y - 3.0f, 6.0f, 6.0f }))
            return;
        g.addTransform (designToScreen());
        g.reduceClipRegion (clip, juce::AffineTransform());
        g.setColour (phosphor.withAlpha (0.35f * screenPower));
        g.fillEllipse (p.x - 3.0f, p.y - 3.0f, 6.0f, 6.0f);
        g.setColour (juce::Colours::white.withAlpha (0.9f * screenPower));
        g.fillEllipse (p.x - 1.1f, p.y - 1.1f, 2.2f, 2.2f);
    }
}
