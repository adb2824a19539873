#pragma once

#include <lv2/core/lv2.h>

#include <cstring>

namespace kestrin::lv2
{
// The data of the host's feature with that URI, or null when the host offers none.
inline const void* featureData (const LV2_Feature* const* features, const char* uri)
{
    for (auto f = features; f != nullptr && *f != nullptr; ++f)
        if (std::strcmp ((*f)->URI, uri) == 0)
            return (*f)->data;
    return nullptr;
}
} // namespace kestrin::lv2
