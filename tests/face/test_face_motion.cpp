// The face's motion: the battery's jolts, stalls and jitter and the draws they take, the
// lead springs and their substeps, the bag's swing and squash, bubbles and sparks.
#include "FaceRig.h"
#include "face/FaceMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using facetest::FaceRig;
using facetest::TestFace;

namespace
{
// Tick length the rig uses for step() and for each frame of play(); the jolt countdowns are
// expected to fall by exactly this much per tick.
constexpr float frame = FaceRig::frame;
constexpr float twoPi = juce::MathConstants<float>::twoPi;

// One row of the table: a step length in seconds and the substep count springSubsteps must return
// for it.
struct SubstepCase
{
    const char* name;
    float dt;
    int substeps;
};

// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo (const SubstepCase& c, std::ostream* os) { *os << c.name; }

class FaceSpringSubsteps : public ::testing::TestWithParam<SubstepCase>
{
};

TEST_P (FaceSpringSubsteps, OneForEach480thOfASecondBegun)
{
    EXPECT_EQ (face::springSubsteps (GetParam().dt), GetParam().substeps);
}

// 0.5 s would begin 240 substeps and is held at 64; zero and NaN still take one substep, and
// infinity takes the cap.
INSTANTIATE_TEST_SUITE_P (
    Steps, FaceSpringSubsteps,
    ::testing::Values (SubstepCase { "LongestClockStep", 0.1f, 48 }, SubstepCase { "OneFrame", 1.0f / 60.0f, 8 },
                       SubstepCase { "SixteenMs", 0.016f, 8 }, SubstepCase { "TenMs", 0.01f, 5 },
                       SubstepCase { "OneMs", 0.001f, 1 }, SubstepCase { "Exactly480th", 1.0f / 480.0f, 1 },
                       SubstepCase { "HalfASecondIsCapped", 0.5f, 64 }, SubstepCase { "Zero", 0.0f, 1 },
                       SubstepCase { "NotANumber", std::numeric_limits<float>::quiet_NaN(), 1 },
                       SubstepCase { "Endless", std::numeric_limits<float>::infinity(), 64 }),
    [] (const auto& c) { return std::string (c.param.name); });

// ---- jolts: the decision as written, drawn from a copy of the face's random source ----

struct Pose
{
    juce::Point<float> offset;
    // nextJoltIn and stallFor are countdowns in seconds; bagVelocity is the one field a jolt adds
    // to rather than overwrites.
    float angle = 0.0f, nextJoltIn = 0.0f, stallFor = 0.0f, bagVelocity = 0.0f;
    // Set only by the jolt branch, and only when drain is above 0.25.
    bool sparkTest = false; // a spark would spawn, if a slot is free
};

// Replays the model's decision, taking draws from r in the same order: an interval factor only
// when d > 0.02, then the choice draw, then that branch's own draws. At d = 0 the interval is
// exactly 1/60 s and both thresholds are zero, so every decision is a jitter.
Pose expectedDecision (juce::Random& r, Pose p, float d, float act, float activity)
{
    float interval = 0.14333333f * std::pow (d, 0.8f) + 0.016666668f;
    if (d > 0.02f)
        interval *= 1.2f * r.nextFloat() + 0.4f;
    p.nextJoltIn = interval;

    const float choice = r.nextFloat();
    // p1 and p2 split the choice draw into stall, jolt and jitter: at d = 1 they are 0.35 and
    // 0.65, so each is about a third.
    const float p1 = 0.35f * std::pow (d, 1.5f);
    const float p2 = p1 + 0.3f * std::pow (d, 1.2f);
    if (choice < p1)
    {
        // A stall lasts 0.12 to 0.62 times d seconds and puts the battery straight back at rest.
        p.stallFor = (0.5f * r.nextFloat() + 0.12f) * d;
        p.offset = {};
        p.angle = 0.0f;
    }
    else if (choice < p2)
    {
        // Offsets lie on an ellipse 0.7 as tall as it is wide; at d = 1 and act = 0.8 the radius
        // is 3.2 × 0.8 = 2.56 px.
        const float m = (2.4f * d + 0.8f) * act;
        const float theta = twoPi * r.nextFloat();
        p.offset = { m * std::cos (theta), 0.7f * m * std::sin (theta) };
        p.angle = (2.0f * r.nextFloat() - 1.0f) * 0.038397245f * d * act;
        // A jolt kicks the bag either way by up to 0.35 × (0.9d + 0.25) × act.
        p.bagVelocity += (2.0f * r.nextFloat() - 1.0f) * 0.35f * (0.9f * d + 0.25f) * act;
        if (d > 0.25f)
            p.sparkTest = r.nextFloat() < ((d - 0.25f) + 0.05f) * 1.3f * act;
    }
    else
    {
        // A jitter's size follows the current activity, and it never touches the bag. With
        // activity 0.9, act 0.8 and d = 0 it is 0.57 × 0.8 = 0.456 px.
        const float m = (0.3f * activity + 0.3f) * act * (0.8f * d + 1.0f);
        const float theta = twoPi * r.nextFloat();
        // The angle decays to 30% of its old value instead of being drawn afresh, so a jitter
        // takes only one draw after the choice.
        p.angle *= 0.3f;
        p.offset = { m * std::cos (theta), 0.7f * m * std::sin (theta) };
    }
    return p;
}

// Drives stepJolts directly for 400 ticks at each of five drains. Every tick is predicted from a
// copy of the random source, and equal seeds afterwards show that the model consumed the same
// draws in the same order.
TEST (FaceMotion, JoltDecisionsTakeTheirDrawsInTheWrittenOrder)
{
    FaceRig rig (50.0f);
    auto& m = rig.model();
    int stalls = 0, jolts = 0, jitters = 0, sparkTests = 0;

    // 0 and 0.01 skip the interval factor; 0.3, 0.7 and 1.0 take it and also reach the spark test.
    for (const float d : { 0.0f, 0.01f, 0.3f, 0.7f, 1.0f })
    {
        FaceProbe::TickValues v;
        v.dt = frame;
        v.d = d;
        v.act = 0.8f;
        m.activity() = 0.9f;

        for (int i = 0; i < 400; ++i)
        {
            // Keep the spark slots free, so that every spark test that passes spawns.
            for (auto& s : m.sparks())
                s.active = false;

            // The countdowns are read already reduced by one frame, because the model counts down
            // before it decides.
            Pose before { m.joltOffset(), m.joltAngle(), m.nextJoltIn() - frame, m.stallFor() - frame,
                          m.bagVelocity() };
            auto copy = m.random();
            Pose expected = before;
            // A decision is made only once the stall is over and the jolt countdown has run out.
            const bool decides = before.stallFor <= 0.0f && before.nextJoltIn <= 0.0f;
            // While a stall runs, the pose is held at rest and nothing is drawn.
            if (before.stallFor > 0.0f)
            {
                expected.offset = {};
                expected.angle = 0.0f;
            }
            else if (decides)
            {
                expected = expectedDecision (copy, before, d, v.act, m.activity());
                // A passing spark test spawns into slot 0, which was cleared above. That costs
                // spawnSpark's five draws, two ints then three floats, so the copy must take them
                // too.
                if (expected.sparkTest)
                {
                    copy.nextInt (9);
                    copy.nextInt (4);
                    for (int k = 0; k < 3; ++k)
                        copy.nextFloat();
                    ++sparkTests;
                }
                // A stall is known by a longer stallFor and a jolt by a changed bag velocity;
                // anything else counts as a jitter.
                stalls += expected.stallFor > before.stallFor ? 1 : 0;
                jolts += expected.bagVelocity != before.bagVelocity ? 1 : 0;
                jitters += expected.stallFor == before.stallFor && expected.bagVelocity == before.bagVelocity ? 1 : 0;
            }

            m.stepJolts (v);
            ASSERT_EQ (m.joltOffset(), expected.offset) << d << " " << i;
            ASSERT_EQ (m.joltAngle(), expected.angle) << d << " " << i;
            ASSERT_EQ (m.nextJoltIn(), expected.nextJoltIn) << d << " " << i;
            ASSERT_EQ (m.stallFor(), expected.stallFor) << d << " " << i;
            ASSERT_EQ (m.bagVelocity(), expected.bagVelocity) << d << " " << i;
            // The seeds match only if the model drew exactly as many values as the copy.
            ASSERT_EQ (m.random().getSeed(), copy.getSeed()) << "draws of " << d << " " << i;
            // With this tick's values, the battery's pose is the jolt pose and nothing more.
            ASSERT_EQ (m.batteryOffset(), m.joltOffset());
            ASSERT_EQ (m.batteryAngle(), m.joltAngle());
            ASSERT_EQ (m.sparks()[0].active, expected.sparkTest);
        }
    }

    // Each branch must have run often enough for the assertions above to have covered it.
    EXPECT_GT (stalls, 10);
    EXPECT_GT (jolts, 10);
    EXPECT_GT (jitters, 10);
    EXPECT_GT (sparkTests, 3);
}

// A minute of loud frames leaves the battery moved or stalled. Silence then runs until activity
// decays to zero, capped at 400 ticks. On that tick the pose and both countdowns are zero, so the
// next tick with music decides at once.
TEST (FaceMotion, NoActivityPutsTheBatteryAtRestWithADecisionDue)
{
    FaceRig rig (20.0f);
    auto& m = rig.model();
    rig.play (60, 1.0f);
    ASSERT_TRUE (m.batteryOffset() != juce::Point<float>() || m.stallFor() > 0.0f);

    // The music stops: the first tick whose activity is 0 has the battery at rest.
    int ticks = 0;
    while (m.activity() > 0.0f && ticks++ < 400)
    {
        rig.play (1, 0.0f);
    }
    ASSERT_EQ (m.activity(), 0.0f);
    EXPECT_EQ (m.batteryOffset(), juce::Point<float>());
    EXPECT_EQ (m.batteryAngle(), 0.0f);
    EXPECT_EQ (m.nextJoltIn(), 0.0f);
    EXPECT_EQ (m.stallFor(), 0.0f);
}

// At full charge there is no drain, so the stall chance is zero and the interval is exactly one
// frame. The countdown therefore reaches zero and resets on every tick.
TEST (FaceMotion, AtFullChargeMusicOnlyJittersOncePerFrame)
{
    FaceRig rig (100.0f);
    auto& m = rig.model();
    int moved = 0;
    for (int i = 0; i < 300; ++i)
    {
        const auto before = m.batteryOffset();
        rig.play (1, 1.0f);
        // The interval is 1/60 s without a random factor: a new jitter every frame.
        EXPECT_EQ (m.nextJoltIn(), 0.016666668f) << i;
        EXPECT_EQ (m.batteryAngle(), 0.0f);
        EXPECT_LE (m.stallFor(), 0.0f) << "never a stall";
        const auto o = m.batteryOffset();
        // A jitter is at most (0.3 + 0.3) × 1 × 1 = 0.6 px, so dividing y by 0.7 maps the ellipse
        // onto a circle of that radius.
        EXPECT_LE (std::hypot (o.x, o.y / 0.7f), 0.6f + 1e-6f) << i;
        moved += o != before ? 1 : 0;
    }
    // A few repeated offsets are allowed, but nearly every frame must move.
    EXPECT_GT (moved, 280);
}

// At charge 99 the drain stays within (0, 0.02] after 20 frames. At d = 0.01 the interval is
// 0.1433 × 0.0251 + 0.0167 ≈ 0.0203 s, about one decision in every two ticks, hence more than 40
// out of 120.
TEST (FaceMotion, BelowTwoPercentDrainTheIntervalHasNoRandomFactor)
{
    FaceRig rig (99.0f);
    auto& m = rig.model();
    rig.play (20, 1.0f);
    const float d = m.drain();
    ASSERT_GT (d, 0.0f);
    ASSERT_LE (d, 0.02f);
    const float interval = 0.14333333f * std::pow (d, 0.8f) + 0.016666668f;

    int decisions = 0;
    for (int i = 0; i < 120; ++i)
    {
        const float before = m.nextJoltIn();
        rig.play (1, 1.0f);
        // A decision is recognised as any tick where the countdown did more than fall by one
        // frame.
        if (m.nextJoltIn() != before - frame)
        {
            EXPECT_EQ (m.nextJoltIn(), interval) << i;
            ++decisions;
        }
    }
    EXPECT_GT (decisions, 40);
}

// ---- springs ----

TEST (FaceMotion, TheFirstTickPutsTheSpringsOnTheirTargetWhateverThePose)
{
    // The battery has already moved by the first host tick, yet both springs start on their target
    // rather than swinging in from the origin, and the reset flag is cleared.
    FaceRig rig (30.0f);
    auto& m = rig.model();
    rig.block (1.0f);
    rig.face().hostTick (1000.0);

    ASSERT_NE (m.batteryOffset(), juce::Point<float>()) << "the battery moved in the first tick";
    const auto target = facetest::springTarget (m);
    EXPECT_NE (target, juce::Point<float>());
    EXPECT_TRUE (facetest::springsOnTarget (m));
    EXPECT_FALSE (m.springReset());
}

// Each tick, both springs stay within 4 px of the target. The slow spring must still trail by more
// than 0.3 px at some point, so it cannot simply be snapping onto the target.
TEST (FaceMotion, SpringsLagTheBatteryAndStayWithinFourPixels)
{
    FaceRig rig (20.0f);
    auto& m = rig.model();
    float largestLag = 0.0f;
    for (int i = 0; i < 600; ++i)
    {
        rig.play (1, 1.0f);
        const auto target = facetest::springTarget (m);
        const auto fast = m.fastPos() - target, slow = m.slowPos() - target;
        ASSERT_LE (std::hypot (fast.x, fast.y), 4.0f + 1e-4f) << i;
        ASSERT_LE (std::hypot (slow.x, slow.y), 4.0f + 1e-4f) << i;
        largestLag = juce::jmax (largestLag, std::hypot (slow.x, slow.y));
    }
    EXPECT_GT (largestLag, 0.3f) << "the slow spring trails the jolts";
}

// 10 px out along x and 7 px out along -y are each pulled back along the same direction to exactly
// 4 px, and that spring's velocity is zeroed.
TEST (FaceMotion, ASpringFarOffIsPulledBackToFourPixelsAndStopped)
{
    FaceRig rig;
    auto& m = rig.model();
    rig.idle (2);
    m.fastPos() = { 10.0f, 0.0f };
    m.slowPos() = { 0.0f, -7.0f };
    // A 1 ms step moves the springs by almost nothing, so any pull back to 4 px must come from the
    // clamp.
    rig.step (0.001f); // too short for the springs to come near by themselves
    EXPECT_NEAR (m.fastPos().x, 4.0f, 1e-5f);
    EXPECT_EQ (m.fastPos().y, 0.0f);
    EXPECT_EQ (m.fastVel(), juce::Point<float>());
    EXPECT_EQ (m.slowPos().x, 0.0f);
    EXPECT_NEAR (m.slowPos().y, -4.0f, 1e-5f);
    EXPECT_EQ (m.slowVel(), juce::Point<float>());

    // Not finite: straight back on the target.
    m.fastVel() = { std::numeric_limits<float>::quiet_NaN(), 0.0f };
    m.slowPos() = { std::numeric_limits<float>::infinity(), 0.0f };
    rig.step();
    EXPECT_TRUE (facetest::springsOnTarget (m));
}

// After a knock, the springs must come back to exact zeros, not tiny residues, and within 120
// ticks.
TEST (FaceMotion, SpringsSettleOnExactZerosAtRest)
{
    FaceRig rig;
    auto& m = rig.model();
    rig.idle (2);
    facetest::knockSprings (m);
    int ticks = 0;
    while (! facetest::springsOnTarget (m) && ticks++ < 300)
        rig.step();
    EXPECT_LT (ticks, 120);
    EXPECT_EQ (m.fastPos(), juce::Point<float>());
    EXPECT_EQ (m.slowPos(), juce::Point<float>());
}

// ---- bag ----

TEST (FaceMotion, BagSwingIsHeldAtItsBoundWithItsVelocityKept)
{
    FaceRig rig;
    auto& m = rig.model();
    rig.idle (2);
    m.bagAngle() = 0.099f;
    m.bagVelocity() = 1.0f;
    rig.step();
    EXPECT_EQ (m.bagAngle(), 0.1f);
    // The velocity update uses the angle from before the step.
    EXPECT_EQ (m.bagVelocity(), 1.0f + (-31.977518f * 0.099f - 4.5238934f * 1.0f) * frame);

    // At the bound until the pull has turned the velocity round.
    int ticks = 0;
    // Until the velocity turns negative the swing keeps pressing outward, so the angle must stay
    // pinned at the bound; the 100-tick cap stops a runaway loop.
    while (m.bagVelocity() > 0.0f && ticks++ < 100)
    {
        rig.step();
        if (m.bagVelocity() > 0.0f)
        {
            EXPECT_EQ (m.bagAngle(), 0.1f);
        }
    }
    EXPECT_LT (m.bagAngle(), 0.1f);
}

// Half-second steps from an outside caller make the pendulum's integration diverge; the
// bag must start again from rest rather than carry an infinite or NaN pose.
TEST (FaceMotion, LongOutsideStepsNeverLeaveTheBagNonFinite)
{
    FaceRig rig;
    auto& m = rig.model();
    rig.idle (2);
    m.bagAngle() = 0.05f;
    for (int i = 0; i < 2000; ++i)
    {
        rig.step (0.5f);
        ASSERT_TRUE (std::isfinite (m.bagAngle())) << "step " << i;
        ASSERT_TRUE (std::isfinite (m.bagVelocity())) << "step " << i;
        // The swing bound is also kept under these long steps.
        ASSERT_LE (std::abs (m.bagAngle()), 0.1f);
    }
}

// From a swing and a squash, silence must bring the angle, the velocity and the squash to exact
// zeros within 1000 ticks, and the swing stays within its bound throughout.
TEST (FaceMotion, BagComesToRestExactlyInSilence)
{
    FaceRig rig;
    auto& m = rig.model();
    rig.idle (2);
    m.bagAngle() = -0.08f;
    m.squash() = 0.5f;
    int ticks = 0;
    while ((m.bagAngle() != 0.0f || m.squash() != 0.0f) && ticks++ < 1000)
    {
        rig.step();
        ASSERT_LE (std::abs (m.bagAngle()), 0.1f);
    }
    EXPECT_EQ (m.bagAngle(), 0.0f);
    EXPECT_EQ (m.bagVelocity(), 0.0f);
    EXPECT_EQ (m.squash(), 0.0f);
}

// Music must swing the bag visibly. Squash never exceeds drain, and at full level it comes within
// 0.02 of drain.
TEST (FaceMotion, MusicPushesTheBagAndSquashesIt)
{
    FaceRig rig (30.0f);
    auto& m = rig.model();
    float widest = 0.0f, squashed = 0.0f;
    for (int i = 0; i < 300; ++i)
    {
        rig.play (1, 1.0f);
        widest = juce::jmax (widest, std::abs (m.bagAngle()));
        squashed = juce::jmax (squashed, m.squash());
        ASSERT_LE (m.squash(), m.drain() + 1e-6f);
    }
    EXPECT_GT (widest, 0.01f);
    EXPECT_NEAR (squashed, m.drain(), 0.02f) << "squash follows drain x activity";
}

// ---- liquid and bubbles ----

TEST (FaceMotion, TheLiquidSinksWithTheDrain)
{
    FaceRig rig (50.0f);
    auto& m = rig.model();
    rig.idle (30);
    EXPECT_EQ (m.drop(), m.rect ("liquidDrop").getX() * m.drain());
    EXPECT_NEAR (m.drop(), 6.188f * 0.5f, 1e-4f);
}

// For 900 loud ticks this records which of the 14 bubble slots are new on each tick. Every live
// bubble must lie in the middle 22% to 78% of the liquid's width. Its top edge must sit at least
// 1.5 px below the lowered surface, and its radius and speed must stay in their ranges.
TEST (FaceMotion, BubblesRiseThroughTheLiquidAndBurstBelowTheSurface)
{
    FaceRig rig (20.0f);
    auto& m = rig.model();
    const auto liquid = m.rect ("liquid");
    int born = 0;

    for (int i = 0; i < 900; ++i)
    {
        std::array<bool, 14> wasActive {};
        for (size_t k = 0; k < 14; ++k)
            wasActive[k] = m.bubbles()[k].active;

        rig.play (1, 1.0f);
        const float deathY = m.rect ("liquidTop").getY() + m.drop();

        int newOnes = 0;
        bool any = false;
        for (size_t k = 0; k < 14; ++k)
        {
            const auto& b = m.bubbles()[k];
            if (! b.active)
                continue;
            any = true;
            newOnes += wasActive[k] ? 0 : 1;
            EXPECT_GE (b.x, liquid.getX() + 0.22f * liquid.getWidth() - 1e-4f);
            EXPECT_LE (b.x, liquid.getX() + 0.78f * liquid.getWidth() + 1e-4f);
            EXPECT_LT (b.y, liquid.getBottom() - 4.0f);
            EXPECT_GE (b.y - b.radius, deathY + 1.5f);
            EXPECT_GE (b.radius, 0.7f);
            EXPECT_LT (b.radius, 2.2f);
            EXPECT_GE (b.speed, 14.0f);
            EXPECT_LT (b.speed, 30.0f);
        }
        // No more than one bubble may be born per tick, and the carried-over credit never reaches
        // past a whole bubble.
        EXPECT_LE (newOnes, 1) << "at most one bubble a tick from the face clock";
        EXPECT_EQ (m.anyBubbleActive(), any);
        EXPECT_LE (m.bubbleCredit(), 1.0f);
        born += newOnes;
    }
    EXPECT_GT (born, 20);
}

// At charge 93, loud music must never start a bubble or build up any bubble credit.
TEST (FaceMotion, NoBubblesAtOrBelowEightPercentDrain)
{
    FaceRig rig (93.0f);
    auto& m = rig.model();
    for (int i = 0; i < 600; ++i)
    {
        rig.play (1, 1.0f);
        ASSERT_FALSE (m.anyBubbleActive()) << i;
        ASSERT_EQ (m.bubbleCredit(), 0.0f) << i;
    }
}

// ---- sparks ----

TEST (FaceMotion, ASparkTakesTheFirstFreeSlotAndItsFiveDraws)
{
    FaceRig rig;
    auto& m = rig.model();
    m.sparks()[0].active = true;
    m.sparks()[2].active = true;

    auto copy = m.random();
    m.spawnSpark (0.05f, 0.08f, 1.2f, 0.4f, 0.5f, 0.9f);
    const auto& s = m.sparks()[1];
    ASSERT_TRUE (s.active);
    EXPECT_EQ (s.point, copy.nextInt (9));
    EXPECT_EQ (s.sprite, copy.nextInt (4));
    // Life is the first argument plus the second times a draw. Size is the third times (the fifth
    // × a draw + the fourth). The last argument is copied into alpha.
    EXPECT_EQ (s.life, 0.05f + 0.08f * copy.nextFloat());
    EXPECT_EQ (s.size, 1.2f * (0.5f * copy.nextFloat() + 0.4f));
    EXPECT_EQ (s.angle, twoPi * copy.nextFloat());
    EXPECT_EQ (s.alpha, 0.9f);
    EXPECT_EQ (s.age, 0.0f);
    EXPECT_EQ (m.random().getSeed(), copy.getSeed());

    // All six live: nothing changes, nothing is drawn.
    for (auto& slot : m.sparks())
        slot.active = true;
    // With all six slots live, the spawn must neither draw nor overwrite anything.
    const auto seed = m.random().getSeed();
    const auto last = m.sparks()[5];
    m.spawnSpark (0.05f, 0.08f, 1.2f, 0.4f, 0.5f, 0.9f);
    EXPECT_EQ (m.random().getSeed(), seed);
    EXPECT_EQ (m.sparks()[5].life, last.life);
    EXPECT_EQ (m.sparks()[5].age, last.age);
}

// Renaming "sparkAt4" leaves only points 0 to 3, so the point count stops at the first missing
// name, and point draws stay below it.
TEST (FaceMotion, SparkPointsEndAtTheFirstGap)
{
    support::FakeArtTable art;
    facetest::addFaceArt (art, {}, facetest::shippedManifest().replace ("\"sparkAt4\"", "\"sparkAtFour\""));
    FaceRig rig (art.source(), 100.0f);
    auto& m = rig.model();
    EXPECT_EQ (m.sparkPointCount(), 4);

    for (int i = 0; i < 200; ++i)
    {
        for (auto& s : m.sparks())
            s.active = false;
        m.spawnSpark (0.05f, 0.08f, 1.0f, 0.4f, 0.5f, 1.0f);
        ASSERT_GE (m.sparks()[0].point, 0);
        ASSERT_LT (m.sparks()[0].point, 4);
        ASSERT_GE (m.sparks()[0].sprite, 0);
        ASSERT_LT (m.sparks()[0].sprite, 4);
    }

    FaceRig shipped;
    EXPECT_EQ (shipped.model().sparkPointCount(), 9);
}

// A spark with a 0.05 s life lives through ages 0.02 and 0.04 and is gone at 0.06. One whose life
// is shorter than a frame is already inactive after its first step, so it is never painted.
TEST (FaceMotion, SparksAgeOutAndOneNoLongerThanItsTickNeverShows)
{
    FaceRig rig;
    auto& m = rig.model();
    rig.idle (2);
    auto& s = m.sparks()[3];
    s = {};
    s.active = true;
    s.life = 0.05f;
    rig.step (0.02f);
    EXPECT_TRUE (s.active);
    EXPECT_TRUE (m.sparksLive());
    EXPECT_EQ (s.age, 0.02f);
    rig.step (0.02f);
    EXPECT_TRUE (s.active);
    rig.step (0.02f);
    EXPECT_FALSE (s.active) << "0.06 s is past its life";
    EXPECT_FALSE (m.sparksLive());

    s = {};
    s.active = true;
    s.life = 0.01f;
    rig.step();
    EXPECT_FALSE (s.active);
    EXPECT_FALSE (m.sparksLive());
}

// The spark test in expectedDecision needs drain above 0.25, so at charge 75 loud music must never
// produce a live spark.
TEST (FaceMotion, NoSparksAtThreeQuartersChargeOrAbove)
{
    FaceRig rig (75.0f);
    auto& m = rig.model();
    for (int i = 0; i < 900; ++i)
    {
        rig.play (1, 1.0f);
        ASSERT_FALSE (m.sparksLive()) << i;
    }
}

// At charge 10 under music, more than 30 spark-ticks must show, each younger than its life and
// within the size and alpha limits asserted here.
TEST (FaceMotion, ADrainedBatteryUnderMusicSparks)
{
    FaceRig rig (10.0f);
    auto& m = rig.model();
    int live = 0;
    for (int i = 0; i < 900; ++i)
    {
        rig.play (1, 1.0f);
        for (const auto& s : m.sparks())
        {
            if (! s.active)
                continue;
            ++live;
            EXPECT_LT (s.age, s.life);
            EXPECT_LE (s.life, 0.14f);
            EXPECT_LE (s.size, 1.2f);
            EXPECT_GE (s.alpha, 0.5f);
            EXPECT_LE (s.alpha, 1.0f);
        }
    }
    EXPECT_GT (live, 30);
}
} // namespace
