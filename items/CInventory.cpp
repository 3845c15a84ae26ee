/*
 * Stores items in m_Items under a key of page and cell, where the cell is column + row * m_Columns
 * and marks the top left corner of the item's block. AddItem is the main way in: as its arguments
 * allow, it tries wearing, stacking, a free cell, sorting and a drop, in that order, and PlaceItem
 * writes the entry together with the item's back pointer. RemoveItem undoes both, while deletion
 * is a separate step through the entity manager. Searches follow one of two layouts, blocks by
 * item size or one cell per item. StoreToData and RestoreFromData turn the entries into save
 * records and back.
 */
#include "items/CInventory.h"

#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/ArtifactServices.h"
#include "items/CArtifact.h"
#include "items/InventoryItemAccess.h"
#include "profile/CBadassManager.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "quests/CTutorialManager.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace inventory_item;
using artifact_services::Entities;
using artifact_services::LocalHero;

namespace
{
constexpr int32_t kQuestItemPage = 3;
constexpr int32_t kAutoSaveDelayMs = 500;
constexpr int32_t kDeedItemTaken = 5;
constexpr int32_t kDeedInventoryFull = 8;
constexpr int32_t kTutorialInventoryFull = 23;
constexpr int32_t kTutorialTownPortal = 27;
constexpr int32_t kMessageAddQuestItem = 568;

// Looks the core up anew on each call and gives null without one, so callers test the result, as
// they do for Battle().
CCharacterProfile* Profile()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetProfile() : nullptr;
}

CGLBattleCore* Battle()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetBattleCore() : nullptr;
}

void DeleteItem(CArtifact* item, bool queue)
{
    if (CEntityManager* entities = Entities())
        entities->DeleteArtifact(item, false, queue);
}

// The sign of a difference: -1, 0 or +1.
int32_t Sign(int32_t value) { return (value > 0) - (value < 0); }
} // namespace

// A negative size becomes 0, which gives a grid without cells; code that divides by m_Columns must
// still rule out 0 first.
CInventory::CInventory(int32_t kind, int32_t columns, int32_t rows)
    : m_Kind(kind), m_Columns(std::max(columns, 0)), m_Rows(std::max(rows, 0))
{
}

// One global flag decides for all inventories: in the controller layout an item takes just the
// cell of its key, otherwise the whole block its size covers from there.
bool CInventory::IsControllerLayout() { return g_bGamepadEnabled.load(); }

// The answer -1 means that the item has no fixed page, not that no page will take it;
// CanPlaceOnPage and FindFreePage treat the two cases apart.
int32_t CInventory::GetRequiredPage(const CArtifact* item)
{
    switch (TypeOf(item))
    {
    case ARTIFACT_TYPE_COMPONENT:
    case ARTIFACT_TYPE_POTION:
    case ARTIFACT_TYPE_CONSUMABLE:
        return 0;
    case ARTIFACT_TYPE_QUESTITEM:
        return kQuestItemPage;
    default:
        return -1;
    }
}

// ---- queries ----

CHero* CInventory::GetOwnerSoldier() const
{
    CHero* hero = LocalHero();
    if (m_Kind == INVENTORY_HERO)
        return hero;
    if (m_Kind == INVENTORY_COMPANION)
        return hero != nullptr ? hero->GetCompanion() : nullptr;
    // The other kinds have no soldier to wear things, so callers must expect null.
    return nullptr;
}

// Unlike GetOwnerSoldier, this gives the local hero for a companion's inventory too, and nothing
// without a battle core. For a shop the cast gives null when the keeper is unset or is not a
// CHero.
CHero* CInventory::GetHero() const
{
    if (Battle() == nullptr)
        return nullptr;
    if (m_Kind == INVENTORY_SHOP)
        return dynamic_cast<CHero*>(m_Keeper);
    return LocalHero();
}

int32_t CInventory::GetPageCount() const
{
    switch (m_Kind)
    {
    case INVENTORY_HERO:
    {
        CCharacterProfile* profile = Profile();
        const int32_t extra = profile != nullptr ? profile->GetExtraInventoryPages() : 0;
        // A negative count of extra pages is taken as 0. With 2 extra pages the count is 4 and
        // takes in index 3, the quest page, which is why FindFreePage has to skip that page by
        // hand.
        return 2 + std::max(extra, 0);
    }
    case INVENTORY_COMPANION:
        return 2;
    case INVENTORY_STORAGE:
        return 3;
    case INVENTORY_SHOP:
        return m_Items.IsEmpty() ? 1 : 2;
    default:
        return 0;
    }
}

