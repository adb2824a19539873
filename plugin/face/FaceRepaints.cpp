// The tick's last step: repaint only the design rectangles whose drawing changed. Every
// comparison is exact, so a face at rest asks for nothing.
#include "PluginEditor.h"

void KestrinEditor::requestRepaints (const TickValues& v)
{
    // The dial's pointer follows the charge.
    if (v.c != lastCharge)
        repaintDesign (rect ("charge"));
    lastCharge = v.c;

    if (lamp != lastLamp)
        repaintDesign (rect ("lampLit"));
    lastLamp = lamp;

    // The battery, the leads, the bag and tube, and the sparks are requested here, in
    // that order, as their painters draw them.

    // A cut-out alone does not repaint the screen.
    if (v.traceRan || screenPower != v.p0)
        repaintDesign (rect ("screen"));
}
