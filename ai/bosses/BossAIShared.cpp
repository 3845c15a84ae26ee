/*
 * Gives the boss AIs their common look-ups, orders and arc handling as free functions. Soldier
 * searches walk the entity manager's whole list and filter it, while orders are filled in here and
 * handed to the battle core through soldier_ai::IssueOrder, whose answer is passed back. An arc is
 * used in two steps: UpdateArc places and sizes it, then CollectArc gathers what it holds. Most
 * functions accept a null unit and return an empty result, but Facing2D and UpdateArc use the unit
 * at once and need a real one. The only state kept here is the key table.
 */
#include "ai/bosses/BossAIShared.h"

#include "foundation/HashName.h"
#include "gamedata/keywords/SkillEnums.h"
#include "gamedata/units/CUnitProperties.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CSkillArea.h"
#include "skills/SkillValueHelpers.h"
#include "units/companion/CCompanion.h"
#include "units/players/CPlayer.h"

#include <cmath>

namespace boss_ai
{
const SKeys& Keys()
{
    // The texts are matched to the fields of SKeys by position alone: the second text fills
    // sentinelShot, the third distributorShot. Since the fields are all uint32_t, a swapped or
    // missing line still compiles and gives the wrong keys, so change both lists together.
    static const SKeys keys{
        HashNameLower(u"__gargoyle_zuhanas"),
        HashNameLower(u"__asm_turret"),
        HashNameLower(u"__atd_turret"),
        HashNameLower(u"__doomsday_sword_quake"),
        HashNameLower(u"__doomsday_zuhanas"),
        HashNameLower(u"__finalboss_missile"),
        HashNameLower(u"__finalboss_laser"),
        HashNameLower(u"__finalboss_charge"),
        HashNameLower(u"__finalboss_turret_shoot"),
        HashNameLower(u"_finalboss_missile_tower"),
        HashNameLower(u"_finalboss_laser_tower"),
        HashNameLower(u"_finalboss_charge_tower"),
        HashNameLower(u"_finalboss_shield_tower"),
        HashNameLower(u"_finalboss_repair_tower"),
        HashNameLower(u"the_doomsday_automaton"),
        HashNameLower(u"werewolf_electirc_finalboss"),
        HashNameLower(u"assault_orni_finalboss"),
        HashNameLower(u"bumblebee_ornithopter"),
    };
    return keys;
}

// Zero stands for a null unit or one without a type. SoldiersOfPlayer reads a key of 0 as any
// type, so check the result before using it there as a filter.
uint32_t UnitTypeKey(CSoldier* unit)
{
    const CUnitProperties* type = unit != nullptr ? unit->GetUnitProperties() : nullptr;
    return type != nullptr ? type->namehash : 0u;
}

D3DXVECTOR2 Facing2D(CSoldier* unit)
{
    const D3DXVECTOR3& d = unit->GetDirection();
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Written as a negated comparison so that NaN is caught along with zero. Only x and y count: a
    // direction of (3, 4, 9) has length 5 and gives (0.6, 0.8), and one pointing straight up takes
    // the fallback.
    if (!(length > 0.0f) || !std::isfinite(length))
        return D3DXVECTOR2(1.0f, 0.0f);
    return D3DXVECTOR2(d.x / length, d.y / length);
}

// Appends to out without clearing it, so a reused array keeps its earlier entries. Without an
// entity manager or a player nothing is added. Dead soldiers are included unless livingOnly is
// set.
void SoldiersOfPlayer(CPlayer* player, uint32_t typeKey, bool livingOnly, A2Array<CSoldier*>& out)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr || player == nullptr)
        return;
    for (const auto& entry : entities->GetSoldiers())
    {
        CSoldier* unit = entry.second;
        if (unit == nullptr || unit->GetPlayer() != player)
            continue;
        if (livingOnly && !unit->IsAlive())
            continue;
        if (typeKey != 0 && UnitTypeKey(unit) != typeKey)
            continue;
        out.Add(unit);
    }
}

int32_t CountLiving(CPlayer* player, uint32_t typeKey)
{
    A2Array<CSoldier*> found;
    SoldiersOfPlayer(player, typeKey, true, found);
    return found.GetCount();
}

C2Spell* SpellOf(CSoldier* unit, uint32_t skillKey)
{
    // Skill ids are signed in this interface while hashes are unsigned; the cast keeps the bits,
    // so large hashes appear as negative ids and still match.
    return unit != nullptr ? unit->FindSpell(static_cast<int32_t>(skillKey)) : nullptr;
}

