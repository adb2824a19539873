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

    // The physical pixel scale behind `g` times the UI scale: what art is drawn at.
    float pixelScale (juce::Graphics& g) const;
};
} // namespace kt
