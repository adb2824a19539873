// The kit look-and-feel: palette on JUCE's colour ids, fonts, and knobs, buttons and
// toggles from art strips or vectors.
#include "FakeArtTable.h"
#include "TestImages.h"
#include "kt_ArtStore.h"
#include "kt_Colours.h"
#include "kt_LookAndFeel.h"

#include <gtest/gtest.h>

using support::FakeArtTable;

namespace
{
TEST (KitLookAndFeel, SetsThePaletteOnJuceColourIds)
{
    const struct
    {
        int id;
        juce::Colour colour;
    } cases[] = {
        { juce::ResizableWindow::backgroundColourId, kt::colours::background },
        { juce::Slider::rotarySliderFillColourId, kt::colours::accent },
        { juce::Slider::rotarySliderOutlineColourId, kt::colours::accentSoft },
        { juce::Slider::thumbColourId, kt::colours::text },
        { juce::Slider::textBoxTextColourId, kt::colours::text },
        { juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack },
        { juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack },
        { juce::Label::textColourId, kt::colours::text },
        { juce::TextButton::buttonColourId, kt::colours::panel },
        { juce::TextButton::buttonOnColourId, kt::colours::accent },
        { juce::TextButton::textColourOffId, kt::colours::text },
        { juce::TextButton::textColourOnId, kt::colours::background },
        { juce::ToggleButton::textColourId, kt::colours::text },
        { juce::ToggleButton::tickColourId, kt::colours::accent },
        { juce::ComboBox::backgroundColourId, kt::colours::panel },
        { juce::ComboBox::textColourId, kt::colours::text },
        { juce::ComboBox::outlineColourId, kt::colours::outline },
        { juce::PopupMenu::backgroundColourId, kt::colours::panel },
        { juce::PopupMenu::textColourId, kt::colours::text },
        { juce::PopupMenu::highlightedBackgroundColourId, kt::colours::accent },
        { juce::PopupMenu::highlightedTextColourId, kt::colours::background },
    };

    kt::LookAndFeel lf;
    // A fresh look-and-feel has no skin, so every colour read here is the palette it installs for
    // vector drawing, and the KitVectorKnob tests below draw without art for the same reason.
    EXPECT_EQ (lf.skin, nullptr);
    for (const auto& c : cases)
        EXPECT_EQ (lf.findColour (c.id).getARGB(), c.colour.getARGB()) << "colour id 0x" << std::hex << c.id;

    // Two palette entries are also pinned to literal ARGB values, so a change to the palette
    // itself shows up here and not only in the id table.
    EXPECT_EQ (kt::colours::background.getARGB(), 0xff1f1d1bu);
    EXPECT_EQ (kt::colours::warn.getARGB(), 0xffffc857u);
}

// Both fonts take exactly the height they are asked for. The title font is bold, and the body font
// is neither bold nor italic.
TEST (KitLookAndFeel, TwoFontsOfTheDefaultTypeface)
{
    const auto title = kt::LookAndFeel::titleFont (16.0f);
    const auto body = kt::LookAndFeel::bodyFont (12.5f);
    EXPECT_FLOAT_EQ (title.getHeight(), 16.0f);
    EXPECT_TRUE (title.isBold());
    EXPECT_FLOAT_EQ (body.getHeight(), 12.5f);
    EXPECT_FALSE (body.isBold());
    EXPECT_FALSE (body.isItalic());
    // A juce::Font built from a height alone carries the default typeface, so this checks that
    // neither kit font names a typeface of its own. The 10 px height plays no part in the check.
    EXPECT_EQ (title.getTypefaceName(), juce::Font (10.0f).getTypefaceName());
    EXPECT_EQ (body.getTypefaceName(), juce::Font (10.0f).getTypefaceName());
}

TEST (KitLookAndFeel, SliderTextBoxAndLabelFont)
{
    kt::LookAndFeel lf;
    juce::Slider slider;
    // createSliderTextBox hands back a raw pointer, and the unique_ptr takes ownership so the
    // label is deleted at the end of the test.
    std::unique_ptr<juce::Label> box (lf.createSliderTextBox (slider));
    // The text box height is fixed at 14 px whatever the slider is, while getLabelFont below
    // returns the label's own 31 px font unchanged.
    EXPECT_FLOAT_EQ (box->getFont().getHeight(), 14.0f);
    EXPECT_EQ (box->getJustificationType(), juce::Justification::centred);

    juce::Label label;
    label.setFont (juce::Font (31.0f));
    EXPECT_FLOAT_EQ (lf.getLabelFont (label).getHeight(), 31.0f);
}

// A look-and-feel over a skin built from a test table.
class SkinnedLook : public ::testing::Test
{
protected:
    // Call this only after the test has added its entries to art, because the store reads the
    // table when it is built. lf.skin then points at the skin member, so the fixture must outlive
    // every draw.
    void build()
    {
        store = std::make_unique<kt::ArtStore> (art.source());
        skin = store->makeSkin();
        lf.skin = &skin;
    }

