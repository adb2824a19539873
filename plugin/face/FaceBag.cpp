// The drip bag: its pose, the area it can cover, and its picture composed from the empty
// bag, the liquid at its level, the bubbles and the outline. Not drawn yet.
#include "PluginEditor.h"

juce::AffineTransform KestrinEditor::bagTransform() const { return {}; }

float KestrinEditor::bagShift (const juce::AffineTransform&, const juce::AffineTransform&) const { return 0.0f; }

juce::Rectangle<float> KestrinEditor::bagArea() const { return {}; }

void KestrinEditor::composeBag (float) {}

void KestrinEditor::paintBag (juce::Graphics&, float) {}
