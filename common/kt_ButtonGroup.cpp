/*
 * Builds a radio-style row of art buttons for a choice parameter and keeps them in step with it
 * through a ParameterAttachment. Clicks go out as complete gestures, parameter changes come back
 * through showParameterValue, and resized splits the bounds evenly. The constructor creates every
 * button before the attachment, because sendInitialUpdate lights one of them at once. Each group
 * takes its own radio id from a shared atomic counter.
 */
#include "kt_ButtonGroup.h"

#include <atomic>

namespace kt
{
int nextRadioGroupId()
{
    static std::atomic<int> counter { 0x9B00 };
    // fetch_add returns the value before the increment, so the first caller gets 0x9B00 and the
    // next gets 0x9B01.
    return counter.fetch_add (1);
}

ButtonGroup::ButtonGroup (juce::AudioProcessorValueTreeState& state, const juce::String& parameterID, const juce::String& name)
{
    setTitle (name);
    setDescription (name);
    setFocusContainerType (juce::Component::FocusContainerType::focusContainer);

    parameter = state.getParameter (parameterID);
    // Without the parameter the group stays empty and has no attachment, so resized and
    // showParameterValue have nothing to act on.
    if (parameter == nullptr)
        return;

    // There is one button per value string. The button at index j stands for choice index j, which
    // onClick writes as the parameter's unnormalised value.
    const auto labels = parameter->getAllValueStrings();
    const int id = nextRadioGroupId();
    const int count = labels.size();

    for (int j = 0; j < count; ++j)
    {
        auto* button = buttons.add (std::make_unique<ArtButton> (labels[j]));
        button->setButtonText (labels[j]);
        button->setTitle (labels[j]);
        button->setDescription (name + ": " + labels[j]);
        button->setClickingTogglesState (true);
        button->setRadioGroupId (id, juce::dontSendNotification);
        // Only inner edges are marked connected. With three buttons, the first is connected on its
        // right, the middle on both sides and the last on its left.
        button->setConnectedEdges ((j > 0 ? juce::Button::ConnectedOnLeft : 0) | (j < count - 1 ? juce::Button::ConnectedOnRight : 0));

        // JUCE's radio handling clicks the sibling that goes off too; only the button that
        // is on writes, and the attachment skips a value the parameter already holds.
        button->onClick = [this, button, j] {
            if (attachment != nullptr && button->getToggleState())
                attachment->setValueAsCompleteGesture (static_cast<float> (j));
        };
        addAndMakeVisible (button);
    }

    attachment = std::make_unique<juce::ParameterAttachment> (*parameter, [this] (float value) { showParameterValue (value); },
                                                              state.undoManager);
    // Pushes the current value through showParameterValue so that one button is lit before any
    // user action.
    attachment->sendInitialUpdate();
}

ButtonGroup::~ButtonGroup() = default;

void ButtonGroup::showParameterValue (float value)
{
    // A value outside the button indices, such as -1 or the button count, lights no button.
    const int lit = juce::roundToInt (value);
    for (int i = 0; i < buttons.size(); ++i)
        buttons.getUnchecked (i)->setToggleState (i == lit, juce::dontSendNotification);
}

void ButtonGroup::setVertical (bool shouldBeVertical)
{
    vertical = shouldBeVertical;
    // Lays the buttons out again at once, so the change shows without waiting for a resize.
    resized();
}

void ButtonGroup::setSkin (const Skin* skin)
{
    for (auto* button : buttons)
    {
        button->skin = skin;
        // Repaints each button so the new skin shows at once.
        button->repaint();
    }
}

void ButtonGroup::setHelpText (const juce::String& text)
{
    juce::Component::setHelpText (text);
    // Each button gets the group's help text, so the same help appears whichever button is under
    // the mouse.
    for (auto* button : buttons)
        button->setHelpText (text);
}

void ButtonGroup::resized()
{
    const int n = buttons.size();
    if (n == 0)
        return;

    const auto b = getLocalBounds();
    // A group that is taller than wide stacks even when it is not set vertical.
    const bool stacked = vertical || b.getWidth() < b.getHeight();
    int remaining = stacked ? b.getHeight() : b.getWidth();
    int offset = stacked ? b.getY() : b.getX();

    // Later buttons take the remainder: 100 over three gives 33, 33 and 34.
    for (int i = 0; i < n; ++i)
    {
        // Example with a width of 100 and three buttons: the slices are 100/3 = 33, then 67/2 =
        // 33, then 34/1 = 34.
        const int slice = juce::jmin (remaining / (n - i), remaining);
        auto* button = buttons.getUnchecked (i);
        if (stacked)
            button->setBounds (b.getX(), offset, b.getWidth(), slice);
        else
            button->setBounds (offset, b.getY(), slice, b.getHeight());
        offset += slice;
        remaining -= slice;
    }
}
} // namespace kt
