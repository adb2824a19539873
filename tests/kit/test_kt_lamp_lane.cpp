// The kit lamp, lane and development readout: vector geometry, art frames, descriptions
// for screen readers and when they repaint.
#include "FakeArtTable.h"
#include "RecordingContext.h"
#include "RepaintCounter.h"
#include "TestImages.h"
#include "kt_ArtStore.h"
#include "kt_Colours.h"
#include "kt_DevReadout.h"
#include "kt_Lamp.h"
#include "kt_Lane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using kittest::Drawn;
using kittest::RecordingContext;
using support::FakeArtTable;
using State = kt::Lamp::State;

namespace
{
// Compares each coordinate within 1e-4, because the geometry is computed in float from fractions
// of the size.
void expectRect (juce::Rectangle<float> actual, float x, float y, float w, float h)
{
    EXPECT_NEAR (actual.getX(), x, 1e-4f);
    EXPECT_NEAR (actual.getY(), y, 1e-4f);
    EXPECT_NEAR (actual.getWidth(), w, 1e-4f);
    EXPECT_NEAR (actual.getHeight(), h, 1e-4f);
}

// Paints the widget once into a recording context and returns the recording for queries such as
// only (Drawn::path).
template <typename Widget>
RecordingContext record (Widget& widget)
{
    RecordingContext context;
    juce::Graphics g (context);
    widget.paint (g);
    return context;
}

// Scales the image and the drawing transform by the same factor, so the widget paints in its own
// coordinates at a higher pixel density; at 2 the lane picks its 2x bezel picture.
template <typename Widget>
juce::Image paintImage (Widget& widget, float scale = 1.0f)
{
    auto image = support::blank (juce::roundToInt (static_cast<float> (widget.getWidth()) * scale),
                                 juce::roundToInt (static_cast<float> (widget.getHeight()) * scale));
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    widget.paint (g);
    return image;
}

// Test names from the cases' own names.
template <typename Case>
std::string caseName (const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

// Static text with no value or text interface and no press action: the widget can be read by a
// screen reader but not operated.
template <typename Widget>
void expectStaticText (Widget& c)
{
    auto handler = c.createAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::staticText);
    EXPECT_EQ (handler->getValueInterface(), nullptr);
    EXPECT_EQ (handler->getTextInterface(), nullptr);
    EXPECT_FALSE (handler->getActions().contains (juce::AccessibilityActionType::press));
}

// ---- Lamp -------------------------------------------------------------------------------

TEST (KitLamp, NewLampIsOffStaticTextAndLetsClicksThrough)
{
    kt::Lamp lamp ("Power");
    EXPECT_EQ (lamp.getTitle(), "Power");
    EXPECT_EQ (lamp.getDescription(), "Power: off");
    EXPECT_EQ (lamp.state, State::off);
    EXPECT_EQ (lamp.skin, nullptr);
    // Both start true, so the check proves the lamp cleared them and lets clicks through.
    bool self = true, children = true;
    lamp.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);
    expectStaticText (lamp);
}

TEST (KitLamp, SetStateChangesOnlyWhenStateOrDescriptionDiffer)
{
    kt::Lamp lamp ("Power");
    int repaints = 0;
    // Counts each repaint the lamp asks for, so the test sees exactly when setState decides
    // something changed.
    kittest::countRepaints (lamp, repaints);

    // Same description, new state: stored and repainted.
    lamp.setState (State::good, "");
    EXPECT_EQ (lamp.state, State::good);
    EXPECT_EQ (lamp.getDescription(), "Power: off") << "an empty word reads \"off\" whatever the state";
    EXPECT_EQ (repaints, 1);

    lamp.setState (State::good, "");
    // Same state and same word, so nothing is stored and no repaint is asked for.
    EXPECT_EQ (repaints, 1) << "nothing changed";

    lamp.setState (State::good, "ready");
    EXPECT_EQ (lamp.getDescription(), "Power: ready");
    EXPECT_EQ (repaints, 2) << "same state, new description";

    lamp.setState (State::warn, "ready");
    EXPECT_EQ (lamp.state, State::warn);
    EXPECT_EQ (repaints, 3);
}

