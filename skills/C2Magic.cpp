/*
 * Runs one cast of a skill from its creation to the end of its actions. The constructor copies the
 * skill's area and actions so that the cast can change them, fills the context the actions read,
 * and chooses whether the cast prepares or travels first. Update then drives it frame by frame: it
 * handles the state, moves the area, gathers targets there, runs the actions on them and last
 * tests the duration. Flight leads through the arrived state to the active one, and a stopped cast
 * may wait for its actions before Update returns false. Casters, targets, spells and totems are
 * held by id and looked up when needed, so each lookup can come back null.
 */
#include "skills/C2Magic.h"

#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/GetText.h"
#include "foundation/TransformMath.h"
#include "gamedata/map/C2MapData.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "skills/BattleGathering.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillAction.h"
#include "skills/C2Spell.h"
#include "skills/CSkillArea.h"
#include "skills/SkillActionCycle.h"
#include "skills/actions/CEffectAction.h"
#include "units/battleworld/CWorld.h"
#include "units/components/CComponent_Caster.h"
#include "units/components/CComponent_Effect.h"
#include "units/animation/CAnimEventInfoMagic.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"
#include "world/actors/CAnimActor.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CObstacleObject.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// The largest finite float in x, with zero y and z, marks a vector that was not given. The zero
// vector cannot serve as the marker, since it is a valid position.
constexpr float kMagicUnsetX = 3.4028235e38f;

bool MagicIsUnset(const D3DXVECTOR3& v)
{
    // Exact comparison is enough because the marker is assigned as a whole and not computed. A
    // negative zero in y or z still matches.
    return v.x == kMagicUnsetX && v.y == 0.0f && v.z == 0.0f;
}

// Sets a vector that is most often set to what it holds already: a cast that
// stands still leaves its area's memory unwritten (a thousand casts a frame
// otherwise each dirty a cache line that must go back to memory).
void MagicKeep(D3DXVECTOR3& to, const D3DXVECTOR3& value)
{
    // Comparing bits instead of floats means that 0.0 and -0.0 count as different and are written,
    // while a NaN with the same bits counts as unchanged.
    const auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
    if (((bits(to.x) ^ bits(value.x)) | (bits(to.y) ^ bits(value.y)) | (bits(to.z) ^ bits(value.z))) != 0) [[unlikely]]
        to = value;
}

// Neither the unset marker nor zero (of either sign) in every component:
// tested on the bits, a few instructions for what a thousand casts ask each frame.
bool MagicHasDirection(const D3DXVECTOR3& v)
{
    const uint32_t x = std::bit_cast<uint32_t>(v.x);
    const uint32_t yz = std::bit_cast<uint32_t>(v.y) | std::bit_cast<uint32_t>(v.z);
    // The shift drops the sign bit, so -0.0 (0x80000000) becomes 0 like 0.0. For (0, -1, 0) the y
    // bits survive the shift and the vector passes; the marker passes this test too and is caught
    // by the next one.
    if (((x | yz) << 1) == 0)
        return false;
    return !(x == std::bit_cast<uint32_t>(kMagicUnsetX) && (yz << 1) == 0);
}

CIDHolder* MagicFindSetObject(const SIDHolder& holder)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr ? entities->FindObject(holder.kind, holder.id) : nullptr;
}

// The empty holder is told apart inline: most casts aim at none each frame.
inline CIDHolder* MagicFindObject(const SIDHolder& holder)
{
    return holder.kind == EID_NONE && holder.id == 0 ? nullptr : MagicFindSetObject(holder);
}

CSoldier* MagicFindSoldier(const SIDHolder& holder)
{
    // The id is looked up among soldiers, so a holder of another kind must be turned away before
    // its id gets there.
    if (holder.kind != EID_SOLDIER)
        return nullptr;
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr ? entities->GetSoldier(holder.id) : nullptr;
}

C2Spell* MagicFindSpell(uint32_t spellId)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr ? entities->GetSpell(spellId) : nullptr;
}

uint32_t MagicBattleTimeMs()
{
    // Without a battle the time is 0. A cast created then counts as older than any time stop that
    // Update finds.
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? static_cast<uint32_t>(battle->GetGameTimeMs()) : 0u;
}

float MagicNavHeight(float x, float y, float fallback)
{
    // Callers pass the height they are about to subtract the result from, so without a navigation
    // net the difference is 0 and the aim is not lifted.
    const C2QuadNet* net = CMainCore::FindQuadNet();
    return net != nullptr ? net->GetHeightAt(255, x, y) : fallback;
}

// Each update's copy of the cast's context and its list of targets, kept
// from frame to frame instead of built and freed for each of a thousand casts
// (one per nesting depth: an action may run another cast's update inside its
// own). An update leases the one of its depth.
struct SMagicUpdateScratch
{
    // May still hold lists from an earlier update when it is leased; Update clears them before it
    // copies values alone.
    SActionContext pass;
    A2Array<SIDHolder> targets;
    std::unique_ptr<SMagicUpdateScratch> deeper; // the next depth's, made when first needed
};

// The thread's first scratch, owned for the thread's life.
SMagicUpdateScratch* MagicScratchRoot()
{
    static thread_local std::unique_ptr<SMagicUpdateScratch> root = std::make_unique<SMagicUpdateScratch>();
    return root.get();
}

// The scratch the next lease takes; null until the thread's first lease. A
// plain pointer, read without the guard a thread-local object would need.
thread_local SMagicUpdateScratch* t_nextMagicScratch = nullptr;

