// The engine, Kestrin.lv2 and other LV2 saturation effects timed in one paired run at
// 48 kHz, blocks of 512, on the same program-like material. Prints ns per stereo frame
// and each one's time over Kestrin's (through LV2, charge 30), both as the median and
// interquartile range over the rounds. The engine runs in the build chosen at load time,
// and at charge 30 also in each instruction-set build the processor supports.
//
//   kestrin_paired_bench            400 rounds, about ten seconds
//   kestrin_paired_bench --quick    100 shorter rounds, about a second
//   options: --rounds N, --blocks N (timed blocks per contestant and round),
//            --before BUNDLE (also time another Kestrin.lv2, say an earlier build's:
//            the bundle folder itself, or a folder holding Kestrin.lv2)

#include "Contestants.h"
#include "PairedRounds.h"
#include "ProgramMaterial.h"

#include "PluginProcessor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace
{
constexpr double rate = 48000.0;
constexpr size_t block = 512;
const std::string kestrinUri = KESTRIN_LV2_URI;
constexpr float charges[] = { 100.0f, 70.0f, 30.0f, 5.0f };
constexpr float referenceCharge = 30.0f;

// The peers, each at its defaults as its package installs it.
const std::pair<const char*, const char*> peers[] = {
    { "Calf Saturator", "http://calf.sourceforge.net/plugins/Saturator" },
    { "Calf Tape Simulator", "http://calf.sourceforge.net/plugins/TapeSimulator" },
    { "SWH Valve saturation", "http://plugin.org.uk/swh-plugins/valve" },
    { "Invada Tube", "http://invadarecords.com/plugins/lv2/tube/stereo" },
};

// Makes the bundle in the given folder the world's Kestrin, whatever else LV2_PATH holds.
// False when the world's Kestrin does not come from that bundle afterwards.
bool useKestrinBundle (lv2test::World& world, const std::string& folder)
{
    if (const auto* installed = world.findPlugin (kestrinUri))
        lilv_world_unload_bundle (world.world, lilv_plugin_get_bundle_uri (installed));
    LilvNode* bundle = lilv_new_file_uri (world.world, nullptr, (folder + "/").c_str());
    lilv_world_load_bundle (world.world, bundle);
    const auto* loaded = world.findPlugin (kestrinUri);
    const bool fromBundle = loaded != nullptr && lilv_node_equals (lilv_plugin_get_bundle_uri (loaded), bundle);
    lilv_node_free (bundle);
    return fromBundle;
}

// The bundle folder that --before names: the path itself when it is an LV2 bundle, or the
// Kestrin.lv2 inside it. Empty, with the reason, for anything else.
std::string beforeBundle (const std::string& path, std::string& whyNot)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (! fs::is_directory (path, error))
    {
        whyNot = fs::exists (path, error) ? "not a folder" : "no such folder";
        return {};
    }
    for (const auto& folder : { fs::path (path), fs::path (path) / "Kestrin.lv2" })
        if (fs::is_regular_file (folder / "manifest.ttl", error))
            return fs::canonical (folder, error).string();
    whyNot = "neither a Kestrin.lv2 bundle nor a folder holding one";
    return {};
}

std::string chargeName (const char* path, float charge)
{
    return std::string ("Kestrin ") + path + ", charge " + std::to_string (static_cast<int> (charge));
}

