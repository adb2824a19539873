// A host may free the processor on its own thread while JUCE's message thread runs the
// parameter tree's timer, whose flush then worked on a freed tree (a use after free under
// AddressSanitizer in 2 of 5 runs). Holding the message thread off instead kept such a
// host waiting until its UI thread idled: freeing waits at most for a flush under way.

#include "EditorRig.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace juce
{
// JUCE's Linux message loop, one message at a time (as its plug-in message thread runs it).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
// Runs every message waiting for the message thread.
void dispatchPending()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}

// Holds the message thread inside the tree's flush for a while, the moment the flush
// writes the parameter into the tree.
struct SlowFlush : juce::ValueTree::Listener
{
    std::atomic<bool> inside { false }, done { false };

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override
    {
        if (property.toString() != "value" || done.exchange (true))
            return;
        inside = true;
        std::this_thread::sleep_for (std::chrono::milliseconds (200));
        inside = false;
    }
};

TEST (Teardown, WaitsForTheParameterTreesFlushOnTheMessageThread)
{
    ASSERT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());

    SlowFlush flush;
    auto* p = new KestrinProcessor();
    p->apvts.state.addListener (&flush);
    // Gives the tree's timer something to flush.
    p->apvts.getParameter ("charge")->setValueNotifyingHost (0.3f);

    std::atomic<bool> freed { false }, freedDuringFlush { false };
    std::thread host ([&] {
        // The host frees the instance while the flush is under way.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (10);
        while (! flush.inside && std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
        delete p;
        freedDuringFlush = flush.inside.load();
        freed = true;
    });

    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    while (! freed && std::chrono::steady_clock::now() < until)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    host.join();

    EXPECT_TRUE (flush.done) << "the tree's timer never flushed";
    EXPECT_TRUE (freed);
    EXPECT_FALSE (freedDuringFlush);
}
// A host frees one instance on a worker while another instance's editor is open and its
// UI thread is busy (not dispatching messages): the free must not wait for that thread.
// Nor may it delete the flush's timer there: the message thread may have picked the timer
// already and call it once JUCE's lock is released, so the timer object goes only when
// the message thread has run what the free left it.
TEST (Teardown, FreeingOnAWorkerDoesNotWaitForABusyMessageThread)
{
    ASSERT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());

    support::EditorRig<KestrinProcessor, KestrinEditor> open;
    auto* p = new KestrinProcessor();
    p->apvts.getParameter ("charge")->setValueNotifyingHost (0.3f);
    // Timers that earlier frees left behind go first, so that only this one is counted.
    dispatchPending();
    const int timersWithIt = kestrin::ParameterTreeFlush::liveTimers();

    std::atomic<bool> freed { false };
    std::thread host ([&] {
        delete p;
        freed = true;
    });

    // Busy for up to two seconds, without a look at the message queue.
    const auto busyUntil = std::chrono::steady_clock::now() + std::chrono::seconds (2);
    while (! freed && std::chrono::steady_clock::now() < busyUntil)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    const bool freedWhileBusy = freed.load();
    const int timersAfterTheFree = kestrin::ParameterTreeFlush::liveTimers();

    // Then idle, so that a free that did wait can finish and the test ends.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (20);
    while (! freed && std::chrono::steady_clock::now() < until)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    host.join();
    // What the free left for the message thread.
    dispatchPending();

    EXPECT_TRUE (freedWhileBusy);
    EXPECT_TRUE (freed);
    EXPECT_EQ (timersAfterTheFree, timersWithIt) << "the timer object was deleted on the freeing thread";
    EXPECT_EQ (kestrin::ParameterTreeFlush::liveTimers(), timersWithIt - 1) << "the message thread did not delete it";
}

// The parameter still reaches the tree's state on the message thread, as it did by the
// tree's own timer.
TEST (Teardown, TheParameterIsFlushedIntoTheState)
{
    KestrinProcessor p;
    p.apvts.getParameter ("charge")->setValueNotifyingHost (0.25f);
    auto param = p.apvts.state.getChildWithProperty ("id", "charge");
    ASSERT_TRUE (param.isValid());

    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (10);
    while (static_cast<float> (param.getProperty ("value")) != 25.0f && std::chrono::steady_clock::now() < until)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    EXPECT_EQ (static_cast<float> (param.getProperty ("value")), 25.0f);
}
} // namespace
