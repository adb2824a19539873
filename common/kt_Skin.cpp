#include "kt_Skin.h"

#include "kt_ArtStore.h"

namespace kt
{
const ArtImage* Skin::art (const juce::String& name) const
{
    return store != nullptr ? store->find (name) : nullptr;
}

float Skin::pixelScale (juce::Graphics& g) const
{
    return g.getInternalContext().getPhysicalPixelScaleFactor() * scale;
}
} // namespace kt