// One lamp state and the colour its disc must have.
struct LampColourCase
{
    const char* name;
    State state;
    juce::Colour colour;
};
void PrintTo (const LampColourCase& c, std::ostream* os) { *os << c.name; }

class KitVectorLamp : public ::testing::TestWithParam<LampColourCase>
{
};

// A 40 x 20 lamp: disc 15.2 wide centred in the bounds, glow 20.8 wide over it while lit,
// ring 1.2 wide around the disc.
TEST_P (KitVectorLamp, DiscGlowAndRingOfA40By20Lamp)
{
    // The figures fit fractions of the smaller side, 20: the disc is 0.76 x 20 = 15.2, centred at
    // ((40 - 15.2) / 2, (20 - 15.2) / 2) = (12.4, 2.4). The glow is 1.04 x 20 = 20.8, reaching 0.4
    // past the top and bottom. The ring is 0.06 x 20 = 1.2 wide.
    const auto& c = GetParam();
    kt::Lamp lamp ("Power");
    lamp.setSize (40, 20);
    lamp.setState (c.state, "");
    const auto paths = record (lamp).only (Drawn::path);
    const bool lit = c.state != State::off;
    // An unlit lamp draws the disc and ring only; a lit one adds the glow between them.
    ASSERT_EQ (paths.size(), lit ? 3u : 2u);

    expectRect (paths[0].bounds, 12.4f, 2.4f, 15.2f, 15.2f);
    EXPECT_EQ (paths[0].colour, c.colour);

    if (lit)
    {
        expectRect (paths[1].bounds, 9.6f, -0.4f, 20.8f, 20.8f);
        // The glow is the state's colour at a quarter opacity.
        EXPECT_EQ (paths[1].colour, c.colour.withAlpha (0.25f));
    }

    // The ring is stroked on the disc's outline: its outer edge lies half its width out.
    const auto& ring = paths.back();
    expectRect (ring.bounds, 12.4f - 0.6f, 2.4f - 0.6f, 15.2f + 1.2f, 15.2f + 1.2f);
    EXPECT_EQ (ring.colour, kt::colours::background.withAlpha (0.6f));
}

// An off lamp takes the outline colour, and each lit state takes its own kit colour.
INSTANTIATE_TEST_SUITE_P (States, KitVectorLamp,
                          ::testing::Values (LampColourCase { "off", State::off, kt::colours::outline },
                                             LampColourCase { "warn", State::warn, kt::colours::warn },
                                             LampColourCase { "good", State::good, kt::colours::good },
                                             LampColourCase { "accent", State::accent, kt::colours::accent }),
                          caseName<LampColourCase>);

TEST (KitLamp, TinyLampKeepsARingOfOnePixel)
{
    kt::Lamp lamp ("Power");
    lamp.setSize (10, 10);
    const auto paths = record (lamp).only (Drawn::path);
    ASSERT_EQ (paths.size(), 2u);
    expectRect (paths[0].bounds, 1.2f, 1.2f, 7.6f, 7.6f);
    EXPECT_NEAR (paths[1].bounds.getWidth(), 7.6f + 1.0f, 1e-4f) << "line width max(0.6, 1)";
}

// One strip of lamp frames, an optional manifest giving the frame count, a state and the frame it
// must draw.
struct LampFrameCase
{
    const char* name;
    const char* manifest; // "" for the default count of 3
    int frames;           // cells in the strip
    State state;
    int expectedFrame;
};
void PrintTo (const LampFrameCase& c, std::ostream* os) { *os << c.name; }

class KitLampArt : public ::testing::TestWithParam<LampFrameCase>
{
};

