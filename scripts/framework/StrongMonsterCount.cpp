/*
 * Counts the living strong soldiers of the players hostile to the local player, and answers small
 * questions about single soldiers and death events. The count first lists the hostile players,
 * then walks the soldiers once and checks each one's player against that list. Nothing is kept
 * between calls, so a result reflects the entities as they stand at that moment.
 */
#include "scripts/framework/StrongMonsterCount.h"

#include "app/main/CMainCore.h"
#include "foundation/SIDHolder.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <algorithm>

namespace
{
// A realm has a handful of players: a short list beats any set.
constexpr int32_t kStrongCountMaxHostile = 16;
} // namespace

bool IsStrongQuality(int32_t quality)
{
    // A range test: it relies on the enum placing elite, and nothing else, between champion and
    // boss.
    return quality >= SOLDIER_QUALITY_CHAMPION && quality <= SOLDIER_QUALITY_BOSS;
}

bool IsStrongSoldier(const CSoldier& soldier)
{
    const CSoldierProperties* properties = soldier.GetSoldierProperties();
    return properties != nullptr && IsStrongQuality(properties->quality);
}

SStrongMonsterCount CountHostileStrongMonsters(const uint32_t* typeHashes, int32_t typeCount)
{
    SStrongMonsterCount count;
    CEntityManager* entities = CMainCore::FindEntityManager();
    const CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (entities == nullptr || battle == nullptr)
        return count;
    const auto localId = static_cast<uint32_t>(battle->GetLocalPlayerId());
    CPlayer* hostile[kStrongCountMaxHostile];
    int32_t hostileCount = 0;
    bool moreHostile = false;
    for (const auto& [id, player] : entities->GetPlayers())
        if (player != nullptr && id != localId && player->IsEnemyId(localId))
        {
            // Players past the sixteenth are not stored; the flag makes the soldier walk ask them
            // directly, so the count stays right.
            if (hostileCount < kStrongCountMaxHostile)
                hostile[hostileCount++] = player;
            else
                moreHostile = true;
        }
    if (hostileCount == 0)
        return count;
    // A null list or a count of 0 or less turns the type count off, and ofTypes stays 0.
    const bool withTypes = typeHashes != nullptr && typeCount > 0;
    for (const CEntityManager::SoldierEntry* entry : entities->GetSoldierEntries())
    {
        CSoldier* soldier = entry->second;
        if (soldier == nullptr || !soldier->IsAlive())
            continue;
        // Called past the virtual slot: a soldier's player is its own field.
        CPlayer* player = soldier->CSoldier::GetPlayer();
        if (player == nullptr)
            continue;
        bool isHostile = std::find(hostile, hostile + hostileCount, player) != hostile + hostileCount;
        // Once players were left out, a miss in the list proves nothing, so the player is asked
        // with the same test as above.
        if (!isHostile && moreHostile)
            isHostile = player->id != localId && player->IsEnemyId(localId);
        if (!isHostile)
            continue;
        if (IsStrongSoldier(*soldier))
            ++count.strong;
        if (withTypes)
        {
            const CUnitProperties* unit = soldier->GetUnitProperties();
            if (unit != nullptr && std::find(typeHashes, typeHashes + typeCount, unit->namehash) != typeHashes + typeCount)
                ++count.ofTypes;
        }
    }
    return count;
}

uint32_t ScriptDeadSoldierId(uint64_t parameter, const void* pointer)
{
    // The pointer takes precedence. Without one, parameter 0x0000000700000003 shifts down to 7,
    // the dead soldier, and drops the killer 3.
    if (pointer == nullptr)
        return static_cast<uint32_t>(parameter >> 32);
    const auto* holder = static_cast<const SIDHolder*>(pointer);
    return holder->kind == EID_SOLDIER ? holder->id : 0;
}

bool IsPlayerHeroUnit(const CSoldier& soldier)
{
    const CUnitProperties* unit = soldier.GetUnitProperties();
    return unit != nullptr && unit->ishero && !unit->iscompanion;
}
