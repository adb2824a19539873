// The drip tube: drawn straight at rest, warped into its cache when the bag's top or the
// battery's foot moves, rows below the foot staying put, the cache reused within 0.01
// design px and per resolution, row spans per picture, and no tube without a rect or a
// decodable picture.
#include "FaceRig.h"

#include <gtest/gtest.h>

#include <cstring>

using facetest::FaceRig;

namespace
{
// The design rows of the shipped layout: "tube" from y 155, cache from 139 (16 above),
// "tubeTop" at 156.243, "tubeFoot" at 302.431.
constexpr float cacheTop = 139.0f, topY = 156.243f, footY = 302.431f;

// Premultiplied bytes of pixel (x, y), or zeros outside the image.
std::array<juce::uint8, 4> bytesAt (const juce::Image& image, int x, int y)
{
    std::array<juce::uint8, 4> out {};
    if (x < 0 || y < 0 || x >= image.getWidth() || y >= image.getHeight())
        return out;
    const juce::Image::BitmapData d (image, juce::Image::BitmapData::readOnly);
    std::memcpy (out.data(), d.getPixelPointer (x, y), 4);
    return out;
}

// Cache rows [from, to) are the picture shifted by whole pixels (dx, dy), cache margin
// included; returns how many of the compared pixels hold something.
int expectShifted (const juce::Image& cache, const juce::Image& picture, int from, int to, int dx, int dy)
{
    int drawn = 0;
    for (int j = from; j < to; ++j)
        for (int i = 0; i < cache.getWidth(); ++i)
        {
            const auto want = bytesAt (picture, i - 16 - dx, j - 16 - dy);
            EXPECT_EQ (bytesAt (cache, i, j), want) << i << ", " << j;
            drawn += want[3] != 0 ? 1 : 0;
        }
    return drawn;
}

// The bag's shown pose moved so that the tube's top moves by (x, y).
void moveTheTop (FaceProbe& m, float x, float y) { m.shownBagTransform() = juce::AffineTransform::translation (x, y); }

TEST (FaceTube, AtRestTheArtIsDrawnStraight)
{
    FaceRig rig;
    rig.snapshot();
    EXPECT_FALSE (rig.model().tubeCache().isValid());
    EXPECT_EQ (rig.model().tubeKey().image, nullptr);
    EXPECT_EQ (rig.model().tubeTopOffset(), juce::Point<float>());
}

TEST (FaceTube, TheTopFollowsTheShownBagPose)
{
    FaceRig rig;
    auto& m = rig.model();
    m.shownBagTransform() = juce::AffineTransform::rotation (0.05f, 510.11f, 31.713f);
    const auto top = m.tubeTopOffset();
    // 124.5 design px below the pivot: about 6.2 px sideways, a little up.
    EXPECT_NEAR (top.x, -std::sin (0.05f) * (156.243f - 31.713f) - (1.0f - std::cos (0.05f)) * (507.21f - 510.11f), 1e-3f);
    EXPECT_LT (top.x, -6.0f);
}

struct CacheCase
{
    const char* name;
    int width, height;
    float deviceScale;
    juce::Rectangle<int> cache;
    int rows;
};

TEST (FaceTube, CacheSizesAtPixelScaleOneAndTwo)
{
    const CacheCase cases[] = { { "pixel scale 1", 560, 420, 1.0f, { 0, 0, 183, 182 }, 150 },
                                { "UI scale 2", 1120, 840, 1.0f, { 0, 0, 366, 364 }, 300 },
                                { "device scale 2", 560, 420, 2.0f, { 0, 0, 366, 364 }, 300 } };
    for (const auto& c : cases)
    {
        FaceRig rig;
        rig.face().setSize (c.width, c.height);
        moveTheTop (rig.model(), 1.0f, 0.0f);
        rig.snapshot (c.deviceScale);
        auto& m = rig.model();
        EXPECT_EQ (m.tubeCache().getBounds(), c.cache) << c.name;
        EXPECT_EQ (m.tubeCacheArea(), juce::Rectangle<float> (349, 139, 183, 182)) << c.name;
        EXPECT_EQ (m.tubeRowSpans().size(), static_cast<size_t> (c.rows)) << c.name;
        EXPECT_EQ (m.tubeKey().topOffset, juce::Point<float> (1.0f, 0.0f)) << c.name;
    }
}

TEST (FaceTube, ATopOffsetMovesTheTopRowsAndLeavesThoseBelowTheFoot)
{
    FaceRig rig;
    auto& m = rig.model();
    moveTheTop (m, 3.0f, -10.0f);
    rig.snapshot();
    const auto& cache = m.tubeCache();
    ASSERT_NE (m.tubeSpansImage(), nullptr);
    const auto& picture = *m.tubeSpansImage();

    // At 1 px per design px, cache row j is centred on design y 139.5 + j.
    const int lastTopRow = static_cast<int> (topY - cacheTop - 0.5f);   // 16
    const int firstFootRow = static_cast<int> (footY - cacheTop - 0.5f) + 1; // 163
    EXPECT_GT (expectShifted (cache, picture, 0, lastTopRow + 1, 3, -10), 10) << "the top rows follow the bag";
    EXPECT_GT (expectShifted (cache, picture, firstFootRow, cache.getHeight(), 0, 0), 10) << "the foot stays put";

    // Between them the rows move by less than the top.
    bool moved = false;
    for (int j = lastTopRow + 1; j < firstFootRow && ! moved; ++j)
        for (int i = 0; i < cache.getWidth() && ! moved; ++i)
            moved = bytesAt (cache, i, j) != bytesAt (picture, i - 16, j - 16);
    EXPECT_TRUE (moved);
}

TEST (FaceTube, ABatteryOffsetMovesTheFootAndLeavesTheTop)
{
    FaceRig rig;
    auto& m = rig.model();
    m.batteryOffset() = { 2.0f, 1.0f };
    rig.snapshot();
    const auto& cache = m.tubeCache();
    ASSERT_TRUE (cache.isValid());
    const auto& picture = *m.tubeSpansImage();
    EXPECT_GT (expectShifted (cache, picture, 0, 17, 0, 0), 2);
    EXPECT_GT (expectShifted (cache, picture, 163, cache.getHeight(), 2, 1), 10);
}

TEST (FaceTube, RowSpansHoldEachRowsFirstAndLastPixel)
{
    FaceRig rig;
    moveTheTop (rig.model(), 1.0f, 0.0f);
    rig.snapshot();
    const auto& picture = *rig.model().tubeSpansImage();
    const auto& spans = rig.model().tubeRowSpans();
    int empty = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
    {
        int left = INT_MAX, right = INT_MIN;
        for (int x = 0; x < picture.getWidth(); ++x)
            if (bytesAt (picture, x, y) != std::array<juce::uint8, 4> {})
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
            }
        EXPECT_EQ (spans[static_cast<size_t> (y)].left, left) << y;
        EXPECT_EQ (spans[static_cast<size_t> (y)].right, right) << y;
        empty += left > right ? 1 : 0;
    }
    EXPECT_LT (empty, picture.getHeight());
}

