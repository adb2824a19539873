// libFuzzer target for state restore: any bytes as a state blob, restored into a fresh
// engine, must leave the charge a number in range and a short block finite, and the state
// the engine then holds must save again identically through a second engine.
// Build with clang: cmake -DKESTRIN_FUZZ=ON (see README), then run
//   kestrin_state_fuzzer -max_len=20000 -dict=tests/fuzz/state.dict <new corpus folder> tests/fuzz/seeds

#include "PluginProcessor.h"
#include "StateText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerInitialize (int*, char***);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

namespace
{
void require (bool condition, const char* what)
{
    if (! condition)
    {
        std::fprintf (stderr, "state restore: %s\n", what);
        std::abort();
    }
}

juce::MemoryBlock save (KestrinProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return block;
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv)
{
    // Inputs must be able to reach the largest state the engine accepts, and pass it.
    const long largest = static_cast<long> (kestrin::stateText::limits.maxBytes) + 9;
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp ((*argv)[i], "-max_len=", 9) == 0 && std::atol ((*argv)[i] + 9) < largest)
            std::fprintf (stderr, "state restore: -max_len is below %ld, the size of the largest state accepted\n", largest);

    // One JUCE context for the whole run, on the fuzzing thread, which is then the
    // message thread. It is never destroyed: at exit JUCE's own statics may be gone.
    static auto* juce = new juce::ScopedJuceInitialiser_GUI();
    (void) juce;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (1u << 24))
        return 0;

    KestrinProcessor p;
    p.setRateAndBufferSizeDetails (48000.0, 64);
    p.prepareToPlay (48000.0, 64);
    p.setStateInformation (data, static_cast<int> (size));

    const float charge = p.chargeParam->load();
    require (charge >= 0.0f && charge <= 100.0f, "the charge is not a number in range");

    juce::AudioBuffer<float> block (2, 64);
    for (int i = 0; i < 64; ++i)
    {
        block.setSample (0, i, 0.5f * std::sin (0.3f * static_cast<float> (i)));
        block.setSample (1, i, 0.4f * std::cos (0.2f * static_cast<float> (i)));
    }
    juce::MidiBuffer midi;
    p.processBlock (block, midi);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            require (std::isfinite (block.getSample (ch, i)), "a block after the restore is not finite");

    const auto saved = save (p);
    KestrinProcessor q;
    q.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    require (save (q) == saved, "the restored state does not save again identically");
    require (q.seed.load() == p.seed.load(), "the seed does not survive a save");
    require (q.chargeParam->load() == charge, "the charge does not survive a save");
    return 0;
}
