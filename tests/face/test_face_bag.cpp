// The drip bag: its pose and area, the composition's sizes at pixel scale 1 and 2, the
// liquid sinking by the drop, bubbles kept inside the liquid, the 2 x 2 box filter, the
// three cache levels, and no bag at all where the layout or the picture fails.
#include "face/FaceImages.h"
#include "FaceRig.h"

#include <gtest/gtest.h>

#include <cmath>

using facetest::FaceRig;

namespace
{
const juce::Colour emptyBag (0xff404850);
const juce::Colour liquidColour (0xff20c020);

// Pixels at (x, y) of an image, exact ARGB.
juce::uint32 at (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getARGB(); }

// Marks pixel (0, 0) of a cache, in a colour for each cache (a composition copies the
// base's pixels), to see whether the next paint rebuilds it.
juce::Colour marker (int which) { return juce::Colour (0xff102030).withRotatedHue (0.2f * static_cast<float> (which)); }
void mark (juce::Image& image, int which) { image.setPixelAt (0, 0, marker (which)); }
bool marked (const juce::Image& image, int which) { return image.getPixelAt (0, 0) == marker (which); }

void paint (FaceRig& rig, float deviceScale = 1.0f) { rig.snapshot (deviceScale); }

TEST (FaceBag, PoseAtRestIsTheIdentity)
{
    FaceRig rig;
    auto& m = rig.model();
    EXPECT_TRUE (m.bagTransform() == juce::AffineTransform());
    EXPECT_EQ (m.bagShift (m.bagTransform(), {}), 0.0f);

    m.bagAngle() = 0.07f;
    m.squash() = 0.4f;
    const auto t = m.bagTransform();
    EXPECT_FALSE (t == juce::AffineTransform());
    EXPECT_EQ (m.bagShift (t, t), 0.0f);

    // The pivot stays put under a pure swing; the lower corners move the most.
    m.squash() = 0.0f;
    const auto swing = m.bagTransform();
    float px = 510.11f, py = 31.713f;
    swing.transformPoint (px, py);
    EXPECT_NEAR (px, 510.11f, 1e-3f);
    EXPECT_NEAR (py, 31.713f, 1e-3f);
    const float lowerCorner = std::hypot (476.0f - 510.11f, 164.0f - 31.713f);
    EXPECT_NEAR (m.bagShift (swing, {}), 2.0f * lowerCorner * std::sin (0.035f), 1e-3f);

    // A full squash widens the bag by 4 % about the liquid's centre.
    m.bagAngle() = 0.0f;
    m.squash() = 1.0f;
    const auto squashed = m.bagTransform();
    EXPECT_FLOAT_EQ (squashed.mat00, 1.04f);
    EXPECT_FLOAT_EQ (squashed.mat11, 0.985f);
    float cx = 509.5f, cy = 103.5f;
    squashed.transformPoint (cx, cy);
    EXPECT_NEAR (cx, 509.5f, 1e-3f);
    EXPECT_NEAR (cy, 103.5f, 1e-3f);
}

TEST (FaceBag, AShiftThatIsNotANumberDoesNotCount)
{
    FaceRig rig;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ (rig.model().bagShift (juce::AffineTransform::translation (nan, 0.0f), {}), 0.0f);
}

TEST (FaceBag, AreaCoversEveryPoseInWholePixels)
{
    FaceRig rig;
    EXPECT_EQ (rig.model().bagArea(), juce::Rectangle<float> (458, 11, 104, 171));

    // The bag's corners at the largest swing and squash stay inside.
    auto& m = rig.model();
    for (const float angle : { -0.1f, 0.1f })
    {
        m.bagAngle() = angle;
        m.squash() = 1.0f;
        EXPECT_TRUE (m.bagArea().contains (m.rect ("bag").transformedBy (m.bagTransform()))) << angle;
    }
}

struct SizeCase
{
    const char* name;
    int width, height;
    float deviceScale;
    juce::Rectangle<int> composed, supersample, rendered;
};

TEST (FaceBag, ImageSizesAtPixelScaleOneAndTwo)
{
    const SizeCase cases[] = {
        { "pixel scale 1", 560, 420, 1.0f, { 0, 0, 136, 270 }, { 0, 0, 208, 342 }, { 0, 0, 104, 171 } },
        { "UI scale 2", 1120, 840, 1.0f, { 0, 0, 204, 405 }, { 0, 0, 416, 684 }, { 0, 0, 208, 342 } },
        { "device scale 2", 560, 420, 2.0f, { 0, 0, 204, 405 }, { 0, 0, 416, 684 }, { 0, 0, 208, 342 } },
    };
    for (const auto& c : cases)
    {
        FaceRig rig;
        rig.face().setSize (c.width, c.height);
        paint (rig, c.deviceScale);
        auto& m = rig.model();
        EXPECT_EQ (m.bagBase().getBounds(), c.composed) << c.name;
        EXPECT_EQ (m.bagComposed().getBounds(), c.composed) << c.name;
        EXPECT_EQ (m.bagSupersample().getBounds(), c.supersample) << c.name;
        EXPECT_EQ (m.bagRendered().getBounds(), c.rendered) << c.name;
        EXPECT_EQ (m.bagComposed().getFormat(), juce::Image::ARGB);
        EXPECT_FALSE (m.bagFresh());
    }
}

// 2 x 2 pixels whose four bytes of each lane are given, box-filtered to one.
juce::Image halved (const std::array<std::array<juce::uint8, 4>, 4>& lanes)
{
    juce::Image from (juce::Image::ARGB, 2, 2, true, juce::SoftwareImageType());
    {
        juce::Image::BitmapData d (from, juce::Image::BitmapData::writeOnly);
        for (int p = 0; p < 4; ++p)
            for (size_t k = 0; k < 4; ++k)
                d.getPixelPointer (p % 2, p / 2)[k] = lanes[k][static_cast<size_t> (p)];
    }
    juce::Image to (juce::Image::ARGB, 1, 1, true, juce::SoftwareImageType());
    face::halve (from, to);
    return to;
}

TEST (FaceBag, BoxFilterRoundsTheMeanOfFourBytes)
{
    // Each of the four byte lanes gets one case.
    const auto out = halved ({ { { 255, 255, 255, 255 }, { 0, 0, 0, 1 }, { 0, 0, 1, 1 }, { 1, 1, 1, 0 } } });
    const juce::Image::BitmapData d (out, juce::Image::BitmapData::readOnly);
    const auto* p = d.getPixelPointer (0, 0);
    EXPECT_EQ (p[0], 255);
    EXPECT_EQ (p[1], 0);
    EXPECT_EQ (p[2], 1);
    EXPECT_EQ (p[3], 1);

    const auto mixed = halved ({ { { 10, 20, 30, 40 }, { 0, 0, 0, 2 }, { 3, 3, 3, 3 }, { 254, 255, 255, 255 } } });
    const juce::Image::BitmapData e (mixed, juce::Image::BitmapData::readOnly);
    EXPECT_EQ (e.getPixelPointer (0, 0)[0], 25);  // 102 / 4
    EXPECT_EQ (e.getPixelPointer (0, 0)[1], 1);   // 4 / 4
    EXPECT_EQ (e.getPixelPointer (0, 0)[2], 3);   // 14 / 4
    EXPECT_EQ (e.getPixelPointer (0, 0)[3], 255); // 1021 / 4
}

// The bag's pieces at 2x (the resolution a pixel scale of 1 composes with) in colours of
// their own: the empty bag, a silhouette filling the "liquid" rect, the liquid, and an
// ink picture that draws nothing.
struct PlainBag
{
    // Without a silhouette its 2x picture does not decode.
    explicit PlainBag (bool silhouette = true)
    {
        facetest::addFaceArt (art);
        art.png ("bagEmpty2x_png", support::solid (136, 270, emptyBag));
        if (silhouette)
            art.png ("liquid2x_png", support::solid (110, 130, juce::Colours::white));
        else
            art.add ("liquid2x_png", std::string ("not a picture"));
        art.png ("liquidBody2x_png", support::solid (110, 132, liquidColour));
        art.png ("bagInk2x_png", support::blank (130, 266));
        rig = std::make_unique<FaceRig> (art.source(), 100.0f);
    }