// For carriers, an item with a fixed page goes there and nowhere else, and the rest may not use
// page 0 or page 3. Whether the page exists is not tested here; IsInsideGrid does that.
bool CInventory::CanPlaceOnPage(const CArtifact* item, int32_t page) const
{
    if (item == nullptr || !HasKnownKind())
        return false;
    if (!IsCarrier())
        return true;
    const int32_t required = GetRequiredPage(item);
    if (required >= 0)
        return page == required;
    return page != 0 && page != kQuestItemPage;
}

bool CInventory::Contains(const CArtifact* item) const
{
    SInventoryIndex index;
    return FindIndexOf(item, index);
}

SInventoryIndex CInventory::GetIndexOf(const CArtifact* item) const
{
    SInventoryIndex index;
    return FindIndexOf(item, index) ? index : SInventoryIndex();
}

// Walks the whole map comparing addresses, so the item itself is not read. On failure the caller's
// index is left as it was.
bool CInventory::FindIndexOf(const CArtifact* item, SInventoryIndex& index) const
{
    if (item == nullptr)
        return false;
    for (const auto& [key, stored] : m_Items)
    {
        if (stored == item)
        {
            index = key;
            return true;
        }
    }
    return false;
}

// GetPageCount reports 1 for an empty shop, which would rule out keys on page 1 until the first
// item is in; the fixed 2 keeps them valid from the start.
int32_t CInventory::GetPageLimit() const { return m_Kind == INVENTORY_SHOP ? 2 : GetPageCount(); }

bool CInventory::IsInsideGrid(const SInventoryIndex& index, int32_t pageLimit) const
{
    // The quest page counts as inside for carriers even when GetPageCount is 2 and page 3 lies
    // beyond the limit.
    const bool pageInside =
        (index.page >= 0 && index.page < pageLimit) || (IsCarrier() && index.page == kQuestItemPage);
    // The product is taken in 64 bits so that a large grid cannot overflow. This tests the key's
    // own cell, not whether the item's block fits.
    return pageInside && index.cell >= 0 && int64_t(index.cell) < int64_t(m_Columns) * m_Rows;
}

bool CInventory::IsInsideGrid(const SInventoryIndex& index) const { return IsInsideGrid(index, GetPageLimit()); }

// The controller layout looks the key up directly. The sized layout tests which block covers the
// cell: with 10 columns, a 2 by 3 item at cell 12 starts at column 2, row 1, so cell 33 (column 3,
// row 3) hits it, as 1 < 2 and 2 < 3.
CArtifact* CInventory::GetItemAt(const SInventoryIndex& index) const
{
    if (index.page == -1)
        return nullptr;
    if (IsControllerLayout())
        return m_Items.FindValue(index);
    if (m_Columns <= 0 || index.cell < 0)
        return nullptr;
    const int32_t column = index.cell % m_Columns;
    const int32_t row = index.cell / m_Columns;
    for (auto it = m_Items.begin(); it != m_Items.end(); ++it)
    {
        if (it->first.page != index.page || it->first.cell < 0 || it->second == nullptr)
            continue;
        int32_t width = 1, height = 1;
        SizeOf(it->second, width, height);
        const int32_t left = it->first.cell % m_Columns;
        const int32_t top = it->first.cell / m_Columns;
        // Comparing the difference with the size, rather than adding the size to the corner, keeps
        // a huge size from overflowing.
        if (column >= left && column - left < width && row >= top && row - top < height)
            return it->second;
    }
    return nullptr;
}

void CInventory::GetPageItems(int32_t page, A2Map<int32_t, CArtifact*>& out) const
{
    out.Clear();
    for (const auto& [index, item] : m_Items)
    {
        if (index.page == page)
            out.Set(index.cell, item);
    }
}

A2Array<int32_t> CInventory::GetUsedPages() const
{
    A2Array<int32_t> pages;
    for (const auto& entry : m_Items)
    {
        // Comparing with the last page added is enough as long as the map yields the entries of
        // one page next to each other; in another order a page would be listed twice.
        if (pages.IsEmpty() || pages[pages.GetCount() - 1] != entry.first.page)
            pages.Add(entry.first.page);
    }
    return pages;
}

// Adds up stack sizes, not entries: stacks of 20 and 5 give 25. The sum runs in 64 bits and is
// clamped, so many large stacks cannot wrap around.
int32_t CInventory::CountItemsOfType(uint32_t definitionId) const
{
    int64_t count = 0;
    for (const auto& entry : m_Items)
    {
        if (entry.second != nullptr && DefinitionIdOf(entry.second) == definitionId)
            count += StackOf(entry.second);
    }
    return static_cast<int32_t>(std::clamp<int64_t>(count, INT32_MIN, INT32_MAX));
}

bool CInventory::HasItemOfType(uint32_t definitionId) const { return FindItemOfType(definitionId, false) != nullptr; }

