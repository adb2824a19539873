// Art pieces: choosing a resolution, lazy decoding, and the three ways of drawing.
#include "TestImages.h"
#include "kt_ArtImage.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using support::solidPng;

// Index n is the colour of resolution n; index 0 is the default colour, which scaleOf never
// compares against because its loop starts at 1.
const juce::Colour colourAt[4] = { {}, juce::Colours::red, juce::Colours::lime, juce::Colours::blue };

// PNG bytes for one resolution of a test piece, kept alive by the fixture.
class ArtImageTest : public ::testing::Test
{
protected:
    // Each block sits behind a unique_ptr, so the returned reference stays valid when the vector
    // reallocates, for as long as the fixture lives.
    const juce::MemoryBlock& keep (juce::MemoryBlock block)
    {
        blocks.push_back (std::make_unique<juce::MemoryBlock> (std::move (block)));
        return *blocks.back();
    }

    void add (kt::ArtImage& piece, int scale, const juce::MemoryBlock& bytes)
    {
        // The block's size is narrowed to int because addResource takes an int size.
        piece.addResource (scale, bytes.getData(), static_cast<int> (bytes.getSize()));
    }

    // A piece whose resolution n is 10n pixels square in colourAt[n].
    kt::ArtImage pieceWith (std::initializer_list<int> scales)
    {
        kt::ArtImage piece;
        for (auto s : scales)
            add (piece, s, keep (solidPng (10 * s, 10 * s, colourAt[s])));
        return piece;
    }

    // A strip of equal-width colour bands plus an unused column at the right.
    const juce::MemoryBlock& stripPng (int width, int height, const std::vector<juce::Colour>& bands, int bandWidth)
    {
        // The image starts white, so any columns past the last band stay white; a draw that shows
        // them would fail the colour checks.
        juce::Image image (juce::Image::ARGB, width, height, true);
        image.clear (image.getBounds(), juce::Colours::white);

        for (size_t i = 0; i < bands.size(); ++i)
            image.clear ({ static_cast<int> (i) * bandWidth, 0, bandWidth, height }, bands[i]);

        juce::MemoryOutputStream out;
        // Encoding to PNG makes the strip go through the same decoding as the solid test pieces.
        juce::PNGImageFormat().writeImageToStream (image, out);
        return keep (out.getMemoryBlock());
    }

    // Reads the piece's slots directly, counting those whose decoded image is valid, to show which
    // resolutions have been decoded.
    static int decodedCount (const kt::ArtImage& piece)
    {
        int n = 0;
        for (auto& slot : piece.slots)
            n += slot.decoded.isValid() ? 1 : 0;
        return n;
    }

    // Cleared to transparent, so a pixel no draw has touched equals juce::Colour().
    juce::Image canvas { juce::Image::ARGB, 100, 100, true };

private:
    std::vector<std::unique_ptr<juce::MemoryBlock>> blocks;
};

// Which resolution a picture is, by its colour.
int scaleOf (const juce::Image& image)
{
    // An invalid image gives 0, and a colour that matches no resolution gives -1; only pixel (0,
    // 0) is checked.
    if (! image.isValid())
        return 0;
    for (int s = 1; s <= 3; ++s)
        if (image.getPixelAt (0, 0) == colourAt[s])
            return s;
    return -1;
}

bool near (juce::Colour a, juce::Colour b)
{
    // A tolerance of 8 per channel allows for the small changes scaling and blending make to a
    // solid colour.
    auto close = [] (juce::uint8 x, juce::uint8 y) { return std::abs (int (x) - int (y)) <= 8; };
    return close (a.getRed(), b.getRed()) && close (a.getGreen(), b.getGreen())
        && close (a.getBlue(), b.getBlue()) && close (a.getAlpha(), b.getAlpha());
}
} // namespace