bool parse (int argc, char** argv, paired::Settings& s, std::string& before)
{
    for (int i = 1; i < argc; ++i)
    {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp (argv[i], "--quick") == 0)
        {
            s.rounds = 100;
            s.timedBlocks = 16;
        }
        else if (std::strcmp (argv[i], "--rounds") == 0 && hasValue)
            s.rounds = std::max (1, std::atoi (argv[++i]));
        else if (std::strcmp (argv[i], "--blocks") == 0 && hasValue)
            s.timedBlocks = std::max (1, std::atoi (argv[++i]));
        else if (std::strcmp (argv[i], "--before") == 0 && hasValue)
            before = argv[++i];
        else
            return false;
    }
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    paired::Settings settings;
    settings.block = block;
    std::string before;
    if (! parse (argc, argv, settings, before))
    {
        std::fprintf (stderr,
                      "usage: %s [--quick] [--rounds N] [--blocks N] [--before BUNDLE]\n"
                      "  BUNDLE  another Kestrin.lv2 to time as well: the bundle folder or a folder holding it\n",
                      argv[0]);
        return 2;
    }
    std::string beforeFolder;
    if (! before.empty())
    {
        std::string whyNot;
        beforeFolder = beforeBundle (before, whyNot);
        if (beforeFolder.empty())
        {
            std::fprintf (stderr, "--before %s: %s\n", before.c_str(), whyNot.c_str());
            return 2;
        }
    }

    juce::ScopedJuceInitialiser_GUI juce;
    lv2test::World world;
    if (! useKestrinBundle (world, KESTRIN_LV2_BUNDLE))
    {
        std::fprintf (stderr, "Kestrin.lv2 did not load from the build\n");
        return 1;
    }
    // An earlier build, in a world of its own as both have the same URI.
    lv2test::World beforeWorld;
    if (! beforeFolder.empty() && ! useKestrinBundle (beforeWorld, beforeFolder))
    {
        std::fprintf (stderr, "--before %s: the bundle %s holds no plug-in %s\n", before.c_str(), beforeFolder.c_str(),
                      kestrinUri.c_str());
        return 1;
    }

    std::vector<std::unique_ptr<paired::Contestant>> contestants;
    size_t reference = 0;
    auto add = [&contestants] (std::unique_ptr<paired::Contestant> c, const std::string& name, const std::string& whyNot) {
        if (c != nullptr)
            contestants.push_back (std::move (c));
        else
            std::printf ("left out: %s (%s)\n", name.c_str(), whyNot.c_str());
    };

    for (const float charge : charges)
        contestants.push_back (paired::directEngine (chargeName ("direct", charge), charge, rate, block));
    // Each instruction-set build the processor can run, at the reference charge.
    using Build = KestrinProcessor::VectorBuild;
    for (const auto& [build, buildName] : { std::pair { Build::portable, "SSE2" }, { Build::avx2, "AVX2" }, { Build::avx512, "AVX-512" } })
        if (KestrinProcessor::supports (build))
            contestants.push_back (paired::directEngine (chargeName ("direct", referenceCharge) + ", " + buildName,
                                                         referenceCharge, rate, block, build));
    for (const float charge : charges)
    {
        const auto name = chargeName ("LV2", charge);
        std::string whyNot;
        auto c = paired::lv2Plugin (name, world, { kestrinUri, {}, { { kestrinUri + ":charge", charge } } }, rate, block, whyNot);
        if (c != nullptr && charge == referenceCharge)
            reference = contestants.size();
        add (std::move (c), name, whyNot);
    }
    if (contestants[reference]->name != chargeName ("LV2", referenceCharge))
    {
        std::fprintf (stderr, "Kestrin.lv2 from the build could not be instantiated\n");
        return 1;
    }
    if (! beforeFolder.empty())
        for (const float charge : { 100.0f, referenceCharge })
        {
            const auto name = chargeName ("LV2 before", charge);
            std::string whyNot;
            auto c = paired::lv2Plugin (name, beforeWorld, { kestrinUri, {}, { { kestrinUri + ":charge", charge } } }, rate,
                                        block, whyNot);
            if (c == nullptr)
            {
                std::fprintf (stderr, "--before %s: the plug-in in %s %s\n", before.c_str(), beforeFolder.c_str(), whyNot.c_str());
                return 1;
            }
            contestants.push_back (std::move (c));
        }
    for (const auto& [name, uri] : peers)
    {
        std::string whyNot;
        add (paired::lv2Plugin (name, world, { uri, {}, {} }, rate, block, whyNot), name, whyNot);
    }

    const auto left = programMaterial (rate, 0), right = programMaterial (rate, 1);
    const auto results = paired::runRounds (contestants, reference, left, right, settings);

    std::printf ("\n%d rounds of %d timed blocks each (%zu frames at %.0f kHz), thread CPU time\n", settings.rounds,
                 settings.timedBlocks, block, rate / 1000.0);
    std::printf ("%-36s %22s   %s\n", "", "ns per stereo frame", ("time / " + contestants[reference]->name).c_str());
    std::printf ("%-36s %8s %15s   %8s %15s\n", "", "median", "IQR", "median", "IQR");
    for (const auto& r : results)
        std::printf ("%-36s %8.2f %7.2f-%-7.2f   %8.3f %7.3f-%-7.3f\n", r.name.c_str(), r.nsPerFrame.median,
                     r.nsPerFrame.lower, r.nsPerFrame.upper, r.ratio.median, r.ratio.lower, r.ratio.upper);
    return 0;
}
