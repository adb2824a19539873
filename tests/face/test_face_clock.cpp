// The face's clock: steps clamped to 1..100 ms, the spring reset after a pause, tool mode,
// and clock readings or steps that would poison the model.
#include "FaceRig.h"

#include <gtest/gtest.h>

#include <limits>

using facetest::TestFace;

namespace
{
// Non-finite host readings, fed to hostTick and hostTickForTool in NonFiniteReadingsAreIgnored.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// One pair of host readings and the model step the second should give: the gap is clamped to
// 1..100 ms, and a gap over 250 ms also resets the lead springs.
struct StepCase
{
    const char* name;
    double first, second; // two clock readings in ms
    float dt;              // the model step of the second
    bool reset;            // whether the second resets the lead springs
};

// Lets gtest print the case's name instead of its raw bytes when a case fails.
void PrintTo (const StepCase& c, std::ostream* os) { *os << c.name; }

class FaceClockStep : public ::testing::TestWithParam<StepCase>
{
};

// The first reading sets lastHostMs; the springs are then knocked off target, so springsOnTarget
// afterwards tells whether the second reading reset them.
TEST_P (FaceClockStep, SecondReadingGivesItsStep)
{
    const auto& c = GetParam();
    TestFace t;
    auto& m = t.rig->model();

    t.rig->face().hostTick (c.first);
    facetest::knockSprings (m);
    const double before = m.clock();
    t.rig->face().hostTick (c.second);

    EXPECT_NEAR (m.clock() - before, static_cast<double> (c.dt), 1e-12);
    EXPECT_EQ (facetest::springsOnTarget (m), c.reset);
    EXPECT_FALSE (m.springReset()) << "the springs take the reset in the same tick";
    EXPECT_EQ (m.lastHostMs(), c.second);
}

// Traced: 5250 - 5000 = 250 ms clamps to 0.1 s without a reset, while 251 ms also resets.
// Backwards (-1000 ms) and 0.4 ms both clamp up to 0.001 s. AfterZero treats the second reading as
// a first step, so it takes one frame (1/60 s) and resets.
INSTANTIATE_TEST_SUITE_P (Readings, FaceClockStep,
                          ::testing::Values (StepCase { "TenMs", 100.0, 110.0, 0.01f, false },
                                             StepCase { "SixteenMs", 5000.0, 5016.0, 0.016f, false },
                                             StepCase { "BelowAMillisecond", 5000.0, 5000.4, 0.001f, false },
                                             StepCase { "Backwards", 5000.0, 4000.0, 0.001f, false },
                                             StepCase { "Gap200Ms", 5000.0, 5200.0, 0.1f, false },
                                             StepCase { "Gap250Ms", 5000.0, 5250.0, 0.1f, false },
                                             StepCase { "Gap251Ms", 5000.0, 5251.0, 0.1f, true },
                                             // A reading of 0 or less means no step yet: again a first step.
                                             StepCase { "AfterZero", 0.0, 7.0, 1.0f / 60.0f, true } ),
                          [] (const auto& c) { return std::string (c.param.name); });

// With no earlier reading, the first step is a fixed 1/60 s whatever the reading, and it puts the
// springs back on target.
TEST (FaceClock, FirstStepIsOneFrameAndResetsTheSprings)
{
    TestFace t;
    auto& m = t.rig->model();
    facetest::knockSprings (m);

    t.rig->face().hostTick (100.0);
    EXPECT_EQ (m.clock(), static_cast<double> (1.0f / 60.0f));
    EXPECT_TRUE (facetest::springsOnTarget (m));

    // The timer's own first step likewise, on the real clock.
    TestFace other;
    auto& n = other.rig->model();
    facetest::knockSprings (n);
    // The timer reads the real clock, so lastHostMs ends up with a positive value rather than one
    // the test chose.
    n.ticker().timerCallback();
    EXPECT_EQ (n.clock(), static_cast<double> (1.0f / 60.0f));
    EXPECT_TRUE (facetest::springsOnTarget (n));
    EXPECT_GT (n.lastHostMs(), 0.0);
}

// hostTickForTool(1000) takes the first step of 1/60 s, and hostTick(1020) adds 20 ms from the
// same lastHostMs. The timer's real reading is then far from 1020, so it adds the clamped 0.1 s
// and resets the springs.
TEST (FaceClock, HostTickAndTheTimerShareOneClock)
{
    TestFace t;
    auto& m = t.rig->model();
    t.rig->face().hostTickForTool (1000.0);
    EXPECT_EQ (m.lastHostMs(), 1000.0);
    t.rig->face().hostTick (1020.0);
    EXPECT_NEAR (m.clock(), static_cast<double> (1.0f / 60.0f) + 0.02, 1e-9);

    // The timer's reading is far from 1020 ms of this made-up clock: a long gap.
    facetest::knockSprings (m);
    m.ticker().timerCallback();
    EXPECT_NEAR (m.clock(), static_cast<double> (1.0f / 60.0f) + 0.02 + 0.1, 1e-6);
    EXPECT_TRUE (facetest::springsOnTarget (m));
}

// The tool step of 0.5 s goes in unclamped and switches on tool mode; after that the timer neither
// steps the clock nor reads the host time, but hostTick still advances it.
TEST (FaceClock, ToolModeStopsTheTimerButNotTheHost)
{
    TestFace t;
    auto& m = t.rig->model();
    t.rig->face().stepForTool (0.5f);
    EXPECT_EQ (m.clock(), 0.5) << "unclamped";
    EXPECT_TRUE (m.toolMode());
    EXPECT_EQ (m.lastHostMs(), 0.0) << "the host clock is untouched";

    m.ticker().timerCallback();
    m.ticker().timerCallback();
    EXPECT_EQ (m.clock(), 0.5);
    EXPECT_EQ (m.lastHostMs(), 0.0);

    t.rig->face().hostTick (100.0);
    EXPECT_GT (m.clock(), 0.5);
}

// Each non-finite reading leaves both lastHostMs and the clock untouched, so the next reading of
// 1010 steps exactly 10 ms from the 1000 kept.
TEST (FaceClock, NonFiniteReadingsAreIgnored)
{
    TestFace t;
    auto& e = t.rig->face();
    auto& m = t.rig->model();
    e.hostTick (1000.0);
    const double clock = m.clock();

    for (const double reading : { nan, inf, -inf })
    {
        e.hostTick (reading);
        e.hostTickForTool (reading);
        EXPECT_EQ (m.lastHostMs(), 1000.0) << reading;
        EXPECT_EQ (m.clock(), clock) << reading;
    }

    // The clock goes on as if nothing had come.
    e.hostTick (1010.0);
    EXPECT_NEAR (m.clock() - clock, 0.01, 1e-9);
}

// NaN, infinite or negative steps take no tick and leave the lamp at lampSteady(1.0f), yet they
// still switch on tool mode, which keeps the timer from stepping.
TEST (FaceClock, ARejectedToolStepStillTakesTheClockFromTheTimer)
{
    for (const float dt : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), -0.001f, -1.0e30f })
    {
        TestFace t;
        auto& e = t.rig->face();
        auto& m = t.rig->model();
        e.stepForTool (dt);
        EXPECT_EQ (m.clock(), 0.0) << dt << ": no tick";
        EXPECT_EQ (m.lamp(), KestrinEditor::lampSteady (1.0f)) << dt;
        EXPECT_TRUE (m.toolMode()) << dt << ": the caller drives the clock from now on";

        m.ticker().timerCallback();
        EXPECT_EQ (m.clock(), 0.0) << dt << ": the timer no longer steps the face";
        EXPECT_EQ (m.lastHostMs(), 0.0) << dt;
    }

    TestFace t;
    // A step of 0 counts as accepted: tool mode comes on, though the clock stays at 0.
    t.rig->face().stepForTool (0.0f);
    EXPECT_TRUE (t.rig->model().toolMode()) << "a zero step is a step";
    EXPECT_EQ (t.rig->model().clock(), 0.0);
}
} // namespace
