#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kt
{
// A development readout kept in released editors so their layout code stays the same:
// hidden, silent to screen readers, transparent to clicks, and it shows nothing.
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
