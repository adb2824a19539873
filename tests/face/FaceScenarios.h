#pragma once

// Scripted scenarios for the device face: what the audio thread and the host do before
// each tick (the charge, one block with its peak, cut-outs). The face tests run them
// through their rig; programs that render or time the face run them the same way.
#include "PluginProcessor.h"

#include <array>
#include <cmath>
#include <cstring>
#include <ostream>

namespace facetest
{
struct Scenario
{
    const char* name;
    float charge;   // percent, set before the first tick
    int musicTicks; // ticks with music; after them the blocks go on, silent
    int ticks;      // ticks in all
};

// For test names and messages.
inline void PrintTo (const Scenario& s, std::ostream* os) { *os << s.name; }

// Silence at a full battery; music at half and at 5 %; an empty battery under music; a
// drained battery whose music stops halfway.
inline const std::array<Scenario, 5>& scenarios()
{
    static const std::array<Scenario, 5> all { { { "Silence", 100.0f, 0, 240 },
                                                 { "MusicAtHalf", 50.0f, 600, 600 },
                                                 { "DyingAt5", 5.0f, 600, 600 },
                                                 { "Empty", 0.0f, 600, 600 },
                                                 { "MusicThenSilence", 20.0f, 240, 720 } } };
    return all;
}

// The scenario of that name, or null.
inline const Scenario* findScenario (const char* name)
{
    for (const auto& s : scenarios())
        if (std::strcmp (s.name, name) == 0)
            return &s;
    return nullptr;
}

// A loud, uneven program: peaks between about -3 and -15 dBFS, a hit every half second.
inline float musicPeak (int tick)
{
    const float db = tick % 30 == 0 ? -3.0f : -6.0f - 9.0f * static_cast<float> ((tick * 7) % 13) / 13.0f;
    return std::pow (10.0f, db / 20.0f);
}

inline void setCharge (KestrinProcessor& p, float percent)
{
    auto* charge = p.apvts.getParameter ("charge");
    charge->setValueNotifyingHost (charge->convertTo0to1 (percent));
}

// The audio thread's side of one tick: a block, loud while the music lasts, and now and
// then a cut-out once the battery is low.
inline void feed (KestrinProcessor& p, const Scenario& s, int tick)
{
    const float peak = tick < s.musicTicks ? musicPeak (tick) : 0.0f;
    if (peak > p.inputPeak.load())
        p.inputPeak.store (peak);
    p.blockCounter.fetch_add (1);

    if (tick < s.musicTicks && s.charge < 30.0f && tick % 17 == 5)
        p.cutOutFlag.store (true);
}
} // namespace facetest
