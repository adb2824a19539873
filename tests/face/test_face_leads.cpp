// The moving leads: chains and strips from the manifest, the texel grid and image sizes at
// pixel scale 1 and 2, the chain's ends riding on the battery, red over black, renders
// only when an input moved, nothing left behind, the moving area, and a lead with a
// broken strip or chain left out while the other is drawn.
#include "FaceRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

using facetest::FaceRig;

namespace
{
using Lead = KestrinEditor::Lead;

juce::Point<float> applied (const juce::AffineTransform& t, juce::Point<float> p)
{
    t.transformPoint (p.x, p.y);
    return p;
}

TEST (FaceLeads, ChainsAndStripsComeFromTheManifest)
{
    FaceRig rig;
    rig.snapshot();
    const auto& red = rig.model().redLead();
    const auto& black = rig.model().blackLead();

    ASSERT_EQ (red.points.size(), 44u);
    ASSERT_EQ (black.points.size(), 45u);
    EXPECT_FLOAT_EQ (red.points[0].x, 269.361f);
    EXPECT_FLOAT_EQ (red.points[0].y, 287.918f);
    EXPECT_FLOAT_EQ (red.points[20].weight, 0.7069f);
    EXPECT_FLOAT_EQ (black.points[44].weight, 0.008f);
    for (size_t k = 0; k < 6; ++k)
        EXPECT_EQ (red.points[k].weight, 1.0f) << k;

    EXPECT_FLOAT_EQ (red.stripSize.x, 101.067f);
    EXPECT_FLOAT_EQ (red.stripSize.y, 18.564f);
    EXPECT_FLOAT_EQ (black.stripSize.x, 102.586f);
    EXPECT_FLOAT_EQ (red.halfWidth, 9.282f);
    EXPECT_NE (red.strip, nullptr);
}

struct GridCase
{
    const char* name;
    int width, height;
    float deviceScale, pixelScale;
    int redColumns, blackColumns, rows;
    juce::Rectangle<int> image;
    int stripWidth; // of the resolution sampled: art for twice the pixel scale, at most 3x
};

TEST (FaceLeads, TexelGridAndImageFollowThePixelScale)
{
    const GridCase cases[] = {
        { "pixel scale 1", 560, 420, 1.0f, 1.0f, 203, 206, 38, { 0, 0, 113, 97 }, 202 },
        { "UI scale 2", 1120, 840, 1.0f, 2.0f, 405, 411, 75, { 0, 0, 226, 194 }, 303 },
        { "device scale 2", 560, 420, 2.0f, 2.0f, 405, 411, 75, { 0, 0, 226, 194 }, 303 },
    };
    for (const auto& c : cases)
    {
        FaceRig rig;
        rig.face().setSize (c.width, c.height);
        rig.snapshot (c.deviceScale);
        auto& m = rig.model();
        EXPECT_EQ (m.redLead().columns.size(), static_cast<size_t> (c.redColumns)) << c.name;
        EXPECT_EQ (m.blackLead().columns.size(), static_cast<size_t> (c.blackColumns)) << c.name;
        int most = 0;
        for (const auto& column : m.redLead().columns)
            most = juce::jmax (most, column.count);
        EXPECT_LE (most, c.rows) << c.name;
        EXPECT_GT (most, c.rows / 4) << c.name << ": the cable is a good part of the strip's height";
        EXPECT_EQ (m.leadsImage().getBounds(), c.image) << c.name;
        ASSERT_NE (m.redLead().texelImage, nullptr);
        EXPECT_EQ (m.redLead().texelImage->getWidth(), c.stripWidth) << c.name;
        EXPECT_EQ (m.leadsKey().pixelScale, c.pixelScale) << c.name;
    }
}

TEST (FaceLeads, TheFirstPaintRendersAtRest)
{
    FaceRig rig;
    auto& m = rig.model();
    EXPECT_FALSE (m.leadsImage().isValid());
    rig.snapshot();
    EXPECT_EQ (m.leadsKey().fastPos, juce::Point<float>());
    EXPECT_EQ (m.leadsKey().batteryAngle, 0.0f);
    EXPECT_TRUE (support::anyPixel (m.leadsImage()));
    EXPECT_FALSE (m.leadsLastBox().isEmpty());
}

TEST (FaceLeads, ChainEndsRideOnTheBatteryAndTheRestOnTheSprings)
{
    FaceRig rig;
    auto& m = rig.model();
    m.batteryOffset() = { 3.0f, -1.5f };
    m.batteryAngle() = 0.02f;
    const juce::Point<float> fast (2.0f, 0.5f), slow (-1.0f, 1.0f);
    m.fastPos() = fast;
    m.slowPos() = slow;
    rig.snapshot();

    const auto battery = m.batteryTransform();
    for (const auto* lead : { &m.redLead(), &m.blackLead() })
    {
        ASSERT_EQ (lead->deformed.size(), lead->points.size());
        for (size_t k = 0; k < lead->points.size(); ++k)
        {
            const auto& c = lead->points[k];
            const juce::Point<float> p (c.x, c.y);
            const auto q = lead->deformed[k];
            if (c.weight >= 1.0f)
            {
                // Riding rigidly on the battery; the springs play no part.
                const auto b = applied (battery, p);
                EXPECT_NEAR (q.x, b.x, 1e-3f) << k;
                EXPECT_NEAR (q.y, b.y, 1e-3f) << k;
            }
            else if (c.weight <= 0.8f)
            {
                const float w = c.weight;
                const auto sway = (slow * (1.0f - w) + fast * w) * w;
                EXPECT_NEAR (q.x, p.x + sway.x, 1e-3f) << k;
                EXPECT_NEAR (q.y, p.y + sway.y, 1e-3f) << k;
            }
        }
    }

    // The free end of the black chain (weight 0.008) hardly moves.
    const auto end = m.blackLead().deformed.back();
    EXPECT_NEAR (end.x, 191.406f, 0.02f);
    EXPECT_NEAR (end.y, 339.718f, 0.02f);
}

// Leads over plain strips at 2x (what a pixel scale of 1 samples): opaque red, opaque
// blue for black, or a picture with nothing in it.
struct PlainLeads
{
    PlainLeads (juce::Image red, juce::Image black, const juce::String& manifest = {})
    {
        facetest::addFaceArt (art, {}, manifest);
        art.png ("leadRedStrip2x_png", red);
        art.png ("leadBlackStrip2x_png", black);
        rig = std::make_unique<FaceRig> (art.source(), 100.0f);
        rig->snapshot();
    }

