/*
 * Tests the processor's fixed host-facing answers, the bus layouts it accepts, the single Charge
 * parameter with its raw mirror, and the state it starts with. A compile-time detection idiom
 * checks which members outside code can name, so changing a member's access changes the result
 * without any call. A fixture drives processBlock with alternating-sign blocks to check the
 * published peak and block counter, including empty and cleared buffers. A final mono run shows
 * one channel passed and measured.
 */
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace
{
using Set = juce::AudioChannelSet;

// Buses are added in the order given. An empty list leaves that side with no buses, which is how
// the no-input and no-output cases are built.
juce::AudioProcessor::BusesLayout makeLayout (std::initializer_list<Set> ins, std::initializer_list<Set> outs)
{
    juce::AudioProcessor::BusesLayout layout;
    for (auto& s : ins)
        layout.inputBuses.add (s);
    for (auto& s : outs)
        layout.outputBuses.add (s);
    return layout;
}

struct LayoutCase
{
    const char* name;
    juce::AudioProcessor::BusesLayout layout;
    bool accepted;
};

// setCurrentProgram(3) and the rename must change nothing: there is one nameless program, and it
// stays that way.
TEST (ProcessorFixedAnswers, NameProgramsMidiTail)
{
    KestrinProcessor p;
    EXPECT_EQ (p.getName(), "Kestrin");
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_TRUE (p.getProgramName (0).isEmpty());
    p.setCurrentProgram (3);
    p.changeProgramName (0, "renamed");
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_TRUE (p.getProgramName (0).isEmpty());
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (p.getLatencySamples(), 0);
    EXPECT_TRUE (p.hasEditor());
}

TEST (ProcessorFixedAnswers, DefaultBusesAreStereo)
{
    KestrinProcessor p;
    ASSERT_EQ (p.getBusCount (true), 1);
    ASSERT_EQ (p.getBusCount (false), 1);
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (p.getTotalNumInputChannels(), 2);
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
}

TEST (ProcessorLayouts, OnlyMatchingMonoOrStereo)
{
    // Only an equal mono or stereo pair on one input and one output bus is expected to pass.
    const LayoutCase cases[] = {
        { "stereo to stereo", makeLayout ({ Set::stereo() }, { Set::stereo() }), true },
        { "mono to mono", makeLayout ({ Set::mono() }, { Set::mono() }), true },
        { "mono to stereo", makeLayout ({ Set::mono() }, { Set::stereo() }), false },
        { "stereo to mono", makeLayout ({ Set::stereo() }, { Set::mono() }), false },
        { "no outputs", makeLayout ({ Set::stereo() }, {}), false },
        { "no buses at all", makeLayout ({}, {}), false },
        { "disabled output", makeLayout ({ Set::disabled() }, { Set::disabled() }), false },
        { "no input to stereo", makeLayout ({}, { Set::stereo() }), false },
        { "LCR", makeLayout ({ Set::createLCR() }, { Set::createLCR() }), false },
        { "quad", makeLayout ({ Set::quadraphonic() }, { Set::quadraphonic() }), false },
    };

    KestrinProcessor p;
    for (const auto& c : cases)
        EXPECT_EQ (p.checkBusesLayoutSupported (c.layout), c.accepted) << c.name;
}

TEST (ProcessorParameter, ChargeIsAsPublished)
{
    KestrinProcessor p;
    auto* param = dynamic_cast<juce::AudioParameterFloat*> (p.apvts.getParameter ("charge"));
    ASSERT_NE (param, nullptr);
    // getName takes a maximum length; 64 leaves the full name intact.
    EXPECT_EQ (param->getName (64), "Charge");
    EXPECT_EQ (param->getLabel(), "%");
    EXPECT_EQ (param->getVersionHint(), 1);
    EXPECT_EQ (param->range.start, 0.0f);
    EXPECT_EQ (param->range.end, 100.0f);
    EXPECT_FLOAT_EQ (param->range.interval, 0.1f);
    EXPECT_EQ (param->range.skew, 1.0f);
    EXPECT_EQ (param->get(), 100.0f);
    // The range is linear (skew 1) from 0 to 100, so the default of 100 normalises to 1.0.
    EXPECT_FLOAT_EQ (static_cast<juce::AudioProcessorParameter*> (param)->getDefaultValue(), 1.0f);
    ASSERT_NE (p.chargeParam, nullptr);
    EXPECT_EQ (p.chargeParam->load(), 100.0f);
    EXPECT_EQ (p.getParameters().size(), 1);
}

TEST (ProcessorParameter, ChargeParamFollowsTheParameter)
{
    KestrinProcessor p;
    // 0.25 is normalised; on the linear 0 to 100 range it is 25 %, and the raw atomic must show it
    // at once.
    p.apvts.getParameter ("charge")->setValueNotifyingHost (0.25f);
    EXPECT_FLOAT_EQ (p.chargeParam->load(), 25.0f);
}

TEST (ProcessorConstruction, StateHoldsASeedAndNoPointerToEditors)
{
    KestrinProcessor p;
    EXPECT_EQ (p.apvts.state.getType().toString(), "STATE");
    EXPECT_TRUE (p.apvts.state.hasProperty ("noiseSeed"));
    // The state tree's noiseSeed must equal the live seed, so a saved state carries the seed in
    // use.
    EXPECT_EQ (p.apvts.state.getProperty ("noiseSeed").toString(), juce::String (p.seed.load()));
    EXPECT_EQ (p.inputPeak.load(), 0.0f);
    EXPECT_EQ (p.blockCounter.load(), 0);
    EXPECT_FALSE (p.cutOutFlag.load());
}

// Whether code outside the engine (the editor, the wrappers) can name a member: access
// is checked in the substitution, so a private member reads as absent.
#define KESTRIN_REACHABLE(member)                                                              \
    template <typename T, typename = void>                                                     \
    struct reaches_##member : std::false_type                                                  \
    {                                                                                          \
    };                                                                                         \
    template <typename T>                                                                      \
    struct reaches_##member<T, std::void_t<decltype (&T::member)>> : std::true_type            \
    {                                                                                          \
    };
// Each line defines a trait reaches_<member>. An overloaded member function also reads as absent,
// since &T::member is then ambiguous.
KESTRIN_REACHABLE (apvts)
KESTRIN_REACHABLE (inputPeak)
KESTRIN_REACHABLE (blockCounter)
KESTRIN_REACHABLE (cutOutFlag)
KESTRIN_REACHABLE (chargeParam)
KESTRIN_REACHABLE (seed)
KESTRIN_REACHABLE (envelope)
KESTRIN_REACHABLE (outputGain)
KESTRIN_REACHABLE (chargeSmoothed)
KESTRIN_REACHABLE (channel)
KESTRIN_REACHABLE (appliedSeed)
KESTRIN_REACHABLE (vectorBuild)
KESTRIN_REACHABLE (applyCharge)
KESTRIN_REACHABLE (closeLoudnessWindow)
#undef KESTRIN_REACHABLE

TEST (ProcessorSurface, OnlyTheParameterTreePublishedValuesAndSeedArePublic)
{
    EXPECT_TRUE (reaches_apvts<KestrinProcessor>::value);
    EXPECT_TRUE (reaches_inputPeak<KestrinProcessor>::value);
    EXPECT_TRUE (reaches_blockCounter<KestrinProcessor>::value);
    EXPECT_TRUE (reaches_cutOutFlag<KestrinProcessor>::value);
    EXPECT_TRUE (reaches_chargeParam<KestrinProcessor>::value);
    EXPECT_TRUE (reaches_seed<KestrinProcessor>::value);

    EXPECT_FALSE (reaches_envelope<KestrinProcessor>::value);
    EXPECT_FALSE (reaches_outputGain<KestrinProcessor>::value);
    EXPECT_FALSE (reaches_chargeSmoothed<KestrinProcessor>::value);
    EXPECT_FALSE (reaches_channel<KestrinProcessor>::value);
    EXPECT_FALSE (reaches_appliedSeed<KestrinProcessor>::value);
    EXPECT_FALSE (reaches_vectorBuild<KestrinProcessor>::value);
    EXPECT_FALSE (reaches_applyCharge<KestrinProcessor>::value);
    EXPECT_FALSE (reaches_closeLoudnessWindow<KestrinProcessor>::value);
}

TEST (ProcessorConstruction, FactoryMakesAKestrin)
{
    // The unique_ptr owns what createPluginFilter returns, so it is deleted when the test ends.
    std::unique_ptr<juce::AudioProcessor> p (createPluginFilter());
    ASSERT_NE (dynamic_cast<KestrinProcessor*> (p.get()), nullptr);
}

// Published values, as the editor sees them across blocks.
class PublishedValues : public ::testing::Test
{
protected:
    void SetUp() override { p.prepareToPlay (48000.0, 512); }

    // Writes an alternating ±level pattern with the left channel at half the level. The published
    // peak is therefore the right channel's: run(128, 0.8f) gives 0.8, though the left peaks at
    // 0.4.
    void run (int numSamples, float level)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (ch, i, (i % 2 == 0 ? level : -level) * (ch == 1 ? 1.0f : 0.5f));
        juce::MidiBuffer midi;
        p.processBlock (buffer, midi);
    }

    KestrinProcessor p;
};

