#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kt
{
struct Skin;

// Draws text from the skin's glyph sheet (cells in the order of "glyphs.order"), or with
// the body font in `colour` when there is no usable sheet. Returns the width the text takes.
float drawValueText (juce::Graphics& g, const Skin& skin, const juce::String& text, juce::Rectangle<float> area,
                     juce::Justification justification, float pixelScale, juce::Colour colour);
} // namespace kt
