#pragma once

// The processors the paired benchmark can time: the engine called directly, and any
// LV2 plug-in loaded through the lilv test host.

#include "PairedRounds.h"

#include "Lv2Host.h"
#include "PluginProcessor.h"

#include <string>
#include <utility>
#include <vector>

namespace paired
{
// KestrinProcessor on stereo blocks, processing in place at the given charge, in the
// instruction-set build chosen at load time or in the one given.
std::unique_ptr<Contestant> directEngine (const std::string& name, float charge, double rate, size_t block);
std::unique_ptr<Contestant> directEngine (const std::string& name, float charge, double rate, size_t block,
                                          KestrinProcessor::VectorBuild build);

struct Lv2Setup
{
    std::string uri;
    std::vector<std::pair<std::string, float>> controls;  // control port symbol, value
    std::vector<std::pair<std::string, float>> patches;   // patch property URI, value
};

// An LV2 plug-in, stereo as one instance, or as one instance per channel for a plug-in
// with one audio input and output. Null (with a reason in whyNot) when it is not on
// LV2_PATH or cannot be instantiated.
std::unique_ptr<Contestant> lv2Plugin (const std::string& name, lv2test::World& world, const Lv2Setup& setup,
                                       double rate, size_t block, std::string& whyNot);
} // namespace paired
