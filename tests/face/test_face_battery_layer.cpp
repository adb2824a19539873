// The posed battery drawn through its layer of screen pixels: as JUCE draws the posed
// picture, within a level or two away from the picture's edges, and byte for byte where
// JUCE blits it or the device scale is not whole; made again whenever what it shows
// changes; kept, in the same pixels, while it does not.
#include "FaceRig.h"
#include "face/FacePixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using facetest::FaceRig;

namespace
{
const char* const stateNames[] = { "batteryFull", "batteryHalf", "batteryFlat" };
// What the battery is drawn over.
const juce::Colour behind (0xff304038);

// The model values the battery is painted from.
struct Look
{
    juce::Point<float> offset;
    float angle = 0.0f;
    int previous = 0, current = 0;
    float crossfade = 1.0f;
};

void show (FaceProbe& m, const Look& l)
{
    m.batteryOffset() = l.offset;
    m.batteryAngle() = l.angle;
    m.previousState() = l.previous;
    m.currentState() = l.current;
    m.pendingState() = l.current;
    m.crossfade() = l.crossfade;
    if (l.crossfade < 1.0f)
        KestrinEditor::updateMask (m.noiseImage(), m.maskImage(), l.crossfade);
}

struct Screen
{
    const char* name;
    int width, height; // the face's size, component px
    float device;      // the context's scale
};

const Screen at1x { "1x", 560, 420, 1.0f }, at2x { "2x", 1120, 840, 1.0f };

float pixelScaleOf (FaceRig& rig, const Screen& s) { return s.device * rig.face().getUiScale(); }

// The screen's pixels around the battery, in device px.
juce::Rectangle<int> aroundTheBattery (FaceRig& rig, const Screen& s)
{
    auto& m = rig.model();
    return face::coveringPixels (face::grown (m.rect ("battery"), 10.0f).transformedBy (m.designToScreen().scaled (s.device)))
        .getIntersection ({ 0, 0, juce::roundToInt (s.width * s.device), juce::roundToInt (s.height * s.device) });
}

// An opaque screen of `background` with `draw` painted over it in component px.
template <typename Draw>
juce::Image painted (const Screen& s, juce::Colour background, Draw&& draw)
{
    auto image = support::solid (juce::roundToInt (s.width * s.device), juce::roundToInt (s.height * s.device), background,
                                 juce::Image::RGB);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (s.device));
    draw (g);
    return image;
}

juce::Image paintedBattery (FaceRig& rig, const Screen& s)
{
    return painted (s, behind, [&] (juce::Graphics& g) { rig.model().paintBattery (g, pixelScaleOf (rig, s)); });
}

// The picture's pixels to design px, as the battery is drawn: the picture stretched over the rect, posed.
juce::AffineTransform pictureToDesign (FaceProbe& m, const juce::Image& picture)
{
    const auto r = m.rect ("battery");
    return juce::AffineTransform::scale (r.getWidth() / static_cast<float> (picture.getWidth()),
                                         r.getHeight() / static_cast<float> (picture.getHeight()))
        .translated (r.getX(), r.getY())
        .followedBy (m.batteryTransform());
}

// JUCE drawing the posed battery itself: the state's art, or the dissolve's two pictures
// put together through the mask, through the pose.
void juceDraws (FaceProbe& m, juce::Graphics& g, const Look& l, float ps)
{
    const auto r = m.rect ("battery");
    if (l.crossfade >= 1.0f)
    {
        m.drawLayer (g, stateNames[l.current], r, m.batteryTransform(), 1.0f);
        return;
    }
    const auto& previous = m.art (stateNames[l.previous])->forScale (ps);
    const auto& current = m.art (stateNames[l.current])->forScale (ps);
    juce::Image together (juce::Image::ARGB, previous.getWidth(), previous.getHeight(), true, juce::SoftwareImageType());
    {
        juce::Graphics s (together);
        s.drawImageAt (previous, 0, 0);
        s.reduceClipRegion (m.maskImage(),
                            juce::AffineTransform::scale (static_cast<float> (previous.getWidth()) / static_cast<float> (m.maskImage().getWidth()),
                                                          static_cast<float> (previous.getHeight()) / static_cast<float> (m.maskImage().getHeight())));
        s.drawImageAt (current, 0, 0);
    }
    g.drawImageTransformed (together, pictureToDesign (m, together).followedBy (m.designToScreen()), false);
}

struct Pose
{
    const char* name;
    Look look;
    bool blitted; // JUCE blits it where the art's pixels are the screen's own
};

struct Difference
{
    int worst = 0;          // levels, any colour, away from the picture's border
    int worstAnywhere = 0;  // the same, the border included
    int unequal = 0;        // pixels that differ at all, anywhere
    int compared = 0;       // pixels compared inside the picture, away from its border
    int offByMore = 0;      // pixels away from the border off by more than a level
};

