// Kestrin.lv2 on the threads a host gives it: states restored and saved on one thread
// (states without a seed among them, which the plug-in completes with a fresh one) while
// another runs audio, once with no editor (JUCE's own message thread flushes the
// parameter tree) and once with the editor open and idled on a third, the host's UI
// thread. Here the plug-in must keep working; built with ThreadSanitizer, the run also
// shows that those threads share nothing unguarded, as any report ends the program.

#include "CaseName.h"
#include "HostileStates.h"
#include "Lv2Host.h"
#include "Lv2StateText.h"
#include "Lv2Ui.h"
#include "OwnDisplay.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
const std::string pluginUri = KESTRIN_LV2_URI;
constexpr uint32_t blockFrames = 256;

struct Scene
{
    const char* name;
    bool editorOpen;
};

void PrintTo (const Scene& s, std::ostream* os) { *os << s.name; }

// The "noiseSeed" attribute of a saved state text ("" when it has none).
std::string seedOf (const std::string& text)
{
    const auto xml = lv2test::decodeJuceText (text);
    const std::string key = "noiseSeed=\"";
    const auto start = xml.find (key);
    if (start == std::string::npos)
        return {};
    const auto end = xml.find ('"', start + key.size());
    return end == std::string::npos ? std::string() : xml.substr (start + key.size(), end - start - key.size());
}

std::string stateText (const std::string& xml) { return lv2test::encodeJuceText (hostile::blob (xml)); }

const std::string withSeed = stateText (hostile::plainState ("5", "40.0"));
const std::string withoutSeed =
    stateText (hostile::declaration + "<STATE><PARAM id=\"charge\" value=\"60.0\"/></STATE>");
const std::string withEmptySeed =
    stateText (hostile::declaration + "<STATE noiseSeed=\"\"><PARAM id=\"charge\" value=\"20.0\"/></STATE>");

class Lv2Threads : public ::testing::TestWithParam<Scene>
{
protected:
    void SetUp() override
    {
        if (! GetParam().editorOpen)
            return;
        // The editor's display, set before the plug-in (and JUCE in it) is loaded.
        display = std::make_unique<lv2test::OwnDisplay>();
        ASSERT_FALSE (display->name().empty()) << "Xvfb did not start";
        setenv ("DISPLAY", display->name().c_str(), 1);
        // And a home of its own: with a display, JUCE asks the desktop's settings for the
        // scale and theme, which caches into the home.
        home = std::string (KESTRIN_TEST_FOLDER) + "/lv2-threads-home.XXXXXX";
        ASSERT_NE (mkdtemp (home.data()), nullptr);
        setenv ("HOME", home.c_str(), 1);
    }

    void TearDown() override
    {
        if (home.empty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all (home, ignored);
    }

    std::unique_ptr<lv2test::OwnDisplay> display;
    std::string home;
};

TEST_P (Lv2Threads, RestoresBesideAudioAndTheFlush)
{
    lv2test::World world;
    const auto* plugin = world.findPlugin (pluginUri);
    ASSERT_NE (plugin, nullptr) << "no plug-in " << pluginUri << " on LV2_PATH";
    lv2test::Instance inst (world, plugin, 48000.0, blockFrames);
    ASSERT_TRUE (inst.ok());
    inst.setControl ("enabled", 1.0f);
    // Below full charge, so that the hiss the seed keys is in every block.
    inst.setPatchFloat (pluginUri + ":charge", 30.0f);
    inst.activate();
    inst.run (blockFrames);
    const auto ui = GetParam().editorOpen ? lv2test::UiBinary::find (world, plugin) : lv2test::UiBinary {};
    ASSERT_EQ (ui.found(), GetParam().editorOpen);

    std::atomic<bool> stop { false }, uiMade { ! GetParam().editorOpen };
    std::atomic<int> blocks { 0 }, restores { 0 }, refused { 0 }, unsaved { 0 }, idles { 0 };
    std::atomic<bool> finite { true };

    std::thread audio ([&] {
        for (uint32_t n = 0; ! stop; ++n)
        {
            for (int ch = 0; ch < inst.numAudioIn(); ++ch)
                for (uint32_t i = 0; i < blockFrames; ++i)
                    inst.audioIn (ch)[i] = 0.5f * std::sin (0.03f * static_cast<float> (n * blockFrames + i));
            inst.run (blockFrames);
            for (int ch = 0; ch < inst.numAudioOut(); ++ch)
                for (uint32_t i = 0; i < blockFrames; ++i)
                    if (! std::isfinite (inst.audioOut (ch)[i]))
                        finite = false;
            ++blocks;
        }
    });

    std::thread restorer ([&] {
        const std::string* const texts[] = { &withSeed, &withoutSeed, &withEmptySeed };
        for (int n = 0; ! stop; ++n)
        {
            if (lv2test::restoreStatus (inst, pluginUri, *texts[n % 3]) != LV2_STATE_SUCCESS)
                ++refused;
            if (lv2test::savedText (inst, pluginUri).empty())
                ++unsaved;
            ++restores;
        }
    });

    std::thread uiThread;
    if (GetParam().editorOpen)
        uiThread = std::thread ([&] {
            lv2test::Ui editor (ui, inst);
            uiMade = editor.ok();
            while (! stop && editor.ok())
            {
                editor.idle();
                ++idles;
                std::this_thread::sleep_for (std::chrono::milliseconds (16));
            }
        });

    std::this_thread::sleep_for (std::chrono::seconds (3));
    stop = true;
    audio.join();
    restorer.join();
    if (uiThread.joinable())
        uiThread.join();

    EXPECT_TRUE (uiMade) << "the editor did not open";
    EXPECT_GT (blocks.load(), 0);
    EXPECT_GT (restores.load(), 0);
    EXPECT_TRUE (! GetParam().editorOpen || idles > 0) << "the editor was never idled";
    EXPECT_EQ (refused.load(), 0);
    EXPECT_EQ (unsaved.load(), 0);
    EXPECT_TRUE (finite);

    // The seeds' rules held on the way: a state's seed is kept, one without a seed gets a
    // fresh one, which the next saves carry.
    ASSERT_EQ (lv2test::restoreStatus (inst, pluginUri, withSeed), LV2_STATE_SUCCESS);
    EXPECT_EQ (seedOf (lv2test::savedText (inst, pluginUri)), "5");
    ASSERT_EQ (lv2test::restoreStatus (inst, pluginUri, withoutSeed), LV2_STATE_SUCCESS);
    const auto fresh = seedOf (lv2test::savedText (inst, pluginUri));
    EXPECT_FALSE (fresh.empty());
    EXPECT_EQ (seedOf (lv2test::savedText (inst, pluginUri)), fresh);
}

INSTANTIATE_TEST_SUITE_P (Hosts, Lv2Threads,
                          ::testing::Values (Scene { "NoEditor", false }, Scene { "EditorIdled", true }), caseName<Scene>);
} // namespace