TEST_F (ArtImageTest, AddResourceIgnoresWhatItCannotHold)
{
    const auto& bytes = keep (solidPng (4, 4, juce::Colours::red));
    kt::ArtImage piece;

    // A scale outside 1 to 3, a null pointer and a size of zero or below must each be refused,
    // leaving maxScale at 0 and every slot's data null.
    piece.addResource (0, bytes.getData(), 10);
    piece.addResource (4, bytes.getData(), 10);
    piece.addResource (-1, bytes.getData(), 10);
    piece.addResource (1, nullptr, 10);
    piece.addResource (1, bytes.getData(), 0);
    piece.addResource (1, bytes.getData(), -3);
    EXPECT_EQ (0, piece.maxScale);
    for (auto& slot : piece.slots)
        EXPECT_EQ (nullptr, slot.data);

    // maxScale follows the largest scale added, not the last one: adding 3 and then 2 leaves it at
    // 3, and slot 2 keeps the size it was given.
    piece.addResource (3, bytes.getData(), 5);
    piece.addResource (2, bytes.getData(), 6);
    EXPECT_EQ (3, piece.maxScale);
    EXPECT_EQ (6, piece.slots[2].size);
}

TEST_F (ArtImageTest, ForScalePrefersTheNearestResolutionAtOrAbove)
{
    struct Case
    {
        std::initializer_list<int> scales;
        float pixelScale;
        int expected;
    };

    // With resolutions 1, 2 and 3, a request of 1.001 still takes 1 but 1.0011 takes 2, and 2.001
    // takes 2 but 2.2 takes 3. Requests above the largest resolution, including infinity, take the
    // largest. Requests of zero, negative values and NaN take the smallest. With {1, 3}, 2.0 takes
    // 3, the nearest one above. With {1, 2}, 2.5 has nothing above it, so it takes 2.
    const Case cases[] = {
        { { 1, 2, 3 }, 1.0f, 1 }, { { 1, 2, 3 }, 1.001f, 1 }, { { 1, 2, 3 }, 1.0011f, 2 },
        { { 1, 2, 3 }, 1.25f, 2 }, { { 1, 2, 3 }, 1.5f, 2 }, { { 1, 2, 3 }, 2.0f, 2 },
        { { 1, 2, 3 }, 2.001f, 2 }, { { 1, 2, 3 }, 2.2f, 3 }, { { 1, 2, 3 }, 2.5f, 3 },
        { { 1, 2, 3 }, 4.0f, 3 }, { { 1, 2, 3 }, 10.0f, 3 }, { { 1, 2, 3 }, 0.5f, 1 },
        { { 1, 2, 3 }, 0.0f, 1 }, { { 1, 2, 3 }, -2.0f, 1 },
        { { 2 }, 1.0f, 2 }, { { 2 }, 2.0f, 2 }, { { 2 }, 3.0f, 2 },
        { { 1, 3 }, 2.0f, 3 }, { { 1, 3 }, 1.0f, 1 },
        { { 1, 2 }, 3.0f, 2 }, { { 1 }, 3.0f, 1 }, { { 3 }, 1.0f, 3 },
        { { 2, 3 }, 1.0f, 2 }, { { 1, 2 }, 2.5f, 2 },
        { { 1, 2, 3 }, std::numeric_limits<float>::infinity(), 3 },
        { { 1, 2, 3 }, std::numeric_limits<float>::quiet_NaN(), 1 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.pixelScale);
        // A new piece for each case, so decodes from earlier cases cannot affect the choice.
        const auto piece = pieceWith (c.scales);
        EXPECT_EQ (c.expected, scaleOf (piece.forScale (c.pixelScale)));
    }
}

TEST_F (ArtImageTest, EmptyPieceGivesTheSharedEmptyImage)
{
    const kt::ArtImage piece;
    const auto& image = piece.forScale (1.0f);
    EXPECT_FALSE (image.isValid());
    // Comparing addresses shows that every empty piece hands out the same empty image, whatever
    // scale is asked for.
    EXPECT_EQ (&image, &kt::ArtImage().forScale (2.0f));
    EXPECT_EQ (juce::Point<int> (0, 0), piece.designSize());
    juce::Graphics g (canvas);
    // draw reports false when it has nothing to draw.
    EXPECT_FALSE (piece.draw (g, { 0, 0, 10, 10 }, 1.0f, juce::RectanglePlacement::stretchToFit));
}

TEST_F (ArtImageTest, DecodesLazilyOncePerResolution)
{
    const auto piece = pieceWith ({ 1, 2, 3 });
    // Adding resources decodes nothing yet.
    EXPECT_EQ (0, decodedCount (piece));

    const juce::Image first = piece.forScale (1.0f); // shares the decoded pixels
    EXPECT_EQ (1, decodedCount (piece));
    EXPECT_TRUE (piece.slots[1].decoded.isValid());

    // The cached picture is handed out again, not decoded anew.
    EXPECT_EQ (first.getPixelData(), piece.forScale (0.5f).getPixelData());
    EXPECT_EQ (1, decodedCount (piece));

    // Only slot 3 is decoded for this request; slot 2 stays undecoded, so resolutions that are
    // passed over are never decoded.
    piece.forScale (3.0f);
    EXPECT_EQ (2, decodedCount (piece));
    EXPECT_FALSE (piece.slots[2].decoded.isValid());
}

