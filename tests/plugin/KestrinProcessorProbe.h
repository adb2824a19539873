#pragma once

// The engine's inside as the tests see it: the processor keeps its audio-thread state
// private and names this probe its friend. Each member refers to the processor's own.

#include "PluginProcessor.h"

struct KestrinProcessorProbe
{
    explicit KestrinProcessorProbe (KestrinProcessor& p) : processor (p) {}

    KestrinProcessor& processor;

    // Preparation and the charge mapping.
    double& sampleRate = processor.sampleRate;
    float& appliedCharge = processor.appliedCharge;
    float& attackCoeff = processor.attackCoeff;
    float& releaseCoeff = processor.releaseCoeff;
    float& maxDroop = processor.maxDroop;
    float& depletion = processor.depletion;
    float& sagDb = processor.sagDb;
    float& noiseLevel = processor.noiseLevel;
    float& breakupShape = processor.breakupShape;
    float& alive = processor.alive;
    float& crackle = processor.crackle;
    float& crackleDuck = processor.crackleDuck;
    float& crackleLevel = processor.crackleLevel;
    float& cutOutChance = processor.cutOutChance;
    float& cutOutMaxLength = processor.cutOutMaxLength;
    float& dcCoeff = processor.dcCoeff;
    KestrinProcessor::LinearRamp& chargeSmoothed = processor.chargeSmoothed;
    bool& fullChargeCleared = processor.fullChargeCleared;

    // The chain's running state.
    float& envelope = processor.envelope;
    float& droop = processor.droop;
    uint32_t& crackleRng = processor.crackleRng;
    int32_t& cutOutRemaining = processor.cutOutRemaining;
    KestrinProcessor::ChannelState (&channel)[2] = processor.channel;
    uint64_t& appliedSeed = processor.appliedSeed;

    // The loudness match.
    double& loudnessRate = processor.loudnessRate;
    double& slowCoeff = processor.slowCoeff;
    double& fastCoeff = processor.fastCoeff;
    double& gainCoeff = processor.gainCoeff;
    double (&refPower)[2] = processor.refPower;
    double (&wetPower)[2] = processor.wetPower;
    double& refSum = processor.refSum;
    double& wetSum = processor.wetSum;
    int32_t& windowCount = processor.windowCount;
    double& elapsed = processor.elapsed;
    double& gainTarget = processor.gainTarget;
    double& outputGain = processor.outputGain;
    int32_t& fastHold = processor.fastHold;

    void applyCharge (float c) noexcept { processor.applyCharge (c); }
    void resetLoudness() noexcept { processor.resetLoudness(); }
    void closeLoudnessWindow() noexcept { processor.closeLoudnessWindow(); }

    // Which instruction-set build of the step every processor runs.
    static KestrinProcessor::VectorBuild& vectorBuild() { return KestrinProcessor::vectorBuild; }
};