// Leases must end in the reverse order of their start, which holding them as local variables
// ensures. The first update takes the root and one nested in it takes root.deeper; when the inner
// ends the pointer goes back to root.deeper, and when the outer ends, to root. Copying is
// forbidden because a second destructor would move the pointer again.
class CMagicScratchLease
{
public:
    CMagicScratchLease() : scratch(Take())
    {
        // The deeper scratch is made even when no nested update follows, so the next-lease pointer
        // is never null once a lease has been taken.
        if (scratch.deeper == nullptr) [[unlikely]]
            scratch.deeper = std::make_unique<SMagicUpdateScratch>();
        t_nextMagicScratch = scratch.deeper.get();
    }
    CMagicScratchLease(const CMagicScratchLease&) = delete;
    CMagicScratchLease& operator=(const CMagicScratchLease&) = delete;
    ~CMagicScratchLease() { t_nextMagicScratch = &scratch; }

private:
    static SMagicUpdateScratch& Take()
    {
        SMagicUpdateScratch* next = t_nextMagicScratch;
        return next != nullptr ? *next : *MagicScratchRoot();
    }

public:
    SMagicUpdateScratch& scratch;
};

// Milliseconds of a seconds count, saturated (skill files hold any number).
float MagicSecondsToMs(int64_t seconds)
{
    // The product is formed in 64 bits before the clamp: 3,000,000 seconds would be 3,000,000,000
    // ms, which is held at INT32_MAX.
    return static_cast<float>(std::clamp<int64_t>(seconds * 1000, INT32_MIN, INT32_MAX));
}

// Turns the vector about the z axis and leaves its height alone. At a quarter turn (1, 0) becomes
// (0, 1).
void MagicRotateZ(D3DXVECTOR3& v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // The new x waits in a local, because the line for y still needs the old one.
    const float x = v.x * c - v.y * s;
    const float y = v.x * s + v.y * c;
    v.x = x;
    v.y = y;
}

// The reference direction is (0, -1). Both callers negate the result before they rotate by it.
float MagicAngleFromSouth(const D3DXVECTOR3& direction)
{
    const D3DXVECTOR2 a(direction.x, direction.y);
    const D3DXVECTOR2 b(0.0f, -1.0f);
    return AngleBetween(&a, &b);
}
} // namespace