TEST_F (ArtImageTest, UndecodableWantedResolutionDrawsNothing)
{
    kt::ArtImage piece = pieceWith ({ 1, 3 });
    const auto& junk = keep (juce::MemoryBlock ("not a png", 9));
    add (piece, 2, junk);

    // When the chosen resolution cannot be decoded, forScale returns an invalid image instead of
    // falling back to another resolution.
    EXPECT_FALSE (piece.forScale (2.0f).isValid());
    // Resolutions that can be decoded still work.
    EXPECT_EQ (1, scaleOf (piece.forScale (1.0f)));

    juce::Graphics g (canvas);
    EXPECT_FALSE (piece.draw (g, { 0, 0, 50, 50 }, 2.0f, juce::RectanglePlacement::stretchToFit));
    EXPECT_FALSE (piece.drawFrame (g, { 0, 0, 50, 50 }, 2.0f, 0, 1));
    EXPECT_FALSE (piece.drawRotated (g, { 0, 0, 50, 50 }, 2.0f, 0.0f));
    // The canvas pixel is still all zero, so none of the three calls drew anything.
    EXPECT_EQ (juce::Colour(), canvas.getPixelAt (25, 25));

    // The largest resolution decides the design size, and it does not decode either.
    kt::ArtImage bad;
    add (bad, 1, keep (solidPng (10, 10, juce::Colours::red)));
    add (bad, 3, junk);
    // Resolution 1 decodes fine, yet the design size is (0, 0), because only the undecodable
    // largest resolution counts.
    EXPECT_EQ (juce::Point<int> (0, 0), bad.designSize());
}

TEST_F (ArtImageTest, DesignSizeComesFromTheLargestResolution)
{
    kt::ArtImage piece;
    add (piece, 1, keep (solidPng (44, 47, juce::Colours::red)));
    add (piece, 3, keep (solidPng (131, 140, juce::Colours::red)));
    // 131 / 3 and 140 / 3 are 43.67 and 46.67, which round down to 43 and 46; the 44 x 47 size of
    // resolution 1 is ignored.
    EXPECT_EQ (juce::Point<int> (43, 46), piece.designSize());

    kt::ArtImage only2x;
    add (only2x, 2, keep (solidPng (87, 93, juce::Colours::red)));
    // 87 / 2 = 43.5 and 93 / 2 = 46.5 also round down to 43 and 46.
    EXPECT_EQ (juce::Point<int> (43, 46), only2x.designSize());
}

TEST_F (ArtImageTest, DrawFillsTheAreaWithThePicture)
{
    const auto piece = pieceWith ({ 1, 2 });
    {
        juce::Graphics g (canvas);
        // A pixel scale of 2 picks resolution 2 (lime). The area spans x 10 to 40 and y 20 to 60,
        // so (5, 40) lies to its left and (25, 65) lies below it.
        EXPECT_TRUE (piece.draw (g, { 10, 20, 30, 40 }, 2.0f, juce::RectanglePlacement::stretchToFit));
    }
    EXPECT_TRUE (near (colourAt[2], canvas.getPixelAt (25, 40)));
    EXPECT_TRUE (near (colourAt[2], canvas.getPixelAt (11, 21)));
    EXPECT_EQ (juce::Colour(), canvas.getPixelAt (5, 40));
    EXPECT_EQ (juce::Colour(), canvas.getPixelAt (25, 65));
}

TEST_F (ArtImageTest, DrawingIntoAnEmptyAreaDecodesNothing)
{
    const auto piece = pieceWith ({ 1 });
    juce::Graphics g (canvas);

    // Zero width, zero height and negative width each count as an empty area.
    for (auto area : { juce::Rectangle<float> (0, 0, 0, 10), juce::Rectangle<float> (0, 0, 10, 0),
                       juce::Rectangle<float> (0, 0, -5, 10) })
    {
        EXPECT_FALSE (piece.draw (g, area, 1.0f, juce::RectanglePlacement::centred));
        EXPECT_FALSE (piece.drawFrame (g, area, 1.0f, 0, 1));
        EXPECT_FALSE (piece.drawRotated (g, area, 1.0f, 0.0f));
    }

    // No draw call on an empty area decodes the picture.
    EXPECT_EQ (0, decodedCount (piece));
}

