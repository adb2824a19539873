#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kt
{
// The layered JSON manifests that come with the art ("common.json" first, then the
// plug-in's "art.json"). Lookups take dotted key paths and ask the newest layer first,
// key by key; a JSON null counts as absent. Copies share the parsed objects.
struct ArtManifest
{
    // Parsed top-level objects, oldest first.
    juce::Array<juce::var> layers;

    // Parses the bytes as JSON and keeps the result if it is an object.
    void addLayer (const void* data, int size);

    // The value at a path such as "knob.startDegrees"; void when no layer holds it.
    juce::var lookup (const juce::String& path) const;

    // "layout.<name>" as [x, y, width, height]; a point is [x, y, 0, 0].
    juce::Rectangle<float> rect (const juce::String& name, juce::Rectangle<float> fallback) const;
    bool hasRect (const juce::String& name) const;

    // "frames.<name>", at least 1 when present.
    int frames (const juce::String& name, int fallback) const;

    // "glyphs.order".
    juce::String glyphOrder (const juce::String& fallback) const;

    // "knob.startDegrees" and "knob.endDegrees" in radians; both or the fallback.
    juce::Range<float> knobAngles (juce::Range<float> fallback) const;

    // ("design.width", "design.height"); both or the fallback.
    juce::Point<int> designSize (juce::Point<int> fallback) const;
};
} // namespace kt
