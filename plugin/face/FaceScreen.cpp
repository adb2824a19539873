// The monitor screen: the trace drawn as glowing phosphor in the screen's perspective.
// Not drawn yet.
#include "PluginEditor.h"

namespace
{
[[maybe_unused]] const juce::Colour phosphor (0xffa8ff7e);
} // namespace

void KestrinEditor::paintScreen (juce::Graphics&) const {}
