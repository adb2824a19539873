#include "kt_ValueWindow.h"

#include "kt_Colours.h"
#include "kt_Skin.h"
#include "kt_ValueText.h"

namespace kt
{
ValueWindow::ValueWindow (const juce::String& title)
{
    setTitle (title);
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
    setDescription (newDescription);
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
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

    const juce::Image* bezel = nullptr;
    if (skin != nullptr && skin->bezel != nullptr && skin->bezel->maxScale >= 1 && b.getWidth() > 0.0f && b.getHeight() > 0.0f)
        if (const auto& image = skin->bezel->forScale (ps); image.isValid())
            bezel = &image;

    if (bezel != nullptr)
    {
        g.drawImage (*bezel, b, juce::RectanglePlacement::stretchToFit);
    }
    else if (skin == nullptr || skin->panel == nullptr || skin->panel->maxScale < 1)
    {
        g.setColour (colours::background.darker (0.4f));
        g.fillRoundedRectangle (b, 4.0f);
        g.setColour (colours::outline);
        g.drawRoundedRectangle (b.getX() + 0.5f, b.getY() + 0.5f, juce::jmax (0.0f, b.getWidth() - 1.0f),
                                juce::jmax (0.0f, b.getHeight() - 1.0f), 4.0f, 1.0f);
    }
    // With panel art and no bezel the panel shows through.

    if (text.isEmpty())
        return;

    const float insetY = (1.0f - textHeight) * b.getHeight() * 0.5f;
    const float insetX = 0.06f * b.getWidth();
    const juce::Rectangle<float> textArea (b.getX() + insetX, b.getY() + insetY,
                                           juce::jmax (0.0f, b.getWidth() - 2.0f * insetX),
                                           juce::jmax (0.0f, b.getHeight() - 2.0f * insetY));
    const Skin noSkin;
    drawValueText (g, skin != nullptr ? *skin : noSkin, text, textArea, juce::Justification::centred, ps,
                   dimmed ? colours::textDim : colours::text);
}

std::unique_ptr<juce::AccessibilityHandler> ValueWindow::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::staticText,
                                                         juce::AccessibilityActions {},
                                                         juce::AccessibilityHandler::Interfaces {});
}
} // namespace kt