// A zero-sample block still counts, but it has no samples to lower or raise the stored 0.3.
TEST_F (PublishedValues, EmptyBlockCountsButLeavesPeak)
{
    p.inputPeak.store (0.3f);
    run (0, 1.0f);
    EXPECT_EQ (p.blockCounter.load(), 1);
    EXPECT_EQ (p.inputPeak.load(), 0.3f);
}

TEST_F (PublishedValues, SilenceCountsAndNeverRaisesThePeak)
{
    for (int i = 0; i < 5; ++i)
        run (64, 0.0f);
    EXPECT_EQ (p.blockCounter.load(), 5);
    EXPECT_EQ (p.inputPeak.load(), 0.0f);
}

TEST_F (PublishedValues, PeakHoldsTheLoudestUntilTaken)
{
    run (128, 0.8f);
    EXPECT_FLOAT_EQ (p.inputPeak.load(), 0.8f); // the louder of the two channels
    run (128, 0.2f);
    // exchange(0) is how a reader takes the peak. It returns the 0.8 held through the quieter
    // block, and the next block then sets 0.2.
    EXPECT_FLOAT_EQ (p.inputPeak.exchange (0.0f), 0.8f);
    run (128, 0.2f);
    EXPECT_FLOAT_EQ (p.inputPeak.load(), 0.2f);
}

TEST_F (PublishedValues, ClearedBufferCountsAsSilence)
{
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.setSample (0, 3, 0.9f);
    // The 0.9 written first must not reach the peak; after clear() the block holds only zeros.
    buffer.clear(); // marks the buffer as clear
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    EXPECT_EQ (p.inputPeak.load(), 0.0f);
    EXPECT_EQ (p.blockCounter.load(), 1);
}

TEST (ProcessorChannels, MonoLayoutPassesAndMeasures)
{
    KestrinProcessor p;
    // The mono layout is set before prepareToPlay, so the processor is prepared for one channel.
    ASSERT_TRUE (p.setBusesLayout (makeLayout ({ Set::mono() }, { Set::mono() })));
    p.prepareToPlay (44100.0, 64);
    juce::AudioBuffer<float> buffer (1, 32);
    buffer.clear();
    buffer.setSample (0, 0, 0.5f);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getSample (0, 0), 0.5f);
    EXPECT_FLOAT_EQ (p.inputPeak.load(), 0.5f);
}
} // namespace
