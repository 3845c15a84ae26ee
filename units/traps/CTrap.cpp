/*
 * Places a lair trap in the world, watches its areas, casts its spells when units step in, and
 * runs the cage variant that releases a monster. Build has to come first: it turns the trap type's
 * skills into spell entries, and without an entry Update returns at once. For an entry that passes
 * CanTrigger, Update gathers the units in the trigger area, casts, and calls OnTriggered, which
 * the cage overrides to spawn its monster. The cage then advances through the timers in
 * UpdateState and through SetState, whose later states are requested by animation event info. Both
 * classes work on the same spells list, and the owner is known only from the first entry's trigger
 * area.
 */
#include "units/traps/CTrap.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamedata/map/C2MapTrapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/battle/CPlacementChecker.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CLairTrapGrid.h"
#include "items/CTrapPropertiesMap.h"
#include "items/DirectionFlags.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "profile/character/CCharacterProfile.h"
#include "render/models/S2ModelInstance.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "units/animation/CAnimEventInfoKetrecState.h"
#include "units/battleworld/CWorld.h"
#include "units/components/CComponent_Modifier.h"
#include "units/soldier/CSoldier.h"
#include "foundation/HashName.h"
#include "skills/C2Spell.h"
#include "skills/CSkillArea.h"
#include "units/registry/CEntityManager.h"
#include "units/traps/CMonsterTrap.h"

#include <algorithm>
#include <climits>
#include <cmath>

uint32_t CTrap::GetMonsterTrapTypeId()
{
    // Hashed on the first call and kept, so later calls only read the value.
    static const uint32_t id = HashNameA("ketrecmonster");
    return id;
}

// The choice compares the name hash, which is the form trapTypeId has until Build replaces it with
// the type's own id.
CTrap* CTrap::Create(uint32_t typeId)
{
    if (typeId == GetMonsterTrapTypeId())
        return new CMonsterTrap(typeId);
    return new CTrap(typeId);
}

CTrap::CTrap(uint32_t typeId) : CAnimActor(EID_TRAP), trapTypeId(typeId)
{
    CreateComponent(COMPONENT_EFFECT);
}

CTrap::~CTrap()
{
    // The areas belong to the entries and are deleted here, but the spells were made by the entity
    // registry in Build and have to go back through it.
    CEntityManager* entities = CMainCore::FindEntityManager();
    for (STrapSpell& entry : spells)
    {
        delete entry.triggerArea;
        delete entry.guardArea;
        if (entry.spell != nullptr && entities != nullptr)
            entities->DeleteSpell(entry.spell);
    }
    spells.Clear();
}

CMonsterTrap::~CMonsterTrap()
{
    DeleteBlocker();
}

namespace
{
// Null when the core, its type map or the type itself is absent; callers have to test the result.
const STrapProperties* TrapTypeOf(uint32_t typeId)
{
    CMainCore* core = CMainCore::FindInstance();
    CTrapPropertiesMap* types = core != nullptr ? core->GetTrapPropertiesMap() : nullptr;
    return types != nullptr ? types->Find(typeId) : nullptr;
}

CLairTrapGrid* TrapLairGrid()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    return profile != nullptr ? profile->LairTrapGrid : nullptr;
}

// Ground height under a point on whichever subnet covers it, or 0 while no navigation net exists.
float TrapGroundHeight(float x, float y)
{
    const C2QuadNet* net = CMainCore::FindQuadNet();
    return net != nullptr ? net->GetHeightAt(C2QuadNet::kAnySubNet, x, y) : 0.0f;
}

