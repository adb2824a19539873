// The tick's last step: repaint only the design rectangles whose drawing changed. Every
// comparison is exact, so a face at rest asks for nothing.
#include "PluginEditor.h"

namespace
{
juce::Rectangle<float> grown (juce::Rectangle<float> r, float by)
{
    return { r.getX() - by, r.getY() - by, juce::jmax (0.0f, r.getWidth() + 2.0f * by),
             juce::jmax (0.0f, r.getHeight() + 2.0f * by) };
}
} // namespace

void KestrinEditor::requestRepaints (const TickValues& v)
{
    // The dial's pointer follows the charge.
    if (v.c != lastCharge)
        repaintDesign (rect ("charge"));
    lastCharge = v.c;

    if (lamp != lastLamp)
        repaintDesign (rect ("lampLit"));
    lastLamp = lamp;

    // The battery moved, or dissolved in this tick (its first and its last tick included).
    const bool batteryMoved = batteryOffset.x != lastBatteryOffset.x || batteryOffset.y != lastBatteryOffset.y
                              || batteryAngle != lastBatteryAngle;
    if (batteryMoved || v.pBefore < 1.0f)
        repaintDesign (grown (rect ("battery"), 8.0f));

    // The leads, then the bag and tube, are requested here, as their painters draw them.

    lastBatteryAngle = batteryAngle;
    lastBatteryOffset = batteryOffset;
    lastDrop = drop;

    // Once more after the last spark has gone, to clear it.
    if (sparksLive || sparksWereLive)
        repaintDesign (sparkArea);
    sparksWereLive = sparksLive;

    // A cut-out alone does not repaint the screen.
    if (v.traceRan || screenPower != v.p0)
        repaintDesign (rect ("screen"));
}
