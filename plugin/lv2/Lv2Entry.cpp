// Kestrin.so's LV2 entry point, in front of JUCE's. JUCE's client decodes a restored
// state's text into a block of whatever size the text claims before the engine sees it,
// so a crafted preset (a size of -1 or 2^31) throws out of the host's restore call. The
// build compiles JUCE's client with its lv2_descriptor renamed juceLv2Descriptor; this
// one hands out a copy of JUCE's descriptor whose State interface checks the text first
// and gives JUCE that same text to decode.
// It also refuses a maxBlockLength option that cannot be meant, which JUCE would size its
// buffers by, and lets no exception out of a call into JUCE: a C host cannot catch one.
// Everything else, the instance handle included (the UI reaches the instance through it),
// is JUCE's own.

#include "BlockLengthOption.h"
#include "Lv2Features.h"
#include "StateText.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

// The build renames JUCE's entry point in this target, so lv2.h above declared JUCE's
// juceLv2Descriptor; this file defines the real lv2_descriptor.
#undef lv2_descriptor

namespace
{
const LV2_Descriptor* jucePlugin() { return juceLv2Descriptor (0); }

const LV2_State_Interface* juceState()
{
    static const auto* state = static_cast<const LV2_State_Interface*> (jucePlugin()->extension_data (LV2_STATE__interface));
    return state;
}

// The keys and types of JUCE's state properties in one host's URI map.
struct StateKeys
{
    LV2_URID program = 0, state = 0, atomInt = 0, atomString = 0;
};

// Keys per live instance: the restore call brings no URI map with it.
class Instances
{
public:
    void add (LV2_Handle instance, const StateKeys& keys)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        keysOf[instance] = keys;
    }

    void remove (LV2_Handle instance)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        keysOf.erase (instance);
    }

    bool find (LV2_Handle instance, StateKeys& keys)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        const auto it = keysOf.find (instance);
        if (it == keysOf.end())
            return false;
        keys = it->second;
        return true;
    }

private:
    std::mutex mutex;
    std::unordered_map<LV2_Handle, StateKeys> keysOf;
};

Instances& instances()
{
    static Instances all;
    return all;
}

const LV2_URID_Map* findMap (const LV2_Feature* const* features)
{
    return static_cast<const LV2_URID_Map*> (kestrin::lv2::featureData (features, LV2_URID__map));
}

// Runs a call into JUCE (or code that allocates) and gives the fallback when it throws:
// a failed allocation or anything else thrown must not cross the C entry point.
template <typename Result, typename Call>
Result orOnThrow (Result fallback, Call&& call) noexcept
{
    try
    {
        return call();
    }
    catch (...)
    {
        return fallback;
    }
}

LV2_Handle instantiate (const LV2_Descriptor*, double sampleRate, const char* bundlePath, const LV2_Feature* const* features)
{
    if (kestrin::lv2::judgeBlockLength (features) == kestrin::lv2::BlockLength::refused)
        return nullptr;

    auto* instance = orOnThrow<LV2_Handle> (nullptr, [&] {
        return jucePlugin()->instantiate (jucePlugin(), sampleRate, bundlePath, features);
    });
    const auto* map = findMap (features);
    if (instance == nullptr || map == nullptr)
        return instance;

    const bool kept = orOnThrow (false, [&] {
        const std::string uri = jucePlugin()->URI;
        StateKeys keys;
        keys.program = map->map (map->handle, (uri + ":Program").c_str());
        keys.state = map->map (map->handle, (uri + ":StateString").c_str());
        keys.atomInt = map->map (map->handle, LV2_ATOM__Int);
        keys.atomString = map->map (map->handle, LV2_ATOM__String);
        instances().add (instance, keys);
        return true;
    });
    if (! kept)
    {
        // Without its keys a restore would be refused for good: no instance rather than that.
        jucePlugin()->cleanup (instance);
        return nullptr;
    }
    return instance;
}

void cleanup (LV2_Handle instance)
{
    instances().remove (instance);
    jucePlugin()->cleanup (instance);
}

