// The battery-sag chain: pass-through, zeros and silence, block partitions, seeds,
// bursts, droop, hostile input and agreement with the plain model.

#include "KestrinProcessorProbe.h"
#include "PluginProcessor.h"
#include "ReferenceChain.h"
#include "SignalChainRig.h"
#include "SignalLoad.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace
{
using rig::Material;

// Every fifth sample is a special, cycling through the nine specials: i = 0 gives NaN, i = 5
// infinity, and i = 45 NaN again. The rest alternate between 1 and -1 every 64 samples, so samples
// 1 to 63 are 1 and 64 to 127 are -1, except every fifth.
std::vector<float> hostileInput (size_t n)
{
    const float specials[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min(),
                               -1.0e-40f, -0.0f, 1.0f, -1.0f, 3.0e38f };
    std::vector<float> v (n);
    for (size_t i = 0; i < n; ++i)
        v[i] = (i % 5 == 0) ? specials[(i / 5) % std::size (specials)] : ((i / 64) % 2 == 0 ? 1.0f : -1.0f);
    return v;
}

// Compares bytes, not values, so a NaN matches only a NaN with the same bits, and 0 differs from
// -0, as bit-for-bit checks need.
bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}

// At full charge every sample must come back unchanged, including NaN, infinities, denormals and
// -0, for each rate and block size.
TEST (FullCharge, PassesAnyInputBitForBit)
{
    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 })
        for (int block : { 1, 31, 32, 33, 512, 4096 })
        {
            KestrinProcessor p;
            rig::prepared (p, rate, 100.0f);
            auto left = hostileInput (9000), right = left;
            // The right channel is the left reversed, so the two channels carry different samples
            // at each index.
            std::reverse (right.begin(), right.end());
            const auto inL = left, inR = right;
            // The size list includes 0, so an empty block is also run between the real ones.
            rig::runBlocks (p, left, right, { block, 0 });
            EXPECT_TRUE (sameBits (left, inL) && sameBits (right, inR)) << rate << " Hz, block " << block;
        }
}

// 99.9 % must not be treated as full: the output has to differ from the input.
TEST (FullCharge, NearlyFullIsProcessed)
{
    KestrinProcessor p;
    rig::prepared (p, 48000.0, 99.9f);
    auto m = rig::musicLike (48000.0, 0.2);
    const auto in = m.left;
    rig::runBlocks (p, m.left, m.right, { 512 });
    EXPECT_FALSE (sameBits (m.left, in));
}

TEST (EmptyCharge, GivesExactZerosForAnyFiniteInput)
{
    KestrinProcessor p;
    rig::prepared (p, 44100.0, 0.0f);
    // A gain of 1.5 drives the material past full scale, yet exact zeros are still required on
    // both channels.
    auto m = rig::musicLike (44100.0, 1.0, 7u, 1.5f);
    rig::runBlocks (p, m.left, m.right, { 256, 13 });
    for (size_t i = 0; i < m.left.size(); ++i)
        ASSERT_TRUE (m.left[i] == 0.0f && m.right[i] == 0.0f) << i;
}

TEST (Silence, StaysSilentAtEveryCharge)
{
    // Every charge below full, including empty, must keep digital silence at exact zeros, so no
    // hiss, DC or burst appears on it.
    for (float charge : { 0.0f, 2.5f, 10.0f, 35.0f, 50.0f, 70.0f, 99.9f })
    {
        KestrinProcessor p;
        rig::prepared (p, 48000.0, charge);
        std::vector<float> left (48000, 0.0f), right (48000, 0.0f);
        rig::runBlocks (p, left, right, { 480 });
        for (size_t i = 0; i < left.size(); ++i)
            ASSERT_TRUE (left[i] == 0.0f && right[i] == 0.0f) << charge << "% at " << i;
    }
}

