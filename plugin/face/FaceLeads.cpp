// The moving red and black leads. Each strip picture (the cable drawn straight) is sampled
// once into texels; a render bends the chain with the battery's pose and the two springs
// and splats every texel bilinearly into a float buffer over the "leads" area, then
// normalises and composites the two leads into a cached image that every paint draws.
#include "PluginEditor.h"

#include "FaceMath.h"
#include "FacePixels.h"

#include <algorithm>
#include <cmath>
#include <xmmintrin.h>

namespace
{
// Points of weight 0.8 or less sway with the springs; from there up to 1 they ride more
// and more on the battery.
float batteryShare (float weight)
{
    const float t = (weight - 0.8f) / (1.0f - 0.8f);
    return face::smoothstep (t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t));
}

juce::Point<float> unit (juce::Point<float> v)
{
    return v / juce::jmax (std::hypot (v.x, v.y), 0.0001f);
}
} // namespace

void KestrinEditor::Lead::load (const kt::Skin& skin, const juce::String& name)
{
    points.clear();
    for (int j = 0;; ++j)
    {
        const auto key = name + juce::String (j);
        if (! skin.manifest.hasRect (key))
            break;
        // An entry is [x, y, distance along the strip, weight]: read as a rect, the weight
        // is its height; the distance (its width) is not used.
        const auto r = skin.manifest.rect (key, {});
        points.push_back ({ r.getX(), r.getY(), r.getHeight() });
    }

    strip = skin.art (name + "Strip");
    stripSize = skin.manifest.rect (name + "Strip", {}).getBottomRight();
    halfWidth = skin.manifest.rect (name + "Half", {}).getX();
}