// With byName the id must be the hash of the lower-cased definition name, otherwise it is the
// definition id. The first match in map order wins.
CArtifact* CInventory::FindItemOfType(uint32_t id, bool byName) const
{
    for (const auto& entry : m_Items)
    {
        const CArtifact* item = entry.second;
        if (item == nullptr)
            continue;
        if (!byName && DefinitionIdOf(item) == id)
            return entry.second;
        if (byName)
        {
            const SArtifactProperties* definition = DefinitionOf(item);
            if (definition != nullptr && HashName(UnitsOf(definition->name.ToLower())) == id)
                return entry.second;
        }
    }
    return nullptr;
}

CArtifact* CInventory::FindQuickUseItem(int32_t subType) const
{
    // The range test and the enum go together: a new quick-use subtype must lie between these two
    // values to be found.
    if (subType < ARTIFACT_SUBTYPE_HEALTHPOTION || subType > ARTIFACT_SUBTYPE_CONSUMABLE)
        return nullptr;
    CArtifact* best = nullptr;
    for (const auto& entry : m_Items)
    {
        CArtifact* item = entry.second;
        if (item == nullptr || SubTypeOf(item) != subType)
            continue;
        // The smallest stack wins, and among equals the first one met: stacks of 5, 2 and 2 give
        // the first 2.
        if (best == nullptr || StackOf(item) < StackOf(best))
            best = item;
    }
    return best;
}

A2Array<CArtifact*> CInventory::GetItemsOfType(int32_t type, int32_t subType) const
{
    A2Array<CArtifact*> items;
    for (const auto& entry : m_Items)
    {
        CArtifact* item = entry.second;
        // A subType of 32 matches every subtype of the given type.
        if (item != nullptr && TypeOf(item) == type && (subType == 32 || SubTypeOf(item) == subType))
            items.Add(item);
    }
    return items;
}

bool CInventory::HasNewItems(int32_t page) const
{
    for (const auto& entry : m_Items)
    {
        // Page -1 stands for all pages, here and in ClearNewMarks.
        if ((page == -1 || entry.first.page == page) && entry.second != nullptr && IsNewOf(entry.second))
            return true;
    }
    return false;
}

void CInventory::ClearNewMarks(int32_t page)
{
    for (const auto& entry : m_Items)
    {
        if ((page == -1 || entry.first.page == page) && entry.second != nullptr)
            entry.second->SetNewFlag(false);
    }
}

void CInventory::GetItemsUnder(const SInventoryIndex& index, const CArtifact* item, A2Array<CArtifact*>& out) const
{
    out.Clear();
    if (item == nullptr)
        return;
    int32_t width = 1, height = 1;
    SizeOf(item, width, height);
    // The item is passed as ignored, so moving it by a single cell does not report it as lying
    // under itself.
    CollectItemsInBlock(index, width, height, out, item);
}

void CInventory::CollectItemsInBlock(const SInventoryIndex& index, int32_t width, int32_t height,
                                     A2Array<CArtifact*>& out, const CArtifact* ignored) const
{
    out.Clear();
    if (m_Columns <= 0 || index.cell < 0)
        return;
    const int32_t left = index.cell % m_Columns;
    const int32_t top = index.cell / m_Columns;
    // The block is clipped at the right and bottom edges, so an empty result does not prove that
    // it fits; IsBlockFree tests that before calling.
    for (int32_t row = top; row < top + height && row < m_Rows; ++row)
    {
        for (int32_t column = left; column < left + width && column < m_Columns; ++column)
        {
            CArtifact* item = GetItemAt(SInventoryIndex(index.page, column + row * m_Columns));
            // An item that covers several cells of the block is met once per cell, and the Find
            // keeps it in the list a single time.
            if (item != nullptr && item != ignored && out.Find(item) < 0)
                out.Add(item);
        }
    }
}

bool CInventory::IsBlockFree(int32_t page, int32_t column, int32_t row, int32_t width, int32_t height,
                             const CArtifact* ignored) const
{
    if (page == -1 || column < 0 || row < 0)
        return false;
    if (IsControllerLayout())
    {
        // Sizes block nothing: only the one cell counts.
        if (column >= m_Columns || row >= m_Rows)
            return false;
        CArtifact* stored = m_Items.FindValue(SInventoryIndex(page, column + row * m_Columns));
        return stored == nullptr || stored == ignored;
    }
    // Must come before the collecting, which clips at the edge and would call an overhanging block
    // free. With 10 columns, width 2 at column 9 fails as 2 > 1. The subtraction cannot overflow,
    // since column and row are not negative here.
    if (width > m_Columns - column || height > m_Rows - row)
        return false;
    A2Array<CArtifact*> items;
    CollectItemsInBlock(SInventoryIndex(page, column + row * m_Columns), width, height, items, ignored);
    return items.IsEmpty();
}

