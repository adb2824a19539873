/*
 * Draws the shared background of framed widgets, trying bezel art first, then nothing over panel
 * art, then a vector box.
 */
#include "kt_FramedBackground.h"

#include "kt_Colours.h"
#include "kt_Skin.h"

namespace kt
{
void drawFramedBackground (juce::Graphics& g, const Skin* skin, juce::Rectangle<float> bounds, float cornerRadius)
{
    const float w = bounds.getWidth(), h = bounds.getHeight();

    // Zero-size bounds skip the bezel but still reach the tests below.
    if (skin != nullptr && skin->bezel != nullptr && skin->bezel->maxScale >= 1 && w > 0.0f && h > 0.0f)
        if (const auto& image = skin->bezel->forScale (skin->pixelScale (g)); image.isValid())
        {
            g.drawImage (image, bounds, juce::RectanglePlacement::stretchToFit);
            return;
        }

    if (skin != nullptr && skin->panel != nullptr && skin->panel->maxScale >= 1)
        return;

    g.setColour (colours::background.darker (0.4f));
    g.fillRoundedRectangle (bounds, cornerRadius);
    g.setColour (colours::outline);
    // Inset by half a pixel so the 1 px outline falls inside the bounds. Sizes are clamped at zero
    // for bounds under 1 px.
    g.drawRoundedRectangle (bounds.getX() + 0.5f, bounds.getY() + 0.5f, juce::jmax (0.0f, w - 1.0f),
                            juce::jmax (0.0f, h - 1.0f), cornerRadius, 1.0f);
}
} // namespace kt
