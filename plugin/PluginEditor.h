#pragma once

#include "PluginProcessor.h"

// Interim editor until the device face exists: JUCE's generic parameter editor.
class KestrinEditor : public juce::GenericAudioProcessorEditor
{
public:
    explicit KestrinEditor (KestrinProcessor& p) : juce::GenericAudioProcessorEditor (p) {}
};
