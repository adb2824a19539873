#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kt
{
struct Skin;

// A small static-text window showing one short text from the glyph sheet, on "bezel"
// art, on the panel art, or on a dark rounded box.
class ValueWindow : public juce::Component
{
public:
    explicit ValueWindow (const juce::String& title);
    ~ValueWindow() override;

    // The description read by screen readers is the title, ": " and the description
    // (or the text when the description is empty).
    void setText (const juce::String& text, const juce::String& description);
    void setDimmed (bool dimmed);

    void paint (juce::Graphics&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    const Skin* skin = nullptr; // not owned
    juce::String text;
    float textHeight = 0.62f; // fraction of the window's height
    bool dimmed = false;
};
} // namespace kt
