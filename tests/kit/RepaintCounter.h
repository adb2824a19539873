#pragma once

// Counts a component's repaint requests: JUCE tells a component's cached image about every
// repaint of a visible component, with or without a window.
#include <juce_gui_basics/juce_gui_basics.h>

namespace kittest
{
struct RepaintCounter : juce::CachedComponentImage
{
    explicit RepaintCounter (int& c) : count (c) {}
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return ++count, true; }
    bool invalidate (const juce::Rectangle<int>&) override { return ++count, true; }
    void releaseResources() override {}
    int& count;
};

// Makes `c` visible and has its repaint requests counted in `count`, from 0.
inline void countRepaints (juce::Component& c, int& count)
{
    c.setVisible (true);
    c.setCachedComponentImage (new RepaintCounter (count)); // the component owns it
    count = 0;
}
} // namespace kittest
