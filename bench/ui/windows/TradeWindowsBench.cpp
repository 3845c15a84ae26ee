// The trading windows' item work, each against the bare grid or inventory
// call it is built on (goals: within 1.5x for the refreshes, 2x per sale):
// - the vendor's full refresh with 80 goods and four full buy-back pages,
//   against a grid refilled with the shown page alone;
// - 200 sales in a row onto the buy-back pages, against adding the same
//   items to an empty shop inventory page by page;
// - the stash's refresh of a full page, against a grid refilled with it.
#include "bench/support/CountingAllocator.h"
#include "bench/ui/BenchWindow.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CInventory.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "ui/game/C2UI_Inventory.h"
#include "ui/windows/mouse/CBattleInventoryWindow_Win.h"
#include "ui/windows/mouse/CBattleStorageWindow_Win.h"
#include "ui/windows/mouse/CBattleVendorWindow_Win.h"
#include "units/hero/CHero.h"
#include "world/interactions/CInteraction_Shop.h"
#include "world/interactions/CInteraction_Storage.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int32_t kTradePageCells = 80;
constexpr int32_t kTradeBuybackPages = 4;
constexpr int32_t kTradeSales = 200;
// Hero pages that take gear with four extra pages: 1, 2, 4 and 5 (3 holds quest items).
constexpr int32_t kTradeGearPages[] = {1, 2, 4, 5};
constexpr int32_t kTradeHeroCells = 50;

// A shop whose stock stays as the benchmark made it.
class CTradeBenchShop : public CInteraction_Shop
{
public:
    CTradeBenchShop() : CInteraction_Shop(INTERACTION_SHOP, C2String(u""), 10, 8) {}
    void Restock() override {}
};

