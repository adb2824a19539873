#pragma once

#include "kt_ArtImage.h"
#include "kt_ArtManifest.h"

namespace kt
{
class ArtStore;

// What an editor hands its widgets and look-and-feel: the standard art pieces (null when
// absent), a copy of the manifest, the store for every other piece, and the UI scale.
// Made by ArtStore::makeSkin; the pointers stay valid while the store cache lives.
struct Skin
{
    const ArtImage* knob = nullptr;
    const ArtImage* toggle = nullptr;
    const ArtImage* button = nullptr;
    const ArtImage* lamp = nullptr;
    const ArtImage* bezel = nullptr;
    const ArtImage* glyphs = nullptr;
    const ArtImage* panel = nullptr;
    const ArtImage* lettering = nullptr;
    const ArtImage* selector = nullptr;
    ArtManifest manifest;
    const ArtStore* store = nullptr;
    float scale = 1.0f;

    // Any piece by base name; null without a store or when the store has none.
    const ArtImage* art (const juce::String& name) const;

    // The physical pixel scale behind `g` times the UI scale: what art is drawn at, and
    // what the face builds its cached images at, so it is bounded (boundPixelScale).
    float pixelScale (juce::Graphics& g) const;

    // Art goes up to 3x; above 4 a cache of the whole face would pass 60 MB, so larger
    // scales draw at 4 and JUCE scales the result. A scale that is not a positive finite
    // number (a host's 0, -1 or NaN) reads as 1.
    static constexpr float minPixelScale = 1.0f / 16.0f;
    static constexpr float maxPixelScale = 4.0f;
    static float boundPixelScale (float scale) noexcept;
};
} // namespace kt
