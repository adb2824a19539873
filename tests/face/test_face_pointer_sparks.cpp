// The CHARGE dial's pointer and the sparks, read back from their painted pixels.
#include "FaceRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using facetest::FaceRig;
using facetest::TestFace;

namespace
{
// ---- pointer ----

// The pointer alone as the face paints it, at UI scale 2.
juce::Image paintedPointer (FaceRig& rig)
{
    // 1120 × 840 is the face at UI scale 2, so the pivot is doubled to match.
    rig.face().setSize (1120, 840);
    auto image = support::blank (1120, 840);
    juce::Graphics g (image);
    rig.model().paintPointer (g);
    return image;
}

struct Reading
{
    float degrees = 0.0f; // clockwise from twelve o'clock
    float reach = 0.0f;   // the farthest opaque pixel from the pivot, design px
};

// The pointer's direction from its opaque pixels (body, highlight and outline; the shadow
// under them is translucent): the body is symmetric about its axis.
Reading readPointer (const juce::Image& image, juce::Point<float> pivot)
{
    // Averages the offsets of the opaque pixels from the pivot. Because the body is symmetric,
    // that mean lies on the pointer's axis.
    double sx = 0.0, sy = 0.0;
    int n = 0;
    float reach = 0.0f;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() >= 250)
            {
                const float dx = static_cast<float> (x) + 0.5f - pivot.x, dy = static_cast<float> (y) + 0.5f - pivot.y;
                sx += dx;
                sy += dy;
                ++n;
                reach = juce::jmax (reach, std::hypot (dx, dy));
            }
    // If nothing is painted, the reading is 0° with zero reach.
    if (n == 0)
        return {};
    // With y growing downward, atan2(sx, -sy) measures clockwise from straight up: a pointer to
    // the right gives sx > 0 and sy = 0, so 90°. Reach is halved back to design px.
    return { static_cast<float> (std::atan2 (sx, -sy) * 180.0 / juce::MathConstants<double>::pi), reach / 2.0f };
}

struct PointerCase
{
    const char* name;
    float raw;     // the raw "charge" value, percent
    float degrees; // where the pointer must point
};

void PrintTo (const PointerCase& c, std::ostream* os) { *os << c.name; }

class FacePointer : public ::testing::TestWithParam<PointerCase>
{
};

// Reach is 28.619 for the pointer plus 0.45 for half the outline, within 0.75.
TEST_P (FacePointer, PointsAtTheChargeWithinADegree)
{
    const auto& c = GetParam();
    FaceRig rig;
    rig.setRawCharge (c.raw);
    const auto pivot = rig.model().point ("dialPivot") * 2.0f;
    const auto r = readPointer (paintedPointer (rig), pivot);
    EXPECT_NEAR (r.degrees, c.degrees, 1.0f);
    // It reaches the pointer's length from the pivot, and half the outline beyond.
    EXPECT_NEAR (r.reach, 28.619f + 0.45f, 0.75f);
}

// The angle runs linearly from -127.28° to 102.57°, a span of 229.85°: half charge gives -127.28 +
// 114.925 = -12.355°. Out-of-range charges clamp to the ends.
INSTANTIATE_TEST_SUITE_P (Charges, FacePointer,
                          ::testing::Values (PointerCase { "Empty", 0.0f, -127.28f }, PointerCase { "Half", 50.0f, -12.355f },
                                             PointerCase { "Full", 100.0f, 102.57f },
                                             PointerCase { "Quarter", 25.0f, -127.28f + 0.25f * 229.85f },
                                             PointerCase { "BelowTheRange", -20.0f, -127.28f },
                                             PointerCase { "AboveTheRange", 150.0f, 102.57f },
                                             // A restored state can leave a NaN: a full battery.
                                             PointerCase { "NotANumber", std::numeric_limits<float>::quiet_NaN(),
                                                           102.57f }),
                          [] (const auto& c) { return std::string (c.param.name); });

// With the knob entry removed from the manifest, empty points at -150° and full at 150°.
TEST (FacePointerAngles, WithoutTheFacesAnglesTheKitsDefaultsApply)
{
    const auto manifest = facetest::shippedManifest().replace (
        "\"knob\": { \"startDegrees\": -127.28, \"endDegrees\": 102.57 },", "");
    ASSERT_NE (manifest, facetest::shippedManifest());
    TestFace t (0.0f, {}, manifest);
    const auto pivot = t.rig->model().point ("dialPivot") * 2.0f;
    EXPECT_NEAR (readPointer (paintedPointer (*t.rig), pivot).degrees, -150.0f, 1.0f);
    t.rig->setCharge (100.0f);
    EXPECT_NEAR (readPointer (paintedPointer (*t.rig), pivot).degrees, 150.0f, 1.0f);
}

