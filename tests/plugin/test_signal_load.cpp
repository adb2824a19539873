// The load's approximation, which the chain uses wherever it may, against the exact
// load for every float of the range and at the ends of it.

#include "SignalLoad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// The chain relies on this bound (the droop tries both ends of it): every float from
// half the lower shortcut's limit to twice the upper one's.
TEST (Load, ApproximateStaysWithinToleranceOfExactForEveryFloat)
{
    float worst = 0.0f, worstAt = 0.0f;
    for (float env = 0.5f * kestrin::loadKnownZeroBelow; env <= 2.0f * kestrin::loadKnownOneAbove; env = std::nextafter (env, 2.0f))
    {
        const float difference = std::abs (kestrin::approximateLoad (env) - kestrin::exactLoad (env));
        if (difference > worst)
        {
            worst = difference;
            worstAt = env;
        }
    }
    EXPECT_LE (worst, kestrin::approximateLoadTolerance) << "at an envelope of " << worstAt;
    // It does approximate: within the range the two differ somewhere.
    EXPECT_GT (worst, 0.0f);
}

// The burst decision: thresholds a few floats either side of scale * exactLoad, where the
// approximation alone would often decide wrongly, and far from it.
TEST (Load, ScaledLoadExceedsDecidesAsTheExactLoadDoes)
{
    int compared = 0;
    for (float scale : { 0.0f, 1.0e-3f, 0.0213f, 1.0f })
        for (float env = kestrin::loadKnownZeroBelow * 0.9f; env < kestrin::loadKnownOneAbove * 1.1f; env *= 1.0007f)
        {
            const float product = scale * kestrin::exactLoad (env);
            float threshold = product;
            for (int i = 0; i < 6; ++i)
                threshold = std::nextafter (threshold, -1.0f);
            for (int i = 0; i < 13; ++i, threshold = std::nextafter (threshold, 2.0f), ++compared)
                ASSERT_EQ (kestrin::scaledLoadExceeds (scale, env, threshold), product > threshold)
                    << "scale " << scale << ", envelope " << env << ", threshold " << threshold;
            for (float far : { -1.0f, 0.0f, 0.5f * product, 2.0f * product + 1.0e-6f })
                ASSERT_EQ (kestrin::scaledLoadExceeds (scale, env, far), product > far) << env << " " << far;
        }
    EXPECT_GT (compared, 100000);
}

struct EndCase
{
    const char* name;
    float envelope;
    float load;
};

class LoadEnds : public ::testing::TestWithParam<EndCase>
{
};

TEST_P (LoadEnds, BothFormsGiveTheEndValue)
{
    const auto& c = GetParam();
    EXPECT_EQ (kestrin::exactLoad (c.envelope), c.load);
    EXPECT_EQ (kestrin::approximateLoad (c.envelope), c.load);
}

INSTANTIATE_TEST_SUITE_P (Load, LoadEnds,
                          ::testing::Values (EndCase { "Zero", 0.0f, 0.0f },
                                             EndCase { "Negative", -0.3f, 0.0f },
                                             EndCase { "NaN", std::numeric_limits<float>::quiet_NaN(), 0.0f },
                                             EndCase { "Subnormal", std::numeric_limits<float>::denorm_min(), 0.0f },
                                             EndCase { "Minus40dB", 0.01f, 0.0f },
                                             EndCase { "AtTheLowShortcut", kestrin::loadKnownZeroBelow, 0.0f },
                                             EndCase { "AboveTheHighShortcut", std::nextafter (kestrin::loadKnownOneAbove, 1.0f), 1.0f },
                                             EndCase { "FullScale", 1.0f, 1.0f },
                                             EndCase { "Huge", 3.0e38f, 1.0f },
                                             EndCase { "Infinite", std::numeric_limits<float>::infinity(), 1.0f }),
                          [] (const auto& c) { return std::string (c.param.name); });
} // namespace
