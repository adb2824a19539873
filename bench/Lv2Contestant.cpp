/*
 * Loads an LV2 plug-in through the lilv test host and wraps it as a contestant. lv2Plugin looks
 * the plug-in up by URI and makes one instance when it has two audio inputs and outputs, or two
 * instances when it has one of each. It applies the control and patch values to each instance and
 * activates it. Any other port layout, a missing plug-in or a failed instantiation gives null with
 * a reason. The contestant gathers the audio input ports in instance order; each process call
 * points them at the caller's blocks and runs every instance.
 */
#include "Contestants.h"

namespace paired
{
namespace
{
// Connects the material as a host does: the plug-in reads the block where it lies
// and writes its own output buffers.
class Lv2Plugin final : public Contestant
{
public:
    Lv2Plugin (const std::string& displayName, std::vector<std::unique_ptr<lv2test::Instance>> perChannel)
        : Contestant (displayName), instances (std::move (perChannel))
    {
        // Stereo gives one instance's two inputs in port order; mono gives the first input of each
        // of the two instances, so the left block goes to the first instance and the right block
        // to the second.
        for (const auto& inst : instances)
            for (const auto& port : inst->portInfo)
                if (port.isAudio && port.isInput)
                    inputs.push_back ({ inst.get(), port.index });
    }

    void process (float* left, float* right, size_t n) override
    {
        // The inputs are connected again on every call because the caller moves its pointers along
        // the material from block to block.
        lilv_instance_connect_port (inputs[0].first->instance, inputs[0].second, left);
        lilv_instance_connect_port (inputs[1].first->instance, inputs[1].second, right);
        for (const auto& inst : instances)
            inst->run (static_cast<uint32_t> (n));
    }

private:
    std::vector<std::unique_ptr<lv2test::Instance>> instances;
    std::vector<std::pair<lv2test::Instance*, uint32_t>> inputs;  // left, right
};
} // namespace

std::unique_ptr<Contestant> lv2Plugin (const std::string& name, lv2test::World& world, const Lv2Setup& setup,
                                       double rate, size_t block, std::string& whyNot)
{
    const auto* plugin = world.findPlugin (setup.uri);
    if (plugin == nullptr)
    {
        whyNot = "not on LV2_PATH";
        return nullptr;
    }

    std::vector<std::unique_ptr<lv2test::Instance>> instances;
    // Runs at most twice: the break after a stereo instance stops it after one.
    for (int channel = 0; channel < 2; ++channel)
    {
        auto inst = std::make_unique<lv2test::Instance> (world, plugin, rate, static_cast<uint32_t> (block));
        if (! inst->ok())
        {
            whyNot = "cannot be instantiated";
            return nullptr;
        }
        const int ins = inst->numAudioIn(), outs = inst->numAudioOut();
        const bool stereo = ins == 2 && outs == 2;
        // A layout such as two inputs and one output is refused here.
        if (! stereo && ! (ins == 1 && outs == 1))
        {
            whyNot = "neither stereo nor mono";
            return nullptr;
        }
        for (const auto& [symbol, value] : setup.controls)
            inst->setControl (symbol, value);
        for (const auto& [property, value] : setup.patches)
            inst->setPatchFloat (property, value);
        // Activation comes after the controls and patch values are set, so each instance starts
        // with them.
        inst->activate();
        instances.push_back (std::move (inst));
        if (stereo)
            break;
    }
    return std::make_unique<Lv2Plugin> (name, std::move (instances));
}
} // namespace paired
