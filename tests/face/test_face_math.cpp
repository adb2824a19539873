// The face's shared formulas: the follower, smoothstep and the charge read.
#include "face/FaceMath.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
TEST (FaceMath, FollowerMovesByOneMinusExpOfTheStepOverTau)
{
    // One time constant covers 1 - 1/e of the way, in either direction.
    EXPECT_NEAR (face::follow (0.0f, 1.0f, 0.03f, 0.03f), 0.632121f, 1e-6f);
    // Falling over one time constant leaves 1/e of the gap, so from 1 toward 0 the result is about
    // 0.367879.
    EXPECT_NEAR (face::follow (1.0f, 0.0f, 0.2f, 0.2f), 0.367879f, 1e-6f);
    // A step of 0.1 s over tau 0.05 s is two time constants, so the gap of 2 closes by 1 − e⁻²,
    // landing near 3.7293.
    EXPECT_NEAR (face::follow (2.0f, 4.0f, 0.1f, 0.05f), 2.0f + 2.0f * (1.0f - std::exp (-2.0f)), 1e-6f);
    EXPECT_EQ (face::follow (0.25f, 0.75f, 0.0f, 0.03f), 0.25f) << "no time, no move";
    // Compared exactly, so a step this many time constants long must land on 0.75 itself, not a
    // hair short.
    EXPECT_EQ (face::follow (0.25f, 0.75f, 1000.0f, 0.03f), 0.75f) << "a long step lands on the target";
    EXPECT_EQ (face::follow (0.5f, 0.5f, 0.016f, 0.012f), 0.5f);
}

TEST (FaceMath, SmoothstepRunsFromZeroToOneWithFlatEnds)
{
    EXPECT_EQ (face::smoothstep (0.0f), 0.0f);
    EXPECT_EQ (face::smoothstep (0.5f), 0.5f);
    EXPECT_EQ (face::smoothstep (1.0f), 1.0f);
    // Both values fit 3t² − 2t³. At 0.25 that is 0.1875 − 0.03125 = 0.15625, and 0.75 mirrors it
    // as 0.84375.
    EXPECT_NEAR (face::smoothstep (0.25f), 0.15625f, 1e-7f);
    EXPECT_NEAR (face::smoothstep (0.75f), 0.84375f, 1e-7f);
}

TEST (FaceMath, ChargeReadClampsAndTakesNaNAsFull)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float percent, fraction;
    };
    // Percent maps to a fraction clamped to 0..1. The infinities clamp to their own end, and NaN
    // reads as full.
    for (const auto& c : { Case { 50.0f, 0.5f }, Case { 0.0f, 0.0f }, Case { 100.0f, 1.0f }, Case { -5.0f, 0.0f },
                           Case { 150.0f, 1.0f }, Case { inf, 1.0f }, Case { -inf, 0.0f },
                           Case { std::numeric_limits<float>::quiet_NaN(), 1.0f } })
        EXPECT_EQ (face::chargeFraction (c.percent), c.fraction) << c.percent;

    // Exact comparison against a multiply by 0.01f in float, so the read must round that way;
    // dividing by 100 may differ in the last bit.
    EXPECT_EQ (face::chargeFraction (31.9f), 31.9f * 0.01f) << "in single precision";
}
} // namespace
