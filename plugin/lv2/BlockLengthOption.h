#pragma once

// The host's buf-size:maxBlockLength option, read as JUCE's LV2 client reads it, so that a
// length JUCE would act on can be judged before JUCE sizes its buffers by it.

#include <lv2/core/lv2.h>

#include <cstdint>

namespace kestrin::lv2
{
// The longest block accepted: 2^24 frames, about 5.8 minutes at 48 kHz. JUCE keeps one
// float buffer of that length per channel (two here), so it asks for 128 MiB at
// instantiation; far longer blocks would ask for gigabytes, and a negative length, cast
// to an int, makes JUCE clear memory it never allocated.
constexpr int64_t maxUsableBlockLength = int64_t { 1 } << 24;

enum class BlockLength
{
    unread, // no option JUCE can read: JUCE refuses the instance itself
    usable, // 1 to maxUsableBlockLength frames
    refused // a value that cannot be meant
};

// Judges the first maxBlockLength entry of the host's options, taking the numeric atom
// types JUCE takes (Bool and Int of 4 bytes, Long of 8, Float of 4, Double of 8).
BlockLength judgeBlockLength (const LV2_Feature* const* features);
} // namespace kestrin::lv2
