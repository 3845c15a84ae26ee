#pragma once
// A game message block for the tests: the id in its first two bytes, zeros after.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"

namespace test_blocks
{
inline std::vector<uint8_t> Block(uint16_t id, size_t length)
{
    std::vector<uint8_t> block(length, 0);
    std::memcpy(block.data(), &id, length < 2 ? length : 2);
    return block;
}

// A GIVE_REWARD block written byte by byte: id 576, two bytes of padding, the
// kind at 4, the amount at 8, a loot entry's kind at 12 and item at 16, and
// the entry's last three values at 20, 24, 28 (the last one given).
inline std::vector<uint8_t> RewardBlock(int32_t kind, int32_t amount, int32_t lootKind = 0, uint32_t item = 0,
                                        int32_t lootRest = 0)
{
    std::vector<uint8_t> block(SGCM_GiveReward::kSize, 0);
    block[0] = EGCM_GIVE_REWARD & 0xFF;
    block[1] = EGCM_GIVE_REWARD >> 8;
    std::memcpy(block.data() + 4, &kind, 4);
    std::memcpy(block.data() + 8, &amount, 4);
    std::memcpy(block.data() + 12, &lootKind, 4);
    std::memcpy(block.data() + 16, &item, 4);
    std::memcpy(block.data() + 28, &lootRest, 4);
    return block;
}
} // namespace test_blocks
