/*
 * Maps JUCE colour ids to the kit palette and overrides rotary slider, button background and
 * toggle painting. Each draw path first tries the skin's art. If the piece is absent, lacks
 * resolution, or its drawFrame or drawRotated call returns false, the path falls back to vector
 * drawing. The skin pointer is read at each paint, so changing it takes effect on the next
 * repaint.
 */
#include "kt_LookAndFeel.h"

#include "kt_ArtImage.h"
#include "kt_ArtStore.h"
#include "kt_Colours.h"
#include "kt_Skin.h"
#include "kt_ValueText.h"

namespace kt
{
namespace
{
// A null piece, or one whose maxScale is below 1, counts as absent.
bool hasResolution (const ArtImage* art) { return art != nullptr && art->maxScale >= 1; }

// Frame count of a strip, or 0 when the manifest does not give one.
int manifestFrames (const Skin& skin, const juce::String& artName)
{
    const auto value = skin.manifest.lookup ("frames." + artName);
    // A present but zero or negative count reads as 1. An absent key gives 0, which
    // drawRotarySlider treats the same as 1: a single image rotated to the angle.
    return value.isVoid() ? 0 : juce::jmax (1, static_cast<int> (value));
}

void drawVectorKnob (juce::Graphics& g, juce::Rectangle<float> bounds, float sliderPos,
                     float startAngle, float endAngle, bool enabled)
{
    const auto centre = bounds.getCentre();
    const float r = juce::jmin (bounds.getWidth(), bounds.getHeight()) / 2.0f;
    // The value maps linearly onto the arc: with a start of -2.5, an end of 2.5 and a position of
    // 0.5, the angle is 0.
    const float angle = startAngle + sliderPos * (endAngle - startAngle);

    const float t = 0.14f * r;
    // The stroke is 14% of the radius but at least 3: r = 40 gives 5.6, while r = 15 gives 2.1,
    // raised to 3.
    const float w = t > 3.0f ? t : 3.0f;
    const float trackRadius = r - w / 2.0f;

    // A knob too small for its stroke would get a negative radius, which JUCE draws
    // as a mirrored arc; nothing sensible fits, so those parts are left out.
    if (trackRadius > 0.0f)
    {
        const juce::PathStrokeType stroke (w, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

        juce::Path track;
        track.addCentredArc (centre.x, centre.y, trackRadius, trackRadius, 0.0f, startAngle, endAngle, true);
        g.setColour (enabled ? colours::accentSoft : colours::outline);
        g.strokePath (track, stroke);

        // At position 0 no value arc is drawn, leaving the bare track.
        if (sliderPos > 0.0f)
        {
            juce::Path value;
            value.addCentredArc (centre.x, centre.y, trackRadius, trackRadius, 0.0f, startAngle, angle, true);
            g.setColour (enabled ? colours::accent : colours::textDim);
            g.strokePath (value, stroke);
        }
    }

    // The body sits 1.4 stroke widths inside the track. For r = 40, w = 5.6 and the track radius
    // is 37.2, so b is 29.36.
    const float b = trackRadius - 1.4f * w;
    if (b <= 0.0f)
        return;

    g.setColour (colours::panel);
    g.fillEllipse (centre.x - b, centre.y - b, 2.0f * b, 2.0f * b);
    g.setColour (colours::outline);
    g.drawEllipse (centre.x - b, centre.y - b, 2.0f * b, 2.0f * b, 1.5f);

    const float pw = 0.12f * b;
    juce::Path pointer;
    // The pointer is built around the origin, starting 4 px inside the body's rim and reaching
    // 0.45 b toward the centre. It is then rotated by the angle and moved to the centre, so angle
    // 0 points straight up.
    if (pw > 3.0f)
        pointer.addRoundedRectangle (-pw / 2.0f, 4.0f - b, pw, 0.45f * b, pw / 2.0f);
    else
        pointer.addRoundedRectangle (-1.5f, 4.0f - b, 3.0f, 0.45f * b, 1.5f);
    g.setColour (colours::text);
    g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (centre));
}
} // namespace

LookAndFeel::LookAndFeel()
{
    setColour (juce::ResizableWindow::backgroundColourId, colours::background);
    setColour (juce::Slider::rotarySliderFillColourId, colours::accent);
    setColour (juce::Slider::rotarySliderOutlineColourId, colours::accentSoft);
    setColour (juce::Slider::thumbColourId, colours::text);
    setColour (juce::Slider::textBoxTextColourId, colours::text);
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::Label::textColourId, colours::text);
    setColour (juce::TextButton::buttonColourId, colours::panel);
    setColour (juce::TextButton::buttonOnColourId, colours::accent);
    setColour (juce::TextButton::textColourOffId, colours::text);
    setColour (juce::TextButton::textColourOnId, colours::background);
    setColour (juce::ToggleButton::textColourId, colours::text);
    setColour (juce::ToggleButton::tickColourId, colours::accent);
    setColour (juce::ComboBox::backgroundColourId, colours::panel);
    setColour (juce::ComboBox::textColourId, colours::text);
    setColour (juce::ComboBox::outlineColourId, colours::outline);
    setColour (juce::PopupMenu::backgroundColourId, colours::panel);
    setColour (juce::PopupMenu::textColourId, colours::text);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, colours::accent);
    setColour (juce::PopupMenu::highlightedTextColourId, colours::background);
}

LookAndFeel::~LookAndFeel() = default;

juce::Font LookAndFeel::titleFont (float height) { return juce::Font (height, juce::Font::bold); }

