#include "ParameterTreeFlush.h"

#include <atomic>
#include <mutex>

namespace kestrin
{
namespace
{
std::atomic<int> timersAlive { 0 };
}

class ParameterTreeFlush::Ticker : public juce::Timer
{
public:
    explicit Ticker (juce::AudioProcessorValueTreeState& t) : tree (&t) { timersAlive.fetch_add (1); }
    ~Ticker() override { timersAlive.fetch_sub (1); }

    void detach()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        tree = nullptr;
    }

    void timerCallback() override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // copyState flushes every parameter into the state under the tree's own lock,
        // as the tree's timer does; the copy is dropped.
        if (tree != nullptr)
            tree->copyState();
    }

private:
    std::mutex mutex;
    juce::AudioProcessorValueTreeState* tree;
};

ParameterTreeFlush::ParameterTreeFlush (juce::AudioProcessorValueTreeState& tree)
    : ticker (std::make_shared<Ticker> (tree))
{
    // The tree's timer is a private base: a C-style cast is the one conversion the
    // language allows to an inaccessible base.
    ((juce::Timer&) tree).stopTimer();
    ticker->startTimer (intervalMs);
}

int ParameterTreeFlush::liveTimers() noexcept
{
    return timersAlive.load();
}

ParameterTreeFlush::~ParameterTreeFlush()
{
    ticker->stopTimer();
    ticker->detach();

    // The message thread may have picked the ticker up already and be about to call it:
    // the last reference is dropped there, behind that call. Where the message loop is
    // gone or told to quit, the message is refused and freed here at once.
    if (auto* mm = juce::MessageManager::getInstanceWithoutCreating(); mm != nullptr && ! mm->isThisTheMessageThread())
        juce::MessageManager::callAsync ([last = std::move (ticker)] {});
}
} // namespace kestrin
