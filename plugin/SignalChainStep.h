#pragma once

// The battery-sag chain's step, included only by the instruction-set builds
// (SignalChainPortable.cpp, SignalChainAvx2.cpp, SignalChainAvx512.cpp), each compiled
// with its own flags. Everything here is either a member template of the processor's
// nested SignalChain on the build, always inlined into that build's entry point, or has
// internal linkage: no copy compiled for one instruction set can stand in for another
// build's at link time (tests/chain checks the objects).
//
// processBlock walks the block in charge steps of stepLength samples; each step runs the
// per-sample chain as a few passes over the step's samples: the recursive parts
// (followers, crackle generator, droop and delay line, DC trackers, loudness filters)
// stay scalar loops in sample order, while the costly shaping maths (dB conversions,
// tanh, makeup) runs in loops without dependencies between samples, which the compiler
// vectorises. The arithmetic is that of the sample-by-sample chain except for the
// approximations in FastMath.h and SignalLoad.h, products with the knees' reciprocals in
// place of divisions, the makeup's divisions gathered into one and the order of the sums
// in the loudness filters. Each of those is within a few ulps of what it replaces, except
// the load: its error is absolute (approximateLoadTolerance, 5e-7 of the load), and the
// sag and the knee turn it into dB, so at low charge an output sample can move by a few
// tens of ulps (about 1.3e-6 at charge 5, where the exact load leaves 7e-7). The tests
// hold the whole chain within 1e-5 of a plain libm model of it. Where cut-out bursts
// start and what the droop is are exact: both see the load as libm gives it.
//
// The selects in the shaping passes only vectorise when the compiler may evaluate both
// sides, so the builds are compiled without trapping maths (nothing here reads the
// floating-point exception flags, so no value changes), and without contraction into
// fused multiply-adds, which AVX-512 brings and which would round differently from the
// builds without them. Both are compile options of these files
// (cmake/KestrinChainBuilds.cmake).

#include "FastMath.h"
#include "PluginProcessor.h"
#include "SignalChainBuilds.h"
#include "SignalLoad.h"

#include <cmath>
#include <limits>

namespace fm = kestrin::fastmath;