    const juce::Image& image() { return rig->model().leadsImage(); }

    support::FakeArtTable art;
    std::unique_ptr<FaceRig> rig;
};

juce::Image redStrip() { return support::solid (202, 37, juce::Colours::red); }
juce::Image blueStrip() { return support::solid (205, 37, juce::Colours::blue); }
juce::Image emptyStrip (int w) { return support::blank (w, 37); }

TEST (FaceLeads, RedLiesOverBlack)
{
    PlainLeads both (redStrip(), blueStrip());
    PlainLeads redOnly (redStrip(), emptyStrip (205));
    PlainLeads blackOnly (emptyStrip (202), blueStrip());

    int overlap = 0, blackAlone = 0;
    for (int y = 0; y < both.image().getHeight(); ++y)
        for (int x = 0; x < both.image().getWidth(); ++x)
        {
            const auto r = redOnly.image().getPixelAt (x, y);
            const auto b = blackOnly.image().getPixelAt (x, y);
            const auto mixed = both.image().getPixelAt (x, y);
            if (r.getAlpha() == 255 && b.getAlpha() == 255)
            {
                ++overlap;
                EXPECT_EQ (mixed, r) << x << ", " << y;
            }
            else if (r.getAlpha() == 0 && b.getAlpha() == 255)
            {
                ++blackAlone;
                EXPECT_EQ (mixed, b) << x << ", " << y;
            }
        }
    EXPECT_GT (overlap, 50) << "the leads cross near the battery";
    EXPECT_GT (blackAlone, 500);
}

// A lead that cannot be sampled is left out, and the other is drawn as if alone.
struct BrokenLead
{
    const char* name;
    std::function<void (support::FakeArtTable&)> breakIt;
    juce::String manifestFrom, manifestTo;
};

TEST (FaceLeads, ABrokenLeadIsLeftOutAndTheOtherDrawn)
{
    PlainLeads blackOnly (emptyStrip (202), blueStrip());
    const BrokenLead cases[] = {
        { "a 1 x 1 strip", [] (auto& art) { art.png ("leadRedStrip2x_png", support::solid (1, 1, juce::Colours::red)); }, {}, {} },
        { "a 1 pixel high strip", [] (auto& art) { art.png ("leadRedStrip2x_png", support::solid (202, 1, juce::Colours::red)); }, {}, {} },
        { "an undecodable strip", [] (auto& art) { art.add ("leadRedStrip2x_png", std::string ("not a picture")); }, {}, {} },
        { "a chain of one point", [] (auto& art) { art.png ("leadRedStrip2x_png", redStrip()); }, "\"leadRed1\"",
          "\"leadRedOne\"" },
    };
    for (const auto& c : cases)
    {
        support::FakeArtTable art;
        const auto shipped = facetest::shippedManifest();
        const auto manifest = c.manifestFrom.isEmpty() ? shipped : shipped.replace (c.manifestFrom, c.manifestTo);
        facetest::addFaceArt (art, {}, manifest);
        c.breakIt (art);
        art.png ("leadBlackStrip2x_png", blueStrip());
        FaceRig rig (art.source(), 100.0f);
        ASSERT_TRUE (rig.face().hasFace()) << c.name;
        rig.snapshot();
        EXPECT_EQ (support::countDifferences (rig.model().leadsImage(), blackOnly.image()), 0) << c.name;
        EXPECT_TRUE (support::anyPixel (rig.model().leadsImage())) << c.name;
    }
}

TEST (FaceLeads, ANewPoseLeavesNothingOfTheOldOne)
{
    // Rendered at a wide swing, then back near rest: the same image as rendered there at once.
    PlainLeads moved (redStrip(), blueStrip());
    auto& m = moved.rig->model();
    m.fastPos() = { 4.0f, -4.0f };
    m.slowPos() = { -4.0f, 4.0f };
    m.batteryOffset() = { 3.0f, 2.0f };
    moved.rig->snapshot();
    m.fastPos() = { 0.5f, 0.0f };
    m.slowPos() = {};
    m.batteryOffset() = {};
    moved.rig->snapshot();

    PlainLeads direct (redStrip(), blueStrip());
    direct.rig->model().fastPos() = { 0.5f, 0.0f };
    direct.rig->snapshot();
    EXPECT_EQ (support::countDifferences (moved.image(), direct.image()), 0);

    // The buffers are left all zero between renders.
    for (const float v : m.leadsAccum())
        ASSERT_EQ (v, 0.0f);
    for (const float v : m.leadsColour())
        ASSERT_EQ (v, 0.0f);
}

TEST (FaceLeads, RendersOnlyWhenAnInputMoved)
{
    FaceRig rig;
    auto& m = rig.model();
    rig.snapshot();

    // A mark inside the last render's box survives paints that do not render.
    const auto centre = m.leadsLastBox().getCentre();
    const juce::Colour mark (0xff0a0b0c);
    m.leadsImage().setPixelAt (centre.x, centre.y, mark);
    rig.snapshot();
    rig.idle (5);
    rig.snapshot();
    EXPECT_EQ (m.leadsImage().getPixelAt (centre.x, centre.y), mark);

    m.slowPos() = { 0.0f, 0.001f };
    rig.snapshot();
    EXPECT_NE (m.leadsImage().getPixelAt (centre.x, centre.y), mark);
    EXPECT_EQ (m.leadsKey().slowPos, m.slowPos());

    // Another pixel scale alone renders too, at its size.
    rig.face().setSize (1120, 840);
    rig.snapshot();
    EXPECT_EQ (m.leadsImage().getWidth(), 226);
    EXPECT_EQ (m.leadsKey().pixelScale, 2.0f);
}

TEST (FaceLeads, MovingAreaCoversEveryChainPointPadded)
{
    FaceRig rig;
    auto& m = rig.model();
    const float pad = 9.282f + 8.0f;

    juce::Rectangle<float> expected;
    for (const char* name : { "leadRed", "leadBlack" })
        for (int j = 0; j < 45; ++j)
        {
            const auto r = m.rect (juce::String (name) + juce::String (j));
            if (r.getHeight() <= 0.0f)
                continue;
            const juce::Rectangle<float> square (r.getX() - pad, r.getY() - pad, 2.0f * pad, 2.0f * pad);
            expected = expected.isEmpty() ? square : expected.getUnion (square);
        }
    const auto area = m.leadsMovingArea();
    EXPECT_NEAR (area.getX(), expected.getX(), 1e-3f);
    EXPECT_NEAR (area.getY(), expected.getY(), 1e-3f);
    EXPECT_NEAR (area.getRight(), expected.getRight(), 1e-3f);
    EXPECT_NEAR (area.getBottom(), expected.getBottom(), 1e-3f);
    EXPECT_TRUE (area.contains (m.rect ("leads"))) << "the whole leads image";
    EXPECT_EQ (m.leadsRepaintArea(), area);

    // A chain whose first entry is missing adds nothing.
    support::FakeArtTable art;
    facetest::addFaceArt (art, {}, facetest::shippedManifest().replace ("\"leadBlack0\"", "\"leadBlackZero\""));
    FaceRig redOnly (art.source(), 100.0f);
    juce::Rectangle<float> red;
    for (int j = 0; j < 44; ++j)
    {
        const auto r = m.rect ("leadRed" + juce::String (j));
        const juce::Rectangle<float> square (r.getX() - pad, r.getY() - pad, 2.0f * pad, 2.0f * pad);
        red = red.isEmpty() ? square : red.getUnion (square);
    }
    const auto redArea = redOnly.model().leadsMovingArea();
    EXPECT_NEAR (redArea.getX(), red.getX(), 1e-3f);
    EXPECT_NEAR (redArea.getBottom(), red.getBottom(), 1e-3f);
}

// A straight red lead of 21 points, 4 design px apart, leftwards along y = 300 from
// (270, 300): the first eleven ride on the battery, the rest (weight 0.5) on the springs;
// no black lead. Its strip is smooth and opaque: red rising along it, green across it.
struct BentLead
{
    static constexpr int points = 21;
    static constexpr float spacing = 4.0f;
    static juce::Point<float> start() { return { 270.0f, 300.0f }; }