// After loud input the DC tracker decays toward 0 on silence; its step underflows long
// before it gets there, and a frozen tracker would leave a constant output of about 1e-35
// for ever. A minute of silence: the output must reach exact zeros within seconds and stay.
TEST (Silence, SettlesToExactZerosAfterLoudInput)
{
    constexpr double rate = 48000.0;
    for (float charge : { 50.0f, 30.0f, 5.0f })
    {
        KestrinProcessor p;
        rig::prepared (p, rate, charge);
        auto loud = rig::musicLike (rate, 5.0, 3u, 1.0f);
        rig::runBlocks (p, loud.left, loud.right, { 512 });

        // The index of the last second that held any non-zero sample; it stays -1 if none did.
        int lastNonZeroSecond = -1;
        for (int second = 0; second < 60; ++second)
        {
            std::vector<float> left (static_cast<size_t> (rate), 0.0f), right = left;
            rig::runBlocks (p, left, right, { 512 });
            for (size_t i = 0; i < left.size(); ++i)
                if (left[i] != 0.0f || right[i] != 0.0f)
                {
                    lastNonZeroSecond = second;
                    // One non-zero sample marks the whole second, so the scan moves on to the next
                    // second.
                    break;
                }
        }
        // Twenty seconds are allowed to settle, and the remaining forty of the sixty must be exact
        // zeros throughout.
        EXPECT_LT (lastNonZeroSecond, 20) << charge << "%: not silent in second " << lastNonZeroSecond << " of silence";
        KestrinProcessorProbe inside (p);
        // The trackers themselves must reach exact 0, not merely produce zero output.
        EXPECT_EQ (inside.channel[0].dc, 0.0f) << charge << "%";
        EXPECT_EQ (inside.channel[1].dc, 0.0f) << charge << "%";
    }
}

TEST (Silence, QuietInputBringsNoHiss)
{
    // -40 dBFS is below the load threshold: the hiss, which scales with the load, is absent.
    KestrinProcessor p;
    rig::prepared (p, 48000.0, 10.0f);
    std::vector<float> left (48000), right (48000);
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = right[i] = 0.01f * static_cast<float> (std::sin (0.05 * static_cast<double> (i)));
    // A copy of the input before `p` processes it, used below as the input for `q`.
    auto withHiss = left;
    rig::runBlocks (p, left, right, { 512 });

    KestrinProcessor q;
    rig::prepared (q, 48000.0, 10.0f);
    // `q` differs from `p` only in its seed. Identical output therefore shows no seeded hiss was
    // added.
    q.seed.store (q.seed.load() + 1);
    auto otherL = withHiss, otherR = withHiss;
    rig::runBlocks (q, otherL, otherR, { 512 });
    // Only the left channels are compared.
    EXPECT_TRUE (sameBits (left, otherL)) << "the seed changed a quiet signal";
}

TEST (BlockPartition, ConstantChargeGivesTheSameOutput)
{
    const auto m = rig::musicLike (44100.0, 3.0);
    // Partitions mix single samples, zero-length blocks, sizes either side of 32 and 511, just
    // below 512, against one 4096-sample block.
    const std::vector<std::vector<int>> partitions = {
        { 4096 }, { 1 }, { 0, 17, 0, 300, 5, 1024 }, { 32 }, { 31, 33, 0 }, { 511 },
    };
    for (float charge : { 60.0f, 20.0f, 4.0f })
    {
        std::vector<float> firstL, firstR;
        for (const auto& sizes : partitions)
        {
            KestrinProcessor p;
            rig::prepared (p, 44100.0, charge);
            // A fixed seed keeps the hiss equal across runs, so any difference comes only from how
            // the samples were split into blocks.
            p.seed.store (42);
            auto left = m.left, right = m.right;
            rig::runBlocks (p, left, right, sizes);
            // The first partition's output is the baseline for the others at this charge.
            if (firstL.empty())
            {
                firstL = left;
                firstR = right;
            }
            else
                EXPECT_TRUE (sameBits (left, firstL) && sameBits (right, firstR)) << charge << "%, first block " << sizes[0];
        }
    }
}