// When the end angle lies before the start, both empty and full charge leave the pointer at the
// start angle.
TEST (FacePointerAngles, AnglesThatRunBackwardsHoldThePointerAtTheStart)
{
    const auto manifest = facetest::shippedManifest().replace ("\"startDegrees\": -127.28, \"endDegrees\": 102.57",
                                                               "\"startDegrees\": 40, \"endDegrees\": -60");
    ASSERT_NE (manifest, facetest::shippedManifest());
    TestFace t (0.0f, {}, manifest);
    const auto pivot = t.rig->model().point ("dialPivot") * 2.0f;
    EXPECT_NEAR (readPointer (paintedPointer (*t.rig), pivot).degrees, 40.0f, 1.0f);
    t.rig->setCharge (100.0f);
    EXPECT_NEAR (readPointer (paintedPointer (*t.rig), pivot).degrees, 40.0f, 1.0f);
}

// The "boss" cap covers the pivot pixel exactly. A point 22 design px out along the half-charge
// angle, shifted 1.6 px away from the highlight strip, must be dark.
TEST (FacePointerAngles, TheWholeFaceShowsThePointerUnderTheCap)
{
    // Painted with everything else: dark pointer pixels toward the charge's angle, none
    // over the cap, whose art covers the pivot.
    TestFace t (50.0f);
    auto& rig = *t.rig;
    rig.step();
    const auto image = rig.snapshot (2.0f);
    const auto pivot = rig.model().point ("dialPivot") * 2.0f;
    // 22 design px out along the pointer, left of the highlight strip on its right.
    const float along = -12.355f * juce::MathConstants<float>::pi / 180.0f;
    // outward is the screen direction of an angle measured clockwise from up; right is
    // perpendicular to it, on the clockwise side.
    const juce::Point<float> outward (std::sin (along), -std::cos (along)), right (std::cos (along), std::sin (along));
    const auto tip = pivot + (outward * 22.0f - right * 1.6f) * 2.0f;
    const auto c = image.getPixelAt (static_cast<int> (tip.x), static_cast<int> (tip.y));
    EXPECT_LT (c.getBrightness(), 0.3f) << c.toString();
    EXPECT_EQ (image.getPixelAt (static_cast<int> (pivot.x), static_cast<int> (pivot.y)),
               facetest::pieceColour ("boss"));
}

// ---- sparks ----

// Sparks from slots set by hand, painted alone at UI scale 1.
struct SparkFace
{
    // Full charge, with only two sprites in the art: a white 44 × 47 "spark0" and a red 32 × 57
    // "spark1". All slots are cleared, so only slots set by hand paint.
    SparkFace()
        : t (100.0f, { { "spark0", facetest::pngOf (support::solid (44, 47, juce::Colours::white)) },
                       { "spark1", facetest::pngOf (support::solid (32, 57, juce::Colours::red)) } })
    {
        for (auto& s : model().sparks())
            s = {};
    }

    FaceProbe& model() { return t.rig->model(); }

    // Resets the slot and gives it a 0.1 s life, so an age of fraction × 0.1 places it at that
    // point in its life.
    KestrinEditor::Spark& at (size_t slot, int point, int sprite, float age)
    {
        auto& s = model().sparks()[slot];
        s = {};
        s.active = true;
        s.point = point;
        s.sprite = sprite;
        s.age = age;
        s.life = 0.1f;
        return s;
    }

    juce::Image paint()
    {
        // 560 × 420 is UI scale 1, half the size used for the pointer.
        auto image = support::blank (560, 420);
        juce::Graphics g (image);
        model().paintSparks (g);
        return image;
    }

    TestFace t;
};

struct Extent
{
    juce::Rectangle<int> box;
    int maxAlpha = 0;
};

// The box grows over every pixel with any alpha and stays empty when nothing is painted; maxAlpha
// records the strongest pixel.
Extent extentOf (const juce::Image& image)
{
    Extent e;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const int a = image.getPixelAt (x, y).getAlpha();
            if (a == 0)
                continue;
            e.maxAlpha = juce::jmax (e.maxAlpha, a);
            const juce::Rectangle<int> pixel (x, y, 1, 1);
            e.box = e.box.isEmpty() ? pixel : e.box.getUnion (pixel);
        }
    return e;
}

struct SparkCase
{
    const char* name;
    float lifeFraction, scale, opacity;
};

