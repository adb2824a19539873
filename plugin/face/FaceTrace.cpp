// The heart-monitor trace: a ring of columns written by a sweeping head from a synthetic
// heartbeat whose rate, amplitude, dropped beats and noise follow the audio and the drain.
#include "PluginEditor.h"

#include "FaceMath.h"

#include <cmath>

namespace
{
// One sweep of the 240 columns takes 2.6 s.
constexpr float columnsPerSecond = 92.30769f;
constexpr float secondsPerColumn = 0.010833333f;

struct Wave
{
    float amplitude, centre, width;
};

// P, Q, R, S and T, seconds from the start of the beat.
constexpr Wave waveP { 0.12f, 0.1f, 0.025f };
constexpr Wave waveQ { -0.14f, 0.185f, 0.008f };
constexpr Wave waveR { 1.0f, 0.21f, 0.011f };
constexpr Wave waveS { -0.28f, 0.235f, 0.01f };
constexpr Wave waveT { 0.26f, 0.4f, 0.045f };

float bump (const Wave& w, float t)
{
    const float x = (t - w.centre) / w.width;
    return std::exp (-0.5f * (x * x));
}
} // namespace

float KestrinEditor::ecgAt (float t, float period) const
{
    // Beats shorter than 0.75 s are compressed as a whole; longer ones end on the baseline.
    const float q = period / 0.75f;
    if (q < 1.0f)
        t = t / q;

    return (((waveP.amplitude * bump (waveP, t) + waveQ.amplitude * bump (waveQ, t)) + bump (waveR, t))
            + waveS.amplitude * bump (waveS, t))
           + waveT.amplitude * bump (waveT, t);
}

void KestrinEditor::advanceTrace (float dt)
{
    // The beats fade out below 20 % charge.
    const float alive = face::traceAlive (face::chargeFraction (processorRef.chargeParam->load()));
    const float d = drain;

    for (auto& age : traceAge)
        age += dt;

    const float newHead = traceHead + dt * columnsPerSecond;

    // The columns n with first <= n <= newHead. A step longer than a sweep (only an outside
    // caller's) writes just the last sweep before the new head.
    int first = static_cast<int> (std::ceil (traceHead));
    int count = 0;
    if (newHead >= static_cast<float> (first))
    {
        if (newHead - static_cast<float> (first) < static_cast<float> (traceColumns))
        {
            count = static_cast<int> (std::floor (newHead)) - first + 1;
        }
        else
        {
            count = traceColumns;
            const float wrapped = std::isfinite (newHead) ? std::fmod (newHead, static_cast<float> (traceColumns)) : 0.0f;
            const float last = std::floor (wrapped);
            first = static_cast<int> (last) - (traceColumns - 1);
        }
    }

    for (int k = 0; k < count; ++k)
    {
        const int n = first + k;

        beatPhase += secondsPerColumn;
        if (beatPhase >= beatPeriod)
        {
            beatPhase -= beatPeriod;

            const float r1 = random.nextFloat();
            beatPeriod = ((2.0f * r1 - 1.0f) * 0.28f * std::pow (d, 1.2f) + 1.0f) * (60.0f / bpm);

            if (alive > 0.0f)
            {
                const float r2 = random.nextFloat();
                beatDropped = ((1.0f - alive) * 0.75f + 0.22f * std::pow (d, 1.5f)) > r2;
            }
            else
            {
                beatDropped = true;
            }

            const float r3 = random.nextFloat();
            beatAmp = ((2.0f * r3 - 1.0f) * 0.25f * d + 1.0f) * (alive * (1.0f - 0.55f * heartLoad));
        }

        const float beat = beatDropped ? 0.0f : beatAmp * ecgAt (beatPhase, beatPeriod);
        const float r4 = random.nextFloat();
        const float sample = ((2.0f * r4 - 1.0f) * (d * 0.04f) - 0.18f * heartLoad) * alive + beat;

        flatCount = sample == 0.0f ? flatCount + 1 : 0;

        const auto i = static_cast<size_t> (((n % traceColumns) + traceColumns) % traceColumns);
        trace[i] = sample;
        traceAge[i] = 0.0f;
        traceWritten[i] = true;
    }

    // An endless step leaves the head where it was.
    if (std::isfinite (newHead))
        traceHead = std::fmod (newHead, static_cast<float> (traceColumns));
}
