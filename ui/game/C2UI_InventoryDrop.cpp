// Dragging, dropping and splitting the items of an inventory grid. The grid
// decides which move to ask for; the containers, the hero and the windows
// carry the moves out.
#include "ui/game/C2UI_Inventory.h"

#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"
#include "foundation/GetText.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CInventory.h"
#include "profile/character/CCharacterProfile.h"
#include "gamedata/state/C2ArtifactData.h"
#include "gamedata/state/C2GameStateData.h"
#include "ui/C2UI.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIText.h"
#include "ui/C2Window.h"
#include "ui/UIDeferredDelete.h"
#include "ui/WindowIds.h"
#include "ui/windows/battle/C2BattleTrophyDisplayWindow.h"
#include "ui/windows/battle/CBattleVendorWindow.h"
#include "ui/windows/lair/CBattleArtifactForgeWindow.h"
#include "ui/windows/lair/CBattleSplitWindow.h"
#include "units/companion/CCompanion.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <cstdint>
#include <limits>

namespace
{
// "Any slot" for the equipment calls, and "no slot" from FindEquipSlot.
constexpr int32_t kDropAnySlot = 12;
// The forge's result slot; the others are inputs whose artifacts never leave their containers.
constexpr int32_t kDropForgeResultSlot = 5;
// The source kind of a drag that did not start on a grid.
constexpr int32_t kDropNotAGrid = 4;
// Posted by OnDragRefused once a refused artifact is back in place, except when a part returned to
// an unlimited stock, which never changed.
constexpr E2Event kDropInventoryChanged = static_cast<E2Event>(6);

// Points at the mouse's live state, not a copy, so callers read it at once; null when there is no
// core or no mouse.
const C2MouseParams* DropCurrentMouse()
{
    C2Mouse* mouse = CMainCore::HasInstance() ? CMainCore::GetInstance()->GetMouse() : nullptr;
    return mouse != nullptr ? &mouse->m_current : nullptr;
}

// Without a profile or game state the answer is 0, so OnDragAccepts then lets through only
// artifacts that cost nothing.
int32_t DropGold()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    C2GameStateData* state = profile != nullptr ? profile->GetGameState() : nullptr;
    return state != nullptr ? state->gold : 0;
}

CEntityManager* DropEntities()
{
    return CMainCore::HasInstance() ? CMainCore::GetInstance()->GetEntityManager() : nullptr;
}

// Deletion goes through the entity manager; without one the call does nothing.
void DropDeleteArtifact(CArtifact* artifact)
{
    if (CEntityManager* entities = DropEntities())
        entities->DeleteArtifact(artifact, false, false);
}

bool DropIsCompanion(CHero* soldier)
{
    return dynamic_cast<CCompanion*>(soldier) != nullptr;
}

uint32_t DropWindowId(const C2Window* window)
{
    return window != nullptr ? window->GetWindowId() : 0;
}

// A copy of the count text showing count, made the way the drag machinery
// makes its copies so that the drag record owns and deletes it; null when
// the item has no count text or its window shows nothing.
C2UIElement* DropCountCopy(SInventoryItem& item, int32_t count)
{
    C2UIText* text = item.countText;
    if (text == nullptr || item.icon == nullptr)
        return nullptr;
    // The copies are made from the live text, so the text is changed for a moment and put back.
    // The old string has to be kept before SetText replaces it.
    const C2String shown(text->GetText());
    const bool wasVisible = text->IsVisible();
    const C2String wanted = C2String::FromFormat(u"%d", count);
    text->SetText(wanted.GetBuffer());
    // A hidden count is shown only while the copies are made, then hidden again, so the grid looks
    // the same afterwards.
    if (!wasVisible)
        text->SetProperty(UIProp::Visible, 0.0f, nullptr, 1);
    A2Array<C2UIElement*> copies;
    item.icon->CollectAttachedVisuals(copies, true);
    text->SetText(shown.GetBuffer());
    if (!wasVisible)
        text->SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
    // The collection returns copies of everything attached to the icon. The first text copy is
    // kept and handed to the caller; the other drag copies have no owner and are deleted here.
    // Elements that are not drag copies are left alone.
    C2UIElement* chosen = nullptr;
    for (C2UIElement* copy : copies)
    {
        if (copy == nullptr || !copy->IsDragCopy())
            continue;
        if (chosen == nullptr && dynamic_cast<C2UIText*>(copy) != nullptr)
            chosen = copy;
        else
            uidefer::Delete(copy);
    }
    return chosen;
}
} // namespace

