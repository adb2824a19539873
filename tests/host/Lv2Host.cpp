/*
 * A small LV2 host for tests, built on lilv. A process-wide URID map gives every URI one integer
 * id, World loads the installed plugins and reads each port's kind, range and default, and
 * Instance instantiates one plugin, connects every port to buffers it owns, and runs it. Before
 * each run, queued patch:Set floats are forged into the first atom input and output sequences are
 * reset to empty space. Calls go construct, activate, then run blocks no longer than the buffer
 * frames; the destructor deactivates and frees the plugin.
 */
#include "Lv2Host.h"

#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>

#include <cmath>

#include <cstring>
#include <stdexcept>

namespace lv2test
{
namespace
{
// Byte capacity handed to the atom forge and declared for output sequences.
constexpr size_t atomBufferBytes = 8192;

// C entry points for the URID features: the handle is the map itself, and each call forwards to
// its locked methods.
LV2_URID mapCallback (LV2_URID_Map_Handle handle, const char* uri)
{
    return static_cast<UridMap*> (handle)->map (uri);
}

const char* unmapCallback (LV2_URID_Unmap_Handle handle, LV2_URID id)
{
    return static_cast<UridMap*> (handle)->unmap (id);
}
} // namespace

UridMap::UridMap()
{
    mapFeature = { this, mapCallback };
    unmapFeature = { this, unmapCallback };
    // Fills index 0, so the first URI mapped gets id 1 and unmap(0) gives null.
    uris.emplace_back(); // URID 0 is never valid
}

UridMap& UridMap::get()
{
    // One map for the whole process, so ids agree across every instance, the features and the
    // forge.
    static UridMap instance;
    return instance;
}

LV2_URID UridMap::map (const char* uri)
{
    // The plugin may map URIs from its own threads, so lookups and inserts are serialised.
    const std::lock_guard<std::mutex> lock (mutex);
    auto it = ids.find (uri);
    if (it != ids.end())
        return it->second;
    // Ids are indices into uris: the first new URI gets 1, the next 2, and a repeated URI returns
    // its existing id.
    const auto id = static_cast<LV2_URID> (uris.size());
    uris.emplace_back (uri);
    ids.emplace (uri, id);
    return id;
}

const char* UridMap::unmap (LV2_URID id) const
{
    const std::lock_guard<std::mutex> lock (mutex);
    // Id 0 and ids never handed out give null.
    return id > 0 && id < uris.size() ? uris[id].c_str() : nullptr;
}

World::World() : world (lilv_world_new())
{
    // Loads every bundle on lilv's search path, so findPlugin can see any installed plugin.
    lilv_world_load_all (world);
}

World::~World()
{
    lilv_world_free (world);
}

const LilvPlugin* World::findPlugin (const std::string& uri) const
{
    LilvNode* node = lilv_new_uri (world, uri.c_str());
    // Null when no loaded plugin has this URI; the temporary node is freed either way.
    const LilvPlugin* p = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), node);
    lilv_node_free (node);
    return p;
}

std::vector<PortInfo> World::ports (const LilvPlugin* plugin) const
{
    LilvNode* audioClass = lilv_new_uri (world, LV2_CORE__AudioPort);
    LilvNode* controlClass = lilv_new_uri (world, LV2_CORE__ControlPort);
    LilvNode* atomClass = lilv_new_uri (world, LV2_ATOM__AtomPort);
    LilvNode* inputClass = lilv_new_uri (world, LV2_CORE__InputPort);

    std::vector<PortInfo> result;
    const auto n = lilv_plugin_get_num_ports (plugin);
    std::vector<float> mins (n), maxs (n), defs (n);
    // lilv writes NaN for any range or default a port does not declare.
    lilv_plugin_get_port_ranges_float (plugin, mins.data(), maxs.data(), defs.data());

    for (uint32_t i = 0; i < n; ++i)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (plugin, i);
        PortInfo info;
        info.index = i;
        info.symbol = lilv_node_as_string (lilv_port_get_symbol (plugin, port));
        info.isAudio = lilv_port_is_a (plugin, port, audioClass);
        info.isControl = lilv_port_is_a (plugin, port, controlClass);
        info.isAtom = lilv_port_is_a (plugin, port, atomClass);
        info.isInput = lilv_port_is_a (plugin, port, inputClass);
        info.minimum = mins[i];
        info.maximum = maxs[i];
        // A port with no declared default starts at 0.
        info.defaultValue = std::isnan (defs[i]) ? 0.0f : defs[i];
        result.push_back (info);
    }

    lilv_node_free (audioClass);
    lilv_node_free (controlClass);
    lilv_node_free (atomClass);
    lilv_node_free (inputClass);
    return result;
}

