#pragma once

#include "ParameterTreeFlush.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

// The Kestrin audio engine: one "charge" parameter, a saved noise seed, and the
// battery-sag chain. Everything the audio thread touches lives in fixed members.
// Public are JUCE's overrides, the parameter tree, the values published for the editor
// and the seed's hand-over; the chain's state is private, as the audio thread writes it
// without synchronisation.
class KestrinProcessor : public juce::AudioProcessor
{
public:
    // The droop's delay line: a power of two, so wrapping round it is a mask. The
    // droop reaches at most maxDroopLimit samples back (and its second tap one more).
    static constexpr int delayLength = 1024;
    static constexpr int maxDroopLimit = 582;

    struct ChannelState
    {
        float delay[delayLength] {};
        int32_t writeIndex = 0;
        uint64_t sampleIndex = 0;
        float dc = 0.0f;
        uint64_t noiseKey = 0xE220A8397B1DCDAFull; // mix64 (golden ratio); replaced at the first re-keying
    };

    struct Biquad
    {
        double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0, s1 = 0.0, s2 = 0.0;

        // Transposed direct form II.
        double process (double x) noexcept
        {
            const double y = b0 * x + s1;
            s1 = b1 * x - a1 * y + s2;
            s2 = b2 * x - a2 * y;
            return y;
        }
    };

    struct KFilter
    {
        Biquad shelf, highPass;

        double process (double x) noexcept { return highPass.process (shelf.process (x)); }
    };

    struct LinearRamp
    {
        float current = 1.0f;
        float target = 1.0f;
        int32_t countdown = 0;
        float step = 0.0f;
        int32_t stepsToTarget = 0;

        void reset (double sampleRate, double seconds);
        void setCurrentAndTarget (float v);
        void setTarget (float v);
        float skip (int n);
        bool isRamping() const noexcept { return countdown > 0; }
    };

    KestrinProcessor();
    ~KestrinProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int) override;
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override;
    void getStateInformation (juce::MemoryBlock&) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout&) const override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    // Reads a state's "noiseSeed" as unsigned 64-bit; draws one and writes it into the
    // state when it has none. Only for a tree no other thread can reach yet.
    static uint64_t completeSeed (juce::ValueTree& state);

    // SplitMix64's output mix; inline, as the hiss runs it for every sample.
    // Always inlined: the chain's builds must not share a copy compiled for one of them.
    [[gnu::always_inline]] static constexpr uint64_t mix64 (uint64_t z) noexcept
    {
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // The charge 0..1 for a raw "charge" value in percent, clamped; NaN reads as 1.
    static float chargeFromRaw (float raw) noexcept;
    // The K-weighting cascade's coefficients for a sample rate (44.1 kHz when <= 0).
    static KFilter kWeighting (double sampleRate) noexcept;

    // Samples per charge step, crackle window and loudness window.
    static constexpr int stepLength = 32;

    // The instruction-set builds of the chain: processBlock runs the widest the CPU
    // supports, chosen at load time. All give the same samples; the tests switch
    // between them.
    enum class VectorBuild { portable, avx2, avx512 };
    static bool supports (VectorBuild) noexcept;
    // The instruction set a build's code was compiled for, as its compiler saw it: the
    // build's own unless its flags were lost.
    static VectorBuild compiledFor (VectorBuild) noexcept;

    // The largest magnitude the processed path takes from an input sample (+36 dBFS).
    static constexpr float sampleBound = 64.0f;

    // The rates prepareToPlay works at: a NaN, zero or negative rate reads as 0 (none
    // usable), one above the highest as the highest.
    static constexpr double highestRate = 1.0e9;
    static double usableRate (double sampleRate) noexcept;

public:
    // ---- read by the editor ----
    juce::AudioProcessorValueTreeState apvts;

private:
    // Flushes the parameter into apvts's state on the message thread in place of the
    // tree's own timer; declared after the tree, so it lets go of it first.
    kestrin::ParameterTreeFlush treeFlush { apvts };

public:
    std::atomic<float> inputPeak { 0.0f };
    std::atomic<int32_t> blockCounter { 0 };
    std::atomic<bool> cutOutFlag { false };

private:
    // ---- the engine's own: the audio thread writes these without synchronisation ----
    double sampleRate = 44100.0;
    float appliedCharge = 0.7f;
    float envelope = 0.0f;
    float signalLoad = 0.0f;
    float peakEnvelope = 0.0f;
    float attackCoeff = 1.0f, releaseCoeff = 1.0f, droopRiseCoeff = 1.0f, droopFallCoeff = 1.0f;
    float droop = 0.0f;
    float maxDroop = 0.0f;
    float depletion = 0.0f;
    float sagDb = 0.0f;
    float noiseLevel = 0.0f;
    float breakupShape = 0.0f;
    float knee = 1.0f;
    float alive = 1.0f;
    float sagGain = 1.0f;
    float makeup = 1.0f;
    float crackle = 0.0f;
    float crackleDuck = 1.0f;
    float positiveKnee = 1.0f;
    float crackleLevel = 0.0f;
    float cutOutChance = 0.0f;
    float cutOutMaxLength = 0.0f;
    float wobble = 0.0f;
    float wobbleTarget = 0.0f;
    float wobbleCoeff = 1.0f;
    float gate = 0.0f;
    float dcCoeff = 0.0f;
    uint32_t crackleRng = 0x4B657374u;
    int32_t crackleTick = 0;
    int32_t cutOutRemaining = 0;
    double loudnessRate = 44100.0;
    double slowCoeff = 0.0;
    double gainCoeff = 0.0;
    KFilter refFilter[2];
    KFilter wetFilter[2];
    double refPower[2] { 0.0, 0.0 };
    double wetPower[2] { 0.0, 0.0 };
    double refSum = 0.0, wetSum = 0.0;
    int32_t windowCount = 0;
    double elapsed = 0.0;
    double gainTarget = 1.0;
    double outputGain = 1.0;
    double fastCoeff = 0.0;
    int32_t fastHold = 0;
    LinearRamp chargeSmoothed;
    bool fullChargeCleared = false;
    ChannelState channel[2];

public:
    // ---- read by the editor ----
    std::atomic<float>* chargeParam = nullptr;
    // ---- the seed's hand-over: a state restore stores it, the next block applies it ----
    std::atomic<uint64_t> seed { 0 };

private:
    uint64_t appliedSeed = 0;

    // The build processBlock runs.
    static VectorBuild vectorBuild;

    void applyCharge (float c) noexcept;
    // applyCharge without the "unchanged" test.
    void deriveChargeValues (float c) noexcept;
    void resetSignalState() noexcept;
    void rekeyChannels() noexcept;
    void prepareLoudness (double sampleRate) noexcept;
    void resetLoudness() noexcept;
    // Window step of the loudness match, once windowCount has reached a full window.
    void closeLoudnessWindow() noexcept;

    // Gives every "charge" value in a state about to be restored a number in range: a
    // value that is not a number becomes the default, one outside the range its limit.
    void keepChargeInRange (juce::ValueTree& state) const;

    // The per-sample chain over one charge step (at most stepLength samples) of the
    // first numCh channels; returns whether a cut-out burst was active at any sample.
    bool processStep (float* const* channels, int numCh, int start, int length) noexcept;

    // The chain's passes (ProcessorSignalChain.cpp), nested so they reach the state above.
    struct SignalChain;
    // The tests' view of the inside (tests/plugin).
    friend struct KestrinProcessorProbe;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KestrinProcessor)
};
