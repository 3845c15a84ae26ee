// The mouse and key actions of the unit the local player controls: the press,
// hold and release of the hero's four action slots, the right-click orders of
// a unit that is not a hero, the pending player action, and the one way every
// order reaches a unit (IssueCommand, which also logs it).
#include "gamelogic/cores/CGLBattleCore.h"

#include "app/core/C2Mouse.h"
#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "gamelogic/C2Selector.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "navigation/quadnet/S2QuadNetPoint.h"
#include "platform/Clock.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "skills/CSkillArea.h"
#include "ui/C2UI.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <bit>

namespace
{
constexpr int32_t kActionsSlotCount = 4;
// Indices into the button arrays of the mouse record; the right button is 2, not 1.
constexpr int32_t kActionsLeftButton = 0;
constexpr int32_t kActionsRightButton = 2;
// m_Keys: the pad's action keys of slots 0-3 start here; the buff keys are slots 2 and 3.
constexpr int32_t kActionsPadKeyBase = 5;
// The same two key entries that serve slots 2 and 3 of the pad, so those slots work by key in both
// input modes.
constexpr int32_t kActionsBuffKeyBase = 7;
// Cursor indices of the pending cast.
constexpr int32_t kActionsCursorMagicAnimated = 7;
// The cursor shown while a cast has no accepted target; the animated one above stands for a valid
// soldier or an area cast.
constexpr int32_t kActionsCursorMagic = 8;

C2Selector* ActionsSelector()
{
    return C2Selector::HasInstance() ? C2Selector::GetInstance() : nullptr;
}

CSoldier* ActionsControlledSoldier()
{
    C2Selector* selector = ActionsSelector();
    return selector != nullptr ? selector->GetControlledSoldier() : nullptr;
}

// The hero behind a soldier that says it is one; null for any other unit.
CHero* ActionsAsHero(CSoldier* soldier)
{
    return soldier != nullptr && soldier->IsHero() ? dynamic_cast<CHero*>(soldier) : nullptr;
}

// Held down, clicked or double-clicked in the record.
bool ActionsButtonActive(const C2MouseParams& record, int32_t button)
{
    return record.bDown[button] || record.bClicked[button] || record.bDoubleClicked[button];
}

// The selector's target when it is a registered soldier.
CSoldier* ActionsTargetSoldier(const C2Selector& selector)
{
    // The id is looked up only when the target is a soldier, since the holder can refer to other
    // kinds of entity as well.
    const SIDHolder& target = selector.GetTarget();
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (target.kind != EID_SOLDIER || entities == nullptr)
        return nullptr;
    return entities->GetSoldier(target.id);
}

// This frame's record shows a left click that was no drag, away from the interface.
bool ActionsClicked(const C2Mouse* mouse)
{
    return mouse != nullptr && mouse->m_current.bClicked[kActionsLeftButton] &&
           !mouse->m_current.bDragging[kActionsLeftButton] && !PointerOverUI;
}
} // namespace

