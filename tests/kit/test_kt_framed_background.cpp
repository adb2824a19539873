// The framed widgets' shared background: each widget draws exactly the box of its own
// corner radius when it has no art, and nothing else when it shows no value.
#include "TestImages.h"
#include "kt_FramedBackground.h"
#include "kt_Lane.h"
#include "kt_ValueWindow.h"

#include <gtest/gtest.h>

namespace
{
constexpr int width = 60, height = 24;

template <typename Paint>
juce::Image painted (Paint&& paint)
{
    auto image = support::blank (width, height);
    juce::Graphics g (image);
    paint (g);
    return image;
}

juce::Image box (float cornerRadius)
{
    return painted ([&] (juce::Graphics& g) {
        kt::drawFramedBackground (g, nullptr, juce::Rectangle<float> (0.0f, 0.0f, width, height), cornerRadius);
    });
}

TEST (FramedBackground, TheRadiusShowsInTheBox)
{
    EXPECT_GT (support::countDifferences (box (3.0f), box (4.0f)), 0);
}

TEST (FramedBackground, LaneDrawsTheBoxWithCornersOfThree)
{
    kt::Lane lane ("Level");
    lane.setBounds (0, 0, width, height);
    const auto image = painted ([&] (juce::Graphics& g) { lane.paint (g); }); // value 0: no bar
    EXPECT_EQ (support::countDifferences (image, box (3.0f)), 0);
}

TEST (FramedBackground, ValueWindowDrawsTheBoxWithCornersOfFour)
{
    kt::ValueWindow window ("Charge");
    window.setBounds (0, 0, width, height);
    const auto image = painted ([&] (juce::Graphics& g) { window.paint (g); }); // no text yet
    EXPECT_EQ (support::countDifferences (image, box (4.0f)), 0);
}
} // namespace