    // Renders one rotary slider into a transparent square of size pixels. Angles are in radians,
    // with a default sweep of -2.6 to 2.6.
    juce::Image knob (float pos, int size = 60, float start = -2.6f, float end = 2.6f)
    {
        auto image = support::blank (size, size);
        juce::Graphics g (image);
        lf.drawRotarySlider (g, 0, 0, size, size, pos, start, end, slider);
        return image;
    }

    // Declared before store and skin, so it is built first and destroyed last.
    FakeArtTable art;
    std::unique_ptr<kt::ArtStore> store;
    kt::Skin skin;
    kt::LookAndFeel lf;
    juce::Slider slider;
};

// Gives n distinct colours, one per strip frame, so that a single sampled pixel tells which frame
// was drawn.
std::vector<juce::Colour> cells (int n)
{
    std::vector<juce::Colour> c;
    for (int i = 0; i < n; ++i)
        c.push_back (support::cellColour (i));
    return c;
}

// Expected frames from the table: 6 frames at 0.5 gives frame 2, 5 frames at 0.5 gives frame 2, 6
// frames at 1.0 gives the last frame, 5, and 2 frames at 0.74 gives frame 1.
TEST_F (SkinnedLook, KnobStripDrawsTheFrameOfThePosition)
{
    const struct
    {
        int frames;
        float pos;
        int expected;
    } cases[] = { { 6, 0.5f, 2 }, { 5, 0.5f, 2 }, { 6, 1.0f, 5 }, { 6, 0.0f, 0 }, { 2, 0.74f, 1 }, { 4, 0.5f, 2 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.frames) + " frames at " + juce::String (c.pos));
        // Each case builds its own table, store and skin, so one frame count cannot leak into the
        // next. lf.skin is pointed at the local skin before every draw and is never used after the
        // loop.
        FakeArtTable table;
        table.png ("knob1x_png", support::strip (48, 48, cells (c.frames)))
            .json ("common_json", "{\"frames\": {\"knob\": " + juce::String (c.frames) + "}}");
        kt::ArtStore s (table.source());
        auto sk = s.makeSkin();
        lf.skin = &sk;

        const auto image = knob (c.pos);
        EXPECT_EQ (image.getPixelAt (30, 30), support::cellColour (c.expected));
        EXPECT_EQ (image.getPixelAt (7, 7), support::cellColour (c.expected)) << "stretched into the bounds";
        // The art sits inside a 6 px margin on the 60 px knob. (7, 7) lies inside that margin and
        // must show the frame, while (5, 30) lies outside it and must stay empty.
        EXPECT_EQ (image.getPixelAt (5, 30).getAlpha(), 0) << "6 pixels of margin";
    }
}

// With a sweep of 0 to pi, position 0 draws the art unturned, so (30, 12) in the top half shows
// red. Position 1 turns it by pi, which brings the blue half to the top.
TEST_F (SkinnedLook, KnobWithoutAStripTurnsAsAWhole)
{
    // Top half red, bottom half blue.
    auto picture = support::solid (48, 48, juce::Colours::blue);
    picture.clear ({ 0, 0, 48, 24 }, juce::Colours::red);

    // An empty manifest, a count of 1 and a count of 0 must all give the same rotated single
    // image, not a frame strip.
    for (const char* manifest : { "{}", R"({"frames": {"knob": 1}})", R"({"frames": {"knob": 0}})" })
    {
        SCOPED_TRACE (manifest);
        FakeArtTable table;
        table.png ("knob1x_png", picture).json ("art_json", manifest);
        kt::ArtStore s (table.source());
        auto sk = s.makeSkin();
        lf.skin = &sk;

        EXPECT_EQ (knob (0.0f, 60, 0.0f, juce::MathConstants<float>::pi).getPixelAt (30, 12), juce::Colours::red);
        EXPECT_EQ (knob (1.0f, 60, 0.0f, juce::MathConstants<float>::pi).getPixelAt (30, 12), juce::Colours::blue)
            << "turned half a turn";
    }
}