TEST_P (KitLampArt, StateSelectsAFrameCappedAtTheLast)
{
    const auto& c = GetParam();
    // A distinct colour per cell, so a pixel's colour tells which frame was drawn.
    std::vector<juce::Colour> cells;
    for (int i = 0; i < c.frames; ++i)
        cells.push_back (support::cellColour (i));
    FakeArtTable art;
    art.png ("lamp1x_png", support::strip (10, 10, cells));
    // An empty manifest adds no common_json entry, leaving the default count of three frames.
    if (*c.manifest != 0)
        art.json ("common_json", c.manifest);
    kt::ArtStore store (art.source());
    const auto skin = store.makeSkin();

    kt::Lamp lamp ("Power");
    // Set directly; the lamp has no setSkin, and its skin is a plain pointer.
    lamp.skin = &skin;
    lamp.setSize (30, 20);
    lamp.setState (c.state, "");
    const auto image = paintImage (lamp);
    // Sampled near two opposite corners of a 30 x 20 lamp, so the whole bounds must show the one
    // selected cell.
    EXPECT_EQ (image.getPixelAt (1, 1), support::cellColour (c.expectedFrame)) << "stretched over the whole bounds";
    EXPECT_EQ (image.getPixelAt (28, 18), support::cellColour (c.expectedFrame));
}

// States map to frames off 0, warn 1, good 2 and accent 3, each capped at the last frame. With
// three frames accent draws 2, and with one frame every state draws 0.
INSTANTIATE_TEST_SUITE_P (
    Frames, KitLampArt,
    ::testing::Values (LampFrameCase { "OffDrawsFrame0", "", 3, State::off, 0 },
                       LampFrameCase { "WarnDrawsFrame1", "", 3, State::warn, 1 },
                       LampFrameCase { "GoodDrawsFrame2", "", 3, State::good, 2 },
                       LampFrameCase { "AccentOfThreeDrawsFrame2", "", 3, State::accent, 2 },
                       LampFrameCase { "AccentOfFourDrawsFrame3", R"({"frames": {"lamp": 4}})", 4, State::accent, 3 },
                       LampFrameCase { "OneFrameForEveryState", R"({"frames": {"lamp": 1}})", 1, State::good, 0 }),
    caseName<LampFrameCase>);

// An entry that does not decode still gives the skin a lamp pointer. The lamp then paints its
// vector disc, glow and ring as if it had no art.
TEST (KitLamp, UndecodableArtFallsBackToTheVectorLamp)
{
    FakeArtTable art;
    art.add ("lamp1x_png", juce::MemoryBlock ("not a png", 9));
    kt::ArtStore store (art.source());
    const auto skin = store.makeSkin();
    ASSERT_NE (skin.lamp, nullptr);

    kt::Lamp lamp ("Power");
    lamp.skin = &skin;
    lamp.setSize (40, 20);
    lamp.setState (State::good, "");
    const auto paths = record (lamp).only (Drawn::path);
    ASSERT_EQ (paths.size(), 3u);
    EXPECT_EQ (paths[0].colour, kt::colours::good);
}

// ---- Lane -------------------------------------------------------------------------------

TEST (KitLane, NewLaneIsEmptyAndStaticText)
{
    kt::Lane lane ("Level");
    EXPECT_EQ (lane.getTitle(), "Level");
    EXPECT_TRUE (lane.getDescription().isEmpty());
    EXPECT_EQ (lane.value, 0.0f);
    EXPECT_FALSE (lane.bipolar);
    EXPECT_EQ (lane.fill, kt::colours::accent);
    for (const auto& m : lane.marks)
        EXPECT_FALSE (m.on);
    // self starts false, so true proves the lane catches clicks itself, unlike the lamp.
    bool self = false, children = true;
    lane.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self);
    EXPECT_FALSE (children);
    expectStaticText (lane);
}

// A lane 100 x 20 without a skin: dark box, inset 4.4, inner area 91.2 x 11.2.
struct BarCase
{
    const char* name;
    bool bipolar;
    float value;
    float x, width;
};
void PrintTo (const BarCase& c, std::ostream* os) { *os << c.name; }