namespace
{
template <typename T>
BlockLengthOption optionOf (const char* type, T frames)
{
    // The value's raw bytes plus the atom type that says how to read them: int32 gives 4 bytes,
    // int64 and double give 8.
    BlockLengthOption option { type, std::vector<uint8_t> (sizeof frames) };
    std::memcpy (option.bytes.data(), &frames, sizeof frames);
    return option;
}
} // namespace

BlockLengthOption BlockLengthOption::int32 (int32_t frames) { return optionOf (LV2_ATOM__Int, frames); }
BlockLengthOption BlockLengthOption::int64 (int64_t frames) { return optionOf (LV2_ATOM__Long, frames); }
BlockLengthOption BlockLengthOption::float64 (double frames) { return optionOf (LV2_ATOM__Double, frames); }

Instance::Instance (World& w, const LilvPlugin* p, double sampleRate, uint32_t maxBlockLength)
    : Instance (w, p, sampleRate, maxBlockLength, BlockLengthOption::int32 (static_cast<int32_t> (maxBlockLength)))
{
}

Instance::Instance (World& w, const LilvPlugin* p, double sampleRate, uint32_t bufferFrames, const BlockLengthOption& blockLength)
    : world (w), plugin (p), maxBlock (bufferFrames)
{
    auto& urids = UridMap::get();
    // Rounds the byte count up to 8-byte units, so a 4-byte int32 and an 8-byte long or double
    // each take one unit.
    maxBlockOption.assign ((blockLength.bytes.size() + 7) / 8, 0);
    std::memcpy (maxBlockOption.data(), blockLength.bytes.data(), blockLength.bytes.size());
    minBlockOption = 0;
    sampleRateOption = static_cast<float> (sampleRate);

    const auto intType = urids.map (LV2_ATOM__Int);
    // The last entry is all zeros to end the list. maxBlockLength carries whatever type and size
    // the caller chose, which lets tests offer it as Int, Long or Double.
    options = {
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), static_cast<uint32_t> (blockLength.bytes.size()),
          urids.map (blockLength.type.c_str()), maxBlockOption.data() },
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), intType, &minBlockOption },
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_PARAMETERS__sampleRate), sizeof (float), urids.map (LV2_ATOM__Float), &sampleRateOption },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };

    featureStorage = {
        { LV2_URID__map, &urids.mapFeature },
        { LV2_URID__unmap, &urids.unmapFeature },
        { LV2_OPTIONS__options, options.data() },
        { LV2_BUF_SIZE__boundedBlockLength, nullptr },
    };
    for (auto& f : featureStorage)
        features.push_back (&f);
    // The features list LV2 expects ends with a null pointer.
    features.push_back (nullptr);

    portInfo = world.ports (plugin);
    instance = lilv_plugin_instantiate (plugin, sampleRate, features.data());
    // If instantiation fails, no port is connected and the destructor skips deactivate and free.
    if (instance == nullptr)
        return;

    for (const auto& port : portInfo)
    {
        if (port.isAudio)
        {
            auto& buffer = audio[port.index];
            // Audio buffers hold maxBlock frames, the most run() accepts.
            buffer.assign (maxBlock, 0.0f);
            (port.isInput ? audioInputs : audioOutputs).push_back (port.index);
            lilv_instance_connect_port (instance, port.index, buffer.data());
        }
        else if (port.isControl)
        {
            controls[port.index] = port.defaultValue;
            lilv_instance_connect_port (instance, port.index, &controls[port.index]);
        }
        else if (port.isAtom)
        {
            atomBuffers[port.index].assign (atomBufferBytes / 8, 0);
            lilv_instance_connect_port (instance, port.index, atomBuffers[port.index].data());
        }
        else
        {
            // Ports that are neither audio, control nor atom are connected to null.
            lilv_instance_connect_port (instance, port.index, nullptr);
        }
    }
}

Instance::~Instance()
{
    if (instance != nullptr)
    {
        deactivate();
        lilv_instance_free (instance);
    }
}

// Sets every control port with this symbol; an unknown symbol changes nothing.
void Instance::setControl (const std::string& symbol, float value)
{
    for (const auto& p : portInfo)
        if (p.isControl && p.symbol == symbol)
            controls[p.index] = value;
}