    support::FakeArtTable art;
    std::unique_ptr<FaceRig> rig;
};

// Composition pixels are design px less the bag's corner (476, 29), times 2: the liquid
// spans rows 84 to 213 (design 71 to 136), its picture starts at row 82 (design 70).
TEST (FaceBag, TheLiquidSinksByTheDrop)
{
    PlainBag bag;
    auto& m = bag.rig->model();
    const int x = 60;

    paint (*bag.rig);
    const auto& full = m.bagBase();
    EXPECT_EQ (at (full, x, 81), emptyBag.getARGB()) << "above the picture";
    for (const int y : { 82, 84, 89, 150, 213 })
        EXPECT_EQ (at (full, x, y), liquidColour.getARGB()) << "full, row " << y;
    EXPECT_EQ (at (full, x, 214), emptyBag.getARGB()) << "below the liquid";
    EXPECT_EQ (at (full, 11, 150), emptyBag.getARGB()) << "left of the liquid";

    // 6.188 px down: the picture's top at row 94.376; between the silhouette's top and
    // there the empty bag shows, and the picture is cut at the liquid's bottom.
    m.drop() = 6.188f;
    paint (*bag.rig);
    const auto& sunk = m.bagBase();
    for (const int y : { 82, 84, 90, 93 })
        EXPECT_EQ (at (sunk, x, y), emptyBag.getARGB()) << "sunk, row " << y;
    for (const int y : { 95, 104, 150, 213 })
        EXPECT_EQ (at (sunk, x, y), liquidColour.getARGB()) << "sunk, row " << y;
    EXPECT_EQ (at (sunk, x, 214), emptyBag.getARGB()) << "the sunken picture is cut at the bottom";
    EXPECT_EQ (m.composedDrop(), 6.188f);
}

TEST (FaceBag, BubblesOnlyInsideTheLiquid)
{
    PlainBag bag;
    auto& m = bag.rig->model();
    m.drop() = 3.0f;
    paint (*bag.rig);

    // One well inside, one across the surface (y 76.481 with the drop), one left of the
    // liquid, one below it, one in the empty bag above the surface.
    struct Spot
    {
        float x, y, r;
    };
    const Spot spots[] = { { 510, 110, 2.0f }, { 500, 77, 2.2f }, { 480, 100, 2.2f }, { 520, 137, 2.0f }, { 505, 60, 2.0f } };
    for (size_t i = 0; i < std::size (spots); ++i)
    {
        auto& b = m.bubbles()[i];
        b.active = true;
        b.x = spots[i].x;
        b.y = spots[i].y;
        b.radius = spots[i].r;
        b.phase = 0.0f;
    }
    m.anyBubbleActive() = true;
    paint (*bag.rig);

    // Inside: the liquid's columns 12 to 121, rows from the sunken surface plus one
    // design px (76.481 design, row 94.962) to the bottom (row 213).
    const auto& base = m.bagBase();
    const auto& composed = m.bagComposed();
    int inside = 0, outside = 0;
    for (int y = 0; y < composed.getHeight(); ++y)
        for (int x = 0; x < composed.getWidth(); ++x)
            if (at (base, x, y) != at (composed, x, y))
            {
                const bool in = x >= 12 && x < 122 && y >= 94 && y < 214;
                (in ? inside : outside) += 1;
            }
    EXPECT_GT (inside, 20);
    EXPECT_EQ (outside, 0);
    EXPECT_NE (at (composed, 68, 162), at (base, 68, 162)) << "the bubble well inside is drawn";
    EXPECT_TRUE (m.composedHadBubbles());
}

TEST (FaceBag, WithoutALiquidSilhouetteNoBubbleIsDrawn)
{
    PlainBag bag (false);
    auto& m = bag.rig->model();
    m.bubbles()[0] = { 510.0f, 110.0f, 2.0f, 20.0f, 0.0f, true };
    m.anyBubbleActive() = true;
    paint (*bag.rig);
    ASSERT_TRUE (m.bagComposed().isValid());
    EXPECT_EQ (support::countDifferences (m.bagComposed(), m.bagBase()), 0);
    EXPECT_TRUE (m.composedHadBubbles());
}

TEST (FaceBag, AStillBagIsNeitherComposedNorRenderedAgain)
{
    FaceRig rig;
    auto& m = rig.model();
    paint (rig);
    mark (m.bagBase(), 1);
    mark (m.bagComposed(), 2);
    mark (m.bagRendered(), 3);

    paint (rig);
    rig.idle (5);
    paint (rig);
    EXPECT_TRUE (marked (m.bagBase(), 1));
    EXPECT_TRUE (marked (m.bagComposed(), 2));
    EXPECT_TRUE (marked (m.bagRendered(), 3));
}

TEST (FaceBag, EachChangeRedoesItsOwnLevel)
{
    FaceRig rig;
    rig.idle (3);
    auto& m = rig.model();
    paint (rig);
    auto markAll = [&] {
        mark (m.bagBase(), 1);
        mark (m.bagComposed(), 2);
        mark (m.bagRendered(), 3);
    };

    // A swing below the drawing threshold is not drawn.
    markAll();
    m.bagAngle() = 1e-5f;
    m.requestRepaints();
    paint (rig);
    EXPECT_TRUE (marked (m.bagRendered(), 3)) << "pose below the threshold";

    // A shown pose re-renders from the same composition.
    m.bagAngle() = 0.05f;
    m.requestRepaints();
    paint (rig);
    EXPECT_TRUE (marked (m.bagBase(), 1));
    EXPECT_TRUE (marked (m.bagComposed(), 2));
    EXPECT_FALSE (marked (m.bagRendered(), 3)) << "new pose";
    EXPECT_TRUE (m.bagRenderedTransform() == m.shownBagTransform());

    // Live bubbles recompose (not the base) at every paint, and once more after the last;
    // a composition redraws where bubbles are and were (the bubble at 510, 110 lies on
    // composition pixel 68, 162).
    auto markBubble = [&] { m.bagComposed().setPixelAt (68, 162, marker (2)); };
    auto bubbleMarked = [&] { return m.bagComposed().getPixelAt (68, 162) == marker (2); };
    markAll();
    markBubble();
    m.bubbles()[0] = { 510.0f, 110.0f, 1.5f, 20.0f, 0.0f, true };
    m.anyBubbleActive() = true;
    paint (rig);
    EXPECT_TRUE (marked (m.bagBase(), 1));
    EXPECT_FALSE (bubbleMarked()) << "bubbles";
    EXPECT_FALSE (marked (m.bagRendered(), 3));
    m.bubbles()[0].active = false;
    m.anyBubbleActive() = false;
    markAll();
    markBubble();
    paint (rig);
    EXPECT_FALSE (bubbleMarked()) << "cleared of the last bubble";
    markAll();
    markBubble();
    paint (rig);
    EXPECT_TRUE (bubbleMarked()) << "then left alone";
    EXPECT_TRUE (marked (m.bagComposed(), 2));

    // A level change rebuilds the base.
    markAll();
    m.drop() = 2.0f;
    paint (rig);
    EXPECT_FALSE (marked (m.bagBase(), 1));
    EXPECT_FALSE (marked (m.bagRendered(), 3));

    // Another pixel scale renders again at its size, from the 3x art.
    rig.face().setSize (1120, 840);
    paint (rig);
    EXPECT_EQ (m.bagRendered().getWidth(), 208);
    EXPECT_EQ (m.composedFor()->getWidth(), 204);
}

// The largest difference of any byte between two images of one size, over the pixels
// where `compare` holds; counts those pixels.
struct Difference
{
    int largest = 0, pixels = 0, opaque = 0;
};

template <typename Where>
Difference differenceOver (const juce::Image& a, const juce::Image& b, Where compare)
{
    Difference d;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            if (! compare (x, y))
                continue;
            ++d.pixels;
            const auto* p = da.getPixelPointer (x, y);
            const auto* q = db.getPixelPointer (x, y);
            d.opaque += p[3] == 255 ? 1 : 0;
            for (int k = 0; k < 4; ++k)
                d.largest = juce::jmax (d.largest, std::abs (p[k] - q[k]));
        }
    return d;
}

