// The host's display scale reaches the face twice: as the editor's scale factor (the LV2
// ui:scaleFactor), which sizes the window, and as the pixel scale of the context it is
// painted into, at which the face builds its cached images. A scale of 1e6 threw
// std::bad_alloc out of paint; 100 took 53 s and 8.9 GB to open the editor.

#include "AllocationCount.h"
#include "EditorRig.h"
#include "PluginEditor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
struct DisplayScale
{
    const char* name;
    float scale;
};

void PrintTo (const DisplayScale& d, std::ostream* os) { *os << d.name; }

class FaceAtDisplayScale : public ::testing::TestWithParam<DisplayScale>
{
};

// Opening the face and painting it at the largest pixel scale its caches are built at
// asks for about 43 MB in all, the art's largest pictures decoded included; nothing a display scale does may take more than this while the editor opens
// and paints twice, nor ask for more than a quarter of it at once.
constexpr unsigned long long memoryBound = 128ull << 20;

float linearScaleOf (const juce::AffineTransform& t)
{
    return std::sqrt (std::abs (t.mat00 * t.mat11 - t.mat01 * t.mat10));
}

TEST_P (FaceAtDisplayScale, OpensAndPaintsWithinTheMemoryBound)
{
    const float s = GetParam().scale;
    allocationCount::reset();
    {
        const allocationCount::Armed armed;
        support::EditorRig<KestrinProcessor, KestrinEditor> rig;
        auto& e = *rig.editor;
        ASSERT_TRUE (e.hasFace());

        // As the LV2 UI tells the editor; the window is sized by the transform it sets.
        e.setScaleFactor (s);
        const float applied = linearScaleOf (e.getTransform());
        if (s > 0.0f && std::isfinite (s))
            EXPECT_FLOAT_EQ (applied, juce::jlimit (kt::EditorBase::minHostScale, kt::EditorBase::maxHostScale, s));
        else
            EXPECT_FLOAT_EQ (applied, 1.0f);

        // Painted as the window paints it (a corner of it, to keep the test small)...
        juce::Image window (juce::Image::ARGB, 320, 240, true);
        {
            juce::Graphics g (window);
            g.addTransform (e.getTransform());
            EXPECT_NO_THROW (e.paintEntireComponent (g, true));
        }
        // ...and into a context whose own scale is the display scale, as a desktop scale
        // the editor is never told of would give it.
        if (s > 0.0f && std::isfinite (s))
        {
            juce::Image desktop (juce::Image::ARGB, 320, 240, true);
            juce::Graphics g (desktop);
            g.addTransform (juce::AffineTransform::scale (s));
            EXPECT_NO_THROW (e.paintEntireComponent (g, true));
        }
    }
    EXPECT_LE (allocationCount::bytes(), memoryBound);
    EXPECT_LE (allocationCount::largest(), memoryBound / 4);
}

INSTANTIATE_TEST_SUITE_P (
    Scales, FaceAtDisplayScale,
    ::testing::Values (DisplayScale { "Zero", 0.0f }, DisplayScale { "MinusOne", -1.0f },
                       DisplayScale { "NaN", std::numeric_limits<float>::quiet_NaN() },
                       DisplayScale { "Infinity", std::numeric_limits<float>::infinity() },
                       DisplayScale { "OneMillionth", 1.0e-6f }, DisplayScale { "One", 1.0f }, DisplayScale { "Two", 2.0f },
                       DisplayScale { "Sixteen", 16.0f }, DisplayScale { "Hundred", 100.0f }, DisplayScale { "Million", 1.0e6f }),
    [] (const ::testing::TestParamInfo<DisplayScale>& p) { return std::string (p.param.name); });

TEST (SkinPixelScale, IsBoundedAndAlwaysAPositiveNumber)
{
    struct Case
    {
        float in, out;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = { { 1.0f, 1.0f },   { 2.5f, 2.5f },  { kt::Skin::maxPixelScale, kt::Skin::maxPixelScale },
                           { 100.0f, kt::Skin::maxPixelScale }, { 1.0e6f, kt::Skin::maxPixelScale },
                           { inf, 1.0f },    { -inf, 1.0f },  { std::numeric_limits<float>::quiet_NaN(), 1.0f },
                           { 0.0f, 1.0f },   { -1.0f, 1.0f }, { 1.0e-6f, kt::Skin::minPixelScale },
                           { 1.0e-45f, kt::Skin::minPixelScale } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.in);
        EXPECT_EQ (kt::Skin::boundPixelScale (c.in), c.out);
    }
}
} // namespace
