// Loads the built Kestrin.lv2 as a host would, through lilv.

#include "Lv2Host.h"
#include "Lv2StateText.h"

#include <gtest/gtest.h>

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/patch/patch.h>

#include <cmath>
#include <cstring>
#include <random>

namespace
{
// The plug-in's URI, supplied at build time; it is used both to find the plug-in and to build the
// `:charge` parameter URI.
const std::string pluginUri = KESTRIN_LV2_URI;

// All tests in the suite share one lilv World, created before the first test and deleted after the
// last.
class Lv2Bundle : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { world = new lv2test::World(); }
    static void TearDownTestSuite() { delete world; world = nullptr; }

    // EXPECT_NE only records the failure and still returns null, so each caller follows with
    // ASSERT_NE to stop the test.
    const LilvPlugin* plugin() const
    {
        const auto* p = world->findPlugin (pluginUri);
        EXPECT_NE (p, nullptr) << "no plug-in " << pluginUri << " on LV2_PATH";
        return p;
    }

    static lv2test::World* world;
};

lv2test::World* Lv2Bundle::world = nullptr;

// Only the plug-in's own value matters, not the state's label or port values.
std::string pluginState (lv2test::World& w, const LilvState* state)
{
    return lv2test::pluginPart (lv2test::stateString (w, state));
}

std::string savedXml (const std::string& turtle) { return lv2test::savedXml (turtle); }

// Seeding with `seed` makes each block's noise the same on every run and different from block to
// block, across every input channel for the first n frames.
void fillNoise (lv2test::Instance& inst, uint32_t n, uint32_t seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
    for (int ch = 0; ch < inst.numAudioIn(); ++ch)
        for (uint32_t i = 0; i < n; ++i)
            inst.audioIn (ch)[i] = dist (rng);
    // A few values a careless processor would alter.
    inst.audioIn (0)[0] = -0.0f;
    // -0.0f differs in its sign bit and 1.0e-40f is subnormal, so a byte comparison catches
    // processing that flushes either to zero. Writing index 2 of channel 1 assumes at least two
    // inputs and n of three or more.
    inst.audioIn (0)[1] = 1.0e-40f;
    inst.audioIn (1)[2] = 1.0f;
}

TEST_F (Lv2Bundle, PortsAreNumberedAndNamed)
{
    const auto* p = plugin();
    ASSERT_NE (p, nullptr);
    const auto ports = world->ports (p);
    struct Expected { const char* symbol; bool audio, control, atom, input; };
    const Expected expected[] = {
        { "audio_in_1", true, false, false, true },   { "audio_in_2", true, false, false, true },
        { "audio_out_1", true, false, false, false }, { "audio_out_2", true, false, false, false },
        { "in", false, false, true, true },           { "out", false, false, true, false },
        { "latency", false, true, false, false },     { "freeWheeling", false, true, false, true },
        { "enabled", false, true, false, true },
    };
    // Checking the count first keeps the loop from reading past `expected`. Ports are compared by
    // index, so order matters as much as symbol and kind.
    ASSERT_EQ (ports.size(), std::size (expected));
    for (size_t i = 0; i < ports.size(); ++i)
    {
        EXPECT_EQ (ports[i].symbol, expected[i].symbol) << i;
        EXPECT_EQ (ports[i].isAudio, expected[i].audio) << i;
        EXPECT_EQ (ports[i].isControl, expected[i].control) << i;
        EXPECT_EQ (ports[i].isAtom, expected[i].atom) << i;
        EXPECT_EQ (ports[i].isInput, expected[i].input) << i;
    }
}

TEST_F (Lv2Bundle, NameAndChargeParameter)
{
    const auto* p = plugin();
    ASSERT_NE (p, nullptr);
    LilvNode* name = lilv_plugin_get_name (p);
    EXPECT_STREQ (lilv_node_as_string (name), "Kestrin");
    lilv_node_free (name);

    auto* w = world->world;
    LilvNode* param = lilv_new_uri (w, (pluginUri + ":charge").c_str());
    LilvNode* writable = lilv_new_uri (w, LV2_PATCH__writable);
    LilvNode* readable = lilv_new_uri (w, LV2_PATCH__readable);
    LilvNode* minimum = lilv_new_uri (w, LV2_CORE__minimum);
    LilvNode* maximum = lilv_new_uri (w, LV2_CORE__maximum);
    LilvNode* def = lilv_new_uri (w, LV2_CORE__default);
    LilvNode* label = lilv_new_uri (w, "http://www.w3.org/2000/01/rdf-schema#label");

    // The plug-in must declare charge as both a writable and a readable patch property.
    EXPECT_TRUE (lilv_world_ask (w, lilv_plugin_get_uri (p), writable, param));
    EXPECT_TRUE (lilv_world_ask (w, lilv_plugin_get_uri (p), readable, param));
    // A missing property gives NaN, and NaN equals nothing, so the EXPECT_EQ checks below fail
    // instead of passing on a default.
    auto value = [&] (LilvNode* predicate) {
        LilvNode* v = lilv_world_get (w, param, predicate, nullptr);
        const float f = v != nullptr ? lilv_node_as_float (v) : NAN;
        lilv_node_free (v);
        return f;
    };
    EXPECT_EQ (value (minimum), 0.0f);
    EXPECT_EQ (value (maximum), 100.0f);
    EXPECT_EQ (value (def), 100.0f);
    LilvNode* l = lilv_world_get (w, param, label, nullptr);
    ASSERT_NE (l, nullptr);
    EXPECT_STREQ (lilv_node_as_string (l), "Charge");
    lilv_node_free (l);

    // Every node made with lilv_new_uri above is freed here; `name` and `l` were freed where they
    // were read.
    for (auto* n : { param, writable, readable, minimum, maximum, def, label })
        lilv_node_free (n);
}

