// Cached layers drawn in bands of rows, each only over the columns its rows hold: the
// screen's pixels as a plain draw of the layer leaves them, on the device's own pixels
// only, and the tube's, leads' and bag's spans holding every pixel their layers hold.
#include "FaceRig.h"

#include <gtest/gtest.h>

#include <cstring>

using facetest::FaceRig;

namespace
{
// The premultiplied pixel (x, y) as one word, 0 when transparent.
juce::uint32 wordAt (const juce::Image::BitmapData& d, int x, int y)
{
    juce::uint32 v = 0;
    std::memcpy (&v, d.getPixelPointer (x, y), 4);
    return v;
}

struct LayerCase
{
    const char* name;
    int width, height;
    juce::Point<int> at;                // where the layer's top left lands on the screen
    juce::Image::PixelFormat screen;
    bool clipped;                       // the screen's clip a few rectangles, as a host's dirty region
    std::function<face::RowSpan (int row)> span; // the columns the layer holds in a row
};

TEST (FaceBands, ABandedDrawLeavesTheScreenAsAPlainDraw)
{
    const LayerCase cases[] = {
        { "a diagonal band", 90, 70, { 13, 7 }, juce::Image::RGB, false, [] (int y) { return face::RowSpan { y, y + 15 }; } },
        { "a disc, clipped", 64, 64, { 20, 30 }, juce::Image::RGB, true,
          [] (int y) {
              const int half = static_cast<int> (std::sqrt (std::max (0.0, 32.0 * 32.0 - (y - 31.5) * (y - 31.5))));
              return half > 0 ? face::RowSpan { 32 - half, 31 + half } : face::RowSpan {};
          } },
        { "sparse rows on ARGB", 50, 41, { 5, 5 }, juce::Image::ARGB, false,
          [] (int y) { return y % 7 == 3 ? face::RowSpan { 2 * (y % 5), 40 } : face::RowSpan {}; } },
        { "past the screen's edges", 80, 60, { -25, 90 }, juce::Image::RGB, true,
          [] (int y) { return face::RowSpan { 79 - y, 79 }; } },
        { "past the screen's right", 80, 50, { 70, 10 }, juce::Image::RGB, false, [] (int y) { return face::RowSpan { y, y + 30 }; } },
        { "a clip ending inside the layer", 90, 70, { 13, 7 }, juce::Image::RGB, true,
          [] (int y) { return face::RowSpan { y, 89 }; } },
        { "whole rows", 33, 17, { 0, 0 }, juce::Image::RGB, false, [] (int) { return face::RowSpan { 0, 32 }; } },
        { "nothing", 40, 30, { 10, 10 }, juce::Image::RGB, false, [] (int) { return face::RowSpan {}; } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Image layer (juce::Image::ARGB, c.width, c.height, true, juce::SoftwareImageType());
        face::LayerBands bands;
        bands.reset (c.height);
        juce::Random r (7);
        for (int y = 0; y < c.height; ++y)
        {
            const auto s = c.span (y);
            // The span's ends hold something: a span one column short would leave it out.
            for (int x = juce::jmax (0, s.left); x <= juce::jmin (c.width - 1, s.right); ++x)
                layer.setPixelAt (x, y, juce::Colour (static_cast<juce::uint32> (r.nextInt()))
                                            .withAlpha (static_cast<juce::uint8> (x == s.left || x == s.right ? 255 : r.nextInt (256))));
            bands[y] = s;
        }

        const auto before = support::noise (c.screen, 120, 120, 3, true);
        auto plain = before.createCopy(), banded = before.createCopy();
        auto clip = [&] (juce::Graphics& g) {
            juce::RectangleList<int> dirty;
            for (const auto& area : { juce::Rectangle<int> (0, 0, 40, 120), { 40, 50, 80, 20 }, { 70, 0, 30, 40 } })
                dirty.add (area);
            if (c.clipped)
                g.reduceClipRegion (dirty);
        };
        {
            juce::Graphics g (plain);
            clip (g);
            g.drawImageAt (layer, c.at.x, c.at.y);
        }
        {
            juce::Graphics g (banded);
            clip (g);
            bands.draw (g, layer, c.at);
        }
        EXPECT_EQ (support::differingRows (plain, banded), 0);
    }
}

struct PixelsCase
{
    const char* name;
    juce::AffineTransform context, toScreen;
    bool onPixels;
};

TEST (FaceBands, OnlyAWholePixelOffsetWithoutScaleIsOnTheDevicesPixels)
{
    const PixelsCase cases[] = {
        { "a whole-pixel offset", {}, juce::AffineTransform::translation (12.0f, -3.0f), true },
        { "in a translated context", juce::AffineTransform::translation (5.0f, 7.0f), juce::AffineTransform::translation (1.0f, 2.0f), true },
        { "half a pixel off", {}, juce::AffineTransform::translation (12.5f, 3.0f), false },
        { "layer pixels at half a screen pixel", {}, juce::AffineTransform::scale (0.5f).translated (4.0f, 4.0f), false },
        { "a fractional scale", {}, juce::AffineTransform::scale (1.5f), false },
        { "a device scale of 2", juce::AffineTransform::scale (2.0f), juce::AffineTransform::translation (3.0f, 3.0f), false },
        { "turned", {}, juce::AffineTransform::rotation (0.5f), false },
    };
    juce::Image screen (juce::Image::RGB, 8, 8, true, juce::SoftwareImageType());
    for (const auto& c : cases)
    {
        juce::Graphics g (screen);
        g.addTransform (c.context);
        EXPECT_EQ (face::onDevicePixels (g, c.toScreen), c.onPixels) << c.name;
    }
}

// ---- the face's own layers ----

// Moves every moving layer off its rest pose: the tube warps, the leads and the bag render.
void pose (FaceProbe& m, float amount)
{
    m.batteryOffset() = { 1.5f * amount, -0.5f * amount };
    m.batteryAngle() = 0.02f * amount;
    m.fastPos() = { 2.0f * amount, 1.0f };
    m.slowPos() = { -1.0f, 0.5f * amount };
    m.shownBagTransform() = juce::AffineTransform::rotation (0.05f * amount, 510.11f, 31.713f)
                                .scaled (1.0f + 0.04f * amount, 1.0f - 0.015f * amount, 500.0f, 120.0f);
}

struct Layer
{
    const char* name;
    const juce::Image& (*image) (FaceProbe&);
    face::LayerBands& (*bands) (FaceProbe&);
    bool tight; // each span from the row's first pixel that holds anything to its last
};

const Layer layers[] = {
    { "tube", [] (FaceProbe& m) -> const juce::Image& { return m.tubeCache(); }, [] (FaceProbe& m) -> face::LayerBands& { return m.tubeBands(); }, false },
    { "leads", [] (FaceProbe& m) -> const juce::Image& { return m.leadsImage(); }, [] (FaceProbe& m) -> face::LayerBands& { return m.leadsBands(); }, false },
    { "bag", [] (FaceProbe& m) -> const juce::Image& { return m.bagRendered(); }, [] (FaceProbe& m) -> face::LayerBands& { return m.bagBands(); }, true },
};

// Every pixel of the layer that holds anything lies inside its row's span; returns how
// many rows' spans are narrower than the layer.
int expectSpansHoldThePixels (const Layer& l, FaceProbe& m)
{
    const auto& image = l.image (m);
    auto& bands = l.bands (m);
    EXPECT_EQ (bands.rows(), image.getHeight()) << l.name;
    if (bands.rows() != image.getHeight())
        return 0;
    const juce::Image::BitmapData d (image, juce::Image::BitmapData::readOnly);
    int narrow = 0;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        face::RowSpan held;
        for (int x = 0; x < image.getWidth(); ++x)
            if (wordAt (d, x, y) != 0)
                held.add (x, x);
        const auto s = bands[y];
        if (! held.isEmpty())
        {
            EXPECT_TRUE (s.left <= held.left && held.right <= s.right) << l.name << " row " << y;
        }
        if (l.tight)
        {
            EXPECT_TRUE (s.left == held.left && s.right == held.right) << l.name << " row " << y;
        }
        narrow += s.isEmpty() || s.right - s.left + 1 < image.getWidth() ? 1 : 0;
    }
    return narrow;
}

struct FaceSize
{
    const char* name;
    int width, height;
    float deviceScale;
};

// At a design scale of 1, 2 and 1.5 and a device scale of 2, through poses wide and
// narrow in turn (a span kept from a wider pose would be too wide for the bag, and one
// missing a pixel leaves it out).
const FaceSize faceSizes[] = { { "1x", 560, 420, 1.0f },
                               { "2x", 1120, 840, 1.0f },
                               { "1.5x", 840, 630, 1.0f },
                               { "device scale 2", 560, 420, 2.0f } };

TEST (FaceBands, TheFacesSpansHoldEveryPixelOfTheirLayers)
{
    for (const auto& size : faceSizes)
    {
        FaceRig rig;
        rig.face().setSize (size.width, size.height);
        auto& m = rig.model();
        for (const float amount : { 1.0f, -1.0f, 0.3f, 1.7f, 0.05f })
        {
            SCOPED_TRACE (juce::String (size.name) + ", pose " + juce::String (amount));
            pose (m, amount);
            rig.snapshot (size.deviceScale);
            for (const auto& l : layers)
                EXPECT_GT (expectSpansHoldThePixels (l, m), l.image (m).getHeight() / 4) << l.name;
        }
    }
}

// The face painted with its layers in bands, then with every span the whole row, which
// makes each draw the whole layer as a plain draw would. Where a layer is resampled (1.5x,
// a device scale of 2) it is drawn whole either way.
TEST (FaceBands, TheFacesBandedDrawsLeaveTheScreenAsPlainDraws)
{
    for (const auto& size : faceSizes)
    {
        SCOPED_TRACE (size.name);
        FaceRig rig;
        rig.face().setSize (size.width, size.height);
        auto& m = rig.model();
        pose (m, 1.0f);
        rig.snapshot (size.deviceScale);
        const auto banded = rig.snapshot (size.deviceScale);
        for (const auto& l : layers)
        {
            auto& bands = l.bands (m);
            ASSERT_EQ (bands.rows(), l.image (m).getHeight()) << l.name;
            for (int y = 0; y < bands.rows(); ++y)
                bands[y] = { 0, l.image (m).getWidth() - 1 };
        }
        const auto plain = rig.snapshot (size.deviceScale);
        EXPECT_EQ (support::differingRows (banded, plain), 0);

        // Neither paint rendered a layer again, which would have made the spans anew.
        for (const auto& l : layers)
            EXPECT_EQ (l.bands (m)[0].right, l.image (m).getWidth() - 1) << l.name;
    }
}
} // namespace
