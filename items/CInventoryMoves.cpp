// Moving items that are already in the game: within and between inventories
// and equipment slots, onto the ground, and rearranging whole layouts. A move,
// a swap or a sort either completes or leaves everything as it was.
#include "app/main/CMainCore.h"
#include "audio/AudioSoundTables.h"
#include "audio/CAudioManager.h"
#include "foundation/C2Archive.h"
#include "foundation/CEventHandler.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/ArtifactServices.h"
#include "items/CArtifact.h"
#include "items/CInventory.h"
#include "items/InventoryItemAccess.h"
#include "profile/character/CCharacterProfile.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "world/CGameObjectManager.h"
#include "world/SLootItem.h"

#include <algorithm>
#include <vector>

using namespace inventory_item;
using artifact_services::LocalHero;

namespace
{
constexpr int32_t kMessageAddLootComplex = 625;
constexpr int32_t kMovesQuestItemPage = 3;

void PostInventoryChanged() { CEventHandler::PostEvent(static_cast<E2Event>(6), 0); }

// What a failed move, swap or sort must give back to each item it touched.
struct SItemState
{
    CArtifact* item;
    CInventory* inventory;
    int32_t stack;
    bool isNew;
    bool locked;
};

void Remember(std::vector<SItemState>& states, CArtifact* item)
{
    if (item == nullptr)
        return;
    for (const SItemState& state : states)
    {
        if (state.item == item)
            return;
    }
    states.push_back({item, InventoryOf(item), StackOf(item), IsNewOf(item), IsLockedOf(item)});
}

void RememberAll(std::vector<SItemState>& states, const A2Map<SInventoryIndex, CArtifact*>& items)
{
    for (const auto& entry : items)
        Remember(states, entry.second);
}

// A stack merged away while the change ran had its deletion queued; taking
// it back out of the queue undoes that.
void Restore(const std::vector<SItemState>& states)
{
    CEntityManager* entities = artifact_services::Entities();
    for (const SItemState& state : states)
    {
        InventoryOf(state.item) = state.inventory;
        StackOf(state.item) = state.stack;
        IsNewOf(state.item) = state.isNew;
        IsLockedOf(state.item) = state.locked;
        if (entities != nullptr)
            entities->RestoreQueuedArtifact(state.item);
    }
}

// Puts the item into the owner's slot as a swap does: only a single item
// that the slot takes as gear (potions and consumables pass CanEquip for any
// slot and would be drunk or consumed instead), and only when it is in the
// slot afterwards.
bool WearsInSlot(CHero* owner, CArtifact* item, int32_t slot)
{
    if (StackOf(item) != 1 || !owner->CanEquipInSlot(item, slot) || !owner->CanEquip(item, slot, false))
        return false;
    return owner->EquipItem(item, slot) && owner->GetEquippedItem(slot, false) == item;
}

void PutBackWorn(CHero* wearer, CArtifact* item, int32_t slot)
{
    wearer->PutItemBack(item, slot);
    wearer->ReapplyItemModifiers();
    wearer->UpdateEquipmentLooks(slot);
}

// The sort order of a packed page: taller first, then wider, then by sub
// type, definition id (unsigned), stack count and strength, each descending.
bool SortsBefore(const CArtifact* a, const CArtifact* b)
{
    int32_t widthA = 1, heightA = 1, widthB = 1, heightB = 1;
    SizeOf(a, widthA, heightA);
    SizeOf(b, widthB, heightB);
    if (heightA != heightB)
        return heightA > heightB;
    if (widthA != widthB)
        return widthA > widthB;
    if (SubTypeOf(a) != SubTypeOf(b))
        return SubTypeOf(a) > SubTypeOf(b);
    if (DefinitionIdOf(a) != DefinitionIdOf(b))
        return DefinitionIdOf(a) > DefinitionIdOf(b);
    if (StackOf(a) != StackOf(b))
        return StackOf(a) > StackOf(b);
    return StrengthOf(a) > StrengthOf(b);
}
} // namespace