// The steps depend on each other: the start position comes before the aim, the aim and spell power
// before the totem, and the power-ups before the duration and size bonuses. A null spell or one
// without a skill leaves a cast with no area or actions, for which Update returns false at once.
C2Magic::C2Magic(C2Spell* spell, const SIDHolder& target_, const D3DXVECTOR3& targetPosition,
                 const D3DXVECTOR3& direction_, const SActionContext* parent)
    : CIDHolder(EID_MAGIC), target(target_), targetPos(targetPosition), direction(direction_)
{
    // The walk asks for these lines only: the fields an update reads must stay within them.
    assert(reinterpret_cast<const char*>(&area) - reinterpret_cast<const char*>(this) >=
           static_cast<std::ptrdiff_t>(kFrameFieldsBegin));
    // Only the plain values of the context are counted here. Its lists may lie beyond the limit,
    // as the common update does not touch them.
    assert(reinterpret_cast<const char*>(&context) + sizeof(SActionContextValues) -
               reinterpret_cast<const char*>(this) <=
           static_cast<std::ptrdiff_t>(kFrameFieldsEnd));
    owningObject = this;
    CreateComponent(COMPONENT_EFFECT);
    if (spell == nullptr || spell->skill == nullptr)
        return;
    const int32_t level = spell->GetLevel(false);
    spellId = spell->id;
    skill = spell->skill;
    caster = spell->GetCasterHolder();
    durationMs = MagicSecondsToMs(skill->GetDuration(level));
    // The copy belongs to this cast, so scaling, growing and moving it leave the skill's own area
    // alone. A skill without an area gets a point, which keeps the lines below free of null tests.
    area = skill->area != nullptr ? skill->area->Clone() : new CPointArea();
    if ((skill->flags & 4u) != 0)
        if (CGLBattleCore* battle = CMainCore::FindBattleCore())
            if (const C2MapData* map = battle->GetMapDescription(); map != nullptr && map->trapnetSegmentWidth > 0.0f)
            {
                const float width = map->trapnetSegmentWidth;
                // Kept beside the scaled area because StartTravel stretches the cast distance by
                // the same factor; there 0 means no stretching.
                areaLengthFactor = width;
                area->Scale(width);
            }
    context.skill = skill;
    context.source = caster;
    // The context points back at this cast and the area points at the context, so both rely on the
    // cast staying at its address.
    context.magic = this;
    context.leeching = skill->leeching;
    area->context = &context;
    // Paired with the release at the end of UpdateStopped, once the actions have had their stop
    // steps.
    if (skill->pauseCooldown)
        spell->SetCooldownPaused(true);
    CIDHolder* casterObject = MagicFindObject(caster);
    CSoldier* casterSoldier = caster.kind == EID_SOLDIER ? dynamic_cast<CSoldier*>(casterObject) : nullptr;
    UpdateCastStart(casterObject);
    if (casterObject != nullptr)
    {
        if (CPlayer* player = casterObject->GetPlayer())
            area->source = SIDHolder(reinterpret_cast<const SIDHolder*>(player));
        // A delay takes precedence over a cast animation, and either holds the travel back:
        // StartTravel runs here only for a cast with neither. Without a caster object none of
        // these first steps is taken.
        if (skill->delay != 0)
            SetState(MAGIC_PREPARING, casterSoldier);
        else if (skill->animationType != 0)
        {
            if (auto* actor = dynamic_cast<CAnimActor*>(casterObject))
            {
                const auto type = static_cast<E2AnimationType>(skill->animationType);
                // The animation is not restarted only when the mode is 2 and the actor is already
                // in the prepare animation, which then runs on into the cast.
                const bool restart = !(skill->prepareAnimPlayMode == 2 &&
                                       skill->prepareAnimationType == static_cast<int32_t>(actor->GetCurrentType()));
                if (casterSoldier != nullptr)
                    casterSoldier->PlayAttack(type, false, restart, static_cast<float>(skill->castTime), -1);
                else
                    actor->PlayActionAnimation(type, 1, false, 0.0f, restart, -1);
                // Must follow the play call, since it inspects the clip the actor is playing at
                // that moment.
                HandCastEvent(actor);
            }
            SetState(MAGIC_PREPARING, casterSoldier);
        }
        else if (skill->travelingSpeed != 0)
            StartTravel();
        // A cast already active at this point passes through no later transition that would start
        // its maintain animation.
        if (state == MAGIC_ACTIVE && skill->maintainAnimationType != 0)
            PlayMaintainAnimation();
    }
    createdAtMs = MagicBattleTimeMs();
    if (casterSoldier != nullptr)
    {
        // Read once at creation: the update copies this value each frame and does not ask the
        // soldier again.
        context.spellPower = casterSoldier->GetSpellPower();
        if (casterSoldier->IsHero())
        {
            // The group mastery sum and the body attribute come with the
            // skill tree and the hero's attributes.
            const bool companion =
                casterSoldier->GetUnitProperties() != nullptr && casterSoldier->GetUnitProperties()->iscompanion;
            // Companions and passive skills are left out, and without a local realm nothing is
            // reported.
            if (!companion && skill->activationType != ACTIVATION_PASSIVE)
                if (CRealmControl* realm = GetLocalRealmControl())
                {
                    const int32_t values[2] = {static_cast<int32_t>(casterSoldier->id),
                                               static_cast<int32_t>(skill->id)};
                    realm->OnSoldierEvent(2, values);
                }
        }
    }
    // A cast given a target but no point aims at where the target stands now. This must come
    // before the aim is copied into the context and before the totem is raised at it.
    if (MagicIsUnset(targetPos))
        if (CIDHolder* object = MagicFindObject(target))
            targetPos = object->GetPosition();
    // An area on the caster aims at the start position, which UpdateCastStart has already worked
    // out above.
    const D3DXVECTOR3& aim = skill->areaTarget == AREA_TARGET_CASTER ? startPos : targetPos;
    context.targetPosition[0] = aim.x;
    context.targetPosition[1] = aim.y;
    context.targetPosition[2] = aim.z;
    context.targetDirection[0] = direction.x;
    context.targetDirection[1] = direction.y;
    context.targetDirection[2] = direction.z;
    // Each cast runs its own copies, as they take on level values, scale and event targets.
    // Entries without an action are skipped, so an index into this cast's list need not match the
    // index in the skill's.
    for (const CSkillActionData& entry : skill->actions)
    {
        C2SkillAction* clone = entry.action != nullptr ? entry.action->Clone() : nullptr;
        if (clone == nullptr)
            continue;
        clone->SetLevelValueIfSet(LevelValue(entry.levelValues, level));
        const int32_t kind = static_cast<int32_t>(clone->actionType);
        // A scale of 0 stands for the normal size, hence 1.1 and not 0.1 as the result; a set
        // scale of 1.5 becomes 1.6.
        if (kind == ACTION_TYPE_EFFECT && spell->secondSlot)
            if (auto* effect = dynamic_cast<CEffectAction*>(clone))
                effect->scale = effect->scale != 0.0f ? effect->scale + 0.1f : 1.1f;
        // Remembers that the cast needs a dummy: FirstPlacement creates it once the area has a
        // position, and SetState or the destructor removes it.
        if ((kind == ACTION_TYPE_EFFECT || kind == ACTION_TYPE_UBER_EFFECT || kind == ACTION_TYPE_IMPACT_EFFECT ||
             kind == ACTION_TYPE_LOOPING_EFFECT) &&
            clone->actionTarget == ACTION_TARGET_OWNER)
            hasOwnEffect = true;
        clone->AttachToMagic(this);
        clone->prototype = entry.action;
        actions.Add(clone);
    }
    // The duration and size below ask GetPowerupLevel, which reads this copy, so it has to be
    // filled first.
    powerups = spell->GetPowerups();
    for (const auto& entry : powerups)
        if (entry.second >= 1)
            context.poweredUp = true;
    // The bonus is in seconds per level. With a bonus of 2, an aura or buff at level 3 gains 6000
    // ms; other categories count the duration power-up instead, so at power-up level 1 they gain
    // 2000 ms and without it nothing.
    if (skill->durationBonus != 0)
    {
        const int64_t bonus = skill->durationBonus;
        if (skill->category == SKILL_CATEGORY_AURA || skill->category == SKILL_CATEGORY_BUFF)
            durationMs += MagicSecondsToMs(bonus * level);
        else if (const int32_t p = GetPowerupLevel(POWERUP_DURATION); p != 0)
            durationMs += MagicSecondsToMs(bonus * p);
    }
    int32_t sizeBonus = 0;
    spell->ApplyModifiers(PROPERTY_RADIUS_OR_HEIGHT_BONUS, sizeBonus, nullptr);
    area->Grow(sizeBonus, GetPowerupLevel(POWERUP_RANGE));
    // Comes after the fallback for the target position and after the spell power, because
    // RaiseTotem reads both.
    if (skill->totemHpMulOfSpellPower != 0)
        RaiseTotem();
    // A cast begun from another one carries on its damage figures, strike count and custom
    // targets.
    if (parent != nullptr)
    {
        // Source and spell power are inherited only when no casting soldier was found; a soldier
        // keeps the values set above.
        if (casterSoldier == nullptr)
        {
            context.source = parent->source;
            context.body = parent->body;
            context.spellPower = parent->spellPower;
            context.groupMasteryLevel = parent->groupMasteryLevel;
        }
        context.damageBonus = parent->damageBonus;
        context.attackDamage = parent->attackDamage;
        context.damages = parent->damages;
        context.targetDamage = parent->targetDamage;
        context.strikeCount = parent->strikeCount;
        context.customTargets[0] = parent->customTargets[0];
        context.customTargets[1] = parent->customTargets[1];
    }
    // Has to be the last step, since the values taken from the parent may bring lists along.
    // Update relies on this flag for its short copy, so nothing may add a list to the context
    // afterwards without clearing it.
    contextValuesOnly = context.HasOnlyValues();
}

