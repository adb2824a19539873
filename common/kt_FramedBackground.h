#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kt
{
struct Skin;

// The background of the kit's framed widgets (lane, value window): the skin's "bezel" art
// stretched over the bounds when it has an image for the pixel scale; otherwise nothing
// where the skin has panel art (the panel shows through), and without either a dark
// rounded box with an outline, corners of the radius given.
void drawFramedBackground (juce::Graphics& g, const Skin* skin, juce::Rectangle<float> bounds, float cornerRadius);
} // namespace kt