TEST_F (ArtImageTest, DrawFrameShowsOneBandOfTheStrip)
{
    // 100 pixels in 3 frames: bands 33 wide at 0, 33 and 66; column 99 is never shown.
    const std::vector<juce::Colour> bands { juce::Colours::red, juce::Colours::lime, juce::Colours::blue };
    kt::ArtImage piece;
    add (piece, 1, stripPng (100, 10, bands, 33));

    struct Case
    {
        int index, count;
        bool draws;
        juce::Colour expected;
    };

    // An index of -1 is drawn as the first frame and 5 as the last. A count of zero or below draws
    // nothing, and so does 200, which is more frames than the strip's 100 columns.
    const Case cases[] = {
        { 0, 3, true, juce::Colours::red }, { 1, 3, true, juce::Colours::lime }, { 2, 3, true, juce::Colours::blue },
        { -1, 3, true, juce::Colours::red }, { 5, 3, true, juce::Colours::blue },
        { 0, 0, false, {} }, { 0, -2, false, {} }, { 0, 200, false, {} },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.index) + " of " + juce::String (c.count));
        canvas.clear (canvas.getBounds());
        {
            juce::Graphics g (canvas);
            // The 33 x 10 band is stretched into a 66 x 40 area: twice as wide and four times as
            // tall.
            EXPECT_EQ (c.draws, piece.drawFrame (g, { 0, 0, 66, 40 }, 1.0f, c.index, c.count));
        }

        // The band is stretched over the whole area, out of proportion, with no white from
        // column 99 and nothing of the neighbouring bands.
        for (int x : { 1, 33, 64 })
            for (int y : { 2, 20, 37 })
                EXPECT_TRUE (near (c.expected, canvas.getPixelAt (x, y))) << x << ", " << y;
    }
}

TEST_F (ArtImageTest, DrawRotatedKeepsProportionsAboutTheCentre)
{
    // 20 x 10: left half red, right half blue.
    kt::ArtImage piece;
    // Two 10-wide bands fill all 20 columns, with no unused column.
    add (piece, 1, stripPng (20, 10, { juce::Colours::red, juce::Colours::blue }, 10));

    struct Probe
    {
        int x, y;
        juce::Colour expected;
    };

    struct Case
    {
        float angle;
        std::vector<Probe> probes;
    };

    // Area (30, 10, 40, 80): centre (50, 50); the picture is drawn 40 x 20.
    const Case cases[] = {
        { 0.0f, { { 35, 50, juce::Colours::red }, { 65, 50, juce::Colours::blue }, { 50, 37, {} },
                  { 50, 63, {} }, { 27, 50, {} }, { 73, 50, {} }, { 32, 42, juce::Colours::red },
                  { 68, 58, juce::Colours::blue } } },
        // Clockwise a quarter turn: the left half goes up.
        { juce::MathConstants<float>::halfPi,
          { { 50, 35, juce::Colours::red }, { 50, 65, juce::Colours::blue }, { 37, 50, {} }, { 63, 50, {} },
            { 42, 32, juce::Colours::red }, { 58, 68, juce::Colours::blue }, { 50, 27, {} }, { 50, 73, {} } } },
        { juce::MathConstants<float>::pi, { { 35, 50, juce::Colours::blue }, { 65, 50, juce::Colours::red } } },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.angle);
        canvas.clear (canvas.getBounds());
        {
            juce::Graphics g (canvas);
            // The picture is 2:1 and the area is 40 x 80, so the picture fits as 40 x 20.
            // Unrotated it covers x 30 to 70 and y 40 to 60. After a quarter turn it covers x 40
            // to 60 and y 30 to 70, which is where the probes look.
            EXPECT_TRUE (piece.drawRotated (g, { 30, 10, 40, 80 }, 1.0f, c.angle));
        }

        for (auto& p : c.probes)
            EXPECT_TRUE (near (p.expected, canvas.getPixelAt (p.x, p.y)))
                << p.x << ", " << p.y << ": " << canvas.getPixelAt (p.x, p.y).toDisplayString (true);
    }
}
