#pragma once

#include <juce_graphics/juce_graphics.h>

namespace face
{
// Makes `image` a blank ARGB software image of w x h, reusing it when it already has
// that size; returns it. The painters' scratch images go through here.
juce::Image& composite (juce::Image& image, int w, int h);

// Writes into `to` (software ARGB, at most half of `from` each way) the 2 x 2 box average
// of `from`, byte by byte: (sum of the four bytes + 2) / 4, rounded down.
void halve (const juce::Image& from, juce::Image& to);
} // namespace face
