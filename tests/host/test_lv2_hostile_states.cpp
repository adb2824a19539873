// Damaged and crafted states handed to Kestrin.lv2 the way a host restores a preset or a
// session, through the LV2 State interface: each returns, the refused ones leave the
// instance's state as it was, and the instance plays on with finite output.

#include "CaseName.h"
#include "HostileStates.h"
#include "Lv2Host.h"
#include "Lv2StateText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
const std::string pluginUri = KESTRIN_LV2_URI;

// One lilv world for each suite's tests.
template <typename Param>
class WithWorld : public ::testing::TestWithParam<Param>
{
protected:
    static void SetUpTestSuite() { world = new lv2test::World(); }
    static void TearDownTestSuite()
    {
        delete world;
        world = nullptr;
    }
    static lv2test::World* world;

    // The plug-in enabled at charge 60, one block run: the state a crafted one must not disturb.
    static void startAtSixty (lv2test::Instance& inst)
    {
        inst.setControl ("enabled", 1.0f);
        inst.setPatchFloat (pluginUri + ":charge", 60.0f);
        inst.activate();
        inst.run (256);
    }

    // A new instance started at sixty; null, with the failure recorded, when there is none.
    static std::unique_ptr<lv2test::Instance> instanceAtSixty()
    {
        const auto* plugin = world->findPlugin (pluginUri);
        EXPECT_NE (plugin, nullptr) << "no plug-in " << pluginUri << " on LV2_PATH";
        if (plugin == nullptr)
            return nullptr;
        auto inst = std::make_unique<lv2test::Instance> (*world, plugin, 48000.0, 256);
        EXPECT_TRUE (inst->ok());
        if (! inst->ok())
            return nullptr;
        startAtSixty (*inst);
        return inst;
    }
};

template <typename Param>
lv2test::World* WithWorld<Param>::world = nullptr;

class Lv2HostileState : public WithWorld<hostile::Reproducer>
{
};

bool runsFinite (lv2test::Instance& inst)
{
    for (int block = 0; block < 8; ++block)
    {
        for (int ch = 0; ch < inst.numAudioIn(); ++ch)
            for (uint32_t i = 0; i < 256; ++i)
                inst.audioIn (ch)[i] = 0.6f * std::sin (0.01f * static_cast<float> (i + 256u * static_cast<uint32_t> (block)) * static_cast<float> (ch + 1));
        inst.run (256);
        for (int ch = 0; ch < inst.numAudioOut(); ++ch)
            for (uint32_t i = 0; i < 256; ++i)
                if (! std::isfinite (inst.audioOut (ch)[i]))
                    return false;
    }
    return true;
}

TEST_P (Lv2HostileState, IsHandled)
{
    const auto started = instanceAtSixty();
    ASSERT_NE (started, nullptr);
    auto& inst = *started;

    LilvState* before = inst.saveState();
    ASSERT_NE (before, nullptr);
    const auto& r = GetParam();
    LilvState* crafted = lv2test::stateWithBlob (*world, before, hostile::blob (r.text.text()));
    ASSERT_NE (crafted, nullptr);
    inst.restoreState (crafted);

    LilvState* after = inst.saveState();
    ASSERT_NE (after, nullptr);
    const auto xml = lv2test::savedXml (lv2test::stateString (*world, after));
    if (r.outcome == hostile::Outcome::ignored)
    {
        EXPECT_EQ (lv2test::pluginPart (lv2test::stateString (*world, after)), lv2test::pluginPart (lv2test::stateString (*world, before)));
        EXPECT_NE (xml.find ("value=\"60.0\""), std::string::npos) << xml;
    }
    else
    {
        EXPECT_NE (xml.find ("<STATE noiseSeed=\"5\">"), std::string::npos) << xml;
        EXPECT_NE (xml.find ("<PARAM id=\"charge\" value=\"100.0\"/>"), std::string::npos) << xml;
    }
    EXPECT_TRUE (runsFinite (inst));

    for (auto* s : { before, crafted, after })
        lilv_state_free (s);
}

INSTANTIATE_TEST_SUITE_P (States, Lv2HostileState, ::testing::ValuesIn (hostile::reproducers()),
                          caseName<hostile::Reproducer>);

// State texts that JUCE's client would decode into a block of the size they claim.
struct StateText
{
    const char* name;
    std::string text;
};

void PrintTo (const StateText& t, std::ostream* os) { *os << t.name; }

class Lv2StateText : public WithWorld<StateText>
{
};

TEST_P (Lv2StateText, IsRefusedBeforeJuceDecodesIt)
{
    const auto started = instanceAtSixty();
    ASSERT_NE (started, nullptr);
    auto& inst = *started;

    LilvState* before = inst.saveState();
    ASSERT_NE (before, nullptr);
    const auto& t = GetParam();

    // As a preset through lilv: the host lives on and nothing changes.
    LilvState* crafted = lv2test::stateWithText (*world, before, t.text);
    ASSERT_NE (crafted, nullptr);
    inst.restoreState (crafted);
    // Straight through the State interface: an error, and still nothing changes.
    EXPECT_EQ (lv2test::restoreStatus (inst, pluginUri, t.text), LV2_STATE_ERR_UNKNOWN);

    LilvState* after = inst.saveState();
    ASSERT_NE (after, nullptr);
    EXPECT_EQ (lv2test::pluginPart (lv2test::stateString (*world, after)), lv2test::pluginPart (lv2test::stateString (*world, before)));
    EXPECT_TRUE (runsFinite (inst));

    for (auto* s : { before, crafted, after })
        lilv_state_free (s);
}

