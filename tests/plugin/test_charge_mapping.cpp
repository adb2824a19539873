// Charge mapping, the 30 ms ramp, preparation and the charge steps of processBlock.

#include "KestrinProcessorProbe.h"
#include "PluginProcessor.h"
#include "SignalChainRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
// Quiet NaN, fed as a charge to check that it is handled like full charge and never reaches the
// applied charge.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

struct Derived
{
    // Derived values the probe reads after a charge is applied; they are compared field by field
    // with each case's expectation.
    float depletion, sagDb, breakupShape, noiseLevel, crackle, crackleDuck, crackleLevel, alive;
};

struct MappingCase
{
    const char* name;
    // before is applied first, so each case's charge differs from the previous one and a full
    // recompute happens; the test at 381 shows an unchanged charge recomputes nothing.
    float before, charge;
    Derived expected;
};

class ChargeMapping : public ::testing::Test
{
protected:
    void SetUp() override { rig::prepared (p, 44100.0, 100.0f); }
    KestrinProcessor p;
    // Declared after p, so p is constructed before the probe binds to it.
    KestrinProcessorProbe inside { p };
};

TEST_F (ChargeMapping, DerivedValuesFollowTheCharge)
{
    const Derived full { 0, 0, 0, 0, 0, 1, 0, 1 };
    const Derived empty { 1, -5.5f, 1, 0.00794328f, 1, 0.7943282f, 0.0223872121f, 0 };
    // Out-of-range and NaN charges must give exactly the full or empty values: below 0 acts as
    // empty, above 1 and NaN as full.
    const MappingCase cases[] = {
        { "full after empty", 0.0f, 1.0f, full },
        { "empty", 1.0f, 0.0f, empty },
        { "below range acts as empty", 1.0f, -0.5f, empty },
        { "above range acts as full", 0.0f, 1.5f, full },
        { "NaN acts as full", 0.0f, nan, full },
        { "70 %: no crackle yet", 1.0f, 0.7f, { 0.3f, -1.65f, 0.58170736f, 0.0023829842f, 0, 1, 0, 1 } },
        { "2.5 %: half faded", 1.0f, 0.025f, { 0.975f, -5.3625f, 0.98867166f, 0.0077446983f, 1, 0.7943282f, 0.0223872121f, 0.5f } },
    };
    for (const auto& c : cases)
    {
        inside.applyCharge (c.before);
        inside.applyCharge (c.charge);
        const auto& e = c.expected;
        SCOPED_TRACE (c.name);
        EXPECT_FLOAT_EQ (inside.depletion, e.depletion);
        EXPECT_FLOAT_EQ (inside.sagDb, e.sagDb);
        EXPECT_FLOAT_EQ (inside.breakupShape, e.breakupShape);
        EXPECT_FLOAT_EQ (inside.noiseLevel, e.noiseLevel);
        EXPECT_FLOAT_EQ (inside.crackle, e.crackle);
        // Compared with an absolute tolerance rather than EXPECT_FLOAT_EQ.
        EXPECT_NEAR (inside.crackleDuck, e.crackleDuck, 1e-6f);
        EXPECT_FLOAT_EQ (inside.crackleLevel, e.crackleLevel);
        EXPECT_FLOAT_EQ (inside.alive, e.alive);
        EXPECT_FALSE (std::isnan (inside.appliedCharge));
    }
}

// Crackle rises as charge falls: at 0.354 it is still below 0.55, at 0.352 it is above.
TEST_F (ChargeMapping, CrackleCrossesTheBurstThresholdNear35Percent)
{
    inside.applyCharge (0.354f);
    EXPECT_LT (inside.crackle, 0.55f);
    inside.applyCharge (0.352f);
    EXPECT_GT (inside.crackle, 0.55f);
}

