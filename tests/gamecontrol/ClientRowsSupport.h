#pragma once
// What the tests of the client's rows share: the users of their battle and
// the packing of the blocks they receive.
#include "foundation/C2Archive.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageRecord.h"

#include <cstdint>
#include <memory>
#include <vector>

// Named, not anonymous: a test file takes these with using-declarations, so
// that in a unity batch they overload its neighbours' helpers of the same name.
namespace client_rows
{
using Bytes = std::vector<uint8_t>;

// User 5 masters the map; user 4 plays on another map.
constexpr uint32_t kMaster = 5;
constexpr uint32_t kFarUser = 4;

template <uint32_t SIZE> Bytes Of(const CGameMessageRecord<SIZE>& record)
{
    return Bytes(record.Data(), record.Data() + record.Size());
}

inline Bytes Pack(int32_t id, const C2Archive& archive)
{
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> block(PackGameMessageArchive(id, archive, length));
    return Bytes(block.get(), block.get() + length);
}
} // namespace client_rows
