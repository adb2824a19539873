// processBlock must not allocate. The allocation functions of this test program are
// replaced by counting wrappers around glibc's own; they count only on a thread that
// has armed them, around processBlock calls, so the rest of the program is unaffected.

#include "PluginProcessor.h"
#include "SignalChainRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void* __libc_memalign (size_t, size_t);
extern "C" void __libc_free (void*);

namespace
{
thread_local bool armed = false;
std::atomic<long> allocations { 0 };

inline void noteAllocation() noexcept
{
    if (armed)
        allocations.fetch_add (1, std::memory_order_relaxed);
}

struct Armed
{
    Armed() { armed = true; }
    ~Armed() { armed = false; }
};
} // namespace

extern "C"
{
void* malloc (size_t n)
{
    noteAllocation();
    return __libc_malloc (n);
}

void* calloc (size_t count, size_t n)
{
    noteAllocation();
    return __libc_calloc (count, n);
}

void* realloc (void* p, size_t n)
{
    noteAllocation();
    return __libc_realloc (p, n);
}

void* memalign (size_t alignment, size_t n)
{
    noteAllocation();
    return __libc_memalign (alignment, n);
}

void* aligned_alloc (size_t alignment, size_t n)
{
    noteAllocation();
    return __libc_memalign (alignment, n);
}

int posix_memalign (void** out, size_t alignment, size_t n)
{
    noteAllocation();
    *out = __libc_memalign (alignment, n);
    return *out != nullptr ? 0 : 12; // ENOMEM
}

void free (void* p) { __libc_free (p); }
}

void* operator new (size_t n)
{
    noteAllocation();
    if (void* p = __libc_malloc (n == 0 ? 1 : n))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (size_t n) { return operator new (n); }
void* operator new (size_t n, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (n == 0 ? 1 : n);
}
void* operator new[] (size_t n, const std::nothrow_t& t) noexcept { return operator new (n, t); }
void operator delete (void* p) noexcept { __libc_free (p); }
void operator delete[] (void* p) noexcept { __libc_free (p); }
void operator delete (void* p, size_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, size_t) noexcept { __libc_free (p); }

namespace
{
TEST (RealTime, HookSeesAnAllocation)
{
    allocations = 0;
    {
        Armed a;
        auto* p = new int[16];
        delete[] p;
        void* q = std::malloc (8);
        std::free (q);
    }
    EXPECT_GE (allocations.load(), 2);
}

TEST (RealTime, ProcessBlockAllocatesNothing)
{
    const double rates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };
    const int blocks[] = { 1, 7, 32, 500, 4096 };
    const float charges[] = { 100, 70, 30, 5, 0, 100, 100, 50, 2, 100 };

    for (double rate : rates)
    {
        KestrinProcessor p;
        rig::prepared (p, rate, 60.0f);
        juce::AudioBuffer<float> buffer (2, 4096);
        juce::MidiBuffer midi;
        auto m = rig::musicLike (rate, 0.5, 9u, 1.0f);

        juce::MemoryBlock blob;
        p.getStateInformation (blob);

        // Another thread restores states (new seeds) and moves the parameter meanwhile.
        std::atomic<bool> stop { false };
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

        allocations = 0;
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
                    juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, block);
                    Armed a;
                    p.processBlock (view, midi);
                }

        stop = true;
        other.join();
        EXPECT_EQ (allocations.load(), 0) << rate << " Hz";
    }
}
} // namespace
