/*
 * Turns paired timing into quartiles. runRounds settles each contestant, then in every round takes
 * the next stretch of material and a freshly shuffled order. For each contestant in that order it
 * copies the stretch into scratch buffers, runs one untimed block, and times the rest. Each
 * round's ns per frame, and that figure over the reference's, are stored per contestant; spreadOf
 * reduces each set of values to median and quartiles.
 */
#include "PairedRounds.h"

#include <algorithm>
#include <cstdint>
#include <ctime>
#include <numeric>
#include <random>

namespace paired
{
namespace
{
// CPU time of the calling thread: time the scheduler gives to other programs on a
// busy machine is not counted.
double threadSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + 1.0e-9 * static_cast<double> (t.tv_nsec);
}

// The value at fraction q of the sorted values, interpolating between neighbours.
double quantile (const std::vector<double>& sorted, double q)
{
    if (sorted.empty())
        return 0.0;
    // Example: with four values and q = 0.5, at is 1.5, so the result lies halfway between
    // sorted[1] and sorted[2].
    const double at = q * static_cast<double> (sorted.size() - 1);
    const auto below = static_cast<size_t> (at);
    // For q = 1, at is the last index; min keeps the neighbour inside the vector.
    const auto above = std::min (below + 1, sorted.size() - 1);
    const double t = at - static_cast<double> (below);
    return sorted[below] + (sorted[above] - sorted[below]) * t;
}
} // namespace

// Takes the values by copy, so sorting leaves the caller's order as it was.
Spread spreadOf (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    return { quantile (values, 0.5), quantile (values, 0.25), quantile (values, 0.75) };
}

std::vector<Result> runRounds (const std::vector<std::unique_ptr<Contestant>>& contestants, size_t reference,
                               const std::vector<float>& left, const std::vector<float>& right, const Settings& s)
{
    const size_t count = contestants.size();
    // One round's stretch is one untimed block plus the timed ones: with the defaults, 512 × 49 =
    // 25088 frames.
    const size_t perRound = s.block * static_cast<size_t> (s.timedBlocks + 1);
    size_t pos = 0;
    auto nextStretch = [&] {
        // A stretch that would run past the end starts again at the beginning of the material.
        if (pos + perRound > left.size())
            pos = 0;
        const size_t at = pos;
        pos += perRound;
        return at;
    };

    // Each contestant's stretch of material, which it may process in place.
    std::vector<float> scratchLeft (perRound), scratchRight (perRound);
    auto copyStretch = [&] (size_t at) {
        std::copy_n (left.data() + at, perRound, scratchLeft.data());
        std::copy_n (right.data() + at, perRound, scratchRight.data());
    };

    for (const auto& c : contestants)
        for (int i = 0; i < s.settleBlocks; ++i)
        {
            // Settling always uses the start of the material, copied afresh before each block
            // because the contestant may have overwritten it.
            copyStretch (0);
            c->process (scratchLeft.data(), scratchRight.data(), s.block);
        }

    std::vector<std::vector<double>> ns (count), ratios (count);
    std::vector<double> roundNs (count);
    std::vector<size_t> order (count);
    std::iota (order.begin(), order.end(), size_t { 0 });
    // The fixed seed makes the sequence of orders repeat from run to run.
    std::mt19937 shuffler (20240611u);

    for (int round = 0; round < s.rounds; ++round)
    {
        const size_t start = nextStretch();
        std::shuffle (order.begin(), order.end(), shuffler);

        for (const size_t k : order)
        {
            auto& c = *contestants[k];
            copyStretch (start);
            // The untimed block brings this contestant's code and state back into the caches.
            c.process (scratchLeft.data(), scratchRight.data(), s.block);
            const double t0 = threadSeconds();
            for (int b = 1; b <= s.timedBlocks; ++b)
            {
                // Timed block b covers frames b × block onward; block 0 was the untimed one.
                const size_t at = static_cast<size_t> (b) * s.block;
                c.process (scratchLeft.data() + at, scratchRight.data() + at, s.block);
            }
            const double t1 = threadSeconds();
            // Example: 48 timed blocks of 512 make 24576 frames; 0.5 ms of CPU time gives about
            // 20.35 ns per frame.
            roundNs[k] = (t1 - t0) * 1.0e9 / static_cast<double> (s.block * static_cast<size_t> (s.timedBlocks));
        }

        // Ratios are taken only after every contestant has run, because the shuffle can put the
        // reference last; the reference's own ratio is always 1.
        for (size_t k = 0; k < count; ++k)
        {
            ns[k].push_back (roundNs[k]);
            ratios[k].push_back (roundNs[k] / roundNs[reference]);
        }
    }

    std::vector<Result> results;
    for (size_t k = 0; k < count; ++k)
        results.push_back ({ contestants[k]->name, spreadOf (ns[k]), spreadOf (ratios[k]) });
    return results;
}
} // namespace paired
