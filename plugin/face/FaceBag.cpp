// The drip bag: its pose, the area it can cover, and its picture composed from the empty
// bag, the liquid at its level, the bubbles and the outline, posed at twice the output
// resolution and box-filtered down.
//
// Three caches, so that each kind of change redoes only its own work: bagBase (the empty
// bag with its liquid) for a level or resolution change, bagComposed (plus bubbles and
// ink) while bubbles live, bagRendered (posed, at screen resolution) when the shown pose
// or the pixel scale changes. A still bag is one image draw per paint.
#include "PluginEditor.h"

#include "FaceImages.h"
#include "FacePixels.h"

#include <cmath>
#include <cstring>

namespace
{
const juce::Colour bubbleFill (0xccd6ff9a);
const juce::Colour bubbleRim (0xdd1d4a0c);

// The union of two rects, an empty one not counting; `a` when both are empty.
juce::Rectangle<float> unionOfPresent (juce::Rectangle<float> a, juce::Rectangle<float> b)
{
    if (face::isEmpty (a))
        return face::isEmpty (b) ? a : b;
    return face::isEmpty (b) ? a : a.getUnion (b);
}

// The transform that stretches `image` exactly onto `r`.
juce::AffineTransform stretchedOnto (const juce::Image& image, juce::Rectangle<float> r)
{
    return juce::AffineTransform::scale (r.getWidth() / static_cast<float> (image.getWidth()),
                                         r.getHeight() / static_cast<float> (image.getHeight()))
        .translated (r.getX(), r.getY());
}

const juce::Image* usableImage (const kt::ArtImage* art, float scale)
{
    if (art == nullptr || art->maxScale < 1)
        return nullptr;
    const auto& image = art->forScale (scale);
    return image.isValid() ? &image : nullptr;
}
} // namespace

juce::AffineTransform KestrinEditor::bagTransform() const
{
    const auto l = rect ("liquid");
    const auto pivot = point ("bagPivot");

    // Up to 4 % wider and 1.5 % lower about the liquid's centre, then the swing.
    const auto squashed = juce::AffineTransform::scale (1.0f + 0.04f * squash, 1.0f - 0.015f * squash,
                                                        l.getX() + 0.5f * l.getWidth(), l.getY() + 0.5f * l.getHeight());
    return squashed.followedBy (juce::AffineTransform::rotation (bagAngle, pivot.x, pivot.y));
}

float KestrinEditor::bagShift (const juce::AffineTransform& a, const juce::AffineTransform& b) const
{
    const auto r = rect ("bag");
    const juce::Point<float> corners[] = { r.getTopLeft(), r.getTopRight(), r.getBottomLeft(), r.getBottomRight() };

    float largest = 0.0f;
    for (const auto& p : corners)
    {
        float ax = p.x, ay = p.y, bx = p.x, by = p.y;
        a.transformPoint (ax, ay);
        b.transformPoint (bx, by);
        const float d = std::hypot (ax - bx, ay - by);
        if (d > largest) // a NaN distance does not count
            largest = d;
    }
    return largest;
}

juce::Rectangle<float> KestrinEditor::bagArea() const
{
    // Margin for the largest swing and squash about the pivot.
    const auto u = face::grown (unionOfPresent (rect ("bag"), rect ("liquid")), 18.0f);
    return face::coveringPixels (u).toFloat();
}