TEST (Seed, SameSeedSameOutputOtherSeedOtherHiss)
{
    const auto m = rig::musicLike (48000.0, 1.0);
    auto run = [&m] (uint64_t seed) {
        KestrinProcessor p;
        p.seed.store (seed);
        rig::prepared (p, 48000.0, 30.0f);
        auto left = m.left, right = m.right;
        rig::runBlocks (p, left, right, { 256 });
        return left;
    };
    // `a` and `b` share seed 99, and `c` uses 100.
    const auto a = run (99), b = run (99), c = run (100);
    EXPECT_TRUE (sameBits (a, b));
    double diff = 0;
    for (size_t i = 0; i < a.size(); ++i)
        diff = std::max (diff, static_cast<double> (std::abs (a[i] - c[i])));
    EXPECT_GT (diff, 0.0);
    // The two seeds' outputs may differ only by the hiss, so their peak difference must stay below
    // 0.1.
    EXPECT_LT (diff, 0.1) << "more than the hiss differs";
}

struct BurstCase
{
    float charge;
    float gain;
    bool expectBursts;
};

TEST (CutOut, BurstsOnlyWhenCrackleAndLoadAllowAndLastWholeWindows)
{
    const BurstCase cases[] = {
        { 36.0f, 1.0f, false },  // crackle just below 0.55
        { 5.0f, 0.02f, false },  // envelope below -30 dBFS: no load
        { 10.0f, 1.0f, true },
        { 1.0f, 1.0f, true },
    };
    for (const auto& c : cases)
    {
        KestrinProcessor p;
        KestrinProcessorProbe inside { p };
        rig::prepared (p, 44100.0, c.charge);
        auto m = rig::musicLike (44100.0, 8.0, 3u, c.gain);
        juce::MidiBuffer midi;
        int run = 0, bursts = 0;
        bool flagged = false;
        // Samples go through one at a time, so cutOutRemaining is read after every sample.
        for (size_t i = 0; i < m.left.size(); ++i)
        {
            float* chans[2] = { &m.left[i], &m.right[i] };
            juce::AudioBuffer<float> one (chans, 2, 1);
            p.processBlock (one, midi);
            // exchange clears the flag after each sample, and the OR records whether it was ever
            // raised.
            flagged = p.cutOutFlag.exchange (false) || flagged;
            if (inside.cutOutRemaining > 0)
                ++run;
            else if (run > 0)
            {
                // When the countdown returns to 0, the burst must have lasted whole 32-sample
                // windows: 64 passes, 50 fails. A burst still running when the material ends is
                // not checked.
                EXPECT_EQ (run % 32, 0) << "burst of " << run << " samples";
                ++bursts;
                run = 0;
            }
        }
        // Both the bursts seen and the flag must agree with the case's expectation.
        EXPECT_EQ (bursts > 0, c.expectBursts) << c.charge << "% x" << c.gain;
        EXPECT_EQ (flagged, c.expectBursts) << c.charge << "% x" << c.gain;
    }
}

