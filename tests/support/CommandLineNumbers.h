#pragma once

// Numbers read from a command line by the benchmarks and tools: the whole argument must be
// the number ("x", "" and "3x" are not), so a mistyped value is refused, never read as 0.

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace cmdline
{
// A whole decimal number within [low, high], or nothing.
inline std::optional<int> wholeNumber (const char* text, long low, long high)
{
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol (text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || value < low || value > high)
        return std::nullopt;
    return static_cast<int> (value);
}

// A finite decimal number, or nothing.
inline std::optional<float> decimalNumber (const char* text)
{
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof (text, &end);
    if (end == text || *end != '\0' || errno != 0 || ! std::isfinite (value))
        return std::nullopt;
    return value;
}
} // namespace cmdline
