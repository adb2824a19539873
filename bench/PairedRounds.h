#pragma once

// Timing several audio processors against each other on a shared, noisy machine: all
// of them live in one process and take turns within every round, so a busy second
// slows them alike, and each one's time is divided by the reference's time from the
// same round before any statistics are taken.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace paired
{
// One processor under test, fed stereo material block by block.
class Contestant
{
public:
    explicit Contestant (std::string displayName) : name (std::move (displayName)) {}
    virtual ~Contestant() = default;

    // Processes one block of n frames from left and right, which it may overwrite.
    virtual void process (float* left, float* right, size_t n) = 0;

    const std::string name;
};

struct Settings
{
    size_t block = 512;
    int rounds = 400;
    int timedBlocks = 48;   // per contestant and round, after one untimed block
    int settleBlocks = 16;  // per contestant before the first round (ramps, patch messages)
};

// Quartiles of a sample of values.
struct Spread
{
    double median = 0.0, lower = 0.0, upper = 0.0;  // lower and upper quartile
};

Spread spreadOf (std::vector<double> values);

struct Result
{
    std::string name;
    Spread nsPerFrame;  // over the rounds
    Spread ratio;       // own time / the reference's time, taken in each round
};

// Runs the rounds: in each, every contestant (in an order that changes from round to
// round) gets an untimed block, then settings.timedBlocks timed ones, all on the same
// stretch of material, copied afresh for each outside the timing. Times are the
// calling thread's CPU time. Ratios are taken against contestants[reference].
std::vector<Result> runRounds (const std::vector<std::unique_ptr<Contestant>>& contestants, size_t reference,
                               const std::vector<float>& left, const std::vector<float>& right, const Settings& settings);
} // namespace paired