void CInventory::PlayFeedback(int32_t type) const
{
    CMainCore* core = CMainCore::FindInstance();
    if (type != FEEDBACK_NONE && core != nullptr && core->GetAudioManager() != nullptr)
        core->GetAudioManager()->PlayFeedbackSound(static_cast<EFeedbackSoundType>(type));
}

bool CInventory::PutItemAt(const SInventoryIndex& index, CArtifact* item)
{
    // An empty or negative stack is nothing to place, as for AddItem.
    if (IsControllerLayout() || item == nullptr || StackOf(item) < 1)
        return false;
    // The key's holder would be dropped from the map while it still names this inventory.
    CArtifact* holder = m_Items.FindValue(index);
    if (holder != nullptr && holder != item)
        return false;
    CInventory* from = InventoryOf(item);
    SInventoryIndex old;
    const bool listedHere = FindIndexOf(item, old);
    // An item listed here that names another inventory (or is worn) is in two
    // places already; moving it would keep one of them.
    if (listedHere && (from != this || IsEquippedOf(item)))
        return false;
    if (IsEquippedOf(item))
    {
        CHero* owner = GetOwnerSoldier();
        if (owner == nullptr)
            return false;
        owner->UnequipItem(item, false, -1);
    }
    else if (listedHere)
        m_Items.Erase(old);
    else if (from != nullptr && from->FindIndexOf(item, old))
        from->m_Items.Erase(old);
    PlaceItem(index, item);
    PostInventoryChanged();
    return true;
}

bool CInventory::MoveItemTo(CInventory* target, CArtifact* item, const SInventoryIndex& index, int32_t slot)
{
    if (target == nullptr || item == nullptr || IsLockedOf(item))
        return false;

    // A worn item comes off the unit that wears it, which need not be this
    // inventory's owner: taken off another unit, the real wearer would keep
    // it and its modifiers while the target lists it too.
    const bool wasEquipped = IsEquippedOf(item);
    CHero* wearer = wasEquipped ? item->wearer : nullptr;
    int32_t oldSlot = EQUIP_SLOT_NONE;
    SInventoryIndex oldIndex;
    if (wasEquipped ? wearer == nullptr : !FindIndexOf(item, oldIndex))
        return false;

    if (slot != EQUIP_SLOT_NONE)
    {
        // Onto a slot the item is not taken out first: EquipItem takes what it
        // puts on (one of a stack) from where it lies or is worn, drinks or
        // consumes one of a potion or consumable stack, and leaves the rest,
        // and all of a refused item, where it was.
        CHero* targetOwner = target->GetOwnerSoldier();
        if (targetOwner != nullptr && targetOwner->CanEquip(item, slot, false) && targetOwner->EquipItem(item, slot))
            return true;
        PlayFeedback(target->m_Kind == INVENTORY_COMPANION ? FEEDBACK_COMPANION_CANT_USE : FEEDBACK_HERO_CANT_USE);
        return false;
    }

    // A failure is undone from what is saved here, not by adding the item
    // back: the add checks the old place and refuses one that a broken layout
    // left overlapped or past the grid, and stacks the move merged into stay
    // merged.
    const A2Map<SInventoryIndex, CArtifact*> itemsCopy = m_Items;
    const A2Map<SInventoryIndex, CArtifact*> targetCopy = target->m_Items;
    std::vector<SItemState> states;
    Remember(states, item);
    RememberAll(states, target->m_Items);

    if (wasEquipped)
    {
        oldSlot = wearer->FindEquippedSlot(item);
        wearer->UnequipItem(item, false, -1);
    }
    else
        RemoveItem(item, -1, false);

    if (!index.IsNone() && target->CanPlaceOnPage(item, index.page) && target->IsPlaceFree(index, item) &&
        target->AddItem(item, index, false, false, false, true) == ADD_ITEM_ADDED)
        return true;
    if (target->AddItem(item, SInventoryIndex(), false, true, true, true) == ADD_ITEM_ADDED)
        return true;
    if (target->m_Kind == INVENTORY_COMPANION)
        PlayFeedback(FEEDBACK_COMPANION_INVENTORY_FULL);
    else if (target->m_Kind == INVENTORY_HERO)
        PlayFeedback(FEEDBACK_HERO_INVENTORY_FULL);

    target->m_Items = targetCopy;
    m_Items = itemsCopy;
    Restore(states);
    if (wasEquipped)
    {
        // Back into the slot it came from as it was; equipping anew could be
        // refused by the equip rules and lose the item.
        wearer->PutItemBack(item, oldSlot);
        wearer->ReapplyItemModifiers();
        wearer->UpdateEquipmentLooks(oldSlot);
    }
    else
        PostInventoryChanged();
    return false;
}

