#pragma once

// Shared by the chain, loudness and real-time tests: program-like test material and a
// processor driven block by block.

#include "PluginProcessor.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace rig
{
// Deterministic material in the way music loads the chain: noise plus a few tones
// under a slow envelope with phrase-like swells (swell 0.45: from 0.1 to 1; smaller is
// steadier), stereo with different mixes.
struct Material
{
    std::vector<float> left, right;
};

inline Material musicLike (double sampleRate, double seconds, uint32_t seed = 12345u, float gain = 0.5f, double swellDepth = 0.45)
{
    Material m;
    const auto n = static_cast<size_t> (seconds * sampleRate);
    m.left.resize (n);
    m.right.resize (n);
    uint32_t s = seed;
    auto noise = [&s] {
        s = s * 1664525u + 1013904223u;
        return static_cast<float> (static_cast<int32_t> (s)) * (1.0f / 2147483648.0f);
    };
    const double twoPi = 6.283185307179586;
    for (size_t i = 0; i < n; ++i)
    {
        const double t = static_cast<double> (i) / sampleRate;
        const double swell = 1.0 - swellDepth + swellDepth * std::sin (twoPi * 0.37 * t);
        const double beat = std::fmod (t * 2.0, 1.0);
        const double hit = std::exp (-6.0 * beat);
        const double tones = 0.5 * std::sin (twoPi * 110.0 * t) + 0.3 * std::sin (twoPi * 440.0 * t + 0.3)
                             + 0.15 * std::sin (twoPi * 1870.0 * t);
        const float common = static_cast<float> (swell * (0.7 * tones + 0.5 * hit * noise()));
        m.left[i] = gain * (common + 0.08f * noise());
        m.right[i] = gain * (0.8f * common + 0.1f * noise());
    }
    return m;
}

// Runs a processor over material in blocks of the given sizes (cycled), in place.
inline void runBlocks (KestrinProcessor& p, std::vector<float>& left, std::vector<float>& right,
                       const std::vector<int>& sizes, bool* sawBurst = nullptr)
{
    juce::MidiBuffer midi;
    size_t pos = 0, k = 0;
    while (pos < left.size())
    {
        const auto size = static_cast<size_t> (sizes[k++ % sizes.size()]);
        const auto len = std::min (size, left.size() - pos);
        float* chans[2] = { left.data() + pos, right.data() + pos };
        juce::AudioBuffer<float> buffer (chans, 2, static_cast<int> (len));
        p.cutOutFlag.store (false);
        p.processBlock (buffer, midi);
        if (sawBurst != nullptr && p.cutOutFlag.load())
            *sawBurst = true;
        pos += len;
    }
}

inline void setCharge (KestrinProcessor& p, float percent) { p.chargeParam->store (percent); }

inline void prepared (KestrinProcessor& p, double rate, float percent, int channels = 2)
{
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    p.setBusesLayout (layout);
    setCharge (p, percent);
    p.setRateAndBufferSizeDetails (rate, 512);
    p.prepareToPlay (rate, 512);
}
} // namespace rig
