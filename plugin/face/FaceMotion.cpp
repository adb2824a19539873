// Everything on the face that moves: battery jolts and stalls, the two lead springs, the
// bag's swing and squash, the liquid and its bubbles, and the sparks. Not animated yet:
// each step leaves its state at rest.
#include "PluginEditor.h"

void KestrinEditor::stepJolts (const TickValues&) {}

void KestrinEditor::stepLeadSprings (const TickValues&) {}

void KestrinEditor::stepBag (const TickValues&) {}

void KestrinEditor::stepBubbles (const TickValues&) {}

void KestrinEditor::stepCrackleSparks (const TickValues&) {}

void KestrinEditor::stepSparkAgeing (const TickValues&) {}

void KestrinEditor::spawnSpark (float, float, float, float, float, float) {}

int KestrinEditor::sparkPointCount() const { return 0; }