bool CInventory::SwapItems(CArtifact* item, CInventory* other, CArtifact* otherItem, int32_t cell)
{
    if (other == nullptr || item == nullptr || otherItem == nullptr || item == otherItem || IsLockedOf(item) ||
        IsLockedOf(otherItem))
        return false;
    CHero* owner = GetOwnerSoldier();
    CHero* otherOwner = other->GetOwnerSoldier();
    const bool equippedA = IsEquippedOf(item);
    const bool equippedB = IsEquippedOf(otherItem);
    if ((equippedA && owner == nullptr) || (equippedB && otherOwner == nullptr))
        return false;

    int32_t slotA = EQUIP_SLOT_NONE, slotB = EQUIP_SLOT_NONE;
    SInventoryIndex indexA, indexB;
    bool foundA = false, foundB = false;
    if (equippedA)
        slotA = owner->FindEquippedSlot(item);
    else
        foundA = FindIndexOf(item, indexA);
    if (equippedB)
        slotB = otherOwner->FindEquippedSlot(otherItem);
    else
        foundB = other->FindIndexOf(otherItem, indexB);
    if ((equippedA && slotA == EQUIP_SLOT_NONE) || (!equippedA && !foundA) ||
        (equippedB && slotB == EQUIP_SLOT_NONE) || (!equippedB && !foundB))
        return false;

    if ((!equippedB && !other->CanPlaceOnPage(item, indexB.page)) ||
        (!equippedA && !CanPlaceOnPage(otherItem, indexA.page)))
        return false;

    const A2Map<SInventoryIndex, CArtifact*> itemsCopy = m_Items;
    const A2Map<SInventoryIndex, CArtifact*> otherCopy = other->m_Items;
    std::vector<SItemState> states;
    Remember(states, item);
    Remember(states, otherItem);

    if (equippedA)
        owner->UnequipSlot(slotA, false, -1);
    else
        m_Items.Erase(indexA);
    if (equippedB)
        otherOwner->UnequipSlot(slotB, false, -1);
    else
        other->m_Items.Erase(indexB);

    bool placedA = false, placedB = false;
    bool ok = true;
    // A goes where B was.
    if (equippedB)
    {
        if (WearsInSlot(otherOwner, item, slotB))
            placedA = true;
        else
        {
            PlayFeedback(other->m_Kind == INVENTORY_COMPANION ? FEEDBACK_COMPANION_CANT_USE : FEEDBACK_HERO_CANT_USE);
            ok = false;
        }
    }
    else
    {
        SInventoryIndex place(indexB.page, cell != -1 ? cell : indexB.cell);
        if (!other->IsPlaceFree(place, item))
            place = indexB;
        if (other->IsPlaceFree(place, item))
            other->PlaceItem(place, item);
        else
        {
            if (other->m_Kind == INVENTORY_COMPANION)
                PlayFeedback(FEEDBACK_COMPANION_INVENTORY_FULL);
            else if (other->m_Kind == INVENTORY_HERO)
                PlayFeedback(FEEDBACK_HERO_INVENTORY_FULL);
            ok = false;
        }
    }
    // B goes where A was.
    if (ok && equippedA)
    {
        if (WearsInSlot(owner, otherItem, slotA))
            placedB = true;
        else
        {
            PlayFeedback(m_Kind == INVENTORY_COMPANION ? FEEDBACK_COMPANION_CANT_USE : FEEDBACK_HERO_CANT_USE);
            ok = false;
        }
    }
    else if (ok)
    {
        SInventoryIndex place = indexA;
        if (!IsPlaceFree(place, otherItem))
        {
            place = SInventoryIndex(indexA.page, -1);
            place.cell = FindPlace(otherItem, place, 0);
        }
        if (place.cell != -1)
            PlaceItem(place, otherItem);
        else
        {
            if (m_Kind == INVENTORY_COMPANION)
                PlayFeedback(FEEDBACK_COMPANION_INVENTORY_FULL);
            else if (m_Kind == INVENTORY_HERO)
                PlayFeedback(FEEDBACK_HERO_INVENTORY_FULL);
            ok = false;
        }
    }

    if (ok)
    {
        PostInventoryChanged();
        return true;
    }
    // Give the slots back their own items, then the maps and the items' state.
    if (placedA)
        otherOwner->UnequipItem(item, false, -1);
    if (placedB)
        owner->UnequipItem(otherItem, false, -1);
    m_Items = itemsCopy;
    other->m_Items = otherCopy;
    Restore(states);
    // Back into the slots they came from as they were; equipping anew could
    // be refused by the equip rules and lose the item.
    if (equippedA)
        PutBackWorn(owner, item, slotA);
    if (equippedB)
        PutBackWorn(otherOwner, otherItem, slotB);
    return false;
}