class KitLaneBar : public ::testing::TestWithParam<BarCase>
{
};

// Without a skin, the lane draws a box and outline as paths and the bar as one rect. The bar is
// drawn even when it has zero width.
TEST_P (KitLaneBar, BarIn100By20Lane)
{
    const auto& c = GetParam();
    kt::Lane lane ("Level");
    lane.setSize (100, 20);
    lane.bipolar = c.bipolar;
    lane.setValue (c.value, "");
    const auto context = record (lane);

    const auto paths = context.only (Drawn::path);
    ASSERT_EQ (paths.size(), 2u) << "the box and its outline";
    expectRect (paths[0].bounds, 0.0f, 0.0f, 100.0f, 20.0f);
    EXPECT_EQ (paths[0].colour, kt::colours::background.darker (0.4f));
    expectRect (paths[1].bounds, 0.0f, 0.0f, 100.0f, 20.0f); // a 1 px line on the half-pixel inset
    EXPECT_EQ (paths[1].colour, kt::colours::outline);

    const auto rects = context.only (Drawn::rect);
    ASSERT_EQ (rects.size(), 1u);
    expectRect (rects[0].bounds, c.x, 4.4f, c.width, 11.2f);
    EXPECT_EQ (rects[0].colour, kt::colours::accent);
}

// The inset is 0.22 x 20 = 4.4, leaving 100 - 8.8 = 91.2 by 20 - 8.8 = 11.2. From the left the bar
// is value x 91.2 wide, so 0.5 gives 45.6. A bipolar bar runs from the centre at 4.4 + 45.6 = 50
// toward the value: 0.25 gives |0.25 - 0.5| x 91.2 = 22.8, starting at 50 - 22.8 = 27.2.
INSTANTIATE_TEST_SUITE_P (Values, KitLaneBar,
                          ::testing::Values (BarCase { "HalfFromTheLeft", false, 0.5f, 4.4f, 45.6f },
                                             BarCase { "FullFromTheLeft", false, 1.0f, 4.4f, 91.2f },
                                             BarCase { "EmptyFromTheLeft", false, 0.0f, 4.4f, 0.0f },
                                             BarCase { "BipolarQuarterEndsAtTheCentre", true, 0.25f, 27.2f, 22.8f },
                                             BarCase { "BipolarThreeQuartersStartsAtTheCentre", true, 0.75f, 50.0f, 22.8f },
                                             BarCase { "BipolarHalfHasNoWidth", true, 0.5f, 50.0f, 0.0f }),
                          caseName<BarCase>);

// An input and what the lane must store for it after clamping to 0..1.
struct LimitCase
{
    const char* name;
    float in, stored;
};
void PrintTo (const LimitCase& c, std::ostream* os) { *os << c.name; }

class KitLaneLimits : public ::testing::TestWithParam<LimitCase>
{
};

TEST_P (KitLaneLimits, ValuesAndMarksAreLimitedToTheUnitRange)
{
    const auto& c = GetParam();
    kt::Lane lane ("Level");
    lane.setValue (0.5f, ""); // so that every case changes the value
    // A non-empty text makes the change count even when the value moves less than the threshold.
    lane.setValue (c.in, "words");
    EXPECT_EQ (lane.value, c.stored);
    // Mark positions go through the same clamp as the value, NaN included.
    lane.setMark (2, c.in, juce::Colours::red, "m");
    EXPECT_EQ (lane.marks[2].position, c.stored);
}

// Infinities clamp to the nearer end and NaN is stored as 0.
INSTANTIATE_TEST_SUITE_P (Inputs, KitLaneLimits,
                          ::testing::Values (LimitCase { "AboveOne", 1.7f, 1.0f }, LimitCase { "BelowZero", -0.3f, 0.0f },
                                             LimitCase { "Inside", 0.25f, 0.25f },
                                             LimitCase { "PlusInfinity", std::numeric_limits<float>::infinity(), 1.0f },
                                             LimitCase { "MinusInfinity", -std::numeric_limits<float>::infinity(), 0.0f },
                                             LimitCase { "NaNReadsAsZero", std::numeric_limits<float>::quiet_NaN(), 0.0f }),
                          caseName<LimitCase>);

