#pragma once
// What the boss and final-battle AIs share: their skill and unit-type keys,
// the soldier look-ups by player and type, the orders they give, and the
// guards that keep a unit's position and facing finite.
#include "ai/SoldierAIBaseShared.h"
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "foundation/SIDHolder.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class C2Spell;
class CArcArea;
class CPlayer;
class CSoldier;

namespace boss_ai
{
// Name hashes of the lower-cased texts, computed once on first use.
struct SKeys
{
    uint32_t gargoyleDive;
    uint32_t sentinelShot;
    uint32_t distributorShot;
    uint32_t swordQuake;
    uint32_t jump;
    uint32_t missile;
    uint32_t laser;
    uint32_t charge;
    uint32_t turretShot;
    uint32_t missileTower;
    uint32_t laserTower;
    uint32_t chargeTower;
    uint32_t shieldTower;
    uint32_t repairTower;
    uint32_t bossType;
    uint32_t werewolfType;
    uint32_t orniType;
    uint32_t droneType;
};
const SKeys& Keys();

// The unit's type key (the hash of its lower-cased type name), 0 without a type.
uint32_t UnitTypeKey(CSoldier* unit);
// The unit's 2D facing; a zero-length facing counts as (1, 0) so that points
// built from it stay finite.
D3DXVECTOR2 Facing2D(CSoldier* unit);
// The living soldiers of the player whose type key is typeKey (0: any), in id order.
void SoldiersOfPlayer(CPlayer* player, uint32_t typeKey, bool livingOnly, A2Array<CSoldier*>& out);
int32_t CountLiving(CPlayer* player, uint32_t typeKey);
// The unit's spell of the skill key; null when not learned.
C2Spell* SpellOf(CSoldier* unit, uint32_t skillKey);
// The unit's spells in its caster component's order.
void SpellsOf(CSoldier* unit, A2Array<C2Spell*>& out);
// The first of the unit's spells whose skill has the "aicategory".
C2Spell* FirstSpellOfCategory(CSoldier* unit, int32_t category);
// A Cast command of the skill by the unit: at a soldier (target non-null) or
// at a point along a direction; the battle core's answer.
bool IssueCastAt(CSoldier* unit, uint32_t skillKey, CSoldier* target, float delayMs = 0.0f);
bool IssueCastAtPoint(CSoldier* unit, uint32_t skillKey, const D3DXVECTOR2& point, const D3DXVECTOR2& direction);
bool IssueMoveTo(CSoldier* unit, const D3DXVECTOR2& point);
void SetFlag(CSoldier* unit, int32_t flag, bool on);
// A unit of the type spawned for the maker's player at the point, held until
// released: uncontrollable, passing through others, a ghost, shown at once.
// The kennel gate and the ornithopter constructor hold their spawns so.
CSoldier* SpawnHeld(CSoldier* maker, uint32_t typeKey, const D3DXVECTOR2& at);
// Gives a held spawn back its control, collision and body.
void ReleaseHeld(CSoldier* unit);
// A hero that is not a companion; false for null.
bool IsPlayerHero(CSoldier* unit);
// A targetable player hero of a player that `own` counts as an enemy.
bool IsEnemyHero(CPlayer* own, CSoldier* other);
// The living, targetable hero (not a companion) of the players the unit's
// player counts as enemies that stands nearest (2D) to the point; null for none.
CSoldier* NearestEnemyHero(CSoldier* unit, const D3DXVECTOR2& point);
// The world position of the actor's bone of the body part; false without it.
bool BodyPartPosition(CSoldier* actor, int32_t bodyPart, D3DXVECTOR3& out);
// The animation of the name within the kind of the unit's set, -1 when absent.
int32_t FindAnim(CSoldier* unit, int32_t kind, const char16_t* name);
// The unit's current animation mark (an event of its clip), 0 when missing.
float CurrentMark(CSoldier* unit, int32_t index);
// The frame count of the unit's current animation (0 without one).
float CurrentFrameCount(CSoldier* unit);

// Sets up or moves an arc area on the unit: see the turrets. s scales the
// skill's arc; the arc stays empty (radius -1) without the skill's arc.
void UpdateArc(CArcArea& arc, CSoldier* unit, uint32_t skillKey, float s);
// The soldiers the arc holds, enemies of the unit only.
void CollectArc(CArcArea& arc, A2Array<SIDHolder>& out);
} // namespace boss_ai
