/*
 * Packs quest events, rewards and map loot into fixed-size blocks and unpacks them again. ToRecord
 * puts the fields at byte offsets that its Read must repeat with the same widths. Read tests null,
 * length and id in that order before it touches out, so a refused block leaves the caller's values
 * alone.
 */
#include "gamecontrol/protocol/QuestMessageRecords.h"

#include "gamecontrol/protocol/GameMessageBlocks.h"

CGameMessageRecord<SGCM_OnQuestEvent::kSize> SGCM_OnQuestEvent::ToRecord() const
{
    CGameMessageRecord<kSize> record(EGCM_ON_QUEST_EVENT);
    record.Put<2>(m_Type);
    record.Put<4>(m_First);
    record.Put<8>(m_Second);
    return record;
}

bool SGCM_OnQuestEvent::Read(const uint8_t* block, uint32_t length, SGCM_OnQuestEvent& out)
{
    if (block == nullptr || length != kSize || GetGameMessageBlockId(block, length) != EGCM_ON_QUEST_EVENT)
        return false;
    out.m_Type = GetGameMessageField<kSize, 2, uint8_t>(block);
    out.m_First = GetGameMessageField<kSize, 4, int32_t>(block);
    out.m_Second = GetGameMessageField<kSize, 8, int32_t>(block);
    return true;
}

CGameMessageRecord<SGCM_GiveReward::kSize> SGCM_GiveReward::ToRecord() const
{
    CGameMessageRecord<kSize> record(EGCM_GIVE_REWARD);
    record.Put<4>(m_Kind);
    record.Put<8>(m_Amount);
    // The loot values are put for every reward kind; where the sender left them alone they travel
    // as zeros. The length therefore stays the same: five values of four bytes from +12 end at 32,
    // which is kSize.
    record.Put<12>(m_LootKind);
    record.Put<16>(m_LootValue);
    record.Put<20>(m_LootRarity);
    record.Put<24>(m_LootFourth);
    record.Put<28>(m_LootType);
    return record;
}

bool SGCM_GiveReward::Read(const uint8_t* block, uint32_t length, SGCM_GiveReward& out)
{
    if (block == nullptr || length != kSize || GetGameMessageBlockId(block, length) != EGCM_GIVE_REWARD)
        return false;
    out.m_Kind = GetGameMessageField<kSize, 4, int32_t>(block);
    out.m_Amount = GetGameMessageField<kSize, 8, int32_t>(block);
    out.m_LootKind = GetGameMessageField<kSize, 12, int32_t>(block);
    // Read as unsigned to match the member, while SLootDescription holds its value signed. The 32
    // bits are the same either way.
    out.m_LootValue = GetGameMessageField<kSize, 16, uint32_t>(block);
    out.m_LootRarity = GetGameMessageField<kSize, 20, int32_t>(block);
    out.m_LootFourth = GetGameMessageField<kSize, 24, int32_t>(block);
    out.m_LootType = GetGameMessageField<kSize, 28, int32_t>(block);
    return true;
}

CGameMessageRecord<SGCM_AddLootToMap::kSize> SGCM_AddLootToMap::ToRecord() const
{
    CGameMessageRecord<kSize> record(EGCM_ADD_LOOT_TO_MAP);
    record.Put<4>(m_MapHash);
    // The description takes 5 * 4 = 20 bytes, +8 to +27, in the order GIVE_REWARD uses but
    // starting four bytes earlier, so the offsets of the two messages cannot be shared.
    record.Put<8>(m_Loot.m_Kind);
    record.Put<12>(m_Loot.m_Value);
    record.Put<16>(m_Loot.m_Rarity);
    record.Put<20>(m_Loot.m_Fourth);
    record.Put<24>(m_Loot.m_Type);
    record.Put<28>(m_Value);
    record.Put<32>(m_Position[0]);
    record.Put<36>(m_Position[1]);
    record.Put<40>(m_Direction[0]);
    record.Put<44>(m_Direction[1]);
    return record;
}

bool SGCM_AddLootToMap::Read(const uint8_t* block, uint32_t length, SGCM_AddLootToMap& out)
{
    if (block == nullptr || length != kSize || GetGameMessageBlockId(block, length) != EGCM_ADD_LOOT_TO_MAP)
        return false;
    out.m_MapHash = GetGameMessageField<kSize, 4, uint32_t>(block);
    out.m_Loot.m_Kind = GetGameMessageField<kSize, 8, int32_t>(block);
    out.m_Loot.m_Value = GetGameMessageField<kSize, 12, int32_t>(block);
    out.m_Loot.m_Rarity = GetGameMessageField<kSize, 16, int32_t>(block);
    out.m_Loot.m_Fourth = GetGameMessageField<kSize, 20, int32_t>(block);
    out.m_Loot.m_Type = GetGameMessageField<kSize, 24, int32_t>(block);
    // Not the loot's own value, which came from +12; this one belongs to the message and follows
    // the description.
    out.m_Value = GetGameMessageField<kSize, 28, int32_t>(block);
    out.m_Position[0] = GetGameMessageField<kSize, 32, float>(block);
    out.m_Position[1] = GetGameMessageField<kSize, 36, float>(block);
    out.m_Direction[0] = GetGameMessageField<kSize, 40, float>(block);
    out.m_Direction[1] = GetGameMessageField<kSize, 44, float>(block);
    return true;
}