LV2_State_Status save (LV2_Handle instance, LV2_State_Store_Function store, LV2_State_Handle handle, uint32_t flags,
                       const LV2_Feature* const* features)
{
    return orOnThrow (LV2_STATE_ERR_UNKNOWN, [&] { return juceState()->save (instance, store, handle, flags, features); });
}

// What the host answered for the two keys JUCE's restore reads, read once. JUCE is handed
// a retrieve function that gives these answers again, so that it decodes exactly the text
// checked here, whatever a second call of the host's would have returned.
struct FirstAnswers
{
    struct Answer
    {
        const void* value = nullptr;
        size_t size = 0;
        uint32_t type = 0, flags = 0;
    };

    StateKeys keys;
    LV2_State_Retrieve_Function retrieve = nullptr;
    LV2_State_Handle handle = nullptr;
    Answer program, state;
    std::string stateText; // the state's text as checked, up to its first NUL

    static const void* answer (LV2_State_Handle h, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
    {
        const auto& self = *static_cast<const FirstAnswers*> (h);
        const Answer* a = key == self.keys.program ? &self.program : key == self.keys.state ? &self.state : nullptr;
        if (a == nullptr)
            return self.retrieve (self.handle, key, size, type, flags);
        *size = a->size;
        *type = a->type;
        *flags = a->flags;
        return a->value;
    }
};

// JUCE's restore reads the program first and, when there is none, the state text: the
// text it would decode is checked here with the rule the Standalone applies to its saved
// state. A refused state leaves the instance as it was.
LV2_State_Status checkedRestore (LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                                 uint32_t flags, const LV2_Feature* const* features)
{
    FirstAnswers first;
    if (retrieve == nullptr || ! instances().find (instance, first.keys))
        return LV2_STATE_ERR_UNKNOWN;
    first.retrieve = retrieve;
    first.handle = handle;

    auto ask = [&] (LV2_URID key, FirstAnswers::Answer& a) {
        a.value = retrieve (handle, key, &a.size, &a.type, &a.flags);
        if (a.value == nullptr)
            a = {};
    };
    ask (first.keys.program, first.program);
    const bool isProgram = first.program.value != nullptr && first.program.type == first.keys.atomInt
                           && first.program.size == sizeof (int32_t);

    if (! isProgram)
    {
        ask (first.keys.state, first.state);
        if (first.state.value != nullptr && first.state.type == first.keys.atomString)
        {
            const auto* text = static_cast<const char*> (first.state.value);
            if (kestrin::stateText::checkBlockText (text, first.state.size) != kestrin::stateText::BlockTextFault::none)
                return LV2_STATE_ERR_UNKNOWN;
            // JUCE reads the text up to its first NUL, as the check did: a copy of that much,
            // with its NUL, is what it gets.
            first.stateText.assign (text, strnlen (text, first.state.size));
            first.state.value = first.stateText.c_str();
            first.state.size = first.stateText.size() + 1;
        }
    }
    return juceState()->restore (instance, FirstAnswers::answer, &first, flags, features);
}

LV2_State_Status restore (LV2_Handle instance, LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle,
                          uint32_t flags, const LV2_Feature* const* features)
{
    return orOnThrow (LV2_STATE_ERR_UNKNOWN, [&] { return checkedRestore (instance, retrieve, handle, flags, features); });
}

const void* extensionData (const char* uri)
{
    static const LV2_State_Interface state { save, restore };
    return orOnThrow<const void*> (nullptr, [&]() -> const void* {
        if (uri != nullptr && std::strcmp (uri, LV2_STATE__interface) == 0)
            return juceState() != nullptr ? &state : nullptr;
        return jucePlugin()->extension_data (uri);
    });
}

const LV2_Descriptor* descriptor (uint32_t index)
{
    if (index != 0 || jucePlugin() == nullptr)
        return nullptr;

    static const LV2_Descriptor ours { jucePlugin()->URI,     instantiate,           jucePlugin()->connect_port, jucePlugin()->activate,
                                       jucePlugin()->run,     jucePlugin()->deactivate,    cleanup,              extensionData };
    return &ours;
}
} // namespace

extern "C" LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor (uint32_t index)
{
    return orOnThrow<const LV2_Descriptor*> (nullptr, [index] { return descriptor (index); });
}