// Turns the held and released state of the four slots into hero actions, or into attack and move
// orders for another unit. Presses and releases are found by comparing this frame's record with
// the previous one. The press fields carry over between frames and are cleared once no slot is
// active.
void CGLBattleCore::HandleMouseActions(CGameToGraphicsInterchangeData* /*record*/)
{
    CMainCore* core = CMainCore::FindInstance();
    if (core == nullptr)
        return;
    // A window that holds the input (the game menu, a message box) keeps the
    // buttons from the hero: a hosted game with two users does not pause
    // under the menu, so a click beside it would still walk the hero.
    if (m_UI != nullptr && m_UI->IsModalActive())
        return;
    if (g_bGamepadEnabled.load())
    {
        // The pad's press and release forms come with the key commands; here only the hold.
        CHero* hero = ActionsAsHero(ActionsControlledSoldier());
        if (hero == nullptr)
            return;
        for (int32_t slot = 0; slot < kActionsSlotCount; ++slot)
            if (m_Keys[kActionsPadKeyBase + slot] != 0)
                hero->UseActionSlot(1, slot, true, false);
        return;
    }
    if (core->GetQuadNet() == nullptr || core->GetLevelPropertyContainer() == nullptr)
        return;
    CSoldier* controlled = ActionsControlledSoldier();
    const C2Mouse* mouse = core->GetMouse();
    if (controlled == nullptr || mouse == nullptr)
        return;

    const C2MouseParams& now = mouse->m_current;
    const C2MouseParams& before = mouse->m_previous;
    // The position in both arrays is the action slot: left button, right button, then the two buff
    // keys. The order has to be the same in both, as they are compared slot by slot.
    const bool active[kActionsSlotCount] = {
        ActionsButtonActive(now, kActionsLeftButton), ActionsButtonActive(now, kActionsRightButton),
        m_Keys[kActionsBuffKeyBase] != 0, m_Keys[kActionsBuffKeyBase + 1] != 0};
    const bool previous[kActionsSlotCount] = {
        ActionsButtonActive(before, kActionsLeftButton), ActionsButtonActive(before, kActionsRightButton),
        m_PrevKeys[kActionsBuffKeyBase] != 0, m_PrevKeys[kActionsBuffKeyBase + 1] != 0};
    // A slot that was active last frame and is not now still counts for any, so its release gets
    // handled; anyNow tells whether something is held at this moment.
    bool any = false;
    bool anyNow = false;
    for (int32_t slot = 0; slot < kActionsSlotCount; ++slot)
    {
        any = any || active[slot] || previous[slot];
        anyNow = anyNow || active[slot];
    }

    // The marks for a consumed click and for a press on the interface last until everything is up,
    // so one long press cannot turn into a second action.
    if (!anyNow)
    {
        m_ClickConsumed = 0;
        m_PressTime = 0;
        m_PressOnUI = 0;
    }
    const bool buttonNow = active[0] || active[1];
    const bool buttonBefore = previous[0] || previous[1];
    // Notes a press that begins over the interface. The mark holds while something stays pressed,
    // so dragging the pointer off a window does not start an action in the world. A nonzero press
    // time means a hero action is already under way, and that one is not taken away.
    if (PointerOverUI && m_PressTime == 0 && buttonNow && !buttonBefore)
        m_PressOnUI = 1;
    if (m_PressOnUI)
        return;

    const uint32_t time = platform::TimeGetTime();
    CHero* hero = ActionsAsHero(controlled);
    if (!any)
    {
        // Every button is up while a slot is still held: that slot is released.
        if (hero != nullptr && hero->GetHeldSlot() != -1)
            hero->HandleActionSlot(hero->GetHeldSlot(), false, now.bShift, true);
        return;
    }
    // The right button cancels a pending action. The press is not used up by this and goes on to
    // the handling below.
    if (m_Action.Mode != 0 && active[1])
        ResetPendingAction();

    if (hero != nullptr)
    {
        for (int32_t slot = 0; slot < kActionsSlotCount; ++slot)
        {
            if (!active[slot] && !previous[slot])
                continue;
            // The two flags are press and release, and both are false while the slot is held. A
            // slot that is down for two frames thus gives a press, then a hold, then a release in
            // the third frame.
            hero->HandleActionSlot(slot, active[slot] && !previous[slot], now.bShift, !active[slot]);
        }
        m_PressTime = time;
        return;
    }

    // Any other unit takes right-click orders: an attack once per press, else a move every frame.
    if (!active[1] || m_ClickConsumed)
        return;
    C2Selector* selector = ActionsSelector();
    if (selector == nullptr)
        return;
    SBattleCommand command(SBattleCommand::KIND_MOVE, 1);
    command.UnitId = static_cast<int32_t>(controlled->id);
    CSoldier* target = ActionsTargetSoldier(*selector);
    // A target that is no enemy is ignored here, and the click becomes a move to the ground below
    // it.
    if (target != nullptr && controlled->IsEnemy(target))
    {
        m_ClickConsumed = 1;
        command.Kind = SBattleCommand::KIND_ATTACK;
        command.Target = SIDHolder(EID_SOLDIER, target->id);
        IssueCommand(command);
        return;
    }
    // The move is dropped when there is no ground under the cursor, when nobody may stand there,
    // or when the ground blocks this unit's obstacle type.
    const S2QuadNetPoint* quad = selector->HasGroundPoint() ? selector->GetGroundQuad() : nullptr;
    if (quad == nullptr || quad->m_nGroundType == kGroundTypeNoStand ||
        C2QuadNet::QuadBlocks(quad, static_cast<uint32_t>(controlled->GetObstacleType())))
        return;
    D3DXVECTOR3 centre;
    // The order aims at the centre of the quad, so small cursor movements within one quad give the
    // same destination.
    core->GetQuadNet()->GetQuadCenter(quad, centre);
    command.Point = D3DXVECTOR2(centre.x, centre.y);
    IssueCommand(command);
}

