#include "ui/windows/battle/CBattleStorageWindow.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CTutorialManager.h"
#include "ui/C2UI.h"
#include "ui/UISounds.h"
#include "ui/WindowIds.h"
#include "ui/windows/battle/CBattleInventoryWindow.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"
#include "units/actors/CUnitActor.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "world/actors/CAnimActor.h"
#include "world/interactions/CInteraction_Storage.h"

namespace
{
constexpr int32_t kStashEventItems = 6;
constexpr int32_t kStashEventLeftObject = 22;
constexpr int32_t kStashEventWindowShown = 51;
constexpr uint32_t kStashFirstServiceWindow = 28;
constexpr uint32_t kStashLastServiceWindow = 44;
constexpr int32_t kStashOpenCloseSound = 4;
constexpr int32_t kStashTutorial = 36;
constexpr int32_t kStashAnySlot = 12;
constexpr E2AnimationType kStashCloseAnimation = static_cast<E2AnimationType>(54);

CHero* StashLocalHero()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetLocalHero() : nullptr;
}

void StashPlaySound(int32_t sound)
{
    CAudioManager* audio = CMainCore::HasInstance() ? CMainCore::GetInstance()->GetAudioManager() : nullptr;
    if (audio != nullptr)
        audio->PlayPreloadedSound(sound, false);
}

bool StashIsCompanion(const CUnitActor* unit)
{
    return unit != nullptr && unit->GetUnitProperties() != nullptr && unit->GetUnitProperties()->iscompanion;
}

// Whether the item is still a live entity: a merge or a drink queues its deletion.
bool StashIsAlive(const CArtifact* item)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    return item != nullptr && entities != nullptr && entities->GetArtifact(item->id) == item;
}

// Puts an item back under the key it was taken from. The key was freed by
// that removal; should another item hold it meanwhile, the item goes to any
// place of the inventory, or to the ground, rather than nowhere.
void StashPutBack(CInventory& inventory, const SInventoryIndex& index, CArtifact* item)
{
    if (item == nullptr || inventory.Contains(item))
        return;
    if (inventory.GetItemAt(index) == nullptr)
    {
        inventory.PlaceItem(index, item);
        CEventHandler::PostEvent(static_cast<E2Event>(kStashEventItems), 0);
        return;
    }
    inventory.AddItem(item, SInventoryIndex(), true, false, true, true);
}

// Takes the whole stack out; false, changing nothing, when any of it stays.
bool StashTakeOut(CInventory& inventory, CArtifact* item)
{
    if (!inventory.Contains(item))
        return false;
    inventory.RemoveItem(item, -1, false);
    return !inventory.Contains(item);
}
} // namespace

CBattleStorageWindow::CBattleStorageWindow(C2UI* manager, uint32_t windowId) : C2Window(manager, windowId)
{
    for (int32_t event : {kStashEventItems, kStashEventLeftObject, kStashEventWindowShown})
        CEventHandler::Register(this, static_cast<E2Event>(event));
    hero = nullptr;
}

CBattleStorageWindow::~CBattleStorageWindow() = default;

CHero* CBattleStorageWindow::GetServedHero() const
{
    return hero != nullptr ? hero : StashLocalHero();
}

void CBattleStorageWindow::OnReset()
{
    hero = nullptr;
    storage = nullptr;
    ClearItemViews();
}

bool CBattleStorageWindow::OnEscape()
{
    Hide();
    return true;
}

void CBattleStorageWindow::ApplyTexts() {}

void CBattleStorageWindow::OnShow()
{
    Refresh(false);
    PlayInterfaceSound(kStashOpenCloseSound);
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    if (CTutorialManager* tutorials = battle != nullptr ? battle->GetTutorialManager() : nullptr)
        tutorials->Show(kStashTutorial);
}

void CBattleStorageWindow::OnHide()
{
    hero = nullptr;
    ClearItemViews();
    PlayInterfaceSound(kStashOpenCloseSound);
    HideItemPopups(*this);
    auto* animated = storage != nullptr ? dynamic_cast<CAnimActor*>(storage->GetOwner()) : nullptr;
    if (animated == nullptr)
        return;
    const int32_t variant = animated->FindAnimation(kStashCloseAnimation, C2String(u"close"));
    if (variant >= 0)
        animated->PlayActionAnimation(kStashCloseAnimation, 0, false, 0.0f, false, variant);
}