// The slider's ktKnobArt property picks the art name used in place of knob. A name with no art
// behind it draws the vector knob, whose centre is panel coloured.
TEST_F (SkinnedLook, KnobArtNamedByTheSliderProperty)
{
    art.png ("dial1x_png", support::solid (48, 48, juce::Colours::green)).png ("knob1x_png", support::solid (48, 48, juce::Colours::red));
    build();
    EXPECT_EQ (knob (0.5f).getPixelAt (30, 30), juce::Colours::red);
    slider.getProperties().set ("ktKnobArt", "dial");
    EXPECT_EQ (knob (0.5f).getPixelAt (30, 30), juce::Colours::green);
    slider.getProperties().set ("ktKnobArt", "missing");
    EXPECT_EQ (knob (0.5f).getPixelAt (30, 30), kt::colours::panel) << "vector body";
}

// The art of a disabled knob is drawn and then covered with the background colour at 55% alpha.
// Each channel may differ by 1 to allow for rounding in the blend.
TEST_F (SkinnedLook, DisabledArtKnobIsVeiled)
{
    art.png ("knob1x_png", support::solid (48, 48, juce::Colours::white));
    build();
    slider.setEnabled (false);
    const auto pixel = knob (0.5f).getPixelAt (30, 30);
    const auto expected = juce::Colours::white.overlaidWith (kt::colours::background.withAlpha (0.55f));
    EXPECT_NEAR (pixel.getRed(), expected.getRed(), 1);
    EXPECT_NEAR (pixel.getGreen(), expected.getGreen(), 1);
    EXPECT_NEAR (pixel.getBlue(), expected.getBlue(), 1);
}

TEST_F (SkinnedLook, UndecodableKnobArtFallsBackToVectors)
{
    // These bytes are not a PNG, so the store has no usable image for knob, and the knob falls
    // back to vectors just as it would if the entry were absent.
    art.add ("knob1x_png", juce::MemoryBlock ("not a png", 9));
    build();
    EXPECT_EQ (knob (0.5f).getPixelAt (30, 30), kt::colours::panel);
}

// The vector knob: top of a 100 px knob at -150..150 degrees lies on the track at (50, 9).
TEST (KitVectorKnob, TrackValueArcAndDisabledColours)
{
    kt::LookAndFeel lf;
    juce::Slider slider;
    // 2.6179938 radians is 150 degrees, so the sweep is symmetric and position 0.5 points straight
    // up.
    const float start = -2.6179938f, end = 2.6179938f;
    auto draw = [&] (float pos) {
        auto image = support::blank (100, 100);
        juce::Graphics g (image);
        lf.drawRotarySlider (g, 0, 0, 100, 100, pos, start, end, slider);
        return image;
    };

    EXPECT_EQ (draw (0.0f).getPixelAt (50, 9), kt::colours::accentSoft);
    EXPECT_EQ (draw (1.0f).getPixelAt (50, 9), kt::colours::accent);
    // The top of the knob is position 0.5. Over a 300-degree sweep, position 0.4 ends its arc 0.1
    // × 300 = 30 degrees short of it.
    EXPECT_EQ (draw (0.4f).getPixelAt (50, 9), kt::colours::accentSoft) << "the value arc stops short of the top";
    EXPECT_EQ (draw (0.5f).getPixelAt (50, 70), kt::colours::panel) << "body";

    // A scan of the whole image at position 0 must find no accent pixel at all, so the value arc
    // must not be drawn as a zero-length stroke.
    int accentPixels = 0;
    const auto empty = draw (0.0f);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            accentPixels += empty.getPixelAt (x, y) == kt::colours::accent;
    EXPECT_EQ (accentPixels, 0) << "no value arc at position 0";

    // A disabled knob draws its track in the outline colour and its value arc in textDim, in place
    // of the two accent colours.
    slider.setEnabled (false);
    EXPECT_EQ (draw (0.0f).getPixelAt (50, 9), kt::colours::outline);
    EXPECT_EQ (draw (1.0f).getPixelAt (50, 9), kt::colours::textDim);

    // The pointer points up at angle 0 (position 0.5).
    slider.setEnabled (true);
    EXPECT_EQ (draw (0.5f).getPixelAt (50, 28), kt::colours::text);
    // (50, 19) lies inside the body but above where the pointer begins, and (50, 28) lies on the
    // pointer. At position 0 the pointer is turned away from (50, 28).
    EXPECT_EQ (draw (0.5f).getPixelAt (50, 19), kt::colours::panel) << "the pointer starts 4 px inside the body";
    EXPECT_NE (draw (0.0f).getPixelAt (50, 28), kt::colours::text);
}

