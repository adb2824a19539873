// The moving red and black leads, splatted from their strip textures along chains that
// bend with the battery and the two springs. Not drawn yet.
#include "PluginEditor.h"

void KestrinEditor::Lead::load (const kt::Skin&, const juce::String&) {}

juce::Rectangle<int> KestrinEditor::Lead::splat (float*, int, int, juce::Point<float>, float, juce::Point<float>,
                                                 juce::Point<float>, float, const juce::AffineTransform&)
{
    return {};
}

void KestrinEditor::paintLeads (juce::Graphics&, float) {}

juce::Rectangle<float> KestrinEditor::leadsMovingArea() const { return {}; }
