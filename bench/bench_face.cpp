// The device face's cost over the embedded art: what a host pays per frame to repaint the
// areas a tick asks for, the tick itself, and each cache rebuild on its own; and the memory
// the face's caches hold. Run with --quick for a short pass.
//
// Scenarios: a full battery at rest, music at half charge, music at 5 %. Sizes: the design
// size (pixel scale 1), twice it (pixel scale 2) and the largest window, 6000 x 6000.
#include "AllocationCount.h"
#include "CommandLineNumbers.h"
#include "FaceRig.h"
#include "FaceScenarios.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
using facetest::FaceRig;
using facetest::HostScreen;

int warmUpTicks = 240;

struct Size
{
    int width, height;
};

const Size sizes[] = { { 560, 420 }, { 1120, 840 }, { 6000, 6000 } };

const facetest::Scenario& scenarioNamed (const char* name)
{
    const auto* s = facetest::findScenario (name);
    return s != nullptr ? *s : facetest::scenarios().front();
}

const char* const benchScenarios[] = { "Silence", "MusicAtHalf", "DyingAt5" };

// One face at a size, run through a scenario with a host repainting what it asks for.
struct Face
{
    // `argb`: the host's window pixels as JUCE keeps them on X11 with shared memory, where
    // every picture is blended pixel by pixel; otherwise RGB, where opaque rows are copied.
    Face (const facetest::Scenario& s, Size size, bool argb = false) : scenario (s), rig (s.charge)
    {
        rig.face().setSize (size.width, size.height);
        log = &rig.recordRepaints();
        screen.emplace (rig, *log);
        if (argb)
            screen->pixels = screen->pixels.convertedToFormat (juce::Image::ARGB);
        for (int i = 0; i < warmUpTicks; ++i)
            frame();
    }

    // One tick, its areas noted but not painted.
    void tick()
    {
        rig.run (scenario, t % juce::jmax (1, scenario.ticks));
        ++t;
    }

    void frame()
    {
        tick();
        screen->paintAsked();
    }

    const facetest::Scenario& scenario;
    FaceRig rig;
    facetest::RepaintLog* log = nullptr;
    std::optional<HostScreen> screen;
    int t = 0;
};

long long areaOf (const juce::RectangleList<int>& list)
{
    long long n = 0;
    for (const auto& r : list)
        n += static_cast<long long> (r.getWidth()) * r.getHeight();
    return n;
}

// Paint cost of a frame: the tick runs untimed, then the host repaints what it asked for.
void framePaint (benchmark::State& state)
{
    const auto& scenario = scenarioNamed (benchScenarios[state.range (0)]);
    Face f (scenario, sizes[state.range (1)]);
    long long frames = 0, asked = 0, pixels = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        f.screen->asked.clear();
        f.tick();
        juce::RectangleList<int> dirty;
        for (const auto& a : f.log->areas)
            dirty.add (a);
        asked += static_cast<long long> (f.log->areas.size());
        pixels += areaOf (dirty);
        state.ResumeTiming();
        f.screen->paintAsked();
        ++frames;
    }
    state.SetLabel (scenario.name);
    state.counters["areas"] = static_cast<double> (asked) / static_cast<double> (frames);
    state.counters["dirtyPx"] = static_cast<double> (pixels) / static_cast<double> (frames);
}

// The tick alone: the model's steps and the repaint requests, no painting.
void tickCost (benchmark::State& state)
{
    const auto& scenario = scenarioNamed (benchScenarios[state.range (0)]);
    Face f (scenario, sizes[0]);
    long long asked = 0, ticks = 0;
    for (auto _ : state)
    {
        f.tick();
        asked += static_cast<long long> (f.log->areas.size());
        f.log->areas.clear();
        ++ticks;
    }
    state.SetLabel (scenario.name);
    state.counters["areas"] = static_cast<double> (asked) / static_cast<double> (ticks);
}