    BentLead()
    {
        auto manifest = juce::JSON::parse (facetest::shippedManifest());
        auto* layout = manifest["layout"].getDynamicObject();
        juce::StringArray chains;
        for (const auto& property : layout->getProperties())
            if (property.name.toString().startsWith ("leadRed") || property.name.toString().startsWith ("leadBlack"))
                if (juce::CharacterFunctions::isDigit (property.name.toString().getLastCharacter()))
                    chains.add (property.name.toString());
        for (const auto& name : chains)
            layout->removeProperty (name);
        for (int j = 0; j < points; ++j)
        {
            const float x = start().x - spacing * static_cast<float> (j);
            layout->setProperty ("leadRed" + juce::String (j),
                                 juce::Array<juce::var> { x, start().y, spacing * static_cast<float> (j), j <= 10 ? 1.0f : 0.5f });
        }

        for (int y = 0; y < strip.getHeight(); ++y)
            for (int x = 0; x < strip.getWidth(); ++x)
                strip.setPixelAt (x, y, juce::Colour (static_cast<juce::uint8> (40 + (4 * x) / 5), static_cast<juce::uint8> (40 + 4 * y),
                                                      static_cast<juce::uint8> (90), static_cast<juce::uint8> (255)));

        facetest::addFaceArt (art, {}, juce::JSON::toString (manifest), { { "leadRedStrip", facetest::pngOf (strip) } });
        rig = std::make_unique<FaceRig> (art.source(), 100.0f);
    }