// A rectangle centred on the cell offset, sized in cells. The trap types give
// the sizes already turned to the facing, width along x and depth along y, so
// the rectangle keeps the +y axis whatever the facing.
CRectArea* TrapMakeArea(const D3DXVECTOR3& position, const D3DXVECTOR2& offset, float width, float depth,
                        float cellSize, int32_t ownerId)
{
    auto* area = new CRectArea();
    // The position is in world units and the offset in cells, so only the offset is scaled: with a
    // cell size of 40, an offset of 1.5 moves the centre by 60.
    area->position = D3DXVECTOR3(position.x + offset.x * cellSize, position.y + offset.y * cellSize, position.z);
    area->direction = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
    // The sizes are whole units in the area record; a cell fraction rounds down.
    area->width = static_cast<int32_t>(width * cellSize);
    // Truncated like the width: a depth of 0.33 cells at cell size 50 is 16.5 and is stored as 16.
    // The current length is taken from the stored value so that the two agree.
    area->height = static_cast<int32_t>(depth * cellSize);
    area->currentLength = static_cast<float>(area->height);
    area->centered = true;
    // The owner travels in the area's source; CTrap::GetPlayer reads it back from the first entry.
    area->source = SIDHolder(EID_PLAYER, static_cast<uint32_t>(ownerId));
    return area;
}

// Id 0, an unknown id and a dead soldier all give null, so the cage code handles a killed monster
// and a removed one in the same way.
CSoldier* TrapLiveSoldier(int32_t id)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    CSoldier* soldier = entities != nullptr && id != 0 ? entities->GetSoldier(static_cast<uint32_t>(id)) : nullptr;
    return soldier != nullptr && soldier->IsAlive() ? soldier : nullptr;
}
} // namespace

// Null before Build has added an entry, since the trap keeps no owner field of its own.
CPlayer* CTrap::GetPlayer()
{
    if (spells.IsEmpty() || spells[0].triggerArea == nullptr)
        return nullptr;
    CEntityManager* entities = CMainCore::FindEntityManager();
    return entities != nullptr ? entities->GetPlayer(spells[0].triggerArea->source.id) : nullptr;
}

// Called by Update after the cast has been made, so a plain trap has only its animation left to
// play.
void CTrap::OnTriggered()
{
    PlayActionAnimation(ANIM_CASTSPELL, 0, false, 0.0f, false, -1);
}

bool CTrap::CanCastSpell(C2Spell* spell)
{
    return armed && GetLocalRealmControl() != nullptr && spell != nullptr && spell->CanCast();
}

// Looks for a reason to hold fire, then leaves the spell's own readiness to CanCastSpell. It does
// not look at the trigger area; Update does that afterwards.
bool CTrap::CanTrigger(STrapSpell& trapSpell)
{
    if (!armed || GetLocalRealmControl() == nullptr)
        return false;
    if (trapSpell.guardArea != nullptr)
    {
        A2Array<SIDHolder> inside;
        trapSpell.guardArea->GatherTargets(inside, 1);
        CEntityManager* entities = CMainCore::FindEntityManager();
        if (entities == nullptr)
            return false;
        for (const SIDHolder& holder : inside)
        {
            if (holder.kind != EID_SOLDIER)
                continue;
            CSoldier* soldier = entities->GetSoldier(holder.id);
            // Dead soldiers and ordinary units in the guard area do not hold the trap back.
            if (soldier == nullptr || !soldier->IsAlive() || !soldier->IsHero())
                continue;
            const CUnitProperties* properties = soldier->GetUnitProperties();
            // One living hero that is not a companion is enough to hold fire. A hero without
            // properties counts as such a hero.
            if (properties == nullptr || !properties->iscompanion)
                return false;
        }
    }
    return CanCastSpell(trapSpell.spell);
}

