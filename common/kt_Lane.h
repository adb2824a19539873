#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace kt
{
struct Skin;

// A horizontal bar showing a value from 0 to 1, growing from the left edge or, bipolar,
// from the centre, with up to four marker lines over its full height. Sits on "bezel"
// art, on the panel art, or in a dark box. Static text to screen readers.
class Lane : public juce::Component
{
public:
    struct Mark
    {
        float position = 0.0f; // 0 to 1 along the bar
        juce::Colour colour;
        juce::String label; // kept with the mark; neither drawn nor announced
        bool on = false;
    };

    explicit Lane (const juce::String& name);
    ~Lane() override;

    // `text` is the value in words for screen readers; empty keeps the description.
    // A change of less than 0.002 without a text is ignored.
    void setValue (float newValue, const juce::String& text);

    // Index 0 to 3; others are ignored.
    void setMark (int index, float position, juce::Colour colour, const juce::String& label);
    void clearMarks();

    void paint (juce::Graphics&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    // The owner assigns skin, bipolar and fill.
    const Skin* skin = nullptr; // not owned
    float value = 0.0f;
    bool bipolar = false;
    juce::Colour fill;
    std::array<Mark, 4> marks;
};
} // namespace kt
