#pragma once

#include "kt_ArtImage.h"
#include "kt_ArtManifest.h"
#include "kt_ArtSource.h"
#include "kt_Skin.h"

#include <map>
#include <memory>
#include <string>

namespace kt
{
// All art of one resource table: the manifest ("common" then "art") and one piece per
// base name. Building it parses the manifests but decodes no picture and copies no byte;
// it never changes afterwards apart from the pieces' decode caches.
class ArtStore
{
public:
    explicit ArtStore (const ArtSource& source);

    // The piece with exactly this base name if it holds a resolution, else null.
    const ArtImage* find (const juce::String& name) const;

    Skin makeSkin() const;

    std::map<std::string, ArtImage> images;
    ArtManifest manifest;

    JUCE_DECLARE_NON_COPYABLE (ArtStore)
};

// One store per resource table for the whole process. Editors hold it through a
// juce::SharedResourcePointer, so it lives from the first editor to the last.
class ArtStoreCache
{
public:
    // The store of the table, built on first use; valid while the cache lives.
    // Safe to call from several threads at once.
    const ArtStore& forSource (const ArtSource& source);

    juce::CriticalSection lock;
    std::map<const void*, std::unique_ptr<ArtStore>> stores;
};
} // namespace kt
