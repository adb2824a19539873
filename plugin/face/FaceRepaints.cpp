// The tick's last step: repaint only the design rectangles whose drawing changed. Every
// comparison is exact, so a face at rest asks for nothing. It also moves the bag's shown
// pose on, in steps, which the bag and the tube are drawn with.
#include "PluginEditor.h"

#include "FacePixels.h"

namespace
{
// A swing that moves no corner of the bag by more than this (design px) is not drawn yet.
constexpr float bagStep = 1.0f / 32.0f;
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

    // The battery in its pose, or dissolving (the tick that completes a dissolve included).
    const bool batteryMoved = batteryOffset != lastBatteryOffset || batteryAngle != lastBatteryAngle;
    if (batteryMoved || v.pBefore < 1.0f)
        repaintDesign (face::grown (rect ("battery"), 8.0f));

    // The leads, against what their image was last rendered for.
    if (fastPos != leadsKey.fastPos || slowPos != leadsKey.slowPos || batteryOffset != leadsKey.batteryOffset
        || batteryAngle != leadsKey.batteryAngle)
        repaintDesign (leadsRepaintArea);

    // The bag follows its motion in steps; the tube hangs from it. A bag last drawn with
    // bubbles is drawn again once they are all gone, or the last would stay on screen.
    const auto pose = bagTransform();
    const bool atRest = bagAngle == 0.0f && squash == 0.0f;
    const bool bagRepaint = drop != lastDrop || anyBubbleActive || composedHadBubbles
                         || (pose != shownBagTransform && (atRest || bagShift (pose, shownBagTransform) > bagStep));
    if (bagRepaint)
    {
        if (pose != shownBagTransform)
            shownBagTransform = pose;
        repaintDesign (face::grown (bagArea(), 1.0f));
        repaintDesign (face::grown (rect ("tube"), 16.0f));
    }
    else if (batteryMoved)
    {
        // The tube's foot moves with the battery.
        repaintDesign (face::grown (rect ("tube"), 16.0f));
    }

    lastBatteryAngle = batteryAngle;
    lastBatteryOffset = batteryOffset;
    lastDrop = drop;

    // Once more after the last spark died, to clear it.
    if (sparksLive || sparksWereLive)
        repaintDesign (sparkRepaintArea);
    sparksWereLive = sparksLive;

    // A cut-out alone does not repaint the screen.
    if (v.traceRan || screenPower != v.p0)
        repaintDesign (rect ("screen"));
}
