// Still pictures drawn in bands: the bands hold every pixel that holds something, and the
// screen ends byte-identical to JUCE's plain draw, on whole pixels and off them.
#include "RecordingContext.h"
#include "TestImages.h"
#include "kt_ArtImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
// A picture at one resolution, mostly clear: a soft diagonal stroke, lone pixels, clear
// rows in the middle and a faint edge, at sizes that are no multiple of a band's rows.
juce::Image sparsePicture (int scale)
{
    const int w = 37 * scale, h = 83 * scale;
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.setColour (juce::Colour (0xc0e0a030));
    g.drawLine (2.0f, 3.0f, static_cast<float> (w) - 4.0f, static_cast<float> (h) * 0.4f, 2.5f * static_cast<float> (scale));
    g.setColour (juce::Colour (0x80305070));
    g.fillEllipse (static_cast<float> (w) * 0.6f, static_cast<float> (h) * 0.7f, 9.0f * static_cast<float> (scale), 5.0f * static_cast<float> (scale));
    image.setPixelAt (0, h - 1, juce::Colour (0x01ffffff));
    image.setPixelAt (w - 1, h / 2 + 3, juce::Colours::white);
    image.setPixelAt (w / 3, 0, juce::Colour (0xff102030));
    return image;
}

// An opaque picture of varied pixels, as a panel is.
juce::Image opaquePicture (int scale)
{
    juce::Image image (juce::Image::RGB, 41 * scale, 29 * scale, false);
    juce::Random random (17 + scale);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            image.setPixelAt (x, y, juce::Colour (static_cast<juce::uint32> (random.nextInt()) | 0xff000000u));
    return image;
}

// A piece holding PNG bytes of one picture at scales 1 to 3.
class StillPiece
{
public:
    explicit StillPiece (juce::Image (*make) (int))
    {
        for (int s = 1; s <= 3; ++s)
        {
            juce::MemoryOutputStream out;
            juce::PNGImageFormat().writeImageToStream (make (s), out);
            bytes.push_back (std::make_unique<juce::MemoryBlock> (out.getMemoryBlock()));
            piece.addResource (s, bytes.back()->getData(), static_cast<int> (bytes.back()->getSize()));
        }
    }

    kt::ArtImage piece;

private:
    std::vector<std::unique_ptr<juce::MemoryBlock>> bytes;
};

struct StillCase
{
    const char* name;
    float device;          // the screen's physical pixels per logical one
    float pixelScale;      // what the caller asks the art for
    float scale, dx, dy;   // toLocal: scaled, then moved
    float alpha;
    bool banded;           // whether the picture's pixels are the screen's own
};

const StillCase stillCases[] = {
    { "1x art on a 1x screen", 1.0f, 1.0f, 1.0f, 3.0f, 5.0f, 1.0f, true },
    { "2x art on a window twice the size", 1.0f, 2.0f, 2.0f, 7.0f, 4.0f, 1.0f, true },
    { "3x art on a window three times the size", 1.0f, 3.0f, 3.0f, -6.0f, 2.0f, 1.0f, true },
    { "half opaque", 1.0f, 1.0f, 1.0f, 11.0f, 9.0f, 0.4f, true },
    { "faint 3x art on a window three times the size", 1.0f, 3.0f, 3.0f, 5.0f, 2.0f, 0.55f, true },
    { "2x art on a 2x screen", 2.0f, 2.0f, 1.0f, 4.0f, 3.0f, 1.0f, true },
    { "half a logical pixel is a whole device one", 2.0f, 2.0f, 1.0f, 4.5f, 3.5f, 0.7f, true },
    { "3x art on a 3x screen", 3.0f, 3.0f, 1.0f, 2.0f, 1.0f, 1.0f, true },
    { "faint 3x art on a 3x screen", 3.0f, 3.0f, 1.0f, 1.0f, 4.0f, 0.3f, true },
    { "3x art on a 2x screen at one and a half", 2.0f, 3.0f, 1.5f, 2.0f, 6.0f, 1.0f, true },
    { "a fractional screen scale", 1.5f, 1.5f, 1.0f, 3.0f, 5.0f, 1.0f, false },
    { "a fractional window scale", 1.0f, 1.5f, 1.5f, 3.0f, 5.0f, 1.0f, false },
    { "a fractional offset", 1.0f, 1.0f, 1.0f, 3.25f, 5.0f, 1.0f, false },
    { "1x art stretched on a 2x screen", 2.0f, 1.0f, 1.0f, 3.0f, 5.0f, 1.0f, false },
};

void PrintTo (const StillCase& c, std::ostream* os) { *os << c.name; }

class ArtImageStill : public ::testing::TestWithParam<StillCase>
{
};

// The picture drawn as a face layer draws it, by JUCE alone or by drawStill, over `clip`.
juce::Image painted (const kt::ArtImage& piece, const StillCase& c, const juce::RectangleList<int>& clip, bool still)
{
    auto pixels = support::noise (juce::Image::RGB, 190, 290, 5);
    juce::Graphics g (pixels);
    if (c.device != 1.0f)
        g.addTransform (juce::AffineTransform::scale (c.device));
    g.reduceClipRegion (clip);

    const auto size = piece.designSize().toFloat();
    const juce::Rectangle<float> area (1.0f, 2.0f, size.x, size.y);
    const auto toLocal = juce::AffineTransform::scale (c.scale).translated (c.dx, c.dy);

    juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (c.alpha);
    if (still)
    {
        EXPECT_TRUE (piece.drawStill (g, area, c.pixelScale, toLocal));
    }
    else
    {
        g.addTransform (toLocal);
        g.drawImage (piece.forScale (c.pixelScale), area, juce::RectanglePlacement::stretchToFit);
    }
    return pixels;
}