bool CInventory::IsPlaceFree(const SInventoryIndex& index, const CArtifact* item) const
{
    if (m_Columns <= 0 || index.cell < 0)
        return false;
    int32_t width = 1, height = 1;
    SizeOf(item, width, height);
    // The item's own cells count as free, so it can be put back or shifted over the place it
    // holds.
    return IsBlockFree(index.page, index.cell % m_Columns, index.cell / m_Columns, width, height, item);
}

// Finds the first free place on one page for a block of the given size. A returned page of -1
// means there is none, and callers test the page for that.
SInventoryIndex CInventory::FindFreeCell(int32_t page, int32_t width, int32_t height) const
{
    if (page == -1)
        return SInventoryIndex();
    if (IsControllerLayout())
    {
        const int64_t cells = int64_t(m_Columns) * m_Rows;
        // Although an item takes one key here, the page is full by area: with 60 cells, items
        // covering 57 and a new 2 by 2 item make 61, so it is turned away while single keys are
        // still free. That keeps the page's total area within what the sized layout offers.
        int64_t used = int64_t(width) * height;
        for (const auto& entry : m_Items)
        {
            if (entry.first.page != page || entry.second == nullptr)
                continue;
            int32_t w = 1, h = 1;
            SizeOf(entry.second, w, h);
            used += int64_t(w) * h;
        }
        if (cells <= 0 || cells < used)
            return SInventoryIndex();
        for (int32_t cell = 0; cell < cells; ++cell)
        {
            if (!m_Items.Contains(SInventoryIndex(page, cell)))
                return SInventoryIndex(page, cell);
        }
        return SInventoryIndex();
    }
    // Odd sizes and an empty grid go through IsBlockFree, so the marking below can count on
    // positive sizes.
    if (width < 1 || height < 1 || m_Columns <= 0 || m_Rows <= 0)
    {
        for (int32_t column = 0; column <= m_Columns - width; ++column)
        {
            for (int32_t row = 0; row <= m_Rows - height; ++row)
            {
                if (IsBlockFree(page, column, row, width, height, nullptr))
                    return SInventoryIndex(page, column + row * m_Columns);
            }
        }
        return SInventoryIndex();
    }
    // The page's taken cells, marked once: testing every place through
    // IsBlockFree walks all the items for every cell of every place tried.
    std::vector<uint8_t> taken(static_cast<size_t>(m_Columns) * static_cast<size_t>(m_Rows), 0);
    for (const auto& entry : m_Items)
    {
        if (entry.first.page != page || entry.first.cell < 0 || entry.second == nullptr)
            continue;
        int32_t w = 1, h = 1;
        SizeOf(entry.second, w, h);
        const int32_t left = entry.first.cell % m_Columns;
        const int32_t top = entry.first.cell / m_Columns;
        // Clipped to the grid, because a stored item that reaches over the edge would otherwise
        // write outside the vector.
        const int64_t right = std::min<int64_t>(int64_t(left) + w, m_Columns);
        const int64_t bottom = std::min<int64_t>(int64_t(top) + h, m_Rows);
        for (int64_t row = top; row < bottom; ++row)
            for (int64_t column = left; column < right; ++column)
                taken[static_cast<size_t>(column + row * m_Columns)] = 1;
    }
    // Makes no bounds test of its own: the loop limits below keep the block inside the grid.
    auto blockFree = [&](int32_t column, int32_t row) {
        for (int32_t y = row; y < row + height; ++y)
            for (int32_t x = column; x < column + width; ++x)
                if (taken[static_cast<size_t>(x + y * m_Columns)] != 0)
                    return false;
        return true;
    };
    // Columns are the outer loop, so a page fills from top to bottom and then to the right: with
    // 10 columns, cell 10 is tried before cell 1.
    for (int32_t column = 0; column <= m_Columns - width; ++column)
    {
        for (int32_t row = 0; row <= m_Rows - height; ++row)
        {
            if (blockFree(column, row))
                return SInventoryIndex(page, column + row * m_Columns);
        }
    }
    return SInventoryIndex();
}

int32_t CInventory::FindFreePage(const CArtifact* item) const
{
    if (item == nullptr || !HasKnownKind())
        return -1;
    int32_t width = 1, height = 1;
    SizeOf(item, width, height);
    const int32_t pages = GetPageCount();
    if (IsCarrier())
    {
        const int32_t required = GetRequiredPage(item);
        // The fixed page is returned without looking for room on it. AddItem finds out from
        // FindFreeCell whether the page is full.
        if (required >= 0)
            return required;
        // Starts at 1 because page 0 is kept for items with a fixed page, which have returned
        // already.
        for (int32_t page = 1; page < pages; ++page)
        {
            if (page != kQuestItemPage && FindFreeCell(page, width, height).page != -1)
                return page;
        }
        return -1;
    }
    for (int32_t page = 0; page < pages; ++page)
    {
        if (FindFreeCell(page, width, height).page != -1)
            return page;
    }
    return -1;
}

