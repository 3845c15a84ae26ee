// The hero's action slots under the mouse: what a press, a held button and a
// release of one slot make the hero do (attack what is under the cursor,
// cast, keep a channelled skill on, interact, or walk to the clicked ground).
#include "units/hero/CHero.h"

#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "audio/AudioSoundTables.h"
#include "cameras/CCameraManager.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/GameWindows.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/quadnet/S2QuadNetPoint.h"
#include "quests/CTutorialManager.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CSkillArea.h"
#include "skills/EffectPlayback.h"
#include "ui/C2UI.h"
#include "ui/C2Window.h"
#include "units/battleworld/CWorld.h"
#include "units/registry/CEntityManager.h"
#include "world/actors/CActor.h"

#include <cmath>

namespace
{
// Both limits are squares, to be compared with HeroUseDistanceSq without taking a root; a new
// distance must be squared here too.
constexpr float kHeroUseRepeatedClickSq = 100.0f;        // 10 units
constexpr float kHeroUseRepeatedDestinationSq = 400.0f;  // 20 units
constexpr int32_t kHeroUseMoveMarkerEffect = 13;
constexpr uint8_t kHeroUseSegmentMask = 6;
constexpr uint32_t kHeroUseWalkMask = 1;
constexpr uint8_t kHeroUseNoStandGround = 8;
constexpr int32_t kHeroUseTutorialMoveAttack = 1;
constexpr int32_t kHeroUseTutorialHoldPosition = 7;
constexpr int32_t kHeroUseTutorialSecondaryAttack = 12;
constexpr uint32_t kHeroUseLootLabelWindow = 46;

// What a call decided after the action steps: stop, or walk to the ground.
constexpr int32_t HERO_USE_STOP = 0;
constexpr int32_t HERO_USE_WALK = 1;

// The constant is read on the first call and kept, so a later change of it has no effect while the
// program runs.
int32_t HeroUseWaitForNextAction()
{
    static const int32_t wait = C2ConstArray::GetInt(ConstId::HERO_WAIT_FOR_NEXT_ACTION_MSEC);
    return wait;
}

// Both parts must be non-zero for a holder to name something.
bool HeroUseIsSet(const SIDHolder& holder)
{
    return holder.id != 0 && holder.kind != 0;
}

float HeroUseDistanceSq(const D3DXVECTOR2& a, const D3DXVECTOR2& b)
{
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    return dx * dx + dy * dy;
}

bool HeroUseHasEnabledInteraction(CActor* actor)
{
    return actor != nullptr && actor->GetInteractionType() != 0 && actor->IsInteractionEnabled();
}

// Also false without a net or where no quad lies under the point, so a held walk there is not
// treated as a repeated click on ground.
bool HeroUseIsWalkableAt(const C2QuadNet* net, const D3DXVECTOR2& point)
{
    const S2QuadNetPoint* quad = net != nullptr ? net->FindQuadAt(C2QuadNet::kAnySubNet, point) : nullptr;
    return quad != nullptr && !C2QuadNet::QuadBlocks(quad, kHeroUseWalkMask);
}

// The selector's target is changed for one call only.
class CHeroUseSelectorTargetGuard
{
public:
    // Remembers the target on construction and puts it back on destruction, which covers each of
    // the many returns in HandleActionSlot. The selector must not be null. Copying is disabled
    // because a copy would restore the target a second time.
    explicit CHeroUseSelectorTargetGuard(C2Selector* selector) : m_selector(selector), m_saved(selector->GetTarget()) {}
    ~CHeroUseSelectorTargetGuard() { m_selector->SetTarget(m_saved); }
    CHeroUseSelectorTargetGuard(const CHeroUseSelectorTargetGuard&) = delete;
    CHeroUseSelectorTargetGuard& operator=(const CHeroUseSelectorTargetGuard&) = delete;

private:
    C2Selector* m_selector;
    SIDHolder m_saved;
};
} // namespace

// Tells UseSlotAttack to hold back a new attack. Normal and left-hand attacks block for as long as
// they play, right-hand ones only until their event 0. The frame is scaled by 0.0002 for that
// comparison, so frame 2500 is tested as 0.5.
bool CHero::IsInFinishingAttack()
{
    if (!IsAttacking(false))
        return false;
    const E2AnimationType type = GetCurrentType();
    if (type == ANIM_ATTACK_NORMAL || IsLeftAttackAnimation(type, true))
        return true;
    return IsRightAttackAnimation(type, true) && GetFrame() * 0.0002f < GetEventTime(0);
}

