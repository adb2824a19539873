#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kt
{
struct Skin;

// A push or toggle button drawn from the skin's "button" strip (up, down/on and, with a
// third frame, hover), lettered with a frame of the "words" strip or with its text in
// glyph-sheet letters. Without button art it is a plain text button.
class ArtButton : public juce::TextButton
{
public:
    explicit ArtButton (const juce::String& name);
    ~ArtButton() override;

    // Frame `index` of a "words" strip of `count` frames; a negative index or a count of
    // 0 means no lettering frame.
    void setLetteringFrame (int index, int count);

    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    const Skin* skin = nullptr; // not owned; set by the owner or the button group
    int letteringFrame = -1;
    int letteringFrames = 0;
};
} // namespace kt
