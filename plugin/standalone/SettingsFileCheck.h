#pragma once

// The Standalone's settings file is read by JUCE's XML reader at every start, and some of
// its values are read again (as XML, or as a size-prefixed block) later on. A damaged or
// crafted file could hang or crash the program each time it starts, so it is checked
// first; one that fails is set aside, never overwritten.

#include "XmlTextCheck.h"

#include <juce_core/juce_core.h>

namespace kestrin::settingsFile
{
// Far above the one or two kilobytes the program writes, with room for a saved state at
// the largest size the engine restores.
inline constexpr XmlTextLimits limits { 262144, 16 };

// Why the file cannot be read safely, or an empty string when it can or does not exist.
juce::String problem (const juce::File& file);

// Renames the file beside itself as "<name>.unreadable" (numbered when that is taken).
// Returns the new file, or File() when it could not be moved.
juce::File setAside (const juce::File& file);
} // namespace kestrin::settingsFile
