// The battery, drawn in its pose: its three states dissolve into each other through a
// mask cut from a fixed value-noise image.
#include "PluginEditor.h"

#include "FaceImages.h"
#include "FaceMath.h"

#include <algorithm>
#include <vector>

void KestrinEditor::makeNoise (juce::Image& image, int width, int height, int seed)
{
    // A zero or negative size leaves image null rather than allocating an empty picture.
    if (width <= 0 || height <= 0)
    {
        image = {};
        return;
    }

    image = juce::Image (juce::Image::SingleChannel, width, height, true);
    const auto n = static_cast<size_t> (width) * static_cast<size_t> (height);
    std::vector<float> acc (n, 0.0f);
    std::vector<float> grid;

    // A generator of its own: the face's random sequence is not touched.
    juce::Random rng (seed);

    // Three octaves of smoothly interpolated grid values.
    for (int k = 0; k < 3; ++k)
    {
        // Octave k has 4, 8 or 16 cells across the width and rows in proportion to the height, at
        // least 2. For example, 64 by 32 pixels gives octave 0 a grid of 4 by 2 cells. The
        // amplitude halves with each octave: 1, 0.5, 0.25.
        const int cells = 4 << k;
        const int rows = juce::jmax (2, (height * cells) / width);
        const float amplitude = 1.0f / static_cast<float> (1 << k);

        // There is one value per cell corner, hence the +1 each way. All values come from rng, so
        // one seed always yields the same picture.
        grid.resize (static_cast<size_t> ((cells + 1) * (rows + 1)));
        for (auto& value : grid)
            value = rng.nextFloat();
        auto at = [&] (int r, int q) { return grid[static_cast<size_t> (r * (cells + 1) + q)]; };

        for (int j = 0; j < height; ++j)
        {
            // fy runs from 0 to just below rows, so iy + 1 is at most rows and stays inside the
            // grid. The same holds for ix + 1 and cells.
            const float fy = (static_cast<float> (j) / static_cast<float> (height)) * static_cast<float> (rows);
            const int iy = static_cast<int> (fy);
            const float sy = face::smoothstep (fy - static_cast<float> (iy));

            for (int i = 0; i < width; ++i)
            {
                const float fx = (static_cast<float> (i) / static_cast<float> (width)) * static_cast<float> (cells);
                const int ix = static_cast<int> (fx);
                const float sx = face::smoothstep (fx - static_cast<float> (ix));

                // Corners are blended bilinearly, with the smoothstepped fractions as weights.
                const float top = at (iy, ix) + (at (iy, ix + 1) - at (iy, ix)) * sx;
                const float bottom = at (iy + 1, ix) + (at (iy + 1, ix + 1) - at (iy + 1, ix)) * sx;
                acc[static_cast<size_t> (j * width + i)] += (top + (bottom - top) * sy) * amplitude;
            }
        }
    }

    // Equalised: each pixel's rank among all values, spread over 0..255, so the dissolve
    // runs at an even pace.
    std::vector<float> sorted (acc);
    std::sort (sorted.begin(), sorted.end());
    const float last = n > 1 ? static_cast<float> (n - 1) : 1.0f;

    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    for (int j = 0; j < height; ++j)
    {
        auto* line = data.getLinePointer (j);
        for (int i = 0; i < width; ++i)
        {
            const float value = acc[static_cast<size_t> (j * width + i)];
            // lower_bound gives equal values the rank of the first of them, so ties share one
            // level. Rank 0 maps to 0 and rank n - 1 to 255; a single pixel divides by 1 and gets
            // 0.
            const auto rank = std::lower_bound (sorted.begin(), sorted.end(), value) - sorted.begin();
            line[i * data.pixelStride] = static_cast<juce::uint8> (juce::roundToInt (static_cast<float> (rank) * 255.0f / last));
        }
    }
}

