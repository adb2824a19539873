// The chain's fast maths against the standard library: each function swept over its
// range, its error in float ulps of the exact value held to the bound FastMath.h states.

#include "FastMath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iomanip>
#include <limits>
#include <string>

namespace
{
namespace fm = kestrin::fastmath;

// Floats in order, as integers: -FLT_MAX ... -0 = 0 ... FLT_MAX are consecutive keys.
int64_t keyOf (float x)
{
    const auto bits = fm::floatToBits (x);
    return (bits & 0x80000000u) != 0 ? -static_cast<int64_t> (bits & 0x7FFFFFFFu) : static_cast<int64_t> (bits);
}

float floatOf (int64_t key)
{
    return key < 0 ? fm::bitsToFloat (0x80000000u | static_cast<uint32_t> (-key)) : fm::bitsToFloat (static_cast<uint32_t> (key));
}

// The spacing of floats at an exact value; the subnormals' below the smallest normal.
double ulpAt (double exact)
{
    const double magnitude = std::abs (exact);
    if (magnitude < static_cast<double> (std::numeric_limits<float>::min()))
        return std::ldexp (1.0, -149);
    return std::ldexp (1.0, std::ilogb (magnitude) - 23);
}

struct Sweep
{
    const char* name;
    std::function<float (float)> fast;
    std::function<double (double)> exact; // the standard library in double precision
    float from, to;
    double boundUlps;
    float worstKnown; // where an exhaustive sweep found the largest error
};

struct Worst
{
    double ulps = 0.0;
    float at = 0.0f;
};

// Every float of the range when it holds fewer than about two million, else evenly spaced
// ones; the range's ends and the known worst point always.
Worst sweep (const Sweep& s)
{
    Worst worst;
    auto check = [&] (float x) {
        const double exact = s.exact (static_cast<double> (x));
        const double error = std::abs (static_cast<double> (s.fast (x)) - exact) / ulpAt (exact);
        if (! (error <= worst.ulps)) // a NaN counts as the worst
        {
            worst.ulps = std::isnan (error) ? std::numeric_limits<double>::infinity() : error;
            worst.at = x;
        }
    };

    const int64_t first = keyOf (s.from), last = keyOf (s.to);
    const int64_t stride = std::max<int64_t> (1, (last - first) / 2000000);
    for (int64_t key = first; key < last; key += stride)
        check (floatOf (key));
    check (s.to);
    check (s.worstKnown);
    return worst;
}

class FastMath : public ::testing::TestWithParam<Sweep>
{
};

void PrintTo (const Sweep& s, std::ostream* os)
{
    *os << s.name;
}

TEST_P (FastMath, StaysWithinItsStatedBound)
{
    const auto& s = GetParam();
    const auto worst = sweep (s);
    EXPECT_LE (worst.ulps, s.boundUlps) << std::setprecision (9) << "at " << worst.at;
    // The known worst point comes near the bound: the sweep measures what it claims to.
    const double atWorst = std::abs (static_cast<double> (s.fast (s.worstKnown)) - s.exact (s.worstKnown))
                           / ulpAt (s.exact (s.worstKnown));
    EXPECT_GT (atWorst, 0.8 * s.boundUlps) << s.worstKnown;
}

const float belowMinus100 = std::nextafter (-100.0f, 0.0f);
const float largest = std::numeric_limits<float>::max();

double exactDbToGain (double db) { return std::pow (10.0, db / 20.0); }

INSTANTIATE_TEST_SUITE_P (
    Sweeps, FastMath,
    ::testing::Values (
        Sweep { "Exp2OverItsWholeRange", fm::exp2, [] (double x) { return std::exp2 (x); }, -126.0f, 126.0f, 1.25, -0.498714477f },
        Sweep { "DbToGainOverTheChainsRange", fm::dbToGain, exactDbToGain, -24.0f, 18.0f, 2.25, -20.961504f },
        Sweep { "DbToGainFromMinus100To100Db", fm::dbToGain, exactDbToGain, belowMinus100, 100.0f, 12.5, -96.3397675f },
        Sweep { "TanhWhereItBends", fm::tanh, [] (double x) { return std::tanh (x); }, -10.0f, 10.0f, 2.1, 0.865988076f },
        Sweep { "TanhOverEveryFiniteFloat", fm::tanh, [] (double x) { return std::tanh (x); }, -largest, largest, 2.1, -0.865988076f }),
    [] (const ::testing::TestParamInfo<Sweep>& tested) { return std::string (tested.param.name); });

TEST (FastMathEdges, ClampsAndSpecialValuesAsDocumented)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    EXPECT_EQ (fm::exp2 (200.0f), fm::exp2 (126.0f));
    EXPECT_EQ (fm::exp2 (-200.0f), fm::exp2 (-126.0f));
    EXPECT_EQ (fm::exp2 (nan), fm::exp2 (-126.0f));
    EXPECT_EQ (fm::exp2 (0.0f), 1.0f);
    EXPECT_EQ (fm::exp2 (10.0f), 1024.0f);

    EXPECT_EQ (fm::dbToGain (-100.0f), 0.0f);
    EXPECT_EQ (fm::dbToGain (-1000.0f), 0.0f);
    EXPECT_EQ (fm::dbToGain (nan), 0.0f);
    EXPECT_EQ (fm::dbToGain (0.0f), 1.0f);
    EXPECT_GT (fm::dbToGain (belowMinus100), 0.0f);

    EXPECT_TRUE (std::isnan (fm::tanh (nan)));
    EXPECT_EQ (fm::tanh (inf), 1.0f);
    EXPECT_EQ (fm::tanh (-inf), -1.0f);
    EXPECT_EQ (fm::tanh (0.0f), 0.0f);
    EXPECT_EQ (fm::tanh (-0.0f), 0.0f);
    EXPECT_EQ (fm::tanh (std::numeric_limits<float>::denorm_min()), std::numeric_limits<float>::denorm_min());
    for (float x : { 0.01f, 0.3f, 0.625f, 0.9f, 4.0f })
        EXPECT_EQ (fm::tanh (-x), -fm::tanh (x)) << x;
}

// The makeup sums tanh terms over a shared denominator: each term's numerator over its
// denominator is tanh itself, bit for bit, for every non-negative argument.
TEST (FastMathEdges, TanhFractionDividesToTanh)
{
    const auto check = [] (float x) {
        const auto t = fm::tanhFraction (x);
        return t.numerator / t.denominator == fm::tanh (x);
    };
    const int64_t last = keyOf (std::numeric_limits<float>::max());
    for (int64_t key = 0; key < last; key += 997)
        ASSERT_TRUE (check (floatOf (key))) << floatOf (key);
    for (float x : { 0.0f, 0.625f, std::nextafter (0.625f, 0.0f), std::numeric_limits<float>::max() })
        EXPECT_TRUE (check (x)) << x;
}
} // namespace
