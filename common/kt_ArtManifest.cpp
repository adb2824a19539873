/*
 * Parses JSON layers and answers dotted-path lookups by walking each layer's nested objects,
 * newest layer first. The typed getters all go through lookup and return the caller's fallback
 * when the path is absent. rect also falls back when the array is too short. Later addLayer calls
 * therefore override earlier ones key by key, so the order of those calls decides precedence.
 */
#include "kt_ArtManifest.h"

namespace kt
{
void ArtManifest::addLayer (const void* data, int size)
{
    if (data == nullptr || size <= 0)
        return;

    // The bytes are read as exactly size bytes of UTF-8, so the data need not end in a null. Text
    // that does not parse to an object has no dynamic object and is dropped below.
    auto parsed = juce::JSON::parse (juce::String::fromUTF8 (static_cast<const char*> (data), size));

    // var::isObject() is also true for arrays: ask for the property object itself.
    if (parsed.getDynamicObject() != nullptr)
        layers.add (parsed);
}

juce::var ArtManifest::lookup (const juce::String& path) const
{
    juce::StringArray names;
    // Empty tokens are kept, so "a..b" yields an empty middle name. An empty path yields no names,
    // so the newest layer's whole object is returned.
    names.addTokens (path, ".", "");

    // Walks from the newest layer down, and the first layer that holds the whole path wins. A key
    // in "art" hides the same key in "common" even when its value has another type.
    for (int i = layers.size(); --i >= 0;)
    {
        // This is a copy of the stored var, so reassigning value while descending leaves the layer
        // itself in place.
        auto value = layers.getReference (i);
        bool held = true;

        for (auto& name : names)
        {
            auto* object = value.getDynamicObject();

            // An empty name (adjacent full stops) never matches; juce::Identifier rejects it.
            if (object == nullptr || name.isEmpty() || ! object->hasProperty (name))
            {
                held = false;
                break;
            }

            value = object->getProperty (name);
        }

        // A JSON null parses to void and counts as not held.
        if (held && ! value.isVoid())
            return value;
    }

    // The result is void when no layer holds the path, or when every layer holds it only as null.
    return {};
}

juce::Rectangle<float> ArtManifest::rect (const juce::String& name, juce::Rectangle<float> fallback) const
{
    // Example: layout.knob = [10, 20, 64, 64] gives x 10, y 20 and a 64 by 64 size. Elements past
    // the fourth are ignored, and a shorter array or a non-array gives the fallback.
    auto value = lookup ("layout." + name);
    auto* entry = value.getArray();

    if (entry == nullptr || entry->size() < 4)
        return fallback;

    return { static_cast<float> (entry->getReference (0)), static_cast<float> (entry->getReference (1)),
             static_cast<float> (entry->getReference (2)), static_cast<float> (entry->getReference (3)) };
}

bool ArtManifest::hasRect (const juce::String& name) const
{
    auto value = lookup ("layout." + name);
    auto* entry = value.getArray();
    // Uses the same test as rect, so this is true exactly when rect would not return its fallback.
    return entry != nullptr && entry->size() >= 4;
}

int ArtManifest::frames (const juce::String& name, int fallback) const
{
    auto value = lookup ("frames." + name);

    if (value.isVoid())
        return fallback;

    // Any present value counts, converted to int and raised to at least 1. So 0 or -3 give 1, and
    // 12 gives 12.
    return juce::jmax (1, static_cast<int> (value));
}

juce::String ArtManifest::glyphOrder (const juce::String& fallback) const
{
    auto value = lookup ("glyphs.order");
    // A value that is not a string is turned into text rather than rejected.
    return value.isVoid() ? fallback : value.toString();
}

juce::Range<float> ArtManifest::knobAngles (juce::Range<float> fallback) const
{
    auto startValue = lookup ("knob.startDegrees");
    auto endValue = lookup ("knob.endDegrees");

    if (startValue.isVoid() || endValue.isVoid())
        return fallback;

    // The float nearest to pi / 180.
    constexpr float radiansPerDegree = 0.017453292f;
    // Degrees to radians: 90 gives about 1.5708.
    const auto start = static_cast<float> (startValue) * radiansPerDegree;
    const auto end = static_cast<float> (endValue) * radiansPerDegree;
    // An end below the start collapses to an empty range at the start. For example, 200 and 100
    // degrees both give about 3.49.
    return { start, juce::jmax (start, end) };
}

juce::Point<int> ArtManifest::designSize (juce::Point<int> fallback) const
{
    auto width = lookup ("design.width");
    auto height = lookup ("design.height");

    if (width.isVoid() || height.isVoid())
        return fallback;

    // Each dimension is taken as given, so zero or negative values do not bring back the fallback.
    return { static_cast<int> (width), static_cast<int> (height) };
}
} // namespace kt