// A battle with the local hero, the item definitions, a profile and the
// inventory window the trading windows open beside.
struct STradeWorld
{
    STradeWorld()
    {
        C2ConstArray::RegisterGameConstants();
        definitions = new CArtifactPropertiesMap();
        Define(u"Potion", ARTIFACT_TYPE_POTION, ARTIFACT_SUBTYPE_HEALTHPOTION, 150, 20);
        Define(u"Ring", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 80, 0);
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        profile = battle.UseProfile();
        profile->GetGameState()->extraInventoryPages = 4;
        profile->GetGameState()->gold = 1000;
        hero = battle.AddHero(battle.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        ui = battle.UseUI();
        new CBattleInventoryWindow_Win(ui, 19);
    }
    STradeWorld(const STradeWorld&) = delete;
    STradeWorld& operator=(const STradeWorld&) = delete;

    void Define(const char16_t* name, EARTIFACT_TYPE type, EArtifactSubType subType, int32_t value, int32_t stackable)
    {
        SArtifactProperties* definition = definitions->CreateDefinition(C2String(name));
        definition->type = type;
        definition->subType = subType;
        definition->icon = C2String(u"item");
        definition->properties.Set(ARTIFACT_PROPERTY_SIZEX, 1);
        definition->properties.Set(ARTIFACT_PROPERTY_SIZEY, 1);
        definition->properties.Set(ARTIFACT_PROPERTY_VALUE, value);
        if (stackable > 0)
            definition->properties.Set(ARTIFACT_PROPERTY_STACKABLE, stackable);
    }
    CArtifact* Make(const char16_t* name, int32_t stack)
    {
        CArtifact* item = CArtifact::Create(definitions->FindByName(C2String(name))->id);
        item->stackCount = stack;
        item->isNew = false;
        return item;
    }
    // Potions of stacks 1-7 on every cell of the page.
    void FillPage(CInventory& inventory, int32_t page)
    {
        for (int32_t cell = 0; cell < kTradePageCells; ++cell)
            inventory.PlaceItem(SInventoryIndex(page, cell), Make(u"Potion", 1 + cell % 7));
    }

    CBattleFixture battle;
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
    CHero* hero = nullptr;
    C2UI* ui = nullptr;
};

// A grid set up as the trading windows set theirs, in a window of its own.
C2UI_Inventory* TradeReferenceGrid(C2UI* ui, int32_t kind)
{
    auto* window = new BenchUIWindow(ui, 45);
    window->Show(false);
    auto* grid = new C2UI_Inventory();
    grid->m_nInventoryKind = kind;
    grid->m_nColumns = 10;
    grid->m_nRows = 8;
    grid->m_nTooltipAnchorFlags = 36;
    grid->m_nTooltipAnchorPoint = 20;
    grid->m_bShowStackCounts = true;
    window->AddElementNoKey(grid);
    grid->SetRect(C2Rect(16, 124, 466, 484));
    return grid;
}

A2Map<SInventoryIndex, CArtifact*> TradePageOf(const CInventory& inventory, int32_t page)
{
    A2Map<SInventoryIndex, CArtifact*> items;
    for (const auto& [index, item] : inventory.GetItems())
    {
        if (index.page == page)
            items.Set(index, item);
    }
    return items;
}

// The goods (page 0) and four full buy-back pages behind them.
void TradeStockShop(STradeWorld& world, CTradeBenchShop& shop)
{
    for (int32_t page = 0; page <= kTradeBuybackPages; ++page)
        world.FillPage(shop.GetStock(), page);
}

void BM_TradeVendorRefresh(benchmark::State& state)
{
    STradeWorld world;
    CTradeBenchShop shop;
    TradeStockShop(world, shop);
    auto* window = new CBattleVendorWindow_Win(world.ui, 28);
    window->Open(false, &shop);
    if (window->GetBuybackPages().GetCount() != kTradeBuybackPages)
        state.SkipWithError("the vendor did not list four buy-back pages");
    window->Refresh(true);
    bench::MeasureCountingAllocations(state, [&] { window->Refresh(true); });
}
BENCHMARK(BM_TradeVendorRefresh)->Unit(benchmark::kMicrosecond);

// Reference: the same stock, the goods page alone handed to a grid.
void BM_TradeVendorRefreshGridReference(benchmark::State& state)
{
    STradeWorld world;
    CTradeBenchShop shop;
    TradeStockShop(world, shop);
    C2UI_Inventory* grid = TradeReferenceGrid(world.ui, INVENTORY_SHOP);
    const A2Map<SInventoryIndex, CArtifact*> page = TradePageOf(shop.GetStock(), 0);
    grid->SetItems(page, 0);
    bench::MeasureCountingAllocations(state, [&] { grid->SetItems(page, 0); });
}
BENCHMARK(BM_TradeVendorRefreshGridReference)->Unit(benchmark::kMicrosecond);

// The 200 rings the hero sells, one per cell of its gear pages.
std::vector<CArtifact*> TradeSaleItems(STradeWorld& world)
{
    std::vector<CArtifact*> items;
    for (int32_t i = 0; i < kTradeSales; ++i)
        items.push_back(world.Make(u"Ring", 1));
    return items;
}

void TradeHandToHero(STradeWorld& world, const std::vector<CArtifact*>& items)
{
    for (int32_t i = 0; i < kTradeSales; ++i)
    {
        const SInventoryIndex at(kTradeGearPages[i / kTradeHeroCells], i % kTradeHeroCells);
        items[static_cast<size_t>(i)]->fixedPrice = -1;
        world.profile->HeroInventory.PlaceItem(at, items[static_cast<size_t>(i)]);
    }
}

void BM_TradeVendorSales(benchmark::State& state)
{
    STradeWorld world;
    CTradeBenchShop shop;
    auto* window = new CBattleVendorWindow_Win(world.ui, 28);
    const std::vector<CArtifact*> items = TradeSaleItems(world);
    for (auto _ : state)
    {
        state.PauseTiming();
        shop.GetStock().Clear(false);
        world.profile->HeroInventory.Clear(false);
        TradeHandToHero(world, items);
        world.profile->GetGameState()->gold = 0;
        window->Open(false, &shop);
        state.ResumeTiming();
        for (CArtifact* item : items)
            window->SellArtifact(item, false, -1);
    }
    if (shop.GetStock().GetItems().GetCount() != kTradeSales || world.profile->GetGold() != kTradeSales * 64)
        state.SkipWithError("not every sale went through");
    state.counters["per sale"] =
        benchmark::Counter(kTradeSales, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TradeVendorSales)->Unit(benchmark::kMicrosecond);

// Reference: the same items added to an empty shop inventory, onto the pages the sales fill.
void BM_TradeShopAddReference(benchmark::State& state)
{
    STradeWorld world;
    CInventory stock(INVENTORY_SHOP, 10, 8);
    const std::vector<CArtifact*> items = TradeSaleItems(world);
    for (auto _ : state)
    {
        state.PauseTiming();
        stock.Clear(false);
        state.ResumeTiming();
        for (int32_t i = 0; i < kTradeSales; ++i)
            stock.AddItem(items[static_cast<size_t>(i)], SInventoryIndex(1 + i / kTradePageCells, -1), false, false,
                          false, true);
    }
    if (stock.GetItems().GetCount() != kTradeSales)
        state.SkipWithError("not every item was added");
    stock.Clear(false);
    state.counters["per sale"] =
        benchmark::Counter(kTradeSales, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TradeShopAddReference)->Unit(benchmark::kMicrosecond);

void BM_TradeStashRefresh(benchmark::State& state)
{
    STradeWorld world;
    world.FillPage(world.profile->StorageInventory, 0);
    CInteraction_Storage storage;
    auto* window = new CBattleStorageWindow_Win(world.ui, 29);
    window->Open(false, &storage);
    if (!window->IsVisible())
        state.SkipWithError("the stash did not open");
    window->Refresh(false);
    bench::MeasureCountingAllocations(state, [&] { window->Refresh(false); });
}
BENCHMARK(BM_TradeStashRefresh)->Unit(benchmark::kMicrosecond);

// Reference: the same full page handed to a grid.
void BM_TradeStashRefreshGridReference(benchmark::State& state)
{
    STradeWorld world;
    world.FillPage(world.profile->StorageInventory, 0);
    C2UI_Inventory* grid = TradeReferenceGrid(world.ui, INVENTORY_STORAGE);
    const A2Map<SInventoryIndex, CArtifact*>& page = world.profile->StorageInventory.GetItems();
    grid->SetItems(page, 0);
    bench::MeasureCountingAllocations(state, [&] { grid->SetItems(page, 0); });
}
BENCHMARK(BM_TradeStashRefreshGridReference)->Unit(benchmark::kMicrosecond);
} // namespace