// Begin and accepts concern the element under the mouse, so the key is turned into an artifact id,
// 0 for the empty drop target. The other three steps work from the drag record alone. The result
// is the grid's answer for that step.
bool C2UI_Inventory::OnDragDrop(uint32_t key, EUIMsgType type, SDragDropInfo& info)
{
    switch (type)
    {
    case UIMSG_DRAG_BEGIN:
        return OnDragBegin(ArtifactIdFromKey(key), info);
    case UIMSG_DRAG_ACCEPTS:
        return OnDragAccepts(ArtifactIdFromKey(key), info);
    case UIMSG_DRAG_DROP:
        return OnDrop(info);
    case UIMSG_DRAG_REFUSED:
        return OnDragRefused(info);
    case UIMSG_DRAG_TAKEN:
        return OnDragTaken(info);
    default:
        return false;
    }
}

void C2UI_Inventory::PlayInventorySound(CArtifact* artifact, bool placing)
{
    CAudioManager* audio = CMainCore::HasInstance() ? CMainCore::GetInstance()->GetAudioManager() : nullptr;
    if (audio != nullptr && artifact != nullptr)
        audio->PlayPreloadedSound(artifact->GetInventorySound(placing), false);
}

// ---------------------------------------------------------------------------
// The start of a drag, and splitting a stack.

bool C2UI_Inventory::OnDragBegin(uint32_t artifactId, SDragDropInfo& info)
{
    SInventoryItem* item = artifactId != 0 ? m_Items.Find(artifactId) : nullptr;
    CArtifact* artifact = item != nullptr ? item->artifact : nullptr;
    if (artifact == nullptr)
        return false;
    // The window's check is a veto: a true answer stops the drag, just as a quest item does.
    if (artifact->GetType() == ARTIFACT_TYPE_QUESTITEM || CheckEvent(UIINVENTORY_CHECK_DRAG, artifactId))
        return false;
    const C2MouseParams* mouse = DropCurrentMouse();
    const bool shift = mouse != nullptr && mouse->bShift;
    // A count of 0 means unlimited stock. So with shift held, 0 and counts from 2 up go to the
    // split window, while 1 and negative counts are dragged whole.
    if (!shift || artifact->stackCount == 1 || artifact->stackCount < 0)
    {
        info.object = artifact;
        PlayInventorySound(artifact, false);
        FireEvent(UIINVENTORY_EVENT_DRAG_STARTED, artifactId);
        return true;
    }
    // Shift on a stack: the split window asks how many; no drag starts now.
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    auto* split = dynamic_cast<CBattleSplitWindow*>(battle != nullptr ? battle->FindWindow(WindowId::BattleSplit)
                                                                      : nullptr);
    if (split == nullptr)
        return false;
    // A limited stack must keep at least one piece, so a stack of 10 offers at most 9. An
    // unlimited one offers up to a full stack and starts at 1.
    const bool unlimited = artifact->stackCount == 0;
    const int32_t maximum = unlimited ? artifact->GetStackSize() : artifact->stackCount - 1;
    const int32_t initial = unlimited ? 1 : artifact->stackCount;
    split->Show(true);
    // The artifact id travels as the user value and comes back in OnSplitAnswer. The artifact
    // pointer is not passed, because the item may leave the grid while the window is open.
    split->Setup(1, maximum, initial, C2String(::GetText(u"battle.GUI.inventory.split_label")),
                 new CFunctorSplitWin<C2UI_Inventory>(this, &C2UI_Inventory::OnSplitAnswer), artifactId);
    return false;
}

void C2UI_Inventory::OnSplitAnswer(uint64_t value, bool ok, int32_t count)
{
    // The user value has 64 bits and an id only 32. Without this test 0x100000005 would be cut
    // down to 5 and name a different item.
    if (value > std::numeric_limits<uint32_t>::max())
        return;
    OnSplitDone(static_cast<uint32_t>(value), ok, count);
}