bool CInventory::SwapWithin(CArtifact* item, CArtifact* otherItem, int32_t cell)
{
    if (IsControllerLayout())
        return false;
    return SwapItems(item, this, otherItem, cell);
}

bool CInventory::DropItem(CArtifact* item, bool towardsCursor, bool force)
{
    if (item == nullptr)
        return false;
    if (!force && (IsLockedOf(item) || IsUniqueOf(item)))
        return false;
    if (!IsCarrier())
        return false;
    CHero* owner = GetOwnerSoldier();
    CMainCore* core = CMainCore::FindInstance();
    CClientGameControl* control = core != nullptr ? core->GetGameControl() : nullptr;
    if (owner == nullptr || control == nullptr)
        return false;

    const D3DXVECTOR3& position = owner->GetPosition();
    const D3DXVECTOR2 point(position.x, position.y);
    D3DXVECTOR2 direction(0.0f, 0.0f);
    owner->GetDirection2D(direction);
    // Towards the cursor needs the picking's target record, which joins with
    // the selector; until then the drop keeps the owner's facing.
    (void)towardsCursor;

    // A local drop needs the profile to keep the item and the level's object
    // manager to lay it down; without them the item stays where it is rather
    // than leave the bag and reach no ground.
    const bool local = core->IsSinglePlayerServer();
    CCharacterProfile* profile = core->GetProfile();
    CGLBattleCore* battle = core->GetBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    if (local && (profile == nullptr || objects == nullptr))
        return false;

    // An item another inventory lists is that inventory's to drop.
    CInventory* holder = InventoryOf(item);
    if (holder != nullptr && holder != this && holder->Contains(item))
        return false;
    if (IsEquippedOf(item))
        owner->UnequipItem(item, false, -1);
    else if (Contains(item))
    {
        // Forced drops take locked items too: left in the bag, one item would
        // lie both there and on the ground.
        RemoveItem(item, -1, force);
        if (Contains(item))
            return false;
    }
    if (InventoryOf(item) == this)
        InventoryOf(item) = nullptr;

    if (local)
    {
        const uint32_t profileId = profile->AddArtifact(item);
        const SLootItem entry{LOOT_ARTIFACT, static_cast<int32_t>(profileId), 0, 0, 0};
        objects->CreateLoot(entry, point, direction, LocalHero(), -1);
        return true;
    }

    int32_t ownerId = 0;
    if (IsLockedOf(item) || IsUniqueOf(item))
    {
        CHero* hero = m_Kind == INVENTORY_COMPANION ? LocalHero() : owner;
        ownerId = hero != nullptr ? static_cast<int32_t>(IdOf(hero)) : 0;
    }
    C2ArtifactData data;
    data.propertiesId = DefinitionIdOf(item);
    item->StoreToData(data);
    C2Archive archive;
    archive.WriteFloat(point.x);
    archive.WriteFloat(point.y);
    archive.WriteFloat(direction.x);
    archive.WriteFloat(direction.y);
    archive.WriteInt32(ownerId);
    data.Serialize(archive);
    control->SendArchiveMessage(0, kMessageAddLootComplex, archive, true, 0);
    // The realm lays a new item down from the record; this one left the bag
    // and would stay registered in no place. Queued, so that a caller still
    // holding it (a drag, the add that dropped it) reads it until the frame ends.
    if (CEntityManager* entities = artifact_services::Entities())
        entities->DeleteArtifact(item, false, true);
    return true;
}

