// The loudness match: K-weighting against BS.1770 and libebur128, the window step, and
// the whole chain's output loudness against its input's.

#include "KestrinProcessorProbe.h"
#include "PluginProcessor.h"
#include "SignalChainRig.h"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

namespace
{
// One biquad section's feedforward and feedback coefficients. The leading denominator coefficient
// is 1 and is not stored.
struct Coefficients
{
    double b0, b1, b2, a1, a2;
};

// Each coefficient is compared on its own line, so a failure names the one that is off.
void expectSection (const KestrinProcessor::Biquad& s, const Coefficients& c, double tolerance)
{
    EXPECT_NEAR (s.b0, c.b0, tolerance);
    EXPECT_NEAR (s.b1, c.b1, tolerance);
    EXPECT_NEAR (s.b2, c.b2, tolerance);
    EXPECT_NEAR (s.a1, c.a1, tolerance);
    EXPECT_NEAR (s.a2, c.a2, tolerance);
}

TEST (KWeighting, MatchesTheBs1770TableAt48k)
{
    const auto k = KestrinProcessor::kWeighting (48000.0);
    // A tolerance of 1e-12 against the BS.1770 table means the 48 kHz coefficients must match to
    // almost full double precision.
    expectSection (k.shelf, { 1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585 }, 1e-12);
    expectSection (k.highPass, { 1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621 }, 1e-12);
}

TEST (KWeighting, At44k1AndForUnusableRates)
{
    const Coefficients shelf { 1.5308412300503478, -2.6509799951547297, 1.169079079921587, -1.6636551132560204, 0.7125954280732254 };
    const Coefficients highPass { 1.0, -2.0, 1.0, -1.989169673629796, 0.9891990357870393 };
    // A rate of 0 or -48000 must give exactly the 44.1 kHz sections, so kWeighting falls back to
    // those filters for rates it cannot use.
    for (double rate : { 44100.0, 0.0, -48000.0 })
    {
        SCOPED_TRACE (rate);
        const auto k = KestrinProcessor::kWeighting (rate);
        expectSection (k.shelf, shelf, 1e-12);
        expectSection (k.highPass, highPass, 1e-12);
    }
}

struct Meter
{
    // Wraps a libebur128 integrated-loudness meter. The rate is truncated to whole hertz. The
    // deleter passes the state pointer's address, because ebur128_destroy takes a pointer to the
    // pointer.
    explicit Meter (double rate, unsigned channels = 2)
        : state (ebur128_init (channels, static_cast<unsigned long> (rate), EBUR128_MODE_I), &destroy)
    {
    }

    // Interleaves samples [from, to) of both channels as L R L R, the layout
    // ebur128_add_frames_float reads. The count passed is frames (to - from), not floats.
    void add (const std::vector<float>& left, const std::vector<float>& right, size_t from, size_t to)
    {
        std::vector<float> frames;
        frames.reserve ((to - from) * 2);
        for (size_t i = from; i < to; ++i)
        {
            frames.push_back (left[i]);
            frames.push_back (right[i]);
        }
        ebur128_add_frames_float (state.get(), frames.data(), to - from);
    }

    double integrated()
    {
        double lufs = 0;
        ebur128_loudness_global (state.get(), &lufs);
        return lufs;
    }

    static void destroy (ebur128_state* s) { ebur128_destroy (&s); }
    std::unique_ptr<ebur128_state, void (*) (ebur128_state*)> state;
};

TEST (KWeighting, PowerAgreesWithLibebur128OnNoise)
{
    for (double rate : { 44100.0, 48000.0, 96000.0 })
    {
        std::mt19937 gen (7);
        std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
        const auto n = static_cast<size_t> (rate * 10.0);
        std::vector<float> left (n), right (n);
        for (size_t i = 0; i < n; ++i)
        {
            left[i] = dist (gen);
            right[i] = 0.5f * dist (gen);
        }

        auto filters = KestrinProcessor::kWeighting (rate);
        // Each channel gets its own copy of the filter pair, because each copy carries state. One
        // shared pair would mix the left and right histories.
        auto second = filters;
        double sum = 0;
        for (size_t i = 0; i < n; ++i)
        {
            const double l = filters.process (left[i]), r = second.process (right[i]);
            sum += l * l + r * r;
        }
        // This is the BS.1770 formula: -0.691 plus 10 log10 of the mean summed channel power. It
        // applies no gating, and on steady noise it should still land within 0.05 LU of the meter.
        const double ours = -0.691 + 10.0 * std::log10 (sum / static_cast<double> (n));

        Meter meter (rate);
        meter.add (left, right, 0, n);
        EXPECT_NEAR (ours, meter.integrated(), 0.05) << rate;
    }
}

// The window step on its own: a window of 32 samples with given mean powers.
class LoudnessWindow : public ::testing::Test
{
protected:
    void SetUp() override { rig::prepared (p, 44100.0, 50.0f); }

    // Drives the window step without audio. Each pass fills a 32-sample window whose sums give the
    // requested mean powers, then closes it.
    void feed (double refMean, double wetMean, int windows)
    {
        for (int w = 0; w < windows; ++w)
        {
            inside.windowCount = 32;
            inside.refSum = refMean * 32.0;
            inside.wetSum = wetMean * 32.0;
            inside.closeLoudnessWindow();
        }
    }

