/*
 * Wraps the engine as a contestant that works straight on the caller's blocks. The constructor
 * stores the charge and prepares the processor once at the given rate and block size. Each process
 * call wraps the two pointers in an audio buffer, sets the probe's instruction-set build to this
 * contestant's own, runs processBlock, and puts the previous build back. Engines in different
 * builds can therefore take turns in one run.
 */
#include "Contestants.h"

#include "KestrinProcessorProbe.h"
#include "PluginProcessor.h"

namespace paired
{
namespace
{
class DirectEngine final : public Contestant
{
public:
    DirectEngine (const std::string& displayName, float charge, double rate, size_t block, KestrinProcessor::VectorBuild b)
        : Contestant (displayName), build (b)
    {
        processor.chargeParam->store (charge);
        // Gives the processor the rate and block size as a host would, before prepareToPlay.
        processor.setRateAndBufferSizeDetails (rate, static_cast<int> (block));
        processor.prepareToPlay (rate, static_cast<int> (block));
    }

    void process (float* left, float* right, size_t n) override
    {
        // In place, as a host hands the engine its buffers.
        float* channels[2] = { left, right };
        // The buffer refers to the caller's two channels without copying, so the engine writes its
        // output over the input.
        juce::AudioBuffer<float> buffer (channels, 2, static_cast<int> (n));
        auto& chosen = KestrinProcessorProbe::vectorBuild();
        // The build goes back to what it was after the block, so other contestants in the same run
        // find it unchanged.
        const auto atLoad = chosen;
        chosen = build;
        processor.processBlock (buffer, midi);
        chosen = atLoad;
    }

private:
    KestrinProcessor processor;
    const KestrinProcessor::VectorBuild build;
    juce::MidiBuffer midi;
};
} // namespace

std::unique_ptr<Contestant> directEngine (const std::string& name, float charge, double rate, size_t block)
{
    // Takes whichever build the probe holds when this is called.
    return directEngine (name, charge, rate, block, KestrinProcessorProbe::vectorBuild());
}

std::unique_ptr<Contestant> directEngine (const std::string& name, float charge, double rate, size_t block,
                                          KestrinProcessor::VectorBuild build)
{
    return std::make_unique<DirectEngine> (name, charge, rate, block, build);
}
} // namespace paired
