/*
 * A display-only component that paints a framed background and centres its text over it through
 * drawValueText, in the dim or normal text colour. setText rebuilds the accessible description and
 * announces and repaints only when the text or description changed. setDimmed repaints only on a
 * real change.
 */
#include "kt_ValueWindow.h"

#include "kt_Colours.h"
#include "kt_FramedBackground.h"
#include "kt_Skin.h"
#include "kt_StaticTextAccess.h"
#include "kt_ValueText.h"

namespace kt
{
ValueWindow::ValueWindow (const juce::String& title)
{
    setTitle (title);
    // The window takes clicks itself, and its children take none.
    setInterceptsMouseClicks (true, false);
}

ValueWindow::~ValueWindow() = default;

void ValueWindow::setText (const juce::String& newText, const juce::String& description)
{
    const auto shown = description.isNotEmpty() ? description : newText;
    const auto newDescription = getTitle() + ": " + shown;

    if (newText == text && newDescription == getDescription())
        return;

    text = newText;
    announceDescription (*this, newDescription);
    repaint();
}

void ValueWindow::setDimmed (bool shouldBeDimmed)
{
    if (dimmed == shouldBeDimmed)
        return;
    dimmed = shouldBeDimmed;
    repaint();
}

void ValueWindow::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    const float ps = skin != nullptr ? skin->pixelScale (g) : 1.0f;

    drawFramedBackground (g, skin, b, 4.0f);

    if (text.isEmpty())
        return;

    // The text band is textHeight of the height, centred vertically; at 0.62 and 50 px high,
    // insetY is 9.5 px on each side.
    const float insetY = (1.0f - textHeight) * b.getHeight() * 0.5f;
    const float insetX = 0.06f * b.getWidth();
    const juce::Rectangle<float> textArea (b.getX() + insetX, b.getY() + insetY,
                                           juce::jmax (0.0f, b.getWidth() - 2.0f * insetX),
                                           juce::jmax (0.0f, b.getHeight() - 2.0f * insetY));
    // A default-constructed Skin is passed when none is set, because drawValueText takes a
    // reference.
    const Skin noSkin;
    drawValueText (g, skin != nullptr ? *skin : noSkin, text, textArea, juce::Justification::centred, ps,
                   dimmed ? colours::textDim : colours::text);
}

std::unique_ptr<juce::AccessibilityHandler> ValueWindow::createAccessibilityHandler()
{
    return staticTextHandler (*this);
}
} // namespace kt
