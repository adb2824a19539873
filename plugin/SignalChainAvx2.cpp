// The chain's step for processors with AVX2, 8 floats a vector.
// cmake/KestrinChainBuilds.cmake gives this file its instruction-set and floating-point
// flags.

#include "SignalChainStep.h"

bool KestrinProcessor::SignalChain::stepAvx2 (KestrinProcessor& p, float* const* channels, int numCh, int start, int length) noexcept
{
    return stepChannels<VectorBuild::avx2> (p, channels, numCh, start, length);
}

KestrinProcessor::VectorBuild KestrinProcessor::SignalChain::avx2Target() noexcept
{
    return unitTarget();
}
