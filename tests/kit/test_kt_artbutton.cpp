// The kit art button: the frame of the "button" strip for its state, lettering from the
// "words" strip or its text, plain text-button painting without art, and the
// look-and-feel's background when the art does not draw.
#include "FakeArtTable.h"
#include "RecordingContext.h"
#include "RepaintCounter.h"
#include "TestImages.h"
#include "TextAreaCheck.h"
#include "kt_ArtButton.h"
#include "kt_ArtStore.h"
#include "kt_Colours.h"
#include "kt_LookAndFeel.h"

#include <gtest/gtest.h>

using kittest::Drawn;
using kittest::RecordingContext;
using support::FakeArtTable;

namespace
{
// Names each parameterised case by its name field, so gtest reports the case under that name; the
// names must be unique and use only letters, digits and underscores.
template <typename Case>
std::string caseName (const ::testing::TestParamInfo<Case>& info)
{
    return info.param.name;
}

// Paints any TextButton, kit or plain, straight into a blank image of its own size by calling
// paintButton with the given hover and press flags, with no window involved, so two buttons can be
// compared pixel for pixel.
template <typename AnyTextButton>
juce::Image paintButton (AnyTextButton& b, bool highlighted = false, bool down = false)
{
    auto image = support::blank (b.getWidth(), b.getHeight());
    juce::Graphics g (image);
    b.paintButton (g, highlighted, down);
    return image;
}

// Returns n test colours for cells offset to offset + n - 1. For example, cells (3, 10) gives
// cells 10, 11 and 12, which keeps a words strip's colours apart from a button strip's cells 0 and
// 1.
std::vector<juce::Colour> cells (int n, int offset = 0)
{
    std::vector<juce::Colour> c;
    for (int i = 0; i < n; ++i)
        c.push_back (support::cellColour (i + offset));
    return c;
}

// A new button uses its text as title and description, has no skin, and has no lettering (frame
// -1, count 0). Setting the lettering frame stores both numbers and asks for exactly one repaint.
TEST (KitArtButton, ConstructionAndLetteringFrame)
{
    kt::ArtButton button ("Bypass");
    EXPECT_EQ (button.getButtonText(), "Bypass");
    EXPECT_EQ (button.getTitle(), "Bypass");
    EXPECT_EQ (button.getDescription(), "Bypass");
    EXPECT_EQ (button.skin, nullptr);
    EXPECT_EQ (button.letteringFrame, -1);
    EXPECT_EQ (button.letteringFrames, 0);

    // Counting starts only from here, so repaints caused during construction are not counted. The
    // one repaint expected afterwards comes from setLetteringFrame.
    int repaints = 0;
    kittest::countRepaints (button, repaints);
    button.setLetteringFrame (2, 5);
    EXPECT_EQ (button.letteringFrame, 2);
    EXPECT_EQ (button.letteringFrames, 5);
    EXPECT_EQ (repaints, 1);
}

// One button state and the strip frame it must show. expected is the cell whose colour the painted
// button must have.
struct FrameCase
{
    const char* name;
    int frames; // 0: the manifest gives no count (2 by default)
    bool highlighted, down, on;
    int expected;
};
void PrintTo (const FrameCase& c, std::ostream* os) { *os << c.name; }

class KitArtButtonFrames : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P (KitArtButtonFrames, StateSelectsTheFrame)
{
    const auto& c = GetParam();
    // The strip always holds as many frames as the manifest states, or 2 when it states none, so
    // every expected frame exists in the image.
    const int strip = c.frames == 0 ? 2 : c.frames;
    FakeArtTable art;
    art.png ("button1x_png", support::strip (10, 10, cells (strip)));
    // The manifest entry is written only when a count is given, so a frames value of 0 exercises
    // the default of two frames.
    if (c.frames != 0)
        art.json ("art_json", "{\"frames\": {\"button\": " + juce::String (c.frames) + "}}");
    kt::ArtStore store (art.source());
    const auto skin = store.makeSkin();

