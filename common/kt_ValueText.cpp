/*
 * Renders a short value string either as stretched cells of the skin's glyph sheet or, failing
 * that, as body-font text, and returns the width it used so callers can place things around it.
 * The sheet path needs a glyph image with a max scale of at least 1, a valid image for the pixel
 * scale, a non-empty order and non-empty text; otherwise it falls to the font path.
 */
#include "kt_ValueText.h"

#include "kt_ArtImage.h"
#include "kt_LookAndFeel.h"
#include "kt_Skin.h"

namespace kt
{
float drawValueText (juce::Graphics& g, const Skin& skin, const juce::String& text, juce::Rectangle<float> area,
                     juce::Justification justification, float pixelScale, juce::Colour colour)
{
    if (skin.glyphs != nullptr && skin.glyphs->maxScale >= 1 && text.isNotEmpty())
    {
        const auto order = skin.manifest.glyphOrder ("0123456789.-+ ");
        const auto& image = skin.glyphs->forScale (pixelScale);

        if (image.isValid() && order.isNotEmpty())
        {
            // Cells are equal slices of the sheet's width, one per order character; for example, a
            // 140-px sheet with 14 characters gives 10-px cells.
            const int cellWidth = image.getWidth() / order.length();
            const int cellHeight = image.getHeight();

            if (cellWidth > 0 && cellHeight > 0)
            {
                // Every glyph spans the area's height and keeps its cell's proportions.
                const float glyphWidth = area.getHeight() / static_cast<float> (cellHeight) * static_cast<float> (cellWidth);
                // For example, a 20-px-high area on 10x20 cells gives 10-px glyphs, so "12.5"
                // takes 40 px.
                const float total = glyphWidth * static_cast<float> (text.length());

                float x = area.getX();
                if (justification.testFlags (juce::Justification::horizontallyCentred))
                    x += (area.getWidth() - total) / 2.0f;
                else if (justification.testFlags (juce::Justification::right))
                    x += area.getWidth() - total;

                juce::Graphics::ScopedSaveState saved (g);
                g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

                for (auto p = text.getCharPointer(); ! p.isEmpty();)
                {
                    const auto c = p.getAndAdvance();
                    int index = order.indexOfChar (c);
                    if (index < 0)
                        index = order.indexOfChar (juce::CharacterFunctions::toUpperCase (c));

                    if (index >= 0)
                        g.drawImage (image.getClippedImage ({ index * cellWidth, 0, cellWidth, cellHeight }),
                                     { x, area.getY(), glyphWidth, area.getHeight() },
                                     juce::RectanglePlacement::stretchToFit);

                    x += glyphWidth; // a character not on the sheet leaves a blank
                }

                return total;
            }
        }
    }

    g.setColour (colour);
    g.setFont (LookAndFeel::bodyFont (area.getHeight()));
    g.drawText (text, area, justification, false);
    // The font path reports the whole area's width, not the text's measured width.
    return area.getWidth();
}
} // namespace kt
