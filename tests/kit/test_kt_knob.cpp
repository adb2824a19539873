// The kit knob and its value window: layout, vector and art modes, angles, the hover
// window following the parameter.
#include "FakeArtTable.h"
#include "RecordingContext.h"
#include "StandInProcessor.h"
#include "TestImages.h"
#include "TextAreaCheck.h"
#include "kt_ArtStore.h"
#include "kt_Colours.h"
#include "kt_Knob.h"
#include "kt_LookAndFeel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

using support::FakeArtTable;

namespace
{
class KnobTest : public ::testing::Test
{
protected:
    // Adds a 40 x 40 knob picture, a 10 x 10 panel picture and a manifest to the member table as
    // asked, then builds the store and skin from it. A test calls this before setSkin, since the
    // knob only sees the art through the skin. An empty manifest string adds no art_json entry at
    // all.
    void skinWith (bool knobArt, bool panelArt, const juce::String& manifest = {})
    {
        if (knobArt)
            art.png ("knob1x_png", support::solid (40, 40, juce::Colours::red));
        if (panelArt)
            art.png ("panel1x_png", support::solid (10, 10, juce::Colours::grey));
        if (manifest.isNotEmpty())
            art.json ("art_json", manifest);
        store = std::make_unique<kt::ArtStore> (art.source());
        skin = store->makeSkin();
    }

    // Builds a mouse event from the desktop's main mouse source, with the knob as both event and
    // originating component, at the origin, with one click. Tests pass it straight to mouseEnter
    // and mouseExit instead of moving a real pointer.
    juce::MouseEvent mouseEvent()
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        return { source, {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &knob, &knob, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false };
    }

    juce::RangedAudioParameter& charge() { return *processor.apvts.getParameter ("charge"); }

