// The chain's step for processors with AVX-512 (F, DQ, BW, VL), 16 floats a vector.
// cmake/KestrinChainBuilds.cmake gives this file its instruction-set and floating-point
// flags.

#include "SignalChainStep.h"

bool KestrinProcessor::SignalChain::stepAvx512 (KestrinProcessor& p, float* const* channels, int numCh, int start, int length) noexcept
{
    return stepChannels<VectorBuild::avx512> (p, channels, numCh, start, length);
}

KestrinProcessor::VectorBuild KestrinProcessor::SignalChain::avx512Target() noexcept
{
    return unitTarget();
}