// Sets up the trap once: a second call, or an unknown type, changes nothing. Despite its name,
// cell is used directly as the world position, unlike the area offsets, which are counted in
// cells.
void CTrap::Build(const D3DXVECTOR2& cell, int32_t directionFlag, int32_t ownerId)
{
    CMainCore* core = CMainCore::FindInstance();
    const STrapProperties* type = TrapTypeOf(trapTypeId);
    if (type == nullptr || !spells.IsEmpty())
        return;
    const D3DXVECTOR3 position(cell.x, cell.y, TrapGroundHeight(cell.x, cell.y));
    D3DXVECTOR2 facing(0.0f, 0.0f);
    FlagToDirection(directionFlag, facing);
    SetPosition(position);
    SetDirection(D3DXVECTOR3(facing.x, facing.y, 0.0f));

    CLairTrapGrid* grid = TrapLairGrid();
    const float cellSize = grid != nullptr ? grid->GetCellSize() : 0.0f;
    // Written as a negated test so that a missing grid (0), a negative size and NaN all stop here.
    // The trap then has its position and facing but no spells and no model.
    if (!(cellSize > 0.0f))
        return;
    // From here on the id is the type's own one, which the model and animation lookups below use.
    trapTypeId = static_cast<uint32_t>(type->id);

    CEntityManager* entities = CMainCore::FindEntityManager();
    C2SkillMap* skills = core != nullptr ? core->GetSkillMap() : nullptr;
    for (int32_t i = 0; i < type->Skills.GetCount(); ++i)
    {
        D3DXVECTOR2 offset(0.0f, 0.0f);
        D3DXVECTOR2 guardOffset(0.0f, 0.0f);
        float width = 0.0f, depth = 0.0f, guardWidth = 0.0f, guardDepth = 0.0f;
        if (!type->GetActivationArea(i, directionFlag, offset, width, depth, false))
            continue;
        type->GetActivationArea(i, directionFlag, guardOffset, guardWidth, guardDepth, true);
        STrapSpell entry;
        entry.triggerArea = TrapMakeArea(position, offset, width, depth, cellSize, ownerId);
        // The guard area's second size is the trigger area's.
        entry.guardArea = TrapMakeArea(position, guardOffset, guardWidth, depth, cellSize, ownerId);
        C2Skill* skill = skills != nullptr ? skills->Find(type->Skills[i].skill) : nullptr;
        // The entry is added even when no spell could be made: Update passes over it, yet its
        // trigger area still tells GetPlayer the owner.
        if (skill != nullptr && entities != nullptr)
            entry.spell = entities->CreateSpell(skill, SIDHolder(this));
        spells.Add(entry);
    }
    if (grid != nullptr)
        SetSpellStrength(grid->GetTrapDamageBonus());

    CGLBattleCore* battle = CMainCore::FindBattleCore();
    SetModel(static_cast<int32_t>(trapTypeId), battle != nullptr ? battle->FindModelAnimations(trapTypeId) : nullptr);
    PlayAnimation(ANIM_IDLE, 0, -1, false);
    if (type->ReadyEffect.GetLength() > 0)
        LoadObjectEffect(0, type->ReadyEffect);
}

// Gives every spell one percentage damage bonus built from difficulty, player count and the
// caller's bonus. Calling it again replaces the earlier bonus of the same source. It works on
// existing spells, so Build calls it after filling the list.
void CTrap::SetSpellStrength(float bonus)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CWorld* world = battle != nullptr ? battle->GetWorld() : nullptr;
    const SIDHolder source = world != nullptr ? SIDHolder(EID_WORLD, world->id) : SIDHolder(EID_WORLD, 0);

    CClientGameControl* control = CMainCore::FindGameControl();
    // A missing game control or an empty user list counts as one player, which makes the
    // per-player part below zero.
    const int32_t players = control != nullptr ? std::max<int32_t>(control->GetUsers().GetCount(), 1) : 1;
    CCharacterProfile* profile = CMainCore::FindProfile();
    const C2GameStateData* state = profile != nullptr ? profile->GetGameState() : nullptr;
    float d = 0.0f;
    // Without a game state the value is -1, which falls to the default and leaves the difficulty
    // part at 0.
    switch (state != nullptr ? state->difficulty : -1)
    {
    case 0: d = C2ConstArray::GetFloat(ConstId::SOLDIER_CASUAL_MULTIPLIER_HP); break;
    case 1: d = C2ConstArray::GetFloat(ConstId::SOLDIER_NORMAL_MULTIPLIER_HP); break;
    case 2: d = C2ConstArray::GetFloat(ConstId::SOLDIER_HARD_MULTIPLIER_HP); break;
    case 3: d = C2ConstArray::GetFloat(ConstId::SOLDIER_HEROIC_MULTIPLIER_HP); break;
    default: break;
    }
    C2Modifier modifier;
    modifier.priorityGroup = MODIFIER_PRIORITY_BONUS_PERCENT;
    modifier.property = PROPERTY_DAMAGE;
    // The parts are fractions and the modifier is in percent. For example, with a difficulty part
    // of 0.5, 0.25 per extra player, three players and a bonus of 0.1, the value is (0.5 + 0.25 *
    // 2 + 0.1) * 100 = 110.
    modifier.value =
        (d + C2ConstArray::GetFloat(ConstId::SOLDIER_HP_MULTIPLIER_PER_PLAYER) * static_cast<float>(players - 1) +
         bonus) *
        100.0f;
    for (STrapSpell& entry : spells)
    {
        if (entry.spell == nullptr)
            continue;
        auto* modifiers = static_cast<CComponent_Modifier*>(entry.spell->GetComponent(COMPONENT_MODIFIER));
        if (modifiers == nullptr)
            continue;
        // Removing first keeps repeated calls from stacking. It takes away whatever else this
        // spell holds from the same world source too.
        modifiers->RemoveModifiersOfSource(source);
        modifiers->AddModifier(source, modifier);
    }
}

