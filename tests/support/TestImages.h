#pragma once

// Pictures made in a test and checks on painted pixels, all headless.
#include <juce_graphics/juce_graphics.h>

#include <cstring>
#include <vector>

namespace support
{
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

// PNG bytes of a picture filled with one colour.
inline juce::MemoryBlock solidPng (int w, int h, juce::Colour c)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (solid (w, h, c), out);
    return out.getMemoryBlock();
}

// Every pixel a colour of its own (from `seed`), so that any blend over it shows; opaque
// unless `alpha`, where each pixel takes an alpha of its own too.
inline juce::Image noise (juce::Image::PixelFormat format, int w, int h, int seed, bool alpha = false)
{
    juce::Image image (format, w, h, true, juce::SoftwareImageType());
    juce::Random r (seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const juce::Colour c (static_cast<juce::uint32> (r.nextInt()) | (alpha ? 0u : 0xff000000u));
            image.setPixelAt (x, y, alpha ? c.withAlpha (static_cast<juce::uint8> (r.nextInt (256))) : c);
        }
    return image;
}

// The rows whose bytes differ between two images of one size and format.
inline int differingRows (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    int n = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        n += std::memcmp (da.getLinePointer (y), db.getLinePointer (y), static_cast<size_t> (a.getWidth() * da.pixelStride)) != 0;
    return n;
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
} // namespace support
