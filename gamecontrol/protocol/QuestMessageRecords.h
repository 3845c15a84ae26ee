#pragma once
// The quests' fixed-layout messages: a quest event carried between the
// machines, and a reward handed to each machine's own hero.
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"

#include <cstdint>

// ON_QUEST_EVENT (574): +2 the quest event type (one byte), one byte of
// padding, +4 the first parameter, +8 the second.
struct SGCM_OnQuestEvent
{
    static constexpr uint32_t kSize = 12;
    uint8_t m_Type = 0;
    int32_t m_First = 0;
    int32_t m_Second = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_OnQuestEvent& out);
};

// GIVE_REWARD (576): two bytes of padding, +4 the reward kind, +8 the amount
// (for an item: 1 hands it over identified), +12 a loot entry's five values
// (kind, value, rarity, fourth value, packed type and sub-type), which only
// the item kinds fill; the item kinds put the item's properties id in the
// entry's value.
struct SGCM_GiveReward
{
    static constexpr uint32_t kSize = 32;
    // Reward kinds.
    static constexpr int32_t kGold = 0;
    static constexpr int32_t kAbilityPoints = 1;
    static constexpr int32_t kSkillPoints = 2;
    static constexpr int32_t kItem = 4;
    static constexpr int32_t kItemRemoval = 5;
    static constexpr int32_t kExperience = 7;

    int32_t m_Kind = 0;
    int32_t m_Amount = 0;
    int32_t m_LootKind = 0;
    uint32_t m_LootValue = 0;
    int32_t m_LootRarity = 0;
    int32_t m_LootFourth = 0;
    int32_t m_LootType = 0;

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_GiveReward& out);
};

// The 20 bytes that describe a loot to the loot code of a realm: a loot
// entry's five values (kind, value, rarity, fourth value, packed type and
// sub-type). Carriers only copy them.
struct SLootDescription
{
    int32_t m_Kind = 0;
    int32_t m_Value = 0;
    int32_t m_Rarity = 0;
    int32_t m_Fourth = 0;
    int32_t m_Type = 0;
};

// ADD_LOOT_TO_MAP (626): two bytes of padding, +4 HashName of the lower-cased
// map name, +8 the loot description, +28 the value, +32 the position, +40
// the direction (two floats each).
struct SGCM_AddLootToMap
{
    static constexpr uint32_t kSize = 48;
    uint32_t m_MapHash = 0;
    SLootDescription m_Loot;
    int32_t m_Value = 0;
    float m_Position[2] = {0.0f, 0.0f};
    float m_Direction[2] = {0.0f, 0.0f};

    CGameMessageRecord<kSize> ToRecord() const;
    static bool Read(const uint8_t* block, uint32_t length, SGCM_AddLootToMap& out);
};
