/*
 * Finds art through the store and turns the context's physical pixel scale, times the UI scale,
 * into the bounded scale that art is drawn at.
 */
#include "kt_Skin.h"

#include "kt_ArtStore.h"

#include <cmath>

namespace kt
{
const ArtImage* Skin::art (const juce::String& name) const
{
    return store != nullptr ? store->find (name) : nullptr;
}

float Skin::pixelScale (juce::Graphics& g) const
{
    return boundPixelScale (g.getInternalContext().getPhysicalPixelScaleFactor() * scale);
}

float Skin::boundPixelScale (float s) noexcept
{
    // Written as a negated comparison so that NaN also fails. For example, a 2x display at UI
    // scale 3 gives 6, which is limited to 4.
    if (! (s > 0.0f) || ! std::isfinite (s))
        return 1.0f;
    return juce::jlimit (minPixelScale, maxPixelScale, s);
}
} // namespace kt