TEST (KitLane, NaNValueKeepsThePaintedBarFinite)
{
    kt::Lane lane ("Level");
    lane.setSize (100, 20);
    lane.setValue (0.5f, "");
    lane.setValue (std::numeric_limits<float>::quiet_NaN(), "");
    // The mark is given NaN too, so neither the bar nor any mark rect carries a non-finite
    // coordinate.
    lane.setMark (0, std::numeric_limits<float>::quiet_NaN(), juce::Colours::red, "");
    for (const auto& d : record (lane).only (Drawn::rect))
    {
        EXPECT_TRUE (std::isfinite (d.bounds.getX()));
        EXPECT_TRUE (std::isfinite (d.bounds.getWidth()));
    }
}

TEST (KitLane, SmallChangeWithoutTextIsIgnored)
{
    kt::Lane lane ("Level");
    int repaints = 0;
    kittest::countRepaints (lane, repaints);

    // From the initial 0 to 0.5 is well over the threshold, so this counts as a change.
    lane.setValue (0.5f, "");
    EXPECT_EQ (repaints, 1);

    lane.setValue (0.5005f, "");
    // |0.5005 - 0.5| = 0.0005 is below 0.002, and the text is empty, so nothing is stored or
    // repainted.
    EXPECT_EQ (lane.value, 0.5f) << "below the threshold of 0.002";
    EXPECT_TRUE (lane.getDescription().isEmpty());
    EXPECT_EQ (repaints, 1);

    lane.setValue (0.5005f, "half");
    EXPECT_EQ (lane.value, 0.5005f) << "a text always counts";
    EXPECT_EQ (lane.getDescription(), "Level: half");
    EXPECT_EQ (repaints, 2);

    // 0.8 - 0.5005 is over the threshold, so it repaints; the empty text still keeps the last
    // description.
    lane.setValue (0.8f, "");
    EXPECT_EQ (lane.getDescription(), "Level: half") << "an empty text keeps the description";
    EXPECT_EQ (repaints, 3);
}

// Each mark is a 2-pixel line centred at 4.4 + position x 91.2, over the lane's full height. A
// position of 0.5 gives 4.4 + 45.6 = 50, so the rect starts at 49. An index outside 0..3 does
// nothing, and clearMarks resets all four and repaints once.
TEST (KitLane, MarksAreLinesOverTheFullHeight)
{
    kt::Lane lane ("Level");
    lane.setSize (100, 20);
    int repaints = 0;
    kittest::countRepaints (lane, repaints);

    lane.setMark (0, 0.0f, juce::Colours::red, "start");
    lane.setMark (3, 0.5f, juce::Colours::blue, "half");
    lane.setMark (4, 0.5f, juce::Colours::green, "ignored");
    lane.setMark (-1, 0.5f, juce::Colours::green, "ignored");
    // Only the two calls with valid indexes repainted.
    EXPECT_EQ (repaints, 2) << "indexes outside 0..3 do nothing";
    EXPECT_EQ (lane.marks[0].label, "start");
    EXPECT_TRUE (lane.marks[3].on);
    EXPECT_FALSE (lane.marks[1].on);

    const auto rects = record (lane).only (Drawn::rect);
    // Rects come in paint order: the bar first, then the marks by index.
    ASSERT_EQ (rects.size(), 3u) << "the bar and two marks";
    expectRect (rects[1].bounds, 4.4f - 1.0f, 0.0f, 2.0f, 20.0f);
    EXPECT_EQ (rects[1].colour, juce::Colours::red);
    expectRect (rects[2].bounds, 4.4f + 45.6f - 1.0f, 0.0f, 2.0f, 20.0f);
    EXPECT_EQ (rects[2].colour, juce::Colours::blue);

    lane.clearMarks();
    EXPECT_EQ (repaints, 3);
    for (const auto& m : lane.marks)
    {
        EXPECT_FALSE (m.on);
        EXPECT_EQ (m.position, 0.0f);
        EXPECT_EQ (m.colour, juce::Colours::transparentBlack);
        EXPECT_TRUE (m.label.isEmpty());
    }
    // After clearing, only the bar's rect remains.
    EXPECT_EQ (record (lane).only (Drawn::rect).size(), 1u);
}