// Decides whether the current command must be left alone. An attack can be replaced at once, a
// cast depends on its reach, and KIND_LAST counts as free.
bool CHero::IsBusyForNewAction()
{
    const SBattleCommand& current = GetCommand();
    if (current.Kind == SBattleCommand::KIND_ATTACK)
        return false;
    if (current.Kind == SBattleCommand::KIND_CAST)
    {
        C2Spell* running = current.SkillId != 0 ? FindSpell(current.SkillId) : nullptr;
        const C2Skill* skill = running != nullptr ? running->GetSkill() : nullptr;
        // A cast whose skill cannot be found is left to run, since its reach cannot be judged.
        if (skill == nullptr)
            return true;
        float range = static_cast<float>(skill->castRange);
        // A skill centred on the caster with a cast range of 0 is measured by its area instead;
        // extent.y serves as the range.
        if (skill->GetFirstCastTarget().castTarget == CAST_TARGET_CASTER && skill->castRange == 0 &&
            skill->area != nullptr)
        {
            D3DXVECTOR3 extent(0.0f, 0.0f, 0.0f);
            running->GetAreaExtent(extent);
            range = extent.y;
        }
        // With no usable range there is nothing to measure, so the cast counts as busy until the
        // command changes.
        if (range <= 0.0f)
            return true;
        // The aim starts as unset so that a cast without a point can be recognised below; such a
        // cast also counts as busy.
        D3DXVECTOR2 aim(CGLBattleCore::kUnset, CGLBattleCore::kUnset);
        float reach = 0.0f;
        if (!GetCastTarget(current, aim, reach) || aim.x == CGLBattleCore::kUnset)
            return true;
        const D3DXVECTOR2 own(GetPosition().x, GetPosition().y);
        // The hero's own radius is added to the range. With range 10 and radius 2 the limit is 12,
        // so a point 11 away (121 against 144) keeps the hero busy, while one 13 away (169) lets a
        // new action replace the cast.
        const float limit = range + GetRadiusTowards(nullptr);
        CGLBattleCore* battle = CMainCore::FindBattleCore();
        // The running cast goes on while its point is in reach and in sight.
        return HeroUseDistanceSq(own, aim) <= limit * limit && battle != nullptr &&
               !battle->IsSegmentBlocked(own, aim, kHeroUseSegmentMask);
    }
    // Other commands block while they are pending, except during an attack or shoot animation.
    if (current.Kind != SBattleCommand::KIND_LAST)
        return IsPending() && !IsAttacking(false) && !IsShootAnimation(GetCurrentType());
    return false;
}

