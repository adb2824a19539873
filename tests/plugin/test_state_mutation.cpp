// Real saved states, damaged by a seeded mutator, restored one after another into one
// running engine: nothing crashes or hangs, the charge is a number in range, a short block
// afterwards is finite, and the state the engine then holds saves again identically.

#include "PluginProcessor.h"
#include "SignalChainRig.h"
#include "StateBlobs.h"
#include "StateMutator.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// States as the engine writes them, at a few charges and seeds.
std::vector<std::string> savedStates()
{
    std::vector<std::string> states;
    for (float charge : { 1.0f, 0.375f, 0.0f, 0.001f })
        for (const char* seed : { "0", "18446744073709551615", "12345" })
        {
            KestrinProcessor p;
            p.apvts.getParameter ("charge")->setValueNotifyingHost (charge);
            p.apvts.state.setProperty ("noiseSeed", seed, nullptr);
            states.push_back (blobs::text (blobs::save (p)).toStdString());
        }
    return states;
}

TEST (StateMutation, EveryRestoreLeavesASaneEngineThatSavesAlike)
{
    const auto originals = savedStates();
    mutation::Mutator mutator (0x4B657374u);

    KestrinProcessor p, q;
    rig::prepared (p, 48000.0, 100.0f);
    const auto m = rig::musicLike (48000.0, 64.0 / 48000.0, 5u, 0.9f);
    juce::AudioBuffer<float> block (2, 64);
    juce::MidiBuffer midi;

    int accepted = 0, refused = 0;
    for (int i = 0; i < 1500; ++i)
    {
        const auto blob = mutator.blob (originals[static_cast<size_t> (i) % originals.size()]);
        const auto before = blobs::save (p);
        p.setStateInformation (blob.data(), static_cast<int> (blob.size()));
        const auto saved = blobs::save (p);
        ++(saved == before ? refused : accepted);

        const float charge = p.chargeParam->load();
        ASSERT_TRUE (charge >= 0.0f && charge <= 100.0f) << "mutation " << i << ": charge " << charge;

        block.copyFrom (0, 0, m.left.data(), 64);
        block.copyFrom (1, 0, m.right.data(), 64);
        p.processBlock (block, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int s = 0; s < 64; ++s)
                ASSERT_TRUE (std::isfinite (block.getSample (ch, s))) << "mutation " << i;

        blobs::restore (q, saved);
        ASSERT_EQ (blobs::save (q), saved) << "mutation " << i << ":\n" << blobs::text (saved);
        ASSERT_EQ (q.seed.load(), p.seed.load()) << "mutation " << i;
        ASSERT_EQ (q.chargeParam->load(), charge) << "mutation " << i;
    }
    // Both ways through the restore were taken.
    EXPECT_GT (accepted, 0);
    EXPECT_GT (refused, 0);
    std::cout << accepted << " restored, " << refused << " refused\n";
}
} // namespace
