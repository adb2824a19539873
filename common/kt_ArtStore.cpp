#include "kt_ArtStore.h"

namespace kt
{
namespace
{
// Identifier (as the resource generator makes it from a file name, "bag@2x.png" ->
// "bag2x_png") to base name, scale and lower-case extension. Only the last underscore
// splits, so a base name may hold underscores itself.
bool splitResourceName (const juce::String& identifier, juce::String& base, int& scale, juce::String& extension)
{
    const auto split = identifier.lastIndexOfChar ('_');

    if (split <= 0)
        return false;

    auto stem = identifier.substring (0, split);
    auto s = 1;
    const auto length = stem.length();

    auto isScaleDigit = [] (juce::juce_wchar c) { return c >= '1' && c <= '3'; };

    if (length >= 3 && stem[length - 3] == '_' && isScaleDigit (stem[length - 2]) && stem[length - 1] == 'x')
    {
        s = static_cast<int> (stem[length - 2] - '0');
        stem = stem.substring (0, length - 3);
    }
    else if (length > 2 && isScaleDigit (stem[length - 2]) && stem[length - 1] == 'x')
    {
        s = static_cast<int> (stem[length - 2] - '0');
        stem = stem.substring (0, length - 2);
    }

    if (stem.isEmpty())
        return false;

    base = stem;
    scale = s;
    extension = identifier.substring (split + 1).toLowerCase();
    return true;
}

bool hasArt (const ArtSource& source)
{
    return source.names != nullptr && source.count > 0 && source.getNamedResource != nullptr;
}

// Calls visit (base, scale, data, size) for each resource of the source whose identifier
// splits into a base name, a scale and the (lower-case) extension given, and whose
// look-up gives data; in the table's order.
template <typename Visit>
void forEachResource (const ArtSource& source, const char* extension, Visit&& visit)
{
    for (int i = 0; i < source.count; ++i)
    {
        juce::String base, ext;
        int scale = 0;

        if (source.names[i] == nullptr || ! splitResourceName (juce::String::fromUTF8 (source.names[i]), base, scale, ext)
            || ext != extension)
            continue;

        int size = 0;
        if (auto* data = source.getNamedResource (source.names[i], size); data != nullptr)
            visit (base, scale, data, size);
    }
}
} // namespace

ArtStore::ArtStore (const ArtSource& source)
{
    if (! hasArt (source))
        return;

    // "common" first so that the plug-in's "art" is the newer layer, wherever each stands.
    for (auto* manifestName : { "common", "art" })
        forEachResource (source, "json", [&] (const juce::String& base, int, const char* data, int size) {
            if (base == manifestName)
                manifest.addLayer (data, size);
        });

    forEachResource (source, "png", [&] (const juce::String& base, int scale, const char* data, int size) {
        if (size > 0)
            images[base.toStdString()].addResource (scale, data, size);
    });
}

const ArtImage* ArtStore::find (const juce::String& name) const
{
    auto it = images.find (name.toStdString());
    return it != images.end() && it->second.maxScale >= 1 ? &it->second : nullptr;
}

Skin ArtStore::makeSkin() const
{
    Skin skin;
    skin.knob = find ("knob");
    skin.toggle = find ("toggle");
    skin.button = find ("button");
    skin.lamp = find ("lamp");
    skin.bezel = find ("bezel");
    skin.glyphs = find ("glyphs");
    skin.panel = find ("panel");
    skin.lettering = find ("lettering");
    skin.selector = find ("selector");
    skin.manifest = manifest;
    skin.store = this;
    skin.scale = 1.0f;
    return skin;
}

const ArtStore& ArtStoreCache::forSource (const ArtSource& source)
{
    const juce::ScopedLock held (lock);

    auto& store = stores[static_cast<const void*> (source.names)];

    if (store == nullptr)
        store = std::make_unique<ArtStore> (source);

    return *store;
}
} // namespace kt