void PrintTo (const SparkCase& c, std::ostream* os) { *os << c.name; }

class FaceSparkLife : public ::testing::TestWithParam<SparkCase>
{
};

// The cases fit a scale rising linearly from 0.7 at birth to 1 at 30% of life, and an opacity of 1
// until mid-life that falls to 0.5 at 75% and 0 at the end.
TEST_P (FaceSparkLife, GrowsInAndFadesOut)
{
    const auto& c = GetParam();
    SparkFace f;
    f.at (0, 4, 0, c.lifeFraction * 0.1f);
    const auto e = extentOf (f.paint());

    // At zero opacity nothing may be painted at all.
    if (c.opacity == 0.0f)
    {
        EXPECT_TRUE (e.box.isEmpty());
        return;
    }

    // "spark0" is 43.67 x 46.709, centred on "sparkAt4" (311.326, 188.343).
    EXPECT_NEAR (e.box.getWidth(), 43.67f * c.scale, 1.5f);
    EXPECT_NEAR (e.box.getHeight(), 46.709f * c.scale, 1.5f);
    EXPECT_NEAR (e.box.toFloat().getCentreX(), 311.326f, 1.0f);
    EXPECT_NEAR (e.box.toFloat().getCentreY(), 188.343f, 1.0f);
    EXPECT_NEAR (e.maxAlpha, 255.0f * c.opacity, 2.0f);
}

INSTANTIATE_TEST_SUITE_P (Ages, FaceSparkLife,
                          ::testing::Values (SparkCase { "Born", 0.0f, 0.7f, 1.0f }, SparkCase { "Growing", 0.15f, 0.85f, 1.0f },
                                             SparkCase { "Grown", 0.3f, 1.0f, 1.0f }, SparkCase { "Midlife", 0.5f, 1.0f, 1.0f },
                                             SparkCase { "Fading", 0.75f, 1.0f, 0.5f },
                                             SparkCase { "Gone", 1.0f, 1.0f, 0.0f }),
                          [] (const auto& c) { return std::string (c.param.name); });

// Slot size multiplies the sprite's painted size and slot alpha caps its opacity. A quarter turn
// about the sprite's own centre swaps its width and height without moving it.
TEST (FaceSparks, SizeAngleAndAlphaOfTheSlot)
{
    SparkFace f;
    auto& s = f.at (0, 4, 0, 0.05f);
    s.size = 1.2f;
    s.alpha = 0.6f;
    auto e = extentOf (f.paint());
    EXPECT_NEAR (e.box.getWidth(), 43.67f * 1.2f, 1.5f);
    EXPECT_NEAR (e.maxAlpha, 255.0f * 0.6f, 2.0f);

    // A quarter turn about its own centre swaps its width and height.
    s.size = 1.0f;
    s.angle = juce::MathConstants<float>::halfPi;
    e = extentOf (f.paint());
    EXPECT_NEAR (e.box.getWidth(), 46.709f, 1.5f);
    EXPECT_NEAR (e.box.getHeight(), 43.67f, 1.5f);
    EXPECT_NEAR (e.box.toFloat().getCentreX(), 311.326f, 1.0f);
}

// Two slots on the same point: the centre pixel takes the sprite of slot 4, opaque red for
// "spark1" and opaque white for "spark0", whichever order they are set in.
TEST (FaceSparks, ALaterSlotDrawsOverAnEarlierOne)
{
    SparkFace f;
    f.at (0, 2, 0, 0.05f);
    f.at (4, 2, 1, 0.05f);
    const auto centre = f.model().point ("sparkAt2");
    EXPECT_EQ (f.paint().getPixelAt (static_cast<int> (centre.x), static_cast<int> (centre.y)).getARGB(), 0xffff0000u);

    f.at (0, 2, 1, 0.05f);
    f.at (4, 2, 0, 0.05f);
    EXPECT_EQ (f.paint().getPixelAt (static_cast<int> (centre.x), static_cast<int> (centre.y)).getARGB(), 0xffffffffu);
}

// Sprite index 2 has no "spark2" art, so it paints nothing, and a slot marked inactive paints
// nothing either.
TEST (FaceSparks, ASpriteWithoutArtAndInactiveSlotsDrawNothing)
{
    SparkFace f;
    f.at (1, 3, 2, 0.02f); // "spark2" is not in this art
    EXPECT_FALSE (support::anyPixel (f.paint()));
    f.at (1, 3, 0, 0.02f).active = false;
    EXPECT_FALSE (support::anyPixel (f.paint()));
}
} // namespace