// Makes a second artifact of the chosen count and starts a drag with it, as if it had been picked
// up from the source icon. If the drag is refused, OnDragRefused gives the part back to the stack.
void C2UI_Inventory::OnSplitDone(uint32_t artifactId, bool ok, int32_t count)
{
    // The id and the count come back from a window: the item is looked up again
    // and a count the stack cannot give is refused.
    SInventoryItem* item = ok && artifactId != 0 ? m_Items.Find(artifactId) : nullptr;
    CArtifact* source = item != nullptr ? item->artifact : nullptr;
    if (source == nullptr || item->icon == nullptr || count < 1)
        return;
    const bool unlimited = source->stackCount == 0;
    // For a limited stack the count must stay below the stack's own: taking all 10 of 10 would
    // leave 0, which means unlimited. A negative stack count fails here for every count.
    if (unlimited ? count > source->GetStackSize() : count >= source->stackCount)
        return;
    C2Window* window = GetWindow();
    C2UI* manager = FindManager();
    // Tested before the part is created, since without a window or manager no drag could carry it
    // and the part would be left in no place.
    if (window == nullptr || manager == nullptr)
        return;

    CArtifact* part = CArtifact::Create(source->definitionId);
    if (part == nullptr)
        return;
    // The part takes over the source's whole state, including its stack count, so its own count
    // can be set only after the restore. Splitting 3 from 10 leaves 7 on the source and 3 on the
    // part.
    C2ArtifactData state;
    source->StoreToData(state);
    part->RestoreFromData(state);
    if (!unlimited)
        source->stackCount -= count;
    part->stackCount = count;
    // Refreshes the item after its count changed, before its visuals are collected for the drag.
    LayoutItem(*item);

    SDragDropInfo info;
    info.sourceWindow = window;
    info.sourceKey = manager->GetElementKey(item->icon->GetElementId());
    info.dragImage = item->icon->GetCompanionElement();
    item->icon->CollectDragVisuals(info.dragAlong, true);
    item->icon->CollectAttachedVisuals(info.attached, true);
    // Picked up, not held: the part follows the mouse until the next click puts it down.
    info.heldButton = false;
    // A leading text among the attached visuals shows the source's count, not the part's. It is
    // taken out, and a copy with the split count goes in at the front so that the order of the
    // rest stays the same. If no copy can be made, the drag goes on without a count.
    if (!info.attached.IsEmpty() && dynamic_cast<C2UIText*>(info.attached[0]) != nullptr)
    {
        C2UIElement* shown = info.attached[0];
        info.attached.RemoveAt(0);
        if (shown->IsDragCopy())
            uidefer::Delete(shown);
        if (C2UIElement* copy = DropCountCopy(*item, count))
        {
            A2Array<C2UIElement*> attached;
            attached.Add(copy);
            attached.Append(info.attached);
            info.attached = attached;
        }
    }
    info.object = part;
    // Marks the artifact as a split-off part. OnDragRefused relies on this to merge it back
    // instead of treating it as an item that still has its own place.
    info.split = 1;
    window->StartDrag(info);
}

// ---------------------------------------------------------------------------
// Whether the grid takes the dragged artifact.