C2Magic::~C2Magic()
{
    // A cast deleted without stopping (a cleared pool) takes its dummy along:
    // a dummy left under a reused id would refuse the next cast's.
    if (hasOwnEffect)
        if (CRealmControl* realm = GetLocalRealmControl())
            realm->DestroyMagicDummy(this);
    DestroyComponent(COMPONENT_EFFECT);
    // Area and actions are the copies made in the constructor and belong to this cast. They are
    // deleted in the body, while the context the area points to still exists.
    delete area;
    area = nullptr;
    // The totem falls with its cast.
    if (!(totem.kind == EID_NONE && totem.id == 0))
        if (auto* obstacle = dynamic_cast<CObstacleObject*>(CActor::FindActor(totem)))
            obstacle->Destroy(nullptr);
    for (C2SkillAction* action : actions)
        delete action;
    actions.Clear();
}

// The obstacle the skill raises at the aim point for as long as the cast
// lasts; without a battle's object manager none rises.
void C2Magic::RaiseTotem()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    if (objects == nullptr)
        return;
    const C2String name(GetText(UnitsOf(C2String::FromFormat(u"Skills.Obstacles.%s.Name", skill->name))));
    C2String model(u"models\\");
    model += skill->totemModel;
    // Multiplied in 64 bits and clamped in the call below: a factor of 50,000 at a power of
    // 100,000 gives 5,000,000,000, which is held at INT32_MAX.
    const int64_t hitPoints = static_cast<int64_t>(skill->totemHpMulOfSpellPower) * context.spellPower;
    CObstacleObject* obstacle =
        objects->CreateObstacle(name, model, static_cast<int32_t>(std::clamp<int64_t>(hitPoints, INT32_MIN, INT32_MAX)),
                                targetPos, D3DXVECTOR3(FLT_MAX, 0.0f, 0.0f), D3DXVECTOR3(1.0f, 1.0f, 1.0f));
    // The totem holder then stays empty, and Update does not take the cast for one whose totem has
    // fallen.
    if (obstacle == nullptr)
        return;
    obstacle->SetTransitionTime(static_cast<float>(skill->totemFadeDurationMsec));
    obstacle->SetActive(skill->totemCollideWithSoldiers);
    obstacle->PlayActionAnimation(ANIM_SPECIAL, 0, true, 0.0f, true, -1);
    if (skill->totemIdleEffectFileName.GetLength() != 0)
        obstacle->SetEffect(2, skill->totemIdleEffectFileName);
    // Kept as an id and not as a pointer: the obstacle can be destroyed before the cast, and
    // TotemStands learns of it when the lookup finds nothing.
    totem = SIDHolder(*obstacle);
}

// Gives the actor an event carrying this cast's id. A cast that prepares without a delay depends
// on it, as UpdatePreparing does not move such a cast on by itself.
void C2Magic::HandCastEvent(CAnimActor* actor)
{
    auto* event = new CAnimEventInfoMagic(static_cast<int32_t>(id));
    const S2AnimationDescriptor* clip = actor->GetAnimationRecord(actor->GetCurrentType(), actor->GetCurrentVariant());
    // A clip with events of its own takes the cast event at index 0. With no clip, or one without
    // events, the actor holds it as pending.
    if (clip == nullptr || clip->aEvents.IsEmpty())
        actor->SetPendingEventInfo(event);
    else
        actor->SetAnimEvent(0, event);
}

const D3DXVECTOR3& C2Magic::GetPosition()
{
    // The area is what moves, so it gives the current position; the start position stands in for a
    // cast built without a skill.
    return area != nullptr ? area->position : startPos;
}

const D3DXVECTOR3& C2Magic::GetDirection()
{
    return area != nullptr ? area->direction : direction;
}

const D3DXVECTOR3& C2Magic::GetPoint()
{
    return GetPosition();
}

// Each later matrix is multiplied in front, so with row vectors a point is scaled first, then
// turned, then moved. Another order would swing or stretch the position itself.
int32_t C2Magic::GetTransform(D3DXMATRIX* out, bool rotate, bool scale, int32_t)
{
    if (out == nullptr)
        return 0;
    const D3DXVECTOR3& at = GetPosition();
    D3DXMatrixTranslation(out, at.x, at.y, at.z);
    if (rotate && area != nullptr)
    {
        D3DXMATRIX rotation;
        D3DXMatrixRotationZ(&rotation, -MagicAngleFromSouth(area->direction));
        D3DXMatrixMultiply(out, &rotation, out);
    }
    if (scale && area != nullptr)
    {
        // An extent of 10 gives the natural size, one of 25 a scale of 2.5.
        const float s = area->GetExtent(0).x * 0.1f;
        D3DXMATRIX scaling;
        D3DXMatrixScaling(&scaling, s, s, s);
        D3DXMatrixMultiply(out, &scaling, out);
    }
    return 0;
}

float C2Magic::GetRemainingSeconds() const
{
    // While preparing, elapsedMs counts the delay and says nothing about the duration, so the
    // answer is 0. Later, 1500 of 5000 ms leave 3.5 seconds. Only the active kind of skill is
    // stopped by its duration, so for others the result can fall below 0.
    if (durationMs == 0.0f || state == MAGIC_PREPARING)
        return 0.0f;
    return (durationMs - elapsedMs) * 0.001f;
}

float C2Magic::GetProgress() const
{
    // The test for a zero duration also guards the division below.
    if (durationMs == 0.0f || state == MAGIC_PREPARING)
        return 0.0f;
    return elapsedMs / durationMs;
}

bool C2Magic::IsInterruptible() const
{
    return state == MAGIC_PREPARING ||
           (state == MAGIC_ACTIVE && skill != nullptr && skill->maintainAnimationType != 0);
}

int32_t C2Magic::GetPowerupLevel(EPowerupType type) const
{
    // Power-ups the spell does not have are absent from the map and count as level 0.
    return powerups.Contains(type) ? powerups.Get(type) : 0;
}

C2SkillAction* C2Magic::GetAction(int32_t index) const
{
    return index >= 0 && index < actions.GetCount() ? actions[index] : nullptr;
}