bool CInventory::SortPage(int32_t page, CArtifact* extraItem)
{
    if (IsControllerLayout())
        return false;
    std::vector<CArtifact*> list;
    for (const auto& [index, item] : m_Items)
    {
        if (item == nullptr)
            continue;
        const bool taken = page == -1 ? !(IsCarrier() && (index.page == 0 || index.page == 3)) : index.page == page;
        if (taken)
            list.push_back(item);
    }
    const size_t takenCount = list.size();
    if (extraItem != nullptr && std::find(list.begin(), list.end(), extraItem) == list.end())
        list.push_back(extraItem);
    // A sort that cannot fit fails before it starts: an overfull layout from a
    // hostile save would otherwise try every sort at full cost, once per item
    // that finds no room, and the repair would take minutes.
    if (!CouldSortFit(page, list))
        return false;
    const A2Map<SInventoryIndex, CArtifact*> copy = m_Items;
    std::vector<SItemState> states;
    RememberAll(states, copy);
    Remember(states, extraItem);
    for (size_t i = 0; i < takenCount; ++i)
        RemoveItem(list[i], -1, true);
    std::stable_sort(list.begin(), list.end(), SortsBefore);

    // The items go back unannounced and are announced once the sort is whole:
    // a listener that moved or deleted one in mid-sort would be undone by a
    // failing sort's restore, leaving that item listed here and elsewhere.
    std::vector<uint32_t> ids;
    ids.reserve(list.size());
    for (CArtifact* item : list)
    {
        ids.push_back(IdOf(item));
        if (!AddItem(item, SInventoryIndex(page, -1), false, false, false, false))
        {
            m_Items = copy;
            Restore(states);
            return false;
        }
    }
    RequestAutoSave();
    // By id: a stack merged into another is gone, and each listener may
    // move what the next announcement names.
    for (const uint32_t id : ids)
    {
        const auto listed = std::find_if(m_Items.begin(), m_Items.end(),
                                         [id](const auto& entry) { return IdOf(entry.second) == id; });
        if (listed == m_Items.end())
            continue;
        CEventHandler::PostEvent(static_cast<E2Event>(6), 0);
        CEventHandler::RaiseEvent(static_cast<E2Event>(7), id);
    }
    return true;
}

bool CInventory::CouldSortFit(int32_t page, const std::vector<CArtifact*>& items) const
{
    const int64_t cells = int64_t(m_Columns) * m_Rows;
    const int32_t pages = GetPageLimit();
    int64_t gearArea = 0, firstPageArea = 0, questArea = 0;
    for (const CArtifact* item : items)
    {
        if (item == nullptr || item->GetStackSize() > 1)
            continue;
        int32_t width = 1, height = 1;
        SizeOf(item, width, height);
        const int64_t area = int64_t(std::max(width, 1)) * std::max(height, 1);
        const int32_t required = IsCarrier() ? GetRequiredPage(item) : -1;
        (required == 0 ? firstPageArea : required == kMovesQuestItemPage ? questArea : gearArea) += area;
    }
    if (!IsCarrier())
        return gearArea <= cells * (page == -1 ? pages : 1);
    int64_t gearPages = 0;
    for (int32_t p = 1; p < pages; ++p)
        gearPages += p != kMovesQuestItemPage ? 1 : 0;
    // Gear sorted onto one of its own pages stays there; sent elsewhere it
    // finds any gear page.
    if (page != -1 && page != 0 && page != kMovesQuestItemPage)
        gearPages = 1;
    return gearArea <= cells * gearPages && firstPageArea <= cells && questArea <= cells;
}

int64_t CInventory::GetItemCapacity() const
{
    return int64_t(m_Columns) * m_Rows * std::max(GetPageLimit(), kMovesQuestItemPage + 1);
}