TEST_F (ChargeMapping, UnchangedChargeRecomputesNothingButPreparationDoes)
{
    inside.applyCharge (0.5f);
    // At 44.1 kHz the cut-out chance per sample is 96 / 44100.
    EXPECT_FLOAT_EQ (inside.cutOutChance, static_cast<float> (96.0 / 44100.0));
    inside.sampleRate = 96000.0;
    // Same charge, so the chance keeps its 44.1 kHz value even though sampleRate is now 96000.
    inside.applyCharge (0.5f);
    EXPECT_FLOAT_EQ (inside.cutOutChance, static_cast<float> (96.0 / 44100.0));

    rig::setCharge (p, 50.0f);
    p.prepareToPlay (96000.0, 256);
    EXPECT_FLOAT_EQ (inside.cutOutChance, static_cast<float> (96.0 / 96000.0));
    // prepareToPlay recomputes from the new rate: 96 / 96000, and a maximum cut-out of 96000 ×
    // 0.025 = 2400 samples.
    EXPECT_FLOAT_EQ (inside.cutOutMaxLength, static_cast<float> (96000.0 * static_cast<double> (0.025f)));
}

struct RateCase
{
    double rate;
    float maxDroop;
    int steps;
};

TEST (Preparation, RateDependentValues)
{
    // maxDroop is rate × 0.003 (44100 → 132.3) and the ramp takes rate × 0.03 steps (44100 →
    // 1323), matching the 30 ms ramp.
    const RateCase cases[] = { { 44100.0, 132.3f, 1323 }, { 48000.0, 144.0f, 1440 }, { 192000.0, 576.0f, 5760 } };
    for (const auto& c : cases)
    {
        KestrinProcessor p;
        KestrinProcessorProbe inside { p };
        rig::prepared (p, c.rate, 100.0f);
        SCOPED_TRACE (c.rate);
        EXPECT_FLOAT_EQ (inside.maxDroop, c.maxDroop);
        EXPECT_EQ (inside.chargeSmoothed.stepsToTarget, c.steps);
        EXPECT_DOUBLE_EQ (inside.loudnessRate, c.rate);
    }
    KestrinProcessor p;
    KestrinProcessorProbe inside { p };
    rig::prepared (p, 44100.0, 100.0f);
    // Consistent with 2π × 5 / 44100 ≈ 0.000712 for the 5 Hz DC tracker.
    EXPECT_NEAR (inside.dcCoeff, 0.000712, 1e-6);
}

// A one-pole smoother with time constant tau covers 1 - 1/e of its way in tau seconds,
// at any rate. Each case sets a starting state, runs a constant input through the
// processing chain for tau and reads how far the state has come (0 to 1).
struct TimeConstantCase
{
    const char* name;
    double tau;
    float input;
    // Puts the state to be measured at its starting value through the probe before any audio runs.
    void (*start) (KestrinProcessorProbe&);
    // Maps the state after tau seconds to the fraction of the way covered, 0 to 1.
    double (*progress) (const KestrinProcessorProbe&);
};

TEST (Preparation, SmoothersKeepTheirTimeConstantsAtEveryRate)
{
    const TimeConstantCase cases[] = {
        { "envelope attack, 6 ms", 0.006, 0.5f, [] (KestrinProcessorProbe&) {},
          [] (const KestrinProcessorProbe& in) { return in.envelope / 0.5; } },
        { "envelope release, 90 ms", 0.09, 0.0f, [] (KestrinProcessorProbe& in) { in.envelope = 0.5f; },
          [] (const KestrinProcessorProbe& in) { return 1.0 - in.envelope / 0.5; } },
        // A full envelope on full-scale input: the load, and with it the droop's target, stays at 1.
        { "droop rise, 80 ms", 0.08, 1.0f, [] (KestrinProcessorProbe& in) { in.envelope = 1.0f; },
          [] (const KestrinProcessorProbe& in) { return static_cast<double> (in.droop / (in.depletion * in.maxDroop)); } },
        { "droop fall, 220 ms", 0.22, 0.0f, [] (KestrinProcessorProbe& in) { in.droop = 100.0f; },
          [] (const KestrinProcessorProbe& in) { return 1.0 - in.droop / 100.0; } },
        { "DC tracker, 5 Hz", 1.0 / (10.0 * M_PI), 0.0f,
          [] (KestrinProcessorProbe& in) { in.channel[0].dc = in.channel[1].dc = 0.25f; },
          [] (const KestrinProcessorProbe& in) { return 1.0 - in.channel[1].dc / 0.25; } },
        // Silence leaves the loudness target alone, so the output gain just follows it.
        { "output gain, 50 ms", 0.05, 0.0f,
          [] (KestrinProcessorProbe& in) {
              // With silence the target stays at 2, so outputGain − 1 is the progress from 1
              // towards 2.
              in.gainTarget = 2.0;
              in.outputGain = 1.0;
          },
          [] (const KestrinProcessorProbe& in) { return in.outputGain - 1.0; } },
    };
    for (const auto& c : cases)
        for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
        {
            SCOPED_TRACE (std::string (c.name) + " at " + std::to_string (static_cast<int> (rate)) + " Hz");
            KestrinProcessor p;
            KestrinProcessorProbe inside { p };
            // 50 % keeps the chain processing; at full charge the signal passes through with its
            // states cleared (see the test at 569).
            rig::prepared (p, rate, 50.0f);
            c.start (inside);
            // tau seconds of constant input, rounded to whole samples: 6 ms at 44.1 kHz is 264.6 →
            // 265 samples.
            std::vector<float> left (static_cast<size_t> (std::lround (c.tau * rate)), c.input), right = left;
            rig::runBlocks (p, left, right, { 512 });
            // Expected progress is 1 − 1/e ≈ 0.632, within 0.003, at every rate.
            EXPECT_NEAR (c.progress (inside), 1.0 - std::exp (-1.0), 0.003);
        }
}