TEST (Droop, StaysWithinItsRangeAndTheLine)
{
    struct Case { double rate; float maxDroop; };
    // 132.3 = 0.003 × 44100 and 576 = 0.003 × 192000. At 352.8 and 384 kHz the expected value is
    // 582, below their 0.003 × rate of 1058.4 and 1152.
    const Case cases[] = { { 44100.0, 132.3f }, { 192000.0, 576.0f }, { 352800.0, 582.0f }, { 384000.0, 582.0f } };
    for (const auto& c : cases)
    {
        KestrinProcessor p;
        KestrinProcessorProbe inside { p };
        rig::prepared (p, c.rate, 0.0f);
        EXPECT_NEAR (inside.maxDroop, c.maxDroop, 1e-3f) << c.rate;
        auto m = rig::musicLike (c.rate, 1.5, 5u, 1.0f);
        float highest = 0.0f;
        juce::MidiBuffer midi;
        // Blocks of 16 samples, with the last one shorter. Droop is checked after every block.
        for (size_t pos = 0; pos < m.left.size(); pos += 16)
        {
            float* chans[2] = { &m.left[pos], &m.right[pos] };
            juce::AudioBuffer<float> block (chans, 2, static_cast<int> (std::min<size_t> (16, m.left.size() - pos)));
            p.processBlock (block, midi);
            ASSERT_GE (inside.droop, 0.0f);
            ASSERT_LE (inside.droop, inside.maxDroop);
            highest = std::max (highest, inside.droop);
        }
        // Exceeding half the maximum shows the range is really used, rather than the bounds being
        // met by staying at 0.
        EXPECT_GT (highest, 0.5f * c.maxDroop) << c.rate;
    }
}

TEST (Droop, ZeroOnceItAndItsTargetFade)
{
    KestrinProcessor p;
    KestrinProcessorProbe inside { p };
    rig::prepared (p, 44100.0, 20.0f);
    auto m = rig::musicLike (44100.0, 1.0);
    rig::runBlocks (p, m.left, m.right, { 512 });
    ASSERT_GT (inside.droop, 0.0f);
    std::vector<float> left (44100 * 3, 0.0f), right = left;
    rig::runBlocks (p, left, right, { 512 });
    // Three seconds of silence must bring the droop to exactly 0, not merely near it.
    EXPECT_EQ (inside.droop, 0.0f);
}

// The droop works from the approximate load and finds the exact one only where the two
// could round to different droops: its state must still match the plain model's bit for
// bit after every block, from loud passages down through the quiet end of the load.
struct DroopCase
{
    const char* name;
    double rate;
    float charge;
    float gain;  // of the material: 0.7 spans the load range, 0.08 crosses its quiet end
    int block;
};

class DroopAgainstReference : public ::testing::TestWithParam<DroopCase>
{
};

TEST_P (DroopAgainstReference, MatchesBitForBit)
{
    const auto& c = GetParam();
    const uint64_t seed = 99u;
    auto m = rig::musicLike (c.rate, 3.0, 11u, c.gain, 0.6);
    auto refL = m.left, refR = m.right;
    KestrinProcessor p;
    KestrinProcessorProbe inside { p };
    p.seed.store (seed);
    rig::prepared (p, c.rate, c.charge);
    reference::Chain model;
    model.prepare (c.rate, c.charge, seed);

    // Both engine and model then run with the same denormal handling, so their float results can
    // match exactly.
    juce::ScopedNoDenormals noDenormals;
    juce::MidiBuffer midi;
    float highest = 0.0f;
    for (size_t pos = 0; pos < m.left.size(); pos += static_cast<size_t> (c.block))
    {
        const auto len = std::min (static_cast<size_t> (c.block), m.left.size() - pos);
        float* e[2] = { &m.left[pos], &m.right[pos] };
        float* r[2] = { &refL[pos], &refR[pos] };
        juce::AudioBuffer<float> block (e, 2, static_cast<int> (len));
        p.processBlock (block, midi);
        model.process (r, 2, static_cast<int> (len), c.charge);
        // The droop must be equal as a float after every block, and the test stops at the first
        // block that differs.
        ASSERT_EQ (inside.droop, model.lastDroop) << "at sample " << pos + len;
        highest = std::max (highest, inside.droop);
    }
    // Without real movement, exact agreement would prove little; the droop must pass 1.
    EXPECT_GT (highest, 1.0f) << "the droop hardly moved";
}

