// The CHARGE dial's pointer and the sparks at the battery's terminals. Not drawn yet.
#include "PluginEditor.h"

void KestrinEditor::paintSparks (juce::Graphics&) const {}

void KestrinEditor::paintPointer (juce::Graphics&) const {}
