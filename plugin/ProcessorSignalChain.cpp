#include "PluginProcessor.h"

// Interim audio path: publishes the editor's values, hands the seed over and passes audio.

void KestrinProcessor::LinearRamp::reset (double rate, double seconds)
{
    stepsToTarget = static_cast<int32_t> (std::floor (seconds * rate));
    current = target;
    countdown = 0;
}

void KestrinProcessor::LinearRamp::setCurrentAndTarget (float v)
{
    current = target = v;
    countdown = 0;
}

void KestrinProcessor::LinearRamp::setTarget (float v) { setCurrentAndTarget (v); }
float KestrinProcessor::LinearRamp::skip (int) { current = target; countdown = 0; return target; }

void KestrinProcessor::applyCharge (float c) noexcept { appliedCharge = c; }
void KestrinProcessor::prepareLoudness (double rate) noexcept { loudnessRate = rate > 0 ? rate : 44100.0; }
void KestrinProcessor::resetLoudness() noexcept {}
void KestrinProcessor::resetSignalState() noexcept { rekeyChannels(); }

void KestrinProcessor::prepareToPlay (double newSampleRate, int)
{
    appliedSeed = seed.load();
    sampleRate = newSampleRate;
    rekeyChannels();
}

void KestrinProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    const int numIn = getTotalNumInputChannels();
    const int numOut = getTotalNumOutputChannels();
    const int numSamples = buffer.getNumSamples();

    for (int ch = numIn; ch < numOut && ch < buffer.getNumChannels(); ++ch)
        buffer.clear (ch, 0, numSamples);

    float peak = 0.0f;
    if (! buffer.hasBeenCleared())
        for (int ch = 0; ch < juce::jmin (numIn, buffer.getNumChannels()); ++ch)
            peak = juce::jmax (peak, buffer.getMagnitude (ch, 0, numSamples));
    if (peak > inputPeak.load())
        inputPeak.store (peak, std::memory_order_relaxed);

    blockCounter.fetch_add (1);

    const auto s = seed.load();
    if (s != appliedSeed)
    {
        appliedSeed = s;
        rekeyChannels();
    }
}