void KestrinEditor::updateMask (const juce::Image& noise, juce::Image& mask, float progress)
{
    if (! noise.isValid() || ! mask.isValid())
        return;

    // The threshold runs from -25.5 at progress 0 to 280.5 at progress 1, past both ends of the
    // noise range. At 0, noise 0 gives v = -25, clamped to 0, so nothing has turned. At 1, noise
    // 255 gives 281, clamped to 255, so everything has.
    const float threshold = progress * 1.2f * 255.0f - 25.5f;
    // Only the overlap of the two images is written; mask pixels outside it keep their values.
    const int w = juce::jmin (mask.getWidth(), noise.getWidth());
    const int h = juce::jmin (mask.getHeight(), noise.getHeight());

    const juce::Image::BitmapData in (noise, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData out (mask, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < h; ++y)
    {
        const auto* source = in.getLinePointer (y);
        auto* target = out.getLinePointer (y);
        for (int x = 0; x < w; ++x)
        {
            // Low-noise pixels turn first, with a soft edge about 42 noise levels wide.
            const float n = static_cast<float> (source[x * in.pixelStride]);
            // For example, at progress 0.5 the threshold is 127.5: noise 127 gives 131 and noise
            // 150 gives -7, clamped to 0.
            const int v = juce::roundToInt ((threshold - n) * 6.0f + 128.0f);
            target[x * out.pixelStride] = static_cast<juce::uint8> (juce::jlimit (0, 255, v));
        }
    }
}

const juce::Image& KestrinEditor::composeBatteryScratch (const juce::Image& previous, const juce::Image& current)
{
    // The scratch takes previous's size. current is drawn at its own size from the origin, and the
    // mask is stretched over the whole scratch. With an invalid mask the scratch is returned with
    // neither picture drawn.
    auto& scratch = face::clearedScratch (batteryScratch, previous.getWidth(), previous.getHeight());
    if (! scratch.isValid() || ! maskImage.isValid())
        return scratch;
    const float w = static_cast<float> (scratch.getWidth());
    const float h = static_cast<float> (scratch.getHeight());
    juce::Graphics s (scratch);
    s.drawImageAt (previous, 0, 0);
    // The mask's levels clip the second draw: current shows where the mask has turned, previous
    // everywhere else.
    s.reduceClipRegion (maskImage, juce::AffineTransform::scale (w / static_cast<float> (maskImage.getWidth()),
                                                                 h / static_cast<float> (maskImage.getHeight())));
    s.drawImageAt (current, 0, 0);
    return scratch;
}

void KestrinEditor::paintBattery (juce::Graphics& g, float pixelScale)
{
    static const char* const names[] = { "batteryFull", "batteryHalf", "batteryFlat" };
    // The state is clamped to 0..2, so an out-of-range state picks the full or flat art instead of
    // reading outside names.
    auto nameOf = [] (int state) { return names[juce::jlimit (0, 2, state)]; };

    const auto r = rect ("battery");
    const auto pose = batteryTransform();

    // Once the crossfade is complete, only the current art is drawn. paintPosedBattery gets the
    // first try without a second image, and drawLayer draws the art when that returns false.
    if (crossfade >= 1.0f)
    {
        const auto* piece = art (nameOf (currentState));
        if (piece != nullptr && piece->maxScale >= 1 && paintPosedBattery (g, piece->forScale (pixelScale), nullptr, r, pose))
            return;
        drawLayer (g, nameOf (currentState), r, pose, 1.0f);
        return;
    }

    // A dissolve: the previous art with the current one drawn over it through the mask.
    const auto* previousArt = art (nameOf (previousState));
    const auto* currentArt = art (nameOf (currentState));
    if (previousArt == nullptr || currentArt == nullptr || previousArt->maxScale < 1 || currentArt->maxScale < 1)
        return;

    // A piece can be present and still fail to decode; JUCE has no empty images.
    const auto& previous = previousArt->forScale (pixelScale);
    const auto& current = currentArt->forScale (pixelScale);
    if (! previous.isValid() || ! current.isValid() || ! maskImage.isValid())
        return;

    // The posed path is tried first with both pictures; only when it returns false is the dissolve
    // composed in the scratch.
    if (paintPosedBattery (g, previous, &current, r, pose))
        return;

    const auto& scratch = composeBatteryScratch (previous, current);
    const float w = static_cast<float> (scratch.getWidth());
    const float h = static_cast<float> (scratch.getHeight());
    juce::Graphics::ScopedSaveState saved (g);
    // When clipToDesign returns false for the posed rect, nothing is drawn.
    if (! clipToDesign (g, r.transformedBy (pose)))
        return;
    // Scratch pixels are stretched onto r, then posed, then mapped to the screen.
    g.drawImageTransformed (scratch,
                            juce::AffineTransform::scale (r.getWidth() / w, r.getHeight() / h)
                                .translated (r.getX(), r.getY())
                                .followedBy (pose)
                                .followedBy (designToScreen()),
                            false);
}