// Carries out the stored action according to its mode. Stop, pause and speed act at once,
// selecting and attacking wait for a click, and mode 3 leaves the switch for the cast below. An
// action that still waits for its click stays stored and is tried again on the next call.
void CGLBattleCore::ExecutePendingAction()
{
    CMainCore* core = CMainCore::FindInstance();
    C2Selector* selector = ActionsSelector();
    if (core == nullptr || selector == nullptr)
        return;
    const bool click = ActionsClicked(core->GetMouse());
    switch (m_Action.Mode)
    {
    case 0:
        if (click)
            selector->ControlHoveredSoldier();
        return;
    case 1:
        if (click)
        {
            // A click that hits no soldier leaves the attack pending, so the player can click
            // again.
            if (CSoldier* target = ActionsTargetSoldier(*selector))
                OrderAttackOn(target);
        }
        return;
    case 2:
        if (CSoldier* controlled = ActionsControlledSoldier())
        {
            SBattleCommand stop(SBattleCommand::KIND_STOP, 1);
            stop.UnitId = static_cast<int32_t>(controlled->id);
            IssueCommand(stop);
        }
        // Cleared even when no unit is controlled, so the stop does not linger and hit a unit
        // selected later.
        ResetPendingAction();
        return;
    case 3:
        break;
    case 4:
    {
        // Pause and speed change only in a single-player game; elsewhere the request is simply
        // cleared.
        if (core->IsSinglePlayerServer())
        {
            // The parameter carries the bits of a float, not a whole number: 0x3F800000 means 1.0.
            // Zero asks for a switch between paused and running, and another value is passed on as
            // the speed.
            const float delta = std::bit_cast<float>(m_Action.Param2);
            if (delta == 0.0f)
                SetPaused(m_PauseCount <= 0);
            else
                SetGameSpeed(delta);
        }
        ResetPendingAction();
        return;
    }
    default:
        return;
    }

    C2Spell* spell = m_Action.Spell;
    if (spell == nullptr || spell->GetCasterHolder().kind != EID_SOLDIER)
        return;
    const C2Skill* skill = spell->GetSkill();
    if (skill == nullptr)
    {
        ResetPendingAction();
        return;
    }
    // A skill marked as an attack is sent as an attack order that still carries the skill id, the
    // rest as a cast.
    SBattleCommand cast(skill->useAsAttack ? SBattleCommand::KIND_ATTACK : SBattleCommand::KIND_CAST, 1);
    cast.UnitId = static_cast<int32_t>(spell->GetCasterHolder().id);
    cast.SkillId = static_cast<int32_t>(skill->id);
    cast.CastFlag = m_Action.Flag;
    auto* caster = dynamic_cast<CSoldier*>(spell->GetCaster());
    // The skill's first cast target decides whether a click is needed and which field of the
    // command is filled.
    switch (skill->GetFirstCastTarget().castTarget)
    {
    case CAST_TARGET_CASTER:
        if (skill->area != nullptr && skill->area->areaType == SKILL_AREA_ARC)
        {
            // An arc is aimed: the click gives its direction.
            if (!click)
                return;
            if (caster == nullptr)
            {
                ResetPendingAction();
                return;
            }
            const D3DXVECTOR3& cursor = *selector->GetTargetPosition(true);
            const D3DXVECTOR3& from = caster->GetPosition();
            // The direction is the plain difference and is not normalized: a caster at 10, 10 and
            // a cursor at 13, 14 give 3, 4.
            cast.Direction = D3DXVECTOR2(cursor.x - from.x, cursor.y - from.y);
        }
        // A caster skill without an arc gets here without a click and is cast at once.
        cast.Target = spell->GetCasterHolder();
        IssueCommand(cast);
        ResetPendingAction();
        return;
    case CAST_TARGET_SOLDIER:
        // UpdateCastTarget empties the target while the soldier under the cursor does not suit the
        // skill, so such a click is ignored and the cast stays pending.
        if (!click || (m_Action.Target.id == 0 && m_Action.Target.kind == EID_NONE))
            return;
        cast.Target = m_Action.Target;
        IssueCommand(cast);
        ResetPendingAction();
        return;
    case CAST_TARGET_OWN_PLAYER:
        if (caster != nullptr)
        {
            CPlayer* player = caster->GetPlayer();
            cast.Target = player != nullptr ? SIDHolder(EID_PLAYER, player->id) : SIDHolder();
            IssueCommand(cast);
        }
        ResetPendingAction();
        return;
    case CAST_TARGET_AREA:
        if (!click)
            return;
        // The point comes from UpdateCastTarget, which has to run before this for the current
        // cursor; the height is dropped.
        cast.Point = D3DXVECTOR2(m_Action.TargetPoint.x, m_Action.TargetPoint.y);
        IssueCommand(cast);
        ResetPendingAction();
        return;
    default:
        ResetPendingAction();
        return;
    }
}

// The spells are not compared, so asking for a different spell also cancels the pending one and is
// not stored itself. Other requests overwrite whatever was pending.
void CGLBattleCore::SetPendingAction(const SBattleInfo& action)
{
    // Asking for a cast while one is pending cancels it.
    if (action.Mode == 3 && m_Action.Mode == 3 && m_Action.Spell != nullptr)
    {
        ResetPendingAction();
        return;
    }
    m_Action = action;
}

