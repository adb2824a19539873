#pragma once

// The text inside a saved state: JUCE's binary envelope around one XML element. States
// come from files users exchange, so the text is checked before JUCE parses it.

#include "XmlTextCheck.h"

#include <juce_core/juce_core.h>

#include <memory>

namespace kestrin::stateText
{
// Far above what the engine writes (a root with a seed and one parameter, under 200
// bytes), and small enough that restoring the largest accepted state stays quick.
inline constexpr XmlTextLimits limits { 16384, 8 };

// At least as long as any text JUCE writes for a parameter value between 0 and 100: the
// room a value may take when a state is saved again.
inline constexpr int longestValueText = 24;

// What the check found in a blob's text (XmlTextFault::none when it passed).
XmlTextFault checkBlob (const void* data, int sizeInBytes);

// What is wrong with a blob in juce::MemoryBlock's text form ("<size>." then six bits a
// character), as hosts and the Standalone's settings file keep a state. JUCE decodes it
// into a block of the size given, unchecked: -1 or 2^31 throws, 2^31 - 1 allocates 2 GB.
enum class BlockTextFault
{
    none,
    sizeNotPlain,   // not 1 to 9 decimal digits and a '.'
    tooLarge,       // larger than the largest blob a state within the limits makes
    badCharacter,   // a character outside JUCE's 64-character table
    wrongLength,    // not exactly as many characters as the size needs
};

const char* describe (BlockTextFault) noexcept;

// The text up to its first NUL or `size`, whichever comes first, as JUCE reads it.
BlockTextFault checkBlockText (const char* text, size_t size) noexcept;

// The blob's XML element when the envelope is recognised (longer than 8 bytes, JUCE's
// magic, a positive count; the text is the smaller of the count and the bytes present)
// and its text passes the check; otherwise null.
std::unique_ptr<juce::XmlElement> readXml (const void* data, int sizeInBytes);
} // namespace kestrin::stateText
