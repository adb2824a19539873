#pragma once

// The load of a sample: how hard the signal's envelope pulls on the battery, 0 at
// -30 dBFS and below, rising linearly to 1 at -6 dBFS.

#include <cmath>

namespace kestrin
{
// The load for an envelope value, with libm's log10 and in exactly the form the chain
// is checked against. This is the one libm call the chain keeps per sample: the load
// decides where cut-out bursts start (a float compared with a random threshold) and
// sets the droop, a delay of up to hundreds of samples that magnifies any error, so
// every value derived from it must match bit for bit. NaN reads as 0.
inline float exactLoad (float env) noexcept
{
    // Well away from the two ends of the load range the result is known without the
    // call: below 0.0316 (-30.006 dBFS) the load is 0, above 0.502 (-5.99 dBFS) it is 1;
    // the margins dwarf any rounding of log10.
    if (! (env > 0.0316f))
        return 0.0f;
    if (env > 0.502f)
        return 1.0f;
    const float level = 20.0f * std::log10 (env);
    if (! (level > -30.0f))
        return 0.0f;
    const float load = (level + 30.0f) * 0.041666668f;
    return load > 1.0f ? 1.0f : load;
}
} // namespace kestrin