    // Declared before the knob because members initialise in declaration order and the knob's
    // constructor reads processor.apvts.
    kittest::StandInProcessor processor;
    kt::Knob knob { processor.apvts, "charge", "Charge" };
    // The store is built from this table's source inside skinWith, so pictures must be added
    // before that call.
    FakeArtTable art;
    std::unique_ptr<kt::ArtStore> store;
    // setSkin keeps this address in the value window, as SkinWithoutItsArtStaysInVectorMode
    // checks, so the skin must stay in place while the knob paints with it.
    kt::Skin skin;
};

TEST_F (KnobTest, NewKnobIsInVectorMode)
{
    EXPECT_FALSE (knob.artMode());
    EXPECT_EQ (knob.slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (knob.slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_EQ (knob.slider.getTextBoxWidth(), 72);
    EXPECT_EQ (knob.slider.getTextBoxHeight(), 18);
    EXPECT_TRUE (knob.slider.isTextBoxEditable());
    EXPECT_EQ (knob.slider.getTitle(), "Charge");
    EXPECT_EQ (knob.nameLabel.getText(), "Charge");
    EXPECT_TRUE (knob.nameLabel.isVisible());
    // Both flags start true, so the check only passes if getInterceptsMouseClicks cleared each of
    // them.
    bool self = true, children = true;
    knob.nameLabel.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);
    knob.valueWindow.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children) << "the window never blocks the dial";
    EXPECT_EQ (knob.valueWindow.getTitle(), "Charge");
    EXPECT_FALSE (knob.valueWindow.isVisible());
    EXPECT_FALSE (knob.slider.getProperties().contains ("ktKnobArt"));

    // Enabling the window and hovering is still not enough in vector mode; only art mode lets the
    // window appear.
    knob.setValueWindowEnabled (true);
    knob.mouseEnter (mouseEvent());
    EXPECT_FALSE (knob.valueWindow.isVisible()) << "never in vector mode";
}

// The binding works both ways. A host-side change moves the slider, and a slider change with
// synchronous notification writes the parameter. Values are compared as proportions of the
// slider's length, so the check holds whatever the parameter's range is.
TEST_F (KnobTest, SliderIsBoundToTheParameter)
{
    charge().setValueNotifyingHost (0.25f);
    EXPECT_NEAR (knob.slider.valueToProportionOfLength (knob.slider.getValue()), 0.25, 1e-6);
    knob.slider.setValue (knob.slider.proportionOfLengthToValue (0.75), juce::sendNotificationSync); // as a drag does
    EXPECT_NEAR (charge().getValue(), 0.75f, 1e-6f);
}

// Expected child bounds after resized for one knob size, with the name shown or hidden;
// labelBounds is only checked when label is true.
struct LayoutCase
{
    int w, h;
    bool label;
    juce::Rectangle<int> labelBounds, slider, window;
};

const LayoutCase layouts[] = {
    { 100, 118, true, { 0, 0, 100, 18 }, { 0, 18, 100, 100 }, { 19, 78, 62, 24 } },
    { 100, 100, false, {}, { 0, 0, 100, 100 }, { 19, 60, 62, 24 } },
    { 100, 10, true, { 0, 0, 100, 10 }, { 0, 10, 100, 0 }, { 19, 10, 62, 0 } }, // shorter than the label
    { 201, 201, true, { 0, 0, 201, 18 }, { 0, 18, 201, 183 }, { 38, 128, 125, 44 } },
};

TEST_F (KnobTest, LayoutOfLabelSliderAndWindow)
{
    for (const auto& c : layouts)
    {
        SCOPED_TRACE (juce::String (c.w) + "x" + juce::String (c.h));
        // setNameVisible comes before the layout so resized sees the label choice.
        knob.setNameVisible (c.label);
        knob.setSize (c.w, c.h);
        // Called explicitly because JUCE's setSize only calls resized when the bounds change, and
        // a label change alone would not move anything.
        knob.resized();
        if (c.label)
        {
            EXPECT_EQ (knob.nameLabel.getBounds(), c.labelBounds);
        }
        EXPECT_EQ (knob.slider.getBounds(), c.slider);
        EXPECT_EQ (knob.valueWindow.getBounds(), c.window);
    }
}

// With panel art but no knob picture, the knob stays in vector mode. It still records the art name
// on the slider as ktKnobArt and still hands the skin to the value window, so both happen whether
// or not art mode follows.
TEST_F (KnobTest, SkinWithoutItsArtStaysInVectorMode)
{
    skinWith (false, true);
    knob.setSkin (&skin, "dial");
    EXPECT_FALSE (knob.artMode());
    EXPECT_EQ (knob.slider.getProperties()["ktKnobArt"].toString(), "dial");
    EXPECT_EQ (knob.slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_TRUE (knob.nameLabel.isVisible());
    EXPECT_EQ (knob.valueWindow.skin, &skin);
}

// Art mode removes the text box. The name label is hidden only when panel art exists, and then the
// slider starts at y 0 instead of under the 18-pixel label. The same knob is reused across both
// rounds, so each round also checks the switch back to vector mode, including the 72-wide text
// box.
TEST_F (KnobTest, ArtModeDropsTheTextBoxAndHidesTheLabelOnPanelArt)
{
    for (const bool panel : { false, true })
    {
        SCOPED_TRACE (panel ? "panel art" : "no panel art");
        FakeArtTable table;
        table.png ("knob1x_png", support::solid (40, 40, juce::Colours::red));
        if (panel)
            table.png ("panel1x_png", support::solid (10, 10, juce::Colours::grey));
        kt::ArtStore s (table.source());
        auto sk = s.makeSkin();

        knob.setSize (100, 118);
        knob.setSkin (&sk, "knob");
        EXPECT_TRUE (knob.artMode());
        EXPECT_EQ (knob.slider.getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_EQ (knob.nameLabel.isVisible(), ! panel);
        EXPECT_EQ (knob.slider.getY(), panel ? 0 : 18);

        // Passing a null skin is the way back to vector mode; it also happens before the loop's
        // local skin goes out of scope.
        knob.setSkin (nullptr, "knob"); // back to vector mode
        EXPECT_FALSE (knob.artMode());
        EXPECT_TRUE (knob.nameLabel.isVisible());
        EXPECT_EQ (knob.slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_EQ (knob.slider.getTextBoxWidth(), 72);
    }
}

// Manifest angles in degrees become slider radians with stopAtEnd set. A negative start moves both
// ends by whole turns until the start is not negative, so -150..150 becomes 210..510 degrees. A
// start past its end (30, 10) leaves the slider's own angles untouched. Each case builds a new
// knob, so before is always the untouched default.
TEST_F (KnobTest, ManifestAnglesBecomeRotaryParametersWithoutNegativeAngles)
{
    // One degree in radians, as a float, so the expected values are computed in the same precision
    // as the knob's.
    const float degree = 0.017453292f;
    const struct
    {
        const char* manifest;
        float start, end; // radians expected; NaN: unchanged
    } cases[] = {
        { R"({"knob": {"startDegrees": -150, "endDegrees": 150}})", 210.0f * degree, 510.0f * degree },
        { R"({"knob": {"startDegrees": -127.28, "endDegrees": 102.57}})", -127.28f * degree + 6.2831855f, 102.57f * degree + 6.2831855f },
        { R"({"knob": {"startDegrees": 20, "endDegrees": 90}})", 20.0f * degree, 90.0f * degree },
        { R"({"knob": {"startDegrees": -400, "endDegrees": -370}})", -400.0f * degree + 2 * 6.2831855f, -370.0f * degree + 2 * 6.2831855f },
        { R"({"knob": {"startDegrees": 30, "endDegrees": 10}})", NAN, NAN },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.manifest);
        // A fresh knob per case, so earlier cases' angles cannot leak into before.
        kt::Knob k (processor.apvts, "charge", "Charge");
        const auto before = k.slider.getRotaryParameters();
        FakeArtTable table;
        table.png ("knob1x_png", support::solid (40, 40, juce::Colours::red)).json ("art_json", c.manifest);
        kt::ArtStore s (table.source());
        auto sk = s.makeSkin();
        k.setSkin (&sk, "knob");

        const auto after = k.slider.getRotaryParameters();
        // A NaN start marks the case whose manifest is rejected.
        if (std::isnan (c.start))
        {
            EXPECT_FLOAT_EQ (after.startAngleRadians, before.startAngleRadians);
            EXPECT_FLOAT_EQ (after.endAngleRadians, before.endAngleRadians);
        }
        else
        {
            EXPECT_NEAR (after.startAngleRadians, c.start, 1e-5f);
            EXPECT_NEAR (after.endAngleRadians, c.end, 1e-5f);
            EXPECT_TRUE (after.stopAtEnd);
        }
    }
}

// How the knob used to move a negative start angle: one whole turn at a time, in float.
// It never ended once a turn fell below half the float spacing of the angle.
std::pair<float, float> byWholeTurns (float start, float end)
{
    // Each pass adds the float turn to both angles and rounds each sum back to float. The end is
    // therefore rounded once per pass: a start of -400 degrees takes two passes and two roundings.
    while (start < 0.0f)
    {
        start += 6.2831855f;
        end += 6.2831855f;
    }
    return { start, end };
}

// One manifest angle pair, given in double so values beyond float range and non-finite values can
// be tried, together with the check that applies to it.
struct AngleCase
{
    const char* name;
    double startDegrees, endDegrees;
    enum
    {
        asByWholeTurns, // bit for bit what the loop gave
        startAsByWholeTurns, // the start bit for bit, the end within a float step of the loop's
        // The start lands in [0, one turn) and differs from the manifest start only by whole
        // turns; the span from start to end is kept within a tolerance.
        sameDialPosition,
        fallback // the slider's own angles, as when the manifest gives none
    } expect;
};
// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo (const AngleCase& c, std::ostream* os) { *os << c.name; }
// Turns each case's name into the instantiation's suffix; gtest needs these to be distinct and
// made only of letters, digits and underscores.
std::string angleCaseName (const ::testing::TestParamInfo<AngleCase>& info) { return info.param.name; }

// Used only as a direction for nextafter, to find the float neighbours on either side of the
// reference end.
constexpr float inf32 = std::numeric_limits<float>::infinity();

// Reuses the knob fixture with one AngleCase per instantiation.
class KnobAngles : public KnobTest, public ::testing::WithParamInterface<AngleCase>
{
};

TEST_P (KnobAngles, StartAngleMovesIntoTheFirstTurn)
{
    const auto& c = GetParam();
    // Knob art with no manifest file; the angles are put into the parsed manifest directly
    // instead. This lets infinities and NaN, which JSON text cannot spell, reach the reader.
    skinWith (true, false);
    // Handed to juce::var, whose reference counting owns the object from then on.
    auto angles = new juce::DynamicObject();
    angles->setProperty ("startDegrees", c.startDegrees);
    angles->setProperty ("endDegrees", c.endDegrees);
    auto layer = new juce::DynamicObject();
    layer->setProperty ("knob", juce::var (angles));
    skin.manifest.layers.add (juce::var (layer));

    const auto before = knob.slider.getRotaryParameters();
    // What the manifest reader alone gives, with the slider's current angles as its fallback.
    // Comparing against this keeps errors in reading apart from errors in moving the start.
    const auto read = skin.manifest.knobAngles ({ before.startAngleRadians, before.endAngleRadians });
    // The skin is set only after the manifest layer is added, so setSkin reads the angles just
    // built.
    knob.setSkin (&skin, "knob");
    const auto after = knob.slider.getRotaryParameters();
    // Checked for every case, fallback ones included, so art mode sets stopAtEnd whatever the
    // angles are.
    EXPECT_TRUE (after.stopAtEnd);

    constexpr float turn = 6.2831855f;
    switch (c.expect)
    {
        case AngleCase::asByWholeTurns:
        {
            // The reference loop applied to the same float inputs; one pass or none must match it
            // bit for bit.
            const auto [start, end] = byWholeTurns (read.getStart(), read.getEnd());
            EXPECT_EQ (after.startAngleRadians, start);
            EXPECT_EQ (after.endAngleRadians, end);
            break;
        }
        case AngleCase::startAsByWholeTurns:
        {
            // The loop rounds the end at each of its two turns, the knob once.
            const auto [start, end] = byWholeTurns (read.getStart(), read.getEnd());
            EXPECT_EQ (after.startAngleRadians, start);
            // The end may sit one float step either side of the loop's result, the difference of
            // one rounding against two.
            EXPECT_GE (after.endAngleRadians, std::nextafter (end, -inf32));
            EXPECT_LE (after.endAngleRadians, std::nextafter (end, inf32));
            break;
        }
        case AngleCase::sameDialPosition:
        {
            // The moved start must lie in the first turn, [0, 2π).
            EXPECT_GE (after.startAngleRadians, 0.0f);
            EXPECT_LT (after.startAngleRadians, turn);
            // Subtracted in long double so the difference from a far-out float start is not
            // rounded back to float precision.
            const long double moved = static_cast<long double> (after.startAngleRadians) - read.getStart();
            // The nearest whole number of turns; whatever is left over after removing them must be
            // close to zero.
            const long double turns = std::round (moved / turn);
            EXPECT_NEAR (static_cast<double> (moved - turns * turn), 0.0, 1e-5) << "whole turns only";
            // Far out the end keeps only a float's precision of its distance.
            const double range = static_cast<double> (read.getEnd()) - static_cast<double> (read.getStart());
            EXPECT_NEAR (after.endAngleRadians - after.startAngleRadians, range, 1e-3 + 2e-7 * range);
            break;
        }
        // Non-finite input on either end leaves both of the slider's angles as they were.
        case AngleCase::fallback:
            EXPECT_EQ (after.startAngleRadians, before.startAngleRadians);
            EXPECT_EQ (after.endAngleRadians, before.endAngleRadians);
            break;
    }
}

// Double infinity for the manifest values, which are read as doubles.
const double inf = std::numeric_limits<double>::infinity();

// Inputs that need no pass or one pass must match the loop exactly; two-pass inputs may differ at
// the end by one step. From ten turns out, only the dial position and span are checked, and any
// non-finite value on either end falls back.
INSTANTIATE_TEST_SUITE_P (
    Manifest, KnobAngles,
    ::testing::Values (AngleCase { "KitDefault", -150.0, 150.0, AngleCase::asByWholeTurns },
                       AngleCase { "PlugIn", -127.28, 102.57, AngleCase::asByWholeTurns },
                       AngleCase { "JustBelowZero", -0.001, 10.0, AngleCase::asByWholeTurns },
                       AngleCase { "WholeTurnLandsOnZero", -360.0, 0.0, AngleCase::asByWholeTurns },
                       AngleCase { "TwoTurns", -400.0, -370.0, AngleCase::startAsByWholeTurns },
                       AngleCase { "AlmostTwoTurns", -719.9, 30.0, AngleCase::startAsByWholeTurns },
                       AngleCase { "TwoTurnsEndAStepOff", -529.0, -129.0, AngleCase::startAsByWholeTurns },
                       AngleCase { "PositiveStays", 20.0, 90.0, AngleCase::asByWholeTurns },
                       AngleCase { "TenTurns", -3600.5, -3500.0, AngleCase::sameDialPosition },
                       AngleCase { "ThousandsOfTurns", -1.0e6, -1.0e6 + 300.0, AngleCase::sameDialPosition },
                       AngleCase { "TooFarForTurnByTurn", -8.0e9, 150.0, AngleCase::sameDialPosition },
                       AngleCase { "FarBeyond", -1.0e30, 0.0, AngleCase::sameDialPosition },
                       AngleCase { "MinusInfinity", -inf, 150.0, AngleCase::fallback },
                       AngleCase { "InfiniteEnd", -150.0, inf, AngleCase::fallback },
                       AngleCase { "NotANumber", std::numeric_limits<double>::quiet_NaN(), 150.0, AngleCase::fallback }),
    angleCaseName);

// In art mode the window appears on hover and tracks the value whether the change comes from the
// host or from the slider; mouseExit hides it.
TEST_F (KnobTest, ValueWindowShowsOnHoverInArtModeAndFollowsTheParameter)
{
    skinWith (true, false);
    knob.setSize (100, 118);
    knob.setSkin (&skin, "knob");
    EXPECT_FALSE (knob.valueWindow.isVisible()) << "not shown by setSkin";

    // Set before hovering, so the first text the window shows belongs to the half value.
    charge().setValueNotifyingHost (0.5f);
    knob.mouseEnter (mouseEvent());
    ASSERT_TRUE (knob.valueWindow.isVisible());
    // The expected text is the slider's own formatting of its current value, so the check does not
    // depend on how the parameter formats text.
    const auto text = [this] { return knob.slider.getTextFromValue (knob.slider.getValue()); };
    EXPECT_EQ (knob.valueWindow.text, text());
    // The description is the title, a colon and space, then the shown text.
    EXPECT_EQ (knob.valueWindow.getDescription(), "Charge: " + text());

    // A host change reaches the slider through the attachment, and the window follows.
    charge().setValueNotifyingHost (0.125f);
    EXPECT_EQ (knob.valueWindow.text, text());
    // Kept so the drag below is shown to change the text, not merely to leave both sides equal.
    const auto atEighth = knob.valueWindow.text;

    knob.slider.setValue (knob.slider.proportionOfLengthToValue (0.9), juce::sendNotificationSync); // as a drag does
    EXPECT_NE (knob.valueWindow.text, atEighth);
    EXPECT_EQ (knob.valueWindow.text, text());

    knob.mouseExit (mouseEvent());
    EXPECT_FALSE (knob.valueWindow.isVisible()) << "no hover and no drag";
}

// Disabling hides the window at once and blocks later hovers. Re-enabling waits for the next
// hover. Dropping the skin hides the window again.
TEST_F (KnobTest, ValueWindowCanBeForbidden)
{
    skinWith (true, false);
    knob.setSkin (&skin, "knob");
    knob.mouseEnter (mouseEvent());
    ASSERT_TRUE (knob.valueWindow.isVisible());

    knob.setValueWindowEnabled (false);
    EXPECT_FALSE (knob.valueWindow.isVisible());
    knob.mouseEnter (mouseEvent());
    EXPECT_FALSE (knob.valueWindow.isVisible());

    knob.setValueWindowEnabled (true);
    EXPECT_FALSE (knob.valueWindow.isVisible()) << "shows at the next hover, not now";
    knob.mouseEnter (mouseEvent());
    EXPECT_TRUE (knob.valueWindow.isVisible());

    knob.setSkin (nullptr, "knob");
    EXPECT_FALSE (knob.valueWindow.isVisible());
}

// A disable made while still in vector mode survives the later switch into art mode.
TEST_F (KnobTest, ForbiddenBeforeArtModeStaysForbidden)
{
    knob.setValueWindowEnabled (false);
    skinWith (true, false);
    knob.setSkin (&skin, "knob");
    knob.mouseEnter (mouseEvent());
    EXPECT_FALSE (knob.valueWindow.isVisible());
}

// A knob whose ID is missing from the state still constructs, and moving its slider leaves the
// real parameter at its default.
TEST_F (KnobTest, UnknownParameterLeavesTheKnobUnbound)
{
    kt::Knob loose (processor.apvts, "nothing", "Loose");
    loose.slider.setValue (3.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (charge().getValue(), charge().getDefaultValue());
}

// A non-empty spoken form replaces the shown text in the description, while text keeps what is
// drawn. A lone window catches clicks itself, unlike the one inside a knob. Its accessibility
// handler reads as static text with no value interface.
TEST (ValueWindow, DescriptionIsTitleAndShownText)
{
    kt::ValueWindow w ("Value");
    EXPECT_EQ (w.getTitle(), "Value");
    // self starts false, so a true result proves it was written.
    bool self = false, children = true;
    w.getInterceptsMouseClicks (self, children);
    EXPECT_TRUE (self);
    EXPECT_FALSE (children);
    w.setText ("12.5", "");
    EXPECT_EQ (w.text, "12.5");
    EXPECT_EQ (w.getDescription(), "Value: 12.5");
    w.setText ("12.5", "twelve and a half");
    EXPECT_EQ (w.getDescription(), "Value: twelve and a half");
    w.setText ("13", "twelve and a half");
    EXPECT_EQ (w.text, "13");

    auto handler = w.createAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::staticText);
    EXPECT_EQ (handler->getValueInterface(), nullptr);
}

// Paints the window at scale 1 onto a blank image of its own size.
juce::Image paintWindow (kt::ValueWindow& w)
{
    auto image = support::blank (w.getWidth(), w.getHeight());
    juce::Graphics g (image);
    w.paint (g);
    return image;
}

TEST (ValueWindow, WithoutSkinDrawsADarkBoxAndTheBodyFont)
{
    kt::ValueWindow w ("Value");
    w.setSize (62, 24);
    auto image = paintWindow (w);
    EXPECT_EQ (image.getPixelAt (31, 12), kt::colours::background.darker (0.4f)) << "empty text: the box alone";
    // The top row carries the outline colour, over the box.
    EXPECT_EQ (image.getPixelAt (31, 0), kt::colours::outline);

    w.setText ("88", "");
    const auto withText = paintWindow (w);
    EXPECT_GT (support::countDifferences (image, withText), 0);
    // Six per cent of 62 is 3.72, so column 2 lies left of where text can begin.
    EXPECT_EQ (withText.getPixelAt (2, 12), kt::colours::background.darker (0.4f)) << "text inset by 6% of the width";

    w.setDimmed (true);
    EXPECT_TRUE (w.dimmed);
    EXPECT_GT (support::countDifferences (withText, paintWindow (w)), 0) << "dimmed text colour";
}

// The box's exact figures: a rounded rect over the bounds with corners of radius 4, and
// a one-pixel outline centred half a pixel inside them.
TEST (ValueWindow, BoxCornerAndOutline)
{
    kt::ValueWindow w ("Value");
    w.setSize (100, 50);
    kittest::RecordingContext context;
    juce::Graphics g (context);
    w.paint (g);

    // Exactly two filled paths, in order: the box, then the outline's stroke.
    const auto paths = context.only (kittest::Drawn::path);
    ASSERT_EQ (paths.size(), 2u);
    const auto& box = paths[0];
    const auto& outline = paths[1];
    EXPECT_EQ (box.colour, kt::colours::background.darker (0.4f));
    EXPECT_EQ (outline.colour, kt::colours::outline);
    for (const auto* d : { &box, &outline }) // the outline 0.5 inside the bounds, 1 wide
    {
        EXPECT_NEAR (d->bounds.getX(), 0.0f, 1e-4f);
        EXPECT_NEAR (d->bounds.getY(), 0.0f, 1e-4f);
        EXPECT_NEAR (d->bounds.getRight(), 100.0f, 1e-4f);
        EXPECT_NEAR (d->bounds.getBottom(), 50.0f, 1e-4f);
    }

    // A point counts as inside within a tolerance of 0.001.
    const auto inside = [] (const kittest::Drawn& d, juce::Point<float> p) { return d.shape.contains (p, 0.001f); };

    // A corner of radius 4 passes through (4 - 4 / sqrt 2) = 1.17 on the diagonal.
    EXPECT_FALSE (inside (box, { 1.0f, 1.0f }));
    // 1.35 lies just past the corner's 1.17 on the diagonal, so it is inside; (0.2, 25) shows the
    // left edge is not rounded away midway down.
    EXPECT_TRUE (inside (box, { 1.35f, 1.35f }));
    EXPECT_TRUE (inside (box, { 0.2f, 25.0f }));
    // The bottom-right corner mirrors the top-left one: 100 - 1.35 = 98.65 is inside and 100 - 1 =
    // 99 is not.
    EXPECT_TRUE (inside (box, { 98.65f, 48.65f }));
    EXPECT_FALSE (inside (box, { 99.0f, 49.0f }));

    // The outline covers the outermost pixel of each side and nothing inside it; its
    // corners are rounded too.
    for (const auto p : { juce::Point<float> (0.25f, 25.0f), { 0.75f, 25.0f }, { 50.0f, 0.25f }, { 99.75f, 25.0f },
                          { 50.0f, 49.75f } })
        EXPECT_TRUE (inside (outline, p)) << p.toString();
    // These lie just inside the outline's pixel, or, as with (0.25, 0.25), in the corner that the
    // rounding cuts away.
    for (const auto p : { juce::Point<float> (1.25f, 25.0f), { 50.0f, 1.25f }, { 98.75f, 25.0f }, { 50.0f, 25.0f },
                          { 0.25f, 0.25f } })
        EXPECT_FALSE (inside (outline, p)) << p.toString();
}

// The text area: 6 % of the width in from each side, and the text 0.62 of the height,
// centred. A text far too long is cut to the glyphs that fit the area, so its glyphs show
// the area's width and place; in a window this wide the cut moves by several glyphs with
// each per cent of inset.
TEST (ValueWindow, TextAreaInsets)
{
    kt::ValueWindow w ("Value");
    w.setSize (2000, 50);
    // Two hundred eights are far wider than the 1760-pixel area, so the drawn glyphs end where the
    // area does.
    const auto text = juce::String::repeatedString ("8", 200);
    w.setText (text, "");
    // Dimming must change only the glyph colour, never the layout.
    for (const bool dimmed : { false, true })
    {
        SCOPED_TRACE (dimmed ? "dimmed" : "plain");
        w.setDimmed (dimmed);
        kittest::RecordingContext context;
        juce::Graphics g (context);
        w.paint (g);

        // 6 % of 2000 is 120 on each side, leaving 2000 - 240 = 1760 wide. 0.62 x 50 = 31 tall,
        // centred at (50 - 31) / 2 = 9.5.
        const juce::Rectangle<float> area (120.0f, 9.5f, 1760.0f, 31.0f);
        const auto font = kt::LookAndFeel::bodyFont (31.0f);
        kittest::expectTextLaidOutIn (context, font, text, area);
        for (const auto& glyph : context.only (kittest::Drawn::glyph))
            ASSERT_EQ (glyph.colour, dimmed ? kt::colours::textDim : kt::colours::text);
    }
}

// Over panel art the window draws no box, so an empty window paints nothing and the corner stays
// transparent even with text. A bezel picture, when present, fills the window instead.
TEST (ValueWindow, PanelArtShowsThroughAndBezelArtIsTheBackground)
{
    FakeArtTable art;
    art.png ("panel1x_png", support::solid (10, 10, juce::Colours::grey));
    kt::ArtStore store (art.source());
    const auto skin = store.makeSkin();
    kt::ValueWindow w ("Value");
    w.skin = &skin;
    w.setSize (62, 24);
    EXPECT_FALSE (support::anyPixel (paintWindow (w)));
    w.setText ("8", "");
    EXPECT_TRUE (support::anyPixel (paintWindow (w)));
    // Pixel (1, 1) is in the corner, outside the text, so it only shows what the background does.
    EXPECT_EQ (paintWindow (w).getPixelAt (1, 1).getAlpha(), 0);

    FakeArtTable withBezel;
    withBezel.png ("panel1x_png", support::solid (10, 10, juce::Colours::grey))
        .png ("bezel1x_png", support::solid (62, 24, juce::Colours::green));
    kt::ArtStore bezelStore (withBezel.source());
    const auto bezelSkin = bezelStore.makeSkin();
    w.skin = &bezelSkin;
    // The bezel is the window's own 62 x 24 size, so its colour reaches the corner pixel.
    EXPECT_EQ (paintWindow (w).getPixelAt (1, 1), juce::Colours::green);
}
} // namespace
