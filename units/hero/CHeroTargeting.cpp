// The hero's action use without the pointer (the pad's action buttons and the
// interaction key), where a cast aims, whether a remembered target may still
// be aimed at, and the walk to an object to use it.
#include "units/hero/CHero.h"

#include "app/main/CMainCore.h"
#include "audio/AudioSoundTables.h"
#include "audio/CAudioManager.h"
#include "cameras/CCameraManager.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/S2QuadNetPoint.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CSkillArea.h"
#include "ui/C2UI.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "world/actors/CActor.h"

#include <algorithm>
#include <cmath>

namespace
{
using AFilterList = C2Selector::AFilterList;

constexpr int32_t kHeroTargetingPadStickKey = 9; // the element of m_Keys set while the stick is out
constexpr float kHeroTargetingObstacleGap = 5.0f;
constexpr uint8_t kHeroTargetingObstacleMask = 6;

// A side other than the three named gives an empty list.
AFilterList HeroTargetingUnitList(ETargetSide side)
{
    AFilterList list;
    if (side == TARGET_SIDE_ALL)
    {
        list.Add(C2Selector::ESF_ENEMY);
        list.Add(C2Selector::ESF_FRIEND);
    }
    else if (side == TARGET_SIDE_OWN)
        list.Add(C2Selector::ESF_FRIEND);
    else if (side == TARGET_SIDE_ENEMY)
        list.Add(C2Selector::ESF_ENEMY);
    return list;
}

// Unlike the unit list, TARGET_SIDE_ALL looks for enemies only here, and a plain point is always
// accepted, so an area cast can do without a unit.
AFilterList HeroTargetingPointList(ETargetSide side)
{
    AFilterList list;
    if (side == TARGET_SIDE_ALL || side == TARGET_SIDE_ENEMY)
        list.Add(C2Selector::ESF_ENEMY);
    else if (side == TARGET_SIDE_OWN)
        list.Add(C2Selector::ESF_FRIEND);
    list.Add(C2Selector::ESF_POINT);
    return list;
}

// Both parts must be set; a holder with a kind but id 0 counts as no target.
bool HeroTargetingIsSet(const SIDHolder& holder)
{
    return holder.id != 0 && holder.kind != 0;
}

float HeroTargetingDistance(const D3DXVECTOR2& a, const D3DXVECTOR2& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

D3DXVECTOR2 HeroTargetingFlat(const D3DXVECTOR3& v)
{
    return D3DXVECTOR2(v.x, v.y);
}

// The reach of a cast at the caster itself with no cast range but an area:
// how far the area travels (the extent the cast's own reach check uses).
float HeroTargetingTravelRange(C2Spell* spell)
{
    D3DXVECTOR3 extent(0.0f, 0.0f, 0.0f);
    spell->GetAreaExtent(extent);
    return extent.y;
}

// A rectangle is measured by its height and a circle by its radius. No area, or one of another
// shape, gives 0, which leaves the search range of UseActionSlot at 0.
int32_t HeroTargetingAreaSize(const C2Skill* skill)
{
    if (skill->area == nullptr)
        return 0;
    if (const auto* rect = dynamic_cast<const CRectArea*>(skill->area))
        return rect->height;
    if (const auto* circle = dynamic_cast<const CCircleArea*>(skill->area))
        return circle->radius;
    return 0;
}
} // namespace

void CHero::PlayActionFeedback(int32_t feedbackType)
{
    if (CMainCore* core = CMainCore::FindInstance())
        if (CAudioManager* audio = core->GetAudioManager())
            audio->PlayFeedbackSound(static_cast<EFeedbackSoundType>(feedbackType));
}

// Rules a target out step by step, and what is left counts as usable. Life and side are tested for
// soldiers only; a target of another kind is judged by distance alone.
bool CHero::IsTargetInSkillRange(C2Spell* spell, bool force, const SIDHolder& target)
{
    const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
    if (skill == nullptr || !HeroTargetingIsSet(target) || spell->GetCasterHolder().kind != EID_SOLDIER)
        return false;
    const CCastTarget aim = skill->GetFirstCastTarget();
    if (target.kind == EID_SOLDIER)
    {
        CEntityManager* entities = CMainCore::FindEntityManager();
        CSoldier* soldier = entities != nullptr ? entities->GetSoldier(target.id) : nullptr;
        if (soldier == nullptr || !soldier->IsAlive())
            return false;
        if (aim.targetSoldierSide == TARGET_SIDE_ENEMY && !soldier->IsEnemy(this))
            return false;
        if (aim.targetSoldierSide == TARGET_SIDE_OWN && soldier->IsEnemy(this))
            return false;
    }
    float range = static_cast<float>(skill->castRange);
    // The reach is measured from the hero's edge: a cast range of 300 and a radius of 20 allow 320
    // between the two positions.
    float reach = range + GetRadiusTowards(nullptr);
    if (aim.castTarget == CAST_TARGET_CASTER && skill->castRange == 0 && skill->area != nullptr)
    {
        range = HeroTargetingTravelRange(spell);
        if (range > 0.0f)
            reach = range + GetRadiusTowards(nullptr);
    }
    // Distance counts only for a forced or instant cast with a range above 0; otherwise a far
    // target passes. A target without an actor passes too, which is why ResolveSkillTarget looks
    // the actor up again before using it.
    if ((force || skill->instantCast) && range > 0.0f)
    {
        CActor* actor = CActor::FindActor(target);
        if (actor != nullptr &&
            HeroTargetingDistance(HeroTargetingFlat(GetPosition()), HeroTargetingFlat(actor->GetPosition())) > reach)
            return false;
    }
    return true;
}

// Fills the point and target of a cast in two stages: first from the remembered target, if it
// still qualifies, and otherwise from what lies under the cursor. The point may already be
// overwritten when the answer is false, so callers may use the results only after true.
bool CHero::ResolveSkillTarget(C2Spell* spell, bool force, D3DXVECTOR2& point, SIDHolder& target,
                               bool targetRequired, const SIDHolder& remembered)
{
    const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
    if (skill == nullptr || spell->GetCasterHolder().kind != EID_SOLDIER)
        return false;
    const CCastTarget aim = skill->GetFirstCastTarget();

    if (IsTargetInSkillRange(spell, force, remembered))
    {
        if (CActor* object = CActor::FindActor(remembered))
        {
            const D3DXVECTOR2 at = HeroTargetingFlat(object->GetPosition());
            // A qualifying remembered target settles the cast without touching the selector. The
            // point is its position in all three cases; an area cast gets no target, as only the
            // place matters. Other kinds of cast go on to the cursor stage.
            switch (aim.castTarget)
            {
            case CAST_TARGET_CASTER:
                target = spell->GetCasterHolder();
                point = at;
                return true;
            case CAST_TARGET_SOLDIER:
                // The unit the skill acts on stays the target; aiming a heal
                // at an ally must not heal the caster instead.
                target = remembered;
                point = at;
                return true;
            case CAST_TARGET_AREA:
                target = SIDHolder();
                point = at;
                return true;
            default:
                break;
            }
        }
    }

    C2Selector* selector = C2Selector::GetInstance();
    // The selector is shared, and the update below refills it with this cast's own filter. Each
    // way out from here on must run the unfiltered update and put this saved target back, or the
    // selection would change with every cast.
    const SIDHolder saved = selector->GetTarget();
    const D3DXVECTOR2 own = HeroTargetingFlat(GetPosition());
    point = HeroTargetingFlat(*selector->GetTargetPosition(true));
    // With the pointer over the interface, whatever lies behind it must not be aimed at, so
    // soldier and area casts fail. Casts on the caster or his own player need no cursor and still
    // go through.
    const bool uiFree = !PointerOverUI;
    float range = static_cast<float>(skill->castRange);
    float reach = range + GetRadiusTowards(nullptr);
    SIDHolder picked;

    const AFilterList units = HeroTargetingUnitList(aim.targetSoldierSide);
    selector->Update(0.0f, &units);
    const SIDHolder& current = selector->GetTarget();
    bool failed = false;
    switch (aim.castTarget)
    {
    case CAST_TARGET_CASTER:
        if (range == 0.0f && skill->area != nullptr)
        {
            range = HeroTargetingTravelRange(spell);
            if (range > 0.0f)
                reach = range + GetRadiusTowards(nullptr);
        }
        // The target of such a cast is the caster himself. The enemy under the cursor is kept only
        // as the pick, which supplies the point and satisfies targetRequired.
        if (aim.targetSoldierSide == TARGET_SIDE_ENEMY)
            picked = current;
        target = spell->GetCasterHolder();
        break;
    case CAST_TARGET_SOLDIER:
        if (!uiFree)
            failed = true;
        else if (current.kind == EID_SOLDIER)
        {
            // The unit under the cursor is what the cast picked, so that a
            // cast that must have a target takes it.
            target = current;
            picked = current;
        }
        else if (aim.targetSoldierSide == TARGET_SIDE_OWN)
        {
            // An own-side cast with no unit under the cursor falls back on the hero himself, so a
            // heal never needs careful aim.
            target = SIDHolder(EID_SOLDIER, id);
            picked = target;
        }
        else
            failed = true;
        break;
    case CAST_TARGET_OWN_PLAYER:
    {
        CEntityManager* entities = CMainCore::FindEntityManager();
        auto* caster = entities != nullptr
                           ? dynamic_cast<CSoldier*>(entities->FindObject(EID_SOLDIER, spell->GetCasterHolder().id))
                           : nullptr;
        if (caster == nullptr)
            failed = true;
        else
            target = SIDHolder(EID_PLAYER, caster->GetPlayerId());
        break;
    }
    case CAST_TARGET_AREA:
        if (!uiFree)
            failed = true;
        else if (current.kind != EID_SOLDIER)
        {
            // Bare ground must be a real point on a known quad that shares no obstacle bit with
            // the hero: quad flags 6 against an obstacle type of 2 leave 2 and the cast fails.
            // With a soldier under the cursor this test is skipped.
            const S2QuadNetPoint* quad = selector->GetGroundQuad();
            if (!selector->HasGroundPoint() || quad == nullptr || quad->m_nGroundType == 8 ||
                (quad->m_nObstacleFlags & GetObstacleType()) != 0)
                failed = true;
        }
        if (!failed)
            picked = current;
        break;
    default:
        failed = true;
        break;
    }
    if (failed)
    {
        selector->Update(0.0f, nullptr);
        selector->SetTarget(saved);
        return false;
    }

    CEntityManager* entities = CMainCore::FindEntityManager();
    CSoldier* pickedSoldier =
        picked.kind == EID_SOLDIER && entities != nullptr ? entities->GetSoldier(picked.id) : nullptr;
    // A forced cast starts from where the hero stands, so the point is pulled in to what he can
    // reach. In other cases the point moves onto the picked soldier, if there is one.
    if (force && range > 0.0f)
    {
        D3DXVECTOR2 away(point.x - own.x, point.y - own.y);
        const float length = std::sqrt(away.x * away.x + away.y * away.y);
        // The guard prevents a division by zero when the cursor is exactly on the hero; the point
        // then stays where it is.
        if (length > 0.0f)
        {
            away = D3DXVECTOR2(away.x / length, away.y / length);
            // From (0, 0) towards (300, 400) the length is 500; with a range of 250 the point
            // becomes (150, 200). A nearer point keeps its own distance.
            const float kept = std::min(length, range);
            point = D3DXVECTOR2(own.x + away.x * kept, own.y + away.y * kept);
            CGLBattleCore* battle = CMainCore::FindBattleCore();
            D3DXVECTOR2 crossing;
            SPlacementCheckerObstacleIndex edge;
            if (battle != nullptr &&
                battle->GetNearestObstacle(own, point, crossing, edge, kHeroTargetingObstacleMask, 0, -1, -1.0f, true))
            {
                // The point stops short of the obstacle by the gap: a crossing 120 away leaves
                // 115. One only 3 away would give -2, which would put the point behind the hero,
                // so it is held at 0.
                const float before =
                    std::max(HeroTargetingDistance(own, crossing) - kHeroTargetingObstacleGap, 0.0f);
                point = D3DXVECTOR2(own.x + away.x * before, own.y + away.y * before);
            }
        }
        // Dropping a pick beyond reach makes a cast with targetRequired fail at the end.
        if (pickedSoldier != nullptr &&
            HeroTargetingDistance(own, HeroTargetingFlat(pickedSoldier->GetPosition())) > reach)
            picked = SIDHolder();
    }
    else if (pickedSoldier != nullptr)
        point = HeroTargetingFlat(pickedSoldier->GetPosition());

    selector->Update(0.0f, nullptr);
    selector->SetTarget(saved);
    return !(targetRequired && !HeroTargetingIsSet(picked));
}

void CHero::InteractWith(const SIDHolder& holder)
{
    CActor* actor = CActor::FindActor(holder);
    if (actor == nullptr || actor->GetInteractionType() == 0 || !actor->IsInteractionEnabled())
        return;
    SBattleCommand command(SBattleCommand::KIND_INTERACT, 1);
    command.UnitId = static_cast<int32_t>(id);
    // A chest that can be attacked has to be struck open, so the command becomes an attack on the
    // same target.
    if (holder.kind == EID_TREASURE_CHEST && actor->IsAttackable())
        command.Kind = SBattleCommand::KIND_ATTACK;
    command.Target = holder;
    // The target and the pending action are in place before the command is given, so whatever
    // GiveCommand sets off already finds them.
    m_InteractTarget = holder;
    m_PendingAction = 4;
    GiveCommand(command);
}

// Type 1 works an action slot and type 4 interacts; others do nothing. Instant skills are handled
// first and aim with the cursor through ResolveSkillTarget. Everything after them aims by a
// direction, either the hero's facing or the pad stick turned by the camera, and searches for
// targets along it.
void CHero::UseActionSlot(int32_t type, int32_t index, bool held, bool released)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (!IsAlive() || HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE) || battle == nullptr ||
        battle->GetCinematicCount() > 0)
        return;
    const SHeroAction entry = GetActionSlot(index, 0);
    C2Spell* spell = entry.m_Kind == ACTION_SLOT_SKILL && entry.m_SkillId != 0 ? FindSpell(entry.m_SkillId) : nullptr;
    const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;

    // The interaction key reads slot 0's entry too, but it only ever interacts.
    if (type == 1 && skill != nullptr && skill->instantCast)
    {
        // Releasing the button only ends the hold; the cast itself went out on the press. Each
        // path in this block returns, so an instant skill never reaches the code for ordinary
        // casts.
        if (released)
        {
            m_HeldSlot = -1;
            m_TargetLostTime = 0;
            return;
        }
        if (spell->CanCast())
        {
            SBattleCommand cast(SBattleCommand::KIND_CAST, 1);
            cast.SkillId = entry.m_SkillId;
            cast.UnitId = static_cast<int32_t>(id);
            if (ResolveSkillTarget(spell, true, cast.Point, cast.Target, false, SIDHolder()))
            {
                cast.Extras = GetEffectiveSlotActions(index);
                SendHeroCast(cast);
                // The cooldown starts at once, without waiting for an answer to the message. The
                // slot counts as held only after a cast that was really sent.
                spell->StartCooldown();
                m_HeldSlot = index;
            }
            return;
        }
        // Mana equal to the cost is enough, so 30 mana against a cost of 30 reports that the hero
        // can't do it for some other reason. A cast that merely found no target gives no sound.
        PlayActionFeedback(m_Mana >= static_cast<float>(spell->GetManaCost(-1)) ? FEEDBACK_HERO_CANT_DO
                                                                               : FEEDBACK_HERO_NOT_ENOUGH_MANA);
        return;
    }

    D3DXVECTOR2 direction;
    GetDirection2D(direction);
    if (battle->GetKeys()[kHeroTargetingPadStickKey] != 0)
    {
        D3DXVECTOR2 stick;
        D3DXVec2Normalize(&stick, &battle->GetPadStick());
        const S2CameraParams& camera = CCameraManager::GetInstance()->GetCameraParams();
        D3DXVECTOR3 view = camera.vTarget - camera.vEye;
        D3DXVec3Normalize(&view, &view);
        D3DXVECTOR3 side;
        D3DXVec3Cross(&side, &view, &camera.vUp);
        D3DXVec3Normalize(&side, &side);
        // Turns the stick from screen to world. With the camera looking along +y and up along +z,
        // side is (1, 0, 0): stick (0, 1) becomes (0, 1) and stick (1, 0) becomes (-1, 0). A
        // tilted view loses length when its z is dropped, so the result is normalized again.
        const D3DXVECTOR2 turned(view.x * stick.y - side.x * stick.x, view.y * stick.y - side.y * stick.x);
        D3DXVec2Normalize(&direction, &turned);
    }

    if (type == 4)
    {
        C2Selector* selector = C2Selector::GetInstance();
        const SIDHolder saved = selector->GetTarget();
        AFilterList list;
        list.Add(C2Selector::ESF_INTERACTION);
        list.Add(C2Selector::ESF_CHEST);
        list.Add(C2Selector::ESF_LOOT);
        selector->Update(0.0f, &list);
        // The find is copied before the selector gets its old target back. Interaction is handled
        // ahead of the ghost test below, so a ghost can still interact but not use action slots.
        const SIDHolder found = selector->GetTarget();
        if (HeroTargetingIsSet(found))
            InteractWith(found);
        selector->SetTarget(saved);
        return;
    }
    if (type != 1 || HasSoldierFlag(SOLDIERFLAG_GHOST))
        return;

    if (released)
    {
        if (skill != nullptr && !skill->useAsAttack && skill->activationType == ACTIVATION_ON_OFF)
        {
            // Letting go ends an on-off skill: cast flag 0 switches it off, as flag 1 further down
            // switches it on.
            SBattleCommand off(SBattleCommand::KIND_CAST, 1);
            off.SkillId = entry.m_SkillId;
            off.UnitId = static_cast<int32_t>(id);
            off.CastFlag = 0;
            GiveCommand(off);
            turnRequested = false;
        }
        return;
    }
    if (held && skill != nullptr && skill->activationType == ACTIVATION_ON_OFF)
    {
        const D3DXVECTOR3& ground = *C2Selector::GetInstance()->GetTargetPosition(false);
        D3DXVECTOR2 face(ground.x - GetPosition().x, ground.y - GetPosition().y);
        D3DXVec2Normalize(&face, &face);
        // While an on-off skill is held, the hero only keeps turning towards the cursor and no new
        // command is given. The value passed is a unit direction from the hero, not a place in the
        // world.
        SetFacePoint(D3DXVECTOR3(face.x, face.y, 0.0f), false);
        return;
    }
    // A held button waits for the current shot's animation to end; a fresh press is not held back
    // by it.
    if (battle->IsClickConsumed() != 0 || (held && IsShootAnimation(GetCurrentType())))
        return;

    const D3DXVECTOR2 own = HeroTargetingFlat(GetPosition());
    if (entry.m_Kind == ACTION_SLOT_ATTACK)
    {
        SBattleCommand attack(SBattleCommand::KIND_ATTACK, 1);
        attack.UnitId = static_cast<int32_t>(id);
        // For an attack the point holds a unit direction, not a position. It starts as the hero's
        // own direction and is replaced by the one towards an enemy if the search finds any, so a
        // blow without a target still goes somewhere.
        attack.Point = direction;
        const bool ranged = !m_FirstWeaponSet;
        const float range = ranged ? GetShootingRange() : GetMeleeRange() + GetRadiusTowards(nullptr);
        AFilterList enemies;
        enemies.Add(C2Selector::ESF_ENEMY);
        D3DXVECTOR2 found;
        if (C2Selector::GetInstance()->FindTargetNear(this, direction, range, enemies, &found, &attack.Target,
                                                      ranged ? 0.0f : 1.0f, ranged ? 1.0f : 0.0f, !ranged))
        {
            D3DXVECTOR2 towards(found.x - own.x, found.y - own.y);
            D3DXVec2Normalize(&attack.Point, &towards);
        }
        if (IsInFinishingAttack())
            return;
        m_PendingAction = 1;
        if (entry.m_SkillId != 0)
        {
            C2Spell* strike = FindSpell(entry.m_SkillId);
            if (strike == nullptr)
                return;
            // A strike that can't be cast now leaves the command without a skill, and the attack
            // still goes out. The slot's extras are sent in both cases.
            if (strike->CanCast())
                attack.SkillId = entry.m_SkillId;
            attack.Extras = GetEffectiveSlotActions(index);
        }
        GiveCommand(attack);
        return;
    }
    if (entry.m_Kind != ACTION_SLOT_SKILL || skill == nullptr || skill->useAsAttack)
        return;

    // The place at full cast range straight ahead: from (10, 20) facing (1, 0) with a range of 300
    // it is (310, 20). On-off skills aim there without searching for a target.
    const D3DXVECTOR2 ahead(own.x + direction.x * static_cast<float>(skill->castRange),
                            own.y + direction.y * static_cast<float>(skill->castRange));
    const bool soldierCaster = spell->GetCasterHolder().kind == EID_SOLDIER;
    if (!spell->CanCast() || !soldierCaster)
        return;
    SBattleCommand cast(SBattleCommand::KIND_CAST, 1);
    cast.SkillId = entry.m_SkillId;
    cast.UnitId = static_cast<int32_t>(spell->GetCasterHolder().id);
    if (skill->activationType == ACTIVATION_ON_OFF)
    {
        cast.CastFlag = 1;
        cast.Point = ahead;
        cast.Extras = GetEffectiveSlotActions(index);
        GiveCommand(cast);
        return;
    }
    if (!CanExecuteCommand(cast))
        return;
    // Nothing beyond sight may be picked, so a cast range of 2000 with a sight range of 900
    // searches 900.
    float range = std::min(static_cast<float>(skill->castRange), C2ConstArray::GetFloat(ConstId::SIGHT_RANGE));
    const CCastTarget aim = skill->GetFirstCastTarget();
    C2Selector* selector = C2Selector::GetInstance();
    switch (aim.castTarget)
    {
    case CAST_TARGET_CASTER:
        cast.Target = spell->GetCasterHolder();
        if (aim.targetSoldierSide == TARGET_SIDE_ENEMY)
        {
            // A skill around the caster often has no cast range, and a search with range 0 would
            // be pointless, so its area size stands in. Only the enemy side needs something found;
            // other casts on the caster go out without a search.
            if (range == 0.0f)
                range = static_cast<float>(HeroTargetingAreaSize(skill));
            AFilterList list;
            list.Add(C2Selector::ESF_ENEMY);
            list.Add(C2Selector::ESF_POINT);
            if (!selector->FindTargetNear(this, direction, range, list, &cast.Point, nullptr, 0.0f, 1.0f, false))
                return;
        }
        break;
    case CAST_TARGET_SOLDIER:
    {
        SIDHolder found;
        // With nobody found, an own-side skill falls on the hero, as in ResolveSkillTarget; any
        // other is given up before anything is sent.
        if (selector->FindTargetNear(this, direction, range, HeroTargetingUnitList(aim.targetSoldierSide), nullptr,
                                     &found, 0.0f, 1.0f, false))
            cast.Target = found;
        else if (aim.targetSoldierSide == TARGET_SIDE_OWN)
            cast.Target = SIDHolder(EID_SOLDIER, id);
        else
            return;
        break;
    }
    case CAST_TARGET_OWN_PLAYER:
    {
        CEntityManager* entities = CMainCore::FindEntityManager();
        auto* caster = entities != nullptr
                           ? dynamic_cast<CSoldier*>(entities->FindObject(EID_SOLDIER, spell->GetCasterHolder().id))
                           : nullptr;
        if (caster == nullptr)
            return;
        cast.Target = SIDHolder(EID_PLAYER, caster->GetPlayerId());
        break;
    }
    case CAST_TARGET_AREA:
        if (!selector->FindTargetNear(this, direction, range, HeroTargetingPointList(aim.targetSoldierSide),
                                      &cast.Point, nullptr, 0.0f, 1.0f, false))
            return;
        break;
    default:
        return;
    }
    // Reached only once a target or point is settled, so a failed search leaves the pending action
    // as it was.
    m_PendingAction = 2;
    battle->IssueCommand(cast);
}

// Used for instant casts, which go straight to the game control as a serialized command instead of
// through GiveCommand. Without a control nothing is sent.
void CHero::SendHeroCast(SBattleCommand& cast)
{
    CClientGameControl* control = CMainCore::FindGameControl();
    if (control == nullptr)
        return;
    C2Archive archive;
    cast.Serialize(archive);
    control->SendArchiveMessage(0, EGCM_HERO_CAST, archive, true, 0);
}
