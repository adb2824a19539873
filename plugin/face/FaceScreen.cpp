// The monitor screen: the trace drawn as glowing phosphor in the screen's perspective,
// fading with the age of its samples, dark just ahead of the sweep, with a dot at the head.
#include "PluginEditor.h"

#include "FaceScreenMath.h"

namespace
{
const juce::Colour phosphor (0xffa8ff7e);

// The trace is stroked in segments of 8 columns so each can fade with its own age; every
// segment after the first also takes the last column of the one before, to join them.
constexpr int segments = 30;
constexpr int segmentColumns = 8;
} // namespace

void KestrinEditor::paintScreen (juce::Graphics& g) const
{
    if (! (screenPower > 0.0f))
        return;

    const auto map = face::ScreenMap::fromCorners (point ("screenTL"), point ("screenTR"), point ("screenBR"),
                                                   point ("screenBL"));

    // Just inside the glass's edges.
    juce::Path clip;
    clip.startNewSubPath (map.map (0.004f, 0.01f));
    clip.lineTo (map.map (0.996f, 0.01f));
    clip.lineTo (map.map (0.996f, 0.99f));
    clip.lineTo (map.map (0.004f, 0.99f));
    clip.closeSubPath();

    // Each stroke is clipped to its own bounds before the glass: JUCE builds the edge
    // tables of a fill and of a path clip over the whole clip's bounds, which for the
    // glass would be the whole screen for every one of the 60 strokes.
    const auto toScreen = designToScreen();
    auto drawClipped = [&] (juce::Rectangle<float> bounds, auto&& draw) {
        juce::Graphics::ScopedSaveState saved (g);
        if (! clipToDesign (g, bounds))
            return;
        g.addTransform (toScreen);
        g.reduceClipRegion (clip, juce::AffineTransform());
        draw();
    };

    const int headColumn = static_cast<int> (traceHead);
    auto drawn = [&] (int i) { return traceWritten[static_cast<size_t> (i)] && ! face::inTraceGap (i, headColumn); };
    auto at = [&] (int i) {
        return map.map (face::screenColumnU (i), face::screenSampleV (trace[static_cast<size_t> (i)]));
    };

    // A wide faint glow first, then a thin bright core over it.
    struct Pass
    {
        juce::Colour colour;
        float alpha, width;
    };
    const Pass passes[] = { { phosphor, 0.22f, 3.4f }, { phosphor.brighter (0.2f), 1.0f, 1.3f } };

    // One path for every segment: clearing keeps its storage.
    juce::Path line;
    for (const auto& pass : passes)
    {
        const juce::PathStrokeType stroke (pass.width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

        for (int s = 0; s < segments; ++s)
        {
            line.clear();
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

                if (joined)
                    line.lineTo (at (i));
                else
                    line.startNewSubPath (at (i));
                joined = true;
                ages += traceAge[static_cast<size_t> (i)];
                ++count;
            }

            if (count < 2)
                continue;

            const float a = face::traceBrightness (screenPower, ages / static_cast<float> (count));
            drawClipped (line.getBounds().expanded (0.5f * pass.width + 1.0f), [&] {
                g.setColour (pass.colour.withAlpha (pass.alpha * a));
                g.strokePath (line, stroke, juce::AffineTransform());
            });
        }
    }

    // The head dot, wherever the head has written.
    const int head = ((headColumn % traceColumns) + traceColumns) % traceColumns;
    if (traceWritten[static_cast<size_t> (head)])
    {
        const auto p = at (head);
        drawClipped ({ p.x - 3.0f, p.y - 3.0f, 6.0f, 6.0f }, [&] {
            g.setColour (phosphor.withAlpha (0.35f * screenPower));
            g.fillEllipse (p.x - 3.0f, p.y - 3.0f, 6.0f, 6.0f);
            g.setColour (juce::Colours::white.withAlpha (0.9f * screenPower));
            g.fillEllipse (p.x - 1.1f, p.y - 1.1f, 2.2f, 2.2f);
        });
    }
}
