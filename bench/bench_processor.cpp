// ns per stereo frame of KestrinProcessor::processBlock at 48 kHz, block 512, for a few
// charges, on program-like material (noise plus tones under an envelope).

#include "PluginProcessor.h"

#include "ProgramMaterial.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

void processorFrames (benchmark::State& state)
{
    const auto charge = static_cast<float> (state.range (0));
    juce::ScopedJuceInitialiser_GUI juce;
    KestrinProcessor p;
    p.chargeParam->store (charge);
    p.setRateAndBufferSizeDetails (rate, block);
    p.prepareToPlay (rate, block);

    const auto left = programMaterial (rate, 0), right = programMaterial (rate, 1);
    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    size_t pos = 0;

    for (auto _ : state)
    {
        if (pos + block > left.size())
            pos = 0;
        // The engine works in place: refill the block from the material each time, except
        // for pass-through, which leaves it as it is (and would be dwarfed by the copy).
        if (charge < 100.0f || pos == 0)
        {
            buffer.copyFrom (0, 0, left.data() + pos, block);
            buffer.copyFrom (1, 0, right.data() + pos, block);
        }
        p.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        pos += block;
    }

    // Seconds per stereo frame (printed with an SI prefix: 25n = 25 ns).
    state.counters["frame"] = benchmark::Counter (block, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (processorFrames)->ArgName ("charge")->Arg (100)->Arg (70)->Arg (30)->Arg (5);

BENCHMARK_MAIN();