juce::Font LookAndFeel::bodyFont (float height) { return juce::Font (height); }

void LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // The 6 px inset on every side keeps art and vector strokes inside the slider's area.
    const auto bounds = juce::Rectangle<int> (x, y, width, height).toFloat().reduced (6.0f);
    const float angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

    if (skin != nullptr && skin->store != nullptr)
    {
        // Each slider can name its own art through the "ktKnobArt" property. Without the property
        // it uses "knob".
        const auto artName = slider.getProperties().getWithDefault ("ktKnobArt", "knob").toString();

        if (const auto* art = skin->store->find (artName))
        {
            const float ps = skin->pixelScale (g);
            const int n = manifestFrames (*skin, artName);
            juce::Rectangle<float> drawn;
            bool ok = false;

            // A strip of n frames shows frame round((n - 1) * position): for n = 61 at 0.25, that
            // is frame 15.
            if (n > 1)
            {
                drawn = bounds;
                ok = art->drawFrame (g, drawn, ps, juce::roundToInt (static_cast<float> (n - 1) * sliderPos), n);
            }
            else
            {
                // A single image is rotated inside a centred square, so a non-square slider does
                // not stretch it.
                const float side = juce::jmin (bounds.getWidth(), bounds.getHeight());
                drawn = { bounds.getX() + (bounds.getWidth() - side) / 2.0f,
                          bounds.getY() + (bounds.getHeight() - side) / 2.0f, side, side };
                ok = art->drawRotated (g, drawn, ps, angle);
            }

            if (ok)
            {
                // A disabled slider is dimmed by painting 55% background over exactly the area the
                // art covered.
                if (! slider.isEnabled())
                {
                    g.setColour (colours::background.withAlpha (0.55f));
                    g.fillRect (drawn);
                }
                return;
            }
        }
    }

    // Reached when there is no skin, no store or no named piece, or when the art failed to draw.
    drawVectorKnob (g, bounds, sliderPos, rotaryStartAngle, rotaryEndAngle, slider.isEnabled());
}

void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                        bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto r = button.getLocalBounds().toFloat().reduced (1.0f);

    if (skin != nullptr && hasResolution (skin->button))
    {
        // The strip defaults to 2 frames. Index 0 is normal, 1 is pressed or toggled on, and 2 is
        // hover, used only if a third frame exists. The jmin keeps a one-frame strip on frame 0.
        const int n = skin->manifest.frames ("button", 2);
        int index = 0;
        if (shouldDrawButtonAsDown || button.getToggleState())
            index = 1;
        else if (shouldDrawButtonAsHighlighted && n > 2)
            index = 2;
        index = juce::jmin (index, n - 1);

        if (skin->button->drawFrame (g, r, skin->pixelScale (g), index, n))
            return;
    }

    // The vector fallback ignores the colour argument: the fill is accent when toggled on and
    // panel otherwise, darkened when pressed and brightened on hover.
    auto colour = button.getToggleState() ? colours::accent : colours::panel;
    if (shouldDrawButtonAsDown)
        colour = colour.darker (0.2f);
    else if (shouldDrawButtonAsHighlighted)
        colour = colour.brighter (0.08f);

    g.setColour (colour);
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (colours::outline);
    g.drawRoundedRectangle (r, 6.0f, 1.0f);
}

void LookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                    bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto b = button.getLocalBounds().toFloat();

    if (skin != nullptr && hasResolution (skin->toggle))
    {
        const int n = skin->manifest.frames ("toggle", 2);
        // Frame 0 is off and frame 1 is on, clamped so a one-frame strip always shows frame 0.
        const int index = juce::jmin (button.getToggleState() ? 1 : 0, n - 1);
        const float ps = skin->pixelScale (g);

        if (skin->toggle->drawFrame (g, b, ps, index, n))
        {
            if (shouldDrawButtonAsHighlighted && ! shouldDrawButtonAsDown)
            {
                g.setColour (colours::text.withAlpha (0.08f));
                g.fillRoundedRectangle (b, 4.0f);
            }

            // Panel art carries the toggle's lettering.
            if (hasResolution (skin->panel))
                return;

            // The text band is inset by 30% of the height at top and bottom and by 2 px at the
            // sides: a height of 30 leaves a 12 px band.
            const float inset = 0.3f * b.getHeight();
            const juce::Rectangle<float> textArea (b.getX() + 2.0f, b.getY() + inset,
                                                   juce::jmax (0.0f, b.getWidth() - 4.0f),
                                                   juce::jmax (0.0f, b.getHeight() - 2.0f * inset));
            drawValueText (g, *skin, button.getButtonText(), textArea, juce::Justification::centred, ps, colours::text);
            return;
        }
    }

    // This fallback goes through drawButtonBackground, so it can still use button art when the
    // toggle art is missing. The text switches to the background colour because the fill is accent
    // while on.
    drawButtonBackground (g, button, juce::Colours::transparentBlack, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    g.setColour (button.getToggleState() ? colours::background : colours::text);
    g.setFont (bodyFont (14.0f));
    g.drawText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, true);
}

// Returns the label's own font, so fonts set on labels by widgets are not overridden.
juce::Font LookAndFeel::getLabelFont (juce::Label& label) { return label.getFont(); }

juce::Label* LookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // The base class creates the label, and only its font and justification are changed here.
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    label->setFont (bodyFont (14.0f));
    label->setJustificationType (juce::Justification::centred);
    return label;
}
} // namespace kt