// The face's pixel scale at its size (the screen's scale is 1 here).
float pixelScaleOf (Face& f) { return f.rig.face().getUiScale(); }

// A context whose drawing lands nowhere: the rebuild is what is timed.
struct Sink
{
    juce::Image image { juce::Image::ARGB, 1, 1, true, juce::SoftwareImageType() };
    juce::Graphics g { image };
};

// A face in motion (music at half charge), its caches all made.
Face& movingFace (Size size)
{
    static std::map<int, std::unique_ptr<Face>> faces;
    auto& f = faces[size.width];
    if (f == nullptr)
        f = std::make_unique<Face> (scenarioNamed ("MusicAtHalf"), size);
    return *f;
}

void bagRender (benchmark::State& state)
{
    auto& f = movingFace (sizes[state.range (0)]);
    auto& m = f.rig.model();
    Sink sink;
    m.shownBagTransform() = juce::AffineTransform::rotation (0.05f, 510.11f, 31.713f);
    for (auto _ : state)
    {
        m.bagFresh() = true; // the pose or the composition changed
        m.paintBag (sink.g, pixelScaleOf (f));
    }
}

void bagCompose (benchmark::State& state)
{
    auto& f = movingFace (sizes[state.range (0)]);
    auto& m = f.rig.model();
    Sink sink;
    for (auto _ : state)
    {
        m.composedDrop() = -1.0f; // a new level: base, composition and render
        m.paintBag (sink.g, pixelScaleOf (f));
    }
}

void leadsRender (benchmark::State& state)
{
    auto& f = movingFace (sizes[state.range (0)]);
    auto& m = f.rig.model();
    Sink sink;
    m.fastPos() = { 2.0f, 1.0f };
    for (auto _ : state)
    {
        m.leadsKey().fastPos = {}; // the springs moved
        m.paintLeads (sink.g, pixelScaleOf (f));
    }
}

void tubeWarp (benchmark::State& state)
{
    auto& f = movingFace (sizes[state.range (0)]);
    auto& m = f.rig.model();
    Sink sink;
    m.batteryOffset() = { 1.5f, -0.5f };
    for (auto _ : state)
    {
        m.tubeKey().image = nullptr; // moved beyond the tolerance
        m.paintTube (sink.g, pixelScaleOf (f));
    }
}

size_t bytesOf (const juce::Image& image)
{
    if (! image.isValid())
        return 0;
    const juce::Image::BitmapData d (image, juce::Image::BitmapData::readOnly);
    return static_cast<size_t> (d.lineStride) * static_cast<size_t> (d.height);
}

template <typename T>
size_t bytesOf (const std::vector<T>& v)
{
    return v.capacity() * sizeof (T);
}

size_t bytesOf (const KestrinEditor::Lead& l)
{
    return bytesOf (l.points) + bytesOf (l.texels) + bytesOf (l.columns) + bytesOf (l.deformed) + bytesOf (l.normals);
}

