#include "kt_ArtImage.h"

#include <cmath>

namespace kt
{
namespace
{
const juce::Image& nothing()
{
    static const juce::Image empty;
    return empty;
}

bool isEmptyArea (juce::Rectangle<float> area)
{
    return area.getWidth() <= 0.0f || area.getHeight() <= 0.0f;
}
} // namespace

void ArtImage::addResource (int scale, const void* data, int size)
{
    if (scale < 1 || scale > 3 || data == nullptr || size <= 0)
        return;

    auto& slot = slots[static_cast<size_t> (scale)];
    slot.data = data;
    slot.size = size;
    maxScale = juce::jmax (maxScale, scale);
}

const juce::Image& ArtImage::decode (int scale) const
{
    if (scale < 0 || scale > 3)
        return nothing();

    auto& slot = slots[static_cast<size_t> (scale)];

    // A failed decode leaves the slot invalid, so it is tried again next time.
    if (! slot.decoded.isValid() && slot.data != nullptr)
        slot.decoded = juce::ImageFileFormat::loadFrom (slot.data, static_cast<size_t> (slot.size));

    return slot.decoded;
}

const juce::Image& ArtImage::forScale (float pixelScale) const
{
    if (maxScale == 0)
        return nothing();

    // A scale just above a whole number (rounding in the host's scale factors) keeps it.
    // Limited as a float first, so that huge or NaN scales never reach the conversion.
    const auto wantedScale = std::ceil (pixelScale - 0.001f);
    const auto wanted = wantedScale >= 3.0f ? 3 : (wantedScale >= 1.0f ? static_cast<int> (wantedScale) : 1);

    static constexpr int order[4][3] = { {}, { 1, 2, 3 }, { 2, 3, 1 }, { 3, 2, 1 } };

    for (auto scale : order[wanted])
        if (slots[static_cast<size_t> (scale)].data != nullptr)
            return decode (scale);

    return nothing();
}

juce::Point<int> ArtImage::designSize() const
{
    if (maxScale == 0)
        return {};

    auto& image = decode (maxScale);

    if (! image.isValid())
        return {};

    return { image.getWidth() / maxScale, image.getHeight() / maxScale };
}

bool ArtImage::draw (juce::Graphics& g, juce::Rectangle<float> area, float pixelScale,
                     juce::RectanglePlacement placement) const
{
    if (isEmptyArea (area))
        return false;

    auto& image = forScale (pixelScale);

    if (! image.isValid())
        return false;

    g.drawImage (image, area, placement);
    return true;
}

bool ArtImage::drawFrame (juce::Graphics& g, juce::Rectangle<float> area, float pixelScale,
                          int index, int count) const
{
    if (isEmptyArea (area) || count <= 0)
        return false;

    auto& image = forScale (pixelScale);

    if (! image.isValid())
        return false;

    const auto frameWidth = image.getWidth() / count;

    if (frameWidth <= 0)
        return false;

    index = juce::jlimit (0, count - 1, index);
    auto frame = image.getClippedImage ({ index * frameWidth, 0, frameWidth, image.getHeight() });
    g.drawImage (frame, area, juce::RectanglePlacement::stretchToFit);
    return true;
}

bool ArtImage::drawRotated (juce::Graphics& g, juce::Rectangle<float> area, float pixelScale,
                            float angleRadians) const
{
    if (isEmptyArea (area))
        return false;

    auto& image = forScale (pixelScale);

    if (! image.isValid() || image.getWidth() <= 0)
        return false;

    const auto width = static_cast<float> (image.getWidth());
    const auto height = static_cast<float> (image.getHeight());
    const auto s = area.getWidth() / width;

    auto transform = juce::AffineTransform::translation (-width / 2.0f, -height / 2.0f)
                         .scaled (s)
                         .rotated (angleRadians)
                         .translated (area.getX() + area.getWidth() / 2.0f, area.getY() + area.getHeight() / 2.0f);

    juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (image, transform, false);
    return true;
}
} // namespace kt
