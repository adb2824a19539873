#include "Contestants.h"

#include "PluginProcessor.h"


namespace paired
{
namespace
{
class DirectEngine final : public Contestant
{
public:
    DirectEngine (const std::string& displayName, float charge, double rate, size_t block)
        : Contestant (displayName)
    {
        processor.chargeParam->store (charge);
        processor.setRateAndBufferSizeDetails (rate, static_cast<int> (block));
        processor.prepareToPlay (rate, static_cast<int> (block));
    }

    void process (float* left, float* right, size_t n) override
    {
        // In place, as a host hands the engine its buffers.
        float* channels[2] = { left, right };
        juce::AudioBuffer<float> buffer (channels, 2, static_cast<int> (n));
        processor.processBlock (buffer, midi);
    }

private:
    KestrinProcessor processor;
    juce::MidiBuffer midi;
};
} // namespace

std::unique_ptr<Contestant> directEngine (const std::string& name, float charge, double rate, size_t block)
{
    return std::make_unique<DirectEngine> (name, charge, rate, block);
}
} // namespace paired
