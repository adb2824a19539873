#include "PluginProcessor.h"

#include <algorithm>
#include <cmath>

// The loudness match: BS.1770 K-weighting of the dry reference and of the processed
// signal, their mean power per window of stepLength samples smoothed in two stages,
// and an output gain that pulls the processed loudness toward the reference by at most
// 3 dB.

namespace
{
// Samples per loudness window: the chain's step.
constexpr double windowLength = KestrinProcessor::stepLength;
} // namespace

KestrinProcessor::KFilter KestrinProcessor::kWeighting (double rate) noexcept
{
    KFilter f;

    if (! (rate > 0.0))
    {
        // The 44.1 kHz values, used where no usable rate was given.
        f.shelf = { 1.5308412300503478, -2.6509799951547297, 1.169079079921587, -1.6636551132560204, 0.7125954280732254, 0.0, 0.0 };
        f.highPass = { 1.0, -2.0, 1.0, -1.989169673629796, 0.9891990357870393, 0.0, 0.0 };
        return f;
    }

    // The prewarped frequencies are held below pi/2: past it, below about 3.4 kHz for the
    // shelf and 76 Hz for the high-pass, the tangent turns negative and the filter
    // unstable. The hold (86 degrees) only acts below 3.5 kHz and 80 Hz.
    auto prewarp = [rate] (double w) { return std::tan (std::min (w / rate, 1.5)); };
    {
        // High-frequency shelf, about +4 dB above 1.682 kHz.
        const double K = prewarp (5284.078578647628);
        const double Q = 0.7071752369554196;
        const double Vh = 1.5848647011308556;
        const double Vb = 1.2587209302325617;
        const double a0 = 1.0 + K / Q + K * K;
        f.shelf.b0 = (Vh + Vb * K / Q + K * K) / a0;
        f.shelf.b1 = 2.0 * (K * K - Vh) / a0;
        f.shelf.b2 = (Vh - Vb * K / Q + K * K) / a0;
        f.shelf.a1 = 2.0 * (K * K - 1.0) / a0;
        f.shelf.a2 = (1.0 - K / Q + K * K) / a0;
    }
    {
        // High-pass at about 38 Hz; its numerator is left unnormalised, as BS.1770 has it.
        const double K = prewarp (119.8061151453059);
        const double Q = 0.5003270373238773;
        const double a0 = 1.0 + K / Q + K * K;
        f.highPass.b0 = 1.0;
        f.highPass.b1 = -2.0;
        f.highPass.b2 = 1.0;
        f.highPass.a1 = 2.0 * (K * K - 1.0) / a0;
        f.highPass.a2 = (1.0 - K / Q + K * K) / a0;
    }
    return f;
}

void KestrinProcessor::prepareLoudness (double rate) noexcept
{
    const auto coefficients = kWeighting (rate);
    for (auto* bank : { refFilter, wetFilter })
        for (int ch = 0; ch < 2; ++ch)
            bank[ch] = coefficients;

    loudnessRate = rate > 0.0 ? rate : 44100.0;
    slowCoeff = -std::expm1 (-windowLength / loudnessRate);
    fastCoeff = -std::expm1 (-windowLength / (0.25 * loudnessRate));
    gainCoeff = -std::expm1 (-1.0 / (0.05 * loudnessRate));

    resetLoudness();
}

void KestrinProcessor::resetLoudness() noexcept
{
    for (auto* bank : { refFilter, wetFilter })
        for (int ch = 0; ch < 2; ++ch)
            for (auto* section : { &bank[ch].shelf, &bank[ch].highPass })
                section->s1 = section->s2 = 0.0;

    refPower[0] = refPower[1] = 0.0;
    wetPower[0] = wetPower[1] = 0.0;
    refSum = wetSum = 0.0;
    windowCount = 0;
    elapsed = 0.0;
    gainTarget = 1.0;
    outputGain = 1.0;
}

void KestrinProcessor::closeLoudnessWindow() noexcept
{
    const double n = static_cast<double> (windowCount);

    if (refSum > 1.0e-7 * n)
    {
        const double meanRef = refSum / n;
        const double meanWet = wetSum / n;
        const double c = fastHold > 0 ? fastCoeff : slowCoeff;
        elapsed += n / loudnessRate;

        refPower[0] += (meanRef - refPower[0]) * c;
        refPower[1] += (refPower[0] - refPower[1]) * c;
        wetPower[0] += (meanWet - wetPower[0]) * c;
        wetPower[1] += (wetPower[0] - wetPower[1]) * c;

        // The gain 10^(e db / 20), e the ease-in, for the power ratio q in dB limited to
        // +-3 dB: written as e^(e ln q / 2), with ln q limited to +-0.3 ln 10, one log and
        // one exp in place of log10 and pow.
        constexpr double limit = 0.3 * 2.302585092994046;
        double lnRatio = 0.0;
        if (refPower[1] > 0.0 && wetPower[1] > 0.0)
            lnRatio = juce::jlimit (-limit, limit, std::log (refPower[1] / wetPower[1]));

        gainTarget = std::exp (-std::expm1 (-elapsed) * 0.5 * lnRatio);
    }

    windowCount = 0;
    refSum = 0.0;
    wetSum = 0.0;
    if (fastHold > 0)
        fastHold -= stepLength;
}