juce::Rectangle<int> KestrinEditor::Lead::splat (float* accum, RowSpan* spans, int width, int height,
                                                 juce::Point<float> origin, float pixelScale, juce::Point<float> fast,
                                                 juce::Point<float> slow, float artScale,
                                                 const juce::AffineTransform& battery)
{
    const int n = static_cast<int> (points.size());
    if (strip == nullptr || strip->maxScale < 1 || n < 2)
        return {};

    // Bilinear sampling needs a 2 x 2 neighbourhood; a smaller or undecodable strip would
    // be read outside its pixels, so that lead is left out.
    const auto& img = strip->forScale (artScale);
    if (! img.isValid() || img.getWidth() < 2 || img.getHeight() < 2)
        return {};

    // Two texels per output pixel each way, so the splat leaves no holes.
    const float ps = pixelScale;
    const int nU = juce::jmax (2, static_cast<int> (std::ceil (2.0f * ps * stripSize.x)));
    const int nV = juce::jmax (2, static_cast<int> (std::ceil (2.0f * ps * stripSize.y)));

    if (texelImage != &img || ! (texelScale == ps))
    {
        texels.clear();
        columns.clear();
        texels.reserve (static_cast<size_t> (nU) * static_cast<size_t> (nV));
        columns.reserve (static_cast<size_t> (nU));

        const int w = img.getWidth(), h = img.getHeight();
        const juce::Image::BitmapData data (img, juce::Image::BitmapData::readOnly);
        juce::uint8 p00[4], p10[4], p01[4], p11[4];

        for (int i = 0; i < nU; ++i)
        {
            const float u = (static_cast<float> (i) + 0.5f) / static_cast<float> (nU);
            const float s = static_cast<float> (n - 1) * u;
            Column column;
            column.segment = juce::jmin (static_cast<int> (s), n - 2);
            column.fraction = s - static_cast<float> (column.segment);
            column.first = static_cast<int> (texels.size());

            const float sx = u * static_cast<float> (w) - 0.5f;
            const int x0 = juce::jlimit (0, w - 2, static_cast<int> (std::floor (sx)));
            const float fx = juce::jlimit (0.0f, 1.0f, sx - static_cast<float> (x0));

            for (int j = 0; j < nV; ++j)
            {
                const float v = (static_cast<float> (j) + 0.5f) / static_cast<float> (nV);
                const float sy = v * static_cast<float> (h) - 0.5f;
                const int y0 = juce::jlimit (0, h - 2, static_cast<int> (std::floor (sy)));
                const float fy = juce::jlimit (0.0f, 1.0f, sy - static_cast<float> (y0));

                face::loadPixel (data, x0, y0, p00);
                face::loadPixel (data, x0 + 1, y0, p10);
                face::loadPixel (data, x0, y0 + 1, p01);
                face::loadPixel (data, x0 + 1, y0 + 1, p11);

                Texel t;
                for (int k = 0; k < 4; ++k)
                    t.value[static_cast<size_t> (k)] = (1.0f - fx) * (1.0f - fy) * p00[k] + fx * (1.0f - fy) * p10[k]
                                                     + (1.0f - fx) * fy * p01[k] + fx * fy * p11[k];

                // Only the cable itself: the strip's transparent background is dropped.
                if (t.value[3] >= 0.5f)
                {
                    t.across = (2.0f * v - 1.0f) * halfWidth;
                    texels.push_back (t);
                }
            }

            column.count = static_cast<int> (texels.size()) - column.first;
            columns.push_back (column);
        }

        texelImage = &img;
        texelScale = ps;
    }

    // The chain bent by the battery (near the terminal) and the springs (further out).
    deformed.resize (static_cast<size_t> (n));
    normals.resize (static_cast<size_t> (n));
    for (size_t k = 0; k < deformed.size(); ++k)
    {
        const auto& c = points[k];
        const juce::Point<float> p (c.x, c.y);
        const float w = c.weight;
        const float s = batteryShare (w);
        auto b = p;
        battery.transformPoint (b.x, b.y);
        deformed[k] = p + (b - p) * s + (slow * (1.0f - w) + fast * w) * (w * (1.0f - s));
    }
    for (int k = 0; k < n; ++k)
    {
        const auto d = deformed[static_cast<size_t> (juce::jmin (k + 1, n - 1))]
                     - deformed[static_cast<size_t> (juce::jmax (k - 1, 0))];
        normals[static_cast<size_t> (k)] = juce::Point<float> (-d.y, d.x) / juce::jmax (std::hypot (d.x, d.y), 0.0001f);
    }

    // A texel inside the buffer reaches columns x and x + 1 of rows y and y + 1: only its
    // x is noted, in row y, and the rows are made from those after the splat.
    corners.resize (static_cast<size_t> (height));
    std::fill (corners.begin(), corners.end(), RowSpan {});
    int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
    const auto stride = static_cast<size_t> (width) * 5;
    // The four components at once, each as value x weight added on its own.
    auto add = [] (float* a, float weight, __m128 value) {
        _mm_storeu_ps (a, _mm_add_ps (_mm_loadu_ps (a), _mm_mul_ps (value, _mm_set1_ps (weight))));
        a[4] += weight;
    };

    for (const auto& column : columns)
    {
        const auto seg = static_cast<size_t> (column.segment);
        const auto pos = deformed[seg] + (deformed[seg + 1] - deformed[seg]) * column.fraction;
        const auto nrm = unit (normals[seg] + (normals[seg + 1] - normals[seg]) * column.fraction);

        // Buffer pixel coordinates with pixel centres on integers, along the column.
        const auto start = (pos - origin) * ps - juce::Point<float> (0.5f, 0.5f);
        const auto step = nrm * ps;

        const auto* t = texels.data() + column.first;
        for (int i = 0; i < column.count; ++i, ++t)
        {
            const __m128 value = _mm_loadu_ps (t->value.data());
            const auto b = start + step * t->across;
            const float fx0 = std::floor (b.x), fy0 = std::floor (b.y);
            // Far outside the buffer: nothing to write (and no int overflow).
            if (! (fx0 > -2.0f && fy0 > -2.0f && fx0 < static_cast<float> (width) && fy0 < static_cast<float> (height)))
                continue;
            const int x = static_cast<int> (fx0), y = static_cast<int> (fy0);
            const float fx = b.x - fx0, fy = b.y - fy0;
            const float w00 = (1.0f - fx) * (1.0f - fy), w10 = fx * (1.0f - fy), w01 = (1.0f - fx) * fy, w11 = fx * fy;

            if (x >= 0 && y >= 0 && x + 1 < width && y + 1 < height)
            {
                // All four taps inside: the usual case.
                auto* a = accum + static_cast<size_t> (y) * stride + static_cast<size_t> (x) * 5;
                add (a, w00, value);
                add (a + 5, w10, value);
                add (a + stride, w01, value);
                add (a + stride + 5, w11, value);
                auto& corner = corners[static_cast<size_t> (y)];
                corner.left = x < corner.left ? x : corner.left;
                corner.right = x > corner.right ? x : corner.right;
                continue;
            }

            // At the buffer's edge: taps outside are dropped.
            const int xs[4] = { x, x + 1, x, x + 1 }, ys[4] = { y, y, y + 1, y + 1 };
            const float ws[4] = { w00, w10, w01, w11 };
            for (int q = 0; q < 4; ++q)
            {
                if (xs[q] < 0 || ys[q] < 0 || xs[q] >= width || ys[q] >= height)
                    continue;
                add (accum + static_cast<size_t> (ys[q]) * stride + static_cast<size_t> (xs[q]) * 5, ws[q], value);
                spans[ys[q]].add (xs[q], xs[q]);
                minX = juce::jmin (minX, xs[q]);
                maxX = juce::jmax (maxX, xs[q]);
                minY = juce::jmin (minY, ys[q]);
                maxY = juce::jmax (maxY, ys[q]);
            }
        }
    }

    for (int y = 0; y < height; ++y)
    {
        auto reach = corners[static_cast<size_t> (y)];
        if (y > 0)
            reach.add (corners[static_cast<size_t> (y - 1)]);
        if (reach.isEmpty())
            continue;
        spans[y].add (reach.left, reach.right + 1);
        minX = juce::jmin (minX, reach.left);
        maxX = juce::jmax (maxX, reach.right + 1);
        minY = juce::jmin (minY, y);
        maxY = juce::jmax (maxY, y);
    }

    if (maxX < minX)
        return {};
    return { minX, minY, maxX - minX + 1, maxY - minY + 1 };
}

