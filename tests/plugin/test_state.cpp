/*
 * Tests the saved state blob and how it restores. A blob is four fixed bytes, a little-endian
 * 32-bit count, then the XML text and one trailing zero byte. The XML root carries a `noiseSeed`
 * attribute and a `PARAM` element for `charge`. Restoring checks the header and the root name,
 * reads the seed as an unsigned 64-bit number, and draws a fresh seed when none is given. A
 * restored seed is only applied to the channels at the next `processBlock`.
 */
#include "KestrinProcessorProbe.h"
#include "PluginProcessor.h"
#include "StateBlobs.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
juce::MemoryBlock saveState (KestrinProcessor& p) { return blobs::save (p); }
juce::String blobText (const juce::MemoryBlock& block) { return blobs::text (block); }
juce::MemoryBlock makeBlob (const juce::String& xmlText) { return blobs::wrap (xmlText.toStdString()); }
void restore (KestrinProcessor& p, const juce::MemoryBlock& blob) { blobs::restore (p, blob); }

// The seed attribute text goes in verbatim, so callers include its leading space. The charge of 42
// differs from the default 100, so the tests can see that the charge was restored.
juce::String stateXml (const juce::String& seedAttribute, const juce::String& rootName = "STATE", float charge = 42.0f)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + rootName + seedAttribute
         + "><PARAM id=\"charge\" value=\"" + juce::String (charge) + "\"/></" + rootName + ">";
}

TEST (StateBlob, EnvelopeBytes)
{
    KestrinProcessor p;
    const auto blob = saveState (p);
    // The header takes 4 magic bytes, 4 count bytes and the trailing zero: 9 in all, so any XML
    // text makes the blob longer than 9.
    ASSERT_GT (blob.getSize(), 9u);
    const auto* bytes = static_cast<const uint8_t*> (blob.getData());
    EXPECT_EQ (bytes[0], 0x56);
    EXPECT_EQ (bytes[1], 0x43);
    EXPECT_EQ (bytes[2], 0x32);
    EXPECT_EQ (bytes[3], 0x21);
    // The top byte is widened to `uint32_t` before the 24-bit shift, so the shift is done unsigned
    // rather than in a promoted `int`.
    const uint32_t count = bytes[4] | (bytes[5] << 8) | (bytes[6] << 16) | (uint32_t (bytes[7]) << 24);
    // The count excludes the header and the trailing zero: a 100-byte blob holds a count of 91.
    EXPECT_EQ (count, blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    const auto text = blobText (blob);
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <STATE noiseSeed=\"")) << text;
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    // A new processor saves its charge at the top of its range, 100.
    EXPECT_TRUE (text.contains ("<PARAM id=\"charge\" value=\"100.0\"/>")) << text;
    EXPECT_TRUE (text.endsWith ("</STATE>"));
}

TEST (StateBlob, TextFormIsJucesOwnBase64)
{
    KestrinProcessor p;
    const auto blob = saveState (p);
    const auto text = blob.toBase64Encoding();
    // JUCE's base64 form begins with the byte size and a dot.
    EXPECT_TRUE (text.startsWith (juce::String (blob.getSize()) + "."));
    juce::MemoryBlock back;
    ASSERT_TRUE (back.fromBase64Encoding (text));
    EXPECT_EQ (back, blob);
}

TEST (StateBlob, RoundTripCarriesChargeAndSeed)
{
    KestrinProcessor a;
    // A normalised 0.4 on the 0 to 100 range reads back as 40.
    a.apvts.getParameter ("charge")->setValueNotifyingHost (0.4f);
    const auto blob = saveState (a);

    KestrinProcessor b;
    // The two seeds must differ, or the restore would prove nothing.
    ASSERT_NE (a.seed.load(), b.seed.load());
    restore (b, blob);
    EXPECT_EQ (b.seed.load(), a.seed.load());
    EXPECT_FLOAT_EQ (b.chargeParam->load(), 40.0f);
    // A restore followed by a save reproduces the blob byte for byte.
    EXPECT_EQ (saveState (b), blob);
}

struct SeedCase
{
    const char* attribute;
    uint64_t expected;
    const char* storedText; // what the state keeps
};

TEST (StateSeed, ReadsBackAsUnsigned64)
{
    // An overflowing value saturates to the maximum, and "-1" wraps to it. Leading spaces and a
    // plus sign are skipped, and reading stops at the first non-digit. Letters alone give 0. The
    // attribute text is kept exactly as read.
    const SeedCase cases[] = {
        { " noiseSeed=\"0\"", 0, "0" },
        { " noiseSeed=\"18446744073709551615\"", 18446744073709551615ull, "18446744073709551615" },
        { " noiseSeed=\"9223372036854775808\"", 9223372036854775808ull, "9223372036854775808" },
        { " noiseSeed=\"99999999999999999999\"", 18446744073709551615ull, "99999999999999999999" },
        { " noiseSeed=\"-1\"", 18446744073709551615ull, "-1" },
        { " noiseSeed=\"  +12x\"", 12, "  +12x" },
        { " noiseSeed=\"abc\"", 0, "abc" },
    };

    for (const auto& c : cases)
    {
        KestrinProcessor p;
        restore (p, makeBlob (stateXml (c.attribute)));
        EXPECT_EQ (p.seed.load(), c.expected) << c.attribute;
        EXPECT_EQ (p.apvts.state.getProperty ("noiseSeed").toString(), c.storedText) << c.attribute;
        // The charge restores whatever the seed text is.
        EXPECT_FLOAT_EQ (p.chargeParam->load(), 42.0f);
    }
}