// Tiny knobs: a track radius at or below zero draws nothing rather than a mirrored arc,
// and nothing lands outside the knob's circle.
TEST (KitVectorKnob, TinySizesDrawNoDegenerateArcs)
{
    kt::LookAndFeel lf;
    juce::Slider slider;
    for (int size = 1; size <= 30; ++size)
    {
        SCOPED_TRACE (size);
        for (const float pos : { 0.0f, 0.5f, 1.0f })
        {
            auto image = support::blank (size, size);
            {
                // Scoped so that the Graphics context is destroyed before the pixels are read.
                juce::Graphics g (image);
                lf.drawRotarySlider (g, 0, 0, size, size, pos, -2.6f, 2.6f, slider);
            }
            // These lines mirror the knob's track radius and stroke width. A size of 16 gives r =
            // 2 and w = 3, so r - w/2 = 0.5 and the knob is drawn. A size of 15 gives r = 1.5 and
            // 0, so the image stays blank, as do all smaller sizes.
            const float r = juce::jmax (0.0f, static_cast<float> (size) - 12.0f) / 2.0f;
            const float w = juce::jmax (3.0f, 0.14f * r);
            if (r - w / 2.0f <= 0.0f)
            {
                EXPECT_FALSE (support::anyPixel (image));
                continue;
            }
            const float centre = static_cast<float> (size) / 2.0f;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    if (image.getPixelAt (x, y).getAlpha() != 0)
                    {
                        // Pixel centres sit at +0.5. For every size up to 30, 0.14r stays under 3,
                        // so w/2 is 1.5 and r + 1.5 is the outer edge of the stroke.
                        EXPECT_LE (std::hypot (static_cast<float> (x) + 0.5f - centre, static_cast<float> (y) + 0.5f - centre),
                                   r + 1.5f)
                            << "at " << x << "," << y;
                    }
        }
    }
}

// Helpers that render a button background or a toggle into a transparent image of the button's own
// size, using the look-and-feel and skin of SkinnedLook.
class ButtonLook : public SkinnedLook
{
protected:
    juce::Image button (juce::Button& b, bool highlighted, bool down)
    {
        auto image = support::blank (b.getWidth(), b.getHeight());
        juce::Graphics g (image);
        // Pink is passed as the background colour, but every checked pixel expects a palette or
        // art colour, so the pink should never show.
        lf.drawButtonBackground (g, b, juce::Colours::pink, highlighted, down);
        return image;
    }

    juce::Image toggle (juce::ToggleButton& b, bool highlighted, bool down)
    {
        auto image = support::blank (b.getWidth(), b.getHeight());
        juce::Graphics g (image);
        lf.drawToggleButton (g, b, highlighted, down);
        return image;
    }
};

// With the default of two frames, frame 1 means down or toggled, and hovering changes nothing.
// With three frames, hover alone selects frame 2, but down or toggled still selects frame 1. With
// one frame, every state draws frame 0.
TEST_F (ButtonLook, ButtonFramesForStates)
{
    const struct
    {
        int frames; // 0: no count in the manifest, the default of 2
        bool toggled, highlighted, down;
        int expected;
    } cases[] = {
        { 0, false, false, false, 0 },
        { 0, false, true, false, 0 }, // two frames: no hover frame
        { 0, false, false, true, 1 },
        { 0, true, false, false, 1 },
        { 3, false, true, false, 2 },
        { 3, false, true, true, 1 },
        { 3, true, true, false, 1 },
        { 1, true, false, true, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.frames) + (c.toggled ? " on" : "") + (c.highlighted ? " hover" : "") + (c.down ? " down" : ""));
        // The strip always holds as many frames as the manifest claims, or 2 when the manifest
        // gives no count.
        const int n = c.frames == 0 ? 2 : c.frames;
        FakeArtTable table;
        table.png ("button1x_png", support::strip (20, 20, cells (n)));
        // The manifest is written only when a count is given, so the cases with 0 test the default
        // count with no manifest at all.
        if (c.frames != 0)
            table.json ("art_json", "{\"frames\": {\"button\": " + juce::String (c.frames) + "}}");
        kt::ArtStore s (table.source());
        auto sk = s.makeSkin();
        lf.skin = &sk;

        juce::TextButton b ("b");
        b.setSize (40, 30);
        b.setToggleState (c.toggled, juce::dontSendNotification);
        const auto image = button (b, c.highlighted, c.down);
        EXPECT_EQ (image.getPixelAt (20, 15), support::cellColour (c.expected));
        // The art is inset by 1 pixel, so the corner pixel stays transparent.
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "inset by 1";
    }
}