// Returns the cell, or -1 for none. A given index.page limits the search to that page, while -1
// tries the counted pages; index.page is written on success alone. The item's own present cells
// count as free.
int32_t CInventory::FindPlace(const CArtifact* item, SInventoryIndex& index, int32_t startCell) const
{
    if (item == nullptr || m_Columns <= 0)
        return -1;
    int32_t firstPage = index.page;
    int32_t lastPage = index.page;
    if (index.page == -1)
    {
        firstPage = 0;
        lastPage = GetPageCount() - 1;
    }
    else if (!HasKnownKind() || (IsCarrier() && !CanPlaceOnPage(item, index.page)))
        return -1;
    int32_t width = 1, height = 1;
    SizeOf(item, width, height);
    const int32_t start = std::max(startCell, 0);
    for (int32_t page = firstPage; page <= lastPage; ++page)
    {
        if (IsCarrier() && !CanPlaceOnPage(item, page))
            continue;
        for (int32_t column = start % m_Columns; column <= m_Columns - width; ++column)
        {
            // The start cell sets a first column and a first row for the whole search, not a point
            // to go on from: with 10 columns, start 12 tries columns from 2 and rows from 1, so
            // cell 3 in row 0 is not tried.
            for (int32_t row = start / m_Columns; row <= m_Rows - height; ++row)
            {
                if (IsBlockFree(page, column, row, width, height, item))
                {
                    index.page = page;
                    return column + row * m_Columns;
                }
            }
        }
    }
    return -1;
}

// ---- changes ----

void CInventory::RequestAutoSave() const
{
    if (!IsCarrier())
        return;
    if (CCharacterProfile* profile = Profile())
        profile->AutoSave(static_cast<float>(kAutoSaveDelayMs), false);
}

