/*
 * Paints the editor's logo button from the skin's "logo" art, stretched to the bounds and shrunk
 * while pressed. It adds a faint ellipse on hover and an accent ring on keyboard focus. Without a
 * skin, a store or a logo piece it draws nothing, not even the focus ring.
 */
#include "kt_EditorBase.h"

#include "kt_Colours.h"

namespace kt
{
EditorBase::LogoBadge::LogoBadge (const juce::String& name) : juce::Button (name) {}

EditorBase::LogoBadge::~LogoBadge() = default;

void EditorBase::LogoBadge::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    if (skin == nullptr || skin->store == nullptr)
        return;

    static const juce::String logoName ("logo"); // made once, not at every paint
    const auto* art = skin->store->find (logoName);
    if (art == nullptr)
        return;

    auto r = getLocalBounds().toFloat();
    if (shouldDrawButtonAsDown)
    {
        // Pressed: the same inset on every side, taken from the width.
        const float d = 0.04f * r.getWidth();
        // For a width of 100 the inset is 4, giving a 92 by (height - 8) area. The jmax calls keep
        // a tiny button from getting a negative size.
        r = { r.getX() + d, r.getY() + d, juce::jmax (0.0f, r.getWidth() - 2.0f * d), juce::jmax (0.0f, r.getHeight() - 2.0f * d) };
    }

    if (r.getWidth() > 0.0f && r.getHeight() > 0.0f)
        if (const auto& image = art->forScale (skin->pixelScale (g)); image.isValid())
            g.drawImage (image, r, juce::RectanglePlacement::stretchToFit);

    // The hover tint applies only when not pressed, so it always covers the uninset bounds.
    if (shouldDrawButtonAsHighlighted && ! shouldDrawButtonAsDown)
    {
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.fillEllipse (r);
    }

    if (hasKeyboardFocus (false))
    {
        g.setColour (colours::accent);
        g.drawEllipse (r.reduced (1.0f), 1.5f);
    }
}
} // namespace kt