void SpellsOf(CSoldier* unit, A2Array<C2Spell*>& out)
{
    if (unit != nullptr)
        GetCasterSpells(unit, out, false, false);
}

C2Spell* FirstSpellOfCategory(CSoldier* unit, int32_t category)
{
    A2Array<C2Spell*> spells;
    SpellsOf(unit, spells);
    // The list order decides between several spells of one category. The spell is returned whether
    // or not it can be cast at the moment.
    for (C2Spell* spell : spells)
        if (spell != nullptr && spell->GetSkill() != nullptr &&
            static_cast<int32_t>(spell->GetSkill()->aiCategory) == category)
            return spell;
    return nullptr;
}

// The order names its target by id and holds no pointer to it. Whether the unit knows the skill is
// not tested here; false means a null argument, no battle, or an order the core turned down.
bool IssueCastAt(CSoldier* unit, uint32_t skillKey, CSoldier* target, float delayMs)
{
    if (unit == nullptr || target == nullptr)
        return false;
    SBattleCommand order = soldier_ai::MakeOrder(unit, SBattleCommand::KIND_CAST);
    order.SkillId = static_cast<int32_t>(skillKey);
    order.Target = SIDHolder(EID_SOLDIER, target->id);
    order.Delay = delayMs;
    return soldier_ai::IssueOrder(order);
}

// Target keeps its default, so the point and direction alone aim the cast. Both go in as given;
// the turrets pass Facing2D, whose result is finite.
bool IssueCastAtPoint(CSoldier* unit, uint32_t skillKey, const D3DXVECTOR2& point, const D3DXVECTOR2& direction)
{
    if (unit == nullptr)
        return false;
    SBattleCommand order = soldier_ai::MakeOrder(unit, SBattleCommand::KIND_CAST);
    order.SkillId = static_cast<int32_t>(skillKey);
    order.Point = point;
    order.Direction = direction;
    return soldier_ai::IssueOrder(order);
}

bool IssueMoveTo(CSoldier* unit, const D3DXVECTOR2& point)
{
    // A NaN or infinite destination is refused before an order exists, so it never reaches the
    // unit's movement.
    if (unit == nullptr || !soldier_ai::IsFinite2D(point))
        return false;
    SBattleCommand order = soldier_ai::MakeOrder(unit, SBattleCommand::KIND_MOVE);
    order.Point = point;
    return soldier_ai::IssueOrder(order);
}

void SetFlag(CSoldier* unit, int32_t flag, bool on)
{
    if (unit != nullptr)
        unit->SetSoldierFlag(static_cast<ESOLDIERFLAG>(flag), on, -1.0f, false);
}

CSoldier* SpawnHeld(CSoldier* maker, uint32_t typeKey, const D3DXVECTOR2& at)
{
    if (maker == nullptr)
        return nullptr;
    CSoldier* unit = SpawnScriptSoldier(typeKey, C2String(u"KennelMonster_eVagyok"), at, D3DXVECTOR2(1.0f, 0.0f),
                                        maker->GetPlayer(), false, 0, false);
    if (unit == nullptr)
        return nullptr;
    // The first three flags are the hold, and ReleaseHeld clears exactly those. The last two make
    // the unit visible and stay as they are after the release, so a new hold flag must be added in
    // both functions.
    SetFlag(unit, SOLDIERFLAG_UNCONTROLLABLE, true);
    SetFlag(unit, SOLDIERFLAG_NOCLIP, true);
    SetFlag(unit, SOLDIERFLAG_GHOST, true);
    SetFlag(unit, SOLDIERFLAG_HASAPPEARED, true);
    SetFlag(unit, SOLDIERFLAG_INVISIBLE, false);
    return unit;
}

void ReleaseHeld(CSoldier* unit)
{
    SetFlag(unit, SOLDIERFLAG_UNCONTROLLABLE, false);
    SetFlag(unit, SOLDIERFLAG_NOCLIP, false);
    SetFlag(unit, SOLDIERFLAG_GHOST, false);
}

bool IsPlayerHero(CSoldier* unit)
{
    // The cast filters companions out by class, whatever IsHero answers for them.
    return unit != nullptr && unit->IsHero() && dynamic_cast<CCompanion*>(unit) == nullptr;
}

bool IsEnemyHero(CPlayer* own, CSoldier* other)
{
    // Hostility is asked from the side of own only. A unit without a player is never an enemy
    // hero.
    if (own == nullptr || other == nullptr || other->GetPlayer() == nullptr || !own->IsEnemy(other->GetPlayer()))
        return false;
    return other->IsTargetable() && IsPlayerHero(other);
}