void KestrinEditor::paintLeads (juce::Graphics& g, float pixelScale)
{
    if (redLead.points.empty())
    {
        redLead.load (skin, "leadRed");
        blackLead.load (skin, "leadBlack");
    }

    const float ps = pixelScale;
    if (! (ps > 0.0f))
        return;

    const auto area = rect ("leads");
    const int w = juce::jmax (2, static_cast<int> (std::ceil (area.getWidth() * ps)));
    const int h = juce::jmax (2, static_cast<int> (std::ceil (area.getHeight() * ps)));

    const bool sized = leadsImage.getWidth() == w && leadsImage.getHeight() == h;
    if (! sized || fastPos != leadsKey.fastPos || slowPos != leadsKey.slowPos || ! (ps == leadsKey.pixelScale)
        || batteryOffset != leadsKey.batteryOffset || ! (batteryAngle == leadsKey.batteryAngle))
    {
        if (! sized)
        {
            leadsImage = juce::Image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
            leadsAccum.assign (static_cast<size_t> (w) * static_cast<size_t> (h) * 5, 0.0f);
            leadsColour.assign (static_cast<size_t> (w) * static_cast<size_t> (h) * 4, 0.0f);
            leadsLastBox = {};
            leadsBands.reset (h);
            leadsFrameSpans.reset (h);
            leadsLeadSpans.reset (h);
        }

        const float artScale = juce::jmin (3.0f, 2.0f * ps);
        const auto battery = batteryTransform();
        juce::Rectangle<int> frameBox;
        leadsFrameSpans.clear();

        // Black first, so that red lies over it.
        for (auto* lead : { &blackLead, &redLead })
        {
            leadsLeadSpans.clear();
            const auto box = lead->splat (leadsAccum.data(), leadsLeadSpans.data(), w, h, area.getPosition(), ps, fastPos,
                                          slowPos, artScale, battery);
            // Only the columns the lead reached in each row.
            for (int y = box.getY(); y < box.getBottom(); ++y)
            {
                const auto reach = leadsLeadSpans[y];
                if (reach.isEmpty())
                    continue;
                leadsFrameSpans[y].add (reach);
                const auto row = static_cast<size_t> (y) * static_cast<size_t> (w);
                for (int x = reach.left; x <= reach.right; ++x)
                {
                    auto* a = leadsAccum.data() + (row + static_cast<size_t> (x)) * 5;
                    auto* c = leadsColour.data() + (row + static_cast<size_t> (x)) * 4;
                    if (a[4] > 0.0001f)
                    {
                        // The lead's weighted mean colour, over what lies there already.
                        const float inv = 1.0f / a[4];
                        const float keep = 1.0f - a[3] * inv / 255.0f;
                        _mm_storeu_ps (c, _mm_add_ps (_mm_mul_ps (_mm_loadu_ps (a), _mm_set1_ps (inv)),
                                                      _mm_mul_ps (_mm_loadu_ps (c), _mm_set1_ps (keep))));
                    }
                    a[0] = a[1] = a[2] = a[3] = a[4] = 0.0f;
                }
            }
            if (frameBox.isEmpty())
                frameBox = box;
            else if (! box.isEmpty())
                frameBox = frameBox.getUnion (box);
        }

        // Bytes over this render's spans and the last one's, which clears what was left.
        const auto dirty = frameBox.isEmpty() ? leadsLastBox
                         : (leadsLastBox.isEmpty() ? frameBox : frameBox.getUnion (leadsLastBox));
        if (! dirty.isEmpty())
        {
            juce::Image::BitmapData data (leadsImage, juce::Image::BitmapData::readWrite);
            for (int y = dirty.getY(); y < dirty.getBottom(); ++y)
            {
                auto reach = leadsFrameSpans[y];
                reach.add (leadsBands[y]);
                if (reach.isEmpty())
                    continue;
                auto* out = data.getPixelPointer (reach.left, y);
                auto* c = leadsColour.data() + (static_cast<size_t> (y) * static_cast<size_t> (w)
                                                + static_cast<size_t> (reach.left)) * 4;
                for (int x = reach.left; x <= reach.right; ++x, out += data.pixelStride, c += 4)
                {
                    for (int k = 0; k < 4; ++k)
                    {
                        const auto v = static_cast<int> (c[k] + 0.5f);
                        out[k] = static_cast<juce::uint8> (v < 0 ? 0 : (v > 255 ? 255 : v));
                        c[k] = 0.0f;
                    }
                }
            }
        }

        leadsLastBox = frameBox;
        std::swap (leadsBands, leadsFrameSpans);
        leadsKey = { fastPos, slowPos, ps, batteryOffset, batteryAngle };
    }

    // Two cables cross the box diagonally: where the image's pixels are the screen's own,
    // only the columns each row holds are drawn.
    const auto toScreen =
        juce::AffineTransform::scale (1.0f / ps).translated (area.getX(), area.getY()).followedBy (designToScreen());
    if (leadsBands.drawOnDevicePixels (g, leadsImage, toScreen))
        return;

    juce::Graphics::ScopedSaveState saved (g);
    // Only the box the last render wrote holds anything.
    if (clipToDesign (g, (leadsLastBox.toFloat() / ps).translated (area.getX(), area.getY())))
        g.drawImageTransformed (leadsImage, toScreen, false);
}

juce::Rectangle<float> KestrinEditor::leadsMovingArea() const
{
    juce::Rectangle<float> area;
    for (const char* name : { "leadRed", "leadBlack" })
    {
        const float pad = rect (juce::String (name) + "Half").getX() + 8.0f;
        for (int j = 0;; ++j)
        {
            const auto key = juce::String (name) + juce::String (j);
            if (! skin.manifest.hasRect (key))
                break;
            const auto r = rect (key);
            if (! (r.getHeight() > 0.0f)) // the free end of the chain, which never moves
                break;
            const auto square = face::grown ({ r.getX(), r.getY(), 0.0f, 0.0f }, pad);
            if (face::isEmpty (area))
                area = square;
            else if (! face::isEmpty (square))
                area = area.getUnion (square);
        }
    }
    return area;
}