// The bag swung and squashed, rendered at pixel scale 1, against JUCE's own drawing of the
// same composition through the same mapping at twice the resolution, box-filtered alike.
// They agree within two levels except within two pixels of the picture's posed edge,
// where the two ways of fading a picture's border differ.
TEST (FaceBag, ASwungAndSquashedBagIsDrawnThroughItsPose)
{
    FaceRig rig;
    auto& m = rig.model();
    m.bagAngle() = 0.08f;
    m.squash() = 0.7f;
    m.shownBagTransform() = m.bagTransform();
    paint (rig);

    const auto& composed = m.bagComposed();
    const auto& rendered = m.bagRendered();
    ASSERT_EQ (rendered.getBounds(), juce::Rectangle<int> (0, 0, 104, 171));
    const auto bag = m.rect ("bag");
    const auto area = m.bagArea();
    const auto pose = m.shownBagTransform();
    ASSERT_TRUE (m.bagRenderedTransform() == pose);

    // Composition pixels to design px, posed, onto the area at 2 pixels per design px.
    const auto toSupersample = juce::AffineTransform::scale (bag.getWidth() / static_cast<float> (composed.getWidth()),
                                                             bag.getHeight() / static_cast<float> (composed.getHeight()))
                                   .translated (bag.getX(), bag.getY())
                                   .followedBy (pose)
                                   .translated (-area.getX(), -area.getY())
                                   .scaled (2.0f);
    juce::Image supersample (juce::Image::ARGB, 208, 342, true, juce::SoftwareImageType());
    {
        juce::Graphics g (supersample);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImageTransformed (composed, toSupersample, false);
    }
    juce::Image expected (juce::Image::ARGB, 104, 171, true, juce::SoftwareImageType());
    face::halve (supersample, expected);

    // A rendered pixel's distance from the posed picture's border, in composition pixels.
    const auto back = juce::AffineTransform::scale (2.0f).followedBy (toSupersample.inverted());
    const float w = static_cast<float> (composed.getWidth()), h = static_cast<float> (composed.getHeight());
    auto awayFromTheEdge = [&] (int x, int y) {
        float u = static_cast<float> (x) + 0.5f, v = static_cast<float> (y) + 0.5f;
        back.transformPoint (u, v);
        const float inside = juce::jmin (juce::jmin (u, w - u), juce::jmin (v, h - v));
        return std::abs (inside) > 4.0f; // two pixels of the render, at two composition pixels each
    };

    const auto d = differenceOver (rendered, expected, awayFromTheEdge);
    EXPECT_LE (d.largest, 2);
    EXPECT_GT (d.pixels, 15000);
    EXPECT_GT (d.opaque, 3000) << "the bag itself, not only the space around it";

    // The pose shows: the bag at rest is far from it.
    juce::Image atRest (juce::Image::ARGB, 208, 342, true, juce::SoftwareImageType());
    {
        juce::Graphics g (atRest);
        g.drawImageTransformed (composed,
                                juce::AffineTransform::scale (bag.getWidth() / w, bag.getHeight() / h)
                                    .translated (bag.getX() - area.getX(), bag.getY() - area.getY())
                                    .scaled (2.0f),
                                false);
    }
    juce::Image unposed (juce::Image::ARGB, 104, 171, true, juce::SoftwareImageType());
    face::halve (atRest, unposed);
    EXPECT_GT (differenceOver (unposed, expected, awayFromTheEdge).largest, 100);
}

