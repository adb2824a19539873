#pragma once

// Resource tables made in a test (PNG bytes encoded at run time), handed to the kit the
// way a plug-in hands over its generated index, and small helpers for painting headlessly.
#include "kt_ArtSource.h"
#include "kt_ArtStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <list>
#include <string>
#include <vector>

namespace kittest
{
class TestArt
{
public:
    TestArt() = default;
    TestArt (const TestArt&) = delete;
    TestArt& operator= (const TestArt&) = delete;
    ~TestArt()
    {
        if (building() == this)
            building() = nullptr;
    }

    TestArt& png (const std::string& identifier, const juce::Image& image)
    {
        juce::MemoryOutputStream out;
        juce::PNGImageFormat().writeImageToStream (image, out);
        return bytes (identifier, out.getMemoryBlock());
    }

    TestArt& json (const std::string& identifier, const juce::String& text)
    {
        return bytes (identifier, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    }

    TestArt& bytes (const std::string& identifier, const juce::MemoryBlock& data)
    {
        entries.push_back ({ identifier, data });
        names.clear();
        for (auto& e : entries)
            names.push_back (e.id.c_str());
        return *this;
    }

    // The kit asks the lookup only while it builds a store, so the table being handed
    // over is the one that answers.
    kt::ArtSource source() const
    {
        building() = this;
        return { names.data(), static_cast<int> (names.size()), &lookup };
    }

private:
    struct Entry
    {
        std::string id;
        juce::MemoryBlock data;
    };

    static const TestArt*& building()
    {
        static const TestArt* table = nullptr;
        return table;
    }

    static const char* lookup (const char* identifier, int& size)
    {
        size = 0;
        if (building() == nullptr || identifier == nullptr)
            return nullptr;
        for (auto& e : building()->entries)
            if (e.id == identifier)
            {
                size = static_cast<int> (e.data.getSize());
                return static_cast<const char*> (e.data.getData());
            }
        return nullptr;
    }

    std::list<Entry> entries; // stable addresses: the store points into the bytes
    std::vector<const char*> names;
};

inline juce::Image solid (int w, int h, juce::Colour c, juce::Image::PixelFormat format = juce::Image::ARGB)
{
    juce::Image image (format, w, h, false);
    image.clear (image.getBounds(), c);
    return image;
}

// A horizontal strip of `colours.size()` cells of width `cellWidth`, one colour per cell.
inline juce::Image strip (int cellWidth, int h, const std::vector<juce::Colour>& colours)
{
    juce::Image image (juce::Image::ARGB, cellWidth * static_cast<int> (colours.size()), h, false);
    for (size_t i = 0; i < colours.size(); ++i)
        image.clear ({ static_cast<int> (i) * cellWidth, 0, cellWidth, h }, colours[i]);
    return image;
}

// A colour for cell i that differs from every other cell's, opaque.
inline juce::Colour cellColour (int i)
{
    return juce::Colour (static_cast<juce::uint8> (20 + 5 * i), static_cast<juce::uint8> (200 - 3 * i),
                         static_cast<juce::uint8> ((i * 37) % 256), static_cast<juce::uint8> (255));
}

inline juce::Image blank (int w, int h)
{
    return juce::Image (juce::Image::ARGB, w, h, true);
}

// Pixels differing between two images of one size (exact ARGB compare), skipping `skip`.
inline int countDifferences (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> skip = {})
{
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (! skip.contains (x, y) && a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB())
                ++n;
    return n;
}

inline bool anyPixel (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return true;
    return false;
}
} // namespace kittest
