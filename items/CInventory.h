#pragma once
// A grid container of items: pages of columns x rows cells, each item stored
// under the top-left cell of its block. The profile keeps three (the hero's,
// the companion's and the shared storage); every shop keeps one for its stock.
// The inventory does not own its items: the entity manager does, and deletes
// them where the operations below say so.
//
// Every change is announced through game events: 6 inventory changed
// (queued), 7 an item was added (raised at once), 25 an item left (queued).
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "gamedata/state/C2ArtifactData.h"

#include <cstdint>
#include <vector>

class CArtifact;
class CHero;
class CSoldier;

enum EInventoryKind : int32_t
{
    INVENTORY_HERO = 0,
    INVENTORY_COMPANION = 1,
    INVENTORY_STORAGE = 2,
    INVENTORY_SHOP = 3,
};

// What CInventory::AddItem did with an item. Refused is 0, so that a test
// for truth asks whether the caller gave the item away: an added item lies in
// the inventory (or was merged into its stacks), a dropped one on the ground;
// a refused one is still the caller's, with the pieces a stack merge took out
// of it gone.
enum EAddItemResult : int32_t
{
    ADD_ITEM_REFUSED = 0,
    ADD_ITEM_ADDED = 1,
    ADD_ITEM_DROPPED = 2,
};

// A place in an inventory, ordered by page, then cell; (-1, -1) is no place,
// or anywhere where an operation takes a wish.
struct SInventoryIndex
{
    int32_t page = -1;
    int32_t cell = -1;

    SInventoryIndex() = default;
    SInventoryIndex(int32_t page_, int32_t cell_) : page(page_), cell(cell_) {}
    bool operator<(const SInventoryIndex& other) const
    {
        return page != other.page ? page < other.page : cell < other.cell;
    }
    bool operator==(const SInventoryIndex& other) const { return page == other.page && cell == other.cell; }
    bool IsNone() const { return page == -1 && cell == -1; }
};

class CInventory
{
public:
    // Sizes the owners give: hero and companion 10 x 5, storage and shops 10 x 8.
    CInventory(int32_t kind, int32_t columns, int32_t rows);
    CInventory(const CInventory&) = delete;
    CInventory& operator=(const CInventory&) = delete;
    // Frees the map only; the items may already be gone with their registry.
    ~CInventory() = default;

    // The controller layout (on while the gamepad switch is): items are stored
    // under single cells and their sizes block no other cell.
    static bool IsControllerLayout();

    int32_t GetKind() const { return m_Kind; }
    int32_t GetColumns() const { return m_Columns; }
    int32_t GetRows() const { return m_Rows; }
    const A2Map<SInventoryIndex, CArtifact*>& GetItems() const { return m_Items; }
    CSoldier* GetKeeper() const { return m_Keeper; }
    void SetKeeper(CSoldier* keeper) { m_Keeper = keeper; }

    // Queries.
    CHero* GetOwnerSoldier() const;
    // The hero whose price modifiers apply to the items held here.
    CHero* GetHero() const;
    int32_t GetPageCount() const;
    bool CanPlaceOnPage(const CArtifact* item, int32_t page) const;
    bool Contains(const CArtifact* item) const;
    // (-1, -1) when absent; since a restored item may lie under (-1, -1) too,
    // code that must tell the two apart asks FindIndexOf.
    SInventoryIndex GetIndexOf(const CArtifact* item) const;
    // Whether the item is listed here (found by identity), and under which key.
    bool FindIndexOf(const CArtifact* item, SInventoryIndex& index) const;
    // Whether the key lies inside the grid of a page of this inventory: a page
    // below the page count (or the quest page of the hero and the companion,
    // two pages for a shop whatever it holds) and a cell of the grid.
    bool IsInsideGrid(const SInventoryIndex& index) const;
    CArtifact* GetItemAt(const SInventoryIndex& index) const;
    void GetPageItems(int32_t page, A2Map<int32_t, CArtifact*>& out) const;
    A2Array<int32_t> GetUsedPages() const;
    int32_t CountItemsOfType(uint32_t definitionId) const;
    bool HasItemOfType(uint32_t definitionId) const;
    CArtifact* FindItemOfType(uint32_t id, bool byName) const;
    CArtifact* FindQuickUseItem(int32_t subType) const;
    A2Array<CArtifact*> GetItemsOfType(int32_t type, int32_t subType) const;
    bool HasNewItems(int32_t page) const;
    void ClearNewMarks(int32_t page);
    void GetItemsUnder(const SInventoryIndex& index, const CArtifact* item, A2Array<CArtifact*>& out) const;
    void CollectItemsInBlock(const SInventoryIndex& index, int32_t width, int32_t height, A2Array<CArtifact*>& out,
                             const CArtifact* ignored) const;
    bool IsBlockFree(int32_t page, int32_t column, int32_t row, int32_t width, int32_t height,
                     const CArtifact* ignored) const;
    bool IsPlaceFree(const SInventoryIndex& index, const CArtifact* item) const;
    SInventoryIndex FindFreeCell(int32_t page, int32_t width, int32_t height) const;
    int32_t FindFreePage(const CArtifact* item) const;
    int32_t FindPlace(const CArtifact* item, SInventoryIndex& index, int32_t startCell) const;

