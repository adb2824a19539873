// The drip tube, warped between the bag's moving top and the battery's moving foot. Not
// drawn yet.
#include "PluginEditor.h"

juce::Point<float> KestrinEditor::tubeTopOffset() const { return {}; }

void KestrinEditor::paintTube (juce::Graphics&, float) {}
