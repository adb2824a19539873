// The battery as painted: steady in its pose, dissolving from the previous art to the new
// through the mask, and nothing at all for art that fails to decode.
#include "FaceRig.h"

#include <gtest/gtest.h>

using facetest::TestFace;

namespace
{
const juce::Colour fullColour (0xff20a040), halfColour (0xffe0a020), flatColour (0xffc02020);

// Battery pictures at the battery rect's own size (121 x 83), one colour per state.
std::map<juce::String, juce::MemoryBlock> batteryPictures()
{
    return { { "batteryFull", facetest::pngOf (support::solid (121, 83, fullColour)) },
             { "batteryHalf", facetest::pngOf (support::solid (121, 83, halfColour)) },
             { "batteryFlat", facetest::pngOf (support::solid (121, 83, flatColour)) } };
}

// The battery layer alone, at a pixel scale.
juce::Image paintedBattery (TestFace& t, float scale = 1.0f)
{
    auto image = support::blank (juce::roundToInt (560 * scale), juce::roundToInt (420 * scale));
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    t.rig->model().paintBattery (g, scale);
    return image;
}

// The pixel at the centre of mask pixel (mx, my), stretched over the battery rect and
// moved by `offset`, at a pixel scale.
juce::Colour atMaskPixel (const juce::Image& image, int mx, int my, float scale, juce::Point<float> offset = {})
{
    const float x = 262.0f + (static_cast<float> (mx) + 0.5f) * 121.0f / 60.0f + offset.x;
    const float y = 272.0f + (static_cast<float> (my) + 0.5f) * 83.0f / 42.0f + offset.y;
    return image.getPixelAt (static_cast<int> (x * scale), static_cast<int> (y * scale));
}

// The mask value of (mx, my) when it and all its neighbours share it, else -1.
int settledMask (const juce::Image& mask, int mx, int my)
{
    const int v = mask.getPixelAt (mx, my).getAlpha();
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (mask.getPixelAt (mx + dx, my + dy).getAlpha() != v)
                return -1;
    return v;
}

TEST (FaceBatteryPaint, SteadyItShowsTheStatesArtInItsPose)
{
    TestFace t (100.0f, batteryPictures());
    auto& m = t.rig->model();
    auto image = paintedBattery (t);
    EXPECT_EQ (image.getPixelAt (300, 300), fullColour);
    EXPECT_EQ (image.getPixelAt (263, 273), fullColour);
    EXPECT_EQ (image.getPixelAt (260, 300).getAlpha(), 0) << "nothing outside its rect";

    // Jolted: shifted and turned with the pose.
    m.batteryOffset() = { 3.0f, -2.0f };
    image = paintedBattery (t);
    EXPECT_EQ (image.getPixelAt (263, 300).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (266, 300), fullColour);
    EXPECT_EQ (image.getPixelAt (300, 352), fullColour);
    EXPECT_EQ (image.getPixelAt (300, 354).getAlpha(), 0);

    m.batteryOffset() = {};
    m.batteryAngle() = 0.03f;
    image = paintedBattery (t);
    // Turned clockwise about its centre: the top edge sinks on the right and rises on the left.
    EXPECT_EQ (image.getPixelAt (380, 272).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (265, 271), fullColour);
}

TEST (FaceBatteryPaint, ADissolveShowsThePreviousArtWhereTheMaskIs0AndTheNewWhere255)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        TestFace t (100.0f, batteryPictures());
        auto& rig = *t.rig;
        auto& m = rig.model();
        rig.setCharge (50.0f);
        rig.step (0.1f);
        ASSERT_EQ (m.crossfade(), 0.5f);
        ASSERT_EQ (m.previousState(), 0);
        ASSERT_EQ (m.currentState(), 1);

