// What each tick asks to repaint: the dial when the charge moved, the lamp when its
// brightness changed, the screen while it is powered or changing, the battery, leads, bag,
// tube and sparks as they move; nothing at rest.
#include "FaceRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using facetest::FaceRig;

namespace
{
// The shipped rects as repainted at UI scale 1 (whole pixels outward, 2 px margin).
const juce::Rectangle<int> dialArea (89, 154, 96, 96);
const juce::Rectangle<int> lampArea (186, 132, 59, 59);
const juce::Rectangle<int> screenArea (73, 52, 164, 94);
const juce::Rectangle<int> batteryArea (252, 262, 141, 103); // grown by 8
const juce::Rectangle<int> leadsArea (169, 260, 124, 108);   // the chains padded by 17.282
const juce::Rectangle<int> bagArea (455, 8, 105, 177);       // (458, 11, 104, 171) grown by 1, cut at the right edge
const juce::Rectangle<int> tubeArea (347, 137, 187, 186);    // grown by 16
const juce::Rectangle<int> sparkArea (262, 146, 158, 157);   // squares of 2 x 39.43 about the spark points

bool asked (const facetest::RepaintLog& log, juce::Rectangle<int> area)
{
    return std::find (log.areas.begin(), log.areas.end(), area) != log.areas.end();
}

TEST (FaceRepaints, FirstTickRepaintsTheDialLampLeadsBagAndTube)
{
    // The last-tick values and the leads' key start where no model value is.
    FaceRig rig;
    auto& log = rig.recordRepaints();
    rig.step();
    EXPECT_EQ (log.areas, (std::vector<juce::Rectangle<int>> { dialArea, lampArea, leadsArea, bagArea, tubeArea }));

    // At UI scale 2 the same requests cover twice the pixels.
    FaceRig big;
    big.face().setSize (1120, 840);
    auto& bigLog = big.recordRepaints();
    big.step();
    EXPECT_EQ (bigLog.areas, (std::vector<juce::Rectangle<int>> { { 180, 310, 188, 187 },
                                                                  { 374, 266, 114, 114 },
                                                                  { 341, 523, 243, 210 },
                                                                  { 912, 18, 208, 350 },
                                                                  { 696, 276, 370, 368 } }));
}

TEST (FaceRepaints, AFaceAtRestAsksForNothing)
{
    for (const float charge : { 100.0f, 50.0f, 3.0f })
    {
        FaceRig rig (charge);
        rig.idle (3);
        rig.snapshot(); // shown once, so the leads have been drawn
        auto& log = rig.recordRepaints();
        rig.idle (120);
        EXPECT_TRUE (log.areas.empty()) << charge;
        EXPECT_FALSE (log.whole);
    }
}

TEST (FaceRepaints, LeadsUntilTheyAreDrawnThenNoMore)
{
    // The leads' image is keyed on what it was rendered for: a face never painted keeps
    // asking, one painted once is done.
    FaceRig rig;
    rig.idle (3);
    auto& log = rig.recordRepaints();
    rig.step();
    EXPECT_EQ (log.areas, (std::vector<juce::Rectangle<int>> { leadsArea }));

    rig.snapshot();
    log.areas.clear();
    rig.idle (10);
    EXPECT_TRUE (log.areas.empty());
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
    EXPECT_TRUE (asked (log, batteryArea)) << "the battery dissolves into its half state";
    EXPECT_TRUE (asked (log, bagArea)) << "the liquid sinks";
    EXPECT_TRUE (asked (log, tubeArea));

    rig.idle (30);
    rig.snapshot();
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
    rig.snapshot();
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

// ---- motion set by hand, through the repaint step alone ----

// A face painted once and settled, its log empty.
struct StillFace
{
    StillFace()
    {
        rig.idle (3);
        rig.snapshot();
        log = &rig.recordRepaints();
    }

    std::vector<juce::Rectangle<int>> ask()
    {
        log->areas.clear();
        rig.model().requestRepaints();
        return log->areas;
    }

    FaceRig rig;
    facetest::RepaintLog* log = nullptr;
};

TEST (FaceRepaints, BatteryPoseRepaintsBatteryLeadsAndTube)
{
    StillFace f;
    auto& m = f.rig.model();
    m.batteryOffset() = { 1.5f, -0.5f };
    EXPECT_EQ (f.ask(), (std::vector<juce::Rectangle<int>> { batteryArea, leadsArea, tubeArea }));
    EXPECT_EQ (f.ask(), (std::vector<juce::Rectangle<int>> { leadsArea })) << "the leads wait for their render";
    f.rig.snapshot();
    EXPECT_TRUE (f.ask().empty());

    m.batteryAngle() = 0.01f;
    EXPECT_EQ (f.ask(), (std::vector<juce::Rectangle<int>> { batteryArea, leadsArea, tubeArea }));
}

TEST (FaceRepaints, SpringsRepaintOnlyTheLeads)
{
    StillFace f;
    f.rig.model().slowPos() = { 0.0f, 0.25f };
    EXPECT_EQ (f.ask(), (std::vector<juce::Rectangle<int>> { leadsArea }));
    f.rig.snapshot();
    f.rig.model().fastPos() = { -0.1f, 0.0f };
    EXPECT_EQ (f.ask(), (std::vector<juce::Rectangle<int>> { leadsArea }));
}

TEST (FaceRepaints, LevelAndBubblesRepaintBagAndTube)
{
    StillFace f;
    auto& m = f.rig.model();
    m.drop() = 0.5f;
    EXPECT_EQ (f.ask(), (std::vector<juce::Rectangle<int>> { bagArea, tubeArea }));
    EXPECT_TRUE (f.ask().empty()) << "the level stands";

    m.anyBubbleActive() = true;
    for (int tick = 0; tick < 3; ++tick)
        EXPECT_EQ (f.ask(), (std::vector<juce::Rectangle<int>> { bagArea, tubeArea })) << tick;
    m.anyBubbleActive() = false;
    EXPECT_TRUE (f.ask().empty());
}

TEST (FaceRepaints, TheLastBubbleIsClearedFromTheScreen)
{
    // The tick in which the last bubble dies sees none live; the bag drawn a tick before
    // still shows it.
    StillFace f;
    auto& m = f.rig.model();
    m.bubbles()[0] = { 510.0f, 100.0f, 1.5f, 20.0f, 0.0f, true };
    m.anyBubbleActive() = true;
    EXPECT_EQ (f.ask(), (std::vector<juce::Rectangle<int>> { bagArea, tubeArea }));
    f.rig.snapshot();

    m.bubbles()[0].active = false;
    m.anyBubbleActive() = false;
    EXPECT_EQ (f.ask(), (std::vector<juce::Rectangle<int>> { bagArea, tubeArea })) << "the tick it died";
    EXPECT_EQ (f.ask(), (std::vector<juce::Rectangle<int>> { bagArea, tubeArea })) << "until the bag is drawn without it";
    f.rig.snapshot();
    EXPECT_TRUE (f.ask().empty());
}

TEST (FaceRepaints, ASwingIsDrawnOnceItMovesTheBagByAThirtySecondOfAPixel)
{
    StillFace f;
    auto& m = f.rig.model();
    const juce::AffineTransform rest;

    // 1e-4 rad a tick moves the bag's lower corners (about 137 design px from the pivot)
    // by about 0.014 px: drawn at the third tick, with the pose of that tick.
    int drawnAt = -1;
    for (int tick = 1; tick <= 5 && drawnAt < 0; ++tick)
    {
        m.bagAngle() = 1e-4f * static_cast<float> (tick);
        const auto before = m.shownBagTransform();
        const auto areas = f.ask();
        if (! areas.empty())
        {
            drawnAt = tick;
            EXPECT_EQ (areas, (std::vector<juce::Rectangle<int>> { bagArea, tubeArea }));
            EXPECT_GT (m.bagShift (m.bagTransform(), before), 1.0f / 32.0f);
            EXPECT_TRUE (m.shownBagTransform() == m.bagTransform());
        }
        else
        {
            EXPECT_TRUE (m.shownBagTransform() == rest) << tick;
            EXPECT_LE (m.bagShift (m.bagTransform(), rest), 1.0f / 32.0f) << tick;
        }
    }
    EXPECT_EQ (drawnAt, 3);

    // A squash is measured the same way.
    m.squash() = 0.001f;
    EXPECT_TRUE (f.ask().empty()) << "a 0.004 % squash moves no corner far enough";
}

TEST (FaceRepaints, ABagComingToRestIsDrawnExactlyAtRest)
{
    StillFace f;
    auto& m = f.rig.model();
    m.bagAngle() = 0.02f;
    m.squash() = 0.3f;
    EXPECT_FALSE (f.ask().empty());

    // A last tiny step to rest: below the threshold, but the rest pose is drawn.
    m.bagAngle() = 0.0f;
    m.squash() = 0.0f;
    m.shownBagTransform() = juce::AffineTransform::rotation (1e-5f, 510.11f, 31.713f);
    EXPECT_EQ (f.ask(), (std::vector<juce::Rectangle<int>> { bagArea, tubeArea }));
    EXPECT_TRUE (m.shownBagTransform().isIdentity());
    EXPECT_TRUE (f.ask().empty());
}

TEST (FaceRepaints, ALevelChangeCommitsTheSwingOfTheSameTick)
{
    StillFace f;
    auto& m = f.rig.model();
    m.bagAngle() = 1e-5f; // far below the threshold
    m.drop() = 1.0f;
    EXPECT_FALSE (f.ask().empty());
    EXPECT_TRUE (m.shownBagTransform() == m.bagTransform());
}

TEST (FaceRepaints, NotANumberCountsAsChanged)
{
    StillFace f;
    auto& m = f.rig.model();
    m.drop() = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ (f.ask(), (std::vector<juce::Rectangle<int>> { bagArea, tubeArea }));
    EXPECT_EQ (f.ask(), (std::vector<juce::Rectangle<int>> { bagArea, tubeArea })) << "NaN never equals itself";
}

// The largest sprite, "spark1" (31.916 x 57.449), at the largest size a spark gets (1.2)
// reaches 39.43 design px from its point when turned: beyond the 64 x 64 squares.
TEST (FaceRepaints, SparkRepaintsHoldTheLargestSpriteAtAnyAngle)
{
    FaceRig rig;
    auto& m = rig.model();
    const auto area = m.sparkRepaintArea();
    EXPECT_TRUE (area.contains (m.sparkArea()));

    const float reach = 0.6f * std::hypot (31.916f, 57.449f);
    EXPECT_NEAR (area.getX(), 303.591f - reach, 1e-3f);
    EXPECT_NEAR (area.getY(), 188.343f - reach, 1e-3f);
    EXPECT_NEAR (area.getRight(), 377.845f + reach, 1e-3f);
    EXPECT_NEAR (area.getBottom(), 261.05f + reach, 1e-3f);

    for (int point = 0; point < 9; ++point)
        for (int sprite = 0; sprite < 4; ++sprite)
            for (int step = 0; step < 64; ++step)
            {
                const auto q = m.point ("sparkAt" + juce::String (point));
                const auto size = m.rect ("spark" + juce::String (sprite)).getBottomRight() * 1.2f;
                const auto turned = juce::Rectangle<float> (q.x - 0.5f * size.x, q.y - 0.5f * size.y, size.x, size.y)
                                        .transformedBy (juce::AffineTransform::rotation (
                                            juce::MathConstants<float>::twoPi * static_cast<float> (step) / 64.0f, q.x, q.y));
                EXPECT_TRUE (area.contains (turned)) << point << " " << sprite << " " << step;
            }
}

TEST (FaceRepaints, LastSparkDiesRepaintedThenAndOnceMore)
{
    StillFace f;
    auto& m = f.rig.model();
    const auto sparks = juce::Rectangle<float> (m.sparkRepaintArea()).getSmallestIntegerContainer().expanded (2);

    m.sparksLive() = true;
    EXPECT_EQ (f.ask(), (std::vector<juce::Rectangle<int>> { sparks }));
    m.sparksLive() = false;
    EXPECT_EQ (f.ask(), (std::vector<juce::Rectangle<int>> { sparks })) << "the tick it died";
    EXPECT_TRUE (f.ask().empty()) << "then no more";
}

TEST (FaceRepaints, SparkAreaWithoutSparkPointsLiesAboutTheOrigin)
{
    support::FakeArtTable art;
    auto manifest = facetest::shippedManifest();
    for (int i = 0; i < 9; ++i)
        manifest = manifest.replace ("\"sparkAt" + juce::String (i) + "\"", "\"unusedSpark" + juce::String (i) + "\"");
    facetest::addFaceArt (art, {}, manifest);
    FaceRig rig (art.source(), 100.0f);

    const float reach = 0.6f * std::hypot (31.916f, 57.449f);
    const auto area = rig.model().sparkRepaintArea();
    EXPECT_TRUE (rig.model().sparkArea().isEmpty());
    EXPECT_NEAR (area.getX(), -reach, 1e-3f);
    EXPECT_NEAR (area.getWidth(), 2.0f * reach, 1e-3f);
}
} // namespace