// The result can be any kind of object, as nothing here checks for a soldier. An area on the
// caster follows the caster whatever the target; otherwise the target is followed only by a homing
// skill or one without an area.
CIDHolder* C2Magic::GetFollowedSoldier()
{
    if (skill == nullptr)
        return nullptr;
    if (skill->areaTarget == AREA_TARGET_CASTER)
        return MagicFindObject(caster);
    if (!(skill->homing || skill->area == nullptr))
        return nullptr;
    if (skill->areaTarget == AREA_TARGET_ANIMCENTER && target.kind == EID_SOLDIER)
        return nullptr;
    return MagicFindObject(target);
}

void C2Magic::ChangeEffectCount(bool raise)
{
    // Lowering stops at 0, so a surplus call cannot drive the count negative.
    if (raise)
        ++effectCount;
    else if (effectCount > 0)
        --effectCount;
}

void C2Magic::SetAreaOwner(const SIDHolder& areaOwner)
{
    if (area != nullptr)
        area->source = areaOwner;
}

// The actions hold plain pointers to the spell, which must be cleared before it goes. The cast
// itself keeps only the spell's id and looks it up each time.
void C2Magic::DetachSpellFromActions()
{
    for (C2SkillAction* action : actions)
        action->spell = nullptr;
}

// Works out where the cast starts and, in some cases, which way it points. It runs at creation, at
// the start of travel and on each placement of a homing area on the caster, so it must bear
// repeating; with no caster left the old values stay.
void C2Magic::UpdateCastStart(CIDHolder* object)
{
    if (object == nullptr)
        object = MagicFindObject(caster);
    if (object == nullptr || skill == nullptr)
        return;
    auto* soldier = caster.kind == EID_SOLDIER ? dynamic_cast<CSoldier*>(object) : nullptr;
    D3DXMATRIX bone;
    // A linked bone takes precedence, and then turning to the target is skipped. If the bone
    // cannot be read, the cast starts from the caster's position instead.
    if (skill->boneToLink != 0 && soldier != nullptr && soldier->GetBoneWorldMatrix(skill->boneToLink, bone))
    {
        startPos = D3DXVECTOR3(bone._41, bone._42, bone._43);
        if (skill->casterBoneRotate)
        {
            // The bone's first axis serves as the facing, flattened to the ground plane.
            D3DXVECTOR3 facing(bone._11, bone._12, 0.0f);
            D3DXVec3Normalize(&direction, &facing);
        }
    }
    else
    {
        startPos = object->GetPosition();
        if (skill->orientToTarget && target.kind == EID_SOLDIER)
            if (CSoldier* aimed = MagicFindSoldier(target))
            {
                D3DXVECTOR3 d(aimed->GetPosition().x - startPos.x, aimed->GetPosition().y - startPos.y, 0.0f);
                // Caster and target on the same spot give no direction to normalize, so the
                // earlier one is kept.
                if (d.x != 0.0f || d.y != 0.0f)
                {
                    D3DXVec3Normalize(&direction, &d);
                    if (soldier != nullptr)
                        soldier->SetFacePoint(d, false);
                }
            }
    }
    // The offset is given for a caster facing (0, -1) and is turned along with the actual facing.
    // It is added to a start position set afresh above, so repeated calls do not pile it up.
    if (!MagicIsUnset(skill->casterPosTranslate))
    {
        D3DXVECTOR3 offset = skill->casterPosTranslate;
        MagicRotateZ(offset, -MagicAngleFromSouth(object->GetDirection()));
        startPos += offset;
    }
}

void C2Magic::StartTravel()
{
    if (skill == nullptr)
        return;
    // Setting the handle to 0 after the removal keeps the next cast of the spell from removing the
    // same effect again.
    if (!(skill->bombEffectFileName.GetLength() == 0) && caster.kind == EID_SOLDIER)
        if (C2Spell* spell = MagicFindSpell(spellId); spell != nullptr && spell->readyEffect != 0)
        {
            if (CSoldier* soldier = MagicFindSoldier(caster))
                soldier->RemoveEffect(spell->readyEffect, 0);
            spell->readyEffect = 0;
        }
    // The caster may have moved or turned during the preparation, so the start is worked out anew.
    UpdateCastStart(nullptr);
    // Without a travelling speed there is no flight: the cast becomes active where it is, and the
    // aiming below is skipped.
    if (skill->travelingSpeed == 0)
    {
        SetState(MAGIC_ACTIVE, nullptr);
        if (skill->maintainAnimationType != 0)
            PlayMaintainAnimation();
        return;
    }
    SetState(MAGIC_TRAVELING, nullptr);
    if (CIDHolder* object = MagicFindObject(target))
        targetPos = object->GetPosition();
    const CCastTarget aim = skill->GetFirstCastTarget();
    if (aim.oriented)
    {
        // The flight keeps the start's height above the ground: a start at 12 over ground at 10
        // lifts the aim by 2. Otherwise a fixed height from the constants is used.
        if (aim.casterZOfs)
            targetPos.z += startPos.z - MagicNavHeight(startPos.x, startPos.y, startPos.z);
        else
            targetPos.z += C2ConstArray::GetFloat(ConstId::SOLDIER_ARC_SHOOT_HEIGHT);
        const D3DXVECTOR3 oldDirection = direction;
        // A target straight above, below or at the start would give no heading along the ground,
        // so the earlier direction remains.
        if (targetPos.x != startPos.x || targetPos.y != startPos.y)
            direction = targetPos - startPos;
        D3DXVec3Normalize(&direction, &direction);
        int32_t distance = aim.orientedCastDistance != 0 ? aim.orientedCastDistance
                                                         : C2ConstArray::GetInt(ConstId::SOLDIER_RANGED_CAST_DISTANCE);
        // Scaled in double and clamped before the conversion, which would be undefined for a value
        // outside the int range. A distance of 400 with a factor of 1.5 becomes 600.
        if (areaLengthFactor != 0.0f)
        {
            const double scaled = static_cast<double>(distance) * areaLengthFactor;
            distance = static_cast<int32_t>(std::clamp<double>(scaled, INT32_MIN, INT32_MAX));
        }
        // The flight goes on through the target to the full distance: from (0, 0, 0) towards (3,
        // 4, 0) with distance 100 it ends at (60, 80, 0). The slope must still be in the direction
        // here; it is flattened only afterwards.
        targetPos = startPos + direction * static_cast<float>(distance);
        direction.z = 0.0f;
        D3DXVec3Normalize(&direction, &direction);
        // An area with a force-ahead time keeps the direction from before the aiming.
        if (area != nullptr)
            area->direction = area->forceAheadTime > 0.0f ? oldDirection : direction;
    }
    targetPos.z += static_cast<float>(skill->castTargetZOfs);
    if (area != nullptr)
        area->position = startPos;
}