bool C2UI_Inventory::OnDragAccepts(uint32_t artifactId, SDragDropInfo& info)
{
    CArtifact* dragged = dynamic_cast<CArtifact*>(info.object);
    if (dragged == nullptr)
        return false;
    if (CheckEvent(UIINVENTORY_CHECK_DROP, dragged->id))
        return false;
    // In a shop grid the item under the mouse plays no part, because a sale does not depend on
    // where it lands.
    const SInventoryItem* under =
        artifactId != 0 && m_nInventoryKind != INVENTORY_SHOP ? m_Items.Find(artifactId) : nullptr;
    CArtifact* target = under != nullptr ? under->artifact : nullptr;
    const int32_t sourceKind = GetSourceKind(info);
    switch (sourceKind)
    {
    case INVENTORY_HERO:
    case INVENTORY_COMPANION:
    case INVENTORY_STORAGE:
        return true;
    case INVENTORY_SHOP:
        if (m_nInventoryKind == INVENTORY_STORAGE || m_nInventoryKind == INVENTORY_SHOP)
            return true;
        if (m_nInventoryKind != INVENTORY_HERO && m_nInventoryKind != INVENTORY_COMPANION)
            return false;
        // A purchase may land on an item only if the whole bought stack fits onto it. With a stack
        // size of 20, 5 onto 15 is accepted and 8 onto 15 is not. The sum is made in 64 bits so
        // that two large counts cannot overflow.
        if (target != nullptr &&
            !(dragged->CanStackWith(target, false) &&
              static_cast<int64_t>(dragged->stackCount) + target->stackCount <= target->GetStackSize()))
            return false;
        return dragged->GetBuyPrice(false) <= DropGold();
    default:
        break;
    }
    // The drag did not start on a known grid kind, so the window it came from decides.
    switch (DropWindowId(info.sourceWindow))
    {
    case WindowId::BattleInventory:
    case WindowId::BattleCompanion: {
        if (target == nullptr)
            return true;
        CInventory* container = GetInventory();
        CHero* owner = container != nullptr ? container->GetOwnerSoldier() : nullptr;
        if (owner == nullptr)
            return false;
        // Dropping worn equipment onto an item is an exchange, so the item under the mouse must be
        // wearable in a slot that suits the dragged one.
        const int32_t slot = owner->FindEquipSlot(dragged, true);
        return slot != kDropAnySlot && owner->CanEquip(target, slot, false);
    }
    case WindowId::BattleTrophyDisplay:
        return target == nullptr || target->GetType() == ARTIFACT_TYPE_TROPHY;
    case WindowId::BattleArtifactForge: {
        if (target == nullptr)
            return true;
        auto* forge = dynamic_cast<CBattleArtifactForgeWindow*>(info.sourceWindow);
        // The item under the mouse would take the dragged one's place in the forge, so it must fit
        // that very slot.
        return forge != nullptr && forge->CanPutArtifact(target, forge->FindSlot(dragged));
    }
    default:
        return false;
    }
}

// ---------------------------------------------------------------------------
// The drop.