// Block sizes range from 1 to 512, and include non-powers of two such as 37 and 300. Gains are
// loud (0.7) and quiet (0.08).
INSTANTIATE_TEST_SUITE_P (Chain, DroopAgainstReference,
                          ::testing::Values (DroopCase { "Loud44k", 44100.0, 30.0f, 0.7f, 37 },
                                             DroopCase { "Quiet44k", 44100.0, 10.0f, 0.08f, 1 },
                                             DroopCase { "Loud48kEmpty", 48000.0, 0.0f, 0.7f, 512 },
                                             DroopCase { "Quiet96k", 96000.0, 40.0f, 0.08f, 64 },
                                             DroopCase { "Loud192k", 192000.0, 20.0f, 0.7f, 300 }),
                          [] (const auto& c) { return std::string (c.param.name); });

TEST (HostileInput, NonFiniteSamplesAreReadAsSilenceAndTheChainRecovers)
{
    for (float charge : { 90.0f, 50.0f, 10.0f })
    {
        KestrinProcessor p;
        KestrinProcessorProbe inside { p };
        rig::prepared (p, 48000.0, charge);
        auto m = rig::musicLike (48000.0, 2.0);
        for (size_t i : { 1000u, 1001u, 30000u, 30001u, 30002u })
            m.left[i] = m.right[i] = std::numeric_limits<float>::quiet_NaN();
        m.left[50000] = std::numeric_limits<float>::infinity();
        // Infinities of opposite sign on the two channels at sample 50000.
        m.right[50000] = -std::numeric_limits<float>::infinity();
        rig::runBlocks (p, m.left, m.right, { 512 });
        // Energy of the left channel after sample 60000. At 48 kHz, two seconds are 96000 samples,
        // leaving 36000 after that margin.
        double tail = 0;
        for (size_t i = 0; i < m.left.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (m.left[i]) && std::isfinite (m.right[i])) << charge << "% at " << i;
            if (i > 60000)
                tail += static_cast<double> (m.left[i]) * m.left[i];
        }
        // A sum of squares above 1 shows the output came back rather than staying muted after the
        // bad samples.
        EXPECT_GT (tail, 1.0) << "output stayed silent";
        EXPECT_TRUE (std::isfinite (inside.gainTarget) && std::isfinite (inside.channel[0].dc));
    }
}

TEST (HostileInput, NanChargeReadsAsFullCharge)
{
    KestrinProcessor p;
    KestrinProcessorProbe inside { p };
    rig::prepared (p, 48000.0, std::numeric_limits<float>::quiet_NaN());
    // Both are on a 0 to 1 scale, where a NaN charge reads as 1.
    EXPECT_EQ (inside.appliedCharge, 1.0f);
    EXPECT_EQ (inside.chargeSmoothed.current, 1.0f);
    auto left = hostileInput (4096), right = left;
    const auto in = left;
    rig::runBlocks (p, left, right, { 512 });
    // With the charge read as full, even the special values must pass bit for bit.
    EXPECT_TRUE (sameBits (left, in));

    // From a lowered charge, a NaN ramps back to full once, then passes through.
    rig::setCharge (p, 30.0f);
    auto m = rig::musicLike (48000.0, 0.5);
    rig::runBlocks (p, m.left, m.right, { 512 });
    rig::setCharge (p, std::numeric_limits<float>::quiet_NaN());
    rig::runBlocks (p, m.left, m.right, { 512 });
    // Half a second of blocks is enough for the ramp back to full to finish.
    EXPECT_FALSE (inside.chargeSmoothed.isRamping());
    EXPECT_EQ (inside.chargeSmoothed.target, 1.0f);
    EXPECT_EQ (inside.appliedCharge, 1.0f);
    // Only the left channel is reset and compared.
    left = in;
    rig::runBlocks (p, left, right, { 512 });
    EXPECT_TRUE (sameBits (left, in));
}

// Every instruction-set build the processor can run gives the samples of the portable one.
struct VectorBuildCase
{
    const char* name;
    KestrinProcessor::VectorBuild build;
};

