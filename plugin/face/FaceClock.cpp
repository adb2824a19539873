// The face's clock (its own timer, or a caller's clock) and the paint order.
#include "PluginEditor.h"

#include <cmath>

void KestrinEditor::timerTick()
{
    if (toolMode)
        return;

    stepClock (juce::Time::getMillisecondCounterHiRes());
}

void KestrinEditor::hostTick (double ms) { stepClock (ms); }

void KestrinEditor::hostTickForTool (double ms) { stepClock (ms); }

void KestrinEditor::stepForTool (float dt)
{
    // The caller drives the clock from now on, whatever its step; a NaN, endless or
    // negative step would poison the model for good, so only its tick is skipped.
    toolMode = true;
    if (! std::isfinite (dt) || dt < 0.0f)
        return;

    tick (dt);
}

void KestrinEditor::stepClock (double nowMs)
{
    // One NaN or infinite reading would poison lastHostMs for good.
    if (! std::isfinite (nowMs))
        return;

    float dt = 1.0f / 60.0f;
    if (lastHostMs <= 0.0)
    {
        springReset = true;
    }
    else
    {
        // Steps between 1 and 100 ms; after a pause of more than 250 ms (an LV2 host's idle
        // calls can be far apart) the lead springs start over on their targets.
        const double s = (nowMs - lastHostMs) * 0.001;
        if (s < 0.001)
        {
            dt = 0.001f;
        }
        else if (s > 0.1)
        {
            dt = 0.1f;
            if (nowMs - lastHostMs > 250.0)
                springReset = true;
        }
        else
        {
            dt = static_cast<float> (s);
        }
    }

    lastHostMs = nowMs;
    tick (dt);
}

void KestrinEditor::paint (juce::Graphics& g)
{
    kt::EditorBase::paint (g);

    if (! faceMode)
        return;

    const float ps = skin.pixelScale (g);
    const juce::AffineTransform none;

    paintTube (g, ps);
    drawLayer (g, "leadsStill", rect ("leadsStill"), none, 1.0f);
    paintLeads (g, ps);
    paintBattery (g, ps);
    paintBag (g, ps);
    paintSparks (g);
    paintScreen (g);
    paintPointer (g);
    drawLayer (g, "boss", rect ("boss"), none, 1.0f);
    if (lamp > 0.0f)
        drawLayer (g, "lampLit", rect ("lampLit"), none, lamp);
}
