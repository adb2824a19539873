// What each tick asks to repaint: the dial when the charge moved, the lamp when its
// brightness changed, the battery while it moves or dissolves, the sparks while they live
// and once after, the screen while it is powered or changing; nothing at rest.
#include "FaceRig.h"

#include <gtest/gtest.h>

#include <algorithm>

using facetest::FaceRig;

namespace
{
// The shipped rects as repainted at UI scale 1 (whole pixels outward, 2 px margin).
const juce::Rectangle<int> dialArea (89, 154, 96, 96);
const juce::Rectangle<int> lampArea (186, 132, 59, 59);
const juce::Rectangle<int> screenArea (73, 52, 164, 94);
const juce::Rectangle<int> batteryArea (252, 262, 141, 103); // grown by 8 design px
const juce::Rectangle<int> sparkArea (269, 154, 143, 142);

bool asked (const facetest::RepaintLog& log, juce::Rectangle<int> area)
{
    return std::find (log.areas.begin(), log.areas.end(), area) != log.areas.end();
}

TEST (FaceRepaints, FirstTickRepaintsTheDialAndTheLamp)
{
    FaceRig rig;
    auto& log = rig.recordRepaints();
    rig.step();
    EXPECT_EQ (log.areas, (std::vector<juce::Rectangle<int>> { dialArea, lampArea }));

    // At UI scale 2 the same requests cover twice the pixels.
    FaceRig big;
    big.face().setSize (1120, 840);
    auto& bigLog = big.recordRepaints();
    big.step();
    EXPECT_EQ (bigLog.areas, (std::vector<juce::Rectangle<int>> { { 180, 310, 188, 187 }, { 374, 266, 114, 114 } }));
}

TEST (FaceRepaints, AFaceAtRestAsksForNothing)
{
    for (const float charge : { 100.0f, 50.0f, 3.0f })
    {
        FaceRig rig (charge);
        rig.idle (3);
        auto& log = rig.recordRepaints();
        rig.idle (120);
        EXPECT_TRUE (log.areas.empty()) << charge;
        EXPECT_FALSE (log.whole);
    }
}

TEST (FaceRepaints, MovingTheDialRepaintsItsRectAtTheNextTick)
{
    FaceRig rig;
    rig.idle (3);
    auto& log = rig.recordRepaints();

    rig.model().dial().setValue (50.0, juce::sendNotificationSync);
    log.areas.clear(); // the slider's own repaint
    rig.step();
    EXPECT_TRUE (asked (log, dialArea));
    EXPECT_TRUE (asked (log, lampArea)) << "the lamp dims toward the new charge";

    rig.idle (30);
    log.areas.clear();
    rig.idle (30);
    EXPECT_TRUE (log.areas.empty());
}

TEST (FaceRepaints, ScreenWhilePoweredAndOnceMoreAsItGoesDark)
{
    FaceRig rig;
    rig.idle (3);
    auto& log = rig.recordRepaints();

    for (int i = 0; i < 30; ++i)
    {
        log.areas.clear();
        rig.play (1, 0.5f);
        EXPECT_TRUE (asked (log, screenArea)) << i;
    }

    // Audio stops: repainted while fading, in the tick it goes dark, then no more.
    int ticks = 0;
    while (rig.model().screenPower() > 0.0f && ticks++ < 1000)
    {
        log.areas.clear();
        rig.step();
        EXPECT_TRUE (asked (log, screenArea)) << ticks;
    }
    log.areas.clear();
    rig.idle (60);
    EXPECT_FALSE (asked (log, screenArea));
}

TEST (FaceRepaints, ACutOutAloneRepaintsTheLampNotTheScreen)
{
    FaceRig rig;
    rig.idle (3);
    auto& log = rig.recordRepaints();
    rig.cutOut();
    rig.step();
    EXPECT_EQ (log.areas, (std::vector<juce::Rectangle<int>> { lampArea }));
}
TEST (FaceRepaints, ADissolveRepaintsTheBatteryInEachOfItsTicksAndNotAfter)
{
    FaceRig rig;
    rig.idle (3);
    auto& log = rig.recordRepaints();
    rig.setCharge (50.0f);

    int ticks = 0;
    do
    {
        log.areas.clear();
        rig.step();
        ++ticks;
        EXPECT_TRUE (asked (log, batteryArea)) << ticks;
    } while (rig.model().crossfade() < 1.0f && ticks < 100);
    // 0.2 s of frames: twelve, or thirteen as the sum of the steps rounds.
    EXPECT_GE (ticks, 12);
    EXPECT_LE (ticks, 13);

    log.areas.clear();
    rig.step();
    EXPECT_FALSE (asked (log, batteryArea));
}

TEST (FaceRepaints, AMovingBatteryRepaintsItsRectOnlyWhenItsPoseChanges)
{
    FaceRig rig (40.0f);
    rig.idle (3);
    auto& log = rig.recordRepaints();
    auto& m = rig.model();
    int moves = 0;
    for (int i = 0; i < 120; ++i)
    {
        const auto offset = m.batteryOffset();
        const float angle = m.batteryAngle();
        log.areas.clear();
        rig.play (1, 1.0f);
        const bool moved = m.batteryOffset() != offset || m.batteryAngle() != angle;
        EXPECT_EQ (asked (log, batteryArea), moved) << i;
        moves += moved ? 1 : 0;
    }
    EXPECT_GT (moves, 8);
}

TEST (FaceRepaints, SparksRepaintTheirAreaWhileTheyLiveAndOnceMore)
{
    FaceRig rig;
    rig.idle (3);
    auto& log = rig.recordRepaints();
    auto& s = rig.model().sparks()[2];
    s.active = true;
    s.life = 0.05f;
    s.age = 0.0f;

    for (const bool expected : { true, true, true, false, false })
    {
        const bool livedBefore = s.active;
        log.areas.clear();
        rig.step (0.02f);
        EXPECT_EQ (asked (log, sparkArea), expected) << "lived before: " << livedBefore << ", lives: " << s.active;
    }
    EXPECT_FALSE (s.active);
}
} // namespace