void C2Magic::FirstPlacement(bool pending)
{
    // Runs after the area has been set, so that the dummy finds a valid position. The pending flag
    // is true for the first placement only, which keeps it to one dummy per cast.
    if (pending && hasOwnEffect) [[unlikely]]
        if (CRealmControl* realm = GetLocalRealmControl())
            realm->CreateMagicDummy(this);
}

// Sets the area of a cast that does not travel: at the aim, turned along the
// cast's own direction or else the followed unit's, a beam fitted to the ground.
inline void C2Magic::PlaceStill(const D3DXVECTOR3& aim, CIDHolder* followed)
{
    MagicKeep(area->position, aim);
    // With neither a direction of its own nor a followed unit, the area keeps the direction it
    // has.
    if (MagicHasDirection(direction))
        MagicKeep(area->direction, direction);
    else if (followed != nullptr)
        MagicKeep(area->direction, followed->GetDirection());
    // Only the beam fits itself to the ground: the other shapes skip the call.
    if (area->areaType == SKILL_AREA_RECT)
        area->UpdateBeam(this);
}

// Moves the area for this frame. Flight may set the arrived state here, in which case the actions
// still run in this update as arrived ones, and the cast becomes active in the next.
inline bool C2Magic::UpdatePosition(float frameTimeMs)
{
    const bool pending = firstPlacementPending;
    firstPlacementPending = false;
    if (area == nullptr || skill == nullptr) [[unlikely]]
        return true;
    // Most casts stand at their aim point and follow nothing: one test, and
    // their area is only checked against the aim (a thousand casts a frame).
    const bool standing = (skill->areaTarget != AREA_TARGET_CASTER) & (target.kind == EID_NONE) & (target.id == 0) &
                          (state != MAGIC_TRAVELING) &
                          ((state != MAGIC_ACTIVE) | (skill->maintainTravelingSpeed == 0));
    if (standing) [[likely]]
    {
        PlaceStill(targetPos, nullptr);
        FirstPlacement(pending);
        return true;
    }
    // The aim is read where it lies; only a followed unit's position is worked out.
    const D3DXVECTOR3* aim = &targetPos;
    D3DXVECTOR3 followedAim;
    CIDHolder* followed = nullptr;
    if (skill->areaTarget == AREA_TARGET_CASTER)
    {
        followed = MagicFindObject(caster);
        // Without homing the start position stays where the cast began, even if the caster walks
        // away.
        if (skill->homing)
            UpdateCastStart(followed);
        aim = &startPos;
    }
    else
    {
        followed = MagicFindObject(target);
        // A target that is not followed still matters: its direction serves in PlaceStill when the
        // cast has none, while the aim remains the stored point.
        if (followed != nullptr && (skill->homing || skill->area == nullptr))
        {
            const CCastTarget first = skill->GetFirstCastTarget();
            followedAim = followed->GetPosition();
            if (first.casterZOfs)
                followedAim.z += startPos.z - MagicNavHeight(startPos.x, startPos.y, startPos.z);
            else if (first.oriented)
                followedAim.z += C2ConstArray::GetFloat(ConstId::SOLDIER_ARC_SHOOT_HEIGHT);
            aim = &followedAim;
        }
    }
    if (state != MAGIC_TRAVELING)
    {
        if (state == MAGIC_ACTIVE && skill->maintainTravelingSpeed != 0)
            area->UpdateMaintainedPath(*aim, static_cast<float>(skill->maintainTravelingSpeed), frameTimeMs);
        else
            PlaceStill(*aim, followed);
        FirstPlacement(pending);
        return true;
    }
    // Taken before the move, because the hit test needs the whole stretch covered in this frame.
    // Testing the end point alone would let a fast cast jump over a thin target.
    const D3DXVECTOR2 before(area->position.x, area->position.y);
    const bool underWay =
        area->UpdateTravel(*aim, startPos, static_cast<float>(skill->travelingSpeed), frameTimeMs);
    if (underWay)
    {
        CSoldier* casterSoldier = MagicFindSoldier(caster);
        bool hit = false;
        if (casterSoldier != nullptr)
        {
            const D3DXVECTOR2 after(area->position.x, area->position.y);
            // The caster is skipped, or the cast would hit it on leaving. No enemy filter is
            // given, so the caster's own side stops the flight as well. Obstacles are tested only
            // when no actor was hit.
            if (area->collideWithActors && FindNearestUnitOnSegment(before, after, casterSoldier, nullptr) != nullptr)
                hit = true;
            else if (area->collideWithObstacles)
                if (CGLBattleCore* battle = CMainCore::FindBattleCore())
                {
                    D3DXVECTOR2 hitPoint;
                    SPlacementCheckerObstacleIndex index;
                    hit = battle->GetNearestObstacle(before, after, hitPoint, index, 6, 0, -1, -1.0f);
                }
        }
        FirstPlacement(pending);
        if (hit)
            SetState(MAGIC_ARRIVED, casterSoldier);
        return true;
    }
    FirstPlacement(pending);
    SetState(MAGIC_ARRIVED, nullptr);
    return true;
}

