/*
 * Builds the plugin's about panel: three centred labels (name, version, tagline) above a button
 * that opens the home page in the default browser and one that hides the panel. The constructor
 * sets text, fonts and colours once; paint draws an opaque background with a thin accent strip
 * along the top, and resized stacks the five children in one column centred in the panel.
 */
#include "kt_EditorBase.h"

#include "kt_Colours.h"

namespace kt
{
EditorBase::AboutPanel::AboutPanel() : webButton (KT_WEB_DOMAIN), closeButton ("Close")
{
    setOpaque (true);

    titleLabel.setText (JucePlugin_Name, juce::dontSendNotification);
    titleLabel.setFont (LookAndFeel::titleFont (26.0f));
    titleLabel.setColour (juce::Label::textColourId, colours::text);

    versionLabel.setText (juce::String ("Version ") + JucePlugin_VersionString, juce::dontSendNotification);
    versionLabel.setFont (LookAndFeel::bodyFont (13.0f));
    versionLabel.setColour (juce::Label::textColourId, colours::textDim);

    taglineLabel.setText (juce::String ("Free, from ") + JucePlugin_Manufacturer + ".", juce::dontSendNotification);
    taglineLabel.setFont (LookAndFeel::bodyFont (14.0f));
    taglineLabel.setColour (juce::Label::textColourId, colours::textDim);

    for (auto* label : { &titleLabel, &versionLabel, &taglineLabel })
    {
        label->setJustificationType (juce::Justification::centred);
        addAndMakeVisible (*label);
    }

    // Only the build-time home page is ever opened: the build allows it a safe character set.
    webButton.onClick = [] { juce::URL (KT_HOME_PAGE).launchInDefaultBrowser(); };
    // Close only hides the panel, so its owner keeps it and can show it again.
    closeButton.onClick = [this] { setVisible (false); };
    webButton.setTitle (juce::String ("Open ") + KT_WEB_DOMAIN);

    addAndMakeVisible (webButton);
    addAndMakeVisible (closeButton);
}

EditorBase::AboutPanel::~AboutPanel() = default;

void EditorBase::AboutPanel::paint (juce::Graphics& g)
{
    g.fillAll (colours::background);
    g.setColour (colours::accentSoft);
    // The accent strip is 3 px tall, or the whole panel's height if that is less.
    g.fillRect (getLocalBounds().withHeight (juce::jmin (3, getHeight())));
}

void EditorBase::AboutPanel::resized()
{
    const auto b = getLocalBounds();
    // Leaves at least 12 px each side and caps the column at 300 px: a 400 px panel gets w = 300
    // and x0 = 50.
    const int w = juce::jmin (b.getWidth() - 24, 300);
    const int x0 = b.getX() + (b.getWidth() - w) / 2;
    // 166 is the stack's full height (the close button's top at 138 plus its 28); a panel shorter
    // than that gives a negative offset, and the stack spills out equally above and below.
    const int y0 = b.getY() + (b.getHeight() - 166) / 2;

    titleLabel.setBounds (x0, y0, w, 38);
    versionLabel.setBounds (x0, y0 + 38, w, 28);
    taglineLabel.setBounds (x0, y0 + 66, w, 28);
    webButton.setBounds (x0, y0 + 106, w, 28);
    closeButton.setBounds (x0, y0 + 138, w, 28);
}
} // namespace kt