        const auto image = paintedBattery (t, scale);
        int previous = 0, current = 0;
        for (int my = 1; my < 41; ++my)
            for (int mx = 1; mx < 59; ++mx)
            {
                const int v = settledMask (m.maskImage(), mx, my);
                if (v == 0)
                {
                    ASSERT_EQ (atMaskPixel (image, mx, my, scale), fullColour) << mx << " " << my << " at " << scale;
                    ++previous;
                }
                else if (v == 255)
                {
                    ASSERT_EQ (atMaskPixel (image, mx, my, scale), halfColour) << mx << " " << my << " at " << scale;
                    ++current;
                }
            }
        EXPECT_GT (previous, 100);
        EXPECT_GT (current, 100);

        // In between, a mix of the two.
        for (int my = 1; my < 41; ++my)
            for (int mx = 1; mx < 59; ++mx)
            {
                const int v = m.maskImage().getPixelAt (mx, my).getAlpha();
                if (v > 100 && v < 155 && settledMask (m.maskImage(), mx, my) == v)
                {
                    const auto c = atMaskPixel (image, mx, my, scale);
                    EXPECT_GT (c.getRed(), fullColour.getRed());
                    EXPECT_LT (c.getRed(), halfColour.getRed());
                }
            }

        // The dissolve moves with the battery.
        m.batteryOffset() = { 4.0f, 2.0f };
        const auto moved = paintedBattery (t, scale);
        for (int my = 1; my < 41; ++my)
            for (int mx = 1; mx < 59; ++mx)
            {
                const int v = settledMask (m.maskImage(), mx, my);
                if (v == 0 || v == 255)
                {
                    ASSERT_EQ (atMaskPixel (moved, mx, my, scale, { 4.0f, 2.0f }), v == 0 ? fullColour : halfColour);
                }
            }
        m.batteryOffset() = {};

        // It ends on the new art, all over.
        rig.step (0.1f);
        ASSERT_EQ (m.crossfade(), 1.0f);
        const auto end = paintedBattery (t, scale);
        for (int y = 273; y < 354; y += 3)
            for (int x = 263; x < 382; x += 3)
                ASSERT_EQ (end.getPixelAt (static_cast<int> (x * scale), static_cast<int> (y * scale)), halfColour);
    }
}

TEST (FaceBatteryPaint, TheScratchImageIsKeptBetweenPaints)
{
    TestFace t (100.0f, batteryPictures());
    auto& m = t.rig->model();
    t.rig->setCharge (10.0f);
    t.rig->step (0.05f);
    paintedBattery (t);
    ASSERT_TRUE (m.batteryScratch().isValid());
    EXPECT_EQ (m.batteryScratch().getBounds(), juce::Rectangle<int> (0, 0, 121, 83));
    const auto* pixels = m.batteryScratch().getPixelData();
    t.rig->step (0.05f);
    paintedBattery (t);
    EXPECT_EQ (m.batteryScratch().getPixelData(), pixels);
}

// A picture that is there but does not decode.
const juce::MemoryBlock notAPicture ("not a picture", 13);

TEST (FaceBatteryPaint, ArtThatFailsToDecodeDrawsNoBattery)
{
    struct BrokenCase
    {
        const char* broken;
        float from, to;
    };
    // The new piece broken, then the previous one.
    for (const auto& c : { BrokenCase { "batteryHalf", 100.0f, 50.0f }, BrokenCase { "batteryHalf", 50.0f, 100.0f },
                           BrokenCase { "batteryFlat", 100.0f, 10.0f } })
    {
        auto pictures = batteryPictures();
        pictures[c.broken] = notAPicture;
        TestFace t (c.from, pictures);
        auto& m = t.rig->model();
        ASSERT_TRUE (t.rig->face().hasFace()) << "present, so the face shows";

        t.rig->setCharge (c.to);
        t.rig->step (0.05f);
        ASSERT_LT (m.crossfade(), 1.0f);
        EXPECT_FALSE (support::anyPixel (paintedBattery (t))) << c.broken << " " << c.from << " to " << c.to;
        EXPECT_FALSE (m.batteryScratch().isValid());
        EXPECT_FALSE (support::anyPixel (paintedBattery (t, 2.0f)));

        // The whole face paints around it.
        const auto face = t.rig->snapshot();
        EXPECT_EQ (face.getPixelAt (300, 300), facetest::pieceColour ("panel"));
    }
}
} // namespace
