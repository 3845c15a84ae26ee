#pragma once
// A vendor with a stock of 10 x 8 cells, rolled from random loot lists and
// named items, refilled when it ran out or grew old.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "items/CInventory.h"
#include "world/SLootItem.h"
#include "world/interactions/CInteraction.h"

#include <cstdint>

class CArtifact;
class CUnitActor;

class CInteraction_Shop : public CInteraction
{
public:
    // parameter: parts separated by ";": "level=<n>", "specific(<item>)" or a loot list name.
    explicit CInteraction_Shop(const C2String& parameter);
    CInteraction_Shop(const CInteraction_Shop&) = delete;
    CInteraction_Shop& operator=(const CInteraction_Shop&) = delete;
    // Deletes every item of the stock.
    ~CInteraction_Shop() override;

    void Interact(CSoldier* user) override;
    bool RunsLocally() override { return false; }
    virtual void Restock();

    // Takes the artifact's whole stack out of the stock (the vendor window buys it).
    void RemoveFromStock(CArtifact* artifact);
    // One artifact from a random loot list; null without a local hero, for an
    // unknown list, and for a pick that is not an item.
    CArtifact* RollStockItem(uint32_t listId);

    CInventory& GetStock() { return m_Stock; }
    const A2Array<SLootItem>& GetStockDefinition() const { return m_StockDefinition; }
    int32_t GetShopLevel() const { return m_ShopLevel; }
    uint32_t GetLastRestockTime() const { return static_cast<uint32_t>(m_LastRestockTime); }
    void SetLastRestockTime(uint32_t time) { m_LastRestockTime = static_cast<int32_t>(time); }
    CUnitActor* GetVendorUnit() const { return m_VendorUnit; }

protected:
    CInteraction_Shop(EINTERACTION_TYPE kind, const C2String& parameter);
    // A stock of another size (tests of full stocks).
    CInteraction_Shop(EINTERACTION_TYPE kind, const C2String& parameter, int32_t columns, int32_t rows);
    // The rolled items that stay (steps shared with the gambler): rolled,
    // filtered, sorted and placed from cell 0 on.
    void RollAndPlace(bool gambler, int32_t minimumPrice, int32_t maximumPrice);

    A2Array<SLootItem> m_StockDefinition;
    A2Array<CArtifact*> m_ItemList; // kept empty
    int32_t m_ShopLevel = -1;
    int32_t m_LastRestockTime = 0; // game time, ms
    CInventory m_Stock;
    CUnitActor* m_VendorUnit = nullptr; // not owned
};

// a before b: the greater cell height, cell width, sub type, properties id,
// stack count, then strength, first difference deciding.
bool CompareStockItems(const CArtifact* a, const CArtifact* b);
