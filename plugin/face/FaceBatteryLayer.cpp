// The posed battery through a layer of the screen's own pixels. JUCE resamples a posed
// picture at every paint, and the battery is repainted at most frames (the leads and the
// tube are drawn around it) while its pose changes only at a jolt. The layer is resampled
// from the picture only when the pose, the pictures, the dissolve or the scale change,
// and blitted otherwise.
#include "PluginEditor.h"

#include "FaceImages.h"
#include "FacePixels.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
// How far the pose can take the battery outside its rect, design px: the tick repaints
// the rect grown by as much.
constexpr float poseReach = 8.0f;

// Whether JUCE draws a picture through t (picture px to device px) with a plain blit: a
// translation within its tolerance whose fraction it rounds away. It resamples otherwise.
bool juceBlits (const juce::AffineTransform& t) noexcept
{
    constexpr float tolerance = 0.002f;
    if (! (std::abs (t.mat01) < tolerance && std::abs (t.mat10) < tolerance && std::abs (t.mat00 - 1.0f) < tolerance
           && std::abs (t.mat11 - 1.0f) < tolerance))
        return false;
    if (! (std::abs (t.mat02) < 1.0e6f && std::abs (t.mat12) < 1.0e6f))
        return false;
    const auto tx = static_cast<int> (t.mat02 * 256.0f), ty = static_cast<int> (t.mat12 * 256.0f);
    return ((tx | ty) & 224) == 0;
}

bool operator== (const KestrinEditor::BatteryLayerKey& a, const KestrinEditor::BatteryLayerKey& b) noexcept
{
    return a.toLayer == b.toLayer && a.picture == b.picture && a.dissolveTo == b.dissolveTo && a.crossfade == b.crossfade;
}

// Clears the pixels of `box` in `image`.
void clearBox (juce::Image& image, juce::Rectangle<int> box)
{
    box = box.getIntersection (image.getBounds());
    if (box.isEmpty())
        return;
    juce::Image::BitmapData d (image, juce::Image::BitmapData::writeOnly);
    for (int y = box.getY(); y < box.getBottom(); ++y)
        std::memset (d.getPixelPointer (box.getX(), y), 0, static_cast<size_t> (box.getWidth()) * static_cast<size_t> (d.pixelStride));
}
} // namespace

bool KestrinEditor::paintPosedBattery (juce::Graphics& g, const juce::Image& picture, const juce::Image* dissolveTo,
                                       juce::Rectangle<float> r, const juce::AffineTransform& pose)
{
    // Only at a whole device scale are the layer's pixels the screen's own.
    const float device = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (! (device >= 1.0f && device <= 8.0f) || device != std::floor (device) || ! picture.isValid() || face::isEmpty (r))
        return false;
    if (dissolveTo == nullptr && picture.getFormat() != juce::Image::ARGB)
        return false;

    // The picture's pixels to the device's, as JUCE composes them.
    const auto toPixels = juce::AffineTransform::scale (r.getWidth() / static_cast<float> (picture.getWidth()),
                                                        r.getHeight() / static_cast<float> (picture.getHeight()))
                              .translated (r.getX(), r.getY())
                              .followedBy (pose)
                              .followedBy (designToScreen())
                              .scaled (device);
    // A pose JUCE blits costs no more than the layer would, and is exact.
    if (juceBlits (toPixels))
        return false;

    // The layer spans the rect grown by the pose's reach, in whole component px.
    const auto area = face::coveringPixels (face::grown (r, poseReach).transformedBy (designToScreen()));
    const int d = static_cast<int> (device);
    const int64_t layerWidth = static_cast<int64_t> (area.getWidth()) * d, layerHeight = static_cast<int64_t> (area.getHeight()) * d;
    if (area.isEmpty() || layerWidth > 16384 || layerHeight > 16384)
        return false;
    const float originX = static_cast<float> (area.getX()) * device, originY = static_cast<float> (area.getY()) * device;
    const auto posed = picture.getBounds().toFloat().transformedBy (toPixels);
    if (! juce::Rectangle<float> (originX, originY, static_cast<float> (layerWidth), static_cast<float> (layerHeight)).contains (posed))
        return false;

    const BatteryLayerKey key { toPixels.translated (-originX, -originY), picture.getPixelData(),
                                dissolveTo != nullptr ? dissolveTo->getPixelData() : nullptr,
                                dissolveTo != nullptr ? crossfade : 1.0f };
    const int w = static_cast<int> (layerWidth), h = static_cast<int> (layerHeight);
    if (! batteryLayer.isValid() || batteryLayer.getWidth() != w || batteryLayer.getHeight() != h || ! (key == batteryLayerKey))
    {
        const auto& source = dissolveTo != nullptr ? composeBatteryScratch (picture, *dissolveTo) : picture;
        if (! source.isValid())
            return false;
        if (! batteryLayer.isValid() || batteryLayer.getWidth() != w || batteryLayer.getHeight() != h)
            batteryLayer = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        else
            clearBox (batteryLayer, batteryLayerContent);
        batteryLayerContent = face::warp (source, batteryLayer, key.toLayer);
        batteryLayerKey = key;
    }

    const auto c = batteryLayerContent;
    if (c.isEmpty())
        return true;
    // JUCE blends every pixel of a blit: only over the pixels the warp wrote, in whole
    // component px.
    const juce::Rectangle<int> written (area.getX() + c.getX() / d, area.getY() + c.getY() / d,
                                        (c.getRight() + d - 1) / d - c.getX() / d, (c.getBottom() + d - 1) / d - c.getY() / d);
    juce::Graphics::ScopedSaveState saved (g);
    if (g.reduceClipRegion (written))
        g.drawImageTransformed (batteryLayer,
                                juce::AffineTransform::scale (1.0f / device)
                                    .translated (static_cast<float> (area.getX()), static_cast<float> (area.getY())),
                                false);
    return true;
}