// Sets the process-wide build before constructing the processor, then restores the previous choice
// so later tests keep the load-time build.
std::vector<float> runWithBuild (KestrinProcessor::VectorBuild build, const Material& m)
{
    const auto chosen = KestrinProcessorProbe::vectorBuild();
    KestrinProcessorProbe::vectorBuild() = build;
    KestrinProcessor p;
    p.seed.store (5);
    rig::prepared (p, 48000.0, 100.0f);
    std::vector<float> out;
    // The three charges run in turn on the same processor, each over the first 30000 samples. The
    // output holds 3 × 2 × 30000 = 180000 floats: left, then right, for each charge.
    for (float charge : { 60.0f, 25.0f, 3.0f })
    {
        rig::setCharge (p, charge);
        std::vector<float> l (m.left.begin(), m.left.begin() + 30000), r (m.right.begin(), m.right.begin() + 30000);
        rig::runBlocks (p, l, r, { 512, 77 });
        out.insert (out.end(), l.begin(), l.end());
        out.insert (out.end(), r.begin(), r.end());
    }
    KestrinProcessorProbe::vectorBuild() = chosen;
    return out;
}

class VectorBuilds : public ::testing::TestWithParam<VectorBuildCase>
{
};

TEST_P (VectorBuilds, GiveThePortableSamples)
{
    const auto build = GetParam().build;
    // A build this CPU cannot run is skipped. The portable build is left out of the cases because
    // it would be compared with itself.
    if (! KestrinProcessor::supports (build))
        GTEST_SKIP() << "this processor cannot run the " << GetParam().name << " build";
    const auto m = rig::musicLike (48000.0, 2.0);
    EXPECT_TRUE (sameBits (runWithBuild (build, m), runWithBuild (KestrinProcessor::VectorBuild::portable, m)));
}

INSTANTIATE_TEST_SUITE_P (Chain, VectorBuilds,
                          ::testing::Values (VectorBuildCase { "AVX2", KestrinProcessor::VectorBuild::avx2 },
                                             VectorBuildCase { "AVX512", KestrinProcessor::VectorBuild::avx512 }),
                          [] (const auto& c) { return std::string (c.param.name); });

// Each build's translation unit is compiled for the instruction set it is named after: a
// compiler that drops its flags (or a target attribute it does not know) would leave a
// build that is the portable code under another name, and the test above would compare
// the portable code with itself. A fact of the compiled code, so checked on any machine.
TEST (VectorBuilds, EachIsCompiledForItsInstructionSet)
{
#if ! defined(__x86_64__)
    // GTEST_SKIP returns from the test, so the loop below runs only on x86-64.
    GTEST_SKIP() << "the instruction-set builds exist only on x86-64";
#endif
    using Build = KestrinProcessor::VectorBuild;
    // All three builds, portable included, must report the build they are named after.
    for (const auto build : { Build::portable, Build::avx2, Build::avx512 })
        EXPECT_EQ (KestrinProcessor::compiledFor (build), build) << static_cast<int> (build);
}

TEST (VectorBuilds, TheWidestSupportedIsChosen)
{
    using Build = KestrinProcessor::VectorBuild;
    // The expected choice is the first supported build in the order AVX-512, AVX2, portable.
    const Build expected = KestrinProcessor::supports (Build::avx512) ? Build::avx512
                           : KestrinProcessor::supports (Build::avx2) ? Build::avx2
                                                                       : Build::portable;
    EXPECT_EQ (KestrinProcessorProbe::vectorBuild(), expected);
}