// Runs for the press, for each repeat while the button is held, and for the release. It settles
// what the slot should do, then tries skill, attack and walk in that order. False means the call
// was not taken up: the hero cannot act, another slot is held, or a cinematic runs. True does not
// promise that a command was given.
bool CHero::HandleActionSlot(int32_t slot, bool pressed, bool shift, bool released)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (!IsAlive() || HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE) || battle == nullptr)
        return false;
    // Slot 0 without shift is the one use that can fall back from a skill to an attack or a walk,
    // so many branches below test for it.
    const bool plainLeft = slot == 0 && !shift;
    const int32_t setOffset = m_FirstWeaponSet ? 0 : 2;
    const SSkillBarPage& page = m_SkillBarPages[m_SkillBarPage];
    const SHeroAction entry = plainLeft ? page.m_Slots[setOffset] : GetActionSlot(slot, 0);
    C2Spell* spell = entry.m_Kind == ACTION_SLOT_SKILL && entry.m_SkillId != 0 ? FindSpell(entry.m_SkillId) : nullptr;
    const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
    // This copy steers the steps at the end: 2 runs UseSlotSkill, 1 UseSlotAttack, 3 walks, and 4
    // does none of them, so a started interaction goes on undisturbed.
    int32_t kind = entry.m_Kind;

    // Instant skills go to the host at once and keep the slot held.
    if (skill != nullptr && skill->instantCast)
    {
        // The instant skill was sent on the press, so its release only frees the slot and sends
        // nothing.
        if (released)
        {
            m_HeldSlot = -1;
            m_TargetLostTime = 0;
            return true;
        }
        if (spell->CanCast())
        {
            if (!plainLeft)
            {
                SBattleCommand cast(SBattleCommand::KIND_CAST, 1);
                cast.SkillId = entry.m_SkillId;
                cast.UnitId = static_cast<int32_t>(id);
                if (ResolveSkillTarget(spell, true, cast.Point, cast.Target, false, SIDHolder()))
                {
                    cast.Extras = GetEffectiveSlotActions(slot);
                    SendHeroCast(cast);
                    spell->StartCooldown();
                    m_HeldSlot = slot;
                    return true;
                }
            }
        }
        else if (pressed && !plainLeft)
            PlayActionFeedback(m_Mana >= static_cast<float>(spell->GetManaCost(-1)) ? FEEDBACK_HERO_CANT_DO
                                                                                   : FEEDBACK_HERO_NOT_ENOUGH_MANA);
        // Other uses end here whether or not a cast was sent. A plain click on slot 0 does not
        // cast an instant skill; it goes on as an attack.
        if (!plainLeft)
            return true;
        kind = ACTION_SLOT_ATTACK;
    }

    if (CTutorialManager* tutorial = battle->GetTutorialManager())
    {
        if (shift)
            tutorial->Complete(kHeroUseTutorialHoldPosition);
        if (slot == 1)
            tutorial->Complete(kHeroUseTutorialSecondaryAttack);
        tutorial->Complete(kHeroUseTutorialMoveAttack);
    }

    // Kept because the lines below overwrite m_HeldSlot, while the release branch still needs to
    // know which slot was down.
    const int32_t heldBefore = m_HeldSlot;
    // One slot is held at a time. A repeat call for another slot is ignored; a press releases the
    // held one first. With slot 0 held and slot 1 pressed, the inner call runs with released set,
    // so it skips this block and cannot recurse further, and slot 1 then starts as a fresh press.
    if (m_HeldSlot != -1 && m_HeldSlot != slot && !released)
    {
        if (!pressed)
            return false;
        HandleActionSlot(m_HeldSlot, false, shift, true);
    }
    // Must be read before m_HeldSlot is written: the first call of a press gets false, later ones
    // true.
    const bool held = m_HeldSlot == slot;
    m_HeldSlot = released ? -1 : slot;

    // Tested after the held slot is updated, so a release during a cinematic still frees the slot.
    if (battle->GetCinematicCount() > 0)
        return false;
    C2Selector* selector = C2Selector::GetInstance();
    // The steps below retarget the selector for their own use; the guard gives back the target it
    // had on entry.
    CHeroUseSelectorTargetGuard keepTarget(selector);
    const D3DXVECTOR3& cursor = *selector->GetTargetPosition(true);
    const D3DXVECTOR2 own(GetPosition().x, GetPosition().y);

    if (!held || released)
    {
        m_TargetLostTime = 0;
        if (released)
        {
            if (heldBefore == 0 || heldBefore == 1)
            {
                const SHeroAction& was = page.m_Slots[heldBefore + setOffset];
                C2Spell* channel = was.m_Kind == ACTION_SLOT_SKILL && was.m_SkillId != 0 ? FindSpell(was.m_SkillId)
                                                                                         : nullptr;
                const C2Skill* channelled = channel != nullptr ? channel->GetSkill() : nullptr;
                // Releasing a held on/off skill ends it with a cast command whose flag is 0. A
                // running cast command is enough to send it, even if the skill is not on yet.
                // Other skills need nothing on release.
                if (channelled != nullptr && channelled->activationType == ACTIVATION_ON_OFF &&
                    (channel->IsOn() || GetCommand().Kind == SBattleCommand::KIND_CAST))
                {
                    SBattleCommand off(SBattleCommand::KIND_CAST, 1);
                    off.UnitId = static_cast<int32_t>(id);
                    off.SkillId = was.m_SkillId;
                    off.CastFlag = 0;
                    GiveCommand(off);
                    turnRequested = false;
                }
            }
            return true;
        }
        // A fresh press forgets what the last one did. In m_PendingAction 0 means nothing started
        // yet, 1 an attack, 2 a cast and 3 a walk; 4 goes with m_InteractTarget.
        m_PendingAction = 0;
        m_AttackTarget = SIDHolder();
        m_InteractTarget = SIDHolder();
    }

    // While a cast started by this press is still the current command, the held button adds
    // nothing.
    if (held && m_PendingAction == 2)
    {
        if (GetCommand().Kind == SBattleCommand::KIND_CAST)
            return true;
        if (skill != nullptr && skill->activationType == ACTIVATION_ON_OFF)
        {
            if (spell->IsOn() || !spell->CanCast())
            {
                // The face point is given as a direction, not a place. With the hero at (10, 0)
                // and the cursor at (13, 4), the offset (3, 4) becomes (0.6, 0.8).
                D3DXVECTOR2 face(cursor.x - own.x, cursor.y - own.y);
                D3DXVec2Normalize(&face, &face);
                SetFacePoint(D3DXVECTOR3(face.x, face.y, 0.0f), false);
                return true;
            }
            // The on/off skill is not running but can be cast, so the held button starts it again
            // at the cursor.
            if (spell->GetCasterHolder().kind == EID_SOLDIER)
            {
                SBattleCommand on(SBattleCommand::KIND_CAST, 1);
                on.UnitId = static_cast<int32_t>(id);
                on.SkillId = entry.m_SkillId;
                on.CastFlag = 1;
                on.Point = D3DXVECTOR2(cursor.x, cursor.y);
                GiveCommand(on);
                m_PendingAction = 2;
                return true;
            }
        }
    }

    const C2Mouse* mouse = CMainCore::GetInstance(true)->GetMouse();
    // Alt is taken from the newest entry of the mouse history, not from the current state as shift
    // is; an empty history counts as not pressed.
    const bool alt = mouse != nullptr && !mouse->m_history.IsEmpty() &&
                     mouse->m_history[mouse->m_history.GetCount() - 1]->bAlt;
    CEntityManager* entities = CMainCore::FindEntityManager();
    // During a held attack the remembered target replaces whatever the cursor now covers, as long
    // as it is a living soldier or an attackable obstacle. Moving the mouse therefore does not
    // change the victim; alt lifts this.
    if (held && m_PendingAction == 1 && !alt)
    {
        CActor* remembered = CActor::FindActor(m_AttackTarget);
        CSoldier* soldier = m_AttackTarget.kind == EID_SOLDIER && entities != nullptr
                                ? entities->GetSoldier(m_AttackTarget.id)
                                : nullptr;
        if ((soldier != nullptr && soldier->IsAlive()) ||
            (remembered != nullptr && m_AttackTarget.kind == EID_OBSTACLE && remembered->IsAttackable()))
            selector->SetTarget(m_AttackTarget);
    }

    // Either a consumed click or a shoot animation under a held button ends the call here. The
    // held slot is already recorded, so the next call goes on from it.
    if (battle->IsClickConsumed() != 0 || (held && IsShootAnimation(GetCurrentType())))
        return true;

    const int32_t gameTime = battle->GetGameTimeMs();
    if (held)
    {
        // A held walk on slot 0 stays a walk, even when the cursor passes over an enemy. With
        // shift, or on another slot, the hero stops and the slot's own action is tried instead.
        if (m_PendingAction == 3)
        {
            if (!shift && slot == 0)
                kind = 3;
            else
                StopAndClearTarget();
            selector->SetTarget(SIDHolder());
        }
        else if (m_PendingAction == 4)
        {
            // The interaction continues only while its target exists and still offers one.
            // Otherwise the time of loss is noted, which makes WalkToCursor wait before the hero
            // walks off.
            if (HeroUseIsSet(m_InteractTarget) && CActor::FindActor(m_InteractTarget) != nullptr &&
                CActor::FindActor(m_InteractTarget)->GetInteractionType() != 0)
                kind = 4;
            else
            {
                m_InteractTarget = SIDHolder();
                m_TargetLostTime = gameTime;
            }
        }
        else if (m_PendingAction == 1 && !alt)
        {
            // A plain click can fall back to an attack while its skill cannot be cast. Once the
            // skill is ready again, the held button returns to it.
            if (skill != nullptr && spell->CanCast() && !skill->instantCast)
                kind = 2;
            else if (HeroUseIsSet(m_AttackTarget))
            {
                // The wait starts when the remembered target is lost, not again in every
                // frame the button stays held: a kill would otherwise stop the walk for good.
                kind = 1;
                CActor* target = CActor::FindActor(m_AttackTarget);
                bool attackable = false;
                if (target != nullptr && m_AttackTarget.kind == EID_SOLDIER)
                {
                    // A soldier must be targetable and still an enemy; other targets need only be
                    // attackable.
                    auto* soldier = dynamic_cast<CSoldier*>(target);
                    attackable = soldier != nullptr && soldier->IsTargetable() && IsEnemy(soldier);
                }
                else if (target != nullptr)
                    attackable = target->IsAttackable();
                if (!attackable)
                {
                    m_AttackTarget = SIDHolder();
                    m_TargetLostTime = gameTime;
                }
            }
            else
                kind = 1;
        }
    }
    else if (alt && selector->GetTarget().kind != EID_LOOT)
        selector->SetTarget(SIDHolder());
    // The remembered attack target survives only through a held attack or skill. In the other
    // cases it is dropped, so that UseSlotAttack picks a new one.
    if (!(held && (kind == 1 || kind == 2)))
        m_AttackTarget = SIDHolder();
    if (!(held && kind == 4))
        m_InteractTarget = SIDHolder();

    int32_t next = HERO_USE_STOP;
    bool walkOnSlot0Only = false;
    // A ghost, or a player holding alt, neither casts nor attacks: both steps below turn into a
    // walk.
    const bool walksInstead = HasSoldierFlag(SOLDIERFLAG_GHOST) || alt;
    if (kind == 2)
    {
        next = walksInstead ? HERO_USE_WALK : UseSlotSkill(slot, pressed, shift, entry, kind, walkOnSlot0Only);
    }
    // A separate test, not an else, because UseSlotSkill can change kind to 1 to ask for an
    // attack. The attack's result then replaces the stop it returned.
    if (kind == 1)
    {
        next = walksInstead ? HERO_USE_WALK : UseSlotAttack(slot, shift, held, entry);
    }
    else if (kind == 3)
        next = HERO_USE_WALK;
    // When a skill found no target, only slot 0 turns the click into a walk; on other slots it
    // ends without moving the hero.
    if (next != HERO_USE_WALK || (walkOnSlot0Only && slot != 0))
        return true;
    WalkToCursor(held, shift);
    return true;
}

