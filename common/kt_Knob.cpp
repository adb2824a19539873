#include "kt_Knob.h"

#include "kt_ArtStore.h"
#include "kt_LookAndFeel.h"
#include "kt_Skin.h"

#include <cmath>
#include <utility>

namespace kt
{
namespace
{
const juce::Identifier knobArtProperty ("ktKnobArt");
constexpr int labelHeight = 18;

// Moves a negative start angle, and the end with it, up by whole turns into [0, 2 pi):
// the same dial positions without negative angles. One fmod step in double, so huge
// angles cannot stall it. Within one turn (a start from -2 pi up) both results are bit
// for bit the float sums of adding 2 pi once. Within two turns the start still is, but
// the end is rounded once where adding 2 pi twice rounds twice, so it can differ from
// that by one float step.
std::pair<float, float> withoutNegativeStart (float start, float end)
{
    if (! (start < 0.0f))
        return { start, end };

    constexpr double turn = 6.2831855f;
    double r = std::fmod (static_cast<double> (start), turn); // in (-turn, 0]
    r = r < 0.0 ? r + turn : 0.0;                             // an exact multiple lands on +0
    const double shift = r - static_cast<double> (start);
    return { static_cast<float> (r), static_cast<float> (static_cast<double> (end) + shift) };
}
} // namespace

Knob::Knob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, const juce::String& name)
    : attachment (state, parameterID, slider)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setVectorTextBox();
    slider.setTitle (name);
    slider.setDescription (name);
    addAndMakeVisible (slider);

    nameLabel.setText (name, juce::dontSendNotification);
    nameLabel.setJustificationType (juce::Justification::centred);
    nameLabel.setFont (LookAndFeel::bodyFont (14.0f));
    nameLabel.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (nameLabel);

    // The window never takes the mouse, so it cannot block the dial under it.
    valueWindow.setTitle (name);
    valueWindow.setInterceptsMouseClicks (false, false);
    valueWindow.setVisible (false);
    addChildComponent (valueWindow);

    // Enter and exit events of the slider and its text box reach the knob too.
    slider.addMouseListener (this, true);

    slider.onValueChange = [this] { updateValueText(); };
}

Knob::~Knob()
{
    slider.removeMouseListener (this);
}

void Knob::setVectorTextBox()
{
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 72, 18);
}

void Knob::showValueText()
{
    const auto value = slider.getTextFromValue (slider.getValue());
    valueWindow.setText (value, value);
}

void Knob::updateValueText()
{
    if (valueWindowActive)
        showValueText();
}

bool Knob::artMode() const
{
    if (skin == nullptr || skin->store == nullptr)
        return false;

    const auto name = slider.getProperties().getWithDefault (knobArtProperty, "knob").toString();
    return skin->store->find (name) != nullptr;
}

void Knob::setSkin (const Skin* newSkin, const juce::String& artName)
{
    skin = newSkin;
    slider.getProperties().set (knobArtProperty, artName);
    valueWindow.skin = newSkin;
    valueWindow.repaint();

    if (artMode())
    {
        // Panel art carries the knob's name.
        nameLabel.setVisible (skin->panel == nullptr || skin->panel->maxScale < 1);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        valueWindowActive = valueWindowEnabled;

        const auto current = slider.getRotaryParameters();
        const juce::Range<float> fallback { current.startAngleRadians, current.endAngleRadians };
        auto angles = skin->manifest.knobAngles (fallback);
        if (! std::isfinite (angles.getStart()) || ! std::isfinite (angles.getEnd()))
            angles = fallback;

        const auto [start, end] = withoutNegativeStart (angles.getStart(), angles.getEnd());
        if (end > start)
            slider.setRotaryParameters (start, end, true);
    }
    else
    {
        nameLabel.setVisible (true);
        setVectorTextBox();
        valueWindowActive = false;
        valueWindow.setVisible (false);
    }

    resized();
    repaint();
}

void Knob::setNameVisible (bool visible)
{
    nameLabel.setVisible (visible);
    resized();
}

void Knob::setValueWindowEnabled (bool enabled)
{
    valueWindowEnabled = enabled;
    if (enabled && artMode())
    {
        valueWindowActive = true; // shows at the next hover
    }
    else
    {
        valueWindowActive = false;
        valueWindow.setVisible (false);
    }
}

void Knob::resized()
{
    const auto b = getLocalBounds();
    int y = b.getY(), h = b.getHeight();

    if (nameLabel.isVisible())
    {
        const int labelH = juce::jmin (labelHeight, b.getHeight());
        nameLabel.setBounds (b.getX(), b.getY(), b.getWidth(), labelH);
        y += labelH;
        h -= labelH;
    }

    slider.setBounds (b.getX(), y, b.getWidth(), h);

    // Over the lower middle of the dial.
    const float w = static_cast<float> (b.getWidth()), hf = static_cast<float> (h);
    const float ww = 0.62f * w, wh = 0.24f * hf;
    valueWindow.setBounds (juce::roundToInt (static_cast<float> (b.getX()) + (w - ww) / 2.0f),
                           juce::roundToInt (static_cast<float> (y) + (hf - wh) / 2.0f + 0.22f * hf),
                           juce::roundToInt (ww), juce::roundToInt (wh));
}

void Knob::mouseEnter (const juce::MouseEvent&)
{
    if (! valueWindowActive)
        return;

    showValueText();
    valueWindow.setVisible (true);
}

void Knob::mouseExit (const juce::MouseEvent&)
{
    if (! isMouseOverOrDragging (true))
        valueWindow.setVisible (false);
}
} // namespace kt