    // Strip pixels laid along the chain at rest: the strip's length over the chain's,
    // its rows across the lead's thickness, row 0 below the line (the side the normal
    // points away from).
    juce::AffineTransform stripAtRest() const
    {
        const float length = spacing * static_cast<float> (points - 1);
        const float half = 9.282f;
        return { -length / static_cast<float> (strip.getWidth()), 0.0f, start().x,
                 0.0f, -2.0f * half / static_cast<float> (strip.getHeight()), start().y + half };
    }

    juce::Image strip { juce::Image::ARGB, 202, 37, true, juce::SoftwareImageType() };
    support::FakeArtTable art;
    std::unique_ptr<FaceRig> rig;
};

// The lead bent by a turned, shifted battery and displaced springs, against JUCE's own
// drawing of the strip through each straight run's pose: the eleven points on the
// battery turn and shift with it, the points of weight 0.5 move by half the springs'
// mean. Away from the bend, the chain's ends and the cable's edges they agree within two
// levels.
TEST (FaceLeads, ABentLeadLiesWhereItsRunsArePosed)
{
    BentLead lead;
    auto& m = lead.rig->model();
    m.batteryAngle() = 0.05f;
    m.batteryOffset() = { 2.5f, -1.5f };
    m.fastPos() = { 3.0f, 2.0f };
    m.slowPos() = { 3.0f, 2.0f };
    lead.rig->snapshot();

    const auto& image = m.leadsImage();
    ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 113, 97));
    const auto leads = m.rect ("leads");
    const auto toImage = juce::AffineTransform::translation (-leads.getX(), -leads.getY());
    const float w = static_cast<float> (lead.strip.getWidth()), h = static_cast<float> (lead.strip.getHeight());

    struct Run
    {
        const char* name;
        juce::AffineTransform pose;
        float fromPoint, toPoint; // the part of the chain compared, in points
    };
    const Run runs[] = {
        { "on the battery", m.batteryTransform(), 0.5f, 8.5f },
        { "on the springs", juce::AffineTransform::translation (1.5f, 1.0f), 12.5f, 19.5f },
    };
    for (const auto& run : runs)
    {
        SCOPED_TRACE (run.name);
        const auto stripToImage = lead.stripAtRest().followedBy (run.pose).followedBy (toImage);
        juce::Image expected (juce::Image::ARGB, image.getWidth(), image.getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics g (expected);
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImageTransformed (lead.strip, stripToImage, false);
        }

        const auto back = stripToImage.inverted();
        auto onTheRun = [&] (int x, int y) {
            float u = static_cast<float> (x) + 0.5f, v = static_cast<float> (y) + 0.5f;
            back.transformPoint (u, v);
            const float along = u / w * static_cast<float> (BentLead::points - 1);
            return along >= run.fromPoint && along <= run.toPoint && v >= 4.0f && v <= h - 4.0f;
        };

        int largest = 0, pixels = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (onTheRun (x, y))
                {
                    ++pixels;
                    const auto a = image.getPixelAt (x, y), b = expected.getPixelAt (x, y);
                    for (const int difference : { a.getRed() - b.getRed(), a.getGreen() - b.getGreen(),
                                                  a.getBlue() - b.getBlue(), a.getAlpha() - b.getAlpha() })
                        largest = juce::jmax (largest, std::abs (difference));
                }
        EXPECT_LE (largest, 2);
        EXPECT_GT (pixels, 250);
    }
}

