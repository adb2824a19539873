#pragma once

// The load of a sample: how hard the signal's envelope pulls on the battery, 0 at
// -30 dBFS and below, rising linearly to 1 at -6 dBFS. Twice: exactly as the chain is
// checked against, and a vectorisable approximation that stays within
// approximateLoadTolerance of it. Static, as in FastMath.h: one copy per
// instruction-set build.

#include "FastMath.h"

#include <cmath>
#include <cstdint>

namespace kestrin
{
// Well away from the two ends of the load range the result is known without log10:
// below 0.0316 (-30.006 dBFS) the load is 0, above 0.502 (-5.99 dBFS) it is 1; the
// margins dwarf any rounding of log10.
constexpr float loadKnownZeroBelow = 0.0316f;
constexpr float loadKnownOneAbove = 0.502f;

// The load for an envelope value, with libm's log10 and in exactly the form the chain
// is checked against. The chain needs this exact value wherever a decision or a
// recursion could tell it from the approximation: where cut-out bursts start (a float
// compared with a random threshold) and in the droop, a delay of up to hundreds of
// samples, whose float state must match bit for bit (one ulp of a droop of 300 samples
// is 3e-5 of a sample, which a steep signal turns into an output error of that size).
// NaN reads as 0.
static inline float exactLoad (float env) noexcept
{
    if (! (env > loadKnownZeroBelow))
        return 0.0f;
    if (env > loadKnownOneAbove)
        return 1.0f;
    const float level = 20.0f * std::log10 (env);
    if (! (level > -30.0f))
        return 0.0f;
    const float load = (level + 30.0f) * 0.041666668f;
    return load > 1.0f ? 1.0f : load;
}

// |approximateLoad (e) - exactLoad (e)| stays below this for every envelope e (the
// tests check every float of the range): the level is computed in double and rounded
// once, so the two differ by the roundings of libm's log10 and of the level.
constexpr float approximateLoadTolerance = 5.0e-7f;

// The load without libm, for loops the compiler vectorises. NaN reads as 0.
static inline float approximateLoad (float env) noexcept
{
    // env = 2^k m with m in [sqrt(1/2), sqrt(2)); ln m = 2 atanh (t), t = (m - 1) / (m + 1),
    // |t| < 0.172, so six terms of the series leave a relative error near 1e-11.
    const uint32_t bits = fastmath::floatToBits (env > loadKnownZeroBelow ? env : loadKnownZeroBelow);
    float m = fastmath::bitsToFloat ((bits & 0x7FFFFFu) | 0x3F800000u);
    const bool upper = m > 1.41421356f;
    m = upper ? 0.5f * m : m;
    const int k = static_cast<int> (bits >> 23) - (upper ? 126 : 127);

    const double f = static_cast<double> (m) - 1.0;
    const double t = f / (2.0 + f);
    const double t2 = t * t;
    const double lnM = 2.0 * t * (1.0 + t2 * (1.0 / 3.0 + t2 * (1.0 / 5.0 + t2 * (1.0 / 7.0 + t2 * (1.0 / 9.0 + t2 * (1.0 / 11.0))))));
    // 20 log10 (env) = (k ln 2 + ln m) * 20 / ln 10
    const auto level = static_cast<float> ((static_cast<double> (k) * 0.6931471805599453 + lnM) * 8.685889638065035);

    float load = (level + 30.0f) * 0.041666668f;
    load = load > 1.0f ? 1.0f : load;
    load = level > -30.0f ? load : 0.0f;
    load = env > loadKnownZeroBelow ? load : 0.0f;
    return env > loadKnownOneAbove ? 1.0f : load;
}
// The range the exact load lies in, from the approximate one: a decision that comes out
// the same at both of its ends, and never decreases as the load grows, comes out the
// same for the exact load too.
struct LoadRange
{
    float low, high;
};

static inline LoadRange exactLoadRange (float approximate) noexcept
{
    const float low = approximate - approximateLoadTolerance, high = approximate + approximateLoadTolerance;
    return { low > 0.0f ? low : 0.0f, high < 1.0f ? high : 1.0f };
}

// exactLoad out of line, for loops that rarely need it: the call would otherwise crowd
// their registers.
[[gnu::noinline, gnu::cold]] static inline float exactLoadOutOfLine (float env) noexcept { return exactLoad (env); }

// Whether scale * exactLoad (env) > threshold for a scale >= 0, decided from the
// approximate load unless the threshold lies within the tolerance's reach.
static inline bool scaledLoadExceeds (float scale, float env, float threshold) noexcept
{
    const auto range = exactLoadRange (approximateLoad (env));
    if (! (scale * range.high > threshold))
        return false;
    if (scale * range.low > threshold)
        return true;
    return scale * exactLoadOutOfLine (env) > threshold;
}
} // namespace kestrin