struct RunCase
{
    double rate;
    uint32_t block;
};

TEST_F (Lv2Bundle, FullChargePassesAudioBitForBit)
{
    const auto* p = plugin();
    ASSERT_NE (p, nullptr);
    // Each case builds a fresh instance whose maximum block size is `block`.
    for (const auto& c : { RunCase { 44100.0, 64 }, RunCase { 48000.0, 512 }, RunCase { 96000.0, 1000 } })
    {
        lv2test::Instance inst (*world, p, c.rate, c.block);
        ASSERT_TRUE (inst.ok());
        ASSERT_EQ (inst.numAudioIn(), 2);
        ASSERT_EQ (inst.numAudioOut(), 2);
        inst.setControl ("enabled", 1.0f);
        inst.activate();
        for (uint32_t b = 0; b < 20; ++b)
        {
            // For block 64 the lengths cycle 64, 63, 62, 64, and so on, so n never exceeds the
            // size the instance was created with.
            const uint32_t n = c.block - (b % 3); // varying lengths within the bound
            fillNoise (inst, n, b);
            inst.run (n);
            for (int ch = 0; ch < 2; ++ch)
                ASSERT_EQ (std::memcmp (inst.audioIn (ch).data(), inst.audioOut (ch).data(), n * sizeof (float)), 0)
                    << "rate " << c.rate << " block " << b << " channel " << ch;
        }
        EXPECT_EQ (inst.control ("latency"), 0.0f);
    }
}

TEST_F (Lv2Bundle, DisabledPassesAudioUntouched)
{
    const auto* p = plugin();
    ASSERT_NE (p, nullptr);
    lv2test::Instance inst (*world, p, 48000.0, 256);
    ASSERT_TRUE (inst.ok());
    // At charge 20 an enabled engine would alter the audio, so bit-exact output here shows that
    // the enabled port's 0 bypasses it.
    inst.setPatchFloat (pluginUri + ":charge", 20.0f);
    inst.setControl ("enabled", 0.0f);
    inst.activate();
    for (uint32_t b = 0; b < 10; ++b)
    {
        fillNoise (inst, 256, 100 + b);
        inst.run (256);
        for (int ch = 0; ch < 2; ++ch)
            ASSERT_EQ (std::memcmp (inst.audioIn (ch).data(), inst.audioOut (ch).data(), 256 * sizeof (float)), 0);
    }
}

TEST_F (Lv2Bundle, StateSurvivesIntoASecondInstance)
{
    const auto* p = plugin();
    ASSERT_NE (p, nullptr);
    lv2test::Instance a (*world, p, 48000.0, 128);
    // Two instances of one plug-in are needed to show both that their states differ and that one's
    // state carries over into the other.
    lv2test::Instance b (*world, p, 48000.0, 128);
    ASSERT_TRUE (a.ok());
    ASSERT_TRUE (b.ok());
    a.setPatchFloat (pluginUri + ":charge", 37.5f);
    a.activate();
    b.activate();
    a.run (128);
    b.run (128);

    LilvState* saved = a.saveState();
    ASSERT_NE (saved, nullptr);
    LilvState* before = b.saveState();
    const auto savedText = pluginState (*world, saved);
    ASSERT_FALSE (savedText.empty());
    // Both instances run at the same charge, so a difference here can only come from another part
    // of the plug-in's state.
    EXPECT_NE (savedText, pluginState (*world, before)) << "two instances share a seed";

    // The XML must hold a noiseSeed attribute and the charge written as 37.5.
    const auto xml = savedXml (savedText);
    EXPECT_NE (xml.find ("<STATE noiseSeed=\""), std::string::npos) << xml;
    EXPECT_NE (xml.find ("<PARAM id=\"charge\" value=\"37.5\"/>"), std::string::npos) << xml;

    // After b restores a's state, b's saved plug-in part must match a's text exactly.
    b.restoreState (saved);
    LilvState* after = b.saveState();
    EXPECT_EQ (pluginState (*world, after), savedText);

    // The saveState results are freed here with lilv_state_free.
    lilv_state_free (saved);
    lilv_state_free (before);
    lilv_state_free (after);
}
} // namespace