void CBattleStorageWindow::Refresh(bool)
{
    FillGrid();
    UpdateTabs();
}

void CBattleStorageWindow::UpdateTabs() {}

void CBattleStorageWindow::OnEvent(E2Event event, uint64_t parameter, void* pointer)
{
    if (!IsVisible())
        return;
    switch (static_cast<int32_t>(event))
    {
    case kStashEventItems:
        Refresh(false);
        break;
    case kStashEventLeftObject:
        if (storage != nullptr && pointer != nullptr && pointer == static_cast<void*>(storage->GetOwner()))
            Hide();
        break;
    case kStashEventWindowShown:
        if (parameter >= kStashFirstServiceWindow && parameter <= kStashLastServiceWindow &&
            parameter != GetWindowId())
            Hide();
        break;
    default:
        break;
    }
}

uint32_t CBattleStorageWindow::Open(bool front, CInteraction_Storage* interaction)
{
    hero = StashLocalHero();
    storage = interaction;
    Fill(front);
    C2UI* manager = GetManager();
    auto* inventory =
        dynamic_cast<CBattleInventoryWindow*>(manager != nullptr ? manager->GetHandler(WindowId::BattleInventory)
                                                                 : nullptr);
    if (inventory == nullptr)
        return 0;
    if (!inventory->IsVisible())
    {
        inventory->Show(front);
        inventory->SetPartnerWindowId(GetWindowId());
    }
    SetPartnerWindowId(inventory->GetWindowId());
    return inventory->GetWindowId();
}

void CBattleStorageWindow::StoreArtifact(CArtifact* artifact, CUnitActor* unit)
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (artifact == nullptr || artifact->locked || profile == nullptr)
        return;
    CInventory& source = StashIsCompanion(unit) ? profile->CompanionInventory : profile->HeroInventory;
    // A worn item moves only from the unit that wears it: the move takes it
    // off the inventory's owner, and another wearer would keep it in its slot.
    CHero* owner = source.GetOwnerSoldier();
    if (artifact->equipped && (owner == nullptr || owner->FindEquippedSlot(artifact) == kStashAnySlot))
        return;
    // Read first: a move that merges the stack deletes the item.
    const int32_t sound = artifact->GetInventorySound(true);
    source.MoveItemTo(&profile->StorageInventory, artifact, SInventoryIndex(), kStashAnySlot);
    StashPlaySound(sound);
}

bool CBattleStorageWindow::TakeArtifact(CArtifact* artifact, int32_t targetSlot, SInventoryIndex index,
                                        bool forCompanion)
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    CHero* served = GetServedHero();
    if (artifact == nullptr || artifact->locked || profile == nullptr || served == nullptr)
        return false;
    CHero* receiver = forCompanion ? served->GetCompanion() : served;
    if (receiver == nullptr)
        return false;
    CInventory& receiving = forCompanion ? profile->CompanionInventory : profile->HeroInventory;
    const bool toSlot = targetSlot != kStashAnySlot;
    if (toSlot && (targetSlot < 0 || targetSlot >= CHero::kEquipmentSlotCount ||
                   !receiver->CanEquip(artifact, targetSlot, false)))
        return false;
    // A given cell is taken exactly: a page the item may not lie on would send it elsewhere.
    if (!toSlot && !index.IsNone() &&
        (!receiving.CanPlaceOnPage(artifact, index.page) || !receiving.IsPlaceFree(index, artifact)))
        return false;

    // Where it lies now; it must come from another container than the receiving one.
    SInventoryIndex noted;
    CInventory* source = nullptr;
    if (profile->CompanionInventory.FindIndexOf(artifact, noted))
        source = &profile->CompanionInventory;
    else if (profile->StorageInventory.FindIndexOf(artifact, noted))
        source = &profile->StorageInventory;
    if (source == nullptr || source == &receiving || artifact->equipped)
        return false;

    // Out of the source before the receiver gets it: a merge into a stack of
    // the receiver deletes the item, which must not be listed anywhere then.
    if (!StashTakeOut(*source, artifact))
        return false;

    if (toSlot)
    {
        receiver->EquipItem(artifact, targetSlot);
        if (receiver->FindEquippedSlot(artifact) == targetSlot)
            return true;
        if (StashIsAlive(artifact) && !artifact->equipped)
            StashPutBack(*source, noted, artifact);
        return false;
    }
    StashPlaySound(artifact->GetInventorySound(true));
    if (receiving.AddItem(artifact, index, false, false, index.IsNone(), true))
        return true;
    // What did not find room (all of it, or what a partial merge left) goes back.
    if (StashIsAlive(artifact))
        StashPutBack(*source, noted, artifact);
    return false;
}