// After ADD_ITEM_ADDED the item may have been worn, placed, or merged into other stacks and
// deleted, so the caller must not go on using the pointer. After ADD_ITEM_REFUSED it still belongs
// to the caller, but its stack may be smaller, since pieces that fitted onto stored stacks stay
// there. A null item counts as added.
EAddItemResult CInventory::AddItem(CArtifact* item, SInventoryIndex index, bool dropWhenFull, bool autoEquip,
                                   bool allowSorting, bool notify)
{
    if (item == nullptr)
        return ADD_ITEM_ADDED;
    // An empty or negative stack is nothing to add (stacking it would delete
    // it and answer success), and an item listed here already would be listed
    // twice.
    if (StackOf(item) < 1 || Contains(item))
        return ADD_ITEM_REFUSED;
    if (notify)
        RequestAutoSave();

    // Quest items reach the hero's bag elsewhere than page 3 only on the
    // server, which tells every client.
    if (m_Kind == INVENTORY_HERO && TypeOf(item) == ARTIFACT_TYPE_QUESTITEM && index.page != kQuestItemPage)
    {
        CMainCore* core = CMainCore::FindInstance();
        CClientGameControl* control = core != nullptr ? core->GetGameControl() : nullptr;
        CServerGameControl* server = control != nullptr ? control->GetLocalServer() : nullptr;
        if (server == nullptr)
            return ADD_ITEM_REFUSED;
        // The clients get a copy of the item's data; the item itself goes on to the steps below.
        C2ArtifactData data;
        data.propertiesId = DefinitionIdOf(item);
        item->StoreToData(data);
        C2Archive archive;
        data.Serialize(archive);
        server->SendArchiveToAllClients(kMessageAddQuestItem, archive, true, 0, false, -1, 0);
    }

    // Only a single item is worn: equipping one of a stack would leave the
    // rest with the caller while the answer says it was added.
    if (autoEquip && IsIdentifiedOf(item) && IsCarrier() && StackOf(item) == 1)
    {
        CMainCore* core = CMainCore::FindInstance();
        C2Options* options = core != nullptr ? core->GetOptions() : nullptr;
        CHero* owner = options != nullptr && options->AutoEquip ? GetOwnerSoldier() : nullptr;
        if (owner != nullptr && owner->CanEquip(item, EQUIP_SLOT_NONE, false))
        {
            CCharacterProfile* profile = Profile();
            const bool change = profile != nullptr && profile->GetAutoEquipChange();
            int32_t slot = owner->FindEquipSlot(item, change);
            // With the option for changing worn items off, the item goes into the slot found or
            // moves on to the stacking step; no values are compared.
            if (!change && slot != EQUIP_SLOT_NONE && owner->EquipItem(item, slot))
                return ADD_ITEM_ADDED;
            if (change && slot != EQUIP_SLOT_NONE)
            {
                int32_t weaponSet = 0;
                // The comparison depends on the enum order: weapon subtypes below
                // ARTIFACT_SUBTYPE_PISTOL give set 1, the others set 2, and anything that is not a
                // weapon keeps 0.
                if (TypeOf(item) == ARTIFACT_TYPE_WEAPON)
                    weaponSet = SubTypeOf(item) < ARTIFACT_SUBTYPE_PISTOL ? 1 : 2;
                A2Array<int32_t> present, tried;
                owner->ComputeStatValues(present, weaponSet);
                owner->ComputeStatValuesWithItem(tried, item, slot);
                int32_t sum = 0;
                for (int32_t entry : {7, 8, 9, 14, 16})
                {
                    // Each entry gives one vote whatever the size of its change: +50, -1, -1, 0
                    // and 0 sum to -1, which speaks against the swap. An entry missing from either
                    // list gives no vote.
                    if (entry < present.GetCount() && entry < tried.GetCount())
                        sum += Sign(tried[entry] - present[entry]);
                }
                // A sum of 0 or less does not end the attempt: the slot is asked for again with
                // false, the same question as with the option off, so the item may still be worn.
                slot = owner->FindEquipSlot(item, sum > 0);
                if (slot != EQUIP_SLOT_NONE && owner->EquipItem(item, slot))
                    return ADD_ITEM_ADDED;
            }
        }
    }

    // A given cell asks for a place of its own, so stacking is left out then. Without one, stacks
    // on every page are tried, even when the index names a page.
    if (item->GetStackSize() > 1 && index.cell == -1)
    {
        CArtifact* receiver = nullptr;
        for (const auto& entry : m_Items)
        {
            CArtifact* stored = entry.second;
            if (stored == nullptr || stored == item || !item->CanStackWith(stored, true))
                continue;
            // An overfull stored stack gives room 0 instead of a negative amount. For a stack of 8
            // and a stored 15 of 20, room is 5, so 5 move over and 3 go on to the next stack or to
            // a free cell.
            const int32_t room = std::max(stored->GetStackSize() - StackOf(stored), 0);
            const int32_t moved = std::min(StackOf(item), room);
            if (moved <= 0)
                continue;
            StackOf(stored) += moved;
            StackOf(item) -= moved;
            receiver = stored;
            if (StackOf(item) < 1)
                break;
        }
        if (StackOf(item) < 1)
        {
            if (CEntityManager* entities = Entities())
                entities->DeleteArtifactById(IdOf(item), false, true);
            if (notify)
            {
                CEventHandler::PostEvent(static_cast<E2Event>(6), 0);
                // The event names the stack that took the last pieces, since the item itself is
                // being deleted. The receiver cannot be null here: the stack began at 1 or more
                // and shrinks nowhere but in the loop.
                CEventHandler::RaiseEvent(static_cast<E2Event>(7), IdOf(receiver));
            }
            return ADD_ITEM_ADDED;
        }
    }

    // A wish that breaks the page rules is dropped whole, cell included, because the cell was
    // meant for the other page. An unknown kind gets no page from FindFreePage either and ends in
    // the branch for a full inventory.
    if (!HasKnownKind())
        index = SInventoryIndex();
    else if (IsCarrier() && index.page != -1 && !CanPlaceOnPage(item, index.page))
        index = SInventoryIndex();
    if (index.page < 0)
        index.page = FindFreePage(item);

    if (index.cell == -1)
    {
        int32_t width = 1, height = 1;
        SizeOf(item, width, height);
        // A full page and a page of -1 both come back as page -1, so the one test below covers
        // both.
        index = FindFreeCell(index.page, width, height);
    }
    else if (index.page != -1 && !IsPlaceFree(index, item))
    {
        // A given cell must be free: stored unchecked, two items would share cells.
        return ADD_ITEM_REFUSED;
    }

    if (index.page == -1)
    {
        // Sorting can help in the sized layout, where free cells may be scattered. The controller
        // layout goes by total area, which moving items around does not change.
        if (allowSorting && !IsControllerLayout() && SortPage(-1, item))
            return ADD_ITEM_ADDED;
        // A drop that fails (no owner, no ground to lay it on) leaves the item
        // with the caller, who must be told so, not that it is gone.
        const bool dropped = dropWhenFull && DropItem(item, false, true);
        CHero* hero = LocalHero();
        // This follows every failed placement in the hero's bag, whether the item was dropped or
        // not, unless the leave-battle timer is still running.
        if (m_Kind == INVENTORY_HERO && hero != nullptr && hero->GetLeaveBattleTimer() <= 0.0f)
        {
            CGLBattleCore* battle = Battle();
            if (CTutorialManager* tutorials = battle != nullptr ? battle->GetTutorialManager() : nullptr)
            {
                tutorials->Show(kTutorialInventoryFull);
                CCharacterProfile* profile = Profile();
                if (profile != nullptr && profile->IsInLair())
                    tutorials->Show(kTutorialTownPortal);
            }
            if (CBadassManager* deeds = FindBadassManager())
                deeds->OnBadassEvent(IdOf(hero), kDeedInventoryFull, FindFreePage(item), 1);
        }
        return dropped ? ADD_ITEM_DROPPED : ADD_ITEM_REFUSED;
    }

    PlaceItem(index, item);
    if (notify)
    {
        CEventHandler::PostEvent(static_cast<E2Event>(6), 0);
        CEventHandler::RaiseEvent(static_cast<E2Event>(7), IdOf(item));
    }
    return ADD_ITEM_ADDED;
}

