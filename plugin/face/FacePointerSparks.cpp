// The CHARGE dial's pointer, drawn as vector shapes at the angle of the charge, and the
// sparks that flash at the battery's terminals, growing in and fading out.
#include "PluginEditor.h"

#include "FaceMath.h"

namespace
{
// When no manifest layer gives both angles: -127 to +103 degrees.
const juce::Range<float> fallbackAngles (-2.2165682f, 1.7976891f);

// Size and opacity of a spark over its life.
float sparkGrowth (float age, float life)
{
    // 70 % at birth, full size from 30 % of its life on.
    const float u = age / (0.3f * life);
    return u < 1.0f ? 0.7f + 0.3f * u : 1.0f;
}

float sparkFade (float age, float life)
{
    // Full for the first half of its life, then a smoothstep down to nothing.
    const float t = 2.0f * (age / life - 0.5f);
    if (t < 0.0f)
        return 1.0f;
    if (t > 1.0f)
        return 0.0f;
    return 1.0f - face::smoothstep (t);
}
} // namespace

namespace
{
// Names of the sprites and points, so that a frame builds no strings; the manifest may
// number further points, which are looked up by a built name.
const char* const spriteNames[] = { "spark0", "spark1", "spark2", "spark3" };
const char* const pointNames[] = { "sparkAt0",  "sparkAt1",  "sparkAt2",  "sparkAt3",  "sparkAt4",  "sparkAt5",
                                   "sparkAt6",  "sparkAt7",  "sparkAt8",  "sparkAt9",  "sparkAt10", "sparkAt11",
                                   "sparkAt12", "sparkAt13", "sparkAt14", "sparkAt15" };

template <size_t n>
const char* nameIn (const char* const (&names)[n], int i)
{
    return i >= 0 && static_cast<size_t> (i) < n ? names[i] : nullptr;
}
} // namespace

void KestrinEditor::paintSparks (juce::Graphics& g) const
{
    // In slot order: a later spark lies over an earlier one.
    for (const auto& s : sparks)
    {
        if (! s.active)
            continue;

        const char* spriteName = nameIn (spriteNames, s.sprite);
        const char* pointName = nameIn (pointNames, s.point);
        const auto sprite = spriteName != nullptr ? art (spriteName) : skin.art ("spark" + juce::String (s.sprite));
        const auto size = spriteName != nullptr ? rect (spriteName) : rect ("spark" + juce::String (s.sprite));
        const auto centre = pointName != nullptr ? point (pointName) : point ("sparkAt" + juce::String (s.point));

        const float grown = sparkGrowth (s.age, s.life);
        const float w = size.getWidth() * s.size * grown;
        const float h = size.getHeight() * s.size * grown;
        const juce::Rectangle<float> area (centre.x - w / 2.0f, centre.y - h / 2.0f, w, h);

        drawArt (g, sprite, area, juce::AffineTransform::rotation (s.angle, centre.x, centre.y),
                 sparkFade (s.age, s.life) * s.alpha);
    }
}

void KestrinEditor::paintPointer (juce::Graphics& g)
{
    if (! knobAnglesRead)
    {
        knobAngles = skin.manifest.knobAngles (fallbackAngles);
        knobAnglesRead = true;
    }
    const auto angles = knobAngles;
    // Read like every other use of the charge: a NaN is a full battery.
    const float c = face::chargeFraction (processorRef.chargeParam->load());
    const float angle = angles.getStart() + (angles.getEnd() - angles.getStart()) * c;

    const auto pivot = point ("dialPivot");
    const auto size = point ("dialPointer");
    const float length = size.x;
    const float width = size.y;

    // In the pointer's own frame: the pivot at the origin, pointing up. The layout does
    // not change, so the shapes are made once.
    if (pointerBody.isEmpty())
    {
        pointerBody.addRoundedRectangle (-0.5f * width, -length, width, length + 0.4f * width, 0.45f * width);
        pointerHighlight.addRoundedRectangle (-0.16f * width, -(length - 0.45f * width), 0.42f * width,
                                              length - 0.45f * width, 0.2f * width);
    }
    const auto& body = pointerBody;
    const auto& highlight = pointerHighlight;

    const auto t = juce::AffineTransform::rotation (angle).translated (pivot);

    juce::Graphics::ScopedSaveState saved (g);
    // The pointer at any angle, with its shadow and outline.
    const float reach = length + width + 2.0f;
    if (! clipToDesign (g, { pivot.x - reach, pivot.y - reach, 2.0f * reach, 2.0f * reach }))
        return;
    g.addTransform (designToScreen());

    // The shadow falls right and down whatever the angle.
    g.setColour (juce::Colours::black.withAlpha (0.28f));
    g.fillPath (body, t.translated (1.0f, 1.4f));
    g.setColour (juce::Colour (0xff262422));
    g.fillPath (body, t);
    g.setColour (juce::Colour (0xff6a6660).withAlpha (0.85f));
    g.fillPath (highlight, t);
    g.setColour (juce::Colour (0xff0b0a09));
    g.strokePath (body, juce::PathStrokeType (0.9f), t);
}