// build is never called here, so lf.skin stays null and the button is drawn as vectors: panel when
// off, brighter by 0.08 on hover, darker by 0.2 when down, and accent when toggled on.
TEST_F (ButtonLook, VectorButtonColours)
{
    juce::TextButton b ("b");
    b.setSize (40, 30);
    EXPECT_EQ (button (b, false, false).getPixelAt (20, 15), kt::colours::panel);
    EXPECT_EQ (button (b, true, false).getPixelAt (20, 15), kt::colours::panel.brighter (0.08f));
    EXPECT_EQ (button (b, true, true).getPixelAt (20, 15), kt::colours::panel.darker (0.2f));
    b.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (button (b, false, false).getPixelAt (20, 15), kt::colours::accent);
    EXPECT_EQ (button (b, false, true).getPixelAt (20, 15), kt::colours::accent.darker (0.2f));
    // The outline straddles the inset edge: half of row 0 is covered.
    const auto edge = button (b, false, false).getPixelAt (20, 0);
    // An alpha of about 128 means half of row 0 is covered, as the outline's half-width would
    // cover it.
    EXPECT_NEAR (edge.getAlpha(), 128, 8);
    EXPECT_NEAR (edge.getRed(), kt::colours::outline.getRed(), 3);
    EXPECT_NEAR (edge.getGreen(), kt::colours::outline.getGreen(), 3);
    EXPECT_NEAR (edge.getBlue(), kt::colours::outline.getBlue(), 3);
}

// Frame 0 is drawn when the toggle is off and frame 1 when it is on. Hovering tints the frame only
// while the button is not held down.
TEST_F (ButtonLook, ToggleFramesTintAndText)
{
    art.png ("toggle1x_png", support::strip (30, 20, cells (2)));
    build();
    juce::ToggleButton t ("ON");
    t.setSize (30, 20);

    EXPECT_EQ (toggle (t, false, false).getPixelAt (2, 2), support::cellColour (0));
    t.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (toggle (t, false, false).getPixelAt (2, 2), support::cellColour (1));

    EXPECT_NE (toggle (t, true, false).getPixelAt (2, 2), support::cellColour (1)) << "hover tint";
    EXPECT_EQ (toggle (t, true, true).getPixelAt (2, 2), support::cellColour (1)) << "no tint while down";

    // Without panel art the label is drawn (no glyph sheet here: the body font).
    juce::ToggleButton untitled ("");
    untitled.setSize (30, 20);
    untitled.setToggleState (true, juce::dontSendNotification);
    // A label of "ON" and an empty label must draw different images, which shows that the text is
    // drawn over the toggle art.
    EXPECT_GT (support::countDifferences (toggle (t, false, false), toggle (untitled, false, false)), 0);
}

TEST_F (ButtonLook, ToggleOnPanelArtDrawsNoText)
{
    art.png ("toggle1x_png", support::strip (30, 20, cells (2))).png ("panel1x_png", support::solid (4, 4, juce::Colours::red));
    build();
    juce::ToggleButton t ("ON"), untitled ("");
    t.setSize (30, 20);
    untitled.setSize (30, 20);
    // Once panel art exists, a toggle with text and one without draw identical pixels, so no label
    // is drawn over the art.
    EXPECT_EQ (support::countDifferences (toggle (t, false, false), toggle (untitled, false, false)), 0);
}

TEST_F (ButtonLook, ToggleWithoutArtDrawsTheButtonAndItsText)
{
    juce::ToggleButton t ("ON"), untitled ("");
    t.setSize (40, 24);
    untitled.setSize (40, 24);
    const auto image = toggle (t, false, false);
    // Without art the toggle is drawn like a vector button, panel when off and accent when on,
    // with its text on top.
    EXPECT_EQ (image.getPixelAt (3, 12), kt::colours::panel);
    EXPECT_GT (support::countDifferences (image, toggle (untitled, false, false)), 0);
    t.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (toggle (t, false, false).getPixelAt (3, 12), kt::colours::accent);
}
} // namespace