namespace
{
constexpr int stepSize = KestrinProcessor::stepLength;
constexpr int lineMask = KestrinProcessor::delayLength - 1;
static_assert ((KestrinProcessor::delayLength & lineMask) == 0, "the delay line wraps by a mask");
static_assert (KestrinProcessor::maxDroopLimit + 1 < KestrinProcessor::delayLength, "both droop taps lie inside the line");

inline uint32_t xorshift (uint32_t x) noexcept
{
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

// Four doubles operated on together: the compiler maps them to one AVX register or two
// SSE2 ones, with the same IEEE operations per lane either way.
using Lanes = double __attribute__ ((vector_size (32)));

inline float uniform (uint32_t r) noexcept { return static_cast<float> (r >> 8) * 5.9604645e-8f; }

// What the processed path takes from an input sample. A non-finite sample would stick in
// the followers, the delay line, the DC tracker and the loudness filters until the next
// reset: it reads as silence. A huge finite one would hold the followers up for seconds
// and the loudness reference for minutes (and two near the float limit make the delay's
// interpolation infinite minus infinite): it is held at the bound, +36 dBFS, far above
// any real signal, where the shapers are saturated anyway.
inline float boundedSample (float x) noexcept
{
    constexpr float bound = KestrinProcessor::sampleBound;
    // As a compare and selects, so the loop over a step vectorises.
    x = std::abs (x) <= std::numeric_limits<float>::max() ? x : 0.0f;
    return x < -bound ? -bound : (x > bound ? bound : x);
}
} // namespace

template <KestrinProcessor::VectorBuild Build, int NumCh>
[[gnu::always_inline]] inline bool KestrinProcessor::SignalChain::stepBody (KestrinProcessor& p, float* const* channels, int start, int length) noexcept
{
    // Scratch for one step, on the stack: nothing is allocated.
    float in[2][stepSize] {};
    float env[stepSize], peak[stepSize], gateOf[stepSize];
    float loadOf[stepSize], sagOf[stepSize], kneeOf[stepSize], positiveKneeOf[stepSize], makeupOf[stepSize];
    float inverseKneeOf[stepSize], inversePositiveKneeOf[stepSize];
    float shaped[2][stepSize];

    bool burst = false;

    // Pass 0, no dependencies between samples: the input as the processed path takes it.
    for (int ch = 0; ch < NumCh; ++ch)
        for (int i = 0; i < length; ++i)
            in[ch][i] = boundedSample (channels[ch][start + i]);

    // Pass 1, in sample order: level, envelope, crackle generator and dead zone, peak
    // follower. The three recursions are independent and overlap; each
    // one-pole computes both of its candidate updates before choosing, which shortens
    // its dependency chain without changing a value.
    {
        float envelope = p.envelope, peakEnvelope = p.peakEnvelope;
        const float attack = p.attackCoeff, release = p.releaseCoeff;
        float wobble = p.wobble, wobbleTarget = p.wobbleTarget;
        uint32_t rng = p.crackleRng;
        int32_t tick = p.crackleTick, remaining = p.cutOutRemaining;
        const float wobbleCoeff = p.wobbleCoeff;
        const float crackle = p.crackle, crackleLevel = p.crackleLevel;
        const float burstScale = (crackle - 0.55f) * p.cutOutChance / 0.45f;
        const float maxLength = p.cutOutMaxLength;

        for (int i = 0; i < length; ++i)
        {
            float level = 0.0f;
            for (int ch = 0; ch < NumCh; ++ch)
            {
                const float x = in[ch][i];
                const float magnitude = std::abs (x);
                if (magnitude > level)
                    level = magnitude;
            }

            const float rising = envelope + (level - envelope) * attack;
            const float falling = envelope + (level - envelope) * release;
            envelope = level > envelope ? rising : falling;
            env[i] = envelope;

            if (++tick >= stepSize)
            {
                tick = 0;
                const uint32_t r1 = xorshift (rng);
                const uint32_t r2 = xorshift (r1);
                rng = r2;
                wobbleTarget = uniform (r1) * 2.0f - 1.0f;

                if (remaining > 0)
                    remaining -= stepSize;
                else if (crackle > 0.55f && kestrin::scaledLoadExceeds (burstScale, envelope, uniform (r2)))
                {
                    const uint32_t r3 = xorshift (r2);
                    rng = r3;
                    remaining = static_cast<int32_t> ((uniform (r3) + 0.5f) * maxLength);
                }
            }

            wobble += (wobbleTarget - wobble) * wobbleCoeff;
            float gate = (0.6f * wobble + 1.0f) * crackleLevel;
            if (remaining > 0)
            {
                gate *= 6.0f;
                burst = true;
            }
            gateOf[i] = gate;

            const float decayed = peakEnvelope + (level - peakEnvelope) * release;
            peakEnvelope = level > peakEnvelope ? level : decayed;
            peak[i] = peakEnvelope;
        }

        p.envelope = envelope;
        p.peakEnvelope = peakEnvelope;
        p.wobble = wobble;
        p.wobbleTarget = wobbleTarget;
        p.crackleRng = rng;
        p.crackleTick = tick;
        p.cutOutRemaining = remaining;
        p.gate = length > 0 ? gateOf[length - 1] : p.gate;
    }

    // The load of every sample, approximated (see SignalLoad.h): the burst decision above
    // and the droop below find the exact value where they need it.
    for (int i = 0; i < length; ++i)
        loadOf[i] = kestrin::approximateLoad (env[i]);

    // Pass 2, no dependencies between samples: depth, knee and sag, makeup.
    {
        const float breakupShape = p.breakupShape, sagDb = p.sagDb, crackleDuck = p.crackleDuck;
        const float positiveShare = 1.0f - 0.55f * p.crackle;
        const float inverseShare = 1.0f / positiveShare;
        const float deadZone = p.crackleLevel * 1.18f;

        for (int i = 0; i < length; ++i)
        {
            const float e = env[i];
            const float load = loadOf[i];
            // The load is capped at 1, where the depth is 1 as well.
            const float depth = load >= 1.0f ? 1.0f : 0.6f * load + 0.39999998f;

            const float kneeGain = fm::dbToGain (depth * breakupShape * -41.5f + 18.0f);
            const float sag = fm::dbToGain (sagDb * load);
            const float knee = kneeGain * crackleDuck;
            const float positiveKnee = positiveShare * knee;
            // Dividing by a knee is done as a product with its reciprocal (within an ulp or two).
            const float inverseKnee = 1.0f / knee;
            const float inversePositiveKnee = inverseKnee * inverseShare;

            // sat(v) = (knee tanh(v / knee) + positiveKnee tanh(v / positiveKnee)) / 2, the
            // mean of the two half-wave shapers at level v, as a fraction over its tanh
            // denominators.
            auto saturated = [&] (float v) {
                const auto t = fm::tanhFraction (v * inverseKnee), tp = fm::tanhFraction (v * inversePositiveKnee);
                return fm::Fraction { 0.5f * (knee * t.numerator * tp.denominator + positiveKnee * tp.numerator * t.denominator),
                                      t.denominator * tp.denominator };
            };

            // makeup = 1 / avg, avg = sag g(e1) r: g(v) = sat(v) / v the shapers' mean gain
            // (1 up to 1e-5), r = 1 - deadZone / p2 with p2 = sat(e2) (applied while e2 and
            // p2 exceed 1e-5), clamped to [0.25, 1]. Its divisions are gathered into one.
            const float e1 = e * sag;
            const auto sat1 = saturated (e1);
            const bool gained = e1 > 1.0e-5f;
            float numerator = gained ? e1 * sat1.denominator : 1.0f;
            float denominator = sag * (gained ? sat1.numerator : 1.0f);

            const float e2 = peak[i] * sag;
            const auto sat2 = saturated (e2);
            if (e2 > 1.0e-5f && sat2.numerator > 1.0e-5f * sat2.denominator)
            {
                // r = (p2 - deadZone) / p2 = (N - deadZone D) / N for p2 = N / D.
                float rNumerator = sat2.numerator - deadZone * sat2.denominator;
                const float lowest = 0.25f * sat2.numerator;
                rNumerator = rNumerator < lowest ? lowest : (rNumerator > sat2.numerator ? sat2.numerator : rNumerator);
                numerator *= sat2.numerator;
                denominator *= rNumerator;
            }

            float makeup = numerator / denominator;
            makeup = makeup < 1.0f ? 1.0f : (makeup > 16.0f ? 16.0f : makeup);

            sagOf[i] = sag;
            kneeOf[i] = knee;
            positiveKneeOf[i] = positiveKnee;
            inverseKneeOf[i] = inverseKnee;
            inversePositiveKneeOf[i] = inversePositiveKnee;
            makeupOf[i] = makeup;
        }
    }

    // Pass 3, in sample order: droop and the fractional delay with the sag.
    {
        float droop = p.droop;
        const float depletion = p.depletion, maxDroop = p.maxDroop;
        const float rise = p.droopRiseCoeff, fall = p.droopFallCoeff;
        int write[2] = { p.channel[0].writeIndex, p.channel[1].writeIndex };

        // One step of the droop toward the target for a load. In floats it never
        // decreases as the load grows, so when the two ends of the approximate load's
        // tolerance give the same droop, the exact load gives it too; only where they
        // differ (one sample in a few hundred) is the exact load computed.
        const auto droopStep = [=] (float d, float load) noexcept {
            const float target = depletion * load * maxDroop;
            const float rising = d + (target - d) * rise;
            const float falling = d + (target - d) * fall;
            d = target > d ? rising : falling;
            // Both tests below rarely change the droop and are well predicted as
            // branches, which keeps them off the recursion's dependency chain. (The
            // follower cannot leave [0, maxDroop], as its target is inside; the clamp
            // only guards against the unforeseen.)
            if (__builtin_expect (d < 0.01f, 0) && target < 0.01f)
                d = 0.0f;
            if (__builtin_expect (! (d >= 0.0f && d <= maxDroop), 0))
                d = d < 0.0f ? 0.0f : maxDroop;
            return d;
        };

        for (int i = 0; i < length; ++i)
        {
            const auto range = kestrin::exactLoadRange (loadOf[i]);
            const float low = droopStep (droop, range.low);
            const float high = droopStep (droop, range.high);
            droop = __builtin_expect (low == high, 1) ? low : droopStep (droop, kestrin::exactLoadOutOfLine (env[i]));

            const auto d = static_cast<int> (droop);
            const float f = droop - static_cast<float> (d);

            for (int ch = 0; ch < NumCh; ++ch)
            {
                auto& line = p.channel[ch].delay;
                const int w = write[ch];
                line[w] = in[ch][i];
                const float a = line[(w - d) & lineMask];
                const float b = line[(w - d - 1) & lineMask];
                shaped[ch][i] = ((b - a) * f + a) * sagOf[i];
                write[ch] = (w + 1) & lineMask;
            }
        }

        p.droop = droop;
        for (int ch = 0; ch < NumCh; ++ch)
            p.channel[ch].writeIndex = write[ch];
    }

    // Pass 4, no dependencies between samples: the half-wave shapers and the dead zone.
    for (int ch = 0; ch < NumCh; ++ch)
    {
        for (int i = 0; i < length; ++i)
        {
            const float v = shaped[ch][i];
            const bool positive = v >= 0.0f;
            const float k = positive ? positiveKneeOf[i] : kneeOf[i];
            const float inverseK = positive ? inversePositiveKneeOf[i] : inverseKneeOf[i];
            const float y = k * fm::tanh (v * inverseK);
            const float gate = gateOf[i];
            const float opened = y > gate ? y - gate : (y < -gate ? y + gate : 0.0f);
            shaped[ch][i] = gate > 0.0f ? opened : y;
        }
    }

    // Pass 5a, no dependencies between samples: the hiss of each channel, a hash of the
    // channel's key plus the sample index times the golden ratio.
    float hissOf[2][stepSize];
    {
        constexpr uint64_t golden = 0x9E3779B97F4A7C15ull;
        const float noiseLevel = p.noiseLevel;
        for (int ch = 0; ch < NumCh; ++ch)
        {
            const uint64_t first = p.channel[ch].noiseKey + p.channel[ch].sampleIndex * golden;
            for (int i = 0; i < length; ++i)
            {
                const uint64_t z = KestrinProcessor::mix64 (first + static_cast<uint64_t> (i) * golden);
                // 24 bits: as exact through int32_t as from uint64_t, and quicker to convert.
                const float noise = static_cast<float> (static_cast<int32_t> (z >> 40)) * 5.9604645e-8f * 2.0f - 1.0f;
                hissOf[ch][i] = noise * (loadOf[i] * noiseLevel);
            }
            p.channel[ch].sampleIndex += static_cast<uint64_t> (length);
        }
    }

    // The dry reference for the loudness match, as the doubles its filters take.
    double dryOf[stepSize][2];
    {
        const float alive = p.alive;
        for (int i = 0; i < length; ++i)
        {
            dryOf[i][0] = static_cast<double> (alive * in[0][i]);
            dryOf[i][1] = static_cast<double> (alive * in[1][i]);
        }
    }

    // Pass 5b, in sample order: the DC trackers and the processed signal; the
    // K-weighting, the windows' power sums and the output gain, which moves toward its
    // target one sample at a time. The four K-weighting cascades (reference and
    // processed, both channels) share their coefficients, so they run side by side as
    // lanes: reference 0, 1, processed 0, 1. The recursions overlap.
    float wetOf[2][stepSize];
    double gainOf[stepSize];
    {
        const float alive = p.alive, dcCoeff = p.dcCoeff;
        float dc[2] = { p.channel[0].dc, p.channel[1].dc };

        const auto& shelf = p.refFilter[0].shelf;
        const auto& highPass = p.refFilter[0].highPass;
        KestrinProcessor::KFilter* const filters[4] = { &p.refFilter[0], &p.refFilter[1], &p.wetFilter[0], &p.wetFilter[1] };
        Lanes s1a {}, s2a {}, s1b {}, s2b {}; // every lane is set below
        for (int l = 0; l < 4; ++l)
        {
            s1a[l] = filters[l]->shelf.s1;
            s2a[l] = filters[l]->shelf.s2;
            s1b[l] = filters[l]->highPass.s1;
            s2b[l] = filters[l]->highPass.s2;
        }
        const Lanes b0a = Lanes {} + shelf.b0, b1a = Lanes {} + shelf.b1, b2a = Lanes {} + shelf.b2;
        const Lanes a1a = Lanes {} + shelf.a1, a2a = Lanes {} + shelf.a2;
        const Lanes b0b = Lanes {} + highPass.b0, b1b = Lanes {} + highPass.b1, b2b = Lanes {} + highPass.b2;
        const Lanes a1b = Lanes {} + highPass.a1, a2b = Lanes {} + highPass.a2;

        // Each lane's sum of squares; lanes 0 and 1 make the reference's sum, 2 and 3 the
        // processed one's (a lane of a missing channel adds zeros).
        Lanes sums = { p.refSum, 0.0, p.wetSum, 0.0 };
        int32_t windowCount = p.windowCount;
        double outputGain = p.outputGain, gainTarget = p.gainTarget;
        const double gainCoeff = p.gainCoeff;

        for (int i = 0; i < length; ++i)
        {
            float wet[2] = { 0.0f, 0.0f };
            for (int ch = 0; ch < NumCh; ++ch)
            {
                const float y = shaped[ch][i];
                dc[ch] += (y - dc[ch]) * dcCoeff;
                wet[ch] = (hissOf[ch][i] + (y - dc[ch])) * makeupOf[i] * alive;
                wetOf[ch][i] = wet[ch];
            }

            const Lanes x = { dryOf[i][0], dryOf[i][1], static_cast<double> (wet[0]), static_cast<double> (wet[1]) };
            // Transposed direct form II with the state update summed as (b1 x + s2) - a1 y,
            // so only one product and one subtraction wait for y. (It rounds differently
            // from b1 x - a1 y + s2 in the last bits of a double, far below anything the
            // match can tell apart.)
            const Lanes ya = b0a * x + s1a;
            s1a = (b1a * x + s2a) - a1a * ya;
            s2a = b2a * x - a2a * ya;
            const Lanes k = b0b * ya + s1b;
            s1b = (b1b * ya + s2b) - a1b * k;
            s2b = b2b * ya - a2b * k;
            sums += k * k;

            // The output takes the gain from before this sample's gain step.
            gainOf[i] = outputGain;

            if (++windowCount >= stepSize)
            {
                p.refSum = sums[0] + sums[1];
                p.wetSum = sums[2] + sums[3];
                p.windowCount = windowCount;
                p.closeLoudnessWindow();
                sums = Lanes { p.refSum, 0.0, p.wetSum, 0.0 };
                windowCount = p.windowCount;
                gainTarget = p.gainTarget;
            }
            outputGain += (gainTarget - outputGain) * gainCoeff;
        }

        // On silence the tracker's update falls below the smallest normal float and is
        // flushed, which would freeze it at about 1e-35 / dcCoeff and leave that as a
        // constant output for ever. A step that ends on an exactly silent sample whose
        // update vanished sets the tracker to 0, so silence comes out as exact zeros from
        // the next step on. Checked once a step, not per sample, where it would cost the
        // loop a compare and select; it only ever drops a tracker smaller than the
        // smallest normal float over dcCoeff (about 2e-35 at 48 kHz).
        for (int ch = 0; ch < NumCh; ++ch)
            p.channel[ch].dc = length > 0 && shaped[ch][length - 1] == 0.0f && dc[ch] * dcCoeff == 0.0f ? 0.0f : dc[ch];
        p.refSum = sums[0] + sums[1];
        p.wetSum = sums[2] + sums[3];
        p.windowCount = windowCount;
        p.outputGain = outputGain;
        // Channels beyond the layout keep their (reset) states.
        for (int l = 0; l < 4; ++l)
            if ((l & 1) < NumCh)
            {
                filters[l]->shelf.s1 = s1a[l];
                filters[l]->shelf.s2 = s2a[l];
                filters[l]->highPass.s1 = s1b[l];
                filters[l]->highPass.s2 = s2b[l];
            }
    }

    // Pass 5c, no dependencies between samples: the output.
    for (int ch = 0; ch < NumCh; ++ch)
        for (int i = 0; i < length; ++i)
            channels[ch][start + i] = static_cast<float> (static_cast<double> (wetOf[ch][i]) * gainOf[i]);

    if (length > 0)
    {
        const int last = length - 1;
        p.signalLoad = loadOf[last];
        p.sagGain = sagOf[last];
        p.knee = kneeOf[last];
        p.positiveKnee = positiveKneeOf[last];
        p.makeup = makeupOf[last];
    }

    return burst;
}

template <KestrinProcessor::VectorBuild Build>
[[gnu::always_inline]] inline bool KestrinProcessor::SignalChain::stepChannels (KestrinProcessor& p, float* const* channels, int numCh, int start, int length) noexcept
{
    switch (numCh)
    {
        case 1: return stepBody<Build, 1> (p, channels, start, length);
        case 2: return stepBody<Build, 2> (p, channels, start, length);
        default: return stepBody<Build, 0> (p, channels, start, length);
    }
}

namespace
{
// The widest instruction set this translation unit was compiled for, from the macros its
// flags define: a build whose flags were lost reports a narrower set than its name.
constexpr KestrinProcessor::VectorBuild unitTarget() noexcept
{
#if defined(__AVX512F__) && defined(__AVX512DQ__) && defined(__AVX512BW__) && defined(__AVX512VL__)
    return KestrinProcessor::VectorBuild::avx512;
#elif defined(__AVX2__)
    return KestrinProcessor::VectorBuild::avx2;
#else
    return KestrinProcessor::VectorBuild::portable;
#endif
}
} // namespace