TEST (FaceBatteryLayer, APosedBatteryLooksAsJuceDrawsIt)
{
    const Pose poses[] = {
        { "at rest", { {}, 0.0f, 0, 0, 1.0f }, true },
        // Turned by less than JUCE's tolerance: it shifts the picture by its fraction.
        { "a jitter", { { 0.380185f, 1.30015f }, -0.000737276f, 0, 0, 1.0f }, false },
        // A shift of under an eighth of a pixel, which JUCE rounds away.
        { "a jitter JUCE rounds away", { { 0.02f, 0.04f }, 0.00005f, 0, 0, 1.0f }, true },
        { "turned", { { 1.2f, -0.7f }, 0.03f, 0, 0, 1.0f }, false },
        { "the widest jolt", { { -3.1f, 2.2f }, -0.0384f, 0, 0, 1.0f }, false },
        { "dissolving, at rest", { {}, 0.0f, 0, 1, 0.5f }, true },
        { "dissolving, turned", { { 1.2f, -0.7f }, 0.03f, 0, 1, 0.5f }, false },
        { "dissolving, jittered", { { 0.380185f, 1.30015f }, -0.000737276f, 2, 1, 0.35f }, false },
    };
    struct Case
    {
        Screen screen;
        bool artOnPixels; // the art's pixels are the device's at rest
    };
    const Case screens[] = { { at1x, true },
                             { at2x, true },
                             { { "a window resized to 843 x 632", 843, 632, 1.0f }, false },
                             { { "device scale 2", 560, 420, 2.0f }, true },
                             { { "device scale 1.5", 560, 420, 1.5f }, false } };

    for (const auto& c : screens)
    {
        const auto& s = c.screen;
        FaceRig rig;
        rig.face().setSize (s.width, s.height);
        auto& m = rig.model();
        const float ps = pixelScaleOf (rig, s);
        const auto around = aroundTheBattery (rig, s);

        for (const auto& pose : poses)
        {
            const auto where = std::string (pose.name) + " at " + s.name;
            show (m, pose.look);
            m.batteryLayer() = {};
            const auto ours = paintedBattery (rig, s);
            const auto juces = painted (s, behind, [&] (juce::Graphics& g) { juceDraws (m, g, pose.look, ps); });

            // The layer stands in wherever JUCE would resample at a whole device scale.
            const bool layered = s.device == std::floor (s.device) && ! (pose.blitted && c.artOnPixels);
            ASSERT_EQ (m.batteryLayer().isValid(), layered) << where;

            // A device pixel's distance from the posed picture's border, in device px.
            const auto& picture = m.art (stateNames[pose.look.previous])->forScale (ps);
            const auto toDevice = pictureToDesign (m, picture).followedBy (m.designToScreen()).scaled (s.device);
            const auto back = toDevice.inverted();
            const float devicePerPicture = std::sqrt (std::abs (toDevice.getDeterminant()));
            const float w = static_cast<float> (picture.getWidth()), h = static_cast<float> (picture.getHeight());

            Difference d;
            for (int y = around.getY(); y < around.getBottom(); ++y)
                for (int x = around.getX(); x < around.getRight(); ++x)
                {
                    const auto a = ours.getPixelAt (x, y), b = juces.getPixelAt (x, y);
                    const int level = juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                                  std::abs (a.getBlue() - b.getBlue()));
                    d.unequal += level > 0 ? 1 : 0;
                    d.worstAnywhere = juce::jmax (d.worstAnywhere, level);
                    float u = static_cast<float> (x) + 0.5f, v = static_cast<float> (y) + 0.5f;
                    back.transformPoint (u, v);
                    const float inside = juce::jmin (juce::jmin (u, w - u), juce::jmin (v, h - v)) * devicePerPicture;
                    if (std::abs (inside) <= 2.5f)
                        continue; // where the two ways of fading the picture's border differ
                    d.worst = juce::jmax (d.worst, level);
                    d.offByMore += level > 1 ? 1 : 0;
                    d.compared += inside > 0.0f ? 1 : 0;
                }

            if (! layered)
            {
                EXPECT_EQ (d.unequal, 0) << where << ": JUCE's own drawing, edges and all";
                continue;
            }
            EXPECT_LE (d.worst, 2) << where;
            EXPECT_LE (d.worstAnywhere, 4) << where << ": at the border, the two fades differ by a few levels";
            EXPECT_LT (d.offByMore, d.compared / 200) << where;
            EXPECT_GT (static_cast<float> (d.compared), 0.8f * w * h * devicePerPicture * devicePerPicture) << where;
        }
    }
}

