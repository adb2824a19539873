#pragma once

// A small resource table built in a test, handed to the kit the way a plug-in hands over
// its generated index.
#include "kt_ArtSource.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>
#include <vector>

class FakeArtTable
{
public:
    FakeArtTable() { registry().push_back (this); }
    ~FakeArtTable() { registry().erase (std::find (registry().begin(), registry().end(), this)); }

    FakeArtTable (const FakeArtTable&) = delete;
    FakeArtTable& operator= (const FakeArtTable&) = delete;

    // Adds a resource; returns its bytes' address, which the kit must keep pointing at.
    const char* add (const std::string& identifier, const juce::MemoryBlock& bytes)
    {
        entries.push_back ({ identifier, bytes });
        rebuildNames();
        return static_cast<const char*> (entries.back().second.getData());
    }

    const char* add (const std::string& identifier, const std::string& text)
    {
        return add (identifier, juce::MemoryBlock (text.data(), text.size()));
    }

    const char* data (const std::string& identifier) const
    {
        for (auto& e : entries)
            if (e.first == identifier)
                return static_cast<const char*> (e.second.getData());
        return nullptr;
    }

    kt::ArtSource source() const { return { names.data(), static_cast<int> (names.size()), &lookup }; }

    // Calls of the lookup function by any fake table since the last reset.
    static std::atomic<int>& lookups()
    {
        static std::atomic<int> count { 0 };
        return count;
    }

private:
    static std::vector<FakeArtTable*>& registry()
    {
        static std::vector<FakeArtTable*> tables;
        return tables;
    }

    static const char* lookup (const char* identifier, int& size)
    {
        ++lookups();
        size = 0;

        if (identifier == nullptr)
            return nullptr;

        // The kit passes the table's own identifier pointers: match those first, so that
        // tables holding the same identifier stay apart; then any identifier of that text.
        for (bool byAddress : { true, false })
            for (auto* table : registry())
                for (auto& e : table->entries)
                    if (byAddress ? e.first.c_str() == identifier : e.first == identifier)
                    {
                        // An empty resource still has an address, as in a generated table.
                        static const char emptyResource[2] {};
                        size = static_cast<int> (e.second.getSize());
                        return size > 0 ? static_cast<const char*> (e.second.getData()) : emptyResource;
                    }

        return nullptr;
    }

    void rebuildNames()
    {
        names.clear();
        for (auto& e : entries)
            names.push_back (e.first.c_str());
    }

    std::vector<std::pair<std::string, juce::MemoryBlock>> entries;
    std::vector<const char*> names;
};

// PNG bytes of a picture filled with one colour.
inline juce::MemoryBlock solidPng (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, false);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}
