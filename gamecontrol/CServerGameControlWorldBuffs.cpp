// The world buffs: the foes' hit points and damage scaled by the difficulty
// and the number of players, the lair trophies' modifiers for friends and
// foes, sent to everybody; and the trap spells' share of them.
#include "gamecontrol/CServerGameControl.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamecontrol/HostCampaign.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamedata/state/C2GameStateData.h"
#include "skills/C2Modifier.h"
#include "units/registry/CEntityManager.h"
#include "units/traps/CTrap.h"

#include <algorithm>
#include <memory>

namespace server_world_buffs
{
using BuffTable = CGameMessageTable<CServerGameControl>;
constexpr uint8_t kBuffSenders = GAME_MESSAGE_FROM_LOCAL_USER | GAME_MESSAGE_FROM_REMOTE_USER;

// The advance level from which the traps hit harder, and by how much.
constexpr int32_t kTrapBonusAdvanceLevel = 20;
constexpr float kTrapBonus = 0.33f;

// The least bytes of one trophy entry: a modifier's five numbers and its two
// condition counts, then the target type.
constexpr uint64_t kLeastTrophyEntry = 7 * 4 + 4;

C2Modifier MakeWorldBuff(EProperty property, float factor)
{
    C2Modifier modifier;
    modifier.property = property;
    modifier.priorityGroup = MODIFIER_PRIORITY_BONUS_PERCENT;
    modifier.value = factor * 100.0f;
    return modifier;
}

// A modifier list in its archive form: the count, then each modifier.
void WriteModifiers(C2Archive& archive, A2Array<C2Modifier>& modifiers)
{
    archive.WriteInt32(modifiers.GetCount());
    for (C2Modifier& modifier : modifiers)
        modifier.Serialize(archive);
}

void OnRequestWorldBuff(CServerGameControl& server, uint32_t, const uint8_t*, uint32_t)
{
    server.UpdateWorldBuffs();
}

// LAIR_TROPHY: the sender's whole list, read in full before it replaces the
// one held.
void OnLairTrophy(CServerGameControl& server, uint32_t sender, const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    int32_t count = 0;
    archive.ReadInt32(count);
    if (archive.HasOverrun() || !archive.CanRead(count, kLeastTrophyEntry))
        return;
    A2Array<std::pair<C2Modifier*, EArtifactEnchantmentTargetType>> list;
    for (int32_t i = 0; i < count && !archive.HasOverrun(); ++i)
    {
        auto modifier = std::make_unique<C2Modifier>();
        modifier->Serialize(archive);
        int32_t target = 0;
        archive.ReadInt32(target);
        if (archive.HasOverrun())
            break;
        list.Add({modifier.release(), static_cast<EArtifactEnchantmentTargetType>(target)});
    }
    if (archive.HasOverrun())
    {
        for (auto& entry : list)
            delete entry.first;
        return;
    }
    server.SetLairTrophyModifiers(sender, list);
    server.UpdateWorldBuffs();
}
} // namespace server_world_buffs

void CServerGameControl::RegisterWorldBuffRows()
{
    m_MessageTable.Set(EGCM_REQUEST_WORLD_BUFF, 2, server_world_buffs::kBuffSenders,
                       server_world_buffs::OnRequestWorldBuff);
    m_MessageTable.Set(EGCM_LAIR_TROPHY, server_world_buffs::BuffTable::kArchivePayload,
                       server_world_buffs::kBuffSenders, server_world_buffs::OnLairTrophy);
}

void CServerGameControl::SetLairTrophyModifiers(
    uint32_t userId, A2Array<std::pair<C2Modifier*, EArtifactEnchantmentTargetType>>& modifiers)
{
    EraseLairTrophyModifiers(userId);
    m_LairTrophyModifiers.Set(userId, std::move(modifiers));
    modifiers.Clear();
}

