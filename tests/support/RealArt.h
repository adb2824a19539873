#pragma once

// The plug-in's generated art index as the kit sees it.
#include "KTArt.h"
#include "kt_ArtSource.h"

namespace support
{
inline kt::ArtSource realArt()
{
    return { KTArt::namedResourceList, KTArt::namedResourceListSize, KTArt::getNamedResource };
}
} // namespace support
