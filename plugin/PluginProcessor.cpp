#include "PluginProcessor.h"
#include "PluginEditor.h"

KestrinProcessor::KestrinProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "STATE", createParameterLayout())
{
    chargeParam = apvts.getRawParameterValue ("charge");
    seed.store (readSeedFromState(), std::memory_order_seq_cst);
}

KestrinProcessor::~KestrinProcessor() = default;

juce::AudioProcessorValueTreeState::ParameterLayout KestrinProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { "charge", 1 },
        "Charge",
        juce::NormalisableRange<float> (0.0f, 100.0f, 0.1f, 1.0f, false),
        100.0f,
        juce::AudioParameterFloatAttributes().withLabel ("%")));
    return layout;
}

const juce::String KestrinProcessor::getName() const { return KESTRIN_NAME; }
void KestrinProcessor::releaseResources() {}
double KestrinProcessor::getTailLengthSeconds() const { return 0.0; }
bool KestrinProcessor::acceptsMidi() const { return false; }
bool KestrinProcessor::producesMidi() const { return false; }
bool KestrinProcessor::isMidiEffect() const { return false; }
juce::AudioProcessorEditor* KestrinProcessor::createEditor() { return new KestrinEditor (*this); }
bool KestrinProcessor::hasEditor() const { return true; }
int KestrinProcessor::getNumPrograms() { return 1; }
int KestrinProcessor::getCurrentProgram() { return 0; }
void KestrinProcessor::setCurrentProgram (int) {}
const juce::String KestrinProcessor::getProgramName (int) { return {}; }
void KestrinProcessor::changeProgramName (int, const juce::String&) {}

bool KestrinProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    const auto out = layout.outputBuses.isEmpty() ? juce::AudioChannelSet::disabled() : layout.outputBuses.getReference (0);
    const auto in = layout.inputBuses.isEmpty() ? juce::AudioChannelSet::disabled() : layout.inputBuses.getReference (0);

    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;

    return in == out;
}

// Both wrappers create the engine through this.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KestrinProcessor();
}
