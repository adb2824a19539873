#pragma once

#include <juce_graphics/juce_graphics.h>

namespace face
{
// Makes `image` a blank ARGB software image of w x h: cleared when it already has that
// size, made anew otherwise (a null image for an empty size); returns it. The painters'
// scratch images go through here.
juce::Image& clearedScratch (juce::Image& image, int w, int h);

// Writes into `to` (software ARGB, at most half of `from` each way) the 2 x 2 box average
// of `from`, byte by byte: (sum of the four bytes + 2) / 4, rounded down.
void halve (const juce::Image& from, juce::Image& to);

// Draws `from` into the cleared `to` (both software ARGB) through `t`, which maps pixels
// of `from` to pixels of `to`: each pixel of `to` takes the bilinear mix of the four
// pixels of `from` around its centre mapped back, pixels outside `from` adding nothing,
// so the picture's edges fade out over a pixel. A singular `t` draws nothing. Returns the
// box of the pixels written; all others are left as they were.
juce::Rectangle<int> warp (const juce::Image& from, juce::Image& to, const juce::AffineTransform& t);
} // namespace face
