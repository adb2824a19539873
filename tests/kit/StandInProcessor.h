#pragma once

// The processor kit editors and controls are tested over, with no audio: a float
// parameter "charge", 0 to 100 in steps of 0.1 with "%" as its label and 100 as its
// default (its list of value strings is empty), and a choice "mode" of "Low", "Mid" and
// "High", "Mid" by default.
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace kittest
{
class StandInProcessor : public juce::AudioProcessor
{
public:
    StandInProcessor() : apvts (*this, nullptr, "STATE", createParameterLayout()) {}

    const juce::String getName() const override { return "Stand-in"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    juce::AudioProcessorValueTreeState apvts;

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { "charge", 1 }, "Charge", juce::NormalisableRange<float> (0.0f, 100.0f, 0.1f), 100.0f,
            juce::AudioParameterFloatAttributes().withLabel ("%")));
        layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "mode", 1 }, "Mode",
                                                                  juce::StringArray { "Low", "Mid", "High" }, 1));
        return layout;
    }
};
} // namespace kittest
