#pragma once

// A resource table built in a test, handed to the kit the way a plug-in hands over its
// generated index.
//
// The lookup is a plain function pointer with no context, and the kit only ever asks it
// for identifiers from the table's own list. So each listed identifier is stored just
// after the address of its entry, and the lookup reads the entry back from there: every
// table answers for itself, with no registry of tables and no "current" table.
#include "kt_ArtSource.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>
#include <cstring>
#include <list>
#include <string>
#include <vector>

namespace support
{
class FakeArtTable
{
public:
    FakeArtTable() = default;
    FakeArtTable (const FakeArtTable&) = delete;
    FakeArtTable& operator= (const FakeArtTable&) = delete;

    // Adds a resource; returns its bytes' address, which the kit must keep pointing at.
    const char* add (const std::string& identifier, const juce::MemoryBlock& bytes)
    {
        auto& e = entries.emplace_back();
        e.table = this;
        const Entry* self = &e;
        e.key.resize (sizeof (self) + identifier.size() + 1, 0);
        std::memcpy (e.key.data(), &self, sizeof (self));
        std::memcpy (e.key.data() + sizeof (self), identifier.data(), identifier.size());

        // One zero after the bytes, so that an empty resource still has an address, as
        // in a generated table.
        const auto* begin = static_cast<const char*> (bytes.getData());
        e.bytes.assign (begin, begin + bytes.getSize());
        e.bytes.push_back (0);
        e.size = static_cast<int> (bytes.getSize());

        names.push_back (e.identifier());
        return e.bytes.data();
    }

    const char* add (const std::string& identifier, const std::string& text)
    {
        return add (identifier, juce::MemoryBlock (text.data(), text.size()));
    }

    // The same for chaining: a picture as PNG bytes, a manifest as UTF-8 text.
    FakeArtTable& png (const std::string& identifier, const juce::Image& image)
    {
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        add (identifier, out.getMemoryBlock());
        return *this;
    }

    FakeArtTable& json (const std::string& identifier, const juce::String& text)
    {
        add (identifier, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
        return *this;
    }

    const char* data (const std::string& identifier) const
    {
        for (auto& e : entries)
            if (identifier == e.identifier())
                return e.bytes.data();
        return nullptr;
    }

    kt::ArtSource source() const { return { names.data(), static_cast<int> (names.size()), &lookup }; }

    // Calls of the lookup for this table's resources.
    int lookups() const { return lookupCount.load(); }

private:
    struct Entry
    {
        const char* identifier() const { return key.data() + sizeof (const Entry*); }

        const FakeArtTable* table = nullptr;
        std::vector<char> key; // the entry's address, then the identifier and a zero
        std::vector<char> bytes;
        int size = 0;
    };

    static const char* lookup (const char* identifier, int& size)
    {
        size = 0;
        if (identifier == nullptr)
            return nullptr;

        const Entry* e = nullptr;
        std::memcpy (&e, identifier - sizeof (e), sizeof (e));
        ++e->table->lookupCount;
        size = e->size;
        return e->bytes.data();
    }

    std::list<Entry> entries; // stable addresses: the kit keeps pointers into the bytes
    std::vector<const char*> names;
    mutable std::atomic<int> lookupCount { 0 };
};
} // namespace support
