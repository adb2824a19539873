#include "PluginProcessor.h"
#include "PluginEditor.h"

#include <cmath>

KestrinProcessor::KestrinProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "STATE", createParameterLayout())
{
    chargeParam = apvts.getRawParameterValue ("charge");
    // The flush is already running on the message thread: the first seed enters the tree
    // through replaceState, under the tree's lock, never by a write into the live tree.
    auto initial = apvts.copyState();
    const auto initialSeed = completeSeed (initial);
    apvts.replaceState (initial);
    seed.store (initialSeed, std::memory_order_seq_cst);
}

KestrinProcessor::~KestrinProcessor() = default;

namespace
{
// 0 to 100 in steps of 0.1, linear. The conversions are JUCE's linear ones, except that
// a NaN (from a host, or a state's "nan") reads as full charge, the default, so the
// parameter never holds one: JUCE's plain range would keep it, save it again, and hand
// it to the knob, which then re-posts a value that never equals itself.
juce::NormalisableRange<float> chargeRange()
{
    juce::NormalisableRange<float> range (
        0.0f, 100.0f,
        [] (float start, float end, float proportion) { return std::isnan (proportion) ? end : start + (end - start) * proportion; },
        [] (float start, float end, float value) { return std::isnan (value) ? 1.0f : (value - start) / (end - start); });
    range.interval = 0.1f;
    return range;
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout KestrinProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { "charge", 1 },
        "Charge",
        chargeRange(),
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
