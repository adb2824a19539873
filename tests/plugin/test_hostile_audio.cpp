// Extreme audio and sample rates: a huge burst leaves no lasting effect, anything above the
// bound acts as the bound itself, and the output stays finite at any rate a host can pass.

#include "CaseName.h"
#include "KestrinProcessorProbe.h"
#include "PluginProcessor.h"
#include "SignalChainRig.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
constexpr double rate = 48000.0;
constexpr size_t burstStart = 96000, burstLength = 4800; // 100 ms at 2 s

rig::Material withBurst (const rig::Material& m, float amplitude)
{
    auto b = m;
    for (size_t i = burstStart; i < burstStart + burstLength; ++i)
    {
        b.left[i] = (i & 1) != 0 ? amplitude : -amplitude;
        b.right[i] = -b.left[i];
    }
    return b;
}

rig::Material processed (rig::Material m, float charge)
{
    KestrinProcessor p;
    p.seed.store (1);
    rig::prepared (p, rate, charge);
    rig::runBlocks (p, m.left, m.right, { 512 });
    return m;
}

bool allFinite (const rig::Material& m)
{
    for (size_t i = 0; i < m.left.size(); ++i)
        if (! std::isfinite (m.left[i]) || ! std::isfinite (m.right[i]))
            return false;
    return true;
}

// The largest level difference, in 400 ms windows starting from `from` seconds after the
// burst, between the output after a burst and the output of the same material without.
double worstDifferenceDb (const rig::Material& with, const rig::Material& without, double from)
{
    const size_t window = 19200;
    double worst = 0.0;
    for (size_t s = burstStart + burstLength + static_cast<size_t> (from * rate); s + window <= with.left.size(); s += window / 4)
    {
        double a = 0.0, b = 0.0;
        for (size_t i = s; i < s + window; ++i)
        {
            a += static_cast<double> (with.left[i]) * with.left[i] + static_cast<double> (with.right[i]) * with.right[i];
            b += static_cast<double> (without.left[i]) * without.left[i] + static_cast<double> (without.right[i]) * without.right[i];
        }
        worst = std::max (worst, std::abs (10.0 * std::log10 (a / b)));
    }
    return worst;
}

struct BurstCase
{
    const char* name;
    float amplitude;
    float charge;
};

void PrintTo (const BurstCase& c, std::ostream* os) { *os << c.name; }

// 25 s of steady program material.
const rig::Material& material()
{
    static const auto m = rig::musicLike (rate, 25.0, 7u, 0.5f, 0.1);
    return m;
}

// What the chain takes from a sample stops at the bound: any burst beyond it gives, bit
// for bit, the output of a burst at the bound, and a finite one.
class HugeBurst : public ::testing::TestWithParam<BurstCase>
{
};

TEST_P (HugeBurst, ActsAsABurstAtTheBound)
{
    const auto& c = GetParam();
    const auto hit = processed (withBurst (material(), c.amplitude), c.charge);
    const auto atBound = processed (withBurst (material(), KestrinProcessor::sampleBound), c.charge);
    ASSERT_TRUE (allFinite (hit));
    EXPECT_EQ (std::memcmp (hit.left.data(), atBound.left.data(), hit.left.size() * sizeof (float)), 0);
    EXPECT_EQ (std::memcmp (hit.right.data(), atBound.right.data(), hit.right.size() * sizeof (float)), 0);
}

INSTANTIATE_TEST_SUITE_P (Audio, HugeBurst,
                          ::testing::Values (BurstCase { "OneE30AtCharge50", 1.0e30f, 50.0f },
                                             BurstCase { "FloatMaxAtCharge50", FLT_MAX, 50.0f },
                                             BurstCase { "FloatMaxAtCharge5", FLT_MAX, 5.0f },
                                             BurstCase { "OneE10AtCharge20", 1.0e10f, 20.0f },
                                             BurstCase { "JustAboveTheBoundAtCharge80", 65.0f, 80.0f }),
                          caseName<BurstCase>);

// Before the bound a burst of +-1e30 at charge 50 left the output 19 dB louder for 10 s
// (the level followers) and 3 dB louder for minutes (the loudness reference). Charges
// above 35 %, where no random cut-out can make the two runs part ways.
class HugeBurstLevel : public ::testing::TestWithParam<BurstCase>
{
};