TEST (StateSeed, MaximumSeedIsWrittenUnsigned)
{
    KestrinProcessor p;
    restore (p, makeBlob (stateXml (" noiseSeed=\"18446744073709551615\"")));
    // The maximum is saved as its unsigned digits, not as a negative number.
    EXPECT_TRUE (blobText (saveState (p)).contains ("noiseSeed=\"18446744073709551615\""));
}

TEST (StateSeed, MissingOrEmptyDrawsAFreshSeedThatIsSaved)
{
    for (const auto* attribute : { "", " noiseSeed=\"\"" })
    {
        KestrinProcessor p;
        const auto before = p.seed.load();
        restore (p, makeBlob (stateXml (attribute)));
        const auto fresh = p.seed.load();
        EXPECT_NE (fresh, before) << attribute;
        const auto text = blobText (saveState (p));
        // The drawn seed goes into the saved text, so a restore elsewhere keeps it.
        EXPECT_TRUE (text.contains ("noiseSeed=\"" + juce::String (juce::uint64 (fresh)) + "\"")) << text;

        // and it stays: a second save holds the same seed
        KestrinProcessor q;
        restore (q, saveState (p));
        EXPECT_EQ (q.seed.load(), fresh);
    }
}

TEST (StateSeed, TwoProcessorsDiffer)
{
    KestrinProcessor a, b;
    EXPECT_NE (a.seed.load(), b.seed.load());
}

struct BadBlob
{
    const char* name;
    juce::MemoryBlock bytes;
};

TEST (StateRestore, UnrecognisedBlobsChangeNothing)
{
    auto wrongMagic = makeBlob (stateXml (" noiseSeed=\"5\""));
    // Changing the first byte breaks the magic.
    static_cast<uint8_t*> (wrongMagic.getData())[0] = 0x57;
    auto zeroCount = makeBlob (stateXml (" noiseSeed=\"5\""));
    // Bytes 4 to 7 are the count. A zero count and an all-0xff count are both refused.
    std::memset (static_cast<uint8_t*> (zeroCount.getData()) + 4, 0, 4);
    auto negativeCount = makeBlob (stateXml (" noiseSeed=\"5\""));
    std::memset (static_cast<uint8_t*> (negativeCount.getData()) + 4, 0xff, 4);
    // A valid header claiming one byte, with no byte following it.
    const uint8_t eight[] = { 0x56, 0x43, 0x32, 0x21, 1, 0, 0, 0 };

    const BadBlob cases[] = {
        { "empty", {} },
        { "eight bytes", juce::MemoryBlock (eight, sizeof (eight)) },
        { "wrong magic", wrongMagic },
        { "count zero", zeroCount },
        { "count negative", negativeCount },
        { "unparsable", makeBlob ("<?xml version=\"1.0\"?> <STATE noiseSeed=\"5\"><PARAM") },
        { "other root", makeBlob (stateXml (" noiseSeed=\"5\"", "STATES")) },
        { "other root 2", makeBlob (stateXml (" noiseSeed=\"5\"", "PARAM")) },
    };

    for (const auto& c : cases)
    {
        KestrinProcessor p;
        p.apvts.getParameter ("charge")->setValueNotifyingHost (0.7f);
        const auto before = saveState (p);
        const auto seedBefore = p.seed.load();
        restore (p, c.bytes);
        EXPECT_EQ (p.seed.load(), seedBefore) << c.name;
        EXPECT_FLOAT_EQ (p.chargeParam->load(), 70.0f) << c.name;
        // A refused blob leaves the seed, the charge of 70 and the saved bytes as they were.
        EXPECT_EQ (saveState (p), before) << c.name;
    }
}

TEST (StateRestore, RootNameMatchesWithoutCase)
{
    // The root name is compared ignoring case, while "STATES" and "PARAM" are refused.
    for (const auto* root : { "state", "State", "sTaTe" })
    {
        KestrinProcessor p;
        restore (p, makeBlob (stateXml (" noiseSeed=\"77\"", root)));
        EXPECT_EQ (p.seed.load(), 77u) << root;
        EXPECT_FLOAT_EQ (p.chargeParam->load(), 42.0f) << root;
    }
}

TEST (StateSeed, Mix64IsSplitMix)
{
    EXPECT_EQ (KestrinProcessor::mix64 (0x9E3779B97F4A7C15ull), 0xE220A8397B1DCDAFull);
    // `mix64` maps zero to zero, so each channel key adds its own constant to the seed before
    // mixing.
    EXPECT_EQ (KestrinProcessor::mix64 (0), 0u);
}

TEST (StateSeed, RestoredSeedRekeysAtTheNextBlock)
{
    KestrinProcessor p;
    KestrinProcessorProbe inside { p };
    p.prepareToPlay (48000.0, 64);
    restore (p, makeBlob (stateXml (" noiseSeed=\"1234\"")));
    // A restore only stores the seed, and the audio thread applies it.
    EXPECT_NE (inside.appliedSeed, 1234u); // not before the audio thread picks it up
    // The channel state is dirtied so that the reset on rekeying can be seen.
    inside.channel[0].delay[10] = 0.5f;
    inside.channel[0].sampleIndex = 99;

    // A block of zero samples is enough to apply the seed.
    juce::AudioBuffer<float> buffer (2, 0);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    EXPECT_EQ (inside.appliedSeed, 1234u);
    EXPECT_EQ (inside.channel[0].noiseKey, KestrinProcessor::mix64 (1234u + 0x6229CBF85F7A843Cull));
    EXPECT_EQ (inside.channel[1].noiseKey, KestrinProcessor::mix64 (1234u + 0x33DF162B310D713Full));
    // Rekeying clears the delay line and restarts the sample index.
    EXPECT_EQ (inside.channel[0].delay[10], 0.0f);
    EXPECT_EQ (inside.channel[0].sampleIndex, 0u);
}
} // namespace