void CTrap::Update(float dtMs)
{
    if (spells.IsEmpty())
        return;
    // Runs before the used-up test, so a cage that has fired its single shot still opens and
    // closes.
    UpdateState(dtMs);
    if (!usedUp)
    {
        const STrapProperties* type = nullptr;
        bool typeLooked = false;
        for (int32_t i = 0; i < spells.GetCount(); ++i)
        {
            STrapSpell& entry = spells[i];
            if (entry.spell == nullptr)
                continue;
            entry.spell->Update(dtMs);
            if (entry.triggerArea == nullptr || !CanTrigger(entry))
                continue;
            // Played whenever the entry could fire, before it is known whether a unit is inside; a
            // successful cast clears the effects again.
            PlayObjectEffect(0, 0, 0, 0, 0, 0);
            if (!typeLooked)
            {
                // The type is known by its name before Build and by its model after.
                type = TrapTypeOf(trapTypeId);
                // Set even when the lookup finds nothing, so the type is searched for at most once
                // per update.
                typeLooked = true;
            }
            D3DXVECTOR2 castDirection(0.0f, -1.0f);
            if (type != nullptr && i < type->Skills.GetCount())
                castDirection = type->Skills[i].orientation;
            // The skill's orientation is stored for an unturned trap and is turned here to the
            // trap's facing. The default above is used when the type is unknown.
            RotateByFlag(GetFacingDirection(), castDirection);
            A2Array<SIDHolder> inside;
            entry.triggerArea->GatherTargets(inside, 2);
            // The order matters: OnCast is asked only once a unit is inside, so an empty area
            // never starts a cast.
            if (inside.IsEmpty() || !entry.spell->OnCast())
                continue;
            ClearObjectEffects();
            const D3DXVECTOR3 direction(castDirection.x, castDirection.y, 0.0f);
            const C2Skill* skill = entry.spell->GetSkill();
            // A spell aimed at a soldier takes the first unit gathered; any other is cast at the
            // trap's own position, not at the unit that set it off.
            if (skill != nullptr && skill->GetFirstCastTarget().castTarget == CAST_TARGET_SOLDIER)
                entry.spell->CreateMagic(inside[0], direction);
            else
                entry.spell->CreateMagicAt(GetPosition(), direction);
            // From the next update on, the whole spell loop is skipped, including the spells' own
            // updates.
            if (type != nullptr && type->SingleFiring)
                usedUp = true;
            OnTriggered();
        }
    }
    CAnimActor::Update(dtMs);
}

void CTrap::SnapToGround()
{
    D3DXVECTOR3 position = GetPosition();
    position.z = TrapGroundHeight(position.x, position.y);
    SetPosition(position);
}

// Reads the facing back from the direction vector that Build set, so no separate flag has to be
// kept in step.
int32_t CTrap::GetFacingDirection()
{
    const D3DXVECTOR3& direction = GetDirection();
    return DirectionToFlag(D3DXVECTOR2(direction.x, direction.y));
}

