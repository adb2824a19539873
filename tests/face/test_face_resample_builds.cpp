// The resampling's instruction-set builds: each build this processor runs writes the
// portable build's bytes, over poses and sizes that send every row through the wide
// steps, their tails and the picture's edges; each build's code is compiled for the
// instruction set it is named after; the widest supported one is used.
#include "face/FaceImages.h"
#include "face/FaceResampleBuilds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace
{
using face::ResampleBuild;

// Runs its scope with one build, then puts back the one used before.
struct UsingBuild
{
    explicit UsingBuild (ResampleBuild b) : before (face::useResampleBuild (b)) {}
    ~UsingBuild() { face::useResampleBuild (before); }
    UsingBuild (const UsingBuild&) = delete;
    UsingBuild& operator= (const UsingBuild&) = delete;
    const ResampleBuild before;
};

// A w x h ARGB image of random bytes (the resampling never looks at what they mean).
juce::Image noise (int w, int h, std::mt19937& random)
{
    juce::Image image (juce::Image::ARGB, w, h, false, juce::SoftwareImageType());
    juce::Image::BitmapData d (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < 4 * w; ++x)
            d.getLinePointer (y)[x] = static_cast<juce::uint8> (random());
    return image;
}

juce::Image copyOf (const juce::Image& image) { return image.createCopy(); }

bool sameBytes (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < da.height; ++y)
        if (std::memcmp (da.getLinePointer (y), db.getLinePointer (y), static_cast<size_t> (4 * da.width)) != 0)
            return false;
    return true;
}

// Every build but the portable one, where this processor runs it.
std::vector<ResampleBuild> wideBuilds()
{
    std::vector<ResampleBuild> builds;
    if (face::supports (ResampleBuild::avx2))
        builds.push_back (ResampleBuild::avx2);
    return builds;
}

struct Pose
{
    const char* name;
    juce::AffineTransform t;
};

// Each as it maps a picture centred at (cx, cy) of the result.
std::vector<Pose> poses (float cx, float cy)
{
    const auto around = [cx, cy] (juce::AffineTransform t) { return t.translated (cx, cy); };
    return {
        { "a whole-pixel move", juce::AffineTransform::translation (3.0f, 5.0f) },
        { "half pixels", juce::AffineTransform::translation (0.5f, 1.5f) },
        { "a 256th of a pixel", juce::AffineTransform::translation (1.0f / 256.0f, -7.0f / 256.0f) },
        { "a slight turn", around (juce::AffineTransform::rotation (0.05f)) },
        { "a quarter turn", around (juce::AffineTransform::rotation (juce::MathConstants<float>::halfPi)) },
        { "a steep turn", around (juce::AffineTransform::rotation (-2.2f)) },
        { "squashed", around (juce::AffineTransform::scale (1.04f, 0.6f)) },
        { "shrunk", around (juce::AffineTransform::scale (0.5f, 0.7f)) },
        { "enlarged twice", juce::AffineTransform::scale (2.0f) },
        { "enlarged and slanted", around (juce::AffineTransform::scale (2.5f, 1.75f).sheared (0.3f, -0.1f)) },
        { "a bag's pose", around (juce::AffineTransform::scale (1.3f, 1.1f).rotated (0.07f).scaled (2.0f)) },
        { "mirrored", around (juce::AffineTransform::scale (-1.0f, 1.0f).rotated (0.2f)) },
    };
}

// The pose drawn over a result already holding noise: the bytes written, those left
// alone and the box returned are the portable build's, for every source and result size.
TEST (FaceResampleBuilds, WarpsWriteThePortableBytes)
{
    const auto builds = wideBuilds();
    if (builds.empty())
        GTEST_SKIP() << "this processor runs only the portable build";

    std::mt19937 random (1118);
    // Odd and even widths, pictures narrower than a wide step, results smaller and larger
    // than the picture.
    const std::pair<int, int> pictures[] = { { 3, 4 }, { 13, 9 }, { 37, 21 }, { 64, 48 }, { 101, 77 } };
    const std::pair<int, int> results[] = { { 7, 5 }, { 50, 40 }, { 161, 133 } };
    for (const auto& [pw, ph] : pictures)
    {
        const auto picture = noise (pw, ph, random);
        for (const auto& [rw, rh] : results)
            for (const auto& pose : poses (0.5f * static_cast<float> (rw), 0.5f * static_cast<float> (rh)))
            {
                const auto before = noise (rw, rh, random);
                auto portable = copyOf (before);
                juce::Rectangle<int> portableBox;
                {
                    UsingBuild chosen (ResampleBuild::portable);
                    portableBox = face::warp (picture, portable, pose.t);
                }
                for (const auto build : builds)
                {
                    auto wide = copyOf (before);
                    UsingBuild chosen (build);
                    EXPECT_EQ (face::warp (picture, wide, pose.t), portableBox);
                    EXPECT_TRUE (sameBytes (wide, portable))
                        << pose.name << ", " << pw << " x " << ph << " onto " << rw << " x " << rh << ", build "
                        << static_cast<int> (build);
                }
            }
    }
}

