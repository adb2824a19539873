#include "kt_ArtButton.h"

#include "kt_ArtStore.h"
#include "kt_Colours.h"
#include "kt_Skin.h"
#include "kt_ValueText.h"

namespace kt
{
ArtButton::ArtButton (const juce::String& name) : juce::TextButton (name)
{
    setTitle (name);
    setDescription (name);
}

ArtButton::~ArtButton() = default;

void ArtButton::setLetteringFrame (int index, int count)
{
    letteringFrame = index;
    letteringFrames = count;
    repaint();
}

void ArtButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    if (skin == nullptr || skin->button == nullptr || skin->button->maxScale < 1)
    {
        juce::TextButton::paintButton (g, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
        return;
    }

    const auto b = getLocalBounds().toFloat();
    const float ps = skin->pixelScale (g);
    const int n = skin->manifest.frames ("button", 2);

    int index = 0;
    if (shouldDrawButtonAsDown || getToggleState())
        index = 1;
    else if (shouldDrawButtonAsHighlighted && n > 2)
        index = 2;
    index = juce::jmin (index, n - 1);

    // Art that does not decode gets the look-and-feel's background, as the other widgets do.
    if (! skin->button->drawFrame (g, b, ps, index, n))
        getLookAndFeel().drawButtonBackground (g, *this, findColour (getToggleState() ? buttonOnColourId : buttonColourId),
                                               shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    // The owner states the strip's frame count; drawFrame keeps the index inside it.
    // Lettering that does not decode falls back to the text, so the label never vanishes.
    if (letteringFrame >= 0 && letteringFrames > 0)
        if (const auto* words = skin->art ("words"))
            if (words->drawFrame (g, b, ps, letteringFrame, letteringFrames))
                return;

    const juce::Rectangle<float> textArea (b.getX() + 0.1f * b.getWidth(), b.getY() + 0.3f * b.getHeight(),
                                           juce::jmax (0.0f, 0.8f * b.getWidth()), juce::jmax (0.0f, 0.4f * b.getHeight()));
    drawValueText (g, *skin, getButtonText(), textArea, juce::Justification::centred, ps,
                   getToggleState() ? colours::background : colours::text);
}
} // namespace kt
