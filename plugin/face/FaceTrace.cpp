// The heart-monitor trace: a ring of columns written by a sweeping head from a synthetic
// heartbeat. Not written yet: the screen shows no trace.
#include "PluginEditor.h"

float KestrinEditor::ecgAt (float, float) const { return 0.0f; }

void KestrinEditor::advanceTrace (float) {}
