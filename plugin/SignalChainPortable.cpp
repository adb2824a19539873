// The chain's step for any x86-64 processor (SSE2). cmake/KestrinChainBuilds.cmake
// gives this file its floating-point flags.

#include "SignalChainStep.h"

bool KestrinProcessor::SignalChain::stepPortable (KestrinProcessor& p, float* const* channels, int numCh, int start, int length) noexcept
{
    return stepChannels<VectorBuild::portable> (p, channels, numCh, start, length);
}

KestrinProcessor::VectorBuild KestrinProcessor::SignalChain::portableTarget() noexcept
{
    return unitTarget();
}