    kt::ArtButton button ("Go");
    // The button only points at the skin. The store and skin are declared before the button, so
    // they are destroyed after it.
    button.skin = &skin;
    button.setSize (60, 30);
    button.setToggleState (c.on, juce::dontSendNotification);
    const auto image = paintButton (button, c.highlighted, c.down);
    // Opposite corners of the 60x30 button both show the frame colour, so the 10x10 frame is
    // stretched over the whole bounds rather than drawn at its own size.
    EXPECT_EQ (image.getPixelAt (1, 1), support::cellColour (c.expected)) << "over the whole bounds";
    EXPECT_EQ (image.getPixelAt (57, 27), support::cellColour (c.expected));
}

// From these cases: down or on picks frame 1, and down or on wins over hover. Hover picks frame 2
// only when a third frame exists; with two frames it stays on frame 0. A one-frame strip shows
// frame 0 even when pressed.
INSTANTIATE_TEST_SUITE_P (States, KitArtButtonFrames,
                          ::testing::Values (FrameCase { "UpIsFrame0", 0, false, false, false, 0 },
                                             FrameCase { "HoverOfTwoFramesIsFrame0", 0, true, false, false, 0 },
                                             FrameCase { "HoverOfThreeFramesIsFrame2", 3, true, false, false, 2 },
                                             FrameCase { "DownIsFrame1", 0, false, true, false, 1 },
                                             FrameCase { "DownWinsOverHover", 3, true, true, false, 1 },
                                             FrameCase { "OnIsFrame1", 0, false, false, true, 1 },
                                             FrameCase { "OnWinsOverHover", 3, true, false, true, 1 },
                                             FrameCase { "OneFrameForEveryState", 1, false, true, false, 0 }),
                          caseName<FrameCase>);

// Whether a words strip exists, the lettering frame and count set on the button, and the words
// frame expected at the button's centre.
struct LetteringCase
{
    const char* name;
    bool wordsArt;
    int frame, frames;
    int expectedCell; // -1: the text is drawn instead
};
void PrintTo (const LetteringCase& c, std::ostream* os) { *os << c.name; }

class KitArtButtonLettering : public ::testing::TestWithParam<LetteringCase>
{
};

TEST_P (KitArtButtonLettering, WordsFrameOrText)
{
    const auto& c = GetParam();
    FakeArtTable art;
    art.png ("button1x_png", support::strip (10, 10, cells (2)));
    // The words strip's three frames are coloured from cell 10, so cell 10 + k at the centre
    // proves that lettering frame k was drawn over the button art.
    if (c.wordsArt)
        art.png ("words1x_png", support::strip (10, 10, cells (3, 10)));
    kt::ArtStore store (art.source());
    const auto skin = store.makeSkin();

    kt::ArtButton button ("GO");
    button.skin = &skin;
    button.setSize (60, 30);
    button.setLetteringFrame (c.frame, c.frames);
    const auto image = paintButton (button);

    // A twin with empty text. If the two images match, no text was drawn over the lettering; if
    // they differ, the text was drawn.
    kt::ArtButton silent ("");
    silent.skin = &skin;
    silent.setSize (60, 30);
    silent.setLetteringFrame (c.frame, c.frames);
    const auto withoutText = paintButton (silent);

    // Painting that includes text must differ from the silent twin's; lettering must match it
    // exactly.
    if (c.expectedCell >= 0)
    {
        EXPECT_EQ (image.getPixelAt (30, 15), support::cellColour (10 + c.expectedCell));
        EXPECT_EQ (support::countDifferences (image, withoutText), 0) << "no text over the lettering";
    }
    else
    {
        EXPECT_GT (support::countDifferences (image, withoutText), 0) << "the text is drawn";
    }
}

// An index past the end of the strip shows the last frame (7 with a count of 3 gives frame 2). A
// zero count, a negative index or missing words art all fall back to the text.
INSTANTIATE_TEST_SUITE_P (Lettering, KitArtButtonLettering,
                          ::testing::Values (LetteringCase { "FrameOfTheStatedCount", true, 1, 3, 1 },
                                             LetteringCase { "IndexBeyondTheStripShowsTheLast", true, 7, 3, 2 },
                                             LetteringCase { "NoCountMeansText", true, 1, 0, -1 },
                                             LetteringCase { "NegativeIndexMeansText", true, -1, 3, -1 },
                                             LetteringCase { "NoWordsArtMeansText", false, 1, 3, -1 }),
                          caseName<LetteringCase>);

// A "words" strip that is present but does not decode must not take the label with it.
TEST (KitArtButton, UndecodableLetteringShowsTheText)
{
    FakeArtTable art;
    art.png ("button1x_png", support::strip (10, 10, cells (2)));
    art.add ("words1x_png", juce::MemoryBlock ("not a png", 9));
    kt::ArtStore store (art.source());
    const auto skin = store.makeSkin();
    // The skin still offers the undecodable words entry, so the fall back to text has to happen
    // while painting, not because the art is absent.
    ASSERT_NE (skin.art ("words"), nullptr);

    kt::ArtButton button ("GO");
    button.skin = &skin;
    button.setSize (100, 50);
    button.setLetteringFrame (1, 3);

    RecordingContext context;
    juce::Graphics g (context);
    button.paintButton (g, false, false);
    // Two glyphs, one for each letter of "GO", so the label was drawn as text.
    EXPECT_EQ (context.only (Drawn::glyph).size(), 2u);
}

// The text goes through the glyph-sheet routine: here its font path, at 0.4 of the height
// inside the middle 80 % of the width, dark on a lit button.
TEST (KitArtButton, TextAreaAndColour)
{
    FakeArtTable art;
    art.png ("button1x_png", support::strip (10, 10, cells (2)));
    kt::ArtStore store (art.source());
    const auto skin = store.makeSkin();

    // Both toggle states are checked, because the glyph colour depends on whether the button is
    // lit.
    for (const bool on : { false, true })
    {
        SCOPED_TRACE (on ? "on" : "off");
        kt::ArtButton button ("GO");
        button.skin = &skin;
        button.setSize (100, 50);
        button.setToggleState (on, juce::dontSendNotification);

        RecordingContext context;
        juce::Graphics g (context);
        button.paintButton (g, false, false);
        const auto glyphs = context.only (Drawn::glyph);
        ASSERT_EQ (glyphs.size(), 2u);
        for (const auto& glyph : glyphs)
        {
            // On a lit button the text takes the background colour; on an unlit one it takes the
            // text colour.
            EXPECT_EQ (glyph.colour, on ? kt::colours::background : kt::colours::text);
            // 10 and 90 bound the middle 80 % of the 100-pixel width.
            EXPECT_GE (glyph.bounds.getX(), 10.0f);
            EXPECT_LE (glyph.bounds.getX(), 90.0f);
        }
        // 0.4 of the 50-pixel height gives the 20-pixel font.
        EXPECT_FLOAT_EQ (context.getFont().getHeight(), 20.0f);
    }
}

// The text area's exact place, 10 % in from the sides and 30 % from the top and bottom:
// a text far too long is cut to the glyphs that fit it, so its glyphs show the area's
// width as well as its place (the button is wide enough for each per cent to move the
// cut by glyphs).
TEST (KitArtButton, TextAreaPlace)
{
    FakeArtTable art;
    art.png ("button1x_png", support::strip (10, 10, cells (2)));
    kt::ArtStore store (art.source());
    const auto skin = store.makeSkin();

    // 200 eights at height 20 cannot fit into 1600 pixels, so the glyphs that survive the cut
    // reveal the area's width.
    const auto text = juce::String::repeatedString ("8", 200);
    kt::ArtButton button (text);
    button.skin = &skin;
    button.setBounds (0, 0, 2000, 50);

    RecordingContext context;
    juce::Graphics g (context);
    button.paintButton (g, false, false);

    // 10 % of 2000 is 200 on each side, leaving 1600. 30 % of 50 is 15 at the top and bottom,
    // leaving 20.
    const juce::Rectangle<float> area (200.0f, 15.0f, 1600.0f, 20.0f);
    // The same font and height (0.4 × 50) that the button is expected to draw with.
    const auto font = kt::LookAndFeel::bodyFont (20.0f);
    kittest::expectTextLaidOutIn (context, font, text, area);
}

TEST (KitArtButton, WithoutButtonArtPaintsAsAPlainTextButton)
{
    FakeArtTable art;
    art.png ("words1x_png", support::strip (10, 10, cells (3))); // lettering alone changes nothing
    kt::ArtStore store (art.source());
    const auto skin = store.makeSkin();

    // Both a null skin and a skin without button art must fall back to plain painting.
    for (const kt::Skin* s : { static_cast<const kt::Skin*> (nullptr), &skin })
    {
        SCOPED_TRACE (s == nullptr ? "no skin" : "skin without button art");
        kt::ArtButton button ("GO");
        button.skin = s;
        button.setLetteringFrame (0, 3);
        juce::TextButton plain ("GO");
        // Both buttons get the same size and lit state, so only their paint routines can differ.
        for (juce::TextButton* b : { static_cast<juce::TextButton*> (&button), &plain })
        {
            b->setSize (60, 30);
            b->setToggleState (true, juce::dontSendNotification);
        }
        const auto expected = paintButton (plain, true, false);
        // Ensures the plain button draws something, so that two empty images cannot match
        // trivially.
        ASSERT_TRUE (support::anyPixel (expected));
        EXPECT_EQ (support::countDifferences (paintButton (button, true, false), expected), 0);
    }
}

// Button art that does not decode: the look-and-feel draws the background (the kit's
// vector face, accent when on), and the text still goes on top.
TEST (KitArtButton, UndecodableArtGetsTheLookAndFeelBackground)
{
    FakeArtTable art;
    art.add ("button1x_png", juce::MemoryBlock ("not a png", 9));
    kt::ArtStore store (art.source());
    const auto skin = store.makeSkin();
    // The skin does hold a button entry that fails to decode, so this exercises the look-and-feel
    // fallback and not the missing-art path.
    ASSERT_NE (skin.button, nullptr);
    kt::LookAndFeel lf;
    lf.skin = &skin;

    for (const bool on : { false, true })
    {
        SCOPED_TRACE (on ? "on" : "off");
        kt::ArtButton button ("GO");
        button.setLookAndFeel (&lf);
        button.skin = &skin;
        button.setSize (60, 30);
        button.setToggleState (on, juce::dontSendNotification);

        RecordingContext context;
        juce::Graphics g (context);
        button.paintButton (g, false, false);
        const auto paths = context.only (Drawn::path);
        ASSERT_GE (paths.size(), 1u);
        // The first path drawn is the background: accent colour when on, panel colour when off.
        EXPECT_EQ (paths[0].colour, on ? kt::colours::accent : kt::colours::panel);
        // The face is inset by one pixel on each side: x = 1 and width = 58 out of 60.
        EXPECT_NEAR (paths[0].bounds.getX(), 1.0f, 1e-4f);
        EXPECT_NEAR (paths[0].bounds.getWidth(), 58.0f, 1e-4f);
        EXPECT_EQ (context.only (Drawn::glyph).size(), 2u);
        // The look-and-feel is detached before each pass's button is destroyed.
        button.setLookAndFeel (nullptr);
    }
}
} // namespace
