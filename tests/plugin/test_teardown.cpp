// A host may free the processor on its own thread while JUCE's message thread runs the
// parameter tree's timer, whose flush then worked on a freed tree (a use after free under
// AddressSanitizer in 2 of 5 runs). The destructor now waits for the message thread.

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
} // namespace