TEST (KitLane, NarrowLaneDrawsOnlyItsBackground)
{
    kt::Lane lane ("Level");
    // The inset is 0.22 of the smaller side, 0.22 x 10 = 2.2, so the 30-high lane keeps its box
    // yet has no inner width.
    lane.setSize (10, 30); // inset 6.6 on each side leaves no inner width
    lane.setValue (1.0f, "");
    lane.setMark (0, 0.5f, juce::Colours::red, "");
    const auto context = record (lane);
    // No bar and no mark rect when there is no inner width, though the box and outline still draw.
    EXPECT_EQ (context.only (Drawn::rect).size(), 0u);
    EXPECT_EQ (context.only (Drawn::path).size(), 2u);
}

// Over panel art the lane draws no box or outline, only the bar. A bezel picture takes precedence
// over the panel and is chosen at the pixel scale. A bezel entry that does not decode behaves as
// if it were absent.
TEST (KitLane, BackgroundFromBezelArtOrNoneOnPanelArt)
{
    FakeArtTable withPanel;
    withPanel.png ("panel1x_png", support::solid (10, 10, juce::Colours::grey));
    kt::ArtStore panelStore (withPanel.source());
    const auto panelSkin = panelStore.makeSkin();

    kt::Lane lane ("Level");
    lane.setSize (100, 20);
    lane.skin = &panelSkin;
    auto context = record (lane);
    EXPECT_EQ (context.only (Drawn::path).size(), 0u) << "the lane sits on the panel";
    EXPECT_EQ (context.only (Drawn::rect).size(), 1u) << "the empty bar";

    // Bezel art wins over the panel; at pixel scale 2 its 2x picture is drawn.
    FakeArtTable withBezel;
    withBezel.png ("panel1x_png", support::solid (10, 10, juce::Colours::grey))
        .png ("bezel1x_png", support::solid (100, 20, juce::Colours::green))
        .png ("bezel2x_png", support::solid (200, 40, juce::Colours::blue));
    kt::ArtStore bezelStore (withBezel.source());
    const auto bezelSkin = bezelStore.makeSkin();
    lane.skin = &bezelSkin;
    EXPECT_EQ (paintImage (lane).getPixelAt (1, 1), juce::Colours::green);
    // The 2x picture is blue and the 1x picture green, so the colour shows which one the scale
    // selected.
    EXPECT_EQ (paintImage (lane, 2.0f).getPixelAt (1, 1), juce::Colours::blue);

    // An undecodable bezel falls through to the panel test.
    FakeArtTable badBezel;
    badBezel.png ("panel1x_png", support::solid (10, 10, juce::Colours::grey)).add ("bezel1x_png", juce::MemoryBlock ("x", 1));
    kt::ArtStore badStore (badBezel.source());
    const auto badSkin = badStore.makeSkin();
    lane.skin = &badSkin;
    // No paths because the panel art still applies once the bad bezel is passed over.
    EXPECT_EQ (record (lane).only (Drawn::path).size(), 0u);
}

// ---- Development readout ----------------------------------------------------------------

TEST (KitDevReadout, HiddenSilentAndShowsNothing)
{
    kt::DevReadout readout;
    EXPECT_FALSE (readout.isVisible());
    EXPECT_FALSE (readout.isAccessible());
    bool self = true, children = true;
    readout.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);

    readout.setText ("peak -3 dB");
    EXPECT_TRUE (readout.text.isEmpty());
    readout.setSize (50, 20);
    EXPECT_TRUE (record (readout).drawn.empty());
}
} // namespace
