// The label of the object under the mouse (the battle core's popup) and the
// mouse cursor chosen from what lies under it, once per battle frame.
#include "gamelogic/cores/CGLBattleCore.h"

#include "app/core/C2Mouse.h"
#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/GetText.h"
#include "gamelogic/C2Selector.h"
#include "navigation/quadnet/S2QuadNetPoint.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIPopup.h"
#include "items/CArtifactPropertiesMap.h"
#include "units/critter/CCritter.h"
#include "units/hero/CHero.h"
#include "units/soldier/CSoldier.h"
#include "world/actors/CActor.h"
#include "world/interactions/CInteraction.h"
#include "world/interactions/CInteraction_Entrance.h"

namespace
{
// Cursor indices of the files the thread scheduler loads.
constexpr int32_t kHoverCursorNone = 0;
constexpr int32_t kHoverCursorIdle = 1;
constexpr int32_t kHoverCursorMove = 3;
constexpr int32_t kHoverCursorAttack = 5;
constexpr int32_t kHoverCursorSelect = 6;
constexpr int32_t kHoverCursorForbidden = 11;
constexpr int32_t kHoverCursorShoot = 12;
// The interface element kind that takes the select cursor.
constexpr int32_t kHoverSelectElementKind = 30;
constexpr int32_t kHoverRightButton = 2;
// The pending action's mode that forbids the ground.
constexpr int32_t kHoverForbiddenMode = 5;
constexpr uint8_t kHoverBlockingBit = 0x01;

C2Selector* HoverSelector()
{
    return C2Selector::HasInstance() ? C2Selector::GetInstance() : nullptr;
}

// The interface element under the mouse, null when the mouse is over the battle.
C2UIElement* HoverElement(C2UI* ui)
{
    return ui != nullptr ? ui->GetFocus() : nullptr;
}

bool HoverInteractionUsable(CActor& actor)
{
    return actor.GetInteraction() != nullptr && actor.IsInteractionEnabled();
}

// The map's name of the entrance's target (its map name is the part between
// the last backslash and the first semicolon), and the key item it needs.
C2String HoverEntranceLabel(const CInteraction_Entrance& entrance)
{
    const C2String& target = entrance.GetTarget();
    int32_t end = target.Find(u';');
    if (end < 0)
        end = target.GetLength();
    int32_t start = 0;
    for (int32_t i = 0; i < end; ++i)
        if (target.GetAt(i) == u'\\')
            start = i + 1;
    const C2String map = C2String::FromUnits(target.GetBuffer() + start, end - start);
    const C2String key = C2String::Concat(C2String::Concat(C2String(u"Battle.GUI.Map."), map), u".Name");
    C2String text(GetText(key.GetBuffer()));
    if (entrance.GetKeyItem() != 0)
    {
        CMainCore* core = CMainCore::FindInstance();
        const CArtifactPropertiesMap* items = core != nullptr ? core->GetArtifactPropertiesMap() : nullptr;
        const SArtifactProperties* item =
            items != nullptr ? items->Find(static_cast<uint32_t>(entrance.GetKeyItem())) : nullptr;
        text += u"\n";
        text += GetText(u"Battle.GameObject.Door.KeyRequired");
        text += u": ";
        if (item != nullptr)
            text += GetText(item->nameKey.GetBuffer());
    }
    return text;
}
} // namespace

void CGLBattleCore::UpdateHoverInfo()
{
    // The info panels over the inspectable units (and the pad's hover panel)
    // come with the unit info panel; here the label of the hovered object.
    C2Selector* selector = HoverSelector();
    const SIDHolder target = selector != nullptr ? selector->GetTarget() : SIDHolder();
    CActor* actor = CActor::FindActor(target);
    if (actor == nullptr)
    {
        // Nothing registered under the mouse: no label stays up for an object gone.
        if (m_Popup != nullptr)
            m_Popup->SetVisible(false);
        m_HoveredObject = SIDHolder();
        return;
    }
    if (g_bGamepadEnabled.load())
        return;

    C2String text;
    bool chosen = false;
    // No label under a window that holds the input: the object cannot be used from there.
    if (HoverElement(m_UI) == nullptr && (m_UI == nullptr || !m_UI->IsModalActive()))
    {
        CSoldier* controlled = selector->GetControlledSoldier();
        const int32_t interactionType = actor->GetInteractionType();
        switch (actor->kind)
        {
        case EID_SOLDIER:
        {
            auto* soldier = dynamic_cast<CSoldier*>(actor);
            if (soldier != nullptr && actor->GetInteraction() != nullptr &&
                (controlled == nullptr || !controlled->IsEnemy(soldier)))
            {
                soldier->GetDisplayName(text);
                chosen = true;
            }
            break;
        }
        case EID_ENTRANCE:
        {
            const auto* entrance = dynamic_cast<const CInteraction_Entrance*>(actor->GetInteraction());
            if (entrance != nullptr && actor->IsInteractionEnabled())
            {
                text = HoverEntranceLabel(*entrance);
                chosen = true;
            }
            break;
        }
        case EID_DOOR:
            text = C2String(GetText(u"Battle.GameObject.Door"));
            chosen = true;
            break;
        case EID_UNIT_ACTOR:
            actor->GetDisplayName(text);
            chosen = true;
            break;
        case EID_CRITTER:
            if (actor->GetInteraction() != nullptr)
            {
                actor->GetDisplayName(text);
                chosen = true;
            }
            break;
        default:
            // Chests, skill objects and interactable objects are labelled
            // by their own classes; a storage by its text.
            if (interactionType == INTERACTION_STORAGE)
            {
                text = C2String(GetText(u"battle.GUI.storage.label"));
                chosen = true;
            }
            break;
        }
    }

    const SIDHolder shown = chosen ? target : SIDHolder();
    const bool changed = shown.kind != m_HoveredObject.kind || shown.id != m_HoveredObject.id;
    if (m_Popup != nullptr)
    {
        if (changed && text.GetLength() > 0)
            m_Popup->SetTooltipText(text.GetBuffer());
        if (chosen)
        {
            m_Popup->SetVisible(true);
            if (m_UI != nullptr)
                m_UI->RegisterElement(m_Popup);
        }
        else
            m_Popup->SetVisible(false);
    }
    m_HoveredObject = shown;
}

