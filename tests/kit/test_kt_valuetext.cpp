// Glyph-sheet text: cell choice, advances and justification with a fake sheet holding one
// colour per cell, and the body-font path.
#include "FakeArtTable.h"
#include "TestImages.h"
#include "kt_ArtStore.h"
#include "kt_LookAndFeel.h"
#include "kt_ValueText.h"

#include <gtest/gtest.h>

using support::FakeArtTable;

namespace
{
// Cell i holds character i of this order: '.' is cell 10, '%' 13, space 14 and 'A' 15, 41 cells in
// all.
const juce::String fullOrder = "0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Cell i gets cellColour(i), so a sampled pixel names the cell that was drawn there.
std::vector<juce::Colour> cells (int n)
{
    std::vector<juce::Colour> c;
    for (int i = 0; i < n; ++i)
        c.push_back (support::cellColour (i));
    return c;
}

// A skin whose glyph sheet has `n` cells of `cellWidth` x 50 and, if given, an order.
class GlyphText : public ::testing::Test
{
protected:
    // The store is rebuilt because the skin comes from it; an empty order writes no "common_json",
    // which leaves the store's own order.
    void sheet (int cellWidth, int n, const juce::String& order)
    {
        art.png ("glyphs1x_png", support::strip (cellWidth, 50, cells (n)));
        if (order.isNotEmpty())
            art.json ("common_json", "{\"glyphs\": {\"order\": \"" + order + "\"}}");
        store = std::make_unique<kt::ArtStore> (art.source());
        skin = store->makeSkin();
    }

    // Each call draws onto a fresh transparent 100 x 20 image, so cellAt sees only this draw.
    float draw (const juce::String& text, juce::Justification j, juce::Rectangle<float> area = { 0, 0, 100, 20 })
    {
        image = support::blank (100, 20);
        juce::Graphics g (image);
        return kt::drawValueText (g, skin, text, area, j, 1.0f, juce::Colours::white);
    }

    // The cell drawn around x (sampled at the middle row), or -1 for nothing.
    int cellAt (int x) const
    {
        const auto c = image.getPixelAt (x, 10);
        if (c.getAlpha() == 0)
            return -1;
        // -2 marks a coloured pixel that matches none of the first 64 cell colours, unlike -1 for
        // an empty one.
        for (int i = 0; i < 64; ++i)
            if (c == support::cellColour (i))
                return i;
        return -2;
    }