TEST (Preparation, StartsAtRestAtTheParameter)
{
    KestrinProcessor p;
    KestrinProcessorProbe inside { p };
    rig::prepared (p, 44100.0, 40.0f);
    // Preparation snaps the ramp to the parameter, 40 % → 0.4, with no ramp pending.
    EXPECT_FLOAT_EQ (inside.chargeSmoothed.current, 0.4f);
    EXPECT_FLOAT_EQ (inside.chargeSmoothed.target, 0.4f);
    EXPECT_FALSE (inside.chargeSmoothed.isRamping());
    EXPECT_FLOAT_EQ (inside.appliedCharge, 0.4f);
    EXPECT_FALSE (inside.fullChargeCleared);
    // The crackle generator restarts from a fixed seed on every preparation.
    EXPECT_EQ (inside.crackleRng, 0x4B657374u);
    EXPECT_EQ (inside.outputGain, 1.0);
}

TEST (Preparation, UnusableRateKeepsTheChainFiniteAndSilent)
{
    KestrinProcessor p;
    KestrinProcessorProbe inside { p };
    // No bus layout is set and the rate is 0, to reach the fallback path of prepareToPlay.
    rig::setCharge (p, 20.0f);
    p.prepareToPlay (0.0, 512);
    EXPECT_EQ (inside.attackCoeff, 1.0f);
    // A zero rate falls back to 44100 for loudness, while the ramp gets no steps and the attack
    // coefficient becomes 1.
    EXPECT_EQ (inside.loudnessRate, 44100.0);
    EXPECT_EQ (inside.chargeSmoothed.stepsToTarget, 0);
    std::vector<float> left (4096, 0.0f), right = left;
    rig::runBlocks (p, left, right, { 512 });
    // Silence must stay exactly zero and music must stay finite even with the fallback values.
    for (float v : left)
        ASSERT_EQ (v, 0.0f);
    auto m = rig::musicLike (44100.0, 0.2);
    rig::runBlocks (p, m.left, m.right, { 512 });
    for (float v : m.left)
        ASSERT_TRUE (std::isfinite (v));
}

TEST (Ramp, TargetWithinEpsilonDoesNotRestart)
{
    KestrinProcessor::LinearRamp r;
    r.reset (44100.0, 0.03);
    r.setCurrentAndTarget (0.5f);
    r.setTarget (0.2f);
    // 44100 × 0.03 = 1323 steps for the 0.5 → 0.2 move.
    ASSERT_EQ (r.countdown, 1323);
    r.skip (100);
    r.setTarget (0.2f + 1.0e-8f);
    // A target within a tiny epsilon of the current one keeps the running countdown: 1323 − 100 =
    // 1223.
    EXPECT_EQ (r.countdown, 1223);
    r.setTarget (0.25f);
    // A real change of target restarts the full 1323 steps.
    EXPECT_EQ (r.countdown, 1323);
}

TEST (Ramp, NoLengthJumpsAtOnce)
{
    KestrinProcessor::LinearRamp r;
    // A zero rate gives the ramp no length, so setTarget jumps straight to the value.
    r.reset (0.0, 0.03);
    r.setTarget (0.3f);
    EXPECT_FALSE (r.isRamping());
    EXPECT_EQ (r.current, 0.3f);
}

