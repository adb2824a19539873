// Damaged and crafted states restored into the engine: refused states leave everything
// as it was, charge values that are not numbers restore as the default, and the engine
// plays on with finite output.

#include "CaseName.h"
#include "HostileStates.h"
#include "PluginProcessor.h"
#include "SignalChainRig.h"
#include "StateBlobs.h"
#include "StateText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

bool shortBlockIsFinite (KestrinProcessor& p)
{
    auto m = rig::musicLike (48000.0, 0.02, 3u, 0.8f);
    rig::runBlocks (p, m.left, m.right, { 256 });
    for (size_t i = 0; i < m.left.size(); ++i)
        if (! std::isfinite (m.left[i]) || ! std::isfinite (m.right[i]))
            return false;
    return true;
}

class ReproducerRestore : public ::testing::TestWithParam<hostile::Reproducer>
{
protected:
    void SetUp() override
    {
        rig::prepared (p, 48000.0, 100.0f);
        p.apvts.getParameter ("charge")->setValueNotifyingHost (0.7f);
        before = blobs::save (p);
        seedBefore = p.seed.load();
    }

    KestrinProcessor p;
    juce::MemoryBlock before;
    uint64_t seedBefore = 0;
};

TEST_P (ReproducerRestore, IsHandled)
{
    const auto& r = GetParam();
    blobs::restore (p, blobs::wrap (r.text.text()));

    if (r.outcome == hostile::Outcome::ignored)
    {
        EXPECT_EQ (p.seed.load(), seedBefore);
        EXPECT_EQ (p.chargeParam->load(), 70.0f);
        EXPECT_EQ (blobs::save (p), before);
    }
    else
    {
        EXPECT_EQ (p.seed.load(), 5u);
        EXPECT_EQ (p.chargeParam->load(), 100.0f);
        const auto saved = blobs::save (p);
        EXPECT_TRUE (blobs::text (saved).contains ("<PARAM id=\"charge\" value=\"100.0\"/>")) << blobs::text (saved);

        KestrinProcessor q;
        blobs::restore (q, saved);
        EXPECT_EQ (blobs::save (q), saved);
    }
    EXPECT_TRUE (shortBlockIsFinite (p));
}

INSTANTIATE_TEST_SUITE_P (States, ReproducerRestore, ::testing::ValuesIn (hostile::reproducers()),
                          caseName<hostile::Reproducer>);

// What a "charge" value in a state restores as; numbers in range are taken as they are.
struct ChargeText
{
    const char* name;
    std::string value;
    float charge;
};

void PrintTo (const ChargeText& c, std::ostream* os) { *os << c.name; }

class ChargeValueText : public ::testing::TestWithParam<ChargeText>
{
};

TEST_P (ChargeValueText, RestoresAsANumberInRange)
{
    const auto& c = GetParam();
    KestrinProcessor p;
    p.apvts.getParameter ("charge")->setValueNotifyingHost (0.7f);
    blobs::restore (p, blobs::wrap (hostile::plainState ("5", c.value)));
    EXPECT_EQ (p.seed.load(), 5u);
    EXPECT_FLOAT_EQ (p.chargeParam->load(), c.charge);

    // Saved as a number in range, which restores to the same charge and saves alike.
    const auto saved = blobs::save (p);
    const auto xml = juce::parseXML (blobs::text (saved));
    ASSERT_NE (xml, nullptr);
    const auto* param = xml->getChildByAttribute ("id", "charge");
    ASSERT_NE (param, nullptr);
    const auto text = param->getStringAttribute ("value");
    EXPECT_FALSE (text.containsIgnoreCase ("nan") || text.containsIgnoreCase ("inf")) << text;
    EXPECT_GE (text.getDoubleValue(), 0.0) << text;
    EXPECT_LE (text.getDoubleValue(), 100.0) << text;
    KestrinProcessor q;
    blobs::restore (q, saved);
    EXPECT_FLOAT_EQ (q.chargeParam->load(), c.charge);
    EXPECT_EQ (blobs::save (q), saved);
}

