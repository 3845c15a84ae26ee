#pragma once
// The count the scenario challenges are decided by: the living soldiers of
// unit quality champion, elite or boss of the players hostile to the local
// player and, where a challenge names unit types, the living soldiers of
// those types likewise. The challenges take it afresh on every death and
// after every load instead of counting down, so that a friendly champion, a
// unit removed without a death event or a weak death cannot skew it.
#include <cstdint>

class CSoldier;

// Champion, elite or boss.
bool IsStrongQuality(int32_t quality);
// A soldier whose unit quality is strong; false without soldier properties.
bool IsStrongSoldier(const CSoldier& soldier);

struct SStrongMonsterCount
{
    int32_t strong = 0;  // living strong soldiers of the hostile players
    int32_t ofTypes = 0; // living soldiers of the hostile players of the given types
};

// Walks the entity manager's soldiers once. A soldier may count in both.
// typeHashes are HashName of the lower-cased unit type names; none without
// an entity manager or a battle.
SStrongMonsterCount CountHostileStrongMonsters(const uint32_t* typeHashes = nullptr, int32_t typeCount = 0);

// The soldier that game event 13 (a death) names: a soldier's death carries
// (dead << 32) | killer; a holder pointer names it when its kind is a soldier.
// 0 when it names none.
uint32_t ScriptDeadSoldierId(uint64_t parameter, const void* pointer);
// A unit whose unit properties carry the hero mark and not the companion mark.
bool IsPlayerHeroUnit(const CSoldier& soldier);