bool C2UI_Inventory::OnDrop(SDragDropInfo& info)
{
    // The checks run in a fixed order: a sale first, then the place and the item under it, then
    // the source, and last the move that fits both. A true answer means the move was carried out.
    CArtifact* dragged = dynamic_cast<CArtifact*>(info.object);
    if (dragged == nullptr)
        return false;
    const int32_t sourceKind = GetSourceKind(info);
    const uint32_t sourceWindowId = DropWindowId(info.sourceWindow);

    // Onto the vendor's stock: selling, wherever it lands.
    if (m_nInventoryKind == INVENTORY_SHOP)
    {
        if (sourceKind == INVENTORY_SHOP)
            return false;
        C2Window* window = GetWindow();
        auto* vendor = DropWindowId(window) == WindowId::BattleVendor ? dynamic_cast<CBattleVendorWindow*>(window)
                                                                      : nullptr;
        if (vendor == nullptr)
            return false;
        // The vendor must know whose goods are sold. Worn items come from the equipment windows
        // rather than a grid, so their window id tells hero from companion. Every other source,
        // storage included, cannot sell here.
        bool companion = false;
        if (sourceKind == INVENTORY_HERO)
            companion = false;
        else if (sourceKind == INVENTORY_COMPANION)
            companion = true;
        else if (sourceKind == kDropNotAGrid && sourceWindowId == WindowId::BattleInventory)
            companion = false;
        else if (sourceKind == kDropNotAGrid && sourceWindowId == WindowId::BattleCompanion)
            companion = true;
        else
            return false;
        vendor->SellArtifact(dragged, companion, -1);
        return true;
    }

    // The place under the dragged block.
    float x = 0.0f, y = 0.0f;
    int32_t column = -1, row = -1;
    if (!GetMousePoint(x, y) || !CellFromPoint(x, y, column, row, dragged))
        return false;
    // Cells are counted row by row: with 10 columns, row 2 and column 3 give cell 23.
    SInventoryIndex place(m_nPage, row * m_nColumns + column);
    // Every move below needs the grid's container.
    CInventory* container = GetInventory();
    if (container == nullptr)
        return false;

    CArtifact* target = nullptr;
    A2Array<CArtifact*> covered;
    container->GetItemsUnder(place, dragged, covered);
    // A move can merge or swap with one item at most, so a large block lying over two or more is
    // refused.
    if (covered.GetCount() > 1)
        return false;
    if (covered.GetCount() == 1)
    {
        // The covered artifact counts as a target only if this grid shows it; otherwise the place
        // is handled as having no target.
        const SInventoryItem* shown = m_Items.Find(covered[0]->id);
        target = shown != nullptr ? shown->artifact : nullptr;
    }
    if (!container->CanPlaceOnPage(dragged, place.page))
    {
        // Redirected to the first free place of a page it may lie on; the item
        // that was under the mouse is no longer involved.
        SInventoryIndex redirected(container->FindFreePage(dragged), -1);
        if (redirected.page < 0)
            return false;
        redirected.cell = container->FindPlace(dragged, redirected, 0);
        if (redirected.cell < 0)
            return false;
        place = redirected;
        target = nullptr;
    }

    // Where the artifact comes from.
    CCharacterProfile* profile = CMainCore::FindProfile();
    bool equipped = dragged->equipped;
    // Stays null for the shop, the trophy display and the forge. They are not containers of the
    // profile and get their own branches at the end.
    CInventory* source = nullptr;
    switch (sourceKind)
    {
    case INVENTORY_HERO:
        source = profile != nullptr ? &profile->HeroInventory : nullptr;
        break;
    case INVENTORY_COMPANION:
        source = profile != nullptr ? &profile->CompanionInventory : nullptr;
        break;
    case INVENTORY_STORAGE:
        source = profile != nullptr ? &profile->StorageInventory : nullptr;
        break;
    case INVENTORY_SHOP:
        break;
    default:
        if (sourceWindowId == WindowId::BattleInventory || sourceWindowId == WindowId::BattleCompanion)
        {
            if (profile == nullptr)
                return false;
            source = sourceWindowId == WindowId::BattleInventory ? &profile->HeroInventory
                                                                  : &profile->CompanionInventory;
            // An artifact dragged from an equipment window is worn, whatever its own flag says.
            equipped = true;
        }
        else if (sourceWindowId != WindowId::BattleTrophyDisplay && sourceWindowId != WindowId::BattleArtifactForge)
        {
            return false;
        }
        break;
    }
    CHero* owner = source != nullptr ? source->GetOwnerSoldier() : nullptr;

    // After a successful merge the dragged artifact is no longer a separate item, so the record
    // lets go of it. OnDragTaken then finds no object and plays no sound.
    const auto mergeInto = [&info, dragged, target](CInventory* inventory) {
        if (!inventory->MergeStack(dragged, target))
            return false;
        info.object = nullptr;
        return true;
    };

    // The second test catches worn items: their source kind is not a grid, yet their container can
    // be the one this grid shows.
    if (m_nInventoryKind == sourceKind || (source != nullptr && source == container))
    {
        if (equipped)
        {
            if (owner == nullptr)
                return false;
            if (target == nullptr)
                return container->PutItemAt(place, dragged);
            // A worn item can be exchanged only with one of the same type. The exchange is done by
            // equipping the item from the grid.
            if (target->GetType() != dragged->GetType())
                return false;
            return owner->EquipItem(target, kDropAnySlot);
        }
        if (target == nullptr)
            return container->PutItemAt(place, dragged);
        if (dragged->CanStackWith(target, true))
            return mergeInto(container);
        return container->SwapWithin(dragged, target, place.cell);
    }

    if (source != nullptr)
    {
        if (target == nullptr)
            return source->MoveItemTo(container, dragged, place, kDropAnySlot);
        // A worn item is never merged into a stack; it goes to the swap below.
        if (!equipped && dragged->CanStackWith(target, true))
            return mergeInto(container);
        return source->SwapItems(dragged, container, target, place.cell);
    }

    // Buying, and taking from the trophy display or the forge, needs a soldier who owns the
    // container; without one these moves are refused.
    CHero* taker = container->GetOwnerSoldier();
    if (sourceKind == INVENTORY_SHOP)
    {
        // Buying by dragging out of the vendor's stock.
        auto* vendor = sourceWindowId == WindowId::BattleVendor ? dynamic_cast<CBattleVendorWindow*>(info.sourceWindow)
                                                                : nullptr;
        if (vendor == nullptr || taker == nullptr)
            return false;
        return vendor->BuyArtifact(dragged, kDropAnySlot, place, DropIsCompanion(taker), -1);
    }
    if (sourceWindowId == WindowId::BattleTrophyDisplay)
    {
        if (taker == nullptr)
            return false;
        if (target == nullptr)
            return container->AddItem(dragged, place, false, false, false, true);
        auto* display = dynamic_cast<C2BattleTrophyDisplayWindow*>(info.sourceWindow);
        if (target->GetType() != ARTIFACT_TYPE_TROPHY || display == nullptr || profile == nullptr)
            return false;
        // The exchange puts the grid's trophy into the slot that the dragged one holds.
        return display->PlaceTrophy(target, taker, profile->TrophySlots.Find(dragged));
    }
    if (sourceWindowId == WindowId::BattleArtifactForge)
    {
        auto* forge = dynamic_cast<CBattleArtifactForgeWindow*>(info.sourceWindow);
        if (taker == nullptr || forge == nullptr)
            return false;
        const int32_t slot = forge->FindSlot(dragged);
        // An input artifact still lies in its container, so emptying the slot is all there is to
        // do. The answer is false because nothing was moved into this grid.
        if (slot != kDropForgeResultSlot)
        {
            forge->ClearSlot(slot);
            return false;
        }
        // The result leaves the forge only once it lies here: a refused drop keeps it in its slot.
        if (!container->AddItem(dragged, place, false, false, false, true) || !container->Contains(dragged))
            return false;
        forge->ClearSlot(slot);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// The source's side of the outcome.

bool C2UI_Inventory::MergeSplitPartBack(CArtifact* part, uint32_t sourceKey)
{
    SInventoryItem* item = m_Items.Find(ArtifactIdFromKey(sourceKey));
    CArtifact* stack = item != nullptr ? item->artifact : nullptr;
    if (stack == nullptr)
    {
        // Its stack left the grid meanwhile: the part goes into the container
        // anywhere, or onto the ground, and is deleted only when it went to
        // neither, rather than left in no place at all; a dropped part is the
        // ground's.
        CInventory* container = GetInventory();
        if (container == nullptr ||
            container->AddItem(part, SInventoryIndex(), true, false, false, true) == ADD_ITEM_REFUSED)
            DropDeleteArtifact(part);
        return false;
    }
    if (stack->stackCount == 0)
    {
        // An unlimited stock lost nothing.
        DropDeleteArtifact(part);
        return true;
    }
    CInventory* container = GetInventory();
    // With 7 on the stack and 3 in the part, the stack is back at 10 either way. In the fallback
    // the part's count has to be read before the part is deleted.
    if (container == nullptr || !container->MergeStack(part, stack))
    {
        // What did not merge goes back onto the stack by count, and the part goes.
        stack->stackCount += part->stackCount;
        DropDeleteArtifact(part);
    }
    LayoutItem(*item);
    return true;
}

bool C2UI_Inventory::OnDragRefused(SDragDropInfo& info)
{
    CArtifact* dragged = dynamic_cast<CArtifact*>(info.object);
    if (dragged == nullptr)
        return false;
    // Released outside the interface, an artifact of the hero or companion is dropped into the
    // world. If that works there is nothing to put back, and a split-off part is not merged
    // either.
    if (!PointerOverUI && (m_nInventoryKind == INVENTORY_HERO || m_nInventoryKind == INVENTORY_COMPANION))
    {
        CInventory* container = GetInventory();
        if (container != nullptr && container->DropItem(dragged, true, false))
            return false;
    }
    if (info.split == 1)
    {
        // Found out before the merge, while the source stack can still be looked up as it was. An
        // unlimited stock did not change, so no change event follows for it.
        const bool unlimited = [&] {
            const SInventoryItem* item = m_Items.Find(ArtifactIdFromKey(info.sourceKey));
            return item != nullptr && item->artifact != nullptr && item->artifact->stackCount == 0;
        }();
        const bool merged = MergeSplitPartBack(dragged, info.sourceKey);
        // Cleared whether or not the merge worked, since the part may already be deleted.
        info.object = nullptr;
        if (!merged)
            return false;
        if (unlimited)
            return true;
    }
    CEventHandler::PostEvent(kDropInventoryChanged, 0);
    return true;
}

// The counterpart of the sound in OnDragBegin: that one plays the picking-up sound, this one the
// placing sound.
bool C2UI_Inventory::OnDragTaken(SDragDropInfo& info)
{
    CArtifact* dragged = dynamic_cast<CArtifact*>(info.object);
    if (dragged == nullptr)
        return false;
    PlayInventorySound(dragged, true);
    return true;
}