INSTANTIATE_TEST_SUITE_P (
    Values, ChargeValueText,
    ::testing::Values (ChargeText { "Plain", "42.0", 42.0f },
                       ChargeText { "Integer", "42", 42.0f },
                       ChargeText { "Exponent", "1.5e1", 15.0f },
                       ChargeText { "Spaces", " 42 ", 42.0f },
                       ChargeText { "Zero", "0", 0.0f },
                       ChargeText { "NegativeZero", "-0", 0.0f },
                       ChargeText { "Full", "100", 100.0f },
                       ChargeText { "Negative", "-5", 0.0f },
                       ChargeText { "AboveRange", "150", 100.0f },
                       ChargeText { "Huge", "1e39", 100.0f },
                       ChargeText { "HugeNegative", "-1e39", 0.0f },
                       ChargeText { "NaN", "nan", 100.0f },
                       ChargeText { "NaNUpperCase", "NaN", 100.0f },
                       ChargeText { "Infinity", "inf", 100.0f },
                       ChargeText { "NegativeInfinity", "-inf", 100.0f },
                       ChargeText { "Letters", "abc", 100.0f },
                       ChargeText { "Empty", "", 100.0f },
                       ChargeText { "Hex", "0x10", 100.0f },
                       ChargeText { "TrailingText", "42abc", 100.0f },
                       ChargeText { "OnlyASign", "-", 100.0f },
                       ChargeText { "OnlyAPoint", ".", 100.0f },
                       ChargeText { "ExponentWithoutDigits", "1e", 100.0f },
                       // Exponents beyond a double's range, past a 32-bit int too: read
                       // by the engine, as a huge or a tiny number.
                       ChargeText { "ExponentOverflowsAnInt", "1e2147483648", 100.0f },
                       ChargeText { "ExponentFarBeyond", "0.5e99999999999999999999", 100.0f },
                       ChargeText { "NegativeExponentOverflowsAnInt", "1e-2147483648", 0.0f },
                       ChargeText { "NegativeWithHugeExponent", "-1e2147483648", 0.0f },
                       ChargeText { "ZeroWithHugeExponent", "0e2147483648", 0.0f },
                       ChargeText { "JustAboveADouble", "1e309", 100.0f },
                       // The digits count as well as the exponent.
                       ChargeText { "LongDigitsSmallExponent", ("1" + std::string (400, '0') + "e-399"), 10.0f },
                       ChargeText { "LongDigitsTinyResult", ("0." + std::string (500, '0') + "1e10"), 0.0f },
                       ChargeText { "LongDigitsHugeResult", ("1" + std::string (500, '0') + "e-10"), 100.0f },
                       ChargeText { "ManyLeadingZeros", ("0." + std::string (400, '0') + "5e401"), 5.0f }),
    caseName<ChargeText>);

TEST (ChargeParameter, AHostsNaNReadsAsFullCharge)
{
    KestrinProcessor p;
    auto* param = dynamic_cast<juce::RangedAudioParameter*> (p.apvts.getParameter ("charge"));
    ASSERT_NE (param, nullptr);

    // As JUCE's LV2 wrapper passes a patch:Set value: through the range, then notifying.
    param->setValueNotifyingHost (0.3f);
    param->setValueNotifyingHost (param->convertTo0to1 (nan));
    EXPECT_EQ (p.chargeParam->load(), 100.0f);
    EXPECT_EQ (param->getValue(), 1.0f);

    // A normalised NaN handed straight to the parameter.
    param->setValueNotifyingHost (0.3f);
    param->setValueNotifyingHost (nan);
    EXPECT_EQ (p.chargeParam->load(), 100.0f);
    EXPECT_TRUE (blobs::text (blobs::save (p)).contains ("value=\"100.0\""));
}

// A knob attached to the parameter sees only numbers, however the NaN arrives.
TEST (ChargeParameter, AnAttachedSliderStaysFinite)
{
    KestrinProcessor p;
    auto* param = p.apvts.getParameter ("charge");
    juce::Slider slider;
    juce::SliderParameterAttachment attachment (*dynamic_cast<juce::RangedAudioParameter*> (param), slider);

    int changes = 0;
    slider.onValueChange = [&changes] { ++changes; };
    param->setValueNotifyingHost (0.3f);
    EXPECT_DOUBLE_EQ (slider.getValue(), 30.0);

    param->setValueNotifyingHost (dynamic_cast<juce::RangedAudioParameter*> (param)->convertTo0to1 (nan));
    EXPECT_EQ (slider.getValue(), 100.0);

    param->setValueNotifyingHost (0.3f);
    blobs::restore (p, blobs::wrap (hostile::plainState ("5", "nan")));
    EXPECT_EQ (slider.getValue(), 100.0);
    EXPECT_LE (changes, 4);
}