void CServerGameControl::BuildWorldBuffs(A2Array<C2Modifier>& foes, A2Array<C2Modifier>& friends,
                                         A2Array<C2Modifier>& increases)
{
    foes.Clear();
    friends.Clear();
    increases.Clear();
    const C2GameStateData* campaign = GetHostCampaign();
    float hitPoints = 0.0f;
    float damage = 0.0f;
    switch (campaign != nullptr ? campaign->difficulty : -1)
    {
    case 0:
        hitPoints = C2ConstArray::GetFloat(ConstId::SOLDIER_CASUAL_MULTIPLIER_HP);
        damage = C2ConstArray::GetFloat(ConstId::SOLDIER_CASUAL_MULTIPLIER_DAMAGE);
        break;
    case 1:
        hitPoints = C2ConstArray::GetFloat(ConstId::SOLDIER_NORMAL_MULTIPLIER_HP);
        damage = C2ConstArray::GetFloat(ConstId::SOLDIER_NORMAL_MULTIPLIER_DAMAGE);
        break;
    case 2:
        hitPoints = C2ConstArray::GetFloat(ConstId::SOLDIER_HARD_MULTIPLIER_HP);
        damage = C2ConstArray::GetFloat(ConstId::SOLDIER_HARD_MULTIPLIER_DAMAGE);
        break;
    case 3:
        hitPoints = C2ConstArray::GetFloat(ConstId::SOLDIER_HEROIC_MULTIPLIER_HP);
        damage = C2ConstArray::GetFloat(ConstId::SOLDIER_HEROIC_MULTIPLIER_DAMAGE);
        break;
    default:
        break;
    }
    // The players beyond the first. With no user yet (the host's own is not
    // registered) the host still plays alone, as the traps count it: no
    // scaling below the one-player values.
    const float others = static_cast<float>(std::max(m_Users.GetCount(), 1) - 1);
    hitPoints += C2ConstArray::GetFloat(ConstId::SOLDIER_HP_MULTIPLIER_PER_PLAYER) * others;
    damage += C2ConstArray::GetFloat(ConstId::SOLDIER_DAMAGE_MULTIPLIER_PER_PLAYER) * others;

    const C2Modifier hitPointBuff = server_world_buffs::MakeWorldBuff(PROPERTY_HITPOINTS, hitPoints);
    const C2Modifier damageBuff = server_world_buffs::MakeWorldBuff(PROPERTY_DAMAGE, damage);
    foes.Add(hitPointBuff);
    foes.Add(damageBuff);
    if (hitPoints > 0.0f)
        increases.Add(hitPointBuff);
    if (damage > 0.0f)
        increases.Add(damageBuff);
    for (const auto& entry : m_LairTrophyModifiers)
    {
        for (const auto& trophy : entry.second)
        {
            if (trophy.first == nullptr)
                continue;
            if (trophy.second == ENCHANTMENT_TARGET_FRIENDS)
                friends.Add(*trophy.first);
            else if (trophy.second == ENCHANTMENT_TARGET_FOES)
                foes.Add(*trophy.first);
        }
    }
}

void CServerGameControl::UpdateWorldBuffs()
{
    A2Array<C2Modifier> foes;
    A2Array<C2Modifier> friends;
    A2Array<C2Modifier> increases;
    BuildWorldBuffs(foes, friends, increases);
    C2Archive archive;
    server_world_buffs::WriteModifiers(archive, foes);
    server_world_buffs::WriteModifiers(archive, friends);
    server_world_buffs::WriteModifiers(archive, increases);
    SendArchiveToAllClients(EGCM_WORLD_BUFF_CHANGED, archive, true, 0, true, SUser::kStatePlaying, 0);

    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return;
    const C2GameStateData* campaign = GetHostCampaign();
    const float bonus = campaign != nullptr && campaign->advanceLevel >= server_world_buffs::kTrapBonusAdvanceLevel
                            ? server_world_buffs::kTrapBonus
                            : 0.0f;
    // The ids first: a trap refresh must not meet a list that changed under it.
    A2Array<uint32_t> traps;
    for (const auto& entry : entities->GetTraps())
        traps.Add(entry.first);
    for (uint32_t id : traps)
        if (CTrap* trap = entities->GetTrap(id))
            trap->SetSpellStrength(bonus);
}