EAddItemResult CInventory::AddNewArtifact(uint32_t definitionId, const SInventoryIndex& index, bool dropWhenFull,
                                          bool autoEquip, bool allowSorting, bool notify)
{
    CArtifact* item = CArtifact::Create(definitionId);
    if (item == nullptr)
        return ADD_ITEM_REFUSED;
    const EAddItemResult result = AddItem(item, index, dropWhenFull, autoEquip, allowSorting, notify);
    // A new item nobody took would stay registered in no place.
    if (result == ADD_ITEM_REFUSED)
        DeleteItem(item, false);
    return result;
}

// Checks neither the page rules nor the cell, so callers must pass a key that no other item holds.
// The map entry and the item's back pointer are set together, and RemoveItem relies on both.
void CInventory::PlaceItem(const SInventoryIndex& index, CArtifact* item)
{
    if (item == nullptr)
        return;
    // Potions lose their mark on being placed, so HasNewItems does not report them.
    if (TypeOf(item) == ARTIFACT_TYPE_POTION)
        item->SetNewFlag(false);
    InventoryOf(item) = this;
    m_Items.Set(index, item);
    if (IsCarrier())
    {
        CHero* owner = GetOwnerSoldier();
        if (CBadassManager* deeds = FindBadassManager())
            deeds->OnBadassEvent(owner != nullptr ? IdOf(owner) : 0, kDeedItemTaken,
                                 static_cast<int32_t>(IdOf(item)), 1);
    }
}

// Returns how many pieces left. From a stack of 10, count 4 leaves 6 and returns 4, while 10 or 12
// takes the entry out and returns 10. The item is not deleted: whoever takes it out must place it
// elsewhere or delete it, as MergeStack does.
int32_t CInventory::RemoveItem(CArtifact* item, int32_t count, bool force)
{
    if (item == nullptr || (IsLockedOf(item) && !force))
        return 0;
    const int32_t former = StackOf(item);
    // -1 is the whole stack whatever the count says, so that a stack a save
    // left empty or negative still leaves.
    const bool whole = count == -1 || count >= former;
    if (!whole && count < 0)
        return 0;
    SInventoryIndex index;
    if (!FindIndexOf(item, index))
    {
        // A back pointer without a matching entry is stale, so it is cleared even though nothing
        // was removed.
        if (InventoryOf(item) == this)
            InventoryOf(item) = nullptr;
        return 0;
    }
    if (whole)
    {
        m_Items.Erase(index);
        // The item no longer lies here, so it must not name this inventory.
        InventoryOf(item) = nullptr;
    }
    else
        StackOf(item) = former - count;
    CEventHandler::PostEvent(static_cast<E2Event>(25), IdOf(item));
    CEventHandler::PostEvent(static_cast<E2Event>(6), 0);
    RequestAutoSave();
    // An empty or negative stack leaves the map too but is reported as 0, so a result of 0 does
    // not prove that the item is still here.
    return whole ? std::max(former, 0) : count;
}

int32_t CInventory::RemoveItemById(uint32_t entityId, int32_t count, bool force)
{
    CEntityManager* entities = Entities();
    return entities != nullptr ? RemoveItem(entities->GetArtifact(entityId), count, force) : 0;
}

int32_t CInventory::RemoveItemsOfType(uint32_t definitionId, int32_t count, bool force)
{
    int32_t total = 0;
    while (count == -1 || total < count)
    {
        CArtifact* item = FindItemOfType(definitionId, false);
        if (item == nullptr)
            break;
        // Asks for what is still missing: count 7 with stacks of 5 and 4 takes 5, then 2, and
        // leaves a stack of 2.
        const int32_t removed = RemoveItem(item, count == -1 ? -1 : count - total, force);
        // A locked item without force gives 0 and would be found again on the next turn, so the
        // loop has to stop here or it would not end.
        if (removed <= 0)
            break;
        total += removed;
    }
    return total;
}

