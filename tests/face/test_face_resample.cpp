// The bag's posed drawing on premultiplied bytes: whole-pixel moves copy exactly, a half
// pixel mixes neighbours, the picture fades out over its edge, turns land where JUCE's
// own transforms put them, and nothing is drawn for a singular pose.
#include "face/FaceImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
juce::Image argb (int w, int h) { return juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType()); }

// A picture whose every pixel differs: premultiplied bytes from its position, opaque.
juce::Image pattern (int w, int h)
{
    auto image = argb (w, h);
    juce::Image::BitmapData d (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            auto* p = d.getPixelPointer (x, y);
            p[0] = static_cast<juce::uint8> (10 * x + y);
            p[1] = static_cast<juce::uint8> (7 * y + 3 * x);
            p[2] = static_cast<juce::uint8> (200 - x - y);
            p[3] = 255;
        }
    return image;
}

std::array<int, 4> bytes (const juce::Image& image, int x, int y)
{
    const juce::Image::BitmapData d (image, juce::Image::BitmapData::readOnly);
    const auto* p = d.getPixelPointer (x, y);
    return { p[0], p[1], p[2], p[3] };
}

TEST (FaceWarp, WholePixelMovesCopyExactly)
{
    const auto from = pattern (12, 9);
    auto to = argb (20, 20);
    face::warp (from, to, juce::AffineTransform::translation (3.0f, 5.0f));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
        {
            const bool inside = x >= 3 && x < 15 && y >= 5 && y < 14;
            EXPECT_EQ (bytes (to, x, y), inside ? bytes (from, x - 3, y - 5) : (std::array<int, 4> {})) << x << ", " << y;
        }
}

TEST (FaceWarp, AHalfPixelMixesNeighboursAndFadesAtTheEdge)
{
    const auto from = pattern (6, 4);
    auto to = argb (8, 4);
    face::warp (from, to, juce::AffineTransform::translation (0.5f, 0.0f));
    // Pixel 2 of the result lies half-way between source pixels 1 and 2.
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR (bytes (to, 2, 1)[static_cast<size_t> (k)],
                     0.5 * (bytes (from, 1, 1)[static_cast<size_t> (k)] + bytes (from, 2, 1)[static_cast<size_t> (k)]), 1.0)
            << k;
    // Pixel 0 takes half of source pixel 0 and nothing from outside: half opaque.
    EXPECT_NEAR (bytes (to, 0, 1)[3], 128, 1);
    EXPECT_NEAR (bytes (to, 6, 1)[3], 128, 1);
    EXPECT_EQ (bytes (to, 7, 1)[3], 0);
}

TEST (FaceWarp, TurnsLandWhereTheTransformPutsThem)
{
    // A quarter turn about the centre of an 8 x 8 picture maps pixel centres onto pixel
    // centres: (x, y) goes to (7 - y, x).
    const auto from = pattern (8, 8);
    auto to = argb (8, 8);
    face::warp (from, to, juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi, 4.0f, 4.0f));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            for (size_t k = 0; k < 4; ++k)
                EXPECT_NEAR (bytes (to, 7 - y, x)[k], bytes (from, x, y)[k], 1) << x << ", " << y;
}

TEST (FaceWarp, EnlargedTwiceEveryPixelIsAMixOfItsNeighbours)
{
    const auto from = pattern (5, 5);
    auto to = argb (10, 10);
    face::warp (from, to, juce::AffineTransform::scale (2.0f));
    // Output pixel (3, 4) centres on source (1.25, 1.75): a quarter of column 2, three
    // quarters of row 2.
    for (size_t k = 0; k < 3; ++k)
    {
        const double expected = 0.75 * 0.25 * bytes (from, 1, 1)[k] + 0.25 * 0.25 * bytes (from, 2, 1)[k]
                              + 0.75 * 0.75 * bytes (from, 1, 2)[k] + 0.25 * 0.75 * bytes (from, 2, 2)[k];
        EXPECT_NEAR (bytes (to, 3, 4)[k], expected, 1.0) << k;
    }
}

TEST (FaceWarp, SingularOrNotANumberDrawsNothing)
{
    const auto from = pattern (4, 4);
    for (const auto& t : { juce::AffineTransform::scale (0.0f, 1.0f),
                           juce::AffineTransform::translation (std::numeric_limits<float>::quiet_NaN(), 0.0f),
                           juce::AffineTransform::translation (1.0e30f, 0.0f) })
    {
        auto to = argb (6, 6);
        face::warp (from, to, t);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                ASSERT_EQ (bytes (to, x, y)[3], 0);
    }
}
// Poses whose positions are exact in 16.16 fixed point: halved, kept or doubled in size,
// moved and slanted by 256ths. Well inside the picture every pixel is the vertical mix of
// its four source pixels, then the horizontal one, each rounded, however the row's pixels
// are grouped for the drawing; rows of odd and even widths, from random bytes.
TEST (FaceWarp, InsideThePictureEveryPixelIsTheRoundedMixOfItsFour)
{
    std::mt19937 random (18);
    auto next = [&] (int n) { return static_cast<int> (random() % static_cast<unsigned> (n)); };
    constexpr float scales[] = { 0.5f, 1.0f, 2.0f };
    for (int round = 0; round < 40; ++round)
    {
        const int w = 20 + next (30), h = 20 + next (30);
        auto from = argb (w, h);
        {
            juce::Image::BitmapData d (from, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < 4 * w; ++x)
                    d.getLinePointer (y)[x] = static_cast<juce::uint8> (random());
        }
        const float sx = scales[next (3)], sy = scales[next (3)], slant = static_cast<float> (next (65) - 32) / 256.0f;
        const juce::AffineTransform t (sx, 0.0f, static_cast<float> (next (2560)) / 256.0f, slant * sx, sy,
                                       static_cast<float> (next (2560)) / 256.0f);
        const auto back = t.inverted();
        const int outW = 17 + next (80), outH = 17 + next (80);
        auto to = argb (outW, outH);
        face::warp (from, to, t);

        auto mix = [] (int a, int b, int f) { return (a * (256 - f) + b * f + 128) >> 8; };
        int checked = 0;
        for (int y = 0; y < outH; ++y)
            for (int x = 0; x < outW; ++x)
            {
                const double cx = x + 0.5, cy = y + 0.5;
                const auto u = std::llround ((back.mat00 * cx + back.mat01 * cy + back.mat02 - 0.5) * 65536.0);
                const auto v = std::llround ((back.mat10 * cx + back.mat11 * cy + back.mat12 - 0.5) * 65536.0);
                const auto x0 = static_cast<int> (u >> 16), y0 = static_cast<int> (v >> 16);
                if (x0 < 4 || y0 < 4 || x0 > w - 6 || y0 > h - 6)
                    continue;
                const auto fx = static_cast<int> ((u >> 8) & 0xff), fy = static_cast<int> ((v >> 8) & 0xff);
                const auto tl = bytes (from, x0, y0), tr = bytes (from, x0 + 1, y0);
                const auto bl = bytes (from, x0, y0 + 1), br = bytes (from, x0 + 1, y0 + 1);
                std::array<int, 4> expected {};
                for (size_t k = 0; k < 4; ++k)
                    expected[k] = mix (mix (tl[k], bl[k], fy), mix (tr[k], br[k], fy), fx);
                ASSERT_EQ (bytes (to, x, y), expected) << "round " << round << " at " << x << ", " << y;
                ++checked;
            }
        EXPECT_GT (checked, 0) << "round " << round;
    }
}
} // namespace
