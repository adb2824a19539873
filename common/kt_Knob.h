#pragma once

#include "kt_ValueWindow.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace kt
{
struct Skin;

// A rotary control for one parameter. Vector mode: name label, dial and an editable text
// box. Art mode (its skin holds the art named by the slider's "ktKnobArt" property, "knob"
// by default): no text box, the manifest's knob angles, and the value in a window shown
// while the mouse is over the knob.
class Knob : public juce::Component
{
public:
    Knob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, const juce::String& name);
    ~Knob() override;

    void setSkin (const Skin* skin, const juce::String& artName);
    bool artMode() const;
    void setNameVisible (bool visible);
    void setValueWindowEnabled (bool enabled);
    void updateValueText();

    void resized() override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    juce::Slider slider;
    juce::Label nameLabel;
    ValueWindow valueWindow { "Value" };
    const Skin* skin = nullptr; // not owned
    bool valueWindowActive = false; // allowed, and in art mode
    bool valueWindowEnabled = true;
    // Declared last so it lets go of the slider first.
    juce::AudioProcessorValueTreeState::SliderAttachment attachment;

private:
    void showValueText();
    void setVectorTextBox();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
} // namespace kt