bool CBattleStorageWindow::SwapArtifacts(CArtifact* stashItem, CArtifact* otherItem, bool forCompanion)
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    CHero* served = GetServedHero();
    if (stashItem == nullptr || otherItem == nullptr || stashItem == otherItem || stashItem->locked ||
        otherItem->locked || profile == nullptr)
        return false;
    CInventory& stash = profile->StorageInventory;
    CInventory* other = forCompanion ? &profile->CompanionInventory : &profile->HeroInventory;

    // The worn side: the unit that wears the other item, hero or companion.
    CHero* wearer = nullptr;
    int32_t slot = kStashAnySlot;
    if (otherItem->equipped)
    {
        CHero* companion = served != nullptr ? served->GetCompanion() : nullptr;
        if (served != nullptr && served->FindEquippedSlot(otherItem) != kStashAnySlot)
            wearer = served;
        else if (companion != nullptr && companion->FindEquippedSlot(otherItem) != kStashAnySlot)
            wearer = companion;
        if (wearer == nullptr)
            return false;
        slot = wearer->FindEquippedSlot(otherItem);
        other = wearer == companion ? &profile->CompanionInventory : &profile->HeroInventory;
    }

    SInventoryIndex stashPlace;
    if (!stash.FindIndexOf(stashItem, stashPlace))
        return false;
    SInventoryIndex otherPlace;
    if (wearer == nullptr && !other->FindIndexOf(otherItem, otherPlace))
        return false;
    if (!StashTakeOut(stash, stashItem))
        return false;

    if (wearer != nullptr)
    {
        wearer->UnequipSlot(slot, false, -1);
        // Potions and consumables pass the slot check for any slot, and
        // "equipping" one uses it up: a swap never puts one on.
        const int32_t type = stashItem->GetType();
        if (type != ARTIFACT_TYPE_POTION && type != ARTIFACT_TYPE_CONSUMABLE && wearer->CanEquip(stashItem, slot, false))
            wearer->EquipItem(stashItem, slot);
        if (wearer->FindEquippedSlot(stashItem) != slot)
        {
            // Refused (or the equip failed): the worn item goes back on, the stash item back in place.
            if (StashIsAlive(stashItem) && !stashItem->equipped)
                StashPutBack(stash, stashPlace, stashItem);
            wearer->EquipItem(otherItem, slot);
            if (wearer->FindEquippedSlot(otherItem) != slot)
                other->AddItem(otherItem, SInventoryIndex(), true, false, true, true);
            return false;
        }
    }
    else
    {
        if (!StashTakeOut(*other, otherItem))
        {
            StashPutBack(stash, stashPlace, stashItem);
            return false;
        }
        const bool fits = other->CanPlaceOnPage(stashItem, otherPlace.page) && other->IsPlaceFree(otherPlace, stashItem);
        if (!fits || !other->AddItem(stashItem, otherPlace, false, false, false, true))
        {
            StashPutBack(*other, otherPlace, otherItem);
            StashPutBack(stash, stashPlace, stashItem);
            return false;
        }
    }

    // The other item takes the stash item's old place, or stays on its own side.
    if (stash.IsPlaceFree(stashPlace, otherItem) && stash.AddItem(otherItem, stashPlace, false, false, false, true))
        return true;
    other->AddItem(otherItem, SInventoryIndex(), true, false, true, true);
    return true;
}
