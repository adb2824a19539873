#pragma once

#include <juce_graphics/juce_graphics.h>

namespace face
{
// Makes `image` a blank ARGB software image of w x h, reusing it when it already has
// that size; returns it. The painters' scratch images go through here.
juce::Image& composite (juce::Image& image, int w, int h);
} // namespace face