TEST_P (ArtImageStill, LeavesTheScreenAsThePlainDrawDoes)
{
    const auto& c = GetParam();
    const StillPiece sparse (sparsePicture), opaque (opaquePicture);

    // The whole screen, then a clip of two pieces that cut bands across and down.
    juce::RectangleList<int> whole (juce::Rectangle<int> (0, 0, 1000, 1000)), cut;
    cut.add ({ 0, 20, 35, 31 });
    cut.add ({ 60, 70, 200, 45 });

    for (const auto* piece : { &sparse.piece, &opaque.piece })
        for (const auto* clip : { &whole, &cut })
            EXPECT_EQ (support::differingRows (painted (*piece, c, *clip, true), painted (*piece, c, *clip, false)), 0)
                << (piece == &opaque.piece ? "opaque" : "sparse") << (clip == &cut ? ", cut clip" : "");
}

TEST_P (ArtImageStill, DrawsInBandsOnlyOnTheScreensOwnPixels)
{
    const auto& c = GetParam();
    const StillPiece sparse (sparsePicture);

    kittest::RecordingContext context;
    context.physicalScale = c.device;
    juce::Graphics g (context);
    const auto size = sparse.piece.designSize().toFloat();
    sparse.piece.drawStill (g, { 0.0f, 0.0f, size.x, size.y }, c.pixelScale,
                            juce::AffineTransform::scale (c.scale).translated (c.dx, c.dy));

    const auto& bands = sparse.piece.bandsOf (sparse.piece.scaleFor (c.pixelScale));
    ASSERT_GT (bands.size(), 1u);
    EXPECT_EQ (context.only (kittest::Drawn::image).size(), c.banded ? bands.size() : 1u);
}

INSTANTIATE_TEST_SUITE_P (Cases, ArtImageStill, ::testing::ValuesIn (stillCases),
                          [] (const auto& param)
                          {
                              auto name = juce::String (param.param.name).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
                              return name.toStdString();
                          });

// Every pixel that holds something lies in a band, each band is as narrow as its rows allow
// (but for one clear column at its left), and clear rows have none; an opaque picture is
// banded whole.
TEST (ArtImageBands, HoldEveryPixelThatHoldsSomethingAndNoClearColumnAtTheirEdges)
{
    const StillPiece sparse (sparsePicture), opaque (opaquePicture);

    for (int scale = 1; scale <= 3; ++scale)
    {
        SCOPED_TRACE (scale);
        const auto& image = sparse.piece.decode (scale);
        const auto& bands = sparse.piece.bandsOf (scale);
        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        const auto holds = [&] (int x, int y) { return juce::ByteOrder::littleEndianInt (data.getPixelPointer (x, y)) != 0; };

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (holds (x, y))
                {
                    int inside = 0;
                    for (const auto& b : bands)
                        inside += juce::Rectangle<int> (b.left, b.top, b.view.getWidth(), b.view.getHeight()).contains (x, y) ? 1 : 0;
                    ASSERT_EQ (inside, 1) << x << ", " << y;
                }

        for (const auto& b : bands)
        {
            EXPECT_EQ (b.top % (kt::ArtImage::bandRows * scale), 0);
            bool leftHolds = false, rightHolds = false;
            for (int y = b.top; y < b.top + b.view.getHeight(); ++y)
            {
                leftHolds = leftHolds || holds (b.left, y);
                rightHolds = rightHolds || holds (b.left + b.view.getWidth() - 1, y);
            }
            // One clear column before the first that holds something (see bandsOf).
            EXPECT_TRUE ((b.left == 0 || ! leftHolds) && rightHolds) << "band at " << b.top;
            bool nextHolds = false;
            for (int y = b.top; y < b.top + b.view.getHeight(); ++y)
                nextHolds = nextHolds || holds (b.left + 1, y) || (b.left == 0 && holds (0, y));
            EXPECT_TRUE (nextHolds) << "band at " << b.top;
        }

        const auto& whole = opaque.piece.bandsOf (scale);
        ASSERT_FALSE (whole.empty());
        int rows = 0;
        for (const auto& b : whole)
        {
            EXPECT_EQ (b.left, 0);
            EXPECT_EQ (b.view.getWidth(), opaque.piece.decode (scale).getWidth());
            rows += b.view.getHeight();
        }
        EXPECT_EQ (rows, opaque.piece.decode (scale).getHeight());
    }
}

TEST (ArtImageBands, ClearPictureHasNoneAndDrawsNothing)
{
    auto clear = [] (int scale) { return juce::Image (juce::Image::ARGB, 20 * scale, 50 * scale, true); };
    const StillPiece piece (clear);
    EXPECT_TRUE (piece.piece.bandsOf (1).empty());

    kittest::RecordingContext context;
    juce::Graphics g (context);
    EXPECT_TRUE (piece.piece.drawStill (g, { 0.0f, 0.0f, 20.0f, 50.0f }, 1.0f, {}));
    EXPECT_TRUE (context.only (kittest::Drawn::image).empty());
}
} // namespace
