#pragma once

// The plug-in's state as an LV2 host stores it: a StateString property holding the state
// blob in juce::MemoryBlock's text form ("<size>." then six bits a character, least
// significant first, from JUCE's own 64-character table).

#include "Lv2Host.h"

#include <string>

namespace lv2test
{
inline const std::string& juceTextTable()
{
    static const std::string table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";
    return table;
}

inline std::string decodeJuceText (const std::string& text)
{
    const auto dot = text.find ('.');
    if (dot == std::string::npos)
        return {};
    const auto size = std::stoul (text.substr (0, dot));
    std::string bytes (size, '\0');
    size_t bit = 0;
    for (size_t i = dot + 1; i < text.size() && bit < size * 8; ++i, bit += 6)
    {
        const auto v = juceTextTable().find (text[i]);
        if (v == std::string::npos)
            return {};
        for (size_t b = 0; b < 6 && bit + b < size * 8; ++b)
            if ((v >> b) & 1u)
                bytes[(bit + b) / 8] = static_cast<char> (bytes[(bit + b) / 8] | (1 << ((bit + b) % 8)));
    }
    return bytes;
}

inline std::string encodeJuceText (const std::string& bytes)
{
    std::string text = std::to_string (bytes.size()) + ".";
    const size_t bits = bytes.size() * 8;
    for (size_t bit = 0; bit < bits; bit += 6)
    {
        unsigned v = 0;
        for (size_t b = 0; b < 6 && bit + b < bits; ++b)
            if ((static_cast<unsigned char> (bytes[(bit + b) / 8]) >> ((bit + b) % 8)) & 1u)
                v |= 1u << b;
        text += juceTextTable()[v];
    }
    return text;
}

// A saved state as Turtle, from the plug-in's StateString property on.
inline std::string stateString (World& w, const LilvState* state)
{
    auto& urids = UridMap::get();
    char* text = lilv_state_to_string (w.world, &urids.mapFeature, &urids.unmapFeature, state, "urn:kestrin:test", nullptr);
    std::string result = text != nullptr ? text : "";
    lilv_free (text);
    return result;
}

inline std::string pluginPart (const std::string& turtle)
{
    const auto key = turtle.find (":StateString>");
    return key == std::string::npos ? std::string() : turtle.substr (key);
}

// The XML inside the plug-in's StateString property of a saved state.
inline std::string savedXml (const std::string& turtle)
{
    const auto part = pluginPart (turtle);
    const auto open = part.find ('"');
    const auto close = part.find ('"', open + 1);
    if (open == std::string::npos || close == std::string::npos)
        return {};
    const auto blob = decodeJuceText (part.substr (open + 1, close - open - 1));
    return blob.size() > 9 ? blob.substr (8, blob.size() - 9) : std::string();
}

// A state like a saved one, with the given blob in its StateString property, as a
// damaged or crafted preset or session would hand it to the plug-in. Free it with
// lilv_state_free.
inline LilvState* stateWithBlob (World& w, const LilvState* saved, const std::string& blob)
{
    auto turtle = stateString (w, saved);
    const auto key = turtle.find (":StateString>");
    const auto open = turtle.find ('"', key);
    const auto close = turtle.find ('"', open + 1);
    if (key == std::string::npos || open == std::string::npos || close == std::string::npos)
        return nullptr;
    turtle.replace (open + 1, close - open - 1, encodeJuceText (blob));
    auto& urids = UridMap::get();
    return lilv_state_new_from_string (w.world, &urids.mapFeature, turtle.c_str());
}
} // namespace lv2test
