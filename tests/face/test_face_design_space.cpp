// Design pixels to component pixels: repaint areas at UI scale 1 and 2, plain art layers
// (opacity, resolution choice), the battery's pose, and the paint order of the layers
// that are drawn.
#include "FaceRig.h"

#include <gtest/gtest.h>

using facetest::FaceRig;
using facetest::RepaintLog;

namespace
{
// One example for repaintDesign: the editor's size, a rect in design pixels, and the exact list of
// component rects the repaint recorder must log, where an empty list means nothing is repainted.
struct RepaintCase
{
    const char* name;
    int editorW, editorH;
    juce::Rectangle<float> design;
    std::vector<juce::Rectangle<int>> repainted;
};

// Lets gtest name a failing case by its label instead of dumping the struct's bytes.
void PrintTo (const RepaintCase& c, std::ostream* os) { *os << c.name; }

class FaceRepaintDesign : public ::testing::TestWithParam<RepaintCase>
{
};

TEST_P (FaceRepaintDesign, RepaintsTheCoveringPixelsWithAMarginInsideTheDesignArea)
{
    const auto& c = GetParam();
    facetest::TestFace t;
    auto& rig = *t.rig;
    // Recording starts only after setSize, so the log holds just what the repaintDesign call below
    // asks for.
    rig.face().setSize (c.editorW, c.editorH);
    auto& log = rig.recordRepaints();

    rig.model().repaintDesign (c.design);
    // The whole list is compared, so a split into several rects or a duplicated rect fails as
    // surely as wrong pixels.
    EXPECT_EQ (log.areas, c.repainted);
    // A repaint of the entire component would hide a wrong area, so it must not happen here.
    EXPECT_FALSE (log.whole);
}

INSTANTIATE_TEST_SUITE_P (
    Examples, FaceRepaintDesign,
    ::testing::Values (
        RepaintCase { "Scale1", 560, 420, { 10.2f, 20.7f, 5.0f, 5.0f }, { { 8, 18, 10, 10 } } },
        RepaintCase { "Scale2", 1200, 840, { 10.2f, 20.7f, 5.0f, 5.0f }, { { 58, 39, 15, 15 } } },
        RepaintCase { "WhollyLeft", 560, 420, { -50.0f, 100.0f, 10.0f, 10.0f }, {} },
        // Inside the editor but left of the centred design area: still nothing.
        RepaintCase { "LeftOfTheDesignArea", 1200, 840, { -10.0f, 100.0f, 5.0f, 5.0f }, {} },
        RepaintCase { "ClippedAtTheCorner", 560, 420, { 555.5f, 415.5f, 10.0f, 10.0f }, { { 553, 413, 7, 7 } } },
        RepaintCase { "ShippedChargeRect", 560, 420, { 91.464f, 156.05f, 91.271f, 91.271f }, { { 89, 154, 96, 96 } } },
        RepaintCase { "ZeroWidth", 560, 420, { 10.0f, 10.0f, 0.0f, 5.0f }, {} },
        RepaintCase { "ZeroHeight", 560, 420, { 10.0f, 10.0f, 5.0f, 0.0f }, {} },
        RepaintCase { "NegativeWidth", 560, 420, { 10.0f, 10.0f, -5.0f, 5.0f }, {} },
        RepaintCase { "HugeIsTheWholeDesignArea", 1200, 840, { -1.0e20f, -1.0e20f, 3.0e20f, 3.0e20f }, { { 40, 0, 1120, 840 } } }),
    [] (const auto& c) { return std::string (c.param.name); });

// At the default 560 x 420 the mapping is the identity; at 1200 x 840 it scales by 2 and shifts
// right by 40, so (10, 20) becomes (60, 40).
TEST (FaceDesignSpace, DesignToScreenScalesThenMovesToTheDesignArea)
{
    facetest::TestFace t;
    auto& m = t.rig->model();
    EXPECT_EQ (juce::Point<float> (10.0f, 20.0f).transformedBy (m.designToScreen()), juce::Point<float> (10.0f, 20.0f));
    t.rig->face().setSize (1200, 840);
    EXPECT_EQ (juce::Point<float> (10.0f, 20.0f).transformedBy (m.designToScreen()), juce::Point<float> (60.0f, 40.0f));
    // Manifest lookups return design-space values whatever the editor size.
    EXPECT_EQ (m.rect ("boss"), juce::Rectangle<float> (136.0f, 199.0f, 18.0f, 19.0f));
    EXPECT_EQ (m.point ("dialPivot"), juce::Point<float> (145.129f, 208.387f));
    // An unknown name gives an empty rect and the origin instead of failing.
    EXPECT_EQ (m.rect ("noSuchEntry"), juce::Rectangle<float>());
    EXPECT_EQ (m.point ("noSuchEntry"), juce::Point<float>());
}

TEST (FaceDesignSpace, BatteryPoseTurnsAboutItsCentreThenShifts)
{
    facetest::TestFace t;
    auto& m = t.rig->model();
    // With no offset and no angle the pose leaves every point where it is.
    EXPECT_TRUE (m.batteryTransform().isIdentity()) << "at rest";

    // batteryOffset and batteryAngle hand back writable references, so the test poses the battery
    // directly.
    m.batteryOffset() = { 3.0f, -1.0f };
    const auto shifted = m.batteryTransform();
    // With no angle the pose is a pure shift, the same for a point near the battery and for one
    // far off.
    EXPECT_EQ (juce::Point<float> (10.0f, 10.0f).transformedBy (shifted), juce::Point<float> (13.0f, 9.0f));
    EXPECT_EQ (juce::Point<float> (-200.0f, 400.0f).transformedBy (shifted), juce::Point<float> (-197.0f, 399.0f));

    const auto centre = m.point ("batteryCentre");
    // Turning about the battery's own centre leaves that centre fixed, so for any angle it moves
    // only by the offset (+3, -1).
    for (const float angle : { 0.3f, -0.038f, 2.0f })
    {
        m.batteryAngle() = angle;
        const auto p = centre.transformedBy (m.batteryTransform());
        EXPECT_NEAR (p.x, centre.x + 3.0f, 1e-3f) << angle;
        EXPECT_NEAR (p.y, centre.y - 1.0f, 1e-3f) << angle;
    }

    // A positive angle turns clockwise on screen: a point right of the centre moves down.
    m.batteryOffset() = {};
    m.batteryAngle() = 0.1f;
    // With y pointing down on screen, a clockwise turn carries a point right of the centre
    // downwards.
    EXPECT_GT ((centre + juce::Point<float> (10.0f, 0.0f)).transformedBy (m.batteryTransform()).y, centre.y);
}

// drawLayer over a piece whose three resolutions are red, green and blue.
class FaceDrawLayer : public ::testing::Test
{
protected:
    // The three resolutions are solid red, green and blue, so the colour of one pixel shows which
    // resolution drawLayer picked.
    FaceDrawLayer()
    {
        facetest::addFaceArt (art);
        art.png ("probe1x_png", support::solid (8, 8, juce::Colours::red));
        art.png ("probe2x_png", support::solid (16, 16, juce::Colour (0xff00ff00)));
        art.png ("probe3x_png", support::solid (24, 24, juce::Colours::blue));
        rig = std::make_unique<FaceRig> (art.source(), 100.0f);
    }

