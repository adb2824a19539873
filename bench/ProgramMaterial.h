#pragma once

// Program-like test material shared by the benchmarks: two tones and noise under a slow
// envelope, four seconds at the given rate, different noise on each channel.

#include <cmath>
#include <cstdint>
#include <vector>

inline std::vector<float> programMaterial (double rate, int channel)
{
    std::vector<float> v (static_cast<size_t> (rate) * 4);
    uint32_t s = 1234u + static_cast<uint32_t> (channel);
    for (size_t i = 0; i < v.size(); ++i)
    {
        s = s * 1664525u + 1013904223u;
        const double t = static_cast<double> (i) / rate;
        const double envelope = 0.5 + 0.45 * std::sin (6.283185307 * 0.4 * t);
        const double tones = 0.5 * std::sin (6.283185307 * 110.0 * t) + 0.3 * std::sin (6.283185307 * 440.0 * t);
        const double noise = static_cast<double> (static_cast<int32_t> (s)) / 2147483648.0;
        v[i] = static_cast<float> (0.6 * envelope * (0.7 * tones + 0.3 * noise));
    }
    return v;
}