CSoldier* NearestEnemyHero(CSoldier* unit, const D3DXVECTOR2& point)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CPlayer* own = unit != nullptr ? unit->GetPlayer() : nullptr;
    if (entities == nullptr || own == nullptr)
        return nullptr;
    CSoldier* best = nullptr;
    float bestSq = 0.0f;
    for (const auto& entry : entities->GetSoldiers())
    {
        CSoldier* other = entry.second;
        if (!IsEnemyHero(own, other))
            continue;
        const float d = soldier_ai::DistanceSq2D(soldier_ai::Ground(other->GetPosition()), point);
        // The null test lets the first candidate in, as bestSq starts at 0 and no distance is
        // below that. Squared distances order the same way as real ones, and on a tie the earlier
        // soldier stays.
        if (best == nullptr || d < bestSq)
        {
            best = other;
            bestSq = d;
        }
    }
    return best;
}

bool BodyPartPosition(CSoldier* actor, int32_t bodyPart, D3DXVECTOR3& out)
{
    if (actor == nullptr)
        return false;
    D3DXMATRIX matrix;
    if (!actor->GetBoneWorldMatrix(actor->GetBodyPartBone(bodyPart), matrix))
        return false;
    // The fourth row of the matrix holds the translation. out is written before the finite test,
    // so its content counts only when the result is true.
    out = D3DXVECTOR3(matrix._41, matrix._42, matrix._43);
    return std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z);
}

int32_t FindAnim(CSoldier* unit, int32_t kind, const char16_t* name)
{
    return unit != nullptr ? unit->FindAnimation(static_cast<E2AnimationType>(kind), C2String(name)) : -1;
}

float CurrentMark(CSoldier* unit, int32_t index)
{
    if (unit == nullptr)
        return 0.0f;
    const S2AnimationDescriptor* clip =
        unit->GetAnimationRecord(unit->GetCurrentType(), unit->GetCurrentVariant());
    // An index past the clip's events gives 0, which a caller cannot tell from a mark that lies on
    // frame 0.
    if (clip == nullptr || index < 0 || index >= clip->aEvents.GetCount())
        return 0.0f;
    return static_cast<float>(clip->aEvents[index]);
}

float CurrentFrameCount(CSoldier* unit)
{
    return unit != nullptr ? static_cast<float>(unit->GetEndFrame()) : 0.0f;
}

// Position and direction are refreshed on each call, but the size is worked out only until it
// succeeds. Once radius is positive the early return keeps it, so a later call with another scale
// changes nothing; use a separate arc for each scale. While the skill or its arc is missing,
// radius stays -1 and the next call tries again.
void UpdateArc(CArcArea& arc, CSoldier* unit, uint32_t skillKey, float s)
{
    const D3DXVECTOR3& at = unit->GetPosition();
    const D3DXVECTOR2 facing = Facing2D(unit);
    arc.position = at;
    arc.direction = D3DXVECTOR3(facing.x, facing.y, 0.0f);
    if (arc.radius > 0 || unit->GetPlayer() == nullptr)
        return;
    arc.source = SIDHolder(EID_PLAYER, unit->GetPlayer()->id);
    arc.targetSide = ETargetSide(2);
    arc.caster = false;
    // Units only: no obstacles, chests or traps.
    arc.obstacles = false;
    arc.chests = false;
    arc.traps = false;
    // The set-up can run many times while the skill is missing; the count test keeps the condition
    // from being added again each time.
    if (arc.conditions.GetCount() == 0)
    {
        SCondition attackable;
        attackable.type = CONDITION_TYPE_ATACKABLE;
        arc.conditions.Add(attackable);
    }
    arc.radius = -1;
    arc.angle = 0;
    C2Spell* spell = SpellOf(unit, skillKey);
    const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
    const auto* area = skill != nullptr ? dynamic_cast<const CArcArea*>(skill->area) : nullptr;
    if (area == nullptr)
        return;
    // Adding 0.5 before the cast rounds to the nearest whole number: a radius of 12 at scale 0.8
    // is 9.6, then 10.1, and becomes 10. The angle shrinks by the same scale, so a smaller s makes
    // the arc narrower as well as shorter.
    arc.radius = static_cast<int32_t>(static_cast<float>(area->radius) * s + 0.5f);
    arc.angle = static_cast<int32_t>(static_cast<float>(area->angle) * s + 0.5f);
}

void CollectArc(CArcArea& arc, A2Array<SIDHolder>& out)
{
    // An arc that UpdateArc could not size has radius -1 and leaves out untouched, which callers
    // read as nobody inside.
    if (arc.radius <= 0)
        return;
    arc.GatherTargets(out, 2);
}
} // namespace boss_ai
