/*
 * The kit's editor frame. The skin is initialised from the process-wide art cache, which is
 * declared before it, and the look-and-feel and logo badge keep pointers to that skin. All
 * geometry derives from getDesignArea, the design size fitted into the editor with one scale and
 * centred. place, getContentArea, logoBounds, titleRow and versionBox map design units through
 * that area and getUiScale. resized refreshes skin.scale, shows the logo only when "logo" art
 * exists and passes the content area to layoutContent. paint draws either panel art over an
 * optional backdrop, or a plain title row.
 */
#include "kt_EditorBase.h"

#include "kt_Colours.h"

#include <cmath>

namespace kt
{
namespace
{
// hasArt rejects this table, so its store has no images and no manifest layers. Every art-less
// editor shares the store kept under the null names address.
constexpr ArtSource noArt { nullptr, 0, nullptr };

// Integer halving truncates, so an odd size loses the half pixel: 101 gives 50.
int halfOf (int v) { return v / 2; }
} // namespace

EditorBase::EditorBase (juce::AudioProcessor& owner, const ArtSource& source, int designW, int designH)
    : juce::AudioProcessorEditor (owner),
      skin (cache->forSource (source).makeSkin()),
      logo (JucePlugin_Manufacturer),
      designWidth (designW),
      designHeight (designH)
{
    // The look-and-feel points at this editor's skin, so it sees the scale changes that resized
    // makes later.
    lookAndFeel.skin = &skin;
    setLookAndFeel (&lookAndFeel);

    logo.skin = &skin;
    logo.setTitle (JucePlugin_Manufacturer);
    logo.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    logo.onClick = [this] { logoClicked(); };
    // Added hidden; resized makes it visible only when the store has "logo" art.
    addChildComponent (logo);

    setOpaque (true);
}

EditorBase::EditorBase (juce::AudioProcessor& owner, int designW, int designH)
    : EditorBase (owner, noArt, designW, designH)
{
}

EditorBase::~EditorBase()
{
    // Detaches the look-and-feel here because the lookAndFeel member is destroyed after this body
    // runs.
    setLookAndFeel (nullptr);
}

void EditorBase::setDefaultSize()
{
    setResizable (true, true);
    // The design size is the minimum, so the window never gets smaller than scale 1.
    setResizeLimits (designWidth, designHeight, 6000, 6000);
    setSize (designWidth, designHeight);
}

juce::Rectangle<int> EditorBase::getDesignArea() const
{
    const auto b = getLocalBounds();
    // A design size of zero or less turns fitting off, and the whole editor is used.
    if (designWidth <= 0 || designHeight <= 0)
        return b;

    // Takes the smaller ratio so the whole design fits. A 1000 by 500 design in a 1500 by 600
    // editor gives s = min(1.2, 1.5) = 1.2. That makes an area of 1200 by 600, placed at x 150.
    const float s = juce::jmin (static_cast<float> (b.getHeight()) / static_cast<float> (designHeight),
                                static_cast<float> (b.getWidth()) / static_cast<float> (designWidth));
    const int w = juce::roundToInt (static_cast<float> (designWidth) * s);
    const int h = juce::roundToInt (static_cast<float> (designHeight) * s);

    // Centred on the integer centre, each half truncated by itself.
    return { b.getX() + halfOf (b.getWidth()) - halfOf (w), b.getY() + halfOf (b.getHeight()) - halfOf (h), w, h };
}

float EditorBase::getUiScale() const
{
    // With no design width there is no scale. With only the width known, the scale follows the
    // editor's width alone.
    if (designWidth <= 0)
        return 1.0f;
    if (designHeight <= 0)
        return static_cast<float> (getWidth()) / static_cast<float> (designWidth);

    // Dividing the rounded area width by the design width makes the scale match the pixels
    // actually laid out, not the exact ratio.
    return static_cast<float> (getDesignArea().getWidth()) / static_cast<float> (designWidth);
}

juce::Rectangle<int> EditorBase::place (const juce::String& name, juce::Rectangle<float> fallback) const
{
    const auto r = skin.manifest.rect (name, fallback);
    const auto origin = getDesignArea().getPosition();
    const float u = getUiScale();

    // Example: at scale 1.2 with the area at (150, 0), the design rect (12, 30, 100, 40) maps to
    // (164, 36, 120, 48).
    return { origin.x + juce::roundToInt (r.getX() * u), origin.y + juce::roundToInt (r.getY() * u),
             juce::roundToInt (r.getWidth() * u), juce::roundToInt (r.getHeight() * u) };
}

// maxScale of at least 1 means the piece holds a resolution, the same test that ArtStore::find
// makes.
bool EditorBase::hasPanelArt() const { return skin.panel != nullptr && skin.panel->maxScale >= 1; }

juce::Rectangle<int> EditorBase::getContentArea() const
{
    // With panel art or a manifest rect, the area comes from the manifest. Its fallback is a
    // 12-unit margin under a 30-unit title row, in design units.
    if (hasPanelArt() || skin.manifest.hasRect ("content"))
        return place ("content", { 12.0f, 30.0f, static_cast<float> (designWidth - 24), static_cast<float> (designHeight - 42) });

    const auto a = getDesignArea();
    const float u = getUiScale();
    const int m = juce::roundToInt (12.0f * u);
    const int t = juce::roundToInt (30.0f * u);

    // Otherwise the same margins are worked out in pixels, clamped so that a tiny editor gives an
    // empty area rather than a negative one.
    return { a.getX() + m, a.getY() + t + m, juce::jmax (0, a.getWidth() - 2 * m),
             juce::jmax (0, juce::jmax (0, a.getHeight() - t) - 2 * m) };
}

juce::Rectangle<int> EditorBase::logoBounds() const
{
    // A manifest logo rect is used only with panel art. Otherwise the 24-unit badge sits 12 units
    // in from the design's right edge and 3 units down.
    if (hasPanelArt() && skin.manifest.hasRect ("logo"))
        return place ("logo", {});

    const auto a = getDesignArea();
    const float u = getUiScale();
    const int side = juce::roundToInt (24.0f * u);

    return { a.getX() + juce::roundToInt (static_cast<float> (designWidth - 12 - 24) * u),
             a.getY() + juce::roundToInt (3.0f * u), side, side };
}

juce::Rectangle<int> EditorBase::titleRow() const
{
    const auto a = getDesignArea();
    const float u = getUiScale();
    const int m = juce::roundToInt (12.0f * u);
    const int t = juce::roundToInt (30.0f * u);

    // The height is the 30-unit title band, capped by the area's height and never negative.
    return { a.getX() + m, a.getY(), juce::jmax (0, a.getWidth() - 2 * m), juce::jmax (0, juce::jmin (t, a.getHeight())) };
}

juce::Rectangle<int> EditorBase::versionBox() const
{
    auto v = titleRow();
    if (logo.isVisible())
    {
        // Stops short of the badge.
        const int right = logo.getX() - juce::roundToInt (6.0f * getUiScale());
        // If the badge's left edge lies left of the row, x moves to it, so the width becomes zero
        // rather than negative.
        const int x = juce::jmin (v.getX(), right);
        v = { x, v.getY(), right - x, v.getHeight() };
    }
    return v;
}

void EditorBase::resized()
{
    // Set before layoutContent, so anything that reads skin.scale during that layout gets the new
    // value.
    skin.scale = getUiScale();

    // The about panel, once made, is always sized to cover the whole editor.
    if (about != nullptr)
        about->setBounds (getLocalBounds());

    if (skin.store != nullptr && skin.store->find ("logo") != nullptr)
    {
        logo.setVisible (true);
        logo.setBounds (logoBounds());
    }
    else
    {
        logo.setVisible (false);
    }

    layoutContent (getContentArea());
}

void EditorBase::layoutContent (juce::Rectangle<int>) {}

// A timer that a derived editor starts fires at most once, because this callback stops it.
void EditorBase::timerCallback() { stopTimer(); }

void EditorBase::setScaleFactor (float newScale)
{
    // Example: 0, NaN or infinity give 1; 0.1 becomes 0.25 and 12 becomes 8.
    const bool usable = newScale > 0.0f && std::isfinite (newScale);
    juce::AudioProcessorEditor::setScaleFactor (usable ? juce::jlimit (minHostScale, maxHostScale, newScale) : 1.0f);
}

void EditorBase::paint (juce::Graphics& g)
{
    if (hasPanelArt())
    {
        const float ps = skin.pixelScale (g);
        const auto d = getDesignArea().toFloat();
        const bool area = d.getWidth() > 0.0f && d.getHeight() > 0.0f;
        const auto& panel = skin.panel->forScale (ps);
        {
            // An opaque panel hides what lies under its inside: the background is filled
            // only around it (2 px into it, where a scaled panel's edge can be partial).
            juce::Graphics::ScopedSaveState saved (g);
            // A panel with alpha needs the fill beneath it, so only an RGB panel with no backdrop
            // clips its inside out.
            if (area && panel.isValid() && panel.getFormat() == juce::Image::RGB && ! hasBackdrop())
                g.excludeClipRegion (getDesignArea().reduced (2));
            g.fillAll (colours::background);
        }
        // The backdrop goes over the plain fill and under the panel, which is drawn only into the
        // design area.
        paintBackdrop (g);

        if (area)
        {
            if (panel.isValid())
                skin.panel->drawStill (g, d, ps, {});

            // Lettering is stretched over the same design area, on top of the panel.
            if (skin.lettering != nullptr && skin.lettering->maxScale >= 1)
                if (const auto& image = skin.lettering->forScale (ps); image.isValid())
                    g.drawImage (image, d, juce::RectanglePlacement::stretchToFit);
        }
        // Panel art replaces the plain title row, text and rule entirely.
        return;
    }

    g.fillAll (colours::background);

    const float u = getUiScale();
    const auto a = getDesignArea();
    const auto title = titleRow();
    const auto version = versionBox();

    g.setColour (colours::text);
    g.setFont (LookAndFeel::titleFont (16.0f * u));
    g.drawText (JucePlugin_Name, title, juce::Justification::centredLeft, true);

    g.setColour (colours::textDim);
    g.setFont (LookAndFeel::bodyFont (12.0f * u));
    g.drawText (juce::String ("v") + JucePlugin_VersionString, version, juce::Justification::centredRight, true);

    g.setColour (colours::outline);
    // The rule sits at the bottom of the title row and spans only the version box, so with the
    // badge shown it stops short of the badge.
    g.drawHorizontalLine (a.getY() + title.getHeight(), static_cast<float> (version.getX()),
                          static_cast<float> (version.getRight()));
}

namespace
{
// Made once: a name built at each paint would allocate.
const juce::String& backdropName()
{
    static const juce::String name ("backdrop");
    return name;
}
} // namespace

bool EditorBase::hasBackdrop() const
{
    return skin.store != nullptr && skin.store->find (backdropName()) != nullptr;
}

void EditorBase::paintBackdrop (juce::Graphics& g)
{
    if (skin.store == nullptr)
        return;

    const auto* backdrop = skin.store->find (backdropName());
    if (backdrop == nullptr)
        return;

    const auto& image = backdrop->forScale (skin.pixelScale (g));
    if (! image.isValid())
        return;

    // Tiles the image over the whole editor, starting from its top-left corner.
    g.setTiledImageFill (image, 0, 0, 1.0f);
    g.fillAll();

    // Darken only what lies beyond the design area's half-diagonal.
    const auto l = getLocalBounds().toFloat();
    const auto a = getDesignArea().toFloat();
    const float localR = std::hypot (l.getWidth(), l.getHeight()) / 2.0f;
    const float areaR = std::hypot (a.getWidth(), a.getHeight()) / 2.0f;
    // No vignette is drawn when the design area's half-diagonal is within 2% of the editor's, that
    // is, when the area nearly fills the editor.
    if (areaR * 1.02f >= localR)
        return;

    const auto centre = l.getCentre();
    juce::ColourGradient vignette (juce::Colours::transparentBlack, centre.x, centre.y,
                                   juce::Colour (0x4d000000), centre.x + localR, centre.y, true);
    // The radial gradient stays clear out to the area's half-diagonal, then darkens toward the
    // editor's corner distance. Example: radii of 500 and 750 put the stop at 0.667.
    vignette.addColour (juce::jlimit (0.001, 0.999, static_cast<double> (areaR / localR)), juce::Colours::transparentBlack);
    g.setGradientFill (vignette);
    g.fillAll();
}

void EditorBase::logoClicked()
{
    if (about == nullptr)
    {
        // Made on the first click and kept; later clicks only resize it, show it and bring it to
        // the front.
        about = std::make_unique<AboutPanel>();
        addChildComponent (*about);
    }

    about->setBounds (getLocalBounds());
    about->setVisible (true);
    about->toFront (true);
}
} // namespace kt
