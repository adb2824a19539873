#pragma once

// Keeps the parameter tree's state up to date with its parameters on the message thread,
// in place of the tree's own timer. JUCE calls a timer's callback outside its own lock,
// so a host that frees the processor on another thread could free the tree while its
// timer's flush runs; holding the message thread off instead made that host wait for its
// UI thread to idle (or deadlock, when the UI thread waits for the freeing one).
//
// Here the timer is a small object of its own that the tree only points into: detaching
// waits at most for a flush already under way, never for the message thread to come
// round, and the timer object itself is deleted on the message thread, after any
// callback that may already have been picked up there.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace kestrin
{
class ParameterTreeFlush
{
public:
    // Stops the tree's own timer and starts this one; safe on any thread.
    explicit ParameterTreeFlush (juce::AudioProcessorValueTreeState& tree);
    // Detaches from the tree (which may then go) without waiting on another thread.
    ~ParameterTreeFlush();

    ParameterTreeFlush (const ParameterTreeFlush&) = delete;
    ParameterTreeFlush& operator= (const ParameterTreeFlush&) = delete;

    // Ten flushes a second, the rate at which the tree's own timer starts.
    static constexpr int intervalMs = 100;

    // How many timer objects exist in the process: one per flush, and those a detached
    // flush left for the message thread to delete.
    static int liveTimers() noexcept;

private:
    class Ticker;
    std::shared_ptr<Ticker> ticker;
};
} // namespace kestrin
