// The shared packers of SOLDIER_EVENT and SOLDIER_SPELL_COOLDOWN, checked
// against their layouts byte by byte.
#include "gamecontrol/protocol/GameMessageRecords.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
template <uint32_t N> std::vector<uint8_t> BytesOf(const CGameMessageRecord<N>& record)
{
    return std::vector<uint8_t>(record.Data(), record.Data() + record.Size());
}

TEST(SoldierMessageRecords, SoldierEventHit)
{
    const std::vector<uint8_t> expected = {
        0x4B, 0x02,             // 587
        0x00, 0x00,             // padding
        0x01, 0x00, 0x00, 0x00, // sub-event 1: a hit
        0x05, 0x00,             // attacker 5
        0x09, 0x01,             // victim 265
        0x00, 0x00, 0xC0, 0x40, // damage 6.0
        0x00, 0x00, 0x00, 0x00, // 0
    };
    EXPECT_EQ(BytesOf(PackSoldierEvent(1, 5, 265, 6.0f, 0)), expected);
}

TEST(SoldierMessageRecords, SoldierEventPowerupsUsed)
{
    const std::vector<uint8_t> expected = {
        0x4B, 0x02,             // 587
        0x00, 0x00,             // padding
        0x03, 0x00, 0x00, 0x00, // sub-event 3
        0x07, 0x00,             // soldier 7
        0x00, 0x00,             // 0
        0x02, 0x00, 0x00, 0x00, // two powerup indexes
        0x00, 0x00, 0x00, 0x00, // 0
    };
    EXPECT_EQ(BytesOf(PackSoldierEventInt(3, 7, 0, 2, 0)), expected);
}

TEST(SoldierMessageRecords, SpellCooldown)
{
    const std::vector<uint8_t> expected = {
        0x5A, 0x02,             // 602
        0x0C, 0x00,             // soldier 12
        0x2A, 0x00, 0x00, 0x00, // skill 42
        0x00, 0x00, 0xFA, 0x43, // 500 ms left
        0x10, 0x27, 0x00, 0x00, // game-control time 10000
    };
    EXPECT_EQ(BytesOf(PackSoldierSpellCooldown(12, 42, 500.0f, 10000)), expected);
}
} // namespace
