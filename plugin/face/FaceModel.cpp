// The model's tick: audio activity, charge and drain, battery state, screen power and the
// power lamp, with the motion steps in their places between them.
#include "PluginEditor.h"

#include "FaceMath.h"

#include <cmath>
#include <limits>

float KestrinEditor::lampSteady (float c)
{
    if (c < 0.0f)
        return 0.0f;
    if (c > 1.0f)
        return 1.0f;

    const float x = c / 0.15f;
    const float k = x > 1.0f ? 1.0f : face::smoothstep (x);
    return (1.0f - 0.7f * std::pow (1.0f - c, 0.8f)) * k;
}

int KestrinEditor::stateFor (float percent, int current)
{
    // Hysteresis: a state is left only a few percent beyond the line that led into it.
    const float flatBelow = current == 2 ? 36.0f : 32.0f;
    const float halfBelow = current == 0 ? 65.0f : 69.0f;

    if (percent < flatBelow)
        return 2;
    if (percent < halfBelow)
        return 1;
    return 0;
}

float KestrinEditor::charge01() const
{
    return face::chargeFraction (processorRef.chargeParam->load());
}

void KestrinEditor::tick (float dt)
{
    if (! faceMode)
        return;

    TickValues v;
    v.dt = dt;

    stepActivity (v);
    stepCharge (v);
    stepBatteryState (v);

    // Below 10 % charge all motion fades out with the charge.
    const float k = v.c / 0.1f > 1.0f ? 1.0f : face::smoothstep (v.c / 0.1f);
    v.act = activity * k;

    stepJolts (v);
    stepLeadSprings (v);
    stepBag (v);
    stepBubbles (v);
    stepCrackleSparks (v);
    stepSparkAgeing (v);
    stepScreen (v);
    stepLamp (v);
    requestRepaints (v);
}

void KestrinEditor::stepActivity (TickValues& v)
{
    clock += static_cast<double> (v.dt);

    const int count = processorRef.blockCounter.load();
    if (count != lastBlockCount)
        ticksSinceBlock = 0;
    else if (ticksSinceBlock < std::numeric_limits<int>::max())
        ++ticksSinceBlock;
    lastBlockCount = count;

    const float peak = processorRef.inputPeak.exchange (0.0f);

    // Peaks count only while blocks keep coming (a bypassed plug-in stops the counter).
    float target = 0.0f;
    if (peak > 0.0f && ticksSinceBlock <= 10)
    {
        const float level = 20.0f * std::log10 (peak);
        if (level > -60.0f)
        {
            lastAudibleAt = clock;
            target = juce::jlimit (0.0f, 1.0f, (level + 48.0f) / 42.0f);
        }
    }

    activity = face::follow (activity, target, v.dt, target > activity ? 0.03f : 0.2f);
    if (target == 0.0f && activity < 0.004f)
        activity = 0.0f;
}

void KestrinEditor::stepCharge (TickValues& v)
{
    v.c = charge01();
    v.dRaw = 1.0f - v.c;

    if (std::abs (v.dRaw - drain) < 0.001f)
        drain = v.dRaw;
    else
        drain = face::follow (drain, v.dRaw, v.dt, 0.03f);

    v.d = drain;
}

void KestrinEditor::stepBatteryState (TickValues& v)
{
    pendingState = stateFor (100.0f * v.c, currentState);
    v.pBefore = crossfade;

    // A new state waits until the dissolve in progress has finished.
    bool switched = false;
    if (pendingState != currentState && crossfade >= 1.0f)
    {
        previousState = currentState;
        currentState = pendingState;
        v.pBefore = 0.0f;
        switched = true;
    }

    if (switched || crossfade < 1.0f)
    {
        crossfade = juce::jmin (1.0f, v.pBefore + v.dt / 0.2f);
        updateMask (noiseImage, maskImage, crossfade);
    }
}

void KestrinEditor::stepScreen (TickValues& v)
{
    v.p0 = screenPower;
    const float k = 1.0f - std::exp (-4.0f * v.dt);

    // Lit for 0.8 s after the last audible peak while audio runs, and always when empty.
    const bool on = (ticksSinceBlock <= 10 && clock - lastAudibleAt < 0.8) || v.c == 0.0f;

    if (on)
    {
        screenPower += (1.0f - screenPower) * k;
        v.traceRan = screenPower > 0.0f && (v.c > 0.0f || flatCount <= 250);
    }
    else
    {
        const float next = screenPower + (0.0f - screenPower) * k;
        if (next < 0.01f)
        {
            // Dark: the next sweep starts over from the left.
            screenPower = 0.0f;
            traceWritten.fill (false);
            traceHead = 0.0f;
            v.traceRan = false;
        }
        else
        {
            screenPower = next;
            v.traceRan = next > 0.0f;
        }
    }

    if (v.traceRan)
    {
        bpm = face::follow (bpm, 62.0f + 88.0f * activity * (0.5f * v.d + 0.5f), v.dt, 0.3f);
        heartLoad = face::follow (heartLoad, (0.75f * v.d + 0.25f) * activity, v.dt, 0.1f);
        advanceTrace (v.dt);
    }

    v.cut = processorRef.cutOutFlag.exchange (false);
}

void KestrinEditor::stepLamp (const TickValues& v)
{
    float target = lampSteady (v.c);

    // The sputter level, from a second read of the charge: 0 at 70 % and above, 1 at 5 %.
    const float c2 = face::chargeFraction (processorRef.chargeParam->load());
    const float x = ((1.0f - c2) - 0.3f) / 0.65f;
    const float s = x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : face::smoothstep (x));

    if (activity > 0.0f && v.d > 0.25f)
    {
        const float e = juce::jmin (1.0f, (v.d - 0.25f) / 0.75f);

        if (sputterHold <= 0.0f)
        {
            sputterHold = (0.1f * random.nextFloat() + 0.02f) * (1.2f - e);

            const float choice = random.nextFloat();
            if (choice < 0.15f * s + 0.25f * e)
                sputterFactor = 0.6f * random.nextFloat() + 0.1f; // flicker
            else if (choice < 0.35f * e + 0.25f * s)
                sputterFactor = 0.0f; // drop-out
            else
                sputterFactor = 1.0f - 0.25f * e * random.nextFloat(); // dip
        }

        sputterHold -= v.dt;
        target *= sputterFactor;
    }
    else
    {
        sputterHold = 0.0f;
        sputterFactor = 1.0f;
    }

    // Each cut-out blacks the lamp out for 30 to 80 ms from this tick.
    if (v.cut)
        blackoutUntil = clock + 0.03 + 0.05 * static_cast<double> (random.nextFloat());
    if (blackoutUntil > clock)
        target = 0.0f;

    if (std::abs (target - lamp) < 0.004f)
        lamp = target;
    else
        lamp = face::follow (lamp, target, v.dt, 0.012f);
}
