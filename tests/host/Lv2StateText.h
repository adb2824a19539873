#pragma once

// The plug-in's state as an LV2 host stores it: a StateString property holding the state
// blob in juce::MemoryBlock's text form ("<size>." then six bits a character, least
// significant first, from JUCE's own 64-character table).

#include "Lv2Host.h"

#include <lv2/atom/atom.h>
#include <lv2/state/state.h>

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

// A state like a saved one, with the given text in its StateString property, as a
// damaged or crafted preset or session would hand it to the plug-in. Free it with
// lilv_state_free.
inline LilvState* stateWithText (World& w, const LilvState* saved, const std::string& text)
{
    auto turtle = stateString (w, saved);
    const auto key = turtle.find (":StateString>");
    const auto open = turtle.find ('"', key);
    const auto close = turtle.find ('"', open + 1);
    if (key == std::string::npos || open == std::string::npos || close == std::string::npos)
        return nullptr;
    turtle.replace (open + 1, close - open - 1, text);
    auto& urids = UridMap::get();
    return lilv_state_new_from_string (w.world, &urids.mapFeature, turtle.c_str());
}

// The same with a blob, in JUCE's text form.
inline LilvState* stateWithBlob (World& w, const LilvState* saved, const std::string& blob)
{
    return stateWithText (w, saved, encodeJuceText (blob));
}

inline const LV2_State_Interface* stateInterface (Instance& inst)
{
    return static_cast<const LV2_State_Interface*> (lilv_instance_get_extension_data (inst.instance, LV2_STATE__interface));
}

// What the plug-in's State interface answers to a restore with the host's own retrieve
// function, called straight, without lilv.
inline LV2_State_Status restoreWith (Instance& inst, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
    const auto* iface = stateInterface (inst);
    if (iface == nullptr || iface->restore == nullptr)
        return LV2_STATE_ERR_NO_FEATURE;
    return iface->restore (lilv_instance_get_handle (inst.instance), retrieve, handle, 0, nullptr);
}

// What the plug-in's State interface answers when asked to restore a StateString
// property holding `text` (and nothing else), as a host sees it.
inline LV2_State_Status restoreStatus (Instance& inst, const std::string& pluginUri, const std::string& text)
{

    struct Property
    {
        LV2_URID key, type;
        std::string value;
    };
    auto& urids = UridMap::get();
    Property property { urids.map ((pluginUri + ":StateString").c_str()), urids.map (LV2_ATOM__String), text };
    auto retrieve = [] (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void* {
        const auto* p = static_cast<const Property*> (handle);
        if (key != p->key)
            return nullptr;
        *size = p->value.size() + 1; // with its NUL, as hosts store a string
        *type = p->type;
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        return p->value.c_str();
    };
    return restoreWith (inst, retrieve, &property);
}

// The text of the StateString property the plug-in's State interface saves, called
// straight, without lilv (so on any thread); empty when it saved none.
inline std::string savedText (Instance& inst, const std::string& pluginUri)
{
    const auto* iface = stateInterface (inst);
    if (iface == nullptr || iface->save == nullptr)
        return {};
    struct Saved
    {
        LV2_URID key;
        std::string text;
    } saved { UridMap::get().map ((pluginUri + ":StateString").c_str()), {} };
    auto store = [] (LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t, uint32_t) {
        auto* s = static_cast<Saved*> (handle);
        if (key == s->key && size > 0)
            s->text.assign (static_cast<const char*> (value), size - 1); // without its NUL
        return LV2_STATE_SUCCESS;
    };
    iface->save (lilv_instance_get_handle (inst.instance), store, &saved, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
    return saved.text;
}
} // namespace lv2test
