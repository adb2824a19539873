/*
 * Gives display-only components a static-text accessibility handler and pushes description changes
 * to accessibility clients; announceDescription sets the description even when the component has
 * no handler, but only announces the change when it has one.
 */
#include "kt_StaticTextAccess.h"

namespace kt
{
std::unique_ptr<juce::AccessibilityHandler> staticTextHandler (juce::Component& component)
{
    return std::make_unique<juce::AccessibilityHandler> (component, juce::AccessibilityRole::staticText,
                                                         juce::AccessibilityActions {},
                                                         juce::AccessibilityHandler::Interfaces {});
}

void announceDescription (juce::Component& component, const juce::String& description)
{
    component.setDescription (description);
    // valueChanged prompts clients to re-read the description just set.
    if (auto* handler = component.getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}
} // namespace kt