// A picture cut out of a larger one: its rows lie further apart than its width.
TEST (FaceResampleBuilds, AClippedPictureWarpsAsThePortableBuildDoes)
{
    const auto builds = wideBuilds();
    if (builds.empty())
        GTEST_SKIP() << "this processor runs only the portable build";

    std::mt19937 random (7);
    const auto whole = noise (90, 60, random);
    const auto picture = whole.getClippedImage ({ 5, 3, 41, 37 });
    const auto pose = juce::AffineTransform::rotation (0.3f, 20.0f, 18.0f).scaled (1.5f);
    juce::Image portable (juce::Image::ARGB, 80, 70, true, juce::SoftwareImageType());
    {
        UsingBuild chosen (ResampleBuild::portable);
        face::warp (picture, portable, pose);
    }
    for (const auto build : builds)
    {
        juce::Image wide (juce::Image::ARGB, 80, 70, true, juce::SoftwareImageType());
        UsingBuild chosen (build);
        face::warp (picture, wide, pose);
        EXPECT_TRUE (sameBytes (wide, portable)) << static_cast<int> (build);
    }
}

// Halving every row length modulo the wide step, sources of odd sizes, results smaller
// and larger than half the source; result pixels beyond half the source keep their bytes.
TEST (FaceResampleBuilds, HalvesWriteThePortableBytes)
{
    const auto builds = wideBuilds();
    if (builds.empty())
        GTEST_SKIP() << "this processor runs only the portable build";

    std::mt19937 random (2);
    for (int w = 1; w <= 40; ++w)
        for (const int h : { 1, 6 })
            for (const int extra : { 0, 1 })
            {
                const auto from = noise (2 * w + extra, 2 * h + extra, random);
                for (const auto& [tw, th] : { std::pair<int, int> { w, h }, { w + 3, h + 2 }, { (w + 1) / 2, 1 } })
                {
                    const auto before = noise (tw, th, random);
                    auto portable = copyOf (before);
                    {
                        UsingBuild chosen (ResampleBuild::portable);
                        face::halve (from, portable);
                    }
                    for (const auto build : builds)
                    {
                        auto wide = copyOf (before);
                        UsingBuild chosen (build);
                        face::halve (from, wide);
                        EXPECT_TRUE (sameBytes (wide, portable))
                            << 2 * w + extra << " x " << 2 * h + extra << " into " << tw << " x " << th << ", build "
                            << static_cast<int> (build);
                    }
                }
            }
}

// A build whose flags were lost would be the portable code under another name, and the
// tests above would compare the portable code with itself.
TEST (FaceResampleBuilds, EachIsCompiledForItsInstructionSet)
{
#if ! defined(__x86_64__)
    GTEST_SKIP() << "the instruction-set builds exist only on x86-64";
#endif
    for (const auto build : { ResampleBuild::portable, ResampleBuild::avx2 })
        EXPECT_EQ (face::compiledFor (build), build) << static_cast<int> (build);
}

TEST (FaceResampleBuilds, TheWidestSupportedIsUsedAndThePortableOneCanBeForced)
{
    const auto widest = face::supports (ResampleBuild::avx2) ? ResampleBuild::avx2 : ResampleBuild::portable;
    EXPECT_EQ (face::resampleBuild(), widest);
    {
        UsingBuild chosen (ResampleBuild::portable);
        EXPECT_EQ (face::resampleBuild(), ResampleBuild::portable);
    }
    EXPECT_EQ (face::resampleBuild(), widest);
}
} // namespace
