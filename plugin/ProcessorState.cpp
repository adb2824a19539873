#include "PluginProcessor.h"
#include "StateText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace
{
const juce::Identifier noiseSeedId { "noiseSeed" };
const juce::Identifier idKey { "id" };
const juce::Identifier valueKey { "value" };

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

// A plain decimal number, as JUCE writes parameter values ("42.0", "1e-05"), with
// optional white space around it. "nan", "inf", hex and trailing text are not numbers.
// Read here, not by JUCE, whose reader overflows a signed int on a long exponent: a
// number too large for a double reads as an infinity, one too small as zero.
bool readDecimal (const juce::String& text, double& value)
{
    const auto trimmed = text.trim();
    // Nothing but ASCII passes the syntax below.
    const std::string ascii = trimmed.toStdString();
    const char* p = ascii.c_str();

    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = (*p++ == '-');
    const char* const number = p;

    // The power of ten of the first non-zero digit, saturated far beyond a double's range.
    constexpr int64_t saturated = 1000000000;
    int64_t leadPower = 0;
    bool nonZero = false;
    int mantissa = 0;
    for (; *p >= '0' && *p <= '9'; ++p, ++mantissa)
    {
        if (nonZero)
            leadPower = std::min (leadPower + 1, saturated);
        else if (*p != '0')
            nonZero = true;
    }
    if (*p == '.')
    {
        for (++p; *p >= '0' && *p <= '9'; ++p, ++mantissa)
            if (! nonZero)
            {
                leadPower = std::max (leadPower - 1, -saturated);
                nonZero = (*p != '0');
            }
    }
    if (mantissa == 0)
        return false;

    int64_t exponent = 0;
    if (*p == 'e' || *p == 'E')
    {
        ++p;
        bool negativeExponent = false;
        if (*p == '+' || *p == '-')
            negativeExponent = (*p++ == '-');
        int digits = 0;
        for (; *p >= '0' && *p <= '9'; ++p, ++digits)
            exponent = std::min (exponent * 10 + (*p - '0'), saturated);
        if (digits == 0)
            return false;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (*p != '\0')
        return false;

    // Correctly rounded and independent of the C locale.
    double magnitude = 0.0;
    const auto [end, error] = std::from_chars (number, p, magnitude);
    if (error == std::errc::result_out_of_range)
        magnitude = nonZero && leadPower + exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    else if (error != std::errc() || end != p)
        return false;

    value = negative ? -magnitude : magnitude;
    return true;
}

// The size of a state's text when it is saved again, at the most it can come to: with a
// seed drawn where it has none, and every charge value (one added where there is none)
// at the longest text JUCE writes for one. The engine changes nothing else in a state,
// so a state within the limit saves as one that is within it too.
size_t largestSavedSize (const juce::ValueTree& state)
{
    auto probe = state.createCopy();
    if (probe.getProperty (noiseSeedId).toString().isEmpty())
        probe.setProperty (noiseSeedId, toUnsignedDecimal (UINT64_MAX), nullptr);

    const auto longest = juce::String::repeatedString ("0", kestrin::stateText::longestValueText);
    bool hasCharge = false;
    for (auto child : probe)
        if (child.getProperty (idKey).toString() == "charge")
        {
            child.setProperty (valueKey, longest, nullptr);
            hasCharge = true;
        }
    if (! hasCharge)
        probe.appendChild (juce::ValueTree ("PARAM", { { idKey, "charge" }, { valueKey, longest } }), nullptr);

    const auto xml = probe.createXml();
    return xml == nullptr ? SIZE_MAX : xml->toString (juce::XmlElement::TextFormat().singleLine()).getNumBytesAsUTF8();
}
} // namespace

void KestrinProcessor::keepChargeInRange (juce::ValueTree& state) const
{
    auto* parameter = apvts.getParameter ("charge");
    const auto& range = parameter->getNormalisableRange();
    const auto fallback = static_cast<double> (range.convertFrom0to1 (parameter->getDefaultValue()));

    // The parameter tree binds every child whose "id" is the parameter's.
    for (auto child : state)
    {
        if (child.getProperty (idKey).toString() != "charge" || ! child.hasProperty (valueKey))
            continue;

        // Written back as the number read, in range: the tree then never asks JUCE's own
        // reader for a value.
        double value = 0.0;
        if (! readDecimal (child.getProperty (valueKey).toString(), value))
            value = fallback;
        child.setProperty (valueKey, juce::jlimit (static_cast<double> (range.start), static_cast<double> (range.end), value), nullptr);
    }
}

uint64_t KestrinProcessor::completeSeed (juce::ValueTree& state)
{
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
    // A blob whose text fails the check is ignored whole, like any unrecognised blob.
    auto xml = kestrin::stateText::readXml (data, sizeInBytes);
    // The root name is matched without regard to case, as JUCE's own tag test does.
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (apvts.state.getType().toString()))
        return;

    auto state = juce::ValueTree::fromXml (*xml);
    keepChargeInRange (state);
    // JUCE writes every character beyond plain ASCII as a reference, several times as long
    // as read: a state that could come out too long to be read back is refused now.
    if (largestSavedSize (state) >= kestrin::stateText::limits.maxBytes)
        return;
    // The seed goes into the new tree while it is still ours alone: once replaceState has
    // handed it over, the flush reads it on the message thread.
    const auto restoredSeed = completeSeed (state);
    apvts.replaceState (state);
    seed.store (restoredSeed, std::memory_order_seq_cst);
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