void KestrinEditor::composeBag (float artScale)
{
    const auto bag = rect ("bag");
    const auto* empty = usableImage (art ("bagEmpty"), artScale);
    if (empty == nullptr || face::isEmpty (bag))
        return;

    const auto& img = *empty;
    const auto* liquid = usableImage (art ("liquid"), artScale);
    const float k = static_cast<float> (img.getWidth()) / bag.getWidth();

    // Design rects into the composition's pixel grid.
    auto mapped = [&] (juce::Rectangle<float> r) {
        return juce::Rectangle<float> ((r.getX() - bag.getX()) * k, (r.getY() - bag.getY()) * k, r.getWidth() * k,
                                       r.getHeight() * k);
    };

    const auto l = rect ("liquid");
    const auto body = rect ("liquidBody");
    const float topY = point ("liquidTop").y;

    // 1. The empty bag with the liquid at its level.
    bool whole = false; // the whole composition is made again, not only where bubbles were
    if (composedFor != &img || ! (composedDrop == drop) || ! bagBase.isValid())
    {
        whole = true;
        face::clearedScratch (bagBase, img.getWidth(), img.getHeight());
        juce::Graphics g (bagBase);
        g.drawImageAt (img, 0, 0);

        g.saveState();
        g.reduceClipRegion (face::coveringPixels (mapped (unionOfPresent (l, body))));

        // The mask: the full-level silhouette plus the band from the sunken picture's top
        // edge to just below its surface line, which the silhouette alone would cut off.
        juce::Image mask (juce::Image::SingleChannel, img.getWidth(), img.getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics m (mask);
            if (liquid != nullptr)
                m.drawImageTransformed (*liquid, stretchedOnto (*liquid, mapped (l)), false);
            m.setColour (juce::Colours::white);
            m.fillRect (mapped ({ body.getX(), body.getY() + drop, body.getWidth(), topY + 1.0f - body.getY() }));
        }
        g.reduceClipRegion (mask, {});

        // The picture sinks by the drop; above it the empty bag shows.
        if (const auto* liquidBody = usableImage (art ("liquidBody"), artScale))
            g.drawImageTransformed (*liquidBody,
                                    stretchedOnto (*liquidBody, mapped (body.translated (0.0f, drop))), false);
        g.restoreState();
    }

    // 2. A fresh copy of the base for bubbles and ink.
    if (bagComposed.getBounds() != bagBase.getBounds())
    {
        bagComposed = juce::Image (juce::Image::ARGB, bagBase.getWidth(), bagBase.getHeight(), false,
                                   juce::SoftwareImageType());
        whole = true;
    }
    if (bagComposedGraphics == nullptr || bagComposedGraphicsFor != bagComposed.getPixelData())
    {
        bagComposedGraphics = std::make_unique<juce::Graphics> (bagComposed);
        bagComposedGraphicsFor = bagComposed.getPixelData();
        whole = true;
    }

    // Where this composition's bubbles can reach, in composition pixels: the discs with
    // their rims, and 2 pixels for the antialiased edges.
    juce::Rectangle<int> bubbleBox;
    if (anyBubbleActive && liquid != nullptr)
        for (const auto& b : bubbles)
            if (b.active)
            {
                const float reach = b.radius + 0.5f * juce::jmax (0.28f * b.radius, 0.35f);
                const float cx = b.x + 0.6f * std::sin (b.phase);
                const auto box = face::coveringPixels (mapped ({ cx - reach, b.y - reach, 2.0f * reach, 2.0f * reach }))
                                     .expanded (2);
                bubbleBox = bubbleBox.isEmpty() ? box : bubbleBox.getUnion (box);
            }

    // Only the pixels last covered by bubbles or covered now change, when the outline and
    // the silhouette are drawn at whole-pixel offsets, which a clip leaves exact.
    const auto* ink = usableImage (art ("bagInk"), artScale);
    auto wholePixels = [] (const juce::AffineTransform& t) {
        return t.isOnlyTranslation() && t.getTranslationX() == std::floor (t.getTranslationX())
               && t.getTranslationY() == std::floor (t.getTranslationY());
    };
    const auto inkAt = ink != nullptr ? stretchedOnto (*ink, mapped (rect ("bagInk"))) : juce::AffineTransform();
    if ((ink != nullptr && ! wholePixels (inkAt)) || (liquid != nullptr && ! wholePixels (stretchedOnto (*liquid, mapped (l)))))
        whole = true;

    auto changed = bagComposed.getBounds();
    if (! whole)
    {
        changed = bagBubbleBox.isEmpty() ? bubbleBox : (bubbleBox.isEmpty() ? bagBubbleBox : bagBubbleBox.getUnion (bubbleBox));
        changed = changed.getIntersection (bagComposed.getBounds());
    }
    bagBubbleBox = bubbleBox;

    if (! changed.isEmpty())
    {
        const juce::Image::BitmapData from (bagBase, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData to (bagComposed, juce::Image::BitmapData::writeOnly);
        const auto rowBytes = static_cast<size_t> (changed.getWidth() * from.pixelStride);
        for (int y = changed.getY(); y < changed.getBottom(); ++y)
            std::memcpy (to.getPixelPointer (changed.getX(), y), from.getPixelPointer (changed.getX(), y), rowBytes);
    }

    auto& g = *bagComposedGraphics;
    g.saveState();
    g.reduceClipRegion (changed);

    // 3. Bubbles, inside the liquid and below its sunken surface; without a silhouette
    // there is no inside.
    if (anyBubbleActive && liquid != nullptr)
    {
        g.saveState();
        g.reduceClipRegion (*liquid, stretchedOnto (*liquid, mapped (l)));
        g.reduceClipRegion (
            face::coveringPixels (mapped ({ l.getX() - 4.0f, topY + drop + 1.0f, l.getWidth() + 8.0f, l.getHeight() })));
        g.addTransform (juce::AffineTransform::translation (-bag.getX(), -bag.getY()).scaled (k));

        for (const auto& b : bubbles)
        {
            if (! b.active)
                continue;
            const float r = b.radius;
            const float cx = b.x + 0.6f * std::sin (b.phase);
            const juce::Rectangle<float> disc (cx - r, b.y - r, 2.0f * r, 2.0f * r);
            g.setColour (bubbleFill);
            g.fillEllipse (disc);
            g.setColour (bubbleRim);
            g.drawEllipse (disc, 0.28f * r > 0.35f ? 0.28f * r : 0.35f);
            g.setColour (juce::Colours::white.withAlpha (0.8f));
            const float d = 0.7f * r;
            g.fillEllipse (cx - 0.35f * r - 0.5f * d, b.y - 0.35f * r - 0.5f * d, d, d);
        }
        g.restoreState();
    }

    // 4. The outline over everything, unclipped.
    if (ink != nullptr)
        g.drawImageTransformed (*ink, inkAt, false);
    g.restoreState();

    bagFresh = true;
    composedFor = &img;
    composedDrop = drop;
    composedHadBubbles = anyBubbleActive;
}

void KestrinEditor::paintBag (juce::Graphics& g, float pixelScale)
{
    const auto* empty = art ("bagEmpty");
    if (empty == nullptr || empty->maxScale < 1)
        return;

    // The composition is made from art for twice the screen's resolution (the supersample's).
    const float artScale = juce::jmin (2.0f * pixelScale, 3.0f);
    const auto& img = empty->forScale (artScale);
    const auto bag = rect ("bag");

    // Without a picture or a place for it there is no composition scale: no bag.
    if (! img.isValid() || face::isEmpty (bag) || ! (pixelScale > 0.0f))
        return;

    if (composedFor != &img || ! (composedDrop == drop) || anyBubbleActive || composedHadBubbles)
        composeBag (artScale);
    if (! bagComposed.isValid())
        return;

    const auto area = bagArea();
    const int w2 = juce::jmax (2, 2 * static_cast<int> (std::ceil (area.getWidth() * pixelScale)));
    const int h2 = juce::jmax (2, 2 * static_cast<int> (std::ceil (area.getHeight() * pixelScale)));
    const auto pose = shownBagTransform;

    // Keyed on the scale as well as the size: a window resized by a pixel keeps the size
    // but maps design pixels onto the screen at another scale.
    if (bagFresh || pose != bagRenderedTransform || ! (pixelScale == bagRenderedScale)
        || bagRendered.getWidth() != w2 / 2 || bagRendered.getHeight() != h2 / 2)
    {
        // Posed once at twice the output resolution, bilinear ...
        const auto written = face::warp (bagComposed, face::clearedScratch (bagSupersample, w2, h2),
                    stretchedOnto (bagComposed, bag)
                        .followedBy (pose)
                        .translated (-area.getX(), -area.getY())
                        .scaled (2.0f * pixelScale));

        // ... then each 2 x 2 block averaged into one pixel.
        face::halve (bagSupersample, face::clearedScratch (bagRendered, w2 / 2, h2 / 2));
        // The rendered pixels that can be other than transparent: inside what the warp
        // wrote, each row from its first pixel that is not to its last.
        bagRenderedContent = written.isEmpty() ? juce::Rectangle<int>()
                                               : juce::Rectangle<int>::leftTopRightBottom (
                                                     written.getX() / 2, written.getY() / 2, (written.getRight() + 1) / 2,
                                                     (written.getBottom() + 1) / 2);
        const auto content = bagRenderedContent.getIntersection (bagRendered.getBounds());
        if (bagBands.rows() != bagRendered.getHeight())
            bagBands.reset (bagRendered.getHeight());
        bagBands.clear();
        if (! content.isEmpty())
        {
            const juce::Image::BitmapData d (bagRendered, juce::Image::BitmapData::readOnly);
            for (int y = content.getY(); y < content.getBottom(); ++y)
            {
                const auto* line = d.getLinePointer (y);
                auto clear = [&] (int x) {
                    juce::uint32 v;
                    std::memcpy (&v, line + static_cast<size_t> (x) * static_cast<size_t> (d.pixelStride), 4);
                    return v == 0;
                };
                int left = content.getX(), right = content.getRight() - 1;
                while (left <= right && clear (left))
                    ++left;
                while (right > left && clear (right))
                    --right;
                if (left <= right)
                    bagBands[y] = { left, right };
            }
        }

        bagRenderedTransform = pose;
        bagRenderedScale = pixelScale;
        bagFresh = false;
    }

    // The posed bag is turned and squashed in its box: where its pixels are the screen's
    // own, only the columns each row holds are drawn.
    const auto toScreen = juce::AffineTransform::scale (1.0f / pixelScale)
                              .translated (area.getX(), area.getY())
                              .followedBy (designToScreen());
    if (bagBands.drawOnDevicePixels (g, bagRendered, toScreen))
        return;

    juce::Graphics::ScopedSaveState saved (g);
    const auto content = bagRenderedContent.toFloat() / pixelScale;
    if (clipToDesign (g, content.translated (area.getX(), area.getY())))
        g.drawImageTransformed (bagRendered, toScreen, false);
}
