#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kt
{
struct Skin;

// An indicator light with four states: a frame of the "lamp" strip when the skin has it,
// else a disc in the palette with a glow while lit. Static text to screen readers (the
// description names the state); clicks pass through to whatever lies behind it.
class Lamp : public juce::Component
{
public:
    // The values double as frame indexes into the lamp strip.
    enum class State
    {
        off = 0,
        warn = 1,
        good = 2,
        accent = 3
    };

    explicit Lamp (const juce::String& name);
    ~Lamp() override;

    // `word` names the state for screen readers ("off" when empty).
    void setState (State newState, const juce::String& word);

    void paint (juce::Graphics&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    const Skin* skin = nullptr; // not owned; the owner assigns it
    State state = State::off;
};
} // namespace kt
