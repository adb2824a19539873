#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kt
{
struct Skin;

// The kit's look: the palette on JUCE's controls, and rotary sliders, buttons and
// toggles drawn from the skin's art where it exists, from vectors where it does not.
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel();
    ~LookAndFeel() override;

    // The kit's only two fonts: JUCE's default typeface at a height, bold and plain.
    static juce::Font titleFont (float height);
    static juce::Font bodyFont (float height);

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getLabelFont (juce::Label&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    // Not owned; the editor frame points it at its skin. Null means vectors only.
    const Skin* skin = nullptr;
};
} // namespace kt
