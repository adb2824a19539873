/*
 * Builds the editor's single charge knob on the kit's editor base, with help text, and lays it out
 * as the largest square centred in the content area.
 */
#include "PluginEditor.h"

#include "KTArt.h"

namespace
{
// Points the kit at the embedded art resources.
kt::ArtSource artSource() { return { KTArt::namedResourceList, KTArt::namedResourceListSize, KTArt::getNamedResource }; }
} // namespace

KestrinEditor::KestrinEditor (KestrinProcessor& p)
    : kt::EditorBase (p, artSource(), 560, 420),
      knob (p.apvts, "charge", "Charge")
{
    knob.slider.setHelpText ("How much is left in the battery. Full is a working battery and passes audio through "
                             "untouched; as it empties the gain sags under load, the breakup coarsens and the pitch "
                             "droops. Double-click to reset.");
    addAndMakeVisible (knob);
    // The knob built its text box before it had a parent; rebuild it in the kit's look.
    knob.sendLookAndFeelChange();
    setDefaultSize();
}

KestrinEditor::~KestrinEditor() = default;

void KestrinEditor::layoutContent (juce::Rectangle<int> area)
{
    // For example, a 500x300 area gives a 300-px square offset 100 px from the left.
    const int s = juce::jmin (area.getWidth(), area.getHeight());
    knob.setBounds (area.getX() + (area.getWidth() - s) / 2, area.getY() + (area.getHeight() - s) / 2, s, s);
}
