#pragma once

// The battery-sag chain's step in its instruction-set builds. Each build is a
// translation unit of its own (SignalChainPortable.cpp, SignalChainAvx2.cpp,
// SignalChainAvx512.cpp) compiled with that instruction set's flags, so the compiler
// itself, not a function attribute it may ignore, decides what each build is; all give
// the same samples (SignalChainStep.h).

#include "PluginProcessor.h"

// Nested in the processor so that the step reaches its state.
struct KestrinProcessor::SignalChain
{
    // The per-sample chain over one charge step of the first numCh channels; returns
    // whether a cut-out burst was active at any sample.
    static bool stepPortable (KestrinProcessor&, float* const* channels, int numCh, int start, int length) noexcept;
    static bool stepAvx2 (KestrinProcessor&, float* const* channels, int numCh, int start, int length) noexcept;
    static bool stepAvx512 (KestrinProcessor&, float* const* channels, int numCh, int start, int length) noexcept;

    // The instruction set each build's translation unit was compiled for.
    static VectorBuild portableTarget() noexcept;
    static VectorBuild avx2Target() noexcept;
    static VectorBuild avx512Target() noexcept;

    // SignalChainStep.h: the step's body, and its choice of channel count. Templates on
    // the build, so that whatever a compiler keeps out of line (a lambda, a body it did
    // not inline) has a name of that build's own and cannot stand in for another's.
    template <VectorBuild Build, int NumCh>
    [[gnu::always_inline]] static inline bool stepBody (KestrinProcessor& p, float* const* channels, int start, int length) noexcept;
    template <VectorBuild Build>
    [[gnu::always_inline]] static inline bool stepChannels (KestrinProcessor& p, float* const* channels, int numCh, int start, int length) noexcept;
};