// Tries the slot's skill and tells the caller whether to stop or walk. Setting kind to 1 hands the
// click to UseSlotAttack.
int32_t CHero::UseSlotSkill(int32_t slot, bool pressed, bool shift, const SHeroAction& entry, int32_t& kind,
                            bool& walkOnSlot0Only)
{
    const bool plainLeft = slot == 0 && !shift;
    C2Spell* spell = FindSpell(entry.m_SkillId);
    const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
    // An extra slot without a skill does nothing, while a skill-bar slot without one still lets
    // the hero walk.
    if (skill == nullptr)
        return slot == 2 || slot == 3 ? HERO_USE_STOP : HERO_USE_WALK;
    if (skill->useAsAttack || skill->instantCast)
        return HERO_USE_WALK;
    if (IsBusyForNewAction())
        return HERO_USE_STOP;
    C2Selector* selector = C2Selector::GetInstance();
    const D3DXVECTOR3& cursor = *selector->GetTargetPosition(true);
    const D3DXVECTOR2 own(GetPosition().x, GetPosition().y);
    if (skill->activationType != ACTIVATION_ON_OFF)
    {
        if (!spell->CanCast())
        {
            if (plainLeft)
            {
                kind = 1;
                return HERO_USE_STOP;
            }
            // Feedback plays on the press alone, or a held button would repeat it with each call.
            if (pressed)
                PlayActionFeedback(m_Mana >= static_cast<float>(spell->GetManaCost(-1))
                                       ? FEEDBACK_HERO_CANT_DO
                                       : FEEDBACK_HERO_NOT_ENOUGH_MANA);
            // Even without a cast the hero turns to the cursor, provided no other command is
            // running. Skills aimed at the own player or the world, and circles around the caster,
            // have no direction to show and are left out.
            const CCastTarget aim = skill->GetFirstCastTarget();
            const bool circleAroundCaster = aim.castTarget == CAST_TARGET_CASTER && skill->area != nullptr &&
                                            skill->area->areaType == SKILL_AREA_CIRCLE;
            if (aim.castTarget != CAST_TARGET_OWN_PLAYER && aim.castTarget != CAST_TARGET_WORLD &&
                !circleAroundCaster && GetCommand().Kind == SBattleCommand::KIND_LAST)
            {
                D3DXVECTOR2 face(cursor.x - own.x, cursor.y - own.y);
                D3DXVec2Normalize(&face, &face);
                SetFacePoint(D3DXVECTOR3(face.x, face.y, 0.0f), false);
            }
            return HERO_USE_STOP;
        }
        SBattleCommand cast(SBattleCommand::KIND_CAST, 1);
        cast.UnitId = static_cast<int32_t>(id);
        cast.SkillId = entry.m_SkillId;
        if (!ResolveSkillTarget(spell, shift, cast.Point, cast.Target, plainLeft, m_AttackTarget))
        {
            walkOnSlot0Only = true;
            return HERO_USE_WALK;
        }
        // During a cast animation no new command is issued, but the click still counts as used. A
        // button kept down tries again on the next call.
        if (!IsCastAnimation(GetCurrentType()))
        {
            m_PendingAction = 2;
            cast.Extras = GetEffectiveSlotActions(slot);
            if (CGLBattleCore* battle = CMainCore::FindBattleCore())
                battle->IssueCommand(cast);
        }
        return HERO_USE_STOP;
    }
    if (!spell->CanCast())
    {
        if (plainLeft)
            kind = 1;
        return HERO_USE_STOP;
    }
    // A skill whose caster holder is not a soldier cannot be switched on here and leaves the click
    // to the walk.
    if (spell->GetCasterHolder().kind != EID_SOLDIER)
        return HERO_USE_WALK;
    SBattleCommand on(SBattleCommand::KIND_CAST, 1);
    on.UnitId = static_cast<int32_t>(id);
    on.SkillId = entry.m_SkillId;
    on.CastFlag = 1;
    // A plain click must find a valid target or it becomes a walk. Other uses switch the skill on
    // at the cursor's world position without a target.
    if (plainLeft)
    {
        if (!ResolveSkillTarget(spell, shift, on.Point, on.Target, plainLeft, m_AttackTarget))
            return HERO_USE_WALK;
    }
    else
        on.Point = D3DXVECTOR2(cursor.x, cursor.y);
    on.Extras = GetEffectiveSlotActions(slot);
    GiveCommand(on);
    m_PendingAction = 2;
    return HERO_USE_STOP;
}

