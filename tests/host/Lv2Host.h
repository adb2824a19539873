#pragma once

// A small LV2 host on lilv for tests and benchmarks: loads a plug-in by URI from
// LV2_PATH, gives it the features a JUCE plug-in requires (urid:map, options with
// maxBlockLength, boundedBlockLength), connects every port and runs blocks.

#include <lilv/lilv.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lv2test
{
struct PortInfo
{
    uint32_t index = 0;
    std::string symbol;
    bool isAudio = false, isControl = false, isAtom = false, isInput = false;
    float defaultValue = 0.0f, minimum = 0.0f, maximum = 0.0f;
};

// One process-wide URI map, shared by every world and instance, and safe on any thread
// (a plug-in and its UI may map on their own threads).
class UridMap
{
public:
    LV2_URID map (const char* uri);
    const char* unmap (LV2_URID id) const;

    LV2_URID_Map mapFeature {};
    LV2_URID_Unmap unmapFeature {};

    static UridMap& get();

private:
    UridMap();
    mutable std::mutex mutex;
    std::map<std::string, LV2_URID> ids;
    std::deque<std::string> uris; // a deque: unmap's strings stay where they are
};

class World
{
public:
    World();  // loads every bundle on LV2_PATH (or the default path)
    ~World();

    LilvWorld* world = nullptr;
    const LilvPlugin* findPlugin (const std::string& uri) const;
    std::vector<PortInfo> ports (const LilvPlugin*) const;
};

// buf-size:maxBlockLength as a host writes it: the atom type and the value's bytes.
struct BlockLengthOption
{
    std::string type;
    std::vector<uint8_t> bytes;

    static BlockLengthOption int32 (int32_t frames);  // atom:Int, as most hosts send it
    static BlockLengthOption int64 (int64_t frames);  // atom:Long
    static BlockLengthOption float64 (double frames); // atom:Double
};

class Instance
{
public:
    Instance (World&, const LilvPlugin*, double sampleRate, uint32_t maxBlock);
    // Offers the block length in the given form; the buffers hold bufferFrames.
    Instance (World&, const LilvPlugin*, double sampleRate, uint32_t bufferFrames, const BlockLengthOption&);
    ~Instance();

    bool ok() const { return instance != nullptr; }

    // Audio buffers, one per audio port in port order (inputs then outputs as declared).
    std::vector<float>& audioIn (int n) { return audio[audioInputs.at (static_cast<size_t> (n))]; }
    std::vector<float>& audioOut (int n) { return audio[audioOutputs.at (static_cast<size_t> (n))]; }
    int numAudioIn() const { return static_cast<int> (audioInputs.size()); }
    int numAudioOut() const { return static_cast<int> (audioOutputs.size()); }

    // Control ports by symbol (plain LV2 control ports).
    void setControl (const std::string& symbol, float value);
    float control (const std::string& symbol) const;

    // Queues a patch:Set of a float property on the first atom input; sent with the next run.
    void setPatchFloat (const std::string& propertyUri, float value);

    void activate();
    void deactivate();
    void run (uint32_t numSamples);

    // State through the LV2 State interface.
    LilvState* saveState();
    void restoreState (const LilvState*);

    LilvInstance* instance = nullptr;
    std::vector<PortInfo> portInfo;

private:
    World& world;
    const LilvPlugin* plugin;
    uint32_t maxBlock;
    bool active = false;
    std::map<uint32_t, std::vector<float>> audio;
    std::vector<uint32_t> audioInputs, audioOutputs;
    std::map<uint32_t, float> controls;
    std::map<uint32_t, std::vector<uint64_t>> atomBuffers; // 8-byte aligned storage
    std::vector<std::pair<LV2_URID, float>> pendingPatches;
    std::vector<uint64_t> maxBlockOption; // 8-byte aligned storage of the option's bytes
    int32_t minBlockOption = 0;
    float sampleRateOption = 0;
    std::vector<LV2_Feature> featureStorage;
    std::vector<const LV2_Feature*> features;
    std::vector<LV2_Options_Option> options;

    void prepareAtomPorts();
};
} // namespace lv2test