    // Changes.
    EAddItemResult AddItem(CArtifact* item, SInventoryIndex index, bool dropWhenFull, bool autoEquip, bool allowSorting,
                           bool notify);
    EAddItemResult AddNewArtifact(uint32_t definitionId, const SInventoryIndex& index, bool dropWhenFull,
                                  bool autoEquip, bool allowSorting, bool notify);
    void PlaceItem(const SInventoryIndex& index, CArtifact* item);
    int32_t RemoveItem(CArtifact* item, int32_t count, bool force);
    int32_t RemoveItemById(uint32_t entityId, int32_t count, bool force);
    int32_t RemoveItemsOfType(uint32_t definitionId, int32_t count, bool force);
    void RemoveItemsOfPage(int32_t page, bool deleteItems);
    void Clear(bool deleteItems);
    bool MergeStack(CArtifact* source, CArtifact* target);
    void StoreToData(C2InventoryMap& out) const;
    void RestoreFromData(const C2InventoryMap& data);

    // Moves, drops, sorting and repair.
    // False, changing nothing, when another item holds the key.
    bool PutItemAt(const SInventoryIndex& index, CArtifact* item);
    bool MoveItemTo(CInventory* target, CArtifact* item, const SInventoryIndex& index, int32_t slot);
    bool SwapItems(CArtifact* item, CInventory* other, CArtifact* otherItem, int32_t cell);
    bool SwapWithin(CArtifact* item, CArtifact* otherItem, int32_t cell);
    bool DropItem(CArtifact* item, bool towardsCursor, bool force);
    bool SortPage(int32_t page, CArtifact* extraItem);
    void RepairLayout();
    void Repack();

private:
    // The page an item must lie on in hero and companion inventories: 0 for
    // components, potions and consumables, 3 for quest items, -1 for gear
    // (any page but 0 and 3).
    static int32_t GetRequiredPage(const CArtifact* item);
    // The pages IsInsideGrid accepts lie below this (and the carriers' quest page).
    int32_t GetPageLimit() const;
    bool IsInsideGrid(const SInventoryIndex& index, int32_t pageLimit) const;
    bool IsCarrier() const { return m_Kind == INVENTORY_HERO || m_Kind == INVENTORY_COMPANION; }
    bool HasKnownKind() const { return m_Kind >= INVENTORY_HERO && m_Kind <= INVENTORY_SHOP; }
    // Whether the item's block at the key leaves the grid, or covers a cell
    // another item's block on the same page covers.
    bool HasBrokenGrid() const;
    // Takes the entry out as RemoveItem does and adds the item again anywhere
    // lawful; an item that finds no place and cannot be dropped goes back to
    // its old index.
    void Reinsert(const SInventoryIndex& oldIndex, CArtifact* item);
    // The first key from the wish on that no item holds (cells first, then pages).
    SInventoryIndex FindUnusedKey(SInventoryIndex wish) const;
    // False when the items to sort onto the page (-1: the pages SortPage
    // takes) cover more cells than the pages they may land on hold, so that
    // the sort must fail. Stacks are left out: they may merge.
    bool CouldSortFit(int32_t page, const std::vector<CArtifact*>& items) const;
    // The most items a restore keeps: every one covers a cell of a page it may lie on.
    int64_t GetItemCapacity() const;
    void RequestAutoSave() const;
    void PlayFeedback(int32_t type) const;

    int32_t m_Kind;
    int32_t m_Columns;
    int32_t m_Rows;
    A2Map<SInventoryIndex, CArtifact*> m_Items;
    CSoldier* m_Keeper = nullptr; // shops: the unit that keeps the shop; not owned
};