void CInventory::RemoveItemsOfPage(int32_t page, bool deleteItems)
{
    A2Array<CArtifact*> removed;
    for (auto it = m_Items.begin(); it != m_Items.end();)
    {
        if (it->first.page != page)
        {
            ++it;
            continue;
        }
        removed.Add(it->second);
        // Erase gives the next entry, which is why the loop has no step of its own. The entries
        // leave the map before any item is deleted, so nothing can meet a deleted item through
        // m_Items. Unlike RemoveItem, this posts no events and asks for no save.
        it = m_Items.Erase(it);
    }
    // Items of the profile's inventories may already have gone with their
    // registry, so they are only touched when they are deleted here.
    if (deleteItems)
    {
        for (CArtifact* item : removed)
        {
            if (item != nullptr && InventoryOf(item) == this)
                InventoryOf(item) = nullptr;
            DeleteItem(item, false);
        }
    }
}

void CInventory::Clear(bool deleteItems)
{
    A2Map<SInventoryIndex, CArtifact*> items;
    // The swap empties the inventory first, so the loop runs over a local map that a deletion
    // working on m_Items cannot disturb.
    std::swap(items, m_Items);
    if (!deleteItems)
        return;
    for (const auto& entry : items)
    {
        if (entry.second != nullptr && InventoryOf(entry.second) == this)
            InventoryOf(entry.second) = nullptr;
        DeleteItem(entry.second, false);
    }
}

// True means that the source was used up and deleted, so the caller must drop its pointer. A
// partial merge returns false just like a refused one: source 8 onto 15 of 20 gives 20 and leaves
// 3, while source 4 gives 19 and returns true.
bool CInventory::MergeStack(CArtifact* source, CArtifact* target)
{
    // A merge moves pieces from the source onto the target: an empty or
    // negative stack on either side would take pieces away instead.
    if (source == nullptr || target == nullptr || StackOf(source) < 1 || StackOf(target) < 1 ||
        !source->CanStackWith(target, true))
        return false;
    const int32_t room = std::max(target->GetStackSize() - StackOf(target), 0);
    const int32_t amount = std::min(StackOf(source), room);
    StackOf(target) += amount;
    bool merged = false;
    if (StackOf(source) - amount <= 0)
    {
        // Taken out even when locked: the deletion would take a locked source
        // only out of the profile's inventories, leaving a shop's entry behind.
        RemoveItem(source, -1, true);
        DeleteItem(source, true);
        merged = true;
    }
    else
        StackOf(source) -= amount;
    CEventHandler::PostEvent(static_cast<E2Event>(6), 0);
    return merged;
}

void CInventory::StoreToData(C2InventoryMap& out) const
{
    out.Clear();
    for (const auto& [index, item] : m_Items)
    {
        if (item == nullptr)
            continue;
        // Quest items on page 3 of the hero's bag are left out of the data, so RestoreFromData
        // cannot bring them back from it. Other items on that page are written.
        if (m_Kind == INVENTORY_HERO && index.page == kQuestItemPage && TypeOf(item) == ARTIFACT_TYPE_QUESTITEM)
            continue;
        C2ArtifactData data;
        // RestoreFromData needs this id to create the item before it can read the rest of the
        // record.
        data.propertiesId = DefinitionIdOf(item);
        item->StoreToData(data);
        out.Set(SInventoryCell{index.page, index.cell}, data);
    }
}

// Does not clear the inventory first: the records are added to what lies here already, and those
// items count towards the capacity as well.
void CInventory::RestoreFromData(const C2InventoryMap& data)
{
    const int32_t pageLimit = GetPageLimit();
    // More records than cells come from no sound save; past that the rest
    // is not restored, so that a hostile file cannot make the layout repair
    // place thousands of items that cannot fit.
    const int64_t capacity = GetItemCapacity();
    for (const auto& [key, record] : data)
    {
        if (m_Items.GetCount() >= capacity)
            break;
        CArtifact* item = CArtifact::Create(record.propertiesId);
        if (item == nullptr)
            continue;
        // Has to come before any placing, because AddItem judges the item by its stack, which the
        // record supplies.
        item->RestoreFromData(record);
        const SInventoryIndex index(key.page, key.cell);
        // Only the key is tested, not the item's size, so blocks from a damaged save may overlap
        // after this step.
        if (IsInsideGrid(index, pageLimit) && !m_Items.Contains(index))
        {
            PlaceItem(index, item);
            continue;
        }
        // A key outside the inventory (or one an item holds already) is a wish
        // this inventory cannot keep: the item is placed like a new one, or
        // dropped as for a full inventory. Without a place or a drop it stays
        // under a key of its own, for the layout repair to deal with once the
        // owner exists.
        const SInventoryIndex wish(IsCarrier() ? GetRequiredPage(item) : -1, -1);
        // The result is read as a truth value, so ADD_ITEM_REFUSED must stay the zero of its enum.
        // The order matters as well: after a successful add the item may be deleted, and the short
        // circuit keeps DropItem and PlaceItem away from it.
        if (!AddItem(item, wish, false, false, false, false) && !DropItem(item, false, true))
            PlaceItem(FindUnusedKey(index), item);
    }
}
