#pragma once

// A graphics context that draws nothing and records what would be drawn: the exact float
// geometry (in device coordinates) and colour of every fill, so vector drawing can be
// checked against its figures without anti-aliased pixels in the way.
#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace kittest
{
struct Drawn
{
    enum Kind
    {
        rect,
        path,
        image,
        glyph
    };

    Kind kind;
    juce::Rectangle<float> bounds;
    juce::Colour colour; // the fill colour with the opacity applied; an image's is transparent
    juce::Path shape;    // a path's outline in device coordinates (strokes arrive filled)
};

class RecordingContext : public juce::LowLevelGraphicsContext
{
public:
    std::vector<Drawn> drawn;
    float physicalScale = 1.0f;

    bool isVectorDevice() const override { return false; }
    void setOrigin (juce::Point<int> o) override { addTransform (juce::AffineTransform::translation (o.toFloat())); }
    void addTransform (const juce::AffineTransform& t) override { top().transform = t.followedBy (top().transform); }
    float getPhysicalPixelScaleFactor() override { return physicalScale; }

    bool clipToRectangle (const juce::Rectangle<int>&) override { return true; }
    bool clipToRectangleList (const juce::RectangleList<int>&) override { return true; }
    void excludeClipRectangle (const juce::Rectangle<int>&) override {}
    void clipToPath (const juce::Path&, const juce::AffineTransform&) override {}
    void clipToImageAlpha (const juce::Image&, const juce::AffineTransform&) override {}
    bool clipRegionIntersects (const juce::Rectangle<int>&) override { return true; }
    juce::Rectangle<int> getClipBounds() const override { return { -100000, -100000, 200000, 200000 }; }
    bool isClipEmpty() const override { return false; }

    void saveState() override { states.push_back (states.back()); }
    void restoreState() override
    {
        if (states.size() > 1)
            states.pop_back();
    }
    void beginTransparencyLayer (float) override {}
    void endTransparencyLayer() override {}

    void setFill (const juce::FillType& f) override { top().fill = f; }
    void setOpacity (float o) override { top().opacity = o; }
    void setInterpolationQuality (juce::Graphics::ResamplingQuality) override {}

    void fillRect (const juce::Rectangle<int>& r, bool) override { add (Drawn::rect, r.toFloat()); }
    void fillRect (const juce::Rectangle<float>& r) override { add (Drawn::rect, r); }
    void fillRectList (const juce::RectangleList<float>& list) override
    {
        for (auto& r : list)
            add (Drawn::rect, r);
    }
    void fillPath (const juce::Path& p, const juce::AffineTransform& t) override
    {
        const auto toDevice = t.followedBy (top().transform);
        record (Drawn::path, p.getBoundsTransformed (toDevice), colour());
        drawn.back().shape = p;
        drawn.back().shape.applyTransform (toDevice);
    }
    void drawImage (const juce::Image& image, const juce::AffineTransform& t) override
    {
        record (Drawn::image, image.getBounds().toFloat().transformedBy (t.followedBy (top().transform)), {});
    }
    void drawLine (const juce::Line<float>& l) override
    {
        add (Drawn::rect, juce::Rectangle<float> (l.getStart(), l.getEnd()));
    }
    void setFont (const juce::Font& f) override { font = f; }
    const juce::Font& getFont() override { return font; }
    void drawGlyph (int, const juce::AffineTransform& t) override
    {
        record (Drawn::glyph, juce::Rectangle<float> (0.0f, 0.0f, 0.0f, 0.0f).transformedBy (t.followedBy (top().transform)), colour());
    }

    // The origins (left end of the baseline) of the glyphs drawn, in order.
    std::vector<juce::Point<float>> glyphOrigins() const
    {
        std::vector<juce::Point<float>> origins;
        for (auto& d : drawn)
            if (d.kind == Drawn::glyph)
                origins.push_back (d.bounds.getPosition());
        return origins;
    }

    // What was drawn of one kind, in order.
    std::vector<Drawn> only (Drawn::Kind kind) const
    {
        std::vector<Drawn> result;
        for (auto& d : drawn)
            if (d.kind == kind)
                result.push_back (d);
        return result;
    }

private:
    struct State
    {
        juce::AffineTransform transform;
        juce::FillType fill;
        float opacity = 1.0f;
    };

    State& top() { return states.back(); }
    juce::Colour colour() { return top().fill.colour.withMultipliedAlpha (top().opacity); }

    void add (Drawn::Kind kind, juce::Rectangle<float> bounds)
    {
        record (kind, bounds.transformedBy (top().transform), colour());
    }

    void record (Drawn::Kind kind, juce::Rectangle<float> bounds, juce::Colour c) { drawn.push_back ({ kind, bounds, c, {} }); }

    std::vector<State> states { State {} };
    juce::Font font;
};
// Where a line of text drawn with `font` into `area` (one line, no ellipsis, as
// juce::Graphics::drawText lays it out) puts the origins of its visible glyphs. A text
// too long for the area is cut to whole glyphs that fit, so the origins show the area's
// width as well as its position.
inline std::vector<juce::Point<float>> textGlyphOrigins (const juce::Font& font, const juce::String& text,
                                                         juce::Rectangle<float> area, juce::Justification justification)
{
    juce::GlyphArrangement glyphs;
    glyphs.addCurtailedLineOfText (font, text, 0.0f, 0.0f, area.getWidth(), false);
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                          justification);
    std::vector<juce::Point<float>> origins;
    for (auto& glyph : glyphs)
        if (! glyph.isWhitespace())
            origins.push_back ({ glyph.getLeft(), glyph.getBaselineY() });
    return origins;
}
} // namespace kittest
