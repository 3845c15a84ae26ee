#pragma once
// The bytes an archive holds, for tests that compare them or load them again.
#include "foundation/C2Archive.h"

#include <cstdint>
#include <vector>

inline std::vector<uint8_t> ArchiveBytes(const C2Archive& archive)
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    archive.GetBuffer(&data, &size);
    return std::vector<uint8_t>(data, data + size);
}
