/*
 * Draws the lamp either as one frame of the skin's "lamp" strip, chosen by the state's number, or
 * as a palette-coloured disc with a translucent halo while not off. setState builds the
 * accessibility description from the title and a word, so the constructor's ": off" text matches
 * what setState (off, "") would produce.
 */
#include "kt_Lamp.h"

#include "kt_Colours.h"
#include "kt_Skin.h"
#include "kt_StaticTextAccess.h"

namespace kt
{
namespace
{
juce::Colour colourOf (Lamp::State state)
{
    // The off state breaks out of the switch and takes the outline colour, the same colour as an
    // unlit disc.
    switch (state)
    {
        case Lamp::State::warn: return colours::warn;
        case Lamp::State::good: return colours::good;
        case Lamp::State::accent: return colours::accent;
        case Lamp::State::off: break;
    }
    return colours::outline;
}
} // namespace

Lamp::Lamp (const juce::String& name)
{
    setTitle (name);
    setDescription (name + ": off");
    setInterceptsMouseClicks (false, false);
}

Lamp::~Lamp() = default;

void Lamp::setState (State newState, const juce::String& word)
{
    const auto description = getTitle() + ": " + (word.isEmpty() ? juce::String ("off") : word);

    // Nothing is announced or repainted when both the state and the text are unchanged, so
    // repeated calls with the same values stay silent.
    if (newState == state && description == getDescription())
        return;

    state = newState;
    announceDescription (*this, description);
    repaint();
}

void Lamp::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();

    // A maxScale below 1 marks a piece with no usable resolution, so the lamp is drawn as a vector
    // disc instead.
    if (skin != nullptr && skin->lamp != nullptr && skin->lamp->maxScale >= 1)
    {
        const int n = skin->manifest.frames ("lamp", 3);
        // Clamps the state to the strip's length: with the default 3 frames, accent (3) shows
        // frame 2.
        const int frame = juce::jmin (static_cast<int> (state), n - 1);
        // If drawFrame reports failure, painting falls through to the vector disc.
        if (skin->lamp->drawFrame (g, b, skin->pixelScale (g), frame, n))
            return;
    }

    const auto colour = colourOf (state);
    const float d = juce::jmin (b.getWidth(), b.getHeight());
    const float c = 0.12f * d;
    const float s = juce::jmax (d - 2.0f * c, 0.0f);
    const juce::Rectangle<float> inner (b.getX() + (b.getWidth() - d) / 2.0f + c, b.getY() + (b.getHeight() - d) / 2.0f + c, s, s);

    g.setColour (colour);
    g.fillEllipse (inner);

    if (state != State::off)
    {
        // With d = 50 the disc is inset by 6 and the halo grows by 7, so the halo runs 1 px past
        // the bounds and is clipped there.
        const float grow = 0.14f * d;
        const float side = juce::jmax (s + 2.0f * grow, 0.0f);
        g.setColour (colour.withAlpha (0.25f));
        g.fillEllipse (inner.getX() - grow, inner.getY() - grow, side, side);
    }

    g.setColour (colours::background.withAlpha (0.6f));
    g.drawEllipse (inner, juce::jmax (0.06f * d, 1.0f));
}

std::unique_ptr<juce::AccessibilityHandler> Lamp::createAccessibilityHandler()
{
    return staticTextHandler (*this);
}
} // namespace kt