TEST (Ramp, SkipPastTheEndLandsOnTheTarget)
{
    KestrinProcessor::LinearRamp r;
    r.reset (44100.0, 0.03);
    r.setCurrentAndTarget (1.0f);
    r.setTarget (0.0f);
    r.skip (1303);
    // 1323 − 1303 leaves 20 steps.
    ASSERT_EQ (r.countdown, 20);
    // Skipping 32, more than the 20 left, lands exactly on the target and clamps countdown at 0
    // rather than going negative.
    EXPECT_EQ (r.skip (32), 0.0f);
    EXPECT_EQ (r.current, 0.0f);
    EXPECT_EQ (r.countdown, 0);
}

TEST (ChargeSteps, RampAdvancesExactlyTheBlockAndHoldsTheFastLoudness)
{
    KestrinProcessor p;
    KestrinProcessorProbe inside { p };
    rig::prepared (p, 44100.0, 100.0f);
    rig::setCharge (p, 50.0f);
    std::vector<float> left (100, 0.1f), right = left;
    rig::runBlocks (p, left, right, { 100 });
    // A 100-sample block advances the ramp by exactly 100 steps.
    EXPECT_EQ (inside.chargeSmoothed.countdown, 1323 - 100);
    EXPECT_FLOAT_EQ (inside.appliedCharge, inside.chargeSmoothed.current);
    // 22050 samples is half a second at 44.1 kHz.
    EXPECT_EQ (inside.fastHold, 22050); // set again by the step at sample 96, after the last window
}

TEST (ChargeSteps, EmptyBlockSetsTheTargetOnly)
{
    KestrinProcessor p;
    KestrinProcessorProbe inside { p };
    rig::prepared (p, 44100.0, 100.0f);
    rig::setCharge (p, 50.0f);
    juce::AudioBuffer<float> empty (2, 0);
    juce::MidiBuffer midi;
    const auto before = p.blockCounter.load();
    // A zero-length buffer still counts as a block.
    p.processBlock (empty, midi);
    EXPECT_EQ (p.blockCounter.load(), before + 1);
    EXPECT_FLOAT_EQ (inside.chargeSmoothed.target, 0.5f);
    // The target is set but the ramp does not advance: countdown stays 1323 and the applied charge
    // stays at 1.
    EXPECT_EQ (inside.chargeSmoothed.countdown, 1323);
    EXPECT_FALSE (inside.fullChargeCleared);
    EXPECT_EQ (inside.appliedCharge, 1.0f);
}

TEST (ChargeSteps, ReturningToFullResetsOnceThenPassesThrough)
{
    KestrinProcessor p;
    KestrinProcessorProbe inside { p };
    rig::prepared (p, 44100.0, 40.0f);
    auto m = rig::musicLike (44100.0, 1.0);
    // One second at 40 % builds up envelope state before the return to full.
    rig::runBlocks (p, m.left, m.right, { 512 });
    ASSERT_GT (inside.envelope, 0.0f);

    rig::setCharge (p, 100.0f);
    auto ramp = rig::musicLike (44100.0, 1536.5 / 44100.0); // three blocks; the ramp ends in the third
    // The 1536 samples are three 512-sample blocks, and the 1323-step ramp ends in the third
    // (samples 1024 to 1535).
    rig::runBlocks (p, ramp.left, ramp.right, { 512 });
    ASSERT_FALSE (inside.chargeSmoothed.isRamping());
    EXPECT_GT (inside.envelope, 0.0f) << "the block the ramp ends in is still processed";

    auto pass = rig::musicLike (44100.0, 0.05);
    const auto in = pass.left;
    rig::runBlocks (p, pass.left, pass.right, { 512 });
    // At rest at full charge the output is bit-identical to the input, and the envelope, gain,
    // elapsed time and sample index are cleared.
    EXPECT_EQ (pass.left, in);
    EXPECT_TRUE (inside.fullChargeCleared);
    EXPECT_EQ (inside.envelope, 0.0f);
    EXPECT_EQ (inside.outputGain, 1.0);
    EXPECT_EQ (inside.elapsed, 0.0);
    EXPECT_EQ (inside.channel[0].sampleIndex, 0u);
}
} // namespace
