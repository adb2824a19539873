/*
 * Reads the host's maxBlockLength option the way JUCE's LV2 client does and sorts it as unread,
 * usable or refused. judgeBlockLength needs both the URID map and the options features. It takes
 * the first entry with the key, reads its value by atom type and size, and passes it to one of two
 * judge overloads.
 */
#include "BlockLengthOption.h"
#include "Lv2Features.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstring>
#include <optional>

namespace kestrin::lv2
{
namespace
{
template <typename T>
T read (const void* value)
{
    T v;
    // Copying the bytes means the host's value need not be aligned for T.
    std::memcpy (&v, value, sizeof v);
    return v;
}

// JUCE truncates a floating-point length to whole frames; it must be finite and in range first.
BlockLength judge (double frames)
{
    // A NaN fails every comparison, so finiteness is tested explicitly; 0.5 is refused.
    if (! std::isfinite (frames) || frames < 1.0 || frames > static_cast<double> (maxUsableBlockLength))
        return BlockLength::refused;
    return BlockLength::usable;
}

BlockLength judge (int64_t frames)
{
    return frames >= 1 && frames <= maxUsableBlockLength ? BlockLength::usable : BlockLength::refused;
}
} // namespace

BlockLength judgeBlockLength (const LV2_Feature* const* features)
{
    const auto* map = static_cast<const LV2_URID_Map*> (featureData (features, LV2_URID__map));
    const auto* options = static_cast<const LV2_Options_Option*> (featureData (features, LV2_OPTIONS__options));
    if (map == nullptr || options == nullptr)
        return BlockLength::unread;

    const auto urid = [map] (const char* uri) { return map->map (map->handle, uri); };
    const auto key = urid (LV2_BUF_SIZE__maxBlockLength);

    // JUCE stops at the first entry without a value, and reads the first one with the key.
    const LV2_Options_Option* option = nullptr;
    // The options array ends with an entry whose value is null.
    for (auto o = options; o->value != nullptr; ++o)
        if (o->key == key)
        {
            option = o;
            break;
        }
    if (option == nullptr)
        return BlockLength::unread;

    const auto is = [option] (LV2_URID type, uint32_t size) { return option->type == type && option->size == size; };
    // Bool is read as an int32, so true gives 1 frame and is usable.
    if (is (urid (LV2_ATOM__Bool), 4) || is (urid (LV2_ATOM__Int), 4))
        return judge (int64_t { read<int32_t> (option->value) });
    if (is (urid (LV2_ATOM__Long), 8))
        return judge (read<int64_t> (option->value));
    if (is (urid (LV2_ATOM__Float), 4))
        return judge (static_cast<double> (read<float> (option->value)));
    if (is (urid (LV2_ATOM__Double), 8))
        return judge (read<double> (option->value));
    // Any other type or size is left as unread.
    return BlockLength::unread;
}
} // namespace kestrin::lv2
