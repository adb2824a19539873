// processBlock must not allocate. Allocations are counted only on a thread that has
// armed the count, around processBlock calls, so the rest of the program is unaffected.

#include "AllocationCount.h"
#include "KestrinProcessorProbe.h"
#include "PluginProcessor.h"
#include "SignalChainRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

namespace
{
// Checks the counter itself. If the hook never fired, the zero-allocation test below would pass
// with nothing measured.
TEST (RealTime, HookSeesAnAllocation)
{
    allocationCount::reset();
    {
        // Only allocations made while `a` is in scope on this thread are counted. So the
        // new[]/delete[] and malloc/free pairs must give a total of at least two.
        allocationCount::Armed a;
        // Through volatile pointers, so the compiler cannot drop the pairs.
        int* volatile p = new int[16];
        delete[] p;
        void* volatile q = std::malloc (8);
        std::free (q);
    }
    EXPECT_GE (allocationCount::total(), 2);
}

// Through every instruction-set build this machine can run, not only the one chosen at
// load: each is its own code.
struct BuildCase
{
    const char* name;
    KestrinProcessor::VectorBuild build;
};

// Each case forces one instruction-set build for the whole test, then puts back the build chosen
// at load.
class RealTimeBuilds : public ::testing::TestWithParam<BuildCase>
{
protected:
    void SetUp() override
    {
        // A build this CPU cannot run is skipped, so the suite still passes on a machine without
        // AVX-512.
        if (! KestrinProcessor::supports (GetParam().build))
            GTEST_SKIP() << "this processor cannot run the " << GetParam().name << " build";
        KestrinProcessorProbe::vectorBuild() = GetParam().build;
    }
    // TearDown also runs after a skip in SetUp. The build is then unchanged, so restoring it does
    // no harm.
    void TearDown() override { KestrinProcessorProbe::vectorBuild() = chosen; }

private:
    // This is set when the fixture is constructed, before SetUp changes the build. It therefore
    // holds the load-time choice for TearDown to restore.
    const KestrinProcessor::VectorBuild chosen = KestrinProcessorProbe::vectorBuild();
};

TEST_P (RealTimeBuilds, ProcessBlockAllocatesNothing)
{
    const double rates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };
    const int blocks[] = { 1, 7, 32, 500, 4096 };
    // Charges in percent, with repeats, a drop to 0, a jump back to 100 and steps down, so many
    // blocks start a new ramp.
    const float charges[] = { 100, 70, 30, 5, 0, 100, 100, 50, 2, 100 };

    for (double rate : rates)
    {
        KestrinProcessor p;
        rig::prepared (p, rate, 60.0f);
        // The buffer is sized for the largest block, 4096. Each pass then wraps only its first
        // `block` samples per channel in a view.
        juce::AudioBuffer<float> buffer (2, 4096);
        juce::MidiBuffer midi;
        auto m = rig::musicLike (rate, 0.5, 9u, 1.0f);

        juce::MemoryBlock blob;
        p.getStateInformation (blob);

        // Another thread restores states (new seeds) and moves the parameter meanwhile.
        std::atomic<bool> stop { false };
        // This thread never arms the count, so its own allocations while restoring state and
        // moving the parameter are not counted. It only competes with processBlock.
        std::thread other ([&] {
            uint64_t seed = 1;
            auto* param = p.apvts.getParameter ("charge");
            while (! stop.load())
            {
                p.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
                p.seed.store (++seed);
                param->setValueNotifyingHost (static_cast<float> (seed % 11) / 10.0f);
                std::this_thread::yield();
            }
        });

        allocationCount::reset();
        size_t pos = 0;
        for (int round = 0; round < 3; ++round)
            for (int block : blocks)
                for (float charge : charges)
                {
                    rig::setCharge (p, charge);
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < block; ++i)
                            buffer.setSample (ch, i, m.left[(pos + static_cast<size_t> (i)) % m.left.size()]);
                    pos += static_cast<size_t> (block);
                    // The view refers to the buffer's channel pointers, so processBlock sees
                    // exactly `block` samples per channel.
                    juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, block);
                    // Armed after the buffer is filled and setCharge has run, so only
                    // processBlock's allocations count. It disarms at the end of each pass.
                    allocationCount::Armed a;
                    p.processBlock (view, midi);
                }

        // The thread holds references to `p` and `blob`, so it must be stopped and joined before
        // they leave scope at the end of this rate.
        stop = true;
        other.join();
        // The total covers all 150 blocks at this rate, since the reset came before the loops.
        EXPECT_EQ (allocationCount::total(), 0) << rate << " Hz";
    }
}

// Each case is named after its build, so a test filter can pick one build.
INSTANTIATE_TEST_SUITE_P (RealTime, RealTimeBuilds,
                          ::testing::Values (BuildCase { "Portable", KestrinProcessor::VectorBuild::portable },
                                             BuildCase { "AVX2", KestrinProcessor::VectorBuild::avx2 },
                                             BuildCase { "AVX512", KestrinProcessor::VectorBuild::avx512 }),
                          [] (const auto& c) { return std::string (c.param.name); });
} // namespace