// The chain's load skips log10 well below -30 dBFS and well above -6 dBFS: it must still
// give the plain model's load, bit for bit, for every envelope. Every float is checked
// round the two ends of the range and round the shortcuts' limits, and a stride of them
// over all the rest.
TEST (Load, ExactLoadIsThePlainModelsLoadForEveryEnvelope)
{
    // Compares bits, so NaN results must have identical bits, and a 0 against -0 counts as a miss.
    auto sameLoad = [] (float env) {
        const float got = kestrin::exactLoad (env), want = reference::load (env);
        return std::memcmp (&got, &want, sizeof got) == 0;
    };
    // Steps through every float from `from` to `to` inclusive, using nextafter toward to + 1. It
    // returns the first mismatch, or 0 if there is none; 0 is safe as "none" because it lies
    // outside both ranges.
    auto sweep = [&sameLoad] (float from, float to) {
        for (float env = from; env <= to; env = std::nextafter (env, to + 1.0f))
            if (! sameLoad (env))
                return env;
        return 0.0f;
    };

    // 0.025 to 0.04 is about -32 to -28 dBFS; 0.45 to 0.56 is about -6.9 to -5.0 dBFS.
    EXPECT_EQ (sweep (0.025f, 0.04f), 0.0f) << "differs near -30 dBFS";
    EXPECT_EQ (sweep (0.45f, 0.56f), 0.0f) << "differs near -6 dBFS";

    uint32_t firstMiss = 0;
    // `bits` is 64-bit, so adding 4099 near the top cannot wrap. Each pattern and its negation are
    // tried, stopping at the first miss. A miss at bits 0 would leave firstMiss at 0, but the
    // explicit 0.0 check below covers that case.
    for (uint64_t bits = 0; bits <= 0x7F800000u && firstMiss == 0; bits += 4099)
    {
        float env;
        const auto b = static_cast<uint32_t> (bits);
        std::memcpy (&env, &b, sizeof env);
        if (! sameLoad (env) || ! sameLoad (-env))
            firstMiss = b;
    }
    EXPECT_EQ (firstMiss, 0u) << "differs at the float with bits " << std::hex << firstMiss;

    for (float env : { 0.0f, -0.0f, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max(),
                       std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                       std::numeric_limits<float>::quiet_NaN() })
        EXPECT_TRUE (sameLoad (env)) << env;

    // The two ends themselves, so a sweep that compared nothing cannot pass.
    EXPECT_EQ (kestrin::exactLoad (0.0316f), 0.0f);
    // 0.0316 is about -30.006 dBFS and 0.0317 about -29.98, so the load becomes non-zero between
    // them. 0.5 (-6.02 dBFS) stays below 1, and 0.502 (-5.99) reaches it.
    EXPECT_EQ (kestrin::exactLoad (0.502f), 1.0f);
    EXPECT_GT (kestrin::exactLoad (0.0317f), 0.0f);
    EXPECT_LT (kestrin::exactLoad (0.5f), 1.0f);
}

// The engine against the plain model: same material, charges, ramps and block sizes.
struct ReferenceCase
{
    const char* name;
    double rate;
    std::vector<float> charges; // one per second, applied at block boundaries
    std::vector<int> blocks;
    int channels;
    float gain = 0.7f; // of the material; hot material shows the sample bound changes nothing below it
};

// Failure messages and test names give the case's name, not its bytes.
void PrintTo (const ReferenceCase& c, std::ostream* os)
{
    *os << c.name;
}

// Gives each instantiated test the case's own name.
std::string caseName (const ::testing::TestParamInfo<ReferenceCase>& tested)
{
    return tested.param.name;
}

class AgainstReference : public ::testing::TestWithParam<ReferenceCase>
{
};