inline void C2Magic::CollectTargets(A2Array<SIDHolder>& out)
{
    // The list is reused from frame to frame and still holds the targets of an earlier update.
    out.Clear();
    if (skill == nullptr)
        return;
    // A mastery acts on another spell of the caster, so its target is that spell and not a
    // soldier. If the caster does not have the spell, the list stays empty.
    if (skill->masteryOfId != 0)
    {
        if (skill->GetFirstCastTarget().castTarget == CAST_TARGET_CASTER)
            if (CSoldier* soldier = MagicFindSoldier(caster))
                if (auto* casterComponent = static_cast<CComponent_Caster*>(soldier->GetComponent(COMPONENT_CASTER)))
                    if (C2Spell* base = casterComponent->FindSpell(skill->masteryOfId))
                        out.Add(SIDHolder(EID_SPELL, base->id));
        return;
    }
    if (area != nullptr && area->gatherTargets)
        area->GatherTargets(out, static_cast<int32_t>(skill->GetFirstCastTarget().targetSoldierSide));
    else if (target.kind != EID_NONE || target.id != 0)
        out.Add(target);
}

bool C2Magic::ActionsIdleWhileStopped() const
{
    // An action that can no longer run while stopped would hold its event
    // targets for ever: only those that still can keep the cast waiting.
    for (const C2SkillAction* action : actions)
    {
        if (action->HasNoEventTargets() || action->finished)
            continue;
        // Flags of 0 mean that the action runs in any state.
        if (action->stateFlags != 0 && (action->stateFlags & MAGIC_STOPPED) == 0)
            continue;
        if (action->lockId != 0)
        {
            int32_t unlocked = 0;
            const_cast<C2SkillAction*>(action)->ApplyModifiers(PROPERTY_UNLOCKED_ACTIONS, unlocked,
                                                               const_cast<C2SkillAction*>(action));
            // The lock is compared bit by bit: lock 4 is open with unlocked bits 6 (4 + 2), but
            // not with 3 (2 + 1).
            if ((unlocked & action->lockId) == 0)
                continue;
        }
        return false;
    }
    return true;
}

// Inside the update: the rare states' work lies outside it (UpdatePreparing,
// UpdateStopped), which leaves the walk over the actions its registers.
inline void C2Magic::RunActions(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& pass,
                                const CWorld* world)
{
    // By index: an action may add actions to its cast.
    for (int32_t i = 0; i < actions.GetCount(); ++i)
    {
        // The array is asked for its start on each round, since an action that adds another may
        // make it move. Actions added during the walk are reached in the same frame.
        C2SkillAction* action = actions.begin()[i];
        pass.actionIndex = i;
        if (action->baseUpdate) [[likely]]
            action->UpdateCycle(frameTimeMs, targets, pass, state, world);
        else
            action->Update(frameTimeMs, targets, pass, state);
    }
}

bool C2Magic::Update(float frameTimeMs)
{
    const CGLBattleCore* battle = CMainCore::FindBattleCore();
    return Update(frameTimeMs, battle != nullptr ? battle->GetWorld() : nullptr);
}

// The update's copy of a context that holds lists, and the reset of a
// scratch copy an earlier update's actions left lists in: both rare, kept out
// of the update so that its common path stays short.
[[gnu::noinline]] void MagicCopyWholeContext(SActionContext& pass, const SActionContext& context)
{
    pass = context;
}

[[gnu::noinline]] void MagicResetPass(SActionContext& pass)
{
    pass = SActionContext();
}

// The preparing state: a cast without a delay waits, its caster turned to the
// target, for the cast animation's event; one with a delay waits it out.
[[gnu::noinline]] void C2Magic::UpdatePreparing(float frameTimeMs, CSoldier* casterSoldier)
{
    if (skill->delay == 0)
    {
        // A cast aimed at the caster itself must not turn it, as there is no direction to face.
        if ((target.kind != EID_NONE || target.id != 0) && target != caster && casterSoldier != nullptr)
            if (CIDHolder* object = MagicFindObject(target))
            {
                // A soldier target is faced by id. SetState ends this with id 0 when the cast
                // leaves the preparing state.
                if (target.kind == EID_SOLDIER)
                    casterSoldier->SetFaceSoldier(static_cast<int32_t>(target.id), false);
                else
                {
                    D3DXVECTOR3 d(object->GetPosition().x - casterSoldier->GetPosition().x,
                                  object->GetPosition().y - casterSoldier->GetPosition().y, 0.0f);
                    D3DXVec3Normalize(&d, &d);
                    casterSoldier->SetFacePoint(d, false);
                }
            }
        return;
    }
    elapsedMs += frameTimeMs;
    if (skill->activationType == ACTIVATION_ACTIVE && elapsedMs >= static_cast<float>(skill->delay))
    {
        // The counter served for the delay and starts over for what follows. With a delay of 500
        // and frames of 200 ms the travel starts in the third frame, and the 100 ms left over are
        // dropped.
        elapsedMs = 0.0f;
        StartTravel();
    }
}

// A stopped cast: true while it waits (the update goes on), false once it
// has ended (its actions' stop steps run).
[[gnu::noinline]] bool C2Magic::UpdateStopped(float frameTimeMs, SActionContext& pass)
{
    // SetState leaves -1 in every other state, so a negative value marks the first stopped update,
    // which sets the count to 0 without adding its frame time.
    if (stoppedMs < 0.0f)
        stoppedMs = 0.0f;
    else
        stoppedMs += frameTimeMs;
    // A stopped cast waits for actions still holding event targets, but
    // not for ever (10 s): one that can never empty its list hung it.
    if (!ActionsIdleWhileStopped() && stoppedMs < 10000.0f)
        return true;
    for (int32_t i = 0; i < actions.GetCount(); ++i)
    {
        pass.actionIndex = i;
        actions[i]->OnStop(pass);
    }
    if (skill->pauseCooldown)
        if (C2Spell* spell = MagicFindSpell(spellId))
            spell->SetCooldownPaused(false);
    if (skill->maintainAnimationType != 0)
        StopMaintainAnimation();
    return false;
}

// False when the cast's totem has fallen (the cast is then stopped).
[[gnu::noinline]] bool C2Magic::TotemStands()
{
    auto* obstacle = dynamic_cast<CObstacleObject*>(CActor::FindActor(totem));
    if (obstacle != nullptr && obstacle->GetHitPoints() > 0.0f)
        return true;
    // Update returns true after this, so the cast is kept and its stop steps run in a later
    // update.
    Stop();
    return false;
}