float Instance::control (const std::string& symbol) const
{
    for (const auto& p : portInfo)
        if (p.isControl && p.symbol == symbol)
            return controls.at (p.index);
    // An unknown symbol reads as 0.
    return 0.0f;
}

void Instance::setPatchFloat (const std::string& propertyUri, float value)
{
    // Only queued here; the message reaches the plugin at the start of the next run.
    pendingPatches.emplace_back (UridMap::get().map (propertyUri.c_str()), value);
}

void Instance::activate()
{
    // Calling activate twice calls the plugin once; deactivate below is guarded the same way.
    if (! active)
        lilv_instance_activate (instance);
    active = true;
}

void Instance::deactivate()
{
    if (active)
        lilv_instance_deactivate (instance);
    active = false;
}

void Instance::prepareAtomPorts()
{
    auto& urids = UridMap::get();
    bool firstInput = true;

    for (const auto& port : portInfo)
    {
        if (! port.isAtom)
            continue;

        auto& storage = atomBuffers[port.index];
        auto* bytes = reinterpret_cast<uint8_t*> (storage.data());

        if (! port.isInput)
        {
            // An output sequence is handed over as empty space of the buffer's capacity.
            auto* seq = reinterpret_cast<LV2_Atom_Sequence*> (bytes);
            seq->atom.type = urids.map (LV2_ATOM__Chunk);
            // The plugin sees a Chunk whose size is the free space: 8192 minus the 8-byte atom
            // header leaves 8184 bytes to write into.
            seq->atom.size = static_cast<uint32_t> (atomBufferBytes - sizeof (LV2_Atom));
            continue;
        }

        LV2_Atom_Forge forge;
        lv2_atom_forge_init (&forge, &urids.mapFeature);
        lv2_atom_forge_set_buffer (&forge, bytes, atomBufferBytes);
        LV2_Atom_Forge_Frame seqFrame;
        lv2_atom_forge_sequence_head (&forge, &seqFrame, 0);

        // Only the first atom input in port order carries the queued patches; later inputs get an
        // empty sequence.
        if (firstInput)
        {
            for (const auto& [property, value] : pendingPatches)
            {
                LV2_Atom_Forge_Frame objFrame;
                // Each message is stamped at frame 0, so it applies before the block's first
                // sample.
                lv2_atom_forge_frame_time (&forge, 0);
                lv2_atom_forge_object (&forge, &objFrame, 0, urids.map (LV2_PATCH__Set));
                lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__property));
                lv2_atom_forge_urid (&forge, property);
                lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__value));
                lv2_atom_forge_float (&forge, value);
                lv2_atom_forge_pop (&forge, &objFrame);
            }
            // Clearing the queue means each patch is sent in exactly one run.
            pendingPatches.clear();
            firstInput = false;
        }

        lv2_atom_forge_pop (&forge, &seqFrame);
    }
}

void Instance::run (uint32_t numSamples)
{
    // Rejected before any atom port is touched, since audio buffers hold only maxBlock frames.
    if (numSamples > maxBlock)
        throw std::invalid_argument ("block longer than maxBlockLength");
    // Atom ports are rebuilt every run so an output sequence regains its full capacity and inputs
    // do not replay old messages.
    prepareAtomPorts();
    lilv_instance_run (instance, numSamples);
}

namespace
{
// Reports no value for any port, so a saved state holds only what the plugin stores through its
// own state interface.
const void* getPortValue (const char* symbol, void* userData, uint32_t* size, uint32_t* type)
{
    auto* self = static_cast<Instance*> (userData);
    (void) self;
    (void) symbol;
    *size = 0;
    *type = 0;
    return nullptr;
}

void setPortValue (const char*, void*, const void*, uint32_t, uint32_t) {}
} // namespace

LilvState* Instance::saveState()
{
    auto& urids = UridMap::get();
    // The state is asked to be plain data and portable; the same features given at instantiation
    // are passed again.
    return lilv_state_new_from_instance (plugin, instance, &urids.mapFeature, nullptr, nullptr, nullptr, nullptr,
                                         getPortValue, this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data());
}

void Instance::restoreState (const LilvState* state)
{
    // Port values are not restored: setPortValue ignores every call.
    lilv_state_restore (state, instance, setPortValue, this, 0, features.data());
}
} // namespace lv2test