    // Draws the layer at (100, 100, 20, 20) into a blank editor-sized image.
    juce::Image draw (const juce::AffineTransform& t, float alpha, juce::Rectangle<float> r = { 100, 100, 20, 20 },
                      const juce::String& name = "probe")
    {
        // The face's size at this point is 560 x 420, which is UI scale 1, so design pixels and
        // image pixels coincide.
        auto image = support::blank (rig->face().getWidth(), rig->face().getHeight());
        juce::Graphics g (image);
        rig->model().drawLayer (g, name, r, t, alpha);
        // The state is restored: this lands untransformed and opaque.
        g.setColour (juce::Colours::white);
        // This pixel ends up opaque white only if drawLayer restored the transform and opacity it
        // changed; otherwise it would be moved or faded.
        g.fillRect (0, 0, 1, 1);
        return image;
    }

    // art is declared before rig, so rig is destroyed first.
    support::FakeArtTable art;
    std::unique_ptr<FaceRig> rig;
};

TEST_F (FaceDrawLayer, OpacityIsCappedAtOneAndNothingAtZero)
{
    // An opacity above 1 draws the same as 1: fully opaque red.
    EXPECT_EQ (draw ({}, 1.7f).getPixelAt (110, 110), juce::Colours::red);
    EXPECT_EQ (draw ({}, 1.0f).getPixelAt (110, 110), juce::Colours::red);
    // 0.4 of 255 is 102; the tolerance allows for rounding in the blend.
    EXPECT_NEAR (draw ({}, 0.4f).getPixelAt (110, 110).getAlpha(), 102, 2);

    // Zero, negative and NaN opacity all draw nothing, and the white corner pixel shows the
    // graphics state is still restored on that early path.
    for (const float alpha : { 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        const auto image = draw ({}, alpha);
        EXPECT_EQ (image.getPixelAt (110, 110).getAlpha(), 0) << alpha;
        EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::white);
    }
}

TEST_F (FaceDrawLayer, EmptyRectOrMissingArtDrawsNothing)
{
    for (const auto r : { juce::Rectangle<float> (100, 100, 0, 20), juce::Rectangle<float> (100, 100, 20, 0),
                          juce::Rectangle<float> (100, 100, -20, 20) })
    {
        const auto image = draw ({}, 1.0f, r);
        image.getPixelAt (0, 0);
        int drawn = 0;
        // Scans a 50 x 40 window around where the layer would be, so a stray pixel anywhere near
        // it counts.
        for (int y = 90; y < 130; ++y)
            for (int x = 80; x < 130; ++x)
                drawn += image.getPixelAt (x, y).getAlpha() != 0 ? 1 : 0;
        EXPECT_EQ (drawn, 0) << r.toString();
    }
    // A name with no art in the table draws nothing instead of failing.
    EXPECT_EQ (draw ({}, 1.0f, { 100, 100, 20, 20 }, "absent").getPixelAt (110, 110).getAlpha(), 0);
}

// The resolution follows the magnitude of the transform's scale: 1 picks red, 2 picks green, 3
// picks blue. A rotation or a shift leaves the scale at 1.
TEST_F (FaceDrawLayer, ResolutionFollowsTheTransformsScaleAndTheScreens)
{
    const juce::Colour green (0xff00ff00);
    EXPECT_EQ (draw ({}, 1.0f).getPixelAt (110, 110), juce::Colours::red);
    EXPECT_EQ (draw (juce::AffineTransform::scale (2.0f, 2.0f, 110.0f, 110.0f), 1.0f).getPixelAt (110, 110), green);
    EXPECT_EQ (draw (juce::AffineTransform::rotation (0.3f, 110.0f, 110.0f), 1.0f).getPixelAt (110, 110), juce::Colours::red);
    // After the shift of 5 right and 3 up, the 20 x 20 layer covers x 105 to 125, so (112, 110)
    // still lands inside it.
    EXPECT_EQ (draw (juce::AffineTransform::translation (5.0f, -3.0f), 1.0f).getPixelAt (112, 110), juce::Colours::red);
    EXPECT_EQ (draw (juce::AffineTransform::scale (-1.0f, 1.0f, 110.0f, 110.0f), 1.0f).getPixelAt (110, 110), juce::Colours::red)
        << "a mirror keeps the scale";
    EXPECT_EQ (draw (juce::AffineTransform::scale (-2.0f, 2.0f, 110.0f, 110.0f), 1.0f).getPixelAt (110, 110), green)
        << "the magnitude of a mirroring scale counts";
    EXPECT_EQ (draw (juce::AffineTransform::scale (3.0f, 3.0f, 110.0f, 110.0f), 1.0f).getPixelAt (110, 110), juce::Colours::blue);

    // At UI scale 2 the screen alone asks for the 2x art, and the layer lands scaled.
    rig->face().setSize (1120, 840);
    const auto image = draw ({}, 1.0f);
    EXPECT_EQ (image.getPixelAt (220, 220), green);
    EXPECT_EQ (image.getPixelAt (199, 220).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (239, 220), green);
}

// The layers drawn so far, over the frame: the still leads, the dial cap over them, and
// the lit lamp at the lamp's brightness.
TEST (FacePaint, StillLeadsBossAndLampInTheirOrder)
{
    support::FakeArtTable art;
    facetest::addFaceArt (art);
    const juce::Colour stillLeads (0xff3050a0);
    // Replaces the still leads' art with a flat colour so its pixels can be recognised where other
    // layers don't cover them.
    art.png ("leadsStill1x_png", support::solid (8, 8, stillLeads));
    FaceRig rig (art.source(), 100.0f);
    auto& e = rig.face();
    const auto panel = facetest::pieceColour ("panel");
    const auto boss = facetest::pieceColour ("boss");
    const auto lit = facetest::pieceColour ("lampLit");

    auto paint = [&] {
        auto image = support::blank (560, 420);
        juce::Graphics g (image);
        e.paint (g);
        return image;
    };

    auto image = paint();
    // A corner far from every layer shows only the frame's panel colour.
    EXPECT_EQ (image.getPixelAt (20, 20), panel);
    EXPECT_EQ (image.getPixelAt (200, 300), stillLeads);
    EXPECT_EQ (image.getPixelAt (145, 208), boss) << "the cap lies over the still leads";
    // At 100 charge the lamp is drawn at full strength.
    EXPECT_EQ (image.getPixelAt (215, 161), lit) << "a full battery's lamp is fully lit";

    rig.model().lamp() = 0.0f;
    // At zero brightness the lamp layer is skipped, so only the panel shows beneath it.
    EXPECT_EQ (paint().getPixelAt (215, 161), panel) << "a dark lamp is not drawn";

    rig.model().lamp() = 0.4f;
    const auto mixed = paint().getPixelAt (215, 161);
    // At 0.4 brightness each channel is the lit colour weighted 0.4 over the panel weighted 0.6,
    // within 2 levels of rounding.
    EXPECT_NEAR (mixed.getRed(), 0.4f * lit.getRed() + 0.6f * panel.getRed(), 2.0f);
    EXPECT_NEAR (mixed.getGreen(), 0.4f * lit.getGreen() + 0.6f * panel.getGreen(), 2.0f);
    EXPECT_NEAR (mixed.getBlue(), 0.4f * lit.getBlue() + 0.6f * panel.getBlue(), 2.0f);
}

TEST (FacePaint, ShippedFaceAtScaleTwoShowsTheCapAndTheLamp)
{
    // Uses the shipped art, not the fake table.
    FaceRig rig;
    rig.face().setSize (1120, 840);
    // Snapshots the lit face first and then the dark one, so the two differ only in the lamp
    // value.
    const auto lit = rig.face().createComponentSnapshot (rig.face().getLocalBounds());
    rig.model().lamp() = 0.0f;
    const auto dark = rig.face().createComponentSnapshot (rig.face().getLocalBounds());

    // The lit lamp is redder than the unlit lens under it.
    const auto lens = juce::Point<int> (431, 323);
    EXPECT_GT (lit.getPixelAt (lens.x, lens.y).getRed(), dark.getPixelAt (lens.x, lens.y).getRed() + 40);

    // Outside the lamp's rect both paints agree.
    EXPECT_EQ (support::countDifferences (lit, dark, { 376, 268, 110, 110 }), 0);
}
} // namespace