// A full repaint at rest, and the memory the caches hold once everything has moved.
void restAndMemory (benchmark::State& state)
{
    auto& f = movingFace (sizes[state.range (0)]);
    auto& m = f.rig.model();
    auto mib = [] (size_t bytes) { return static_cast<double> (bytes) / (1024.0 * 1024.0); };
    state.counters["bagMiB"] = mib (bytesOf (m.bagBase()) + bytesOf (m.bagComposed()) + bytesOf (m.bagSupersample())
                                    + bytesOf (m.bagRendered()));
    state.counters["leadsMiB"] = mib (bytesOf (m.leadsImage()) + bytesOf (m.leadsAccum()) + bytesOf (m.leadsColour())
                                      + bytesOf (m.redLead()) + bytesOf (m.blackLead()));
    state.counters["tubeMiB"] = mib (bytesOf (m.tubeCache()) + bytesOf (m.tubeRowSpans()));
    state.counters["batteryMiB"] = mib (bytesOf (m.batteryScratch()) + bytesOf (m.batteryLayer()) + bytesOf (m.noiseImage())
                                      + bytesOf (m.maskImage()));

    // Everything back at rest and drawn once; then whole paints must rebuild nothing.
    Face rest (scenarioNamed ("Silence"), sizes[state.range (0)]);
    auto& r = rest.rig.model();
    const auto before = std::make_tuple (r.bagFresh(), r.bagRenderedTransform(), r.leadsKey().pixelScale, r.tubeKey().image);
    auto& bagRendered = r.bagRendered();
    const auto* pixels = bagRendered.isValid() ? juce::Image::BitmapData (bagRendered, juce::Image::BitmapData::readOnly).data
                                               : nullptr;
    const juce::Colour mark (0xff0a0b0c);
    if (bagRendered.isValid())
        bagRendered.setPixelAt (0, 0, mark);
    long long asked = 0;
    for (auto _ : state)
    {
        rest.tick();
        asked += static_cast<long long> (rest.log->areas.size());
        rest.log->areas.clear();
        rest.rig.face().repaint();
        rest.screen->pixels = rest.rig.snapshot();
    }
    const bool reused = bagRendered.isValid() && bagRendered.getPixelAt (0, 0) == mark
                        && juce::Image::BitmapData (bagRendered, juce::Image::BitmapData::readOnly).data == pixels
                        && before == std::make_tuple (r.bagFresh(), r.bagRenderedTransform(), r.leadsKey().pixelScale,
                                                      r.tubeKey().image);
    state.counters["restAreas"] = static_cast<double> (asked);
    state.counters["cachesReused"] = reused ? 1.0 : 0.0;
}

void sizeArgs (benchmark::internal::Benchmark* b)
{
    b->ArgName ("size");
    for (int i = 0; i < 3; ++i)
        b->Arg (i);
}
} // namespace

BENCHMARK (framePaint)->ArgNames ({ "scenario", "size" })->ArgsProduct ({ { 0, 1, 2 }, { 0, 1, 2 } })->Unit (benchmark::kMillisecond);
BENCHMARK (tickCost)->ArgName ("scenario")->DenseRange (0, 2)->Unit (benchmark::kMicrosecond);
BENCHMARK (bagRender)->Apply (sizeArgs)->Unit (benchmark::kMillisecond);
BENCHMARK (bagCompose)->Apply (sizeArgs)->Unit (benchmark::kMillisecond);
BENCHMARK (leadsRender)->Apply (sizeArgs)->Unit (benchmark::kMillisecond);
BENCHMARK (tubeWarp)->Apply (sizeArgs)->Unit (benchmark::kMillisecond);
BENCHMARK (restAndMemory)->Apply (sizeArgs)->Unit (benchmark::kMillisecond)->Iterations (3);

namespace
{
double threadSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + 1e-9 * static_cast<double> (t.tv_nsec);
}

// The paints of `frames` moving frames, the ticks between them untimed; kept out of line
// so that a profiler can count exactly these.
struct FrameCosts
{
    double paintSeconds = 0.0;
    long tickAllocations = 0, paintAllocations = 0;
};

[[gnu::noinline]] FrameCosts paintFrames (Face& f, int frames)
{
    FrameCosts costs;
    for (int i = 0; i < frames; ++i)
    {
        allocationCount::reset();
        {
            allocationCount::Armed armed;
            f.tick();
        }
        costs.tickAllocations += allocationCount::total();

        allocationCount::reset();
        const double start = threadSeconds();
        {
            allocationCount::Armed armed;
            f.screen->paintAsked();
        }
        costs.paintSeconds += threadSeconds() - start;
        costs.paintAllocations += allocationCount::total();
    }
    return costs;
}

// --frames N SCENARIO SIZE [rgb|argb]: one face warmed up, then N frames; prints the mean
// paint in microseconds, then the allocations of a paint and of a tick, on average. For
// paired runs of two builds, taking turns from a script.
struct FramesRun
{
    int frames = 0;
    const facetest::Scenario* scenario = nullptr;
    int size = 0;
    bool argb = false;
};

