// The battery dissolve's images: the equalised noise, the mask cut from it, and the
// reusable scratch image.
#include "PluginEditor.h"
#include "face/FaceImages.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
// Collects the first byte of each pixel in row order, stepping by pixelStride, so a SingleChannel
// image gives exactly one byte per pixel and two images can be compared as plain vectors.
std::vector<juce::uint8> bytesOf (const juce::Image& image)
{
    std::vector<juce::uint8> bytes;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            bytes.push_back (data.getLinePointer (y)[x * data.pixelStride]);
    return bytes;
}

// Builds a w by h SingleChannel image with every pixel set to value; it is made uncleared, so the
// loop must write every byte.
juce::Image singleChannel (int w, int h, juce::uint8 value)
{
    juce::Image image (juce::Image::SingleChannel, w, h, false);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            data.getLinePointer (y)[x * data.pixelStride] = value;
    return image;
}

TEST (BatteryNoise, IsDeterministicEqualisedAndOfItsOwnSeed)
{
    juce::Image a, b, other;
    // Two calls with the same size and seed must match byte for byte, and a different seed must
    // give different bytes.
    KestrinEditor::makeNoise (a, 60, 42, 0x42415454);
    KestrinEditor::makeNoise (b, 60, 42, 0x42415454);
    KestrinEditor::makeNoise (other, 60, 42, 7);

    ASSERT_TRUE (a.isValid());
    EXPECT_EQ (a.getFormat(), juce::Image::SingleChannel);
    EXPECT_EQ (a.getBounds(), juce::Rectangle<int> (0, 0, 60, 42));
    EXPECT_EQ (bytesOf (a), bytesOf (b));
    EXPECT_NE (bytesOf (a), bytesOf (other));

    // 2520 pixels over 256 levels: each level about ten times, the two ends (half-width
    // bins of the rounding) about five.
    std::array<int, 256> histogram {};
    for (auto v : bytesOf (a))
        ++histogram[v];
    EXPECT_GE (histogram[0], 4);
    EXPECT_GE (histogram[255], 4);
    for (int v = 1; v < 255; ++v)
    {
        EXPECT_GE (histogram[static_cast<size_t> (v)], 8) << v;
        EXPECT_LE (histogram[static_cast<size_t> (v)], 12) << v;
    }

    // Value noise: neighbours are alike, far more than random bytes would be.
    const auto bytes = bytesOf (a);
    // Mean absolute step between horizontal neighbours over 42 rows of 59 pairs; independent
    // uniform bytes would average about 85, so a bound of 20 shows smoothing.
    double step = 0.0;
    for (int y = 0; y < 42; ++y)
        for (int x = 1; x < 60; ++x)
            step += std::abs (bytes[static_cast<size_t> (y * 60 + x)] - bytes[static_cast<size_t> (y * 60 + x - 1)]);
    EXPECT_LT (step / (42.0 * 59.0), 20.0);
}

TEST (BatteryNoise, SmallestAndDegenerateSizes)
{
    juce::Image image;
    // Even 64 pixels are stretched to span the full range, from 0 up to 255.
    KestrinEditor::makeNoise (image, 8, 8, 1);
    EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 8, 8));
    const auto bytes = bytesOf (image);
    EXPECT_EQ (*std::min_element (bytes.begin(), bytes.end()), 0);
    EXPECT_EQ (*std::max_element (bytes.begin(), bytes.end()), 255);

    // A single pixel comes out as 0.
    KestrinEditor::makeNoise (image, 1, 1, 1);
    EXPECT_EQ (bytesOf (image), std::vector<juce::uint8> { 0 });

    // A zero width leaves no valid image.
    KestrinEditor::makeNoise (image, 0, 5, 1);
    EXPECT_FALSE (image.isValid()) << "no zero-size image";
}