INSTANTIATE_TEST_SUITE_P (
    Texts, Lv2StateText,
    ::testing::Values (
        // std::bad_alloc out of the restore: the host aborted.
        StateText { "SizeMinusOne", "-1.A" },
        StateText { "SizeTwoToThe31", "2147483648.A" },
        StateText { "SizeTwoToThe32MinusOne", "4294967295.A" },
        // 2 GB allocated before the engine saw the state.
        StateText { "SizeTwoToThe31MinusOne", "2147483647.A" },
        StateText { "SizeAboveTheLimit", "16393." + std::string ((16393 * 8 + 5) / 6, 'A') },
        StateText { "SizeWithASign", "+5.AAAAAAA" },
        StateText { "NoDot", "12" },
        StateText { "Empty", "" },
        StateText { "OutsideTheAlphabet", "3.AB-D" },
        StateText { "ShorterThanItsSize", "30.AAAA" },
        StateText { "LongerThanItsSize", "3.AAAAA" }),
    caseName<StateText>);

// The engine's own state, in the text form JUCE writes, is restored, and the
// interface says so.
TEST_F (Lv2StateText, ASoundTextIsRestored)
{
    const auto* plugin = world->findPlugin (pluginUri);
    ASSERT_NE (plugin, nullptr) << "no plug-in " << pluginUri << " on LV2_PATH";
    lv2test::Instance inst (*world, plugin, 48000.0, 256);
    ASSERT_TRUE (inst.ok());
    inst.activate();
    inst.run (256);

    const auto text = lv2test::encodeJuceText (hostile::blob (hostile::plainState ("5", "37.5")));
    EXPECT_EQ (lv2test::restoreStatus (inst, pluginUri, text), LV2_STATE_SUCCESS);
    LilvState* after = inst.saveState();
    ASSERT_NE (after, nullptr);
    const auto xml = lv2test::savedXml (lv2test::stateString (*world, after));
    EXPECT_NE (xml.find ("<STATE noiseSeed=\"5\">"), std::string::npos) << xml;
    EXPECT_NE (xml.find ("value=\"37.5\""), std::string::npos) << xml;
    lilv_state_free (after);
}

// A host whose retrieve function answers differently from one call to the next: the text
// JUCE decodes must be the one that was checked, so each is refused, or restores that
// text, and the host lives on.
struct ChangingHost
{
    const char* name;
    int programAnswers;             // the first calls for the program key that answer program 0
    std::vector<std::string> texts; // the state key's answers in turn; the last one repeats
    LV2_State_Status status;
    const char* chargeAfter;        // the charge saved after the restore
};

void PrintTo (const ChangingHost& h, std::ostream* os) { *os << h.name; }

class Lv2ChangingRetrieve : public WithWorld<ChangingHost>
{
};

TEST_P (Lv2ChangingRetrieve, DecodesOnlyTheCheckedText)
{
    const auto started = instanceAtSixty();
    ASSERT_NE (started, nullptr);
    auto& inst = *started;

    struct Host
    {
        const ChangingHost& script;
        LV2_URID programKey, stateKey, atomInt, atomString;
        int programCalls = 0, stateCalls = 0;
        int32_t program = 0;
    };
    auto& urids = lv2test::UridMap::get();
    Host host { GetParam(), urids.map ((pluginUri + ":Program").c_str()), urids.map ((pluginUri + ":StateString").c_str()),
                urids.map (LV2_ATOM__Int), urids.map (LV2_ATOM__String) };
    auto retrieve = [] (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void* {
        auto& h = *static_cast<Host*> (handle);
        *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
        if (key == h.programKey && h.programCalls++ < h.script.programAnswers)
        {
            *size = sizeof h.program;
            *type = h.atomInt;
            return &h.program;
        }
        if (key != h.stateKey || h.script.texts.empty())
            return nullptr;
        const auto& text = h.script.texts[std::min (static_cast<size_t> (h.stateCalls++), h.script.texts.size() - 1)];
        *size = text.size() + 1;
        *type = h.atomString;
        return text.c_str();
    };
    EXPECT_EQ (lv2test::restoreWith (inst, retrieve, &host), GetParam().status);

    LilvState* after = inst.saveState();
    ASSERT_NE (after, nullptr);
    const auto xml = lv2test::savedXml (lv2test::stateString (*world, after));
    EXPECT_NE (xml.find (std::string ("<PARAM id=\"charge\" value=\"") + GetParam().chargeAfter + "\"/>"), std::string::npos) << xml;
    EXPECT_TRUE (runsFinite (inst));
    lilv_state_free (after);
}

const std::string soundText = lv2test::encodeJuceText (hostile::blob (hostile::plainState ("5", "37.5")));

INSTANTIATE_TEST_SUITE_P (
    Hosts, Lv2ChangingRetrieve,
    ::testing::Values (
        // JUCE's own second call would have got a size it throws on.
        ChangingHost { "ASoundTextThenAHugeSize", 0, { soundText, "-1.A" }, LV2_STATE_SUCCESS, "37.5" },
        ChangingHost { "AHugeSizeThenASoundText", 0, { "-1.A", soundText }, LV2_STATE_ERR_UNKNOWN, "60.0" },
        // A program the check saw, gone when JUCE asks: JUCE would read the state text instead.
        ChangingHost { "AProgramThenAHugeSize", 1, { "-1.A" }, LV2_STATE_SUCCESS, "60.0" }),
    caseName<ChangingHost>);
} // namespace
