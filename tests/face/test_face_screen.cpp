// The monitor screen: its projective map, where columns and samples sit, the dark gap
// ahead of the head, the fade with age, and the painted trace read back pixel by pixel.
#include "FaceRig.h"
#include "face/FaceScreenMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using facetest::FaceRig;

namespace
{
const juce::Point<float> shippedTL (75.816f, 71.72f), shippedTR (234.945f, 54.093f), shippedBR (234.945f, 122.908f),
    shippedBL (77.805f, 143.165f);

face::ScreenMap shippedMap() { return face::ScreenMap::fromCorners (shippedTL, shippedTR, shippedBR, shippedBL); }

struct MapCase
{
    const char* name;
    float u, v, x, y;
};

void PrintTo (const MapCase& c, std::ostream* os) { *os << c.name; }

class FaceScreenMap : public ::testing::TestWithParam<MapCase>
{
};

TEST_P (FaceScreenMap, ShippedCornersCarryTheSquareOntoTheGlass)
{
    const auto& c = GetParam();
    const auto p = shippedMap().map (c.u, c.v);
    EXPECT_NEAR (p.x, c.x, 1e-3f);
    EXPECT_NEAR (p.y, c.y, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P (
    Points, FaceScreenMap,
    ::testing::Values (MapCase { "TopLeft", 0.0f, 0.0f, 75.816f, 71.72f }, MapCase { "TopRight", 1.0f, 0.0f, 234.945f, 54.093f },
                       MapCase { "BottomRight", 1.0f, 1.0f, 234.945f, 122.908f },
                       MapCase { "BottomLeft", 0.0f, 1.0f, 77.805f, 143.165f },
                       MapCase { "Centre", 0.5f, 0.5f, 157.495f, 97.994f },
                       MapCase { "ClipCorner", 0.004f, 0.01f, 76.499f, 72.370f },
                       MapCase { "FirstColumnOnTheBaseline", face::screenColumnU (0), face::screenSampleV (0.0f), 79.852f,
                                 115.886f },
                       MapCase { "LastColumnOnTheBaseline", face::screenColumnU (239), face::screenSampleV (0.0f),
                                 232.363f, 97.269f }),
    [] (const auto& c) { return std::string (c.param.name); });

TEST (FaceScreen, PerspectiveTermsOfTheShippedCorners)
{
    const auto m = shippedMap();
    EXPECT_NEAR (m.g, 0.041944f, 1e-6f);
    EXPECT_NEAR (m.h, 0.012657f, 1e-6f);
}

TEST (FaceScreen, AParallelogramMapsAffinely)
{
    const juce::Point<float> tl (10.0f, 20.0f), tr (110.0f, 30.0f), bl (15.0f, 80.0f);
    const auto br = tr + (bl - tl);
    const auto m = face::ScreenMap::fromCorners (tl, tr, br, bl);
    EXPECT_EQ (m.g, 0.0f);
    EXPECT_EQ (m.h, 0.0f);
    for (const auto uv : { juce::Point<float> (0.25f, 0.5f), { 0.9f, 0.1f }, { 1.0f, 1.0f } })
    {
        const auto expected = tl + (tr - tl) * uv.x + (bl - tl) * uv.y;
        EXPECT_NEAR (m.map (uv.x, uv.y).x, expected.x, 1e-4f);
        EXPECT_NEAR (m.map (uv.x, uv.y).y, expected.y, 1e-4f);
    }

    // All corners in one place (missing keys): everything maps there.
    const auto none = face::ScreenMap::fromCorners ({}, {}, {}, {});
    EXPECT_EQ (none.map (0.5f, 0.5f), juce::Point<float>());
}

TEST (FaceScreen, ColumnsFillTheMiddleOfTheWidthAndSamplesRiseFromTheBaseline)
{
    struct Column
    {
        int i;
        float u;
    };
    for (const auto c : { Column { 0, 0.015f + 0.97f * 0.5f / 240.0f }, Column { 119, 0.015f + 0.97f * 119.5f / 240.0f },
                          Column { 239, 0.985f - 0.97f * 0.5f / 240.0f } })
        EXPECT_NEAR (face::screenColumnU (c.i), c.u, 1e-6f) << c.i;

    EXPECT_EQ (face::screenSampleV (0.0f), 0.62f);
    EXPECT_NEAR (face::screenSampleV (1.0f), 0.26f, 1e-6f);
    EXPECT_NEAR (face::screenSampleV (-0.28f), 0.7208f, 1e-6f);
}

TEST (FaceScreen, TheGapIsTheTenColumnsAfterTheHeads)
{
    struct GapCase
    {
        float head;
        std::vector<int> hidden;
    };
    for (const auto& c : { GapCase { 100.7f, { 101, 102, 103, 104, 105, 106, 107, 108, 109, 110 } },
                           GapCase { 235.2f, { 236, 237, 238, 239, 0, 1, 2, 3, 4, 5 } },
                           GapCase { 0.0f, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 } } })
    {
        const int headColumn = static_cast<int> (c.head);
        std::vector<int> hidden;
        for (int i = 0; i < 240; ++i)
            if (face::inTraceGap (i, headColumn))
                hidden.push_back (i);
        auto expected = c.hidden;
        std::sort (expected.begin(), expected.end());
        EXPECT_EQ (hidden, expected) << c.head;
    }
}

TEST (FaceScreen, OldSamplesFadeToAQuarter)
{
    struct FadeCase
    {
        float power, meanAge, brightness;
    };
    for (const auto& c : { FadeCase { 1.0f, 0.0f, 1.0f }, FadeCase { 1.0f, 1.3f, 0.625f }, FadeCase { 1.0f, 2.6f, 0.25f },
                           FadeCase { 1.0f, 40.0f, 0.25f }, FadeCase { 0.5f, 0.0f, 0.5f },
                           FadeCase { 0.5f, 1.3f, 0.3125f } })
        EXPECT_NEAR (face::traceBrightness (c.power, c.meanAge), c.brightness, 1e-6f) << c.power << " " << c.meanAge;
}

// ---- painted ----

// The screen layer alone, as the face paints it, at the face's size.
juce::Image paintedScreen (FaceRig& rig)
{
    auto image = support::blank (rig.face().getWidth(), rig.face().getHeight());
    juce::Graphics g (image);
    rig.model().paintScreen (g);
    return image;
}

// Every column written with one sample and fresh, the screen fully on.
void fillTrace (FaceProbe& m, float sample, float head)
{
    m.trace().fill (sample);
    m.traceAge().fill (0.0f);
    m.traceWritten().fill (true);
    m.traceHead() = head;
    m.screenPower() = 1.0f;
}

juce::Point<int> pixelOf (FaceRig& rig, int column, float sample)
{
    const auto p = shippedMap()
                       .map (face::screenColumnU (column), face::screenSampleV (sample))
                       .transformedBy (rig.model().designToScreen());
    return { static_cast<int> (std::floor (p.x)), static_cast<int> (std::floor (p.y)) };
}

float distanceToSegment (juce::Point<float> p, juce::Point<float> a, juce::Point<float> b)
{
    const auto ab = b - a;
    const float t = juce::jlimit (0.0f, 1.0f, (p - a).getDotProduct (ab) / ab.getDotProduct (ab));
    return p.getDistanceFrom (a + ab * t);
}

TEST (FaceScreen, AtChargeZeroTheTraceLiesOnTheMappedBaseline)
{
    for (const int scale : { 1, 2 })
    {
        FaceRig rig (0.0f);
        rig.face().setSize (560 * scale, 420 * scale);
        auto& m = rig.model();
        int ticks = 0;
        while (m.flatCount() <= 250 && ticks++ < 1000)
            rig.step();
        ASSERT_GT (m.flatCount(), 250);

        const auto image = paintedScreen (rig);
        const auto map = shippedMap();
        const auto toDesign = m.designToScreen().inverted();
        int lit = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                if (image.getPixelAt (x, y).getAlpha() == 0)
                    continue;
                ++lit;
                const auto p = juce::Point<float> (static_cast<float> (x) + 0.5f, static_cast<float> (y) + 0.5f)
                                   .transformedBy (toDesign);
                float nearest = 1.0e9f;
                for (int i = 0; i < 239; ++i)
                    nearest = juce::jmin (nearest, distanceToSegment (p, map.map (face::screenColumnU (i), 0.62f),
                                                                      map.map (face::screenColumnU (i + 1), 0.62f)));
                // The glow's half width, or the head dot's radius, and a pixel's reach.
                ASSERT_LE (nearest, 3.0f + 1.0f / static_cast<float> (scale)) << x << " " << y << " at " << scale;
            }

        // The line runs the whole width but for the gap ahead of the head (older stretches
        // dimmer).
        const int head = static_cast<int> (m.traceHead());
        for (int i = 0; i < 240; i += 7)
        {
            if (face::inTraceGap (i, head) || face::inTraceGap (i - 2, head) || face::inTraceGap (i + 2, head))
                continue;
            const auto p = pixelOf (rig, i, 0.0f);
            EXPECT_GT (image.getPixelAt (p.x, p.y).getAlpha(), 30) << i << " at " << scale;
        }
        EXPECT_GT (lit, 300 * scale);
    }
}

TEST (FaceScreen, TheColumnsJustAheadOfTheHeadAreDark)
{
    FaceRig rig;
    rig.face().setSize (1120, 840);
    auto& m = rig.model();

    fillTrace (m, 0.3f, 100.7f);
    auto image = paintedScreen (rig);
    auto alphaAt = [&] (int column) {
        const auto p = pixelOf (rig, column, 0.3f);
        return image.getPixelAt (p.x, p.y).getAlpha();
    };
    // The middle of the gap is dark, clear of the head dot and of the line's round end.
    EXPECT_EQ (alphaAt (106), 0);
    EXPECT_EQ (alphaAt (107), 0);
    EXPECT_GT (alphaAt (94), 200);
    EXPECT_GT (alphaAt (120), 200);

    // The same columns with the head elsewhere are lit.
    m.traceHead() = 60.2f;
    image = paintedScreen (rig);
    EXPECT_GT (alphaAt (106), 200);
    EXPECT_EQ (alphaAt (66), 0);

    // Across the wrap: the gap's far end is at the left of the screen.
    m.traceHead() = 235.2f;
    image = paintedScreen (rig);
    EXPECT_EQ (alphaAt (1), 0);
    EXPECT_EQ (alphaAt (2), 0);
    EXPECT_GT (alphaAt (9), 200);
    EXPECT_GT (alphaAt (230), 200);
}

// A pixel above the line at `p` where only the glow shows: its alpha is the glow's own.
juce::Point<int> glowOnly (const juce::Image& image, juce::Point<int> p)
{
    for (int dy = 1; dy <= 6; ++dy)
    {
        const int a = image.getPixelAt (p.x, p.y - dy).getAlpha();
        if (a >= 50 && a <= 62)
            return { p.x, p.y - dy };
    }
    return {};
}

TEST (FaceScreen, CoreAndGlowColours)
{
    FaceRig rig;
    rig.face().setSize (1120, 840);
    auto& m = rig.model();
    fillTrace (m, 0.0f, 200.5f);
    const auto image = paintedScreen (rig);

    // Somewhere on the line the bright core covers a pixel whole.
    const auto p = pixelOf (rig, 60, 0.0f);
    bool core = false;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            core = core || image.getPixelAt (p.x + dx, p.y + dy).getARGB() == 0xffb6ff93;
    EXPECT_TRUE (core);
    EXPECT_EQ (juce::Colour (0xffa8ff7e).brighter (0.2f).getARGB(), 0xffb6ff93u);

    // Beside the core the glow alone, at 0.22 of full, in the phosphor's colour.
    const auto g = glowOnly (image, p);
    ASSERT_NE (g, juce::Point<int>()) << "a pixel of glow alone at 0.22 x 255";
    const auto glow = image.getPixelAt (g.x, g.y).withAlpha (1.0f);
    EXPECT_NEAR (glow.getRed(), 0xa8, 6);
    EXPECT_NEAR (glow.getGreen(), 0xff, 6);
    EXPECT_NEAR (glow.getBlue(), 0x7e, 6);
}

TEST (FaceScreen, PowerScalesEverythingAndZeroDrawsNothing)
{
    FaceRig rig;
    rig.face().setSize (1120, 840);
    auto& m = rig.model();
    fillTrace (m, 0.0f, 200.5f);
    const auto g = glowOnly (paintedScreen (rig), pixelOf (rig, 60, 0.0f));
    ASSERT_NE (g, juce::Point<int>());

    auto over = [&] (float power) {
        m.screenPower() = power;
        auto image = support::solid (1120, 840, juce::Colours::black);
        juce::Graphics context (image);
        m.paintScreen (context);
        return image;
    };
    const int full = over (1.0f).getPixelAt (g.x, g.y).getGreen();
    const int half = over (0.5f).getPixelAt (g.x, g.y).getGreen();
    EXPECT_NEAR (full, 2 * half, 3);
    EXPECT_GT (half, 20);

    m.screenPower() = 0.0f;
    EXPECT_FALSE (support::anyPixel (paintedScreen (rig)));
}

TEST (FaceScreen, TheHeadDotOnlyWhereTheHeadHasWritten)
{
    FaceRig rig;
    rig.face().setSize (1120, 840);
    auto& m = rig.model();
    fillTrace (m, 0.0f, 55.3f);
    m.traceWritten().fill (false);
    for (size_t i = 40; i <= 55; ++i)
        m.traceWritten()[i] = true;

    auto image = paintedScreen (rig);
    const auto p = pixelOf (rig, 55, 0.0f);
    // The white centre over the green core.
    EXPECT_GT (image.getPixelAt (p.x, p.y).getRed(), 0xe0);
    // The dot reaches 3 design px around the head, past the line's end.
    const auto beyond = pixelOf (rig, 58, 0.0f);
    EXPECT_GT (image.getPixelAt (beyond.x, beyond.y).getAlpha(), 0);

    // The head moved on to a column not written: no dot.
    m.traceHead() = 70.3f;
    image = paintedScreen (rig);
    const auto q = pixelOf (rig, 70, 0.0f);
    EXPECT_EQ (image.getPixelAt (q.x, q.y).getAlpha(), 0);
}

TEST (FaceScreen, ASegmentOfOneDrawnColumnIsNotStroked)
{
    FaceRig rig;
    auto& m = rig.model();
    fillTrace (m, 0.0f, 150.5f);
    m.traceWritten().fill (false);
    m.traceWritten()[52] = true; // alone in its segment (48 to 55)
    EXPECT_FALSE (support::anyPixel (paintedScreen (rig)));

    m.traceWritten()[53] = true;
    EXPECT_TRUE (support::anyPixel (paintedScreen (rig)));
}

// A stroke keeps its coverage from one paint to the next only while its segment's points
// stay put. At a paint every frame the segments that change are the ones the head or its
// gap is passing, whose column counts change too; with many columns written between two
// paints (a window uncovered, a host that paints rarely, a stall) whole segments behind
// the head take new samples with the same count, and must still be stroked anew.
TEST (FaceScreen, ColumnsWrittenBetweenPaintsArePaintedAsAFreshFaceWould)
{
    const auto* found = facetest::findScenario ("MusicAtHalf");
    ASSERT_NE (found, nullptr);
    const auto& music = *found;
    struct Gap
    {
        int scale, columns;
    };
    for (const auto gap : { Gap { 1, 30 }, Gap { 1, 120 }, Gap { 2, 30 } })
    {
        FaceRig rig (music.charge);
        rig.face().setSize (560 * gap.scale, 420 * gap.scale);
        auto& m = rig.model();
        // A sweep and a half of beats, painted.
        int tick = 0;
        for (; tick < 240; ++tick)
            rig.run (music, tick);
        paintedScreen (rig);

        // Then the columns written unpainted, frame by frame.
        const float from = m.traceHead();
        auto written = [&] { return static_cast<int> (std::fmod (m.traceHead() - from + 240.0f, 240.0f)); };
        while (written() < gap.columns)
            rig.run (music, tick++);
        const auto painted = paintedScreen (rig);

        FaceRig fresh (music.charge);
        fresh.face().setSize (560 * gap.scale, 420 * gap.scale);
        auto& f = fresh.model();
        f.trace() = m.trace();
        f.traceAge() = m.traceAge();
        f.traceWritten() = m.traceWritten();
        f.traceHead() = m.traceHead();
        f.screenPower() = m.screenPower();
        const auto expected = paintedScreen (fresh);
        ASSERT_TRUE (support::anyPixel (expected));
        EXPECT_EQ (support::countDifferences (painted, expected), 0)
            << written() << " columns unpainted at " << gap.scale << "x";
    }
}

// ---- against JUCE stroking the trace straight onto the screen ----

// The trace as JUCE draws it when each of its 60 strokes is stroked onto the screen in
// turn, clipped to the glass, the way the face drew it before it composited its strokes.
void strokeDirectly (FaceProbe& m, juce::Graphics& g)
{
    const auto map = face::ScreenMap::fromCorners (m.point ("screenTL"), m.point ("screenTR"), m.point ("screenBR"),
                                                   m.point ("screenBL"));
    juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (m.designToScreen());
    juce::Path clip;
    clip.startNewSubPath (map.map (0.004f, 0.01f));
    clip.lineTo (map.map (0.996f, 0.01f));
    clip.lineTo (map.map (0.996f, 0.99f));
    clip.lineTo (map.map (0.004f, 0.99f));
    clip.closeSubPath();
    g.reduceClipRegion (clip, {});

    const int head = static_cast<int> (m.traceHead());
    const juce::Colour phosphor (0xffa8ff7e);
    struct Pass
    {
        juce::Colour colour;
        float alpha, width;
    };
    for (const auto& pass : { Pass { phosphor, 0.22f, 3.4f }, Pass { phosphor.brighter (0.2f), 1.0f, 1.3f } })
        for (int s = 0; s < 30; ++s)
        {
            juce::Path line;
            int count = 0;
            float ages = 0.0f;
            bool joined = false;
            for (int i = juce::jmax (0, 8 * s - 1); i <= 8 * s + 7; ++i)
            {
                if (! m.traceWritten()[static_cast<size_t> (i)] || face::inTraceGap (i, head))
                {
                    joined = false;
                    continue;
                }
                const auto p = map.map (face::screenColumnU (i), face::screenSampleV (m.trace()[static_cast<size_t> (i)]));
                if (joined)
                    line.lineTo (p);
                else
                    line.startNewSubPath (p);
                joined = true;
                ages += m.traceAge()[static_cast<size_t> (i)];
                ++count;
            }
            if (count < 2)
                continue;
            g.setColour (pass.colour.withAlpha (pass.alpha * face::traceBrightness (m.screenPower(), ages / static_cast<float> (count))));
            g.strokePath (line, juce::PathStrokeType (pass.width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }
}

TEST (FaceScreen, TheCompositedTraceMatchesJuceStrokingItDirectly)
{
    // How far the one blend of the layer may round apart from JUCE's blend per stroke: by
    // two levels over the dark glass (black and its green), by three over a bright grey, and
    // by three as the screen fades, where each faint stroke JUCE blends rounds the glass down
    // by a level that the layer's single blend does not lose.
    struct Moment
    {
        const char* scenario;
        int ticks, overDark, overBright;
    };
    const Moment moments[] = { { "MusicAtHalf", 200, 2, 3 },
                               { "DyingAt5", 330, 2, 3 },
                               { "MusicThenSilence", 250, 2, 3 },
                               { "MusicThenSilence", 342, 3, 3 } };
    for (const auto& moment : moments)
        for (const int scale : { 1, 2 })
        {
            const auto* found = facetest::findScenario (moment.scenario);
            ASSERT_NE (found, nullptr) << moment.scenario;
            const auto& scenario = *found;
            FaceRig rig (scenario.charge);
            rig.face().setSize (560 * scale, 420 * scale);
            for (int t = 0; t < moment.ticks; ++t)
                rig.run (scenario, t);
            auto& m = rig.model();
            ASSERT_GT (m.screenPower(), 0.0f) << moment.scenario;
            // Without the head dot, which both draw with JUCE alike.
            m.traceWritten()[static_cast<size_t> (static_cast<int> (m.traceHead()) % 240)] = false;

            for (const auto background : { juce::Colour (0xff000000), juce::Colour (0xff16241a), juce::Colour (0xff8a7f70) })
            {
                const bool dark = background.getBrightness() < 0.2f;
                auto ours = support::solid (560 * scale, 420 * scale, background, juce::Image::RGB);
                auto juces = ours.createCopy();
                {
                    juce::Graphics g (ours);
                    m.paintScreen (g);
                }
                {
                    juce::Graphics g (juces);
                    strokeDirectly (m, g);
                }
                int worst = 0, lit = 0, off = 0, unequal = 0;
                for (int y = 0; y < ours.getHeight(); ++y)
                    for (int x = 0; x < ours.getWidth(); ++x)
                    {
                        const auto a = ours.getPixelAt (x, y), b = juces.getPixelAt (x, y);
                        const int d = juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                                  std::abs (a.getBlue() - b.getBlue()));
                        worst = juce::jmax (worst, d);
                        lit += b != background ? 1 : 0;
                        off += d > 1 ? 1 : 0;
                        unequal += d > 0 ? 1 : 0;
                    }
                const auto where = std::string (moment.scenario) + " after " + std::to_string (moment.ticks) + " ticks at "
                                   + std::to_string (scale) + "x over " + background.toDisplayString (false).toStdString();
                EXPECT_LE (worst, dark ? moment.overDark : moment.overBright) << where;
                if (moment.overDark == 2)
                {
                    EXPECT_LT (off, lit / 20) << where;
                }
                EXPECT_GT (lit, 300 * scale) << where;
                // Over black the layer's colour is all there is: the same as JUCE's blends.
                if (background == juce::Colour (0xff000000))
                {
                    EXPECT_LT (unequal, lit / 500) << where;
                }
                std::printf ("%s: worst %d, %d of %d lit pixels off by more than 1, %d off\n", where.c_str(), worst, off, lit, unequal);
            }
        }
}
} // namespace