TEST (BatteryMask, CutsTheNoiseWithASoftEdgeThatSweepsAcrossIt)
{
    // The mask starts at 77 so that any pixel updateMask failed to write would show.
    auto mask = singleChannel (3, 1, 77);
    juce::Image noise (juce::Image::SingleChannel, 3, 1, false);
    {
        juce::Image::BitmapData data (noise, juce::Image::BitmapData::writeOnly);
        data.getLinePointer (0)[0] = 127;
        data.getLinePointer (0)[data.pixelStride] = 150;
        data.getLinePointer (0)[2 * data.pixelStride] = 0;
    }

    // At progress 0.5, noise 127 gives 131, 150 gives 0 and 0 gives 255: lower noise comes through
    // first, and noise near the sweep's front gets a partial value.
    KestrinEditor::updateMask (noise, mask, 0.5f);
    EXPECT_EQ (bytesOf (mask), (std::vector<juce::uint8> { 131, 0, 255 }));

    // The ends of the sweep ignore the noise: all 0 at progress 0, all 255 at progress 1.
    KestrinEditor::updateMask (noise, mask, 0.0f);
    EXPECT_EQ (bytesOf (mask), (std::vector<juce::uint8> { 0, 0, 0 }));

    KestrinEditor::updateMask (noise, mask, 1.0f);
    EXPECT_EQ (bytesOf (mask), (std::vector<juce::uint8> { 255, 255, 255 }));

    // Over a whole noise image: all dark at the start, all through at the end.
    juce::Image full;
    // The same two ends are checked over a whole equalised noise image, whose values cover 0 to
    // 255.
    KestrinEditor::makeNoise (full, 60, 42, 0x42415454);
    auto wide = singleChannel (60, 42, 9);
    KestrinEditor::updateMask (full, wide, 0.0f);
    for (auto v : bytesOf (wide))
        ASSERT_EQ (v, 0);
    KestrinEditor::updateMask (full, wide, 1.0f);
    for (auto v : bytesOf (wide))
        ASSERT_EQ (v, 255);
}

TEST (BatteryMask, ReadsNoPixelBeyondTheNoise)
{
    // Only the 2 by 2 overlap of a smaller noise and a larger mask is written; pixel (3, 2) keeps
    // its 50.
    auto noise = singleChannel (2, 2, 0);
    auto mask = singleChannel (4, 3, 50);
    KestrinEditor::updateMask (noise, mask, 1.0f);
    EXPECT_EQ (mask.getPixelAt (1, 1).getAlpha(), 255);
    EXPECT_EQ (mask.getPixelAt (3, 2).getAlpha(), 50) << "outside the noise: left as it was";

    // An invalid image as either argument is tolerated and stays invalid.
    juce::Image none;
    KestrinEditor::updateMask (none, mask, 1.0f);
    KestrinEditor::updateMask (noise, none, 1.0f);
    EXPECT_FALSE (none.isValid());
}

TEST (ScratchImage, ReusedAtItsSizeAndClearedReplacedOtherwise)
{
    juce::Image image;
    // Returns the very image it was given, made ARGB at the requested size.
    auto& first = face::clearedScratch (image, 12, 7);
    EXPECT_EQ (&first, &image);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (image.getBounds(), juce::Rectangle<int> (0, 0, 12, 7));

    // A red mark tests that a call at the same size reuses the pixel buffer and still clears it.
    image.setPixelAt (3, 3, juce::Colours::red);
    const auto* pixels = image.getPixelData();
    face::clearedScratch (image, 12, 7);
    EXPECT_EQ (image.getPixelData(), pixels) << "the same image";
    EXPECT_EQ (image.getPixelAt (3, 3).getARGB(), 0u) << "fully transparent again";

    // A new width gets a new buffer, transparent throughout.
    face::clearedScratch (image, 20, 7);
    EXPECT_NE (image.getPixelData(), pixels);
    EXPECT_EQ (image.getWidth(), 20);
    EXPECT_EQ (image.getPixelAt (19, 6).getARGB(), 0u);

    // A zero width leaves the image invalid.
    face::clearedScratch (image, 0, 7);
    EXPECT_FALSE (image.isValid());
}
} // namespace