// A window resized by one pixel keeps the bag's render size but not its scale: the bag
// is rendered again, exactly as a face opened at that size renders it.
TEST (FaceBag, AOnePixelResizeRendersTheBagAgain)
{
    FaceRig resized;
    resized.face().setSize (843, 632);
    resized.model().bagAngle() = 0.03f;
    resized.model().shownBagTransform() = resized.model().bagTransform();
    paint (resized);
    const auto before = resized.model().bagRendered().getBounds();
    resized.face().setSize (844, 633);
    paint (resized);
    ASSERT_EQ (resized.model().bagRendered().getBounds(), before) << "the same render size";

    FaceRig fresh;
    fresh.face().setSize (844, 633);
    fresh.model().bagAngle() = 0.03f;
    fresh.model().shownBagTransform() = fresh.model().bagTransform();
    paint (fresh);
    EXPECT_EQ (resized.model().bagRenderedScale(), fresh.model().bagRenderedScale());
    EXPECT_EQ (support::countDifferences (resized.model().bagRendered(), fresh.model().bagRendered()), 0);
    EXPECT_EQ (support::countDifferences (resized.snapshot(), fresh.snapshot()), 0) << "the whole face";
}

// No composition scale without a "bag" rect or a decodable picture: no bag, and nothing
// read outside a picture.
struct BrokenBag
{
    const char* name;
    juce::String manifestFrom, manifestTo;
    bool garbledPicture;
};

