#include "PluginProcessor.h"

#include <algorithm>
#include <cmath>
#include <limits>

// The charge ramp, the charge-to-sound mapping and the preparation for a sample rate.

namespace
{
// Within epsilon of each other; non-finite values only match exactly. (JUCE 7's
// approximatelyEqual is not this rule.)
bool withinEpsilon (float a, float b) noexcept
{
    if (! std::isfinite (a) || ! std::isfinite (b))
        return a == b;

    const float diff = std::abs (a - b);
    return diff <= std::numeric_limits<float>::min()
           || diff <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
}

// 1 - e^(-x), accurate also for small x.
float oneMinusExpF (float x) noexcept { return -std::expm1 (-x); }
double oneMinusExp (double x) noexcept { return -std::expm1 (-x); }
} // namespace

void KestrinProcessor::LinearRamp::reset (double rate, double seconds)
{
    stepsToTarget = static_cast<int32_t> (std::floor (seconds * rate));
    current = target;
    countdown = 0;
}

void KestrinProcessor::LinearRamp::setCurrentAndTarget (float v)
{
    current = target = v;
    countdown = 0;
}

void KestrinProcessor::LinearRamp::setTarget (float v)
{
    if (withinEpsilon (v, target))
        return;

    if (stepsToTarget <= 0)
    {
        setCurrentAndTarget (v);
        return;
    }

    target = v;
    countdown = stepsToTarget;
    step = (target - current) / static_cast<float> (countdown);
}

float KestrinProcessor::LinearRamp::skip (int n)
{
    if (n >= countdown)
    {
        current = target;
        countdown = 0;
        return target;
    }

    current += step * static_cast<float> (n);
    countdown -= n;
    return current;
}

float KestrinProcessor::chargeFromRaw (float raw) noexcept
{
    // A NaN reaching the parameter (a state saved with value="nan", a host message)
    // would slip through a plain clamp and poison every derived value: read it as the
    // default, full charge.
    const float c = raw * 0.01f;
    if (std::isnan (c))
        return 1.0f;
    return c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
}

void KestrinProcessor::applyCharge (float c) noexcept
{
    c = std::isnan (c) ? 1.0f : (c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c));
    if (c == appliedCharge)
        return;

    deriveChargeValues (c);
}

void KestrinProcessor::deriveChargeValues (float c) noexcept
{
    appliedCharge = c;
    const float d = 1.0f - c;

    sagDb = -5.5f * d;
    breakupShape = std::pow (d, 0.45f);

    if (d <= 0.0f)
    {
        depletion = 0.0f;
        noiseLevel = 0.0f;
        crackle = 0.0f;
    }
    else
    {
        depletion = d;
        noiseLevel = 0.00794328f * d;
        const float t = (d - 0.3f) / 0.65f;
        crackle = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : (3.0f - 2.0f * t) * t * t);
    }

    const float duckDb = -2.0f * crackle;
    crackleDuck = duckDb > -100.0f ? std::pow (10.0f, 0.05f * duckDb) : 0.0f;
    crackleLevel = 0.0223872121f * crackle;

    // Below a usable rate the burst scales take their 44.1 kHz values, so nothing
    // turns infinite or negative.
    const double rate = sampleRate > 0.0 ? sampleRate : 44100.0;
    cutOutChance = static_cast<float> (96.0 / rate);
    cutOutMaxLength = static_cast<float> (rate * static_cast<double> (0.025f));

    const float a = c / 0.05f;
    alive = a < 0.0f ? 0.0f : (a > 1.0f ? 1.0f : a);
}

void KestrinProcessor::resetSignalState() noexcept
{
    envelope = peakEnvelope = droop = 0.0f;
    wobble = wobbleTarget = gate = 0.0f;
    crackleTick = 0;
    cutOutRemaining = 0;
    crackleRng = 0x4B657374u;
    resetLoudness();
    rekeyChannels();
}

double KestrinProcessor::usableRate (double rate) noexcept
{
    // Above the highest rate the counts in samples (the 30 ms ramp, the half-second fast
    // hold, the longest cut-out) would overflow their 32-bit integers.
    return rate > 0.0 ? std::min (rate, highestRate) : 0.0;
}

void KestrinProcessor::prepareToPlay (double requestedRate, int)
{
    // A host may pass any double; everything below works at a usable one.
    const double newSampleRate = usableRate (requestedRate);
    appliedSeed = seed.load();
    sampleRate = newSampleRate;

    if (newSampleRate > 0.0)
    {
        const auto fs = static_cast<float> (newSampleRate);
        attackCoeff = oneMinusExpF (1.0f / (0.006f * fs));
        releaseCoeff = oneMinusExpF (1.0f / (0.09f * fs));
        droopRiseCoeff = oneMinusExpF (1.0f / (0.08f * fs));
        droopFallCoeff = oneMinusExpF (1.0f / (0.22f * fs));
        wobbleCoeff = oneMinusExpF (1.0f / (0.012f * fs));

        // The droop spans 3 ms up to about 194 kHz; beyond that it is capped at
        // maxDroopLimit samples.
        const auto droopSamples = static_cast<float> ((3.0 * newSampleRate) * 0.001);
        maxDroop = std::min (droopSamples, static_cast<float> (maxDroopLimit));
        dcCoeff = static_cast<float> (oneMinusExp (10.0 * juce::MathConstants<double>::pi / newSampleRate));
    }
    else
    {
        // Not a rate the wrappers pass; keep the chain finite: no droop, the DC
        // tracker at its 44.1 kHz speed.
        attackCoeff = releaseCoeff = droopRiseCoeff = droopFallCoeff = wobbleCoeff = 1.0f;
        maxDroop = 0.0f;
        dcCoeff = static_cast<float> (oneMinusExp (10.0 * juce::MathConstants<double>::pi / 44100.0));
    }

    deriveChargeValues (appliedCharge);
    prepareLoudness (newSampleRate);
    resetSignalState();

    applyCharge (chargeParam->load() * 0.01f);

    chargeSmoothed.reset (newSampleRate, 0.03);
    const float start = chargeParam->load() * 0.01f;
    chargeSmoothed.setCurrentAndTarget (std::isnan (start) ? 1.0f : start);
    fullChargeCleared = false;
}