TEST_P (HugeBurstLevel, LeavesNoLastingEffect)
{
    const auto& c = GetParam();
    const auto clean = processed (material(), c.charge);
    const auto hit = processed (withBurst (material(), c.amplitude), c.charge);
    ASSERT_TRUE (allFinite (hit));
    // A second on, only the loudness match (3 dB at most) still remembers it; after 20 s
    // nothing does.
    EXPECT_LT (worstDifferenceDb (hit, clean, 1.0), 3.0);
    EXPECT_LT (worstDifferenceDb (hit, clean, 20.0), 0.5);
}

INSTANTIATE_TEST_SUITE_P (Audio, HugeBurstLevel,
                          ::testing::Values (BurstCase { "OneE30AtCharge50", 1.0e30f, 50.0f },
                                             BurstCase { "FloatMaxAtCharge80", FLT_MAX, 80.0f },
                                             BurstCase { "OneE10AtCharge40", 1.0e10f, 40.0f }),
                          caseName<BurstCase>);

// Every rate a host could pass: the output stays finite, the loudness filters stable.
struct RateCase
{
    const char* name;
    double rate;
};

void PrintTo (const RateCase& c, std::ostream* os) { *os << c.name; }

class AnyRate : public ::testing::TestWithParam<RateCase>
{
};

TEST_P (AnyRate, KeepsTheOutputFinite)
{
    const auto& c = GetParam();
    auto m = rig::musicLike (rate, 0.5, 11u, 0.9f);
    for (size_t i = 8000; i < 8400; ++i)
        m.left[i] = m.right[i] = (i & 1) != 0 ? 40.0f : -40.0f;

    for (float charge : { 50.0f, 5.0f })
    {
        KestrinProcessor p;
        KestrinProcessorProbe probe (p);
        rig::prepared (p, c.rate, charge);
        EXPECT_GE (probe.sampleRate, 0.0);
        EXPECT_LE (probe.sampleRate, KestrinProcessor::highestRate);

        auto out = m;
        rig::runBlocks (p, out.left, out.right, { 512, 77 });
        ASSERT_TRUE (allFinite (out)) << charge << " %";
        EXPECT_TRUE (std::isfinite (probe.outputGain));
    }
}

TEST_P (AnyRate, GivesStableLoudnessFilters)
{
    const auto k = KestrinProcessor::kWeighting (KestrinProcessor::usableRate (GetParam().rate));
    for (const auto* b : { &k.shelf, &k.highPass })
    {
        for (double v : { b->b0, b->b1, b->b2, b->a1, b->a2 })
            ASSERT_TRUE (std::isfinite (v));
        // Both poles inside the unit circle.
        EXPECT_LT (std::abs (b->a2), 1.0);
        EXPECT_LT (std::abs (b->a1), 1.0 + b->a2);
    }
}

INSTANTIATE_TEST_SUITE_P (
    Rates, AnyRate,
    ::testing::Values (RateCase { "TinyPositive", 1.0e-300 }, RateCase { "OneHertz", 1.0 },
                       RateCase { "HundredHertz", 100.0 }, RateCase { "ThreeKilohertz", 3000.0 },
                       RateCase { "JustBelowTheShelfLimit", 3363.0 }, RateCase { "JustAboveTheShelfLimit", 3364.0 },
                       RateCase { "WhereTheHoldEnds", 3523.0 }, RateCase { "EightKilohertz", 8000.0 },
                       RateCase { "Rate22050", 22050.0 }, RateCase { "Rate768k", 768000.0 },
                       RateCase { "TenMegahertz", 1.0e7 }, RateCase { "Highest", KestrinProcessor::highestRate },
                       RateCase { "TeraHertz", 1.0e12 }, RateCase { "DoubleMax", DBL_MAX },
                       RateCase { "Infinity", std::numeric_limits<double>::infinity() },
                       RateCase { "NaN", std::numeric_limits<double>::quiet_NaN() }, RateCase { "Zero", 0.0 },
                       RateCase { "Negative", -48000.0 }, RateCase { "HugeNegative", -1.0e300 },
                       RateCase { "NegativeInfinity", -std::numeric_limits<double>::infinity() }),
    caseName<RateCase>);

TEST (UsableRate, LeavesEveryRealRateAlone)
{
    for (double r : { 8000.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0, 768000.0 })
        EXPECT_EQ (KestrinProcessor::usableRate (r), r);
    EXPECT_EQ (KestrinProcessor::usableRate (std::numeric_limits<double>::quiet_NaN()), 0.0);
    EXPECT_EQ (KestrinProcessor::usableRate (-1.0), 0.0);
    EXPECT_EQ (KestrinProcessor::usableRate (std::numeric_limits<double>::infinity()), KestrinProcessor::highestRate);
}
} // namespace
