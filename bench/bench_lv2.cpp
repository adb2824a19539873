// Kestrin.lv2 and Calf Saturator side by side in one run, both loaded through lilv at
// 48 kHz with blocks of 512 on the same program-like material; prints ns per stereo
// frame for each and their ratio.

#include "Lv2Host.h"

#include "ProgramMaterial.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr uint32_t block = 512;

const std::string kestrinUri = KESTRIN_LV2_URI;
const std::string saturatorUri = "http://calf.sourceforge.net/plugins/Saturator";

lv2test::World& world()
{
    static lv2test::World w;
    return w;
}

std::map<std::string, double> nsPerFrame;

// charge < 0: Calf Saturator at its defaults; otherwise Kestrin at that charge.
void runPlugin (benchmark::State& state, const std::string& uri, float charge)
{
    const auto* plugin = world().findPlugin (uri);
    if (plugin == nullptr)
    {
        state.SkipWithError (("not found on LV2_PATH: " + uri).c_str());
        return;
    }

    lv2test::Instance inst (world(), plugin, rate, block);
    if (! inst.ok())
    {
        state.SkipWithError (("cannot instantiate " + uri).c_str());
        return;
    }
    if (charge >= 0.0f)
        inst.setPatchFloat (kestrinUri + ":charge", charge);
    inst.activate();

    const auto left = programMaterial (rate, 0), right = programMaterial (rate, 1);
    size_t pos = 0;
    // Let the charge message and the charge ramp settle before timing.
    for (int i = 0; i < 16; ++i)
        inst.run (block);

    for (auto _ : state)
    {
        if (pos + block > left.size())
            pos = 0;
        std::copy_n (left.data() + pos, block, inst.audioIn (0).data());
        std::copy_n (right.data() + pos, block, inst.audioIn (1).data());
        inst.run (block);
        benchmark::DoNotOptimize (inst.audioOut (0).data());
        pos += block;
    }

    state.counters["frame"] = benchmark::Counter (block, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    inst.deactivate();
}

void kestrin (benchmark::State& state) { runPlugin (state, kestrinUri, static_cast<float> (state.range (0))); }
void calfSaturator (benchmark::State& state) { runPlugin (state, saturatorUri, -1.0f); }

// Collects each run's time per frame so main can print the ratios.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
            // With repetitions, the median stands for the whole series (it is reported
            // after the single runs); the other statistics are not times.
            if (! run.error_occurred && run.iterations > 0
                && (run.run_type != Run::RT_Aggregate || run.aggregate_name == "median"))
                nsPerFrame[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)] =
                    run.real_accumulated_time * 1e9 / static_cast<double> (run.iterations * block);
        ConsoleReporter::ReportRuns (runs);
    }
};
} // namespace

BENCHMARK (calfSaturator);
BENCHMARK (kestrin)->ArgName ("charge")->Arg (100)->Arg (70)->Arg (30)->Arg (5);

int main (int argc, char** argv)
{
    // The built bundle first, then the system's bundles.
    const char* existing = std::getenv ("LV2_PATH");
    std::string path = std::string (KESTRIN_LV2_DIR) + ":" + (existing != nullptr ? existing : "/usr/lib/lv2:/usr/local/lib/lv2");
    setenv ("LV2_PATH", path.c_str(), 1);

    benchmark::Initialize (&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();

    const auto calf = nsPerFrame.find ("calfSaturator");
    if (calf == nsPerFrame.end())
        return 0;
    std::printf ("\nns per stereo frame, Calf Saturator %.2f\n", calf->second);
    for (const auto& [name, ns] : nsPerFrame)
        if (name != calf->first)
            std::printf ("%-20s %8.2f ns   Calf / Kestrin = %.2f\n", name.c_str(), ns, calf->second / ns);
    return 0;
}