TEST (FaceTube, RebuiltOnlyAfterMovingMoreThanAHundredthOfAPixel)
{
    FaceRig rig;
    auto& m = rig.model();
    const juce::Colour mark (0xff010203);
    moveTheTop (m, 3.0f, 2.0f);
    rig.snapshot();
    m.tubeCache().setPixelAt (0, 0, mark);

    // 0.004 a paint: reused until 0.012 from the last rebuild.
    for (const float x : { 3.004f, 3.008f })
    {
        moveTheTop (m, x, 2.0f);
        rig.snapshot();
        EXPECT_EQ (m.tubeCache().getPixelAt (0, 0), mark) << x;
    }
    moveTheTop (m, 3.012f, 2.0f);
    rig.snapshot();
    EXPECT_NE (m.tubeCache().getPixelAt (0, 0), mark);
    EXPECT_EQ (m.tubeKey().topOffset, m.tubeTopOffset());

    // At rest the art is drawn straight and the cache kept for the next displaced paint.
    m.tubeCache().setPixelAt (0, 0, mark);
    moveTheTop (m, 0.0f, 0.0f);
    rig.snapshot();
    moveTheTop (m, 3.015f, 2.0f);
    rig.snapshot();
    EXPECT_EQ (m.tubeCache().getPixelAt (0, 0), mark) << "within 0.01 of the last rebuild, not of the last paint";

    // Half the pixel scale keeps the 1x picture: reused. Twice takes the 2x: rebuilt.
    rig.snapshot (0.5f);
    EXPECT_EQ (m.tubeCache().getPixelAt (0, 0), mark);
    const auto* oneX = m.tubeSpansImage();
    rig.snapshot (2.0f);
    EXPECT_NE (m.tubeSpansImage(), oneX);
    EXPECT_EQ (m.tubeCache().getWidth(), 366);
    EXPECT_EQ (m.tubeRowSpans().size(), 300u);
}

// A displaced tube without a rect to scale into, or without a decodable picture, is not
// drawn, and nothing divides by zero or reads outside a picture.
TEST (FaceTube, WithoutARectOrAPictureThereIsNoTube)
{
    struct Case
    {
        const char* name;
        juce::String from, to;
        bool garbled;
    };
    const Case cases[] = { { "tube rect of zero width", "\"tube\": [365, 155, 151, 150]", "\"tube\": [365, 155, 0, 150]", false },
                           { "no tube rect", "\"tube\": [365, 155, 151, 150]", "\"tubeGone\": [365, 155, 151, 150]", false },
                           { "undecodable picture", {}, {}, true } };
    for (const auto& c : cases)
    {
        support::FakeArtTable art;
        const auto shipped = facetest::shippedManifest();
        const auto manifest = c.from.isEmpty() ? shipped : shipped.replace (c.from, c.to);
        ASSERT_TRUE (c.from.isEmpty() || manifest != shipped) << c.name;
        facetest::addFaceArt (art, {}, manifest);
        if (c.garbled)
            art.add ("tube2x_png", std::string ("not a picture"));
        FaceRig rig (art.source(), 100.0f);
        ASSERT_TRUE (rig.face().hasFace()) << c.name;
        rig.face().setSize (1120, 840); // where the 2x picture is chosen

        rig.model().batteryOffset() = { 2.0f, 1.0f };
        rig.snapshot();
        EXPECT_FALSE (rig.model().tubeCache().isValid()) << c.name;
        EXPECT_EQ (rig.model().tubeKey().image, nullptr) << c.name;
    }
}
} // namespace