void CTrap::StoreInLair(C2TrapData& data)
{
    CLairTrapGrid* grid = TrapLairGrid();
    if (grid == nullptr)
        return;
    const CLairTrapGrid::Cell* cell = grid->GetTrapCells().Find(id);
    data.id = static_cast<int32_t>(id);
    data.type = static_cast<int32_t>(trapTypeId);
    // A trap that is not in the grid gets INT_MAX on both axes as its mark for "no cell". As a
    // float this becomes 2147483648, so compare it as a float; it no longer fits an int32_t.
    data.position = cell != nullptr ? D3DXVECTOR2(static_cast<float>(cell->first), static_cast<float>(cell->second))
                                    : D3DXVECTOR2(static_cast<float>(INT_MAX), static_cast<float>(INT_MAX));
    data.direction = GetFacingDirection();
}

void CTrap::FillRenderRecord(S2ModelInstance& record)
{
    // Reset first, so fields not set below do not keep values from the caller's previous use of
    // the record.
    record = S2ModelInstance();
    GetWorldMatrix(&record.mWorld, true, true, -1);
    record.nModelId = static_cast<uint32_t>(GetModelId());
    record.nAnimation = GetClipId();
    record.nAnimationTime = static_cast<int32_t>(GetFrameMs());
    record.nPreviousAnimation = GetPreviousClipId();
    record.nPreviousAnimationTime = static_cast<int32_t>(GetPreviousFrameMs());
    record.fBlend = GetBlendWeight();
    // An action that will return to the previous animation plays once; anything else loops.
    record.bLooping = IsReturnPending() ? 0 : 1;
    record.nInstanceId = id;
}

// Replaces the plain trap's reaction: spawns the monster for the trap's owner, fixes it to the
// cage and starts the opening animation. If the spawn fails, the cage stays as it was.
void CMonsterTrap::OnTriggered()
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    const D3DXVECTOR3& position = GetPosition();
    CSoldier* monster = SpawnScriptSoldier(HashName(u"ketrecleny"), C2String(u"TrapMonster_eVagyok"),
                                           D3DXVECTOR2(position.x, position.y), D3DXVECTOR2(1.0f, 0.0f), GetPlayer(),
                                           false, 0, false);
    if (monster == nullptr)
        return;
    monsterId = static_cast<int32_t>(monster->id);
    for (ESOLDIERFLAG flag : {SOLDIERFLAG_UNCONTROLLABLE, SOLDIERFLAG_NOCLIP, SOLDIERFLAG_GHOST, SOLDIERFLAG_HASAPPEARED})
        monster->SetSoldierFlag(flag, true, -1.0f, false);
    monster->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, false, -1.0f, false);
    // Carried by the trap's bone, the monster follows the cage animation until SetState(2) lets it
    // go.
    monster->SetCarrier(SIDHolder(this), GetBodyPartBone(10), false, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
    PlayActionAnimation(ANIM_CASTSPELL, 0, false, 0.0f, false, -1);
    // Asks for state 2 (open) through the animation's event, so opening follows the animation
    // rather than a timer.
    SetPendingEventInfo(new CAnimEventInfoKetrecState(static_cast<int32_t>(id), 2));
    if (cageState != 1 && entities != nullptr)
    {
        cageState = 1;
        // Restarts the clock that UpdateState reads before it places the blocker.
        stateTime = 0.0f;
    }
}

bool CMonsterTrap::CanTrigger(STrapSpell& trapSpell)
{
    if (!CTrap::CanTrigger(trapSpell))
        return false;
    if (CMainCore::FindEntityManager() == nullptr)
        return true;
    // One monster at a time: the last one must be dead or gone and the cage must have closed
    // fully.
    return TrapLiveSoldier(monsterId) == nullptr && cageState == 0;
}

void CMonsterTrap::CreateBlocker()
{
    // Both UpdateState and SetState(2) call this, so whichever comes second finds the blocker and
    // does nothing.
    if (blocker != nullptr)
        return;
    blocker = new CActor(EID_TIMED_MODIFIER);
    blocker->SetPosition(GetPosition());
    blocker->SetSize(D3DXVECTOR3(50.0f, 50.0f, 50.0f));
    // The square of the 50 set above (50 * 50 = 2500); change the two together.
    blocker->SetSizeXSquared(2500.0f);
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (CPlacementChecker* checker = battle != nullptr ? battle->GetPlacementChecker() : nullptr)
        checker->UpdateUnit(blocker);
}