// The order within a frame matters: the area must be in place before targets are gathered around
// it, and the targets known before the actions run. False means that the cast has ended or cannot
// run.
bool C2Magic::Update(float frameTimeMs, const CWorld* world)
{
    if (skill == nullptr || skill->activationType == ACTIVATION_NONE) [[unlikely]]
        return false;
    // The world outlives every cast update: found once, for the cast's
    // time-stop check and for each of its actions'.
    if (world != nullptr)
    {
        const int32_t freeze = world->GetTimeStopStart();
        // Only casts older than the time stop are held: with a stop begun at 5000, one created at
        // 4000 stands still and one created at 6000 runs on.
        if (freeze > 0 && static_cast<uint32_t>(freeze) > createdAtMs) [[unlikely]]
        {
            // Returning here leaves elapsedMs alone, so a held cast loses none of its duration.
            // On/off skills other than auras are stopped instead.
            if (skill->activationType != ACTIVATION_ON_OFF || skill->category == SKILL_CATEGORY_AURA)
                return true;
            // Guarded because SetState would otherwise notify the caster's AI again on each frame
            // of the time stop.
            if (state != MAGIC_STOPPED)
                SetState(MAGIC_STOPPED, nullptr);
        }
    }
    CSoldier* casterSoldier = caster.kind == EID_SOLDIER ? MagicFindSoldier(caster) : nullptr;
    // The duration is not tested in an update that began while travelling: a
    // cast that arrives there gets its active update first (with a duration
    // of 0 its active-only actions never ran).
    const bool wasTravelling = state == MAGIC_TRAVELING;
    CMagicScratchLease lease;
    SActionContext& pass = lease.scratch.pass;
    if (contextValuesOnly) [[likely]]
    {
        assert(context.HasOnlyValues());
        // Lists an earlier update's actions left in the kept copy go first.
        if (!pass.HasOnlyValues()) [[unlikely]]
            MagicResetPass(pass);
        // Assigns only the base part with the plain values. The lists are not touched, which is
        // right only because both sides are known to have none.
        static_cast<SActionContextValues&>(pass) = context;
    }
    else
        MagicCopyWholeContext(pass, context);
    // Set after the copy, which would otherwise overwrite it.
    pass.casterObject = casterSoldier;
    if (state != MAGIC_ACTIVE && state != MAGIC_TRAVELING) [[unlikely]]
        switch (state)
        {
        case MAGIC_PREPARING:
            UpdatePreparing(frameTimeMs, casterSoldier);
            // A preparing cast neither places its area nor runs its actions.
            return true;
        case MAGIC_ARRIVED:
            // The cast turns active before the placement and the actions below, so both already
            // see the active state in this update.
            SetState(MAGIC_ACTIVE, casterSoldier);
            if (skill->maintainAnimationType != 0)
                PlayMaintainAnimation();
            break;
        case MAGIC_STOPPED:
            if (!UpdateStopped(frameTimeMs, pass))
                return false;
            break;
        default:
            break;
        }
    // May change the state to arrived, which is why the duration test at the end asks for both the
    // present state and the one at the start.
    UpdatePosition(frameTimeMs);
    if (!(totem.kind == EID_NONE && totem.id == 0)) [[unlikely]]
        if (!TotemStands())
            return true;
    A2Array<SIDHolder>& targets = lease.scratch.targets;
    CollectTargets(targets);
    RunActions(frameTimeMs, targets, pass, world);
    // The time in flight is counted too; only the test below is held back while the cast travels.
    elapsedMs += frameTimeMs;
    if (state != MAGIC_TRAVELING && !wasTravelling && skill->activationType == ACTIVATION_ACTIVE &&
        elapsedMs >= durationMs)
        Stop();
    return true;
}

// Passing the soldier does more than save a lookup: the caster's AI is then not told of the
// change, and an on/off spell is not switched off. Null has both done for a soldier caster.
void C2Magic::SetState(EMagicState newState, CSoldier* casterSoldier)
{
    const EMagicState old = state;
    state = newState;
    if (newState != MAGIC_STOPPED)
        stoppedMs = -1.0f;
    if (casterSoldier == nullptr && caster.kind == EID_SOLDIER)
    {
        if (CSoldier* soldier = MagicFindSoldier(caster))
            if (CSoldierAIBase* ai = soldier->GetAIController())
                ai->OnMagicStateChanged(old, newState, this);
        if (newState == MAGIC_STOPPED && skill != nullptr && skill->activationType == ACTIVATION_ON_OFF)
            if (C2Spell* spell = MagicFindSpell(spellId))
                spell->on = false;
    }
    // Ends the facing that UpdatePreparing set; otherwise the caster would stay turned to the
    // target after the cast has left its hand.
    if (caster.kind == EID_SOLDIER && old == MAGIC_PREPARING)
        if (CSoldier* soldier = MagicFindSoldier(caster))
            soldier->SetFaceSoldier(0, false);
    if (newState == MAGIC_STOPPED && hasOwnEffect)
        if (CRealmControl* realm = GetLocalRealmControl())
            realm->DestroyMagicDummy(this);
}

void C2Magic::PlayMaintainAnimation()
{
    auto* actor = dynamic_cast<CAnimActor*>(MagicFindObject(caster));
    if (actor == nullptr || skill == nullptr)
        return;
    actor->PlayAnimation(static_cast<E2AnimationType>(skill->maintainAnimationType), 1, -1, true);
    // Read back after the call, so that it holds the type the actor really took on and
    // StopMaintainAnimation can recognise it.
    savedAnimationType = static_cast<int32_t>(actor->GetCurrentType());
}

void C2Magic::StopMaintainAnimation()
{
    if (auto* actor = dynamic_cast<CAnimActor*>(MagicFindObject(caster)))
        if (!actor->IsPending() || static_cast<int32_t>(actor->GetCurrentType()) == savedAnimationType)
            actor->PlayAnimation(ANIM_IDLE, 0, -1, true);
    savedAnimationType = 77;
}