// Builds an attack on a remembered target, on a fresh pick or in a bare direction, and asks for a
// walk if none of these applies.
int32_t CHero::UseSlotAttack(int32_t slot, bool shift, bool held, const SHeroAction& entry)
{
    if (IsBusyForNewAction())
        return HERO_USE_STOP;
    C2Selector* selector = C2Selector::GetInstance();
    C2Selector::AFilterList attackList;
    attackList.Add(C2Selector::ESF_ENEMY);
    attackList.Add(C2Selector::ESF_OBSTACLE);
    attackList.Add(C2Selector::ESF_CRITTER);
    // The attack's own pick finds only what can be attacked; a walk that follows
    // still sees the object under the cursor, so that a click on it interacts.
    const SIDHolder underCursor = selector->GetTarget();
    // Picking again with the attack filter overwrites the selector's target, so the old one is
    // saved above and put back if no attack comes of it.
    selector->Update(0.0f, &attackList);
    const SIDHolder picked = selector->GetTarget();
    const D3DXVECTOR3& cursor = *selector->GetTargetPosition(true);
    const D3DXVECTOR2 own(GetPosition().x, GetPosition().y);
    SBattleCommand attack(SBattleCommand::KIND_ATTACK, 1);
    attack.UnitId = static_cast<int32_t>(id);
    const bool ranged = !m_FirstWeaponSet;
    bool built = false;
    // A held attack without shift keeps its victim and ignores the new pick.
    if (held && HeroUseIsSet(m_AttackTarget) && !shift)
    {
        attack.Target = m_AttackTarget;
        built = true;
    }
    else
    {
        CActor* actor = CActor::FindActor(picked);
        bool attacked = false;
        bool refusedSoldier = false;
        switch (picked.kind)
        {
        case EID_BODY_PART:
        case EID_OBSTACLE:
            attacked = actor != nullptr;
            break;
        case EID_SOLDIER:
        {
            auto* soldier = dynamic_cast<CSoldier*>(actor);
            // An enemy with an enabled interaction is not attacked. The refusal also blocks the
            // directional attack below, even with shift, so the click goes on to the walk, which
            // can interact.
            attacked = soldier != nullptr && soldier->IsEnemy(this) && !HeroUseHasEnabledInteraction(soldier);
            refusedSoldier = !attacked;
            break;
        }
        case EID_CRITTER:
            attacked = actor != nullptr && !HeroUseHasEnabledInteraction(actor) && actor->IsAttackable();
            break;
        default:
            break;
        }
        if (attacked)
        {
            // Without shift the target is remembered and may be pursued. With shift the hero holds
            // position: a target out of range is only struck at in its direction. For an actor at
            // (15, 8) and the hero at (10, 10) the point is (5, -2), an offset from the hero
            // rather than a place in the world.
            if (!shift)
            {
                attack.Target = picked;
                m_AttackTarget = picked;
            }
            else if (actor->IsInAttackRange(this))
                attack.Target = picked;
            else
                attack.Point = D3DXVECTOR2(actor->GetPosition().x - own.x, actor->GetPosition().y - own.y);
            built = true;
        }
        else if (!refusedSoldier && (shift || (ranged && slot != 0)))
        {
            // With nothing to hit, an attack into the air needs shift, or the second weapon set on
            // a slot other than 0.
            attack.Point = D3DXVECTOR2(cursor.x - own.x, cursor.y - own.y);
            built = true;
        }
    }
    if (!built)
    {
        // The walk needs the object that was under the cursor before the filtered pick, or it
        // could not interact with it.
        selector->SetTarget(underCursor);
        return HERO_USE_WALK;
    }
    // Checked after the pick, so a new victim is already remembered while the running swing ends;
    // no command is given yet.
    if (IsInFinishingAttack())
        return HERO_USE_STOP;
    m_PendingAction = 1;
    // Only an attack entry carries its skill id over. A skill entry that fell back to an attack
    // must not pass on the skill it could not cast.
    if (entry.m_Kind == ACTION_SLOT_ATTACK)
        attack.SkillId = entry.m_SkillId;
    attack.Extras = GetEffectiveSlotActions(slot);
    GiveCommand(attack);
    return HERO_USE_STOP;
}