// ---- one lead by itself, splatted into a buffer of the test's own ----

struct LoneLead
{
    LoneLead()
    {
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (support::solid (100, 10, juce::Colours::white), out);
        png = out.getMemoryBlock();
        art.addResource (1, png.getData(), static_cast<int> (png.getSize()));
        lead.strip = &art;
        lead.stripSize = { 100.0f, 10.0f };
        lead.halfWidth = 5.0f;
    }

    juce::Rectangle<int> splat (const juce::AffineTransform& battery = {}, juce::Point<float> fast = {})
    {
        std::fill (accum.begin(), accum.end(), 0.0f);
        std::fill (spans.begin(), spans.end(), face::RowSpan {});
        return lead.splat (accum.data(), spans.data(), 120, 40, {}, 1.0f, fast, {}, 1.0f, battery);
    }

    juce::MemoryBlock png;
    kt::ArtImage art;
    Lead lead;
    std::vector<float> accum = std::vector<float> (120 * 40 * 5, 0.0f);
    std::vector<face::RowSpan> spans = std::vector<face::RowSpan> (40);
};

TEST (FaceLeads, ASplatLiesAlongTheChainAcrossItsThickness)
{
    LoneLead l;
    l.lead.points = { { 0.0f, 20.0f, 0.0f }, { 50.0f, 20.0f, 0.0f }, { 100.0f, 20.0f, 0.0f } };
    const auto box = l.splat();
    // Texel centres from x 0.25 to 99.75 and y 15.25 to 24.75, less half a pixel, and
    // their right and lower taps; the taps left of the buffer are dropped.
    EXPECT_EQ (box, juce::Rectangle<int> (0, 14, 101, 12));
    EXPECT_EQ (l.lead.columns.size(), 200u);
    EXPECT_EQ (l.lead.texels.size(), 200u * 20u);

    // Weight 0 points stay where they are, whatever the springs do.
    EXPECT_EQ (l.splat ({}, { 5.0f, 5.0f }), box);

    // Weight 1 follows the battery exactly; 0.8 gets no share of it.
    l.lead.points = { { 0.0f, 20.0f, 1.0f }, { 50.0f, 20.0f, 1.0f }, { 100.0f, 20.0f, 0.8f } };
    l.splat (juce::AffineTransform::translation (3.0f, 2.0f));
    EXPECT_EQ (l.lead.deformed[0], juce::Point<float> (3.0f, 22.0f));
    EXPECT_EQ (l.lead.deformed[1], juce::Point<float> (53.0f, 22.0f));
    EXPECT_EQ (l.lead.deformed[2], juce::Point<float> (100.0f, 20.0f));
}

