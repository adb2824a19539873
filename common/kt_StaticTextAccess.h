#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kt
{
// What the kit's widgets that only show a value (lamp, lane, value window) give
// accessibility clients: a static-text handler with no actions or interfaces, so that
// clients read the component's title and description.
std::unique_ptr<juce::AccessibilityHandler> staticTextHandler (juce::Component& component);

// Sets the component's description and, when it has a handler, tells clients that its
// value changed.
void announceDescription (juce::Component& component, const juce::String& description);
} // namespace kt
