/*
 * Holds a borrowed pointer to the local hero and fills the window from it. OnReset, OnShow and
 * matching game events fetch the hero again before calling Refill, which is skipped when there is
 * none. Opening also settles the tutorial hints, and the two functions at the end compute source
 * rectangles for slot frames.
 */
#include "ui/windows/battle/CBattleInventoryWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/C2IntOps.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CInventory.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "quests/CTutorialManager.h"
#include "ui/C2UI.h"
#include "ui/UISounds.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"
#include "units/hero/CHero.h"

namespace
{
// Game events the inventory follows.
constexpr int32_t kInventoryEventEquipment = 5;
constexpr int32_t kInventoryEventItems = 6;
constexpr int32_t kInventoryEventLevelUp = 17;

constexpr int32_t kInventoryOpenCloseSound = 4;
constexpr int32_t kInventoryTutorialNewItem = 5;
constexpr int32_t kInventoryTutorialEquipItem = 6;
constexpr int32_t kInventoryTutorialFull = 23;

CHero* InventoryLocalHero()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetLocalHero() : nullptr;
}

CTutorialManager* InventoryTutorials()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetTutorialManager() : nullptr;
}

} // namespace

CBattleInventoryWindow::CBattleInventoryWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    for (int32_t event : {kInventoryEventLevelUp, kInventoryEventEquipment, kInventoryEventItems})
        CEventHandler::Register(this, static_cast<E2Event>(event));
    hero = nullptr;
}

CBattleInventoryWindow::~CBattleInventoryWindow() = default;

void CBattleInventoryWindow::OnReset()
{
    // The pointer is cleared before the drag is cancelled, so an override of CancelDrag cannot
    // reach the previous hero during a reset.
    hero = nullptr;
    CancelDrag(true);
    hero = InventoryLocalHero();
    if (hero != nullptr)
        Refill();
}

bool CBattleInventoryWindow::OnEscape()
{
    Hide();
    return true;
}

void CBattleInventoryWindow::ApplyTexts() {}

void CBattleInventoryWindow::Refresh()
{
    hero = InventoryLocalHero();
    if (hero != nullptr)
        Refill();
}

bool CBattleInventoryWindow::WantsEquipTutorial() const
{
    if (hero == nullptr)
        return false;
    const CCharacterProfile* profile = CMainCore::FindProfile();
    const bool newItem =
        hero->HasMarkedEquippedItem() || (profile != nullptr && profile->HeroInventory.HasNewItems(-1));
    // With automatic equipping on, new items never ask for the hint.
    return newItem && !C2Options::GetInstance()->AutoEquip;
}

void CBattleInventoryWindow::OnShow()
{
    // A drag left over from before is dropped before the elements are filled again.
    CancelDrag(false);
    Refresh();
    if (CTutorialManager* tutorials = InventoryTutorials())
    {
        tutorials->Complete(kInventoryTutorialNewItem);
        tutorials->Complete(kInventoryTutorialFull);
        // Checked after Refresh, since the answer depends on the hero just fetched; without a hero
        // no hint is shown.
        if (WantsEquipTutorial())
            tutorials->Show(kInventoryTutorialEquipItem);
    }
    PlayInterfaceSound(kInventoryOpenCloseSound);
}

void CBattleInventoryWindow::OnHide()
{
    CancelDrag(false);
    PlayInterfaceSound(kInventoryOpenCloseSound);
    HideItemPopups(*this);
}

void CBattleInventoryWindow::Refill() {}

void CBattleInventoryWindow::CancelDrag(bool) {}

void CBattleInventoryWindow::OnEvent(E2Event event, uint64_t parameter, void*)
{
    // Events missed while hidden do no harm, because OnShow refreshes everything.
    if (!IsVisible())
        return;
    switch (static_cast<int32_t>(event))
    {
    case kInventoryEventEquipment:
    case kInventoryEventItems:
    case kInventoryEventLevelUp:
        // A parameter of 0 applies to whichever hero is shown; any other value must be that hero's
        // id, so changes to other heroes cause no refill.
        if (hero != nullptr && (parameter == 0 || parameter == hero->id))
            Refresh();
        break;
    default:
        break;
    }
}

C2Rect* GetCellFrameRect(C2Rect* out, int32_t frameKind, int32_t size, int32_t index)
{
    // Wrapping arithmetic: the index comes from callers, and no value may overflow.
    const int32_t row = index % 3;
    // Frames come in groups of three, stacked 15 pixels apart: index 4 is row 1 of group 1.
    const int32_t group = index / 3;
    const int32_t top = c2int::Mul(15, row);
    if (size == 1 && (frameKind == 1 || frameKind == 2))
    {
        // Group 0 uses column 0 for both kinds, and every other group shares one column per kind.
        // Index 4 gives (30, 15, 45, 30) for kind 1 and starts at 75 for kind 2; index 7 gives the
        // same rectangles as index 4.
        const int32_t left = group == 0 ? 0 : (frameKind == 1 ? 30 : 75);
        *out = C2Rect(left, top, left + 15, c2int::Add(top, 15));
        return out;
    }
    // All other combinations run straight down the first column without grouping, so index 4 gives
    // (0, 60, 15, 75).
    const int32_t stripTop = c2int::Mul(15, index);
    *out = C2Rect(0, stripTop, 15, c2int::Add(stripTop, 15));
    return out;
}

C2Rect* GetSlotFrameRect(C2Rect* out, int32_t equipSlot, int32_t index)
{
    switch (equipSlot)
    {
    case 2:
    case 8:
        return GetCellFrameRect(out, 2, 1, index);
    case 3:
    case 10:
    case 11:
        return GetCellFrameRect(out, 1, 1, index);
    default:
        // The -1 values match neither special kind nor size 1, which selects the plain strip.
        return GetCellFrameRect(out, -1, -1, index);
    }
}
