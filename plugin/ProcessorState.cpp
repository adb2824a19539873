#include "PluginProcessor.h"

namespace
{
const juce::Identifier noiseSeedId { "noiseSeed" };

juce::String toUnsignedDecimal (uint64_t v)
{
    // juce::var and String::getLargeIntValue are signed: format by hand.
    char digits[24];
    int n = 0;
    do
    {
        digits[n++] = static_cast<char> ('0' + (v % 10));
        v /= 10;
    } while (v != 0);

    juce::String text;
    text.preallocateBytes (static_cast<size_t> (n));
    while (n > 0)
        text += juce::String::charToString (static_cast<juce::juce_wchar> (digits[--n]));
    return text;
}

// strtoull-like: leading white space, an optional sign, digits up to the first other
// character; a minus negates modulo 2^64, overflow saturates, no digits gives 0.
uint64_t parseUnsignedDecimal (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (p.isWhitespace())
        ++p;

    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = (*p == '-');
        ++p;
    }

    uint64_t value = 0;
    bool overflow = false;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        const auto digit = static_cast<uint64_t> (*p - '0');
        if (value > (UINT64_MAX - digit) / 10)
            overflow = true;
        else
            value = value * 10 + digit;
    }

    if (overflow)
        return UINT64_MAX;
    return negative ? (0 - value) : value;
}
} // namespace

uint64_t KestrinProcessor::readSeedFromState()
{
    auto state = apvts.state;
    const auto& property = state.getProperty (noiseSeedId);

    if (property.isString() && property.toString().isNotEmpty())
        return parseUnsignedDecimal (property.toString());

    auto& random = juce::Random::getSystemRandom();
    const auto hi = static_cast<uint32_t> (random.nextInt());
    const auto lo = static_cast<uint32_t> (random.nextInt());
    const auto fresh = (static_cast<uint64_t> (hi) << 32) | lo;
    state.setProperty (noiseSeedId, toUnsignedDecimal (fresh), nullptr);
    return fresh;
}

void KestrinProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const auto state = apvts.copyState();
    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void KestrinProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto xml = getXmlFromBinary (data, sizeInBytes);
    // The root name is matched without regard to case, as JUCE's own tag test does.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (apvts.state.getType().toString()))
        return;

    apvts.replaceState (juce::ValueTree::fromXml (*xml));
    seed.store (readSeedFromState(), std::memory_order_seq_cst);
}

void KestrinProcessor::rekeyChannels() noexcept
{
    for (auto& ch : channel)
    {
        std::fill (std::begin (ch.delay), std::end (ch.delay), 0.0f);
        ch.writeIndex = 0;
        ch.sampleIndex = 0;
        ch.dc = 0.0f;
    }
    channel[0].noiseKey = mix64 (appliedSeed + 0x6229CBF85F7A843Cull);
    channel[1].noiseKey = mix64 (appliedSeed + 0x33DF162B310D713Full);
}