// Last resort of a click: interact with what is under the cursor, else pick up labelled loot, else
// walk. Interaction is tried only while nothing has started for this press, so a held walk does
// not use objects it passes over.
void CHero::WalkToCursor(bool held, bool shift)
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CMainCore* core = CMainCore::FindInstance();
    if (battle == nullptr || core == nullptr || PointerOverUI)
        return;
    // No walk right after the pursued target was lost; 0 means nothing was lost.
    const uint32_t since = static_cast<uint32_t>(battle->GetGameTimeMs()) - static_cast<uint32_t>(m_TargetLostTime);
    if (m_TargetLostTime != 0 && since <= static_cast<uint32_t>(HeroUseWaitForNextAction()))
        return;
    m_TargetLostTime = 0;
    C2Selector* selector = C2Selector::GetInstance();
    if (m_PendingAction == 0)
    {
        const SIDHolder& target = selector->GetTarget();
        // The hero itself is left out, so a click on it does not start an interaction.
        if (HeroUseIsSet(target) && !(target.kind == EID_SOLDIER && target.id == id) &&
            CActor::FindActor(target) != nullptr && CActor::FindActor(target)->GetInteractionType() != 0)
        {
            InteractWith(target);
            return;
        }
        // Nothing to use under the cursor: the loot whose label is highlighted is picked up.
        const auto* labels = dynamic_cast<const ILootLabelWindow*>(battle->FindWindow(kHeroUseLootLabelWindow));
        const SIDHolder loot = labels != nullptr ? labels->GetHoveredLoot() : SIDHolder();
        if (HeroUseIsSet(loot) && CActor::FindActor(loot) != nullptr)
        {
            InteractWith(loot);
            return;
        }
    }
    // Shift keeps the hero in place. The test stands after the interaction, so a shift click can
    // still use an object.
    if (shift || !selector->HasGroundPoint())
        return;
    D3DXVECTOR2 point(selector->GetTargetPosition(false)->x, selector->GetTargetPosition(false)->y);
    const float width = static_cast<float>(core->GetScreenWidth());
    const float height = static_cast<float>(core->GetScreenHeight());
    const C2Mouse* mouse = core->GetMouse();
    if (mouse != nullptr && width > 0.0f && height > 0.0f)
    {
        const D3DXVECTOR2 offset(width * 0.5f - mouse->m_current.x, height * 0.5f - mouse->m_current.y);
        // The zone is a circle around the screen centre, scaled by the shorter side: a rate of
        // 0.05 at 1920 by 1080 would give a radius of 54.
        const float zone = C2ConstArray::GetFloat(ConstId::HERO_MIN_MOVE_DIST_INRESOLUTION_RATE) * std::fmin(width, height);
        if (offset.x * offset.x + offset.y * offset.y < zone * zone)
        {
            // The cursor on the hero: a short step the way the cursor points from the centre.
            const D3DXVECTOR3& view = CCameraManager::GetInstance()->GetCameraParams().vViewDirection;
            D3DXVECTOR2 step(view.x, view.y);
            if (offset.x != 0.0f || offset.y != 0.0f)
            {
                // The offset runs from the cursor to the centre. A cursor straight above the
                // centre gives (0, 10) and angle 0, so the step follows the view; straight below
                // gives (0, -10) and half a turn, so it is reversed. Exactly on the centre the
                // view direction is used as it is.
                const float angle = std::atan2(offset.x, offset.y);
                const float c = std::cos(-angle);
                const float s = std::sin(-angle);
                step = D3DXVECTOR2(step.x * c - step.y * s, step.x * s + step.y * c);
            }
            // The flat part of a view direction is shorter than 1 when the camera looks down, so
            // without this the step would fall short of the configured distance.
            D3DXVec2Normalize(&step, &step);
            const float distance = C2ConstArray::GetFloat(ConstId::HERO_MIN_MOVE_DIST);
            point = D3DXVECTOR2(GetPosition().x + step.x * distance, GetPosition().y + step.y * distance);
        }
    }
    const C2QuadNet* net = core->GetQuadNet();
    const bool heldOnGround = held && HeroUseIsWalkableAt(net, point);
    if (heldOnGround)
    {
        // A held button gives a new walk only after the point has moved 10 units. From (0, 0), a
        // move to (6, 7) gives 85 and is ignored, while (8, 7) gives 113 and passes. Ignored
        // points are not stored, so small movements add up.
        if (HeroUseDistanceSq(point, m_LastClickPoint) < kHeroUseRepeatedClickSq)
            return;
        m_LastClickPoint = point;
    }
    const D3DXVECTOR2 unset(CGLBattleCore::kUnset, CGLBattleCore::kUnset);
    // A held walk passes its last destination along; a fresh click or an unwalkable point passes
    // the unset value instead.
    const D3DXVECTOR2 destination = battle->GetReachablePoint(this, point, heldOnGround ? m_LastMovePoint : unset);
    // Different cursor points can lead to nearly the same reachable place; the walk under way then
    // continues without a new command.
    if (heldOnGround && HeroUseDistanceSq(destination, m_LastMovePoint) < kHeroUseRepeatedDestinationSq)
        return;
    m_LastMovePoint = destination;
    DirectMove(D3DXVECTOR2(0.0f, 0.0f));
    SBattleCommand move(SBattleCommand::KIND_MOVE, 1);
    move.UnitId = static_cast<int32_t>(id);
    move.Point = destination;
    // First command of this press: without ground under the cursor no walk starts at all. The
    // marker shows at the clicked point, not at the reachable destination.
    if (m_PendingAction == 0)
    {
        const S2QuadNetPoint* quad = selector->GetGroundQuad();
        if (quad == nullptr)
            return;
        // The marker needs ground the hero can stand on: obstacle flags 6 against type 2 share a
        // bit and show none, while flags 4 share none and show it.
        if (quad->m_nGroundType != kHeroUseNoStandGround && (quad->m_nObstacleFlags & GetObstacleType()) == 0)
        {
            CWorld* world = battle->GetWorld();
            if (world != nullptr)
            {
                D3DXMATRIX at;
                D3DXMatrixTranslation(&at, point.x, point.y, net != nullptr ? net->GetHeightAtPoint(0, point) : 0.0f);
                PlayEffectAtTransform(world->GetPreloadedEffect(kHeroUseMoveMarkerEffect), at, true);
            }
        }
        // From now on held calls take the walk branch of HandleActionSlot and skip the interaction
        // search and the marker.
        m_PendingAction = 3;
    }
    GiveCommand(move);
}
