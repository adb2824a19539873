// The face's model driven as the audio thread and the clock would drive it: activity,
// drain, the battery state with its hysteresis and dissolve, the screen, the power lamp
// with its sputter and blackouts, a NaN charge, and reproducibility.
#include "FaceRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using facetest::FaceRig;
using facetest::TestFace;

namespace
{
constexpr float frame = FaceRig::frame;

float dbfs (float db) { return std::pow (10.0f, db / 20.0f); }

TEST (FaceModel, LampSteadyLevels)
{
    struct Case
    {
        float c, lamp, tolerance;
    };
    for (const auto& c : { Case { -0.5f, 0.0f, 0.0f }, Case { 0.0f, 0.0f, 0.0f }, Case { 0.1f, 0.264f, 0.001f },
                           Case { 0.15f, 0.385f, 0.001f }, Case { 0.5f, 0.598f, 0.001f }, Case { 1.0f, 1.0f, 0.0f },
                           Case { 1.5f, 1.0f, 0.0f } })
        EXPECT_NEAR (KestrinEditor::lampSteady (c.c), c.lamp, c.tolerance) << c.c;

    // It never falls as the charge rises.
    for (float c = 0.0f; c < 1.0f; c += 0.01f)
        EXPECT_LE (KestrinEditor::lampSteady (c), KestrinEditor::lampSteady (c + 0.01f)) << c;
}

struct StateCase
{
    const char* name;
    int current;
    float percent;
    int state;
};

void PrintTo (const StateCase& c, std::ostream* os) { *os << c.name; }

const StateCase stateCases[] = {
    { "FullStaysAt65", 0, 65.0f, 0 },     { "FullTurnsHalfAt64_9", 0, 64.9f, 1 }, { "FullTurnsHalfAt32", 0, 32.0f, 1 },
    { "FullTurnsFlatAt31_9", 0, 31.9f, 2 }, { "FullTurnsFlatAt10", 0, 10.0f, 2 }, { "HalfStaysAt68_9", 1, 68.9f, 1 },
    { "HalfTurnsFullAt69", 1, 69.0f, 0 },   { "HalfStaysAt32", 1, 32.0f, 1 },     { "HalfTurnsFlatAt31_9", 1, 31.9f, 2 },
    { "FlatStaysAt35_9", 2, 35.9f, 2 },     { "FlatTurnsHalfAt36", 2, 36.0f, 1 }, { "FlatTurnsFullAt69", 2, 69.0f, 0 },
    { "FlatStaysAt0", 2, 0.0f, 2 },
};

class FaceBatteryState : public ::testing::TestWithParam<StateCase>
{
};

TEST_P (FaceBatteryState, HysteresisWithStrictComparisons)
{
    const auto& c = GetParam();
    EXPECT_EQ (KestrinEditor::stateFor (c.percent, c.current), c.state);

    // Through the model: open in the state, move the charge, let any dissolve finish.
    const float opening[] = { 100.0f, 50.0f, 20.0f };
    TestFace t (opening[c.current]);
    auto& m = t.rig->model();
    ASSERT_EQ (m.currentState(), c.current);
    t.rig->setCharge (c.percent);
    t.rig->idle (20);
    EXPECT_EQ (m.currentState(), c.state);
    EXPECT_EQ (m.previousState(), c.current);
    EXPECT_EQ (m.crossfade(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P (Thresholds, FaceBatteryState, ::testing::ValuesIn (stateCases),
                          [] (const auto& c) { return std::string (c.param.name); });

TEST (FaceModel, ActivityRisesFastFallsSlowAndSnapsToZero)
{
    FaceRig rig;
    auto& m = rig.model();

    // Full scale: the target is 1, reached with a 30 ms rise.
    rig.play (1, 1.0f);
    EXPECT_NEAR (m.activity(), 1.0f - std::exp (-frame / 0.03f), 1e-6f);
    rig.play (20, 1.0f);
    EXPECT_GT (m.activity(), 0.999f);

    // -20 dBFS asks for (28 / 42).
    rig.play (180, dbfs (-20.0f));
    EXPECT_NEAR (m.activity(), 28.0f / 42.0f, 1e-5f);

    // Silence with blocks still coming: a 0.2 s fall, then exactly 0 below 0.004.
    int ticks = 0;
    while (m.activity() > 0.0f && ticks < 200)
    {
        const float before = m.activity();
        rig.play (1, 0.0f);
        ++ticks;
        if (m.activity() > 0.0f)
        {
            EXPECT_NEAR (m.activity(), before * std::exp (-frame / 0.2f), 1e-6f);
        }
    }
    EXPECT_EQ (m.activity(), 0.0f);
    // ln (0.667 / 0.004) x 0.2 s is about 1.02 s.
    EXPECT_NEAR (ticks, 62, 3);
    rig.play (30, 0.0f);
    EXPECT_EQ (m.activity(), 0.0f);
}

TEST (FaceModel, PeaksCountOnlyWhileBlocksKeepComing)
{
    FaceRig rig;
    auto& m = rig.model();
    rig.play (30, 1.0f);

    // The counter stops (a bypassed plug-in): ten more ticks still count the peaks.
    for (int tick = 1; tick <= 12; ++tick)
    {
        rig.processor.inputPeak.store (1.0f);
        const double audibleBefore = m.lastAudibleAt();
        rig.step();
        EXPECT_EQ (m.ticksSinceBlock(), tick);
        EXPECT_EQ (m.lastAudibleAt(), tick <= 10 ? m.clock() : audibleBefore) << tick;
        EXPECT_EQ (rig.processor.inputPeak.load(), 0.0f) << "the peak is taken every tick";
    }
    EXPECT_LT (m.activity(), 0.99f) << "falling since the 11th tick";
}

TEST (FaceModel, PeaksThatAreNoSignal)
{
    FaceRig rig;
    auto& m = rig.model();
    for (const float peak : { 0.0f, -0.5f, std::numeric_limits<float>::quiet_NaN(), dbfs (-61.0f) })
    {
        rig.play (3, peak);
        EXPECT_EQ (m.activity(), 0.0f) << peak;
        EXPECT_EQ (m.lastAudibleAt(), -100.0) << peak;
        EXPECT_EQ (m.screenPower(), 0.0f) << peak;
    }
}

TEST (FaceModel, QuietAudioLightsTheScreenButMovesNothing)
{
    FaceRig rig;
    auto& m = rig.model();
    for (int i = 0; i < 60; ++i)
    {
        rig.play (1, dbfs (-55.0f));
        EXPECT_EQ (m.activity(), 0.0f);
        EXPECT_EQ (m.lastAudibleAt(), m.clock());
    }
    EXPECT_NEAR (m.screenPower(), 1.0f - std::exp (-4.0f), 0.01f);
    EXPECT_EQ (m.sputterFactor(), 1.0f);
}

TEST (FaceModel, DrainFollowsTheChargeAndSettlesExactly)
{
    FaceRig rig (100.0f);
    auto& m = rig.model();
    EXPECT_EQ (m.drain(), 0.0f);
    rig.setCharge (40.0f);
    rig.step();
    EXPECT_NEAR (m.drain(), 0.6f * (1.0f - std::exp (-frame / 0.03f)), 1e-5f);
    rig.idle (30);
    EXPECT_EQ (m.drain(), 1.0f - rig.processor.chargeParam->load() * 0.01f);
}

TEST (FaceModel, DissolveTakesAFifthOfASecondAndWritesTheMask)
{
    TestFace t (100.0f);
    auto& rig = *t.rig;
    auto& m = rig.model();
    juce::Image expected (juce::Image::SingleChannel, 60, 42, true);

    rig.setCharge (50.0f);
    for (const float progress : { 0.25f, 0.5f, 0.75f, 1.0f })
    {
        rig.step (0.05f);
        EXPECT_EQ (m.currentState(), 1);
        EXPECT_EQ (m.previousState(), 0);
        EXPECT_FLOAT_EQ (m.crossfade(), progress);
        KestrinEditor::updateMask (m.noiseImage(), expected, progress);
        for (int y = 0; y < 42; ++y)
            for (int x = 0; x < 60; ++x)
                ASSERT_EQ (m.maskImage().getPixelAt (x, y).getAlpha(), expected.getPixelAt (x, y).getAlpha()) << progress;
    }
    EXPECT_EQ (m.maskImage().getPixelAt (30, 20).getAlpha(), 255) << "the last tick of the dissolve writes it whole";

    // Settled: no further writes.
    m.maskImage().setPixelAt (30, 20, juce::Colours::transparentBlack);
    rig.step (0.05f);
    EXPECT_EQ (m.maskImage().getPixelAt (30, 20).getAlpha(), 0);
}

TEST (FaceModel, ADissolveFinishesBeforeTheNextSwitch)
{
    TestFace t (100.0f);
    auto& rig = *t.rig;
    auto& m = rig.model();

    rig.setCharge (50.0f);
    rig.step (0.05f);
    ASSERT_EQ (m.currentState(), 1);

    // The charge drops to flat and comes back within the dissolve: it waits.
    rig.setCharge (10.0f);
    rig.step (0.05f);
    EXPECT_EQ (m.pendingState(), 2);
    EXPECT_EQ (m.currentState(), 1);
    rig.step (0.05f);
    rig.step (0.05f);
    EXPECT_EQ (m.crossfade(), 1.0f);
    EXPECT_EQ (m.currentState(), 1);

    // The first tick that starts complete switches to what the charge asks for then.
    rig.step (0.05f);
    EXPECT_EQ (m.previousState(), 1);
    EXPECT_EQ (m.currentState(), 2);
    EXPECT_FLOAT_EQ (m.crossfade(), 0.25f);
}

TEST (FaceModel, FullToFlatInOneTransition)
{
    TestFace t (100.0f);
    auto& m = t.rig->model();
    t.rig->setCharge (10.0f);
    t.rig->step();
    EXPECT_EQ (m.previousState(), 0);
    EXPECT_EQ (m.currentState(), 2);
    t.rig->idle (20);
    EXPECT_EQ (m.previousState(), 0);
    EXPECT_EQ (m.currentState(), 2);
}

TEST (FaceModel, ScreenStaysLitFor0_8SecondsAfterTheLastAudiblePeak)
{
    FaceRig rig;
    auto& m = rig.model();
    rig.play (30, dbfs (-12.0f));
    const double lastAudible = m.lastAudibleAt();

    // Blocks go on, silent: lit until 0.8 s have passed.
    while (m.clock() - lastAudible < 0.79)
    {
        const float before = m.screenPower();
        rig.play (1, 0.0f);
        if (m.clock() - lastAudible < 0.8)
        {
            EXPECT_GT (m.screenPower(), before);
        }
    }
    rig.play (3, 0.0f);
    const float fading = m.screenPower();
    rig.play (1, 0.0f);
    EXPECT_NEAR (m.screenPower(), fading * std::exp (-4.0f * frame), 1e-6f);
}

TEST (FaceModel, ScreenSwitchesOffBelowOnePercentAndForgetsItsColumns)
{
    FaceRig rig;
    auto& m = rig.model();
    rig.play (60, dbfs (-12.0f));
    ASSERT_GT (m.screenPower(), 0.5f);

    // Audio stops (the counter stands still): the screen fades, the trace still running.
    int ticks = 0;
    while (m.screenPower() * std::exp (-4.0f * frame) >= 0.01f && ticks < 2000)
    {
        rig.step();
        ++ticks;
        EXPECT_GE (m.screenPower(), 0.01f);
    }
    // Ten ticks until the stopped counter counts, then a fall at 4 per second from 0.98.
    EXPECT_NEAR (ticks, 10 + std::log (98.0f) / 4.0f / frame, 2.0f);

    // As if the trace had been drawn, then the last tick.
    m.traceWritten().fill (true);
    m.traceHead() = 37.5f;
    m.trace()[5] = 0.7f;
    m.traceAge()[5] = 1.25f;
    m.flatCount() = 3;
    m.bpm() = 90.0f;
    rig.step();

    EXPECT_EQ (m.screenPower(), 0.0f);
    for (bool written : m.traceWritten())
        ASSERT_FALSE (written);
    EXPECT_EQ (m.traceHead(), 0.0f);
    EXPECT_EQ (m.trace()[5], 0.7f) << "samples, ages and beat state stay";
    EXPECT_EQ (m.traceAge()[5], 1.25f);
    EXPECT_EQ (m.flatCount(), 3);
    EXPECT_EQ (m.bpm(), 90.0f);
}

TEST (FaceModel, AnEmptyBatteryLightsTheScreenWithoutAudio)
{
    FaceRig rig (0.0f);
    auto& m = rig.model();
    EXPECT_EQ (m.lamp(), 0.0f);
    rig.idle (60);
    EXPECT_NEAR (m.screenPower(), 1.0f - std::exp (-4.0f), 0.01f);
    EXPECT_EQ (m.lamp(), 0.0f);
    EXPECT_EQ (m.activity(), 0.0f);
}

TEST (FaceModel, LampFollowsTheChargeAndSettlesExactly)
{
    FaceRig rig (100.0f);
    auto& m = rig.model();
    EXPECT_EQ (m.lamp(), 1.0f);
    rig.idle (10);
    EXPECT_EQ (m.lamp(), 1.0f);

    rig.setCharge (50.0f);
    const float target = KestrinEditor::lampSteady (rig.processor.chargeParam->load() * 0.01f);
    rig.step (0.004f);
    EXPECT_NEAR (m.lamp(), 1.0f + (target - 1.0f) * (1.0f - std::exp (-0.004f / 0.012f)), 1e-6f);
    rig.idle (10);
    EXPECT_EQ (m.lamp(), target);
}

TEST (FaceModel, ACutOutBlacksTheLampOutFor30To80Ms)
{
    FaceRig rig (100.0f);
    auto& m = rig.model();
    rig.idle (5);

    rig.cutOut();
    rig.step (0.005f);
    EXPECT_FALSE (rig.processor.cutOutFlag.load()) << "taken";
    const double end = m.blackoutUntil();
    EXPECT_GE (end, m.clock() + 0.03 - 1e-9);
    EXPECT_LE (end, m.clock() + 0.08 + 1e-9);
    EXPECT_NEAR (m.lamp(), std::exp (-0.005f / 0.012f), 1e-6f) << "falls at once, with 12 ms";

    while (m.clock() + 0.005 < end)
    {
        rig.step (0.005f);
        EXPECT_LT (m.lamp(), 0.7f);
    }
    rig.idle (10);
    EXPECT_EQ (m.lamp(), 1.0f) << "back, exactly";

    // A later cut-out sets a new end from its own tick, even an earlier one.
    rig.cutOut();
    rig.step (0.001f);
    const double first = m.blackoutUntil();
    rig.cutOut();
    rig.step (0.001f);
    EXPECT_GE (m.blackoutUntil(), m.clock() + 0.03 - 1e-9);
    EXPECT_LE (m.blackoutUntil(), m.clock() + 0.08 + 1e-9);
    EXPECT_NE (m.blackoutUntil(), first);
}

TEST (FaceModel, LampSputtersOnlyWithAudioBelowThreeQuartersCharge)
{
    // At 80 % (drain 0.2) music leaves the lamp steady.
    {
        FaceRig rig (80.0f);
        auto& m = rig.model();
        const float steady = KestrinEditor::lampSteady (rig.processor.chargeParam->load() * 0.01f);
        for (int i = 0; i < 120; ++i)
        {
            rig.play (1, 1.0f);
            EXPECT_EQ (m.lamp(), steady);
            EXPECT_EQ (m.sputterFactor(), 1.0f);
        }
    }

    // At 20 % (drain 0.8) it flickers, drops out and dips.
    FaceRig rig (20.0f);
    auto& m = rig.model();
    const float steady = KestrinEditor::lampSteady (rig.processor.chargeParam->load() * 0.01f);
    const float e = (0.8f - 0.25f) / 0.75f;
    int below = 0, dropOuts = 0, flickers = 0, dips = 0;
    for (int i = 0; i < 600; ++i)
    {
        rig.play (1, 1.0f);
        const float f = m.sputterFactor();
        dropOuts += f == 0.0f ? 1 : 0;
        flickers += f >= 0.1f && f < 0.7f ? 1 : 0;
        dips += f >= 1.0f - 0.25f * e && f <= 1.0f ? 1 : 0;
        EXPECT_TRUE (f == 0.0f || (f >= 0.1f && f < 0.7f) || (f >= 1.0f - 0.25f * e && f <= 1.0f)) << f;
        EXPECT_LE (m.sputterHold(), (0.1f + 0.02f) * (1.2f - e));
        below += m.lamp() < steady - 0.01f ? 1 : 0;
    }
    EXPECT_GT (dropOuts, 0);
    EXPECT_GT (flickers, 0);
    EXPECT_GT (dips, 0);
    EXPECT_GT (below, 60);

    // The music stops: once the activity is 0 the lamp is steady again.
    rig.play (120, 0.0f);
    ASSERT_EQ (m.activity(), 0.0f);
    EXPECT_EQ (m.sputterFactor(), 1.0f);
    EXPECT_EQ (m.sputterHold(), 0.0f);
    EXPECT_EQ (m.lamp(), steady);
}

// A NaN in the raw parameter. Neither a state nor a host can leave one there (the
// parameter's range reads a NaN as the default), so it is planted directly: the face
// must still cope with one.
void plantNanCharge (KestrinProcessor& p)
{
    p.chargeParam->store (std::numeric_limits<float>::quiet_NaN());
    ASSERT_TRUE (std::isnan (p.chargeParam->load()));
}

TEST (FaceModel, ANaNChargeReadsAsAFullBattery)
{
    FaceRig rig (30.0f);
    auto& m = rig.model();
    rig.play (30, 1.0f);
    plantNanCharge (rig.processor);
    EXPECT_EQ (m.charge01(), 1.0f);

    auto& log = rig.recordRepaints();
    rig.play (60, 1.0f);
    EXPECT_EQ (m.drain(), 0.0f);
    EXPECT_EQ (m.lamp(), 1.0f) << "no sputter, no NaN";
    EXPECT_EQ (m.sputterFactor(), 1.0f);
    EXPECT_EQ (m.currentState(), 0);
    EXPECT_EQ (m.lastCharge(), 1.0f);

    // Settled: the dial and the lamp are asked for no more repaints.
    log.areas.clear();
    rig.play (10, 1.0f);
    const auto dial = juce::Rectangle<int> (89, 154, 96, 96);
    const auto lampArea = juce::Rectangle<int> (186, 132, 59, 59);
    for (const auto& area : log.areas)
        EXPECT_TRUE (area != dial && area != lampArea) << area.toString();
}

TEST (FaceModel, AFaceOpenedOnANaNChargeShowsAFullBattery)
{
    KestrinProcessor processor;
    plantNanCharge (processor);
    const std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    FaceProbe m (dynamic_cast<KestrinEditor&> (*editor));
    EXPECT_EQ (m.currentState(), 0);
    EXPECT_EQ (m.drain(), 0.0f);
    EXPECT_EQ (m.lamp(), 1.0f);
    m.face.stepForTool (frame);
    EXPECT_EQ (m.lamp(), 1.0f);
    processor.editorBeingDeleted (editor.get());
}

// The same sequence of steps and inputs gives the same face, draw for draw.
TEST (FaceModel, TwoFacesFedTheSameScriptBehaveIdentically)
{
    FaceRig a (60.0f), b (60.0f);
    auto script = [] (FaceRig& rig, int i) {
        if (i == 40)
            rig.setCharge (15.0f);
        if (i == 200)
            rig.setCharge (5.0f);
        if (i % 23 == 0)
            rig.cutOut();
        if (i < 300)
            rig.block (i % 7 == 0 ? 0.0f : dbfs (-6.0f - static_cast<float> (i % 11)));
        rig.step (i % 3 == 0 ? 0.01f : frame);
    };

    for (int i = 0; i < 400; ++i)
    {
        script (a, i);
        script (b, i);
        auto& x = a.model();
        auto& y = b.model();
        ASSERT_EQ (x.clock(), y.clock()) << i;
        ASSERT_EQ (x.activity(), y.activity()) << i;
        ASSERT_EQ (x.drain(), y.drain()) << i;
        ASSERT_EQ (x.currentState(), y.currentState()) << i;
        ASSERT_EQ (x.crossfade(), y.crossfade()) << i;
        ASSERT_EQ (x.screenPower(), y.screenPower()) << i;
        ASSERT_EQ (x.lamp(), y.lamp()) << i;
        ASSERT_EQ (x.sputterHold(), y.sputterHold()) << i;
        ASSERT_EQ (x.sputterFactor(), y.sputterFactor()) << i;
        ASSERT_EQ (x.blackoutUntil(), y.blackoutUntil()) << i;
    }
    EXPECT_EQ (a.model().random().nextInt(), b.model().random().nextInt()) << "the same number of draws";

    // The script did exercise the random parts.
    EXPECT_GT (a.model().blackoutUntil(), 0.0);
    EXPECT_EQ (a.model().currentState(), 2);
}
} // namespace
