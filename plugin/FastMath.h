#pragma once

// Branch-free single-precision approximations for the per-sample chain. They are
// written so that GCC can vectorise loops over them. Each states its error bound in
// float ulps of the exact value, found by a sweep over every float of the range named;
// the fast-maths tests hold each function to it. They rely on IEEE behaviour: never
// build with fast-math.
//
// Coefficients are least-squares fits (relative error) made for these ranges. Every
// function is static: each of the chain's instruction-set builds keeps its own copy.

#include <cstdint>
#include <cstring>

namespace kestrin::fastmath
{
static inline float bitsToFloat (uint32_t bits) noexcept
{
    float f;
    std::memcpy (&f, &bits, sizeof f);
    return f;
}

static inline uint32_t floatToBits (float f) noexcept
{
    uint32_t bits;
    std::memcpy (&bits, &f, sizeof bits);
    return bits;
}

// 2^x. Arguments are clamped to [-126, 126]; NaN reads as -126. Within 1.25 ulp over
// the whole range (1.23 at worst).
static inline float exp2 (float x) noexcept
{
    x = x > -126.0f ? x : -126.0f;
    x = x < 126.0f ? x : 126.0f;
    // Round to nearest with the 1.5 * 2^23 trick, leaving f in [-0.5, 0.5].
    const float rounded = (x + 12582912.0f) - 12582912.0f;
    const float f = x - rounded;
    const float p = 1.0f
                    + f * (6.9314720558247389e-01f
                    + f * (2.4022648461939552e-01f
                    + f * (5.5503290233891833e-02f
                    + f * (9.6183732640596244e-03f
                    + f * (1.3399853069480591e-03f
                    + f * 1.5370710146672076e-04f)))));
    const auto n = static_cast<int32_t> (rounded);
    return p * bitsToFloat (static_cast<uint32_t> (n + 127) << 23);
}

// 10^(0.05 L), 0 at or below -100 dB. Within 2.25 ulp over -24 to 18 dB, the chain's
// range (2.2 at worst); the rounding of L's conversion to a power of 2 grows with |L|,
// so from -100 to 100 dB it is within 12.5 ulp (12.1 at worst, near -96 dB).
static inline float dbToGain (float db) noexcept
{
    const float g = exp2 (db * 0.16609640474436813f);
    return db > -100.0f ? g : 0.0f;
}

// The odd polynomial for tanh near 0 (|x| < 0.625), where the exp form would lose
// relative precision.
static inline float tanhNearZero (float x) noexcept
{
    const float u = x * x;
    return x + x * u * (-0.3333328521293543f
                 + u * (0.133315124685488f
                 + u * (-0.05374464034683727f
                 + u * (0.02065306393460478f
                 + u * -0.00571889154454147f))));
}

// tanh(x); NaN stays NaN. Within 2.1 ulp for every float (2.04 at worst, near 0.87).
static inline float tanh (float x) noexcept
{
    const float a = x < 0.0f ? -x : x;
    const float nearZero = tanhNearZero (x);
    const float e = exp2 (a * -2.8853900817779268f); // e^(-2a)
    const float farMagnitude = (1.0f - e) / (1.0f + e);
    const float far = x < 0.0f ? -farMagnitude : farMagnitude;
    const float result = a < 0.625f ? nearZero : far;
    return x == x ? result : x;
}

// tanh(x) for x >= 0 as numerator / denominator: tanh's own terms before its division,
// so that a sum of several can share one division.
struct Fraction
{
    float numerator, denominator;
};

static inline Fraction tanhFraction (float x) noexcept
{
    const float e = exp2 (x * -2.8853900817779268f);
    const bool nearZero = x < 0.625f;
    return { nearZero ? tanhNearZero (x) : 1.0f - e, nearZero ? 1.0f : 1.0f + e };
}
} // namespace kestrin::fastmath
