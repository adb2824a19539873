#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kt
{
// A development readout with nothing to show: hidden, not announced to screen readers,
// transparent to clicks, and it keeps no text.
class DevReadout : public juce::Component
{
public:
    DevReadout();
    ~DevReadout() override;

    // Ignores the text: `text` stays empty.
    void setText (const juce::String& newText);

    void paint (juce::Graphics&) override;

    juce::String text;
};
} // namespace kt
