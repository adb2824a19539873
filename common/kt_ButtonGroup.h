#pragma once

#include "kt_ArtButton.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kt
{
struct Skin;

// Radio-group ids for button groups: 0x9B00 first, then one more per call. Safe from
// any thread; every group that finds its parameter takes one.
int nextRadioGroupId();

// A choice parameter as a row (or column) of art buttons acting as radio buttons: a click
// on an unlit button sets the parameter to its index as one gesture, and every change of
// the parameter lights the matching button.
class ButtonGroup : public juce::Component
{
public:
    ButtonGroup (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, const juce::String& name);
    ~ButtonGroup() override;

    // Lights the button at the value rounded to the nearest index (halves to even) and
    // turns the others off, without notification.
    void showParameterValue (float value);

    // Stacks the buttons even when the group is wider than high.
    void setVertical (bool shouldBeVertical);

    void setSkin (const Skin* skin);
    void setHelpText (const juce::String& text);

    void resized() override;

    juce::RangedAudioParameter* parameter = nullptr; // not owned; null when the state lacks it
    juce::OwnedArray<ArtButton> buttons;             // index = choice index
    // Declared after the buttons, so it lets go of the parameter before they go.
    std::unique_ptr<juce::ParameterAttachment> attachment;
    bool vertical = false;
};
} // namespace kt