    FakeArtTable art;
    std::unique_ptr<kt::ArtStore> store;
    kt::Skin skin;
    juce::Image image;
};

TEST_F (GlyphText, GlyphsSpanTheAreaHeightAndAdvanceByTheirWidth)
{
    // A 10 x 50 cell drawn at the area's 20 px height is 4 px wide, so "12.5" takes 16 px and
    // starts at 42 when centred ((100 - 16) / 2) or 84 at the right.
    sheet (10, 41, fullOrder); // cells 10 x 50: glyphs 4 x 20
    const struct
    {
        juce::Justification justification;
        int start;
    } cases[] = { { juce::Justification::left, 0 },
                  { juce::Justification::centred, 42 },
                  { juce::Justification::right, 84 },
                  { juce::Justification::centredRight, 84 },
                  { juce::Justification::centredLeft, 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.start);
        EXPECT_FLOAT_EQ (draw ("12.5", c.justification), 16.0f);
        // The probes sit mid-glyph: '1', '2', '.' and '5' are cells 1, 2, 10 and 5.
        EXPECT_EQ (cellAt (c.start + 2), 1);
        EXPECT_EQ (cellAt (c.start + 6), 2);
        EXPECT_EQ (cellAt (c.start + 10), 10);
        EXPECT_EQ (cellAt (c.start + 14), 5);
        // Empty neighbours show the run is exactly 16 px; probes that would fall off the image are
        // skipped.
        if (c.start > 0)
        {
            EXPECT_EQ (cellAt (c.start - 1), -1);
        }
        if (c.start + 16 < 100)
        {
            EXPECT_EQ (cellAt (c.start + 16), -1);
        }
    }
}

TEST_F (GlyphText, LowerCaseFallsBackToCapitalsAndSpaceHasItsCell)
{
    sheet (10, 41, fullOrder);
    // Six 4 px glyphs: 'k' and 'z' use the capitals' cells and the space uses cell 14.
    EXPECT_FLOAT_EQ (draw ("12 kHz", juce::Justification::left), 24.0f);
    const int expected[] = { 1, 2, 14, fullOrder.indexOfChar ('K'), fullOrder.indexOfChar ('H'), fullOrder.indexOfChar ('Z') };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (cellAt (4 * i + 2), expected[i]) << "glyph " << i;
}

TEST_F (GlyphText, FallbackOrderLeavesABlankForAMissingCharacter)
{
    sheet (10, 14, {}); // "0123456789.-+ "
    // '%' is not in the 14-cell fallback order, yet it still advances 4 px (12 in all) and leaves
    // a blank.
    EXPECT_FLOAT_EQ (draw ("50%", juce::Justification::left), 12.0f);
    EXPECT_EQ (cellAt (2), 5);
    EXPECT_EQ (cellAt (6), 0);
    EXPECT_EQ (cellAt (10), -1);
}

TEST_F (GlyphText, TextWiderThanTheAreaOverflowsIt)
{
    sheet (10, 41, fullOrder);
    // 30 glyphs of 4 px = 120 into a 40 px area at x 30, right-justified: starts at -50.
    const auto text = juce::String::repeatedString ("1", 30);
    EXPECT_FLOAT_EQ (draw (text, juce::Justification::right, { 30, 0, 40, 20 }), 120.0f);
    // Starting at -50, the thirteenth glyph spans -2 to 2, so drawing outside the 40 px area is
    // not clipped.
    EXPECT_EQ (cellAt (0), 1);
    EXPECT_EQ (cellAt (69), 1);
    EXPECT_EQ (cellAt (70), -1);
}

TEST_F (GlyphText, NarrowSheets)
{
    // Fifty 2 px cells make a 100 px sheet; scaled by 20 / 50, a cell is 0.8 px wide.
    sheet (2, 50, fullOrder); // 100 px: cells 2 wide
    EXPECT_FLOAT_EQ (draw ("1", juce::Justification::left), 0.8f);
}

TEST_F (GlyphText, SheetNarrowerThanItsCellsTakesTheFontPath)
{
    // 30 px shared by 41 cells gives a cell width of 0, so the font path runs and returns the area
    // width, 100, even for empty text.
    sheet (1, 30, fullOrder); // 30 px for 41 cells: width 0
    EXPECT_FLOAT_EQ (draw ("12", juce::Justification::left), 100.0f);
    EXPECT_FLOAT_EQ (draw ("", juce::Justification::left), 100.0f);
}

TEST_F (GlyphText, EmptyTextTakesTheFontPath)
{
    sheet (10, 41, fullOrder);
    // Empty text returns the area width, 77, and draws nothing.
    EXPECT_FLOAT_EQ (draw ("", juce::Justification::left, { 0, 0, 77, 20 }), 77.0f);
    EXPECT_FALSE (support::anyPixel (image));
}

TEST_F (GlyphText, PixelScalePicksTheSheet)
{
    // Two one-colour 14-cell sheets, 10 x 50 at 1x and 20 x 100 at 2x, so the probe's colour shows
    // which sheet the scale picked.
    art.png ("glyphs1x_png", support::strip (10, 50, std::vector<juce::Colour> (14, juce::Colours::red)))
        .png ("glyphs2x_png", support::strip (20, 100, std::vector<juce::Colour> (14, juce::Colours::blue)));
    store = std::make_unique<kt::ArtStore> (art.source());
    skin = store->makeSkin();

    for (const auto& [scale, colour] : { std::pair<float, juce::Colour> { 1.0f, juce::Colours::red }, { 2.0f, juce::Colours::blue } })
    {
        auto canvas = support::blank (100, 20);
        juce::Graphics g (canvas);
        kt::drawValueText (g, skin, "8", { 0, 0, 100, 20 }, juce::Justification::left, scale, juce::Colours::white);
        EXPECT_EQ (canvas.getPixelAt (2, 10), colour);
    }
}

// Without a sheet the text is the body font at the area's height in the given colour.
TEST (ValueTextFont, DrawsWithTheBodyFontWhenThereIsNoSheet)
{
    // A default Skin has no glyph sheet, so each draw takes the font path and returns the area's
    // width, 90.
    const kt::Skin noArt;
    const juce::Rectangle<float> area (3, 2, 90, 16);
    const auto colour = juce::Colour (0xff30c0a0);

    for (const auto j : { juce::Justification::centred, juce::Justification::left, juce::Justification::right })
    {
        auto drawn = support::blank (100, 20), reference = support::blank (100, 20);
        {
            juce::Graphics g (drawn);
            EXPECT_FLOAT_EQ (kt::drawValueText (g, noArt, "-12.5 dB", area, j, 1.0f, colour), 90.0f);
            EXPECT_FLOAT_EQ (g.getCurrentFont().getHeight(), 16.0f) << "the font stays set";
        }
        {
            juce::Graphics g (reference);
            g.setColour (colour);
            g.setFont (kt::LookAndFeel::bodyFont (16.0f));
            g.drawText ("-12.5 dB", area, j, false);
        }
        EXPECT_TRUE (support::anyPixel (drawn));
        // The result must match JUCE's drawText with the body font at the area's 16 px height,
        // pixel for pixel.
        EXPECT_EQ (support::countDifferences (drawn, reference), 0);
    }
}
} // namespace
