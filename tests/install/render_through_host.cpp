// Runs Kestrin.lv2 from LV2_PATH over a fixed input through the test host and writes
// its output, so that two bundles (the built one, an installed one) can be compared
// byte for byte. Every instance gets the same state, and with it the same noise seed:
// the hiss and the crackle follow the seed, and a fresh instance draws its own.
//
// usage: render_through_host URI BUNDLE_FOLDER OUTPUT_FILE
// Refuses to run a plug-in loaded from anywhere but BUNDLE_FOLDER.

#include "HostileStates.h"
#include "Lv2Host.h"
#include "Lv2StateText.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr uint32_t blockSize = 512;
constexpr int blocks = 200;  // about two seconds

// Below 100 the engine works on the signal; at 100 it passes it through untouched.
const std::string state = hostile::plainState ("1234567", "30.0");

std::string loadedFrom (const LilvPlugin* plugin)
{
    char* path = lilv_file_uri_parse (lilv_node_as_uri (lilv_plugin_get_bundle_uri (plugin)), nullptr);
    std::string result = path != nullptr ? path : "";
    lilv_free (path);
    return result;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::cerr << "usage: render_through_host URI BUNDLE_FOLDER OUTPUT_FILE\n";
        return 2;
    }
    const std::string uri = argv[1];
    const std::filesystem::path bundle = argv[2], output = argv[3];

    lv2test::World world;
    const auto* plugin = world.findPlugin (uri);
    if (plugin == nullptr)
    {
        std::cerr << "no plug-in " << uri << " on LV2_PATH\n";
        return 1;
    }
    std::error_code error;
    if (! std::filesystem::equivalent (loadedFrom (plugin), bundle, error))
    {
        std::cerr << "the plug-in came from " << loadedFrom (plugin) << ", not " << bundle << "\n";
        return 1;
    }

    lv2test::Instance instance (world, plugin, sampleRate, blockSize);
    if (! instance.ok() || instance.numAudioIn() != 2 || instance.numAudioOut() != 2)
    {
        std::cerr << "the plug-in did not start as a stereo effect\n";
        return 1;
    }
    if (lv2test::restoreStatus (instance, uri, lv2test::encodeJuceText (hostile::blob (state))) != LV2_STATE_SUCCESS)
    {
        std::cerr << "the plug-in refused the state\n";
        return 1;
    }
    instance.setControl ("enabled", 1.0f);
    instance.activate();

    // Music-like input: two detuned tones under a little noise, swelling and falling.
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> noise (-0.05f, 0.05f);
    std::ofstream out (output, std::ios::binary);
    bool changed = false;
    uint64_t t = 0;
    for (int b = 0; b < blocks; ++b)
    {
        for (uint32_t i = 0; i < blockSize; ++i, ++t)
        {
            const double s = static_cast<double> (t) / sampleRate;
            const double swell = 0.5 + 0.45 * std::sin (2.0 * M_PI * 0.7 * s);
            instance.audioIn (0)[i] = static_cast<float> (swell * std::sin (2.0 * M_PI * 220.0 * s)) + noise (rng);
            instance.audioIn (1)[i] = static_cast<float> (swell * std::sin (2.0 * M_PI * 221.5 * s)) + noise (rng);
        }
        instance.run (blockSize);
        for (int ch = 0; ch < 2; ++ch)
        {
            out.write (reinterpret_cast<const char*> (instance.audioOut (ch).data()), blockSize * sizeof (float));
            for (uint32_t i = 0; i < blockSize; ++i)
                changed = changed || instance.audioOut (ch)[i] != instance.audioIn (ch)[i];
        }
    }
    instance.deactivate();
    if (! out)
    {
        std::cerr << "could not write " << output << "\n";
        return 1;
    }
    // Output equal to the input would compare equal for any bundle that loads.
    if (! changed)
    {
        std::cerr << "the output is the input: the engine did not work on it\n";
        return 1;
    }
    return 0;
}
