#pragma once

#include <cmath>

// Small formulas the face's model and painters share, all in single precision: the
// model's worked figures (state thresholds, substep counts, noise sizes) depend on it.
namespace face
{
// One step of a value following a target with time constant tau (seconds).
inline float follow (float value, float target, float dt, float tau) noexcept
{
    return value + (target - value) * (1.0f - std::exp (-dt / tau));
}

// (3 - 2x) x^2, for x already within [0, 1].
inline float smoothstep (float x) noexcept
{
    return (3.0f - 2.0f * x) * (x * x);
}

// A raw "charge" value in percent as 0..1. A NaN (a state restored with value="nan")
// reads as a full battery, as the engine reads it. Every read of the charge in the face
// goes through here; where a formula has its own ends below 0 and above 1 (the sputter
// level, the trace's fade), the clamp gives the same values.
inline float chargeFraction (float percent) noexcept
{
    const float c = percent * 0.01f;
    if (std::isnan (c))
        return 1.0f;
    return c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
}

// How much of the heartbeat shows at a charge of c (0..1): none at 0, all from 20 % up.
inline float traceAlive (float c) noexcept
{
    const float x = c / 0.2f;
    return x > 1.0f ? 1.0f : smoothstep (x);
}

// Substeps of the lead springs over a tick of dt seconds: one for each 1/480 s begun,
// from 1 to 64 (a NaN step takes one).
inline int springSubsteps (float dt) noexcept
{
    const float n = std::ceil (dt * 480.0f);
    return n >= 64.0f ? 64 : (n >= 1.0f ? static_cast<int> (n) : 1);
}
} // namespace face
