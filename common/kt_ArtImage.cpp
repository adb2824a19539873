/*
 * Keeps embedded PNG bytes for up to three resolutions of one picture and decodes each lazily into
 * its slot, caching the result in mutable fields. scaleFor picks the resolution for a pixel scale;
 * draw, drawFrame and drawRotated paint the chosen picture plainly, stretched as a strip frame, or
 * rotated. drawStill first asks onWholeDevicePixels whether the picture maps one to one onto
 * device pixels; if so it blits only the cached bands from bandsOf that meet the clip, otherwise
 * it draws plainly.
 */
#include "kt_ArtImage.h"

#include <cmath>
#include <optional>

namespace kt
{
namespace
{
// A shared invalid image, so calls that return a reference have something to return when there is
// no picture.
const juce::Image& nothing()
{
    static const juce::Image empty;
    return empty;
}

bool isEmptyArea (juce::Rectangle<float> area)
{
    return area.getWidth() <= 0.0f || area.getHeight() <= 0.0f;
}

// onWholeDevicePixels for `image` stretched into `area`, mapped by `toLocal`.
bool deviceOrigin (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> area,
                   const juce::AffineTransform& toLocal, juce::Point<int>& origin)
{
    // The picture's pixels are stretched to the area's size, moved to its corner, then mapped by
    // toLocal: a 64 px wide 2x picture in a 32 wide area scales by 0.5.
    return image.isValid()
        && onWholeDevicePixels (g,
                                juce::AffineTransform::scale (area.getWidth() / static_cast<float> (image.getWidth()),
                                                              area.getHeight() / static_cast<float> (image.getHeight()))
                                    .translated (area.getX(), area.getY())
                                    .followedBy (toLocal),
                                origin);
}
} // namespace

bool onWholeDevicePixels (juce::Graphics& g, const juce::AffineTransform& pictureToLocal, juce::Point<int>& origin)
{
    const float device = g.getInternalContext().getPhysicalPixelScaleFactor();
    // The test is written so a NaN scale also fails; a fractional scale such as 1.5 can never land
    // one to one.
    if (! (device >= 1.0f) || device != std::floor (device))
        return false;

    const auto t = pictureToLocal.scaled (device);
    // After scaling to device pixels the map must be a pure whole-number translation: 2x art in a
    // half-size area at device scale 2 gives 0.5 × 2 = 1. The 1e7 bounds keep the casts below
    // within int range.
    const bool whole = t.mat00 == 1.0f && t.mat11 == 1.0f && t.mat01 == 0.0f && t.mat10 == 0.0f
                    && t.mat02 == std::floor (t.mat02) && t.mat12 == std::floor (t.mat12) && std::abs (t.mat02) < 1.0e7f
                    && std::abs (t.mat12) < 1.0e7f;
    if (whole)
        origin = { static_cast<int> (t.mat02), static_cast<int> (t.mat12) };
    return whole;
}

void ArtImage::addResource (int scale, const void* data, int size)
{
    // Out-of-range input is ignored without a trace.
    if (scale < 1 || scale > 3 || data == nullptr || size <= 0)
        return;

    auto& slot = slots[static_cast<size_t> (scale)];
    slot.data = data;
    slot.size = size;
    // maxScale only ever grows, so it is the largest scale added.
    maxScale = juce::jmax (maxScale, scale);
}

const juce::Image& ArtImage::decode (int scale) const
{
    // Scale 0 is accepted: slot 0 never has data and returns its invalid picture.
    if (scale < 0 || scale > 3)
        return nothing();

    auto& slot = slots[static_cast<size_t> (scale)];

    // A failed decode leaves the slot invalid, so it is tried again next time.
    if (! slot.decoded.isValid() && slot.data != nullptr)
        slot.decoded = juce::ImageFileFormat::loadFrom (slot.data, static_cast<size_t> (slot.size));

    return slot.decoded;
}

int ArtImage::scaleFor (float pixelScale) const
{
    if (maxScale == 0)
        return 0;

    // A scale just above a whole number (rounding in the host's scale factors) keeps it.
    // Limited as a float first, so that huge or NaN scales never reach the conversion.
    const auto wantedScale = std::ceil (pixelScale - 0.001f);
    // Examples: 1.0004 keeps 1, 1.5 gives 2, 0.5 gives 1, 10 gives 3, and NaN fails both
    // comparisons and gives 1.
    const auto wanted = wantedScale >= 3.0f ? 3 : (wantedScale >= 1.0f ? static_cast<int> (wantedScale) : 1);

    // For each wanted scale, the order to try: 2 tries 2, then 3, then 1.
    static constexpr int order[4][3] = { {}, { 1, 2, 3 }, { 2, 3, 1 }, { 3, 2, 1 } };

    for (auto scale : order[wanted])
        if (slots[static_cast<size_t> (scale)].data != nullptr)
            return scale;

    return 0;
}

const juce::Image& ArtImage::forScale (float pixelScale) const
{
    const int scale = scaleFor (pixelScale);
    return scale == 0 ? nothing() : decode (scale);
}

const std::vector<ArtImage::Band>& ArtImage::bandsOf (int scale) const
{
    static const std::vector<Band> none;
    const auto& image = decode (scale);
    if (! image.isValid())
        return none;

    auto& slot = slots[static_cast<size_t> (scale)];
    // Bands are made once per slot; they are windows onto this slot's decoded picture.
    if (slot.banded)
        return slot.bands;

    slot.banded = true;
    slot.bands.clear();
    const bool opaque = ! image.hasAlphaChannel();
    // At 2x, a picture with alpha gets bands of 64 × 2 = 128 rows.
    const int w = image.getWidth(), h = image.getHeight(), rows = (opaque ? opaqueBandRows : bandRows) * scale;
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

    for (int top = 0; top < h; top += rows)
    {
        const int height = juce::jmin (rows, h - top);
        // An opaque band spans every column with no scan; otherwise left = w and right = 0 mean
        // empty until a pixel widens them.
        int left = opaque ? 0 : w, right = opaque ? w : 0;
        for (int y = top; y < top + height && ! opaque; ++y)
        {
            // A pixel is nothing only when all its bytes are zero (premultiplied clear).
            const auto* line = data.getLinePointer (y);
            // Only columns left of the current left can widen the band, so the scan stops there.
            for (int x = 0; x < left; ++x)
                if (juce::ByteOrder::littleEndianInt (line + x * data.pixelStride) != 0)
                {
                    left = x;
                    break;
                }
            // Columns at or left of max (left, right) are already inside the band, so the scan
            // from the right stops there.
            for (int x = w; x > juce::jmax (left, right); --x)
                if (juce::ByteOrder::littleEndianInt (line + (x - 1) * data.pixelStride) != 0)
                {
                    right = x;
                    break;
                }
        }
        // A band starts a column before its first pixel that holds something: JUCE blends
        // the first pixel of each run at the full opacity and the others at a level less,
        // so at an opacity below one a run must start where the plain draw's would, or on
        // a clear pixel.
        left = juce::jmax (0, left - 1);
        // An all-clear band ends with left = w − 1 and right = 0, so it is dropped.
        if (left < right)
            slot.bands.push_back ({ top, left, image.getClippedImage ({ left, top, right - left, height }) });
    }
    return slot.bands;
}

juce::Point<int> ArtImage::designSize() const
{
    if (maxScale == 0)
        return {};

    auto& image = decode (maxScale);

    if (! image.isValid())
        return {};

    // A 3x picture of 300 × 150 gives 100 × 50.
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

bool ArtImage::drawStill (juce::Graphics& g, juce::Rectangle<float> area, float pixelScale,
                          const juce::AffineTransform& toLocal) const
{
    if (isEmptyArea (area))
        return false;

    const int scale = scaleFor (pixelScale);
    // The scale is kept rather than calling forScale, because bandsOf needs the same one.
    const auto& image = scale == 0 ? nothing() : decode (scale);
    if (! image.isValid())
        return false;

    juce::Point<int> origin;
    const bool onPixels = deviceOrigin (g, image, area, toLocal, origin);
    if (! onPixels)
    {
        // The fallback is the plain draw the banded path must match.
        if (! toLocal.isIdentity())
            g.addTransform (toLocal);
        g.drawImage (image, area, juce::RectanglePlacement::stretchToFit);
        return true;
    }

    const auto& bands = bandsOf (scale);
    const int x = origin.x, y = origin.y;
    const float device = g.getInternalContext().getPhysicalPixelScaleFactor();

    // The clip's bounds, not its region: asking JUCE whether a rectangle meets the region
    // builds a rectangle list for it, an allocation per band.
    const auto clip = (g.getClipBounds().toFloat() * device).getSmallestIntegerContainer();

    // Device pixels are whole logical ones at 1x; otherwise the draw steps down to them.
    std::optional<juce::Graphics::ScopedSaveState> saved;
    if (device != 1.0f)
    {
        saved.emplace (g);
        // Drawing at a scale of 1 / device lets drawImageAt place bands on whole device pixels;
        // the saved state restores the transform on return.
        g.addTransform (juce::AffineTransform::scale (1.0f / device));
    }

    for (const auto& band : bands)
    {
        const juce::Rectangle<int> onScreen (x + band.left, y + band.top, band.view.getWidth(), band.view.getHeight());
        // Bands entirely outside the clip bounds are skipped.
        if (onScreen.intersects (clip))
            g.drawImageAt (band.view, onScreen.getX(), onScreen.getY());
    }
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

    // Integer division: a 100 px strip of 3 frames has frames at 0, 33 and 66, and the last column
    // is never drawn.
    const auto frameWidth = image.getWidth() / count;

    // More frames than columns gives a zero width.
    if (frameWidth <= 0)
        return false;

    // An out-of-range index draws the nearest end frame.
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
    // The height scales by the same factor, so the aspect ratio is kept and a tall picture can
    // overrun the area's height.
    const auto s = area.getWidth() / width;

    // Centres the picture on the origin, scales, rotates (clockwise on screen, as y points down),
    // then moves it to the area's centre.
    auto transform = juce::AffineTransform::translation (-width / 2.0f, -height / 2.0f)
                         .scaled (s)
                         .rotated (angleRadians)
                         .translated (area.getX() + area.getWidth() / 2.0f, area.getY() + area.getHeight() / 2.0f);

    juce::Graphics::ScopedSaveState saved (g);
    // The saved state restores the resampling quality after the draw.
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (image, transform, false);
    return true;
}
} // namespace kt