TEST (FaceBag, WithoutARectOrAPictureThereIsNoBag)
{
    const BrokenBag cases[] = {
        { "bag rect of zero width", "\"bag\": [476, 29, 68, 135]", "\"bag\": [476, 29, 0, 135]", false },
        { "no bag rect", "\"bag\": [476, 29, 68, 135]", "\"bagGone\": [476, 29, 68, 135]", false },
        { "undecodable picture", {}, {}, true },
    };
    for (const auto& c : cases)
    {
        support::FakeArtTable art;
        const auto shipped = facetest::shippedManifest();
        const auto manifest = c.manifestFrom.isEmpty() ? shipped : shipped.replace (c.manifestFrom, c.manifestTo);
        ASSERT_TRUE (c.manifestFrom.isEmpty() || manifest != shipped) << c.name;
        facetest::addFaceArt (art, {}, manifest);
        if (c.garbledPicture)
            art.add ("bagEmpty2x_png", std::string ("not a picture"));
        FaceRig rig (art.source(), 100.0f);
        ASSERT_TRUE (rig.face().hasFace()) << c.name;

        rig.model().bubbles()[0] = { 510.0f, 110.0f, 1.5f, 20.0f, 0.0f, true };
        rig.model().anyBubbleActive() = true;
        rig.model().shownBagTransform() = juce::AffineTransform::rotation (0.05f, 510.11f, 31.713f);
        paint (rig);
        EXPECT_FALSE (rig.model().bagComposed().isValid()) << c.name;
        EXPECT_FALSE (rig.model().bagRendered().isValid()) << c.name;
    }
}

TEST (FaceBag, RecomposingOnlyWhereBubblesWereGivesTheWholeComposition)
{
    // Music moves the bubbles for a while; each composition redraws only where bubbles
    // are or were, and must equal one made whole from the base.
    const auto* found = facetest::findScenario ("MusicAtHalf");
    ASSERT_NE (found, nullptr);
    const auto& scenario = *found;
    for (const int scale : { 1, 2 })
    {
        FaceRig rig (scenario.charge);
        rig.face().setSize (560 * scale, 420 * scale);
        auto& m = rig.model();
        int composedWithBubbles = 0;
        for (int t = 0; t < 240; ++t)
        {
            rig.run (scenario, t);
            paint (rig, 1.0f);
            composedWithBubbles += m.anyBubbleActive() ? 1 : 0;
            if (t % 40 != 39)
                continue;
            const auto partial = m.bagComposed().createCopy();
            m.composedDrop() = -1.0f; // a level change: base and composition made whole
            paint (rig, 1.0f);
            EXPECT_EQ (support::countDifferences (partial, m.bagComposed()), 0) << "tick " << t << " at " << scale;
        }
        EXPECT_GT (composedWithBubbles, 100);
    }
}
} // namespace