int framesOnly (const FramesRun& run)
{
    Face f (*run.scenario, sizes[run.size], run.argb);
    const auto costs = paintFrames (f, run.frames);
    const double n = run.frames;
    std::printf ("%.3f %.1f %.1f\n", 1e6 * costs.paintSeconds / n, static_cast<double> (costs.paintAllocations) / n,
                 static_cast<double> (costs.tickAllocations) / n);
    return 0;
}

// The arguments after --frames, or the reason they cannot be used.
std::optional<FramesRun> parseFrames (int argc, char** argv, std::string& whyNot)
{
    if (argc != 5 && argc != 6)
    {
        whyNot = "--frames takes N, SCENARIO, SIZE and optionally rgb or argb";
        return std::nullopt;
    }
    FramesRun run;
    const auto frames = cmdline::wholeNumber (argv[2], 1, std::numeric_limits<int>::max());
    const auto size = cmdline::wholeNumber (argv[4], 0, static_cast<long> (std::size (sizes)) - 1);
    run.scenario = facetest::findScenario (argv[3]);
    if (! frames)
        whyNot = std::string ("N must be a whole number of frames, 1 or more, not \"") + argv[2] + "\"";
    else if (run.scenario == nullptr)
        whyNot = std::string ("unknown scenario \"") + argv[3] + "\"";
    else if (! size)
        whyNot = std::string ("SIZE must be 0, 1 or 2, not \"") + argv[4] + "\"";
    else if (argc == 6 && std::strcmp (argv[5], "rgb") != 0 && std::strcmp (argv[5], "argb") != 0)
        whyNot = std::string ("the window's format can only be rgb or argb, not \"") + argv[5] + "\"";
    if (! whyNot.empty())
        return std::nullopt;
    run.frames = *frames;
    run.size = *size;
    run.argb = argc == 6 && std::strcmp (argv[5], "argb") == 0;
    return run;
}

void printUsage (const char* program)
{
    std::fprintf (stderr,
                  "usage: %s [--quick] [Google Benchmark flags]\n"
                  "       %s --frames N SCENARIO SIZE [rgb|argb]\n"
                  "  N         moving frames to paint and time, 1 or more\n"
                  "  SCENARIO ",
                  program, program);
    for (const auto& s : facetest::scenarios())
        std::fprintf (stderr, " %s", s.name);
    std::fprintf (stderr, "\n"
                          "  SIZE      0 (560 x 420), 1 (1120 x 840) or 2 (6000 x 6000)\n"
                          "  rgb       the window's pixels in RGB, a plain image (the default)\n"
                          "  argb      the window's pixels in ARGB, as JUCE keeps them on X11 with shared memory\n");
}
} // namespace

int main (int argc, char** argv)
{
    if (argc > 1 && std::strcmp (argv[1], "--frames") == 0)
    {
        std::string whyNot;
        const auto run = parseFrames (argc, argv, whyNot);
        if (! run)
        {
            std::fprintf (stderr, "%s: %s\n", argv[0], whyNot.c_str());
            printUsage (argv[0]);
            return 2;
        }
        juce::ScopedJuceInitialiser_GUI gui;
        return framesOnly (*run);
    }

    // --quick: a short warm-up and a short minimum time, for a look rather than figures.
    std::vector<char*> args;
    bool quick = false;
    for (int i = 0; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--quick") == 0)
            quick = true;
        else
            args.push_back (argv[i]);
    }
    std::string minTime = "--benchmark_min_time=0.05";
    if (quick)
    {
        warmUpTicks = 30;
        args.insert (args.begin() + 1, minTime.data());
    }
    int count = static_cast<int> (args.size());

    juce::ScopedJuceInitialiser_GUI gui;
    benchmark::Initialize (&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
