// The face's model through whole scripted scenarios: what holds at every tick, what each
// scenario must show, rest reached exactly, and two faces fed the same script alike.
#include "FaceRig.h"

#include <gtest/gtest.h>

#include <cmath>

using facetest::FaceRig;
using facetest::Scenario;

namespace
{
// What the model never leaves, whatever the script.
void expectInvariants (const FaceProbe& m, int tick)
{
    // Counts active entries in each pool; at most 14 bubbles and 6 sparks may be live, the same
    // pool sizes that expectSameMotion walks.
    int bubbles = 0, sparks = 0;
    for (const auto& b : m.bubbles())
        bubbles += b.active ? 1 : 0;
    for (const auto& s : m.sparks())
        sparks += s.active ? 1 : 0;
    ASSERT_LE (bubbles, 14) << tick;
    ASSERT_LE (sparks, 6) << tick;
    // The summary flags must agree exactly with the counts, so a flag left set after its last
    // bubble or spark dies fails here.
    ASSERT_EQ (m.anyBubbleActive(), bubbles > 0) << tick;
    ASSERT_EQ (m.sparksLive(), sparks > 0) << tick;

    const auto target = facetest::springTarget (m);
    const auto fast = m.fastPos() - target, slow = m.slowPos() - target;
    // Both springs stay within 4 design px of the target springTarget gives; the 1e-4 slack
    // absorbs float rounding at the limit.
    ASSERT_LE (std::hypot (fast.x, fast.y), 4.0f + 1e-4f) << tick;
    ASSERT_LE (std::hypot (slow.x, slow.y), 4.0f + 1e-4f) << tick;

    ASSERT_LE (std::abs (m.bagAngle()), 0.1f) << tick;
    ASSERT_GE (m.squash(), 0.0f) << tick;
    ASSERT_LE (m.squash(), 1.0f) << tick;

    // The head wraps within the 240 columns, and no sample may turn NaN or infinite, even after a
    // long step.
    ASSERT_GE (m.traceHead(), 0.0f) << tick;
    ASSERT_LT (m.traceHead(), 240.0f) << tick;
    for (const float sample : m.trace())
        ASSERT_TRUE (std::isfinite (sample)) << tick;

    // The largest jolt at full drain and activity is 3.2 design px.
    const auto o = m.batteryOffset();
    ASSERT_LE (std::hypot (o.x, o.y), 3.2f + 1e-4f) << tick;
    ASSERT_LE (std::abs (m.batteryAngle()), 0.038397245f + 1e-7f) << tick;
}

bool motionless (const FaceProbe& m)
{
    // Rest is checked with exact equality, not tolerance, so the model must snap its values to
    // zero rather than decay toward them.
    return m.batteryOffset() == juce::Point<float>() && m.batteryAngle() == 0.0f && facetest::springsOnTarget (m)
           && m.fastPos() == juce::Point<float>() && m.bagAngle() == 0.0f && m.bagVelocity() == 0.0f
           && m.squash() == 0.0f && ! m.anyBubbleActive() && ! m.sparksLive();
}

class FaceScenario : public ::testing::TestWithParam<Scenario>
{
};

// Runs the script tick by tick, checks the invariants after each tick, and records whether
// anything moved, sparked, bubbled or lit the screen, for the checks that follow.
TEST_P (FaceScenario, InvariantsHoldAtEveryTick)
{
    const auto& s = GetParam();
    FaceRig rig (s.charge);
    auto& m = rig.model();

    bool moved = false, sparked = false, bubbled = false, traced = false;
    for (int tick = 0; tick < s.ticks; ++tick)
    {
        // Now and then a longer step, as a busy host gives.
        rig.run (s, tick, tick % 50 == 49 ? 0.1f : FaceRig::frame);
        expectInvariants (m, tick);
        // A failed ASSERT inside the helper returns only from the helper; this return stops the
        // loop so one fault does not report at every later tick.
        if (testing::Test::HasFatalFailure())
            return;

        moved = moved || m.batteryOffset() != juce::Point<float>() || m.bagAngle() != 0.0f;
        sparked = sparked || m.sparksLive();
        bubbled = bubbled || m.anyBubbleActive();
        traced = traced || m.screenPower() > 0.0f;
    }

    const juce::String name (s.name);
    if (name == "Silence" || name == "Empty")
    {
        // Nothing moves without music, nor at an empty battery.
        EXPECT_FALSE (moved);
        EXPECT_FALSE (sparked);
        EXPECT_FALSE (bubbled);
        EXPECT_TRUE (motionless (m));
    }
    else
    {
        EXPECT_TRUE (moved);
        EXPECT_TRUE (bubbled);
    }
    // The screen lights in every scenario but Silence, including Empty, so the trace runs even at
    // an empty battery.
    EXPECT_EQ (traced, name != "Silence");
    // Only DyingAt5 must spark; the other scenarios may spark but are not required to.
    if (name == "DyingAt5")
    {
        EXPECT_TRUE (sparked);
    }
}

TEST_P (FaceScenario, AfterTheMusicEverythingComesToAnExactRest)
{
    const auto& s = GetParam();
    FaceRig rig (s.charge);
    auto& m = rig.model();
    for (int tick = 0; tick < s.ticks; ++tick)
        rig.run (s, tick);

    // Eight more seconds of silent blocks: the bag, the springs, the bubbles and the sparks
    // settle on exact values, and the screen goes dark unless the battery is empty.
    Scenario silence = s;
    // With musicTicks at 0 the same script plays silent, and the tick count below restarts at 0.
    silence.musicTicks = 0;
    for (int tick = 0; tick < 480; ++tick)
        rig.run (silence, tick);

    EXPECT_EQ (m.activity(), 0.0f);
    EXPECT_TRUE (motionless (m)) << "offset " << m.batteryOffset().toString() << " fast " << m.fastPos().toString()
                                 << " slow " << m.slowPos().toString() << " bag " << m.bagAngle() << " squash "
                                 << m.squash();
    // At an empty battery the screen is not required to go dark.
    if (s.charge > 0.0f)
    {
        EXPECT_EQ (m.screenPower(), 0.0f);
    }

    // And it stays so.
    for (int tick = 0; tick < 60; ++tick)
    {
        // Rest must hold on every further tick, not just pass through zero once.
        rig.run (silence, tick);
        ASSERT_TRUE (motionless (m));
    }
}

// Makes one instance per scenario, named by its name, so each name must be unique and valid as a
// test name.
INSTANTIATE_TEST_SUITE_P (Scripts, FaceScenario, ::testing::ValuesIn (facetest::scenarios()),
                          [] (const auto& c) { return std::string (c.param.name); });

// Everything that moves, compared between two faces.
void expectSameMotion (const FaceProbe& a, const FaceProbe& b, int tick)
{
    ASSERT_EQ (a.batteryOffset(), b.batteryOffset()) << tick;
    ASSERT_EQ (a.batteryAngle(), b.batteryAngle()) << tick;
    ASSERT_EQ (a.nextJoltIn(), b.nextJoltIn()) << tick;
    ASSERT_EQ (a.stallFor(), b.stallFor()) << tick;
    ASSERT_EQ (a.fastPos(), b.fastPos()) << tick;
    ASSERT_EQ (a.slowVel(), b.slowVel()) << tick;
    ASSERT_EQ (a.bagAngle(), b.bagAngle()) << tick;
    ASSERT_EQ (a.bagVelocity(), b.bagVelocity()) << tick;
    ASSERT_EQ (a.squash(), b.squash()) << tick;
    ASSERT_EQ (a.drop(), b.drop()) << tick;
    ASSERT_EQ (a.bubbleCredit(), b.bubbleCredit()) << tick;
    for (size_t k = 0; k < 14; ++k)
    {
        ASSERT_EQ (a.bubbles()[k].active, b.bubbles()[k].active) << tick;
        ASSERT_EQ (a.bubbles()[k].y, b.bubbles()[k].y) << tick;
    }
    for (size_t k = 0; k < 6; ++k)
    {
        ASSERT_EQ (a.sparks()[k].active, b.sparks()[k].active) << tick;
        ASSERT_EQ (a.sparks()[k].point, b.sparks()[k].point) << tick;
        ASSERT_EQ (a.sparks()[k].angle, b.sparks()[k].angle) << tick;
    }
    ASSERT_EQ (a.traceHead(), b.traceHead()) << tick;
    ASSERT_EQ (a.trace(), b.trace()) << tick;
    ASSERT_EQ (a.traceWritten(), b.traceWritten()) << tick;
    ASSERT_EQ (a.beatPeriod(), b.beatPeriod()) << tick;
    ASSERT_EQ (a.lamp(), b.lamp()) << tick;
    // Equal seeds show that both faces drew the same number of random values.
    ASSERT_EQ (a.random().getSeed(), b.random().getSeed()) << tick;
}

TEST (FaceScenarios, TwoFacesFedTheSameScriptMoveIdentically)
{
    for (const auto& s : facetest::scenarios())
    {
        // Two rigs at the same charge get the same script and steps; any state shared between
        // faces, or any clock read, makes them diverge.
        FaceRig a (s.charge), b (s.charge);
        for (int tick = 0; tick < s.ticks; ++tick)
        {
            // Tick 3 steps 0.004, tick 5 steps 0.1; at tick 38 both rules match (38 % 7 is 3, 38 %
            // 11 is 5) and the first wins, giving 0.004.
            const float dt = tick % 7 == 3 ? 0.004f : (tick % 11 == 5 ? 0.1f : FaceRig::frame);
            a.run (s, tick, dt);
            b.run (s, tick, dt);
            expectSameMotion (a.model(), b.model(), tick);
            if (testing::Test::HasFatalFailure())
            {
                // The helper's messages give only the tick, so this adds the scenario's name;
                // returning skips the scenarios that remain.
                ADD_FAILURE() << s.name;
                return;
            }
        }
    }
}
} // namespace
