// processBlock and the choice of the chain's instruction-set build. The chain's step
// itself is SignalChainStep.h, compiled once per build.

#include "CpuSupport.h"
#include "PluginProcessor.h"
#include "SignalChainBuilds.h"

bool KestrinProcessor::supports (VectorBuild build) noexcept
{
    switch (build)
    {
        case VectorBuild::portable: return true;
        case VectorBuild::avx2: return cpu::hasAvx2();
        case VectorBuild::avx512: return cpu::hasAvx512();
    }
    return false;
}

// Decided once at load time, so the audio thread only reads a value.
KestrinProcessor::VectorBuild KestrinProcessor::vectorBuild = [] {
    for (const auto build : { VectorBuild::avx512, VectorBuild::avx2 })
        if (supports (build))
            return build;
    return VectorBuild::portable;
}();

KestrinProcessor::VectorBuild KestrinProcessor::compiledFor (VectorBuild build) noexcept
{
    switch (build)
    {
        case VectorBuild::avx512: return SignalChain::avx512Target();
        case VectorBuild::avx2: return SignalChain::avx2Target();
        case VectorBuild::portable: break;
    }
    return SignalChain::portableTarget();
}

bool KestrinProcessor::processStep (float* const* channels, int numCh, int start, int length) noexcept
{
    switch (vectorBuild)
    {
        case VectorBuild::avx512: return SignalChain::stepAvx512 (*this, channels, numCh, start, length);
        case VectorBuild::avx2: return SignalChain::stepAvx2 (*this, channels, numCh, start, length);
        case VectorBuild::portable: break;
    }
    return SignalChain::stepPortable (*this, channels, numCh, start, length);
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
    // Raised in one atomic step: the face takes the peak with an exchange to 0 at any
    // moment, and a separate load and store would judge this block against a value the
    // face may already have taken.
    auto shown = inputPeak.load (std::memory_order_relaxed);
    while (peak > shown && ! inputPeak.compare_exchange_weak (shown, peak, std::memory_order_relaxed))
    {
    }

    blockCounter.fetch_add (1);

    const auto s = seed.load();
    if (s != appliedSeed)
    {
        appliedSeed = s;
        rekeyChannels();
    }

    chargeSmoothed.setTarget (chargeFromRaw (chargeParam->load()));

    if (! chargeSmoothed.isRamping() && chargeSmoothed.target >= 1.0f)
    {
        // Full charge: the audio passes untouched; the first such block starts the chain
        // afresh for when the charge drops again.
        applyCharge (1.0f);
        if (! fullChargeCleared)
        {
            fullChargeCleared = true;
            resetSignalState();
        }
        return;
    }

    fullChargeCleared = false;

    const int numCh = juce::jmin (numOut, 2, buffer.getNumChannels());
    float* channels[2] = { nullptr, nullptr };
    for (int ch = 0; ch < numCh; ++ch)
        channels[ch] = buffer.getWritePointer (ch);

    bool burst = false;
    for (int i = 0; i < numSamples; i += stepLength)
    {
        const int length = juce::jmin (stepLength, numSamples - i);
        if (chargeSmoothed.isRamping())
            fastHold = static_cast<int32_t> (0.5 * loudnessRate);
        applyCharge (chargeSmoothed.skip (length));
        burst = processStep (channels, numCh, i, length) || burst;
    }

    if (burst)
        cutOutFlag.store (true, std::memory_order_relaxed);
}