void CMonsterTrap::DeleteBlocker()
{
    if (blocker == nullptr)
        return;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    // The checker was given this pointer in CreateBlocker, so it has to drop it before the actor
    // is deleted.
    if (CPlacementChecker* checker = battle != nullptr ? battle->GetPlacementChecker() : nullptr)
        checker->RemoveUnit(blocker);
    delete blocker;
    blocker = nullptr;
}

void CMonsterTrap::UpdateState(float dtMs)
{
    stateTime += dtMs * 0.001f;
    CSoldier* monster = TrapLiveSoldier(monsterId);
    if (monsterId != 0 && monster == nullptr)
    {
        // Clearing the id makes this run once per monster, so the cooldown starts when the monster
        // dies or vanishes and is not restarted on each update.
        monsterId = 0;
        for (STrapSpell& entry : spells)
        {
            if (entry.spell != nullptr)
                entry.spell->StartCooldown();
        }
    }
    // The blocker already appears in state 1, a second after the spawn, without waiting for the
    // cage to open.
    if (cageState == 1 && blocker == nullptr && stateTime > 1.0f)
        CreateBlocker();
    // The 1.5 s minimum gives the move order time to take effect; without it a monster that has
    // not yet set off would close the cage at once. A monster that stops after 1 s still waits
    // until 1.5 s, and one that walks for 2 s closes it on stopping.
    if (cageState == 2 && (monster == nullptr || !monster->IsMoving()) && stateTime > 1.5f)
        SetState(3);
}

void CMonsterTrap::SetState(int32_t newState)
{
    // The state arrives with animation events that saves and peers carry: a
    // state outside the cycle would leave the cage stuck, so it is ignored.
    if (newState < 0 || newState > 3 || newState == cageState || CMainCore::FindEntityManager() == nullptr)
        return;
    // Stored before the switch, because case 2 may call SetState(3) from inside and that call
    // compares against the new state.
    cageState = newState;
    stateTime = 0.0f;
    CSoldier* monster = TrapLiveSoldier(monsterId);
    switch (newState)
    {
    case 0:
        DeleteBlocker();
        break;
    case 2:
        CreateBlocker();
        if (monster != nullptr)
        {
            // Let go of the carrier before the move order, so the monster can walk by itself.
            monster->SetCarrier(SIDHolder(), -1, false, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
            D3DXVECTOR3 facing = GetDirection();
            facing.z = 0.0f;
            const float length = std::sqrt(facing.x * facing.x + facing.y * facing.y);
            // A zero direction is left as it is, which makes the target below the monster's own
            // position.
            if (length > 0.0f)
                facing *= 1.0f / length;
            const D3DXVECTOR3& at = monster->GetPosition();
            SBattleCommand move(SBattleCommand::KIND_MOVE, 0);
            move.UnitId = monsterId;
            // 55 units ahead in the cage's facing: from (100, 200) with facing (0, 2), scaled to
            // (0, 1), the target is (100, 255).
            move.Point = D3DXVECTOR2(at.x + facing.x * 55.0f, at.y + facing.y * 55.0f);
            if (CGLBattleCore* battle = CMainCore::FindBattleCore())
                battle->IssueCommand(move);
        }
        else
        {
            // With no living monster to wait for, the cage starts closing in the same call.
            SetState(3);
        }
        break;
    case 3:
        FinishPending();
        PlayActionAnimation(ANIM_CASTSPELL_PREPARE, 0, false, 0.0f, false, -1);
        // The closing animation's event brings the cage back to state 0, which removes the blocker
        // and lets CanTrigger pass again.
        SetPendingEventInfo(new CAnimEventInfoKetrecState(static_cast<int32_t>(id), 0));
        if (monster != nullptr)
        {
            // The monster becomes an ordinary controllable, colliding unit only now that it has
            // left the cage. SOLDIERFLAG_HASAPPEARED, also set at the spawn, is left on.
            for (ESOLDIERFLAG flag : {SOLDIERFLAG_UNCONTROLLABLE, SOLDIERFLAG_NOCLIP, SOLDIERFLAG_GHOST})
                monster->SetSoldierFlag(flag, false, -1.0f, false);
        }
        break;
    default:
        break;
    }
}
