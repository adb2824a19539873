/*
 * Fixes the readout as hidden, click-through and not accessible; setting text and painting do
 * nothing.
 */
#include "kt_DevReadout.h"

namespace kt
{
DevReadout::DevReadout()
{
    setInterceptsMouseClicks (false, false);
    setAccessible (false);
    setVisible (false);
}

DevReadout::~DevReadout() = default;

void DevReadout::setText (const juce::String&) {}

void DevReadout::paint (juce::Graphics&) {}
} // namespace kt