TEST_P (AgainstReference, StaysWithinTolerance)
{
    const auto& c = GetParam();
    const uint64_t seed = 0x1234567890ABCDEFull;
    // The material lasts one second per listed charge.
    auto m = rig::musicLike (c.rate, static_cast<double> (c.charges.size()), 77u, c.gain);
    auto refL = m.left, refR = m.right;

    KestrinProcessor p;
    KestrinProcessorProbe inside { p };
    p.seed.store (seed);
    rig::prepared (p, c.rate, c.charges[0], c.channels);
    reference::Chain model;
    model.prepare (c.rate, c.charges[0], seed);

    juce::ScopedNoDenormals noDenormals; // as the engine runs
    juce::MidiBuffer midi;
    // Samples per second, used to pick which charge applies to the current block.
    const auto perSecond = static_cast<size_t> (c.rate);
    size_t pos = 0, k = 0;
    double worst = 0;
    bool engineBurst = false, modelBurst = false;
    while (pos < m.left.size())
    {
        // The charge for the second that `pos` falls in, clamped to the last entry. For example,
        // ChargeSweptAt44k1 at pos 100000 is in second 2, so the charge is 20.
        const float charge = c.charges[std::min (pos / perSecond, c.charges.size() - 1)];
        // Block sizes cycle through the list and are trimmed at the end: {64, 1, 300} gives 64, 1,
        // 300, 64 and so on.
        const auto len = std::min (static_cast<size_t> (c.blocks[k++ % c.blocks.size()]), m.left.size() - pos);
        rig::setCharge (p, charge);
        float* e[2] = { &m.left[pos], &m.right[pos] };
        float* r[2] = { &refL[pos], &refR[pos] };
        // With one channel only e[0] is used, though `e` holds both pointers.
        juce::AudioBuffer<float> block (e, c.channels, static_cast<int> (len));
        // Cleared before each block, so the OR below adds only what this block raised.
        p.cutOutFlag.store (false);
        p.processBlock (block, midi);
        engineBurst = p.cutOutFlag.load() || engineBurst;
        modelBurst = model.process (r, c.channels, static_cast<int> (len), charge) || modelBurst;
        for (int ch = 0; ch < c.channels; ++ch)
            for (size_t i = 0; i < len; ++i)
                worst = std::max (worst, static_cast<double> (std::abs (e[ch][i] - r[ch][i])));
        // Burst countdowns must match exactly after every block, and the test stops at the first
        // divergence.
        ASSERT_EQ (inside.cutOutRemaining, model.remaining) << "bursts diverged at sample " << pos;
        pos += len;
    }
    // The worst per-sample difference over all channels and blocks must stay within 1e-5.
    EXPECT_LE (worst, 1.0e-5);
    EXPECT_EQ (engineBurst, modelBurst);
}

// The hot-material gains of 16 and 40 are about +24 and +32 dB.
INSTANTIATE_TEST_SUITE_P (
    Chain, AgainstReference,
    ::testing::Values (ReferenceCase { "Charge80At44k1", 44100.0, { 80, 80, 80 }, { 512 }, 2 },
                       ReferenceCase { "Charge50At48kUnevenBlocks", 48000.0, { 50, 50, 50 }, { 64, 1, 300 }, 2 },
                       ReferenceCase { "Charge30At48k", 48000.0, { 30, 30, 30 }, { 512 }, 2 },
                       ReferenceCase { "Charge12At44k1LongAndShortBlocks", 44100.0, { 12, 12, 12, 12 }, { 1024, 7 }, 2 },
                       ReferenceCase { "Charge3At96k", 96000.0, { 3, 3, 3 }, { 480 }, 2 },
                       ReferenceCase { "ChargeSweptAt44k1", 44100.0, { 100, 60, 20, 8, 100, 45 }, { 256, 100 }, 2 },
                       ReferenceCase { "ChargeDipAt192k", 192000.0, { 25, 15, 25 }, { 4096 }, 2 },
                       ReferenceCase { "MonoChargeDropAt44k1", 44100.0, { 40, 8, 8 }, { 512 }, 1 },
                       ReferenceCase { "HotMaterialAtPlus24dB", 48000.0, { 50, 50 }, { 512 }, 2, 16.0f },
                       ReferenceCase { "HotMaterialJustBelowTheBound", 48000.0, { 20, 20 }, { 333 }, 2, 40.0f }),
    caseName);
} // namespace