    KestrinProcessor p;
    KestrinProcessorProbe inside { p };
};

TEST_F (LoudnessWindow, TargetsFollowThePowerRatioWithinThreeDecibels)
{
    struct Case { const char* name; double wetOverRef; double target; };
    const Case cases[] = {
        { "equal", 1.0, 1.0 },
        { "6 dB quieter", 0.25, std::pow (10.0, 3.0 / 20.0) },
        { "6 dB louder", 4.0, std::pow (10.0, -3.0 / 20.0) },
        { "2 dB quieter", std::pow (10.0, -0.2), std::pow (10.0, 2.0 / 20.0) },
    };
    for (const auto& c : cases)
    {
        inside.resetLoudness();
        // 44100 * 30 / 32 = 41343 windows, about 30 s, which lets the smoothing settle. The target
        // is the inverse level ratio clamped to 3 dB, so 6 dB quieter gives +3 dB, not +6.
        feed (0.01, 0.01 * c.wetOverRef, 44100 * 30 / 32);
        EXPECT_NEAR (inside.gainTarget, c.target, 1e-6) << c.name;
    }
}

// The processed signal 6 dB quieter from the start: the gain eases toward its 3 dB limit
// over the first seconds of signal, 1 - 1/e of the way after one.
TEST_F (LoudnessWindow, EasesInOverTheFirstSecond)
{
    auto gainDb = [this] { return 20.0 * std::log10 (inside.gainTarget); };
    inside.resetLoudness();
    feed (0.01, 0.0025, 1);
    // After one window, the smoothed powers already differ by more than 3 dB, yet the gain has
    // barely moved. The ease-in over elapsed time limits it, not the power estimates.
    EXPECT_GT (10.0 * std::log10 (inside.refPower[1] / inside.wetPower[1]), 3.0);
    EXPECT_NEAR (inside.elapsed, 32.0 / 44100.0, 1e-15);
    EXPECT_GT (gainDb(), 0.0);
    EXPECT_LT (gainDb(), 0.003) << "one window in";

    // 1 + 1377 = 1378 windows × 32 = 44096 samples, just under one second at 44.1 kHz.
    feed (0.01, 0.0025, 1377); // one second of windows in all
    EXPECT_NEAR (gainDb(), 3.0 * (1.0 - std::exp (-1.0)), 0.005) << "one second in";
    // 1378 + 12400 = 13778 windows, about 9.997 s of signal.
    feed (0.01, 0.0025, 12400);
    EXPECT_NEAR (gainDb(), 3.0, 0.001) << "ten seconds in";
}

TEST_F (LoudnessWindow, SilenceChangesNothingButTheCounters)
{
    inside.resetLoudness();
    feed (0.01, 0.005, 2000);
    const double target = inside.gainTarget, elapsed = inside.elapsed, ref = inside.refPower[1], wet = inside.wetPower[1];
    // A non-zero hold lets the test see that silent windows still run it down.
    inside.fastHold = 100;
    feed (1e-9, 0.0, 3000);
    EXPECT_EQ (inside.gainTarget, target);
    EXPECT_EQ (inside.elapsed, elapsed);
    EXPECT_EQ (inside.refPower[1], ref);
    EXPECT_EQ (inside.wetPower[1], wet);
    EXPECT_EQ (inside.windowCount, 0);
    EXPECT_LE (inside.fastHold, 0);
}

TEST_F (LoudnessWindow, FastHoldSwitchesToTheShortTimeConstant)
{
    for (bool fast : { false, true })
    {
        inside.resetLoudness();
        inside.fastHold = fast ? 22050 : 0;
        feed (0.01, 0.01, 1);
        // From a reset, one window leaves the smoothed power at the input mean times the
        // coefficient used. refPower[0] therefore shows which coefficient the step picked.
        EXPECT_NEAR (inside.refPower[0], 0.01 * (fast ? inside.fastCoeff : inside.slowCoeff), 1e-15) << fast;
    }
}

// The power smoothing covers 1 - 1/e of a step in 1 s, or in 0.25 s while the fast
// hold lasts.
TEST_F (LoudnessWindow, PowerSmoothingTakesOneSecondOrAQuarterWhileFast)
{
    for (bool fast : { false, true })
    {
        inside.resetLoudness();
        inside.fastHold = fast ? 1000000 : 0;
        const double seconds = fast ? 0.25 : 1.0;
        // lround(0.25 * 44100 / 32) = 345 windows and lround(44100 / 32) = 1378. The 0.003
        // tolerance absorbs that rounding.
        feed (0.01, 0.01, static_cast<int> (std::lround (seconds * 44100.0 / 32.0)));
        EXPECT_NEAR (inside.refPower[0] / 0.01, 1.0 - std::exp (-1.0), 0.003) << (fast ? "fast" : "slow");
    }
}

TEST (LoudnessMatch, OutputLoudnessFollowsTheInput)
{
    const double rate = 48000.0;
    for (float charge : { 80.0f, 50.0f, 20.0f })
    {
        KestrinProcessor p;
        rig::prepared (p, rate, charge);
        // Steady material: a shallow swell, so the meter's gating sees one level.
        auto m = rig::musicLike (rate, 15.0, 21u, 0.6f, 0.1);
        const auto inL = m.left, inR = m.right;
        rig::runBlocks (p, m.left, m.right, { 512 });

        // Only the last 5 s of the 15 s run are metered, after 10 s for the match to settle.
        const auto settled = static_cast<size_t> (rate * 10.0);
        Meter in (rate), out (rate);
        in.add (inL, inR, settled, inL.size());
        out.add (m.left, m.right, settled, m.left.size());
        EXPECT_NEAR (out.integrated(), in.integrated(), 0.5) << charge << "%";
    }
}
} // namespace
