// The engine, Kestrin.lv2 and other LV2 saturation effects timed in one paired run at
// 48 kHz, blocks of 512, on the same program-like material. Prints ns per stereo frame
// and each one's time over Kestrin's (through LV2, charge 30), both as the median and
// interquartile range over the rounds. The engine runs in the build chosen at load time,
// and at charge 30 also in each instruction-set build the processor supports.
//
//   kestrin_paired_bench            400 rounds, about ten seconds
//   kestrin_paired_bench --quick    100 shorter rounds, about a second
//   options: --rounds N, --blocks N (timed blocks per contestant and round),
//            --before DIR (also time the Kestrin.lv2 in DIR, say an earlier build)

#include "Contestants.h"
#include "PairedRounds.h"
#include "ProgramMaterial.h"

#include "PluginProcessor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Makes the Kestrin.lv2 in the given folder the world's Kestrin, whatever else LV2_PATH
// holds.
void useKestrinBundle (lv2test::World& world, const std::string& folder)
{
    if (const auto* installed = world.findPlugin (kestrinUri))
        lilv_world_unload_bundle (world.world, lilv_plugin_get_bundle_uri (installed));
    LilvNode* bundle = lilv_new_file_uri (world.world, nullptr, (folder + "/").c_str());
    lilv_world_load_bundle (world.world, bundle);
    lilv_node_free (bundle);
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
        std::fprintf (stderr, "usage: %s [--quick] [--rounds N] [--blocks N] [--before Kestrin.lv2]\n", argv[0]);
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;
    lv2test::World world;
    useKestrinBundle (world, KESTRIN_LV2_BUNDLE);
    // An earlier build, in a world of its own as both have the same URI.
    lv2test::World beforeWorld;
    if (! before.empty())
        useKestrinBundle (beforeWorld, before);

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
        std::fprintf (stderr, "Kestrin.lv2 did not load from the build\n");
        return 1;
    }
    if (! before.empty())
        for (const float charge : { 100.0f, referenceCharge })
        {
            const auto name = chargeName ("LV2 before", charge);
            std::string whyNot;
            add (paired::lv2Plugin (name, beforeWorld, { kestrinUri, {}, { { kestrinUri + ":charge", charge } } }, rate, block, whyNot),
                 name, whyNot);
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