TEST (FaceLeads, CoincidentPointsPutTheTexelsOnTheChainLine)
{
    LoneLead l;
    l.lead.points = { { 60.0f, 20.0f, 0.0f }, { 60.0f, 20.0f, 0.0f }, { 60.0f, 20.0f, 0.0f } };
    const auto box = l.splat();
    EXPECT_EQ (l.lead.normals[1], juce::Point<float>());
    EXPECT_EQ (box, juce::Rectangle<int> (59, 19, 2, 2)) << "all at (59.5, 19.5) in pixel centres";
}

TEST (FaceLeads, SplatsFarOutsideTheBufferWriteNothing)
{
    LoneLead l;
    l.lead.points = { { 5.0e9f, 5.0e9f, 0.0f }, { 6.0e9f, 5.0e9f, 0.0f } };
    EXPECT_TRUE (l.splat().isEmpty());
    const float nan = std::numeric_limits<float>::quiet_NaN();
    l.lead.points = { { nan, 20.0f, 0.0f }, { 50.0f, nan, 0.0f } };
    EXPECT_TRUE (l.splat().isEmpty());
}
} // namespace

namespace
{
// The leads image as a render over the whole image from cleared buffers makes it: each
// lead splatted, composited over every pixel, then every pixel converted to bytes.
juce::Image wholeImageRender (FaceProbe& m, float ps)
{
    const auto& image = m.leadsImage();
    const int w = image.getWidth(), h = image.getHeight();
    std::vector<float> accum (static_cast<size_t> (w * h * 5), 0.0f), colour (static_cast<size_t> (w * h * 4), 0.0f);
    std::vector<face::RowSpan> spans (static_cast<size_t> (h));
    for (auto* lead : { &m.blackLead(), &m.redLead() })
    {
        lead->splat (accum.data(), spans.data(), w, h, m.rect ("leads").getPosition(), ps, m.fastPos(), m.slowPos(),
                     juce::jmin (3.0f, 2.0f * ps), m.batteryTransform());
        for (size_t p = 0; p < static_cast<size_t> (w * h); ++p)
        {
            auto* a = accum.data() + p * 5;
            auto* c = colour.data() + p * 4;
            if (a[4] > 0.0001f)
            {
                const float inv = 1.0f / a[4];
                const float keep = 1.0f - a[3] * inv / 255.0f;
                for (int k = 0; k < 4; ++k)
                    c[k] = a[k] * inv + c[k] * keep;
            }
            std::fill (a, a + 5, 0.0f);
        }
    }
    juce::Image out (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Image::BitmapData d (out, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 4; ++k)
            {
                const auto v = static_cast<int> (colour[static_cast<size_t> ((y * w + x) * 4 + k)] + 0.5f);
                d.getPixelPointer (x, y)[k] = static_cast<juce::uint8> (juce::jlimit (0, 255, v));
            }
    return out;
}

struct LeadsPose
{
    juce::Point<float> fast, slow, battery;
    float angle;
};

// Through poses far apart and near each other, one after the other, the image rendered
// only over the spans the leads reached (and the last render's) is byte for byte the one
// a render over the whole image from nothing makes: no pixel left out, none left behind.
TEST (FaceLeads, RenderingOverTheSpansGivesTheWholeImagesBytes)
{
    const LeadsPose poses[] = {
        { {}, {}, {}, 0.0f },
        { { 4.0f, -4.0f }, { -4.0f, 4.0f }, { 3.0f, 2.0f }, 0.03f },
        { { 0.3f, 0.1f }, {}, {}, 0.0f },
        { { -6.0f, 5.0f }, { 2.0f, -3.0f }, { -2.5f, 1.5f }, -0.05f },
        { { -6.2f, 5.1f }, { 2.0f, -3.0f }, { -2.5f, 1.5f }, -0.05f },
        { { 8.0f, 8.0f }, { 8.0f, 8.0f }, { 4.0f, 4.0f }, 0.08f },
        { { 0.0f, 0.001f }, {}, {}, 0.0f },
    };
    for (const auto& [width, height, ps] : { std::tuple (560, 420, 1.0f), std::tuple (1120, 840, 2.0f), std::tuple (840, 630, 1.5f) })
    {
        FaceRig rig;
        rig.face().setSize (width, height);
        auto& m = rig.model();
        for (size_t i = 0; i < std::size (poses); ++i)
        {
            SCOPED_TRACE ("pixel scale " + juce::String (ps) + ", pose " + juce::String (static_cast<int> (i)));
            const auto& p = poses[i];
            m.fastPos() = p.fast;
            m.slowPos() = p.slow;
            m.batteryOffset() = p.battery;
            m.batteryAngle() = p.angle;
            rig.snapshot();
            ASSERT_EQ (m.leadsKey().pixelScale, ps);
            const auto expected = wholeImageRender (m, ps);
            EXPECT_EQ (support::countDifferences (m.leadsImage(), expected), 0);
            EXPECT_TRUE (std::all_of (m.leadsAccum().begin(), m.leadsAccum().end(), [] (float v) { return v == 0.0f; }));
            EXPECT_TRUE (std::all_of (m.leadsColour().begin(), m.leadsColour().end(), [] (float v) { return v == 0.0f; }));
        }
    }
}
} // namespace