// The cursor of the ground under the mouse.
static int32_t HoverGroundCursor(CSoldier* controlled, bool overInterface, const C2Selector* selector,
                                 const C2Mouse* mouse)
{
    if (controlled == nullptr || overInterface)
        return kHoverCursorIdle;
    if (mouse != nullptr && mouse->m_current.bDown[kHoverRightButton] && mouse->m_current.bDragging[kHoverRightButton])
        return kHoverCursorMove;
    const S2QuadNetPoint* quad = selector != nullptr ? selector->GetGroundQuad() : nullptr;
    if (quad != nullptr && quad->m_nGroundType != kGroundTypeNoStand && (quad->m_nObstacleFlags & kHoverBlockingBit) == 0)
        return kHoverCursorMove;
    return kHoverCursorForbidden;
}

void CGLBattleCore::UpdateCursor()
{
    CMainCore* core = CMainCore::FindInstance();
    if (core == nullptr)
        return;
    C2Selector* selector = HoverSelector();
    const C2Mouse* mouse = core->GetMouse();
    CSoldier* controlled = selector != nullptr ? selector->GetControlledSoldier() : nullptr;
    C2UIElement* element = HoverElement(m_UI);

    int32_t cursor = -1;
    if (g_bGamepadEnabled.load() || m_CinematicFlag != 0)
        cursor = kHoverCursorNone;
    else if (m_Action.Spell != nullptr)
        cursor = UpdateCastTarget();
    else if (element != nullptr)
        cursor = element->GetKind() == kHoverSelectElementKind ? kHoverCursorSelect : kHoverCursorIdle;
    else if (m_Action.Mode == kHoverForbiddenMode)
        cursor = kHoverCursorForbidden;
    else if (CActor* actor = selector != nullptr ? CActor::FindActor(selector->GetTarget()) : nullptr)
    {
        const int32_t attack = controlled != nullptr && controlled->IsRanged() ? kHoverCursorShoot : kHoverCursorAttack;
        switch (actor->kind)
        {
        case EID_SOLDIER:
        {
            auto* soldier = dynamic_cast<CSoldier*>(actor);
            if (controlled != nullptr && controlled->HasSoldierFlag(SOLDIERFLAG_GHOST))
                break;
            if (HoverInteractionUsable(*actor))
                cursor = kHoverCursorSelect;
            else if (controlled != nullptr && soldier != nullptr && controlled->IsEnemy(soldier))
                cursor = attack;
            else if (soldier != nullptr && static_cast<int32_t>(soldier->GetPlayerId()) == m_HumanPlayerId)
                cursor = kHoverCursorSelect;
            break;
        }
        case EID_ENTRANCE:
            if (actor->GetInteractionType() == INTERACTION_MAP_TRANSITION && HoverInteractionUsable(*actor))
                cursor = kHoverCursorSelect;
            break;
        case EID_OBSTACLE:
            cursor = controlled == nullptr ? kHoverCursorIdle : attack;
            break;
        case EID_CRITTER:
            if (HoverInteractionUsable(*actor))
                cursor = kHoverCursorSelect;
            else if (controlled == nullptr)
                cursor = kHoverCursorIdle;
            else if (actor->IsAttackable())
                cursor = attack;
            break;
        default:
        {
            // A menu interaction's entries come with its class; none is made yet.
            const int32_t type = actor->GetInteractionType();
            if (actor->GetInteraction() == nullptr || type == INTERACTION_EMPTY)
                break;
            cursor = !actor->IsAttackable() || controlled == nullptr ? kHoverCursorSelect : attack;
            break;
        }
        }
    }
    if (cursor < 0)
        cursor = HoverGroundCursor(controlled, element != nullptr, selector, mouse);
    core->SetCursorIndex(cursor);
}