// The looks and screens a layer can be made for, before and after a change.
struct Change
{
    const char* name;
    Look from;
    Screen fromScreen;
    Look to;
    Screen toScreen;
};

const Look posed { { 0.380185f, 1.30015f }, -0.000737276f, 0, 0, 1.0f };
const Look dissolving { { 0.380185f, 1.30015f }, -0.000737276f, 0, 1, 0.3f };

TEST (FaceBatteryLayer, TheLayerIsMadeAgainWheneverWhatItShowsChanges)
{
    const Screen resized { "843 x 632", 843, 632, 1.0f }, resizedByOne { "844 x 633", 844, 633, 1.0f };
    const Screen device2 { "device scale 2", 560, 420, 2.0f };
    const Change changes[] = {
        { "the offset", posed, at1x, { { 0.9f, 1.30015f }, -0.000737276f, 0, 0, 1.0f }, at1x },
        { "a jolt across", { { -3.1f, 2.2f }, -0.0384f, 0, 0, 1.0f }, at2x, { { 3.0f, -2.0f }, 0.03f, 0, 0, 1.0f }, at2x },
        { "the angle", posed, at1x, { { 0.380185f, 1.30015f }, 0.02f, 0, 0, 1.0f }, at1x },
        { "the state", posed, at1x, { { 0.380185f, 1.30015f }, -0.000737276f, 0, 1, 1.0f }, at1x },
        { "into a dissolve", posed, at1x, dissolving, at1x },
        { "the dissolve's progress", dissolving, at2x, { { 0.380185f, 1.30015f }, -0.000737276f, 0, 1, 0.4f }, at2x },
        { "the dissolve's pictures", dissolving, at2x, { { 0.380185f, 1.30015f }, -0.000737276f, 2, 1, 0.3f }, at2x },
        { "out of a dissolve", dissolving, at1x, { { 0.380185f, 1.30015f }, -0.000737276f, 1, 1, 1.0f }, at1x },
        { "the size", posed, at1x, posed, at2x },
        { "the window by a pixel", posed, resized, posed, resizedByOne },
        { "the device scale", posed, at1x, posed, device2 },
    };
    for (const auto& c : changes)
    {
        FaceRig rig;
        auto& m = rig.model();
        rig.face().setSize (c.fromScreen.width, c.fromScreen.height);
        show (m, c.from);
        paintedBattery (rig, c.fromScreen);
        ASSERT_TRUE (m.batteryLayer().isValid()) << c.name;
        const auto before = m.batteryLayerKey();

        rig.face().setSize (c.toScreen.width, c.toScreen.height);
        show (m, c.to);
        const auto after = paintedBattery (rig, c.toScreen);
        EXPECT_FALSE (m.batteryLayerKey().toLayer == before.toLayer && m.batteryLayerKey().picture == before.picture
                      && m.batteryLayerKey().dissolveTo == before.dissolveTo
                      && m.batteryLayerKey().crossfade == before.crossfade)
            << c.name;

        // As a face that never drew the battery before draws it.
        FaceRig fresh;
        fresh.face().setSize (c.toScreen.width, c.toScreen.height);
        show (fresh.model(), c.to);
        EXPECT_EQ (support::countDifferences (after, paintedBattery (fresh, c.toScreen)), 0) << c.name;
    }
}

TEST (FaceBatteryLayer, WhileThePoseStaysTheLayerIsDrawnAsItIs)
{
    for (const auto& s : { at1x, at2x })
    {
        FaceRig rig;
        rig.face().setSize (s.width, s.height);
        auto& m = rig.model();
        show (m, posed);
        const auto first = paintedBattery (rig, s);
        const auto* pixels = m.batteryLayer().getPixelData();
        const auto content = m.batteryLayerContent();
        ASSERT_FALSE (content.isEmpty());

        // A mark in the layer shows on the screen at the next paint: the layer was not made again.
        const auto centre = content.getCentre();
        const juce::Colour mark (0xff0a0b0c);
        m.batteryLayer().setPixelAt (centre.x, centre.y, mark);
        const auto again = paintedBattery (rig, s);
        const auto area = face::coveringPixels (face::grown (m.rect ("battery"), 8.0f).transformedBy (m.designToScreen()));
        EXPECT_EQ (again.getPixelAt (area.getX() + centre.x, area.getY() + centre.y), mark) << s.name;
        EXPECT_EQ (support::countDifferences (first, again), 1) << s.name;

        // A new pose is drawn into the same pixels.
        show (m, { { 1.5f, -0.5f }, 0.01f, 0, 0, 1.0f });
        paintedBattery (rig, s);
        EXPECT_EQ (m.batteryLayer().getPixelData(), pixels) << s.name;
        EXPECT_NE (m.batteryLayer().getPixelAt (centre.x, centre.y), mark) << s.name;
    }
}
} // namespace
