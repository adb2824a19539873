/*
 * Keeps a 0 to 1 value and four fixed mark slots, paints them over the framed background and
 * exposes the description as static text. setValue and setMark pass their input through unitRange,
 * so paint can rely on values in 0 to 1, with NaN read as 0.
 */
#include "kt_Lane.h"

#include "kt_Colours.h"
#include "kt_FramedBackground.h"
#include "kt_Skin.h"
#include "kt_StaticTextAccess.h"

#include <cmath>

namespace kt
{
namespace
{
// jlimit passes NaN through; a NaN reads as 0.
float unitRange (float v) { return std::isnan (v) ? 0.0f : juce::jlimit (0.0f, 1.0f, v); }
} // namespace

Lane::Lane (const juce::String& name) : fill (colours::accent)
{
    setTitle (name);
    setInterceptsMouseClicks (true, false);
}

Lane::~Lane() = default;

void Lane::setValue (float newValue, const juce::String& text)
{
    const float v = unitRange (newValue);

    // For example, a change from 0.5 to 0.501 with no text is dropped. A call with text always
    // applies, even when the value is unchanged.
    if (std::abs (v - value) < 0.002f && text.isEmpty())
        return;

    value = v;
    // An empty text leaves the old description in place, so a bare value update never blanks what
    // screen readers hear.
    if (text.isNotEmpty())
        setDescription (getTitle() + ": " + text);
    repaint();
}

void Lane::setMark (int index, float position, juce::Colour colour, const juce::String& label)
{
    if (index < 0 || index >= static_cast<int> (marks.size()))
        return;

    marks[static_cast<size_t> (index)] = { unitRange (position), colour, label, true };
    repaint();
}

void Lane::clearMarks()
{
    // Resets every slot to a default Mark, whose on flag is false, so paint skips all of them.
    marks.fill ({});
    repaint();
}

void Lane::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    const float w = b.getWidth(), h = b.getHeight();

    drawFramedBackground (g, skin, b, 3.0f);

    // The inset comes from the height alone, on all four sides.
    const float i = 0.22f * h;
    // For h = 20 the inset is 4.4 on each side. A bar narrower than 8.8 then has a non-positive
    // width and draws nothing over its background, marks included.
    const juce::Rectangle<float> inner (b.getX() + i, b.getY() + i, w - 2.0f * i, h - 2.0f * i);
    if (inner.getWidth() <= 0.0f || inner.getHeight() <= 0.0f)
        return;

    g.setColour (fill);
    if (bipolar)
    {
        const float cx = inner.getX() + inner.getWidth() / 2.0f;
        // For value 0.25 and an inner width of 100, dd is -25, so the fill runs 25 px leftward
        // from the centre. At 0.5 the fill has zero width.
        const float dd = (value - 0.5f) * inner.getWidth();
        g.fillRect (juce::Rectangle<float> (juce::jmin (cx, cx + dd), inner.getY(), std::abs (dd), inner.getHeight()));
    }
    else
    {
        g.fillRect (juce::Rectangle<float> (inner.getX(), inner.getY(), juce::jmax (value * inner.getWidth(), 0.0f), inner.getHeight()));
    }

    for (const auto& mark : marks)
        if (mark.on)
        {
            g.setColour (mark.colour);
            // Each mark is 2 px wide, centred on its position and spanning the full height, past
            // the inset. At positions 0 and 1 it sticks 1 px beyond the inner area.
            g.fillRect (juce::Rectangle<float> (inner.getX() + mark.position * inner.getWidth() - 1.0f, b.getY(), 2.0f, h));
        }
}

std::unique_ptr<juce::AccessibilityHandler> Lane::createAccessibilityHandler()
{
    return staticTextHandler (*this);
}
} // namespace kt
