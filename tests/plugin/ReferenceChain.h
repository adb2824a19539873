/*
 * Models the battery-sag chain one sample at a time, for the tests. prepare fixes the
 * rate-dependent coefficients, maps the charge to the chain's parameters and resets the running
 * state, so it must run before process. Each process call ramps the charge towards its new target
 * over 30 ms and re-derives the parameters every 32 samples. It then runs the envelope, the droop
 * delay, the tanh knee, the crackle dead zone, the hiss and the makeup for each sample. The
 * K-weighted dry and wet power in 32-sample windows steers an output gain within ±3 dB.
 */
#pragma once

// A plain model of the battery-sag chain for the tests: sample by sample, in the order
// the chain is described, with libm maths and no attempt at speed. The engine is held
// to it, so it may be optimised freely as long as the two agree.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace reference
{
// Mixes a 64-bit value into a well-spread one; the hiss feeds it a per-channel key plus a counter.
inline uint64_t mix64 (uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A 32-bit xorshift; 0 maps to 0, so the generator starts from a nonzero constant.
inline uint32_t xorshift (uint32_t x)
{
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

// Keeps the top 24 bits as a float in [0, 1); r = 0xFFFFFFFF gives 1 - 2^-24.
inline float uniform (uint32_t r) { return static_cast<float> (r >> 8) * std::ldexp (1.0f, -24); }
inline float dbToGain (float db) { return db <= -100.0f ? 0.0f : std::pow (10.0f, 0.05f * db); }
inline float clampf (float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The load for an envelope value: 0 at -30 dBFS and below, 1 at -6 dBFS and above.
inline float load (float envelope)
{
    // A non-positive or NaN envelope gives no load.
    if (! (envelope > 0))
        return 0;
    const float L = 20.0f * std::log10 (envelope);
    if (! (L > -30.0f))
        return 0;
    // The load is (L + 30) / 24: an envelope of 0.1 is -20 dB, which gives a load of 10 / 24 ≈
    // 0.42.
    return std::min ((L + 30.0f) * 0.041666668f, 1.0f);
}

struct Biquad
{
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, s1 = 0, s2 = 0;
    // Transposed direct form II: s1 and s2 carry the state, a1 and a2 are already divided by a0,
    // and the defaults pass x through unchanged.
    double run (double x)
    {
        const double y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }
};

struct KWeighting
{
    Biquad shelf, highPass;
    double run (double x) { return highPass.run (shelf.run (x)); }

    static KWeighting forRate (double sr)
    {
        KWeighting k;
        // A non-positive rate falls back to 44100 instead of dividing by zero.
        if (sr <= 0)
            sr = 44100.0;
        double K = std::tan (5284.078578647628 / sr), Q = 0.7071752369554196;
        const double Vh = 1.5848647011308556, Vb = 1.2587209302325617;
        double a0 = 1 + K / Q + K * K;
        k.shelf = { (Vh + Vb * K / Q + K * K) / a0, 2 * (K * K - Vh) / a0, (Vh - Vb * K / Q + K * K) / a0,
                    2 * (K * K - 1) / a0, (1 - K / Q + K * K) / a0 };
        K = std::tan (119.8061151453059 / sr);
        Q = 0.5003270373238773;
        a0 = 1 + K / Q + K * K;
        k.highPass = { 1, -2, 1, 2 * (K * K - 1) / a0, (1 - K / Q + K * K) / a0 };
        return k;
    }
};

class Chain
{
public:
    void prepare (double rate, float rawCharge, uint64_t seed)
    {
        sampleRate = rate;
        const auto fs = static_cast<float> (rate);
        // A one-pole step for time constant tau: at 48 kHz, a tau of 6 ms gives 1 - e^(-1/288) ≈
        // 0.0035.
        auto coeff = [fs] (float tau) { return -std::expm1 (-1.0f / (tau * fs)); };
        attack = coeff (0.006f);
        release = coeff (0.09f);
        droopRise = coeff (0.08f);
        droopFall = coeff (0.22f);
        wobbleCoeff = coeff (0.012f);
        // Three milliseconds of samples, capped at 582 so that reading d + 1 samples back stays
        // inside the 584-sample line; 48 kHz gives 144.
        maxDroop = std::min (static_cast<float> ((3.0 * rate) * 0.001), 582.0f);
        dcCoeff = static_cast<float> (-std::expm1 (-10.0 * M_PI / rate));

        kw = KWeighting::forRate (rate);
        // The loudness powers step once per 32 samples, so these give time constants of 1 s and
        // 0.25 s; the output gain steps once per sample, with 50 ms.
        slowCoeff = -std::expm1 (-32.0 / rate);
        fastCoeff = -std::expm1 (-32.0 / (0.25 * rate));
        gainCoeff = -std::expm1 (-1.0 / (0.05 * rate));

        appliedSeed = seed;
        derive (clampCharge (rawCharge * 0.01f));
        rampSteps = static_cast<int> (std::floor (0.03 * rate));
        // The ramp starts at the charge as given, and NaN starts it at full.
        rampCurrent = rampTarget = std::isnan (rawCharge * 0.01f) ? 1.0f : rawCharge * 0.01f;
        rampCountdown = 0;
        cleared = false;
        reset();
    }

    // One block of numCh (1 or 2) channels in place; returns whether a burst was active.
    bool process (float* const* data, int numCh, int n, float rawCharge)
    {
        setTarget (clampCharge (rawCharge * 0.01f));

        // At full charge with no ramp left, the block passes untouched and reports no burst; the
        // first such block resets the running state, so the chain later restarts from rest.
        if (rampCountdown <= 0 && rampTarget >= 1.0f)
        {
            derive (1.0f, true);
            if (! cleared)
            {
                cleared = true;
                reset();
            }
            return false;
        }
        // Any block that is processed rearms the reset for the next full-charge stretch.
        cleared = false;

        bool burst = false;
        for (int i = 0; i < n; ++i)
        {
            // charge step, every 32 samples from the block start
            if (i % 32 == 0)
            {
                // While a ramp runs, fastHold is refilled to half a second of samples, so the
                // loudness match uses its fast coefficient.
                if (rampCountdown > 0)
                    fastHold = static_cast<int32_t> (0.5 * sampleRate);
                // The ramp advances by the samples left in this 32-sample step, at most 32.
                derive (skip (std::min (32, n - i)), true);
            }

            float x[2] = { 0, 0 };
            for (int ch = 0; ch < numCh; ++ch)
                x[ch] = std::isfinite (data[ch][i]) ? data[ch][i] : 0.0f;

            // level and envelope
            float level = 0;
            for (int ch = 0; ch < numCh; ++ch)
                if (std::abs (x[ch]) > level)
                    level = std::abs (x[ch]);
            envelope += (level - envelope) * (level > envelope ? attack : release);

            // load and depth
            const float load = reference::load (envelope);
            // Depth rises linearly from 0.4 at no load to 1 at full load.
            const float depth = load >= 1.0f ? 1.0f : 0.6f * load + 0.39999998f;

            // droop
            const float target = depletion * load * maxDroop;
            droop += (target - droop) * (target > droop ? droopRise : droopFall);
            if (droop < 0.01f && target < 0.01f)
                droop = 0;
            droop = clampf (droop, 0.0f, maxDroop);
            lastDroop = droop;

            // knee and sag
            const float kneeGain = dbToGain (depth * breakupShape * -41.5f + 18.0f);
            const float sag = dbToGain (sagDb * load);
            const float knee = kneeGain * crackleDuck;
            const float positiveKnee = (1.0f - 0.55f * crackle) * knee;

            // crackle generator and dead zone
            if (++tick > 31)
            {
                tick = 0;
                const uint32_t r1 = xorshift (rng), r2 = xorshift (r1);
                rng = r2;
                wobbleTarget = uniform (r1) * 2.0f - 1.0f;
                if (remaining > 0)
                    remaining -= 32;
                else if (crackle > 0.55f && ((crackle - 0.55f) * cutOutChance / 0.45f) * load > uniform (r2))
                {
                    const uint32_t r3 = xorshift (r2);
                    rng = r3;
                    // The length lies between 0.5 and 1.5 times cutOutMaxLength, which is 25 ms of
                    // samples, and it counts down by 32 per tick.
                    remaining = static_cast<int32_t> ((uniform (r3) + 0.5f) * cutOutMaxLength);
                }
            }
            wobble += (wobbleTarget - wobble) * wobbleCoeff;
            // The gate is the dead zone's half-width, and it is six times wider during a cut-out.
            float gate = (0.6f * wobble + 1.0f) * crackleLevel;
            if (remaining > 0)
            {
                gate *= 6.0f;
                burst = true;
            }

            // peak follower
            peak = level > peak ? level : peak + (level - peak) * release;

            // makeup
            auto g = [&] (float e) {
                // g is the mean gain of the two tanh halves at level e, and it is 1 near silence.
                if (! (e > 1e-5f))
                    return 1.0f;
                return 0.5f * (knee * std::tanh (e / knee) + positiveKnee * std::tanh (e / positiveKnee)) / e;
            };
            const float e1 = envelope * sag;
            float avg = sag * g (e1);
            const float e2 = peak * sag;
            if (e2 > 1e-5f)
            {
                const float p = e2 * g (e2);
                if (p > 1e-5f)
                {
                    // The dead zone's size relative to the peak output trims the average gain,
                    // kept within 0.25 to 1.
                    const float r = 1.0f - (crackleLevel * 1.18f) / p;
                    avg *= r < 0.25f ? 0.25f : (r > 1.0f ? 1.0f : r);
                }
            }
            // The makeup is 1 / avg, held between 1 and 16.
            const float makeup = clampf (1.0f / avg, 1.0f, 16.0f);

            // per channel: delay, shaper, dead zone, DC tracker, hiss, loudness sums, output
            float wet[2] = { 0, 0 };
            for (int ch = 0; ch < numCh; ++ch)
            {
                auto& s = line[ch];
                // The sample is written before the read, so a droop of 0 returns it; d and f split
                // the droop into whole samples and a fraction for linear interpolation.
                s.delay[s.write] = x[ch];
                const int d = static_cast<int> (droop);
                const float f = droop - static_cast<float> (d);
                auto wrap = [] (int k) { return ((k % 584) + 584) % 584; };
                const float a = s.delay[wrap (s.write - d)], b = s.delay[wrap (s.write - d - 1)];
                s.write = (s.write + 1) % 584;
                const float v = ((b - a) * f + a) * sag;
                float y = v >= 0 ? positiveKnee * std::tanh (v / positiveKnee) : knee * std::tanh (v / knee);
                if (gate > 0)
                    y = y > gate ? y - gate : (y < -gate ? y + gate : 0.0f);
                // The tracker settles at 0 where its step vanishes on silence.
                const float dcStep = (y - s.dc) * dcCoeff;
                s.dc = dcStep == 0.0f && y == 0.0f ? 0.0f : s.dc + dcStep;
                const float h = y - s.dc;
                // The hiss is counter-based and keyed by the seed, so the same seed repeats it
                // exactly.
                const uint64_t z = mix64 (s.key + s.counter * 0x9E3779B97F4A7C15ull);
                s.counter += 1;
                const float noise = static_cast<float> (z >> 40) * std::ldexp (1.0f, -24) * 2.0f - 1.0f;
                wet[ch] = (noise * (load * noiseLevel) + h) * makeup * alive;

                // The loudness sums compare the dry signal scaled by alive with the wet signal
                // before the output gain, both K-weighted.
                const double r = ref[ch].run (static_cast<double> (alive * x[ch]));
                const double w = wetK[ch].run (static_cast<double> (wet[ch]));
                refSum += r * r;
                wetSum += w * w;
                data[ch][i] = static_cast<float> (wet[ch] * outputGain);
            }

            // loudness window
            if (++windowCount > 31)
            {
                const double N = windowCount;
                // A window whose dry power is under 1e-7 per sample leaves the match alone.
                if (refSum > 1e-7 * N)
                {
                    const double c = fastHold > 0 ? fastCoeff : slowCoeff;
                    elapsed += N / sampleRate;
                    refP0 += (refSum / N - refP0) * c;
                    refP1 += (refP0 - refP1) * c;
                    wetP0 += (wetSum / N - wetP0) * c;
                    wetP1 += (wetP0 - wetP1) * c;
                    // The dB difference is clamped to ±3 and phased in by 1 - e^(-elapsed), so
                    // after 1 s of active signal 63% of it applies.
                    const double db = (refP1 > 0 && wetP1 > 0) ? std::clamp (10 * std::log10 (refP1 / wetP1), -3.0, 3.0) : 0.0;
                    gainTarget = std::pow (10.0, (1 - std::exp (-elapsed)) * db / 20);
                }
                windowCount = 0;
                refSum = wetSum = 0;
                if (fastHold > 0)
                    fastHold -= 32;
            }

            // output gain
            outputGain += (gainTarget - outputGain) * gainCoeff;
        }
        return burst;
    }

    float lastDroop = 0, maxDroop = 0, crackle = 0;
    double gainTarget = 1, outputGain = 1;
    int32_t remaining = 0;

private:
    struct Line
    {
        float delay[584] {};
        int write = 0;
        uint64_t counter = 0;
        float dc = 0;
        uint64_t key = 0;
    };

    static float clampCharge (float c) { return std::isnan (c) ? 1.0f : clampf (c, 0.0f, 1.0f); }

    void derive (float c, bool onlyWhenChanged = false)
    {
        if (onlyWhenChanged && c == appliedCharge)
            return;
        appliedCharge = c;
        const float d = 1 - c;
        sagDb = -5.5f * d;
        breakupShape = std::pow (d, 0.45f);
        depletion = d <= 0 ? 0 : d;
        noiseLevel = d <= 0 ? 0 : 0.00794328f * d;
        const float t = (d - 0.3f) / 0.65f;
        // A smoothstep of t: at charge 0.5, d = 0.5, t ≈ 0.31 and crackle ≈ 0.23; there is none
        // below d = 0.3 and it is full above d = 0.95.
        crackle = d <= 0 ? 0 : (t < 0 ? 0 : (t > 1 ? 1 : (3 - 2 * t) * t * t));
        crackleDuck = dbToGain (-2 * crackle);
        crackleLevel = 0.0223872121f * crackle;
        cutOutChance = static_cast<float> (96.0 / sampleRate);
        cutOutMaxLength = static_cast<float> (sampleRate * static_cast<double> (0.025f));
        alive = clampf (c / 0.05f, 0, 1);
    }

    void setTarget (float v)
    {
        const float diff = std::abs (v - rampTarget);
        // A target within FLT_MIN or one float epsilon of the current target is ignored, so a
        // steady value never restarts the ramp.
        if (diff <= std::numeric_limits<float>::min() || diff <= 1.1920929e-7f * std::max (std::abs (v), std::abs (rampTarget)))
            return;
        if (rampSteps <= 0)
        {
            rampCurrent = rampTarget = v;
            rampCountdown = 0;
            return;
        }
        rampTarget = v;
        rampCountdown = rampSteps;
        // The step spreads the distance from where the ramp now stands over 30 ms of samples.
        rampStep = (rampTarget - rampCurrent) / static_cast<float> (rampCountdown);
    }

    float skip (int m)
    {
        // Finishing lands exactly on the target; at 44.1 kHz there are 1323 steps, which take 41
        // full 32-sample chunks and a last one of 11.
        if (m >= rampCountdown)
        {
            rampCurrent = rampTarget;
            rampCountdown = 0;
            return rampTarget;
        }
        rampCurrent += rampStep * static_cast<float> (m);
        rampCountdown -= m;
        return rampCurrent;
    }

    void reset()
    {
        envelope = peak = droop = wobble = wobbleTarget = 0;
        tick = remaining = 0;
        // A fixed nonzero start, so the xorshift never sticks at 0.
        rng = 0x4B657374u;
        for (auto* bank : { ref, wetK })
            for (int ch = 0; ch < 2; ++ch)
                bank[ch] = kw;
        refP0 = refP1 = wetP0 = wetP1 = refSum = wetSum = elapsed = 0;
        windowCount = 0;
        gainTarget = outputGain = 1;
        for (auto& s : line)
            s = Line {};
        // Different offsets give the two channels unrelated hiss from one seed.
        line[0].key = mix64 (appliedSeed + 0x6229CBF85F7A843Cull);
        line[1].key = mix64 (appliedSeed + 0x33DF162B310D713Full);
    }

    double sampleRate = 44100;
    float attack = 1, release = 1, droopRise = 1, droopFall = 1, wobbleCoeff = 1, dcCoeff = 0;
    float appliedCharge = -1, depletion = 0, sagDb = 0, breakupShape = 0, noiseLevel = 0, crackleDuck = 1;
    float crackleLevel = 0, cutOutChance = 0, cutOutMaxLength = 0, alive = 1;
    float rampCurrent = 1, rampTarget = 1, rampStep = 0;
    int rampCountdown = 0, rampSteps = 0;
    bool cleared = false;
    float envelope = 0, peak = 0, droop = 0, wobble = 0, wobbleTarget = 0;
    int32_t tick = 0;
    uint32_t rng = 0x4B657374u;
    KWeighting kw, ref[2], wetK[2];
    double slowCoeff = 0, fastCoeff = 0, gainCoeff = 0;
    double refP0 = 0, refP1 = 0, wetP0 = 0, wetP1 = 0, refSum = 0, wetSum = 0, elapsed = 0;
    int32_t windowCount = 0, fastHold = 0;
    Line line[2];
    uint64_t appliedSeed = 0;
};
} // namespace reference