bool CInventory::HasBrokenGrid() const
{
    const int32_t cells = m_Columns * m_Rows;
    if (cells <= 0)
        return false;
    // One bit per cell of the page being walked; the usual grids fit on the stack.
    constexpr int32_t kWordBits = 64;
    uint64_t local[8];
    std::vector<uint64_t> large;
    const size_t words = static_cast<size_t>((cells + kWordBits - 1) / kWordBits);
    uint64_t* taken = local;
    if (words > sizeof(local) / sizeof(local[0]))
    {
        large.resize(words);
        taken = large.data();
    }
    int32_t page = 0;
    bool first = true;
    for (const auto& [index, item] : m_Items)
    {
        if (item == nullptr)
            continue;
        if (first || index.page != page)
        {
            std::fill(taken, taken + words, 0);
            page = index.page;
            first = false;
        }
        if (index.cell < 0 || index.cell >= cells)
            return true;
        int32_t width = 1, height = 1;
        SizeOf(item, width, height);
        const int32_t left = index.cell % m_Columns;
        const int32_t top = index.cell / m_Columns;
        // A block that reaches past the grid's edge lies partly outside it.
        if (width < 1 || height < 1 || width > m_Columns - left || height > m_Rows - top)
            return true;
        for (int32_t row = top; row < top + height; ++row)
        {
            for (int32_t cell = left + row * m_Columns, end = cell + width; cell < end; ++cell)
            {
                uint64_t& word = taken[cell / kWordBits];
                const uint64_t bit = uint64_t(1) << (cell % kWordBits);
                if ((word & bit) != 0)
                    return true;
                word |= bit;
            }
        }
    }
    return false;
}

void CInventory::Reinsert(const SInventoryIndex& oldIndex, CArtifact* item)
{
    const SInventoryIndex wish(IsCarrier() ? GetRequiredPage(item) : -1, -1);
    if (AddItem(item, wish, false, false, true, true))
        return;
    if (DropItem(item, false, true))
        return;
    // Storage and shops cannot drop, and a missing owner or a refused drop
    // leaves the item without a place: it stays where it was rather than
    // vanish, beside whatever took that key meanwhile.
    PlaceItem(FindUnusedKey(oldIndex), item);
}

SInventoryIndex CInventory::FindUnusedKey(SInventoryIndex wish) const
{
    // The map is finite, so the walk ends; it wraps at the int limits.
    while (m_Items.Contains(wish))
    {
        if (wish.cell < INT32_MAX)
            ++wish.cell;
        else
        {
            wish.cell = 0;
            wish.page = wish.page < INT32_MAX ? wish.page + 1 : INT32_MIN;
        }
    }
    return wish;
}

void CInventory::RepairLayout()
{
    const int32_t pageLimit = GetPageLimit();
    std::vector<std::pair<SInventoryIndex, CArtifact*>> misplaced;
    for (const auto& [index, item] : m_Items)
    {
        if (item == nullptr || !HasKnownKind() || !IsInsideGrid(index, pageLimit) ||
            (IsCarrier() && !CanPlaceOnPage(item, index.page)))
            misplaced.emplace_back(index, item);
    }
    for (const auto& [index, item] : misplaced)
    {
        if (item == nullptr)
        {
            m_Items.Erase(index);
            continue;
        }
        RemoveItem(item, -1, true);
        Reinsert(index, item);
    }

    if (IsControllerLayout() || !HasBrokenGrid())
        return;
    A2Map<SInventoryIndex, CArtifact*> copy;
    std::swap(copy, m_Items);
    for (const auto& [index, item] : copy)
    {
        if (item != nullptr)
            Reinsert(index, item);
    }
}

void CInventory::Repack()
{
    A2Map<SInventoryIndex, CArtifact*> copy;
    std::swap(copy, m_Items);
    for (const auto& [index, item] : copy)
    {
        // Reinsert drops what finds no room; asking AddItem to drop as well
        // would drop the item twice.
        if (item != nullptr && !AddItem(item, index, false, false, true, true))
            Reinsert(index, item);
    }
}
