// The heart-monitor trace: the beat's shape, the columns each step writes and how the ring
// wraps, the beats at full and at zero charge, and steps far longer than a sweep.
#include "FaceRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using facetest::FaceRig;

namespace
{
constexpr float frame = FaceRig::frame;

struct BeatCase
{
    const char* name;
    float t, period, value, tolerance;
};

void PrintTo (const BeatCase& c, std::ostream* os) { *os << c.name; }

class FaceBeatShape : public ::testing::TestWithParam<BeatCase>
{
};

TEST_P (FaceBeatShape, ValueAt)
{
    const auto& c = GetParam();
    FaceRig rig;
    EXPECT_NEAR (rig.model().ecgAt (c.t, c.period), c.value, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P (Waves, FaceBeatShape,
                          ::testing::Values (BeatCase { "RPeakLoweredByQAndS", 0.21f, 1.0f, 0.98668f, 1e-5f },
                                             BeatCase { "PWave", 0.1f, 1.0f, 0.12f, 1e-4f },
                                             BeatCase { "TWave", 0.4f, 1.0f, 0.26f, 1e-4f },
                                             BeatCase { "QDip", 0.185f, 1.0f, -0.064f, 1e-3f },
                                             BeatCase { "SDip", 0.235f, 1.0f, -0.204f, 1e-3f },
                                             BeatCase { "BaselineLate", 0.7f, 1.0f, 0.0f, 1e-6f },
                                             BeatCase { "BaselineAtTheStart", 0.0f, 1.0f, 0.0f, 1e-3f }),
                          [] (const auto& c) { return std::string (c.param.name); });

TEST (FaceTrace, ShortBeatsAreCompressedLongOnesKeepTheirShape)
{
    FaceRig rig;
    auto& m = rig.model();
    EXPECT_FLOAT_EQ (m.ecgAt (0.14f, 0.5f), m.ecgAt (0.21f, 1.0f));
    for (float t = 0.0f; t < 1.0f; t += 0.013f)
    {
        EXPECT_EQ (m.ecgAt (t, 0.75f), m.ecgAt (t, 1.0f)) << t;
        EXPECT_EQ (m.ecgAt (t, 2.0f), m.ecgAt (t, 1.0f)) << t;
    }
}

std::vector<int> writtenColumns (const FaceProbe& m)
{
    std::vector<int> columns;
    for (int i = 0; i < 240; ++i)
        if (m.traceWritten()[static_cast<size_t> (i)])
            columns.push_back (i);
    return columns;
}

TEST (FaceTrace, EachStepWritesTheColumnsItsHeadPasses)
{
    FaceRig rig;
    auto& m = rig.model();

    m.advanceTrace (frame);
    EXPECT_EQ (writtenColumns (m), (std::vector<int> { 0, 1 }));
    EXPECT_NEAR (m.traceHead(), 1.538f, 1e-3f);
    EXPECT_EQ (m.traceAge()[0], 0.0f);

    m.advanceTrace (frame);
    EXPECT_EQ (writtenColumns (m), (std::vector<int> { 0, 1, 2, 3 }));
    EXPECT_EQ (m.traceAge()[0], frame) << "older columns age";
    EXPECT_EQ (m.traceAge()[3], 0.0f);

    // A head that lands on a whole number has that column written again by the next step.
    m.traceWritten().fill (false);
    m.traceHead() = 7.0f;
    m.advanceTrace (0.001f);
    EXPECT_EQ (writtenColumns (m), (std::vector<int> { 7 }));
    m.traceWritten().fill (false);
    m.advanceTrace (0.001f);
    EXPECT_TRUE (writtenColumns (m).empty()) << "7.09: no whole column passed";
}

TEST (FaceTrace, TheRingWrapsAtTheEnd)
{
    FaceRig rig;
    auto& m = rig.model();
    m.traceHead() = 239.5f;
    // 239.5 + 1.54 columns: the new head is 241.04.
    m.advanceTrace (1.54f / 92.30769f);
    EXPECT_EQ (writtenColumns (m), (std::vector<int> { 0, 1 }));
    EXPECT_NEAR (m.traceHead(), 1.04f, 1e-4f);
}

// The trace's sweep exactly as written, one column at a time, with its own copy of the
// face's random source: the face must give the same columns for every step its clock gives.
struct ReferenceTrace
{
    std::array<float, 240> trace {}, age {};
    std::array<bool, 240> written {};
    float head = 0.0f, phase = 0.0f, period = 1.0f, amp = 1.0f;
    bool dropped = false;
    int flat = 0;

    void copyFrom (const FaceProbe& m)
    {
        trace = m.trace();
        age = m.traceAge();
        written = m.traceWritten();
        head = m.traceHead();
        phase = m.beatPhase();
        period = m.beatPeriod();
        amp = m.beatAmp();
        dropped = m.beatDropped();
        flat = m.flatCount();
    }

    void advance (const FaceProbe& m, juce::Random& r, float dt, float c, float d, float bpm, float load)
    {
        float alive = 0.0f;
        if (c > 1.0f)
            alive = 1.0f;
        else if (c >= 0.0f)
        {
            const float x = c / 0.2f;
            alive = x > 1.0f ? 1.0f : x * x * (3.0f - 2.0f * x);
        }
        for (auto& a : age)
            a += dt;
        const float newHead = head + dt * 92.30769f;
        for (int n = static_cast<int> (std::ceil (head)); static_cast<float> (n) <= newHead; ++n)
        {
            phase += 0.010833333f;
            if (phase >= period)
            {
                phase -= period;
                period = ((2.0f * r.nextFloat() - 1.0f) * 0.28f * std::pow (d, 1.2f) + 1.0f) * (60.0f / bpm);
                if (alive > 0.0f)
                    dropped = ((1.0f - alive) * 0.75f + 0.22f * std::pow (d, 1.5f)) > r.nextFloat();
                else
                    dropped = true;
                amp = ((2.0f * r.nextFloat() - 1.0f) * 0.25f * d + 1.0f) * (alive * (1.0f - 0.55f * load));
            }
            const float beat = dropped ? 0.0f : amp * m.ecgAt (phase, period);
            const float sample = ((2.0f * r.nextFloat() - 1.0f) * (d * 0.04f) - 0.18f * load) * alive + beat;
            flat = sample == 0.0f ? flat + 1 : 0;
            const auto i = static_cast<size_t> (n % 240);
            trace[i] = sample;
            age[i] = 0.0f;
            written[i] = true;
        }
        head = std::fmod (newHead, 240.0f);
    }
};

TEST (FaceTrace, StepsUpToATenthOfASecondWriteExactlyTheSweepAsWritten)
{
    for (const float charge : { 100.0f, 60.0f, 12.0f, 0.0f })
    {
        FaceRig rig (charge);
        auto& m = rig.model();
        ReferenceTrace expected;
        expected.copyFrom (m);
        juce::Random steps (7);

        for (int i = 0; i < 1500; ++i)
        {
            const float dt = i % 10 == 0 ? 0.1f : 0.001f + 0.099f * steps.nextFloat();
            m.bpm() = 62.0f + 80.0f * steps.nextFloat();
            m.heartLoad() = steps.nextFloat();
            auto r = m.random();
            expected.advance (m, r, dt, charge * 0.01f, m.drain(), m.bpm(), m.heartLoad());
            m.advanceTrace (dt);

            ASSERT_EQ (m.trace(), expected.trace) << charge << " " << i;
            ASSERT_EQ (m.traceAge(), expected.age) << charge << " " << i;
            ASSERT_EQ (m.traceWritten(), expected.written) << charge << " " << i;
            ASSERT_EQ (m.traceHead(), expected.head) << charge << " " << i;
            ASSERT_EQ (m.beatPhase(), expected.phase) << charge << " " << i;
            ASSERT_EQ (m.beatPeriod(), expected.period) << charge << " " << i;
            ASSERT_EQ (m.beatDropped(), expected.dropped) << charge << " " << i;
            ASSERT_EQ (m.flatCount(), expected.flat) << charge << " " << i;
            ASSERT_EQ (m.random().getSeed(), r.getSeed()) << charge << " " << i;
        }
    }
}

TEST (FaceTrace, AStepLongerThanASweepWritesOneSweepEndingAtTheNewHead)
{
    for (const float dt : { 5.0f, 1.0e6f, 1.0e30f, std::numeric_limits<float>::max() })
    {
        FaceRig rig (70.0f);
        auto& m = rig.model();
        m.advanceTrace (0.3f);
        m.traceWritten().fill (false);

        m.advanceTrace (dt);
        ASSERT_GE (m.traceHead(), 0.0f) << dt;
        ASSERT_LT (m.traceHead(), 240.0f) << dt;
        EXPECT_EQ (writtenColumns (m).size(), 240u) << dt;
        for (const float age : m.traceAge())
            ASSERT_EQ (age, 0.0f) << dt;

        // The sweep goes on from the new head as usual.
        const float head = m.traceHead();
        m.traceWritten().fill (false);
        m.advanceTrace (frame);
        std::vector<int> next;
        for (int n = static_cast<int> (std::ceil (head)); static_cast<float> (n) <= head + frame * 92.30769f; ++n)
            next.push_back (n % 240);
        std::sort (next.begin(), next.end());
        EXPECT_EQ (writtenColumns (m), next) << dt;
    }
}

TEST (FaceTrace, AnOutsideCallersHugeStepReturnsWithTheSweepInPlace)
{
    FaceRig rig (40.0f);
    auto& m = rig.model();
    rig.play (30, 0.5f);
    ASSERT_GT (m.screenPower(), 0.0f);

    rig.block (0.5f);
    rig.step (1.0e9f);
    EXPECT_GE (m.traceHead(), 0.0f);
    EXPECT_LT (m.traceHead(), 240.0f);
    EXPECT_EQ (writtenColumns (m).size(), 240u);
    rig.play (30, 0.5f);
    EXPECT_LT (m.traceHead(), 240.0f);
}

TEST (FaceTrace, AtFullChargeEachSampleIsTheBeatShapeAlone)
{
    FaceRig rig (100.0f);
    auto& m = rig.model();
    m.bpm() = 75.0f;
    float phase = 0.0f, period = 1.0f;
    bool first = true;

    for (int step = 0; step < 200; ++step)
    {
        const float head = m.traceHead();
        m.advanceTrace (frame);
        for (int n = static_cast<int> (std::ceil (head)); static_cast<float> (n) <= head + frame * 92.30769f; ++n)
        {
            phase += 0.010833333f;
            if (phase >= period)
            {
                phase -= period;
                period = 60.0f / 75.0f;
                first = false;
            }
            if (! first)
            {
                EXPECT_EQ (m.beatPeriod(), 60.0f / 75.0f);
            }
            ASSERT_EQ (m.trace()[static_cast<size_t> (n % 240)], m.ecgAt (phase, period)) << step;
        }
        EXPECT_FALSE (m.beatDropped());
        EXPECT_EQ (m.beatAmp(), 1.0f);
    }
}

TEST (FaceTrace, AtZeroChargeTheLineIsExactlyFlatAndStopsAfter250Columns)
{
    FaceRig rig (0.0f);
    auto& m = rig.model();

    // No audio at all: the screen lights and the trace runs, drawing all the while, until
    // more than 250 columns in a row were exactly 0: from the opening on, as the beat
    // under way then fades with the charge like every later one.
    int ticks = 0;
    while (m.flatCount() <= 250 && ticks++ < 1000)
    {
        const auto seed = m.random().getSeed();
        rig.step();
        EXPECT_NE (m.random().getSeed(), seed) << "the draws go on";
        for (size_t i = 0; i < 240; ++i)
            ASSERT_EQ (m.trace()[i], 0.0f) << "tick " << ticks << ", column " << i;
    }
    ASSERT_GT (m.flatCount(), 250);
    EXPECT_LT (ticks, 180) << "251 columns take 2.72 s";
    for (size_t i = 0; i < 240; ++i)
    {
        ASSERT_TRUE (m.traceWritten()[i]);
        ASSERT_EQ (m.trace()[i], 0.0f) << i;
    }
    EXPECT_TRUE (m.beatDropped());
    EXPECT_EQ (m.beatAmp(), 0.0f);

    // From then on the head and the ages stand still, and nothing is drawn.
    const float head = m.traceHead();
    const auto ages = m.traceAge();
    const auto seed = m.random().getSeed();
    rig.idle (60);
    EXPECT_EQ (m.traceHead(), head);
    EXPECT_EQ (m.traceAge(), ages);
    EXPECT_EQ (m.random().getSeed(), seed);

    // Charge comes back: the sweep runs again and the first live sample ends the count.
    rig.setCharge (50.0f);
    rig.idle (30);
    EXPECT_NE (m.traceHead(), head);
    EXPECT_EQ (m.flatCount(), 0);
}

// The beat under way when the face opens fades with the charge as every later one does;
// from 20 % up it is the full beat, as before.
TEST (FaceTrace, TheFirstBeatTakesItsHeightFromTheOpeningCharge)
{
    const struct
    {
        float charge, alive; // how much of a beat shows: smoothstep of charge / 20 %
    } cases[] = { { 0.0f, 0.0f }, { 5.0f, 0.15625f }, { 20.0f, 1.0f }, { 100.0f, 1.0f } };

    for (const auto& c : cases)
    {
        FaceRig rig (c.charge);
        auto& m = rig.model();
        EXPECT_FLOAT_EQ (m.beatAmp(), c.alive) << c.charge;

        // The first beat, before the next one starts: the highest of its columns is the
        // beat shape's highest at the columns' phases times that height, give or take the
        // noise (0.04 of the drain, faded alike; no load yet).
        for (int i = 0; i < 50; ++i)
        {
            const auto phase = m.beatPhase();
            m.advanceTrace (frame);
            ASSERT_GT (m.beatPhase(), phase) << "still the first beat";
        }
        float highest = 0.0f, shape = 0.0f, phase = 0.0f;
        for (size_t i = 0; i < 240; ++i)
            if (m.traceWritten()[i])
            {
                highest = juce::jmax (highest, m.trace()[i]);
                phase += 0.010833333f;
                shape = juce::jmax (shape, m.ecgAt (phase, 1.0f));
            }
        ASSERT_GT (shape, 0.9f) << "the columns pass the R wave";
        const float noise = 0.04f * (1.0f - 0.01f * c.charge) * c.alive;
        EXPECT_LE (highest, shape * c.alive + noise + 1e-6f) << c.charge;
        EXPECT_GE (highest, shape * c.alive - noise - 1e-6f) << c.charge << ": the R wave is drawn";
    }
}

TEST (FaceTrace, ANaNChargeBeatsAsAFullBattery)
{
    FaceRig rig (100.0f);
    auto& m = rig.model();
    rig.setRawCharge (std::numeric_limits<float>::quiet_NaN());
    for (int i = 0; i < 300; ++i)
        m.advanceTrace (frame);
    for (const float sample : m.trace())
        ASSERT_TRUE (std::isfinite (sample));
    EXPECT_EQ (m.beatAmp(), 1.0f);
}
} // namespace
