#pragma once
// The archive bytes of a map description, so tests compare captured states whole.
#include "foundation/C2Archive.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/StateArchiveVersions.h"

#include <cstdint>
#include <vector>

namespace worldtest
{
inline std::vector<uint8_t> MapBytes(C2MapData map)
{
    C2Archive archive;
    archive.SetVersion(gamedata::kVersionCurrent);
    map.Serialize(archive);
    uint8_t* data = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&data, &size);
    return std::vector<uint8_t>(data, data + size);
}
} // namespace worldtest