// The room kept for a charge value when a state's saved size is judged covers every text
// JUCE writes for one: values on the parameter's grid, as the tree's flush writes them.
TEST (StateSize, RoomForAChargeValueCoversJucesText)
{
    KestrinProcessor p;
    auto* param = dynamic_cast<juce::RangedAudioParameter*> (p.apvts.getParameter ("charge"));
    juce::Random random (42);
    int longest = 0;
    for (int i = 0; i <= 3000; ++i)
    {
        const float v = i <= 1000 ? static_cast<float> (i) * 0.1f : random.nextFloat() * 100.0f;
        for (float written : { v, param->convertFrom0to1 (param->convertTo0to1 (v)) })
            longest = std::max (longest, juce::var (written).toString().length());
    }
    EXPECT_LE (longest, kestrin::stateText::longestValueText);
}

// Near the size limit: every state that is restored saves as one that restores the same,
// also when a seed is drawn and the charge's text grows; the others change nothing.
struct Filler
{
    const char* name;
    std::string unit; // as read
    size_t written;   // bytes as JUCE writes it back
};

void PrintTo (const Filler& f, std::ostream* os) { *os << f.name; }

class StateNearTheLimit : public ::testing::TestWithParam<Filler>
{
};

TEST_P (StateNearTheLimit, RestoresAgainWhenRestored)
{
    const auto& f = GetParam();
    const auto limit = kestrin::stateText::limits.maxBytes;
    // No seed (one is drawn) and the shortest charge text, around where the limit falls.
    const size_t around = (limit - 144) / f.written;
    int accepted = 0, refused = 0;
    for (size_t count = around - 20; count < around + 20; ++count)
    {
        const auto text = "<STATE f=\"" + hostile::repeat (f.unit, count) + "\"><PARAM id=\"charge\" value=\"1\"/></STATE>";
        KestrinProcessor p;
        const auto before = blobs::save (p);
        blobs::restore (p, blobs::wrap (text));
        if (blobs::save (p) == before)
        {
            ++refused;
            continue;
        }
        ++accepted;
        p.apvts.getParameter ("charge")->setValueNotifyingHost (0.333f); // a longer value text
        const auto saved = blobs::save (p);
        KestrinProcessor q;
        blobs::restore (q, saved);
        ASSERT_EQ (blobs::save (q), saved) << count;
    }
    EXPECT_GT (accepted, 0);
    EXPECT_GT (refused, 0);
}

INSTANTIATE_TEST_SUITE_P (States, StateNearTheLimit,
                          ::testing::Values (Filler { "Ascii", "x", 1 }, Filler { "Latin", "\xC3\xA9", 6 },
                                             Filler { "Quote", "&quot;", 6 }, Filler { "LineFeed", "&#10;", 5 }),
                          caseName<Filler>);

// For every number the range converts and snaps exactly as JUCE's plain linear range.
TEST (ChargeParameter, RangeIsJucesLinearOneForNumbers)
{
    KestrinProcessor p;
    const auto& range = dynamic_cast<juce::RangedAudioParameter*> (p.apvts.getParameter ("charge"))->getNormalisableRange();
    const juce::NormalisableRange<float> plain (0.0f, 100.0f, 0.1f, 1.0f, false);
    EXPECT_EQ (range.start, plain.start);
    EXPECT_EQ (range.end, plain.end);
    EXPECT_EQ (range.interval, plain.interval);
    EXPECT_EQ (range.skew, plain.skew);

    const float inf = std::numeric_limits<float>::infinity();
    for (float v : { -inf, -1.0e30f, -5.0f, -0.0f, 0.0f, 1.0e-30f, 0.05f, 0.1f, 33.3f, 37.5f, 99.95f, 100.0f, 150.0f, inf })
    {
        EXPECT_EQ (range.convertTo0to1 (v), plain.convertTo0to1 (v)) << v;
        EXPECT_EQ (range.snapToLegalValue (v), plain.snapToLegalValue (v)) << v;
    }
    for (int i = -10; i <= 1010; ++i)
    {
        const float proportion = static_cast<float> (i) / 1000.0f;
        EXPECT_EQ (range.convertFrom0to1 (proportion), plain.convertFrom0to1 (proportion)) << proportion;
        const float value = static_cast<float> (i) * 0.1f;
        EXPECT_EQ (range.convertTo0to1 (value), plain.convertTo0to1 (value)) << value;
    }
    EXPECT_EQ (range.convertTo0to1 (nan), 1.0f);
    EXPECT_EQ (range.convertFrom0to1 (nan), 100.0f);
}
} // namespace