// Gives the attack for pending mode 1 and then clears it; with nothing pending it selects the
// hovered soldier instead. The order goes straight to the controlled unit's player, so the logging
// and its limit are repeated here.
void CGLBattleCore::OrderAttackOn(CSoldier* target)
{
    C2Selector* selector = ActionsSelector();
    if (m_Action.Mode == 0)
    {
        if (selector != nullptr)
            selector->ControlHoveredSoldier();
        return;
    }
    if (m_Action.Mode != 1 || target == nullptr)
        return;
    SBattleCommand attack(SBattleCommand::KIND_ATTACK, 1);
    attack.Target = SIDHolder(EID_SOLDIER, target->id);
    CSoldier* controlled = ActionsControlledSoldier();
    if (controlled != nullptr)
    {
        attack.UnitId = static_cast<int32_t>(controlled->id);
        if (CPlayer* player = controlled->GetPlayer())
        {
            player->IssueCommand(attack);
            m_CommandLog.PushBack(attack);
            while (m_CommandLog.GetCount() > kCommandLogLimit)
                m_CommandLog.Erase(m_CommandLog.begin());
        }
    }
    // Also reached when no unit is controlled or it has no player, so the attack mode ends without
    // an order.
    ResetPendingAction();
}

// Refreshes the target and point of the pending cast from the selector and returns the cursor to
// show. ExecutePendingAction later uses both fields when the click comes.
int32_t CGLBattleCore::UpdateCastTarget()
{
    // The unset mark in x means that no soldier has supplied a point yet; the fallback near the
    // end tests for it.
    m_Action.TargetPoint = D3DXVECTOR3(kUnset, 0.0f, 0.0f);
    const C2Skill* skill = m_Action.Spell != nullptr ? m_Action.Spell->GetSkill() : nullptr;
    C2Selector* selector = ActionsSelector();
    int32_t cursor = kActionsCursorMagic;
    if (skill != nullptr)
    {
        const CCastTarget first = skill->GetFirstCastTarget();
        if (first.castTarget == CAST_TARGET_SOLDIER)
        {
            CSoldier* candidate = selector != nullptr ? ActionsTargetSoldier(*selector) : nullptr;
            bool accepted = candidate != nullptr;
            // The side is checked only for skills limited to enemies or to the player's own units;
            // for other values any registered soldier is accepted.
            if (accepted && first.targetSoldierSide == TARGET_SIDE_ENEMY)
            {
                CSoldier* controlled = ActionsControlledSoldier();
                accepted = controlled != nullptr && controlled->IsEnemy(candidate);
            }
            else if (accepted && first.targetSoldierSide == TARGET_SIDE_OWN)
            {
                CPlayer* owner = candidate->GetPlayer();
                accepted = owner != nullptr && static_cast<int32_t>(owner->id) == m_HumanPlayerId;
            }
            if (accepted)
            {
                m_Action.Target = SIDHolder(EID_SOLDIER, candidate->id);
                // The point snaps to the unit's position, so it does not depend on where on the
                // unit the cursor rests.
                m_Action.TargetPoint = candidate->GetPosition();
                cursor = kActionsCursorMagicAnimated;
            }
            else
                m_Action.Target = SIDHolder();
        }
        else if (first.castTarget == CAST_TARGET_AREA)
            cursor = kActionsCursorMagicAnimated;
    }
    // Without an accepted soldier the point follows the cursor, which is what an area cast needs.
    if (m_Action.TargetPoint.x == kUnset && selector != nullptr)
        m_Action.TargetPoint = *selector->GetTargetPosition(false);
    return cursor;
}

// Finds the unit and passes the order to its player, whose answer is returned. An order without a
// unit id, for an unknown unit or for one without a player returns false and is not logged.
bool CGLBattleCore::IssueCommand(const SBattleCommand& command)
{
    if (command.UnitId == 0)
        return false;
    CEntityManager* entities = CMainCore::FindEntityManager();
    CSoldier* unit = entities != nullptr ? entities->GetSoldier(static_cast<uint32_t>(command.UnitId)) : nullptr;
    CPlayer* player = unit != nullptr ? unit->GetPlayer() : nullptr;
    if (player == nullptr)
        return false;
    const bool taken = player->IssueCommand(command);
    // Logged whatever the player answered, so the log also holds refused orders. The oldest
    // entries go first once the limit is passed.
    m_CommandLog.PushBack(command);
    while (m_CommandLog.GetCount() > kCommandLogLimit)
        m_CommandLog.Erase(m_CommandLog.begin());
    return taken;
}
