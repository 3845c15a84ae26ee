// The gamepad trade windows against their mouse layouts:
// - the alchemy window's Refresh on item_enchant with a sword holding an
//   essence, an essence in the second slot and the result, against the mouse
//   alchemy window's Refresh of the same inputs (goal: within 1.2x);
// - the alchemy window's frame with the same slot focused: no popup refilled
//   and no allocation after the first frame (refills and allocs/iter are 0);
// - the vendor's Refresh(true) over a shop of 80 items, a row focused with
//   its tooltip, against the mouse vendor's Refresh(true) (goal: within 1.3x);
// - the stash's Refresh over a page of 80 items, against the mouse stash's
//   (goal: within 1.3x).
#include "bench/support/CountingAllocator.h"
#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/HashName.h"
#include "gamedata/registries/CArtifactAlchemyRecipeMap.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CInventory.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/HostGamePath.h"
#include "tests/support/TestShop.h"
#include "ui/C2UI.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"
#include "ui/windows/gamepad/CBattleAlchemyWindow_XBOX.h"
#include "ui/windows/gamepad/CBattleCombinedWindowManager_XBOX.h"
#include "ui/windows/gamepad/CBattleInventoryWindow_XBOX.h"
#include "ui/windows/gamepad/CBattleStorageWindow_XBOX.h"
#include "ui/windows/gamepad/CBattleVendorWindow_XBOX.h"
#include "ui/windows/mouse/CBattleAlchemyWindow_Win.h"
#include "ui/windows/mouse/CBattleInventoryWindow_Win.h"
#include "ui/windows/mouse/CBattleStorageWindow_Win.h"
#include "ui/windows/mouse/CBattleVendorWindow_Win.h"
#include "units/hero/CHero.h"
#include "world/interactions/CInteraction_Storage.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
// A battle with the local hero and a profile, a sword and an essence read from
// text, the item popups; the sword in the hero's inventory already holds an
// essence, so that the slots show their socket marks.
struct SPadTradeWorld
{
    explicit SPadTradeWorld(bool gamepad)
    {
        g_bGamepadEnabled = gamepad;
        C2ConstArray::RegisterGameConstants();
        folder = std::filesystem::temp_directory_path() / ("pad_trade_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "artifacts.cfg")
            << "A\n{\nName=Sword\nType=Weapon\nSubType=Sword\nMinLevel=1\nMaxLevel=10\nValue=1000\nAlchemy=40\n"
               "DamageMin=4\nDamageMax=8\n}\n"
               "A\n{\nName=Moss\nType=Component\nSubType=Component\nStrength=100\nComponentLevel=2\nAlchemy=20\n"
               "Value=50\nStackable=20\n}\n"
               "A\n{\nName=Salt\nType=Component\nSubType=Component\nStrength=100\nComponentLevel=2\nAlchemy=12\n"
               "Value=40\n}\n";
        std::ofstream(folder / "alchemyrecipes.cfg") << "";
        definitions = new CArtifactPropertiesMap(HostGamePath((folder / "artifacts.cfg").string()));
        definitions->Load();
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        auto* recipes = new CArtifactAlchemyRecipeMap(HostGamePath((folder / "alchemyrecipes.cfg").string()));
        recipes->Load();
        battle.Core()->SetAlchemyRecipeMap(recipes);
        profile = battle.UseProfile();
        profile->GetGameState()->gold = 1000000;
        hero = battle.AddHero(battle.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        hero->SetLevel(10);
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        ui = battle.UseUI();
        for (uint32_t id : {61u, 62u, 63u})
            popups[id - 61] = new CBattlePropertyPopup(ui, id);
        sword = Give(u"Sword");
        sword->insertedArtifacts.Add(CArtifact::Create(HashName(u"Salt")));
        moss = Give(u"Moss");
    }
    ~SPadTradeWorld()
    {
        g_bGamepadEnabled = false;
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    SPadTradeWorld(const SPadTradeWorld&) = delete;
    SPadTradeWorld& operator=(const SPadTradeWorld&) = delete;

    CArtifact* Give(const char16_t* name)
    {
        CArtifact* item = CArtifact::Create(HashName(name));
        item->isNew = false;
        SInventoryIndex place;
        place.cell = profile->HeroInventory.FindPlace(item, place, 0);
        profile->HeroInventory.AddItem(item, place, false, false, false, false);
        return item;
    }
    // The window open on item_enchant with the sword and the essence in.
    template <class Window> Window* OpenAltar(Window* window)
    {
        window->Open(C2String(u"item_enchant"));
        window->PutInput(sword, -1);
        window->PutInput(moss, -1);
        return window;
    }

    std::filesystem::path folder;
    CBattleFixture battle;
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
    CHero* hero = nullptr;
    C2UI* ui = nullptr;
    CBattlePropertyPopup* popups[3] = {};
    CArtifact* sword = nullptr;
    CArtifact* moss = nullptr;
};

bool PadTradeAltarReady(const CBattleAlchemyWindow* window)
{
    return window->GetTab() == CBattleAlchemyWindow::item_enchant && window->GetResult() != nullptr &&
           window->GetInputArtifact(0) != nullptr && window->GetInputArtifact(1) != nullptr;
}

void BM_GamepadAlchemyRefresh(benchmark::State& state)
{
    SPadTradeWorld world(true);
    auto* window = world.OpenAltar(new CBattleAlchemyWindow_XBOX(world.ui, 31));
    if (!PadTradeAltarReady(window))
        state.SkipWithError("the altar shows no enchanted sword");
    for (auto _ : state)
        window->Refresh();
}
BENCHMARK(BM_GamepadAlchemyRefresh)->Unit(benchmark::kMicrosecond);

// Reference: the mouse alchemy window's Refresh of the same inputs.
void BM_GamepadAlchemyMouseRefreshReference(benchmark::State& state)
{
    SPadTradeWorld world(false);
    auto* window = world.OpenAltar(new CBattleAlchemyWindow_Win(world.ui, 31));
    if (!PadTradeAltarReady(window))
        state.SkipWithError("the altar shows no enchanted sword");
    for (auto _ : state)
        window->Refresh();
}
BENCHMARK(BM_GamepadAlchemyMouseRefreshReference)->Unit(benchmark::kMicrosecond);

// The focused source slot's frame: the first frame fills popup 61, the
// measured ones find it filled.
void BM_GamepadAlchemyUpdateVisibleSameSlot(benchmark::State& state)
{
    SPadTradeWorld world(true);
    auto* window = world.OpenAltar(new CBattleAlchemyWindow_XBOX(world.ui, 31));
    const uint32_t source =
        CBattleAlchemyWindow_XBOX::kEnchantIcon + static_cast<uint32_t>(CBattleAlchemyWindow_XBOX::GetFrameVariant(world.sword));
    world.ui->SetFocus(window->ElementAt(source));
    window->UpdateVisible(16.0f);
    CBattlePropertyPopup* popup = world.popups[0];
    if (!PadTradeAltarReady(window) || !popup->IsVisible() || popup->GetArtifact() != world.sword)
        state.SkipWithError("the focused slot shows no tooltip");
    const int32_t builds = popup->GetBuildCount();
    bench::MeasureCountingAllocations(state, [&] { window->UpdateVisible(16.0f); });
    state.counters["refills"] = popup->GetBuildCount() - builds;
    if (!popup->IsVisible())
        state.SkipWithError("the tooltip closed");
}
BENCHMARK(BM_GamepadAlchemyUpdateVisibleSameSlot)->Unit(benchmark::kMicrosecond);

constexpr int32_t kPadTradeItems = 80;

// A battle with its local hero and companion, the three property popups and
// the inventory windows of the layout; 80 one-cell weapons fill a page of
// the given inventory, one tab of the gamepad vendor.
struct SPadShopWorld
{
    explicit SPadShopWorld(bool gamepad)
    {
        g_bGamepadEnabled = gamepad;
        C2ConstArray::RegisterGameConstants();
        definitions = new CArtifactPropertiesMap();
        DefineTestTradeArtifacts(*definitions);
        DefineTestArtifact(*definitions, u"Dagger", ARTIFACT_TYPE_WEAPON, ARTIFACT_SUBTYPE_SWORD, 1, 1)
            ->properties.Set(ARTIFACT_PROPERTY_VALUE, 30);
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        profile = battle.UseProfile();
        profile->GetGameState()->gold = 1000;
        CPlayer* own = battle.AddPlayer();
        battle.SetLocalPlayer(own);
        hero = battle.AddHero(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        battle.AddHero(own, D3DXVECTOR3(150.0f, 100.0f, 0.0f), true);
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        ui = battle.UseUI();
        for (uint32_t id : {61u, 62u, 63u})
            new CBattlePropertyPopup(ui, id);
        if (gamepad)
        {
            new CBattleInventoryWindow_XBOX(ui, 19, 0);
            new CBattleInventoryWindow_XBOX(ui, 20, 1);
            new CBattleCombinedWindowManager_XBOX(ui, 57);
        }
        else
            new CBattleInventoryWindow_Win(ui, 19);
    }
    ~SPadShopWorld() { g_bGamepadEnabled = false; }
    SPadShopWorld(const SPadShopWorld&) = delete;
    SPadShopWorld& operator=(const SPadShopWorld&) = delete;

    void FillPage(CInventory& inventory, int32_t page)
    {
        for (int32_t cell = 0; cell < kPadTradeItems; ++cell)
        {
            CArtifact* item = CArtifact::Create(definitions->FindByName(C2String(u"Dagger"))->id);
            item->identified = true;
            item->isNew = false;
            inventory.PlaceItem(SInventoryIndex(page, cell), item);
        }
    }

    CBattleFixture battle;
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
    CHero* hero = nullptr;
    C2UI* ui = nullptr;
};

void BM_GamepadVendorRefresh(benchmark::State& state)
{
    SPadShopWorld world(true);
    CTestShop shop;
    world.FillPage(shop.GetStock(), 0);
    auto* window = new CBattleVendorWindow_XBOX(world.ui, 28);
    window->Open(false, &shop);
    if (window->GetItemIds().GetCount() != kPadTradeItems || world.ui->GetFocus() == nullptr)
        state.SkipWithError("the vendor did not list the shop with a row focused");
    window->Refresh(true);
    bench::MeasureCountingAllocations(state, [&] { window->Refresh(true); });
    state.counters["listed"] = window->GetItemIds().GetCount();
}
BENCHMARK(BM_GamepadVendorRefresh)->Unit(benchmark::kMicrosecond);

// Reference: the mouse vendor's Refresh(true) over the same shop.
void BM_GamepadVendorMouseRefreshReference(benchmark::State& state)
{
    SPadShopWorld world(false);
    CTestShop shop;
    world.FillPage(shop.GetStock(), 0);
    auto* window = new CBattleVendorWindow_Win(world.ui, 28);
    window->Open(false, &shop);
    if (!window->IsVisible())
        state.SkipWithError("the vendor did not open");
    window->Refresh(true);
    bench::MeasureCountingAllocations(state, [&] { window->Refresh(true); });
}
BENCHMARK(BM_GamepadVendorMouseRefreshReference)->Unit(benchmark::kMicrosecond);

void BM_GamepadStashRefresh(benchmark::State& state)
{
    SPadShopWorld world(true);
    world.FillPage(world.profile->StorageInventory, 0);
    CInteraction_Storage storage;
    auto* window = new CBattleStorageWindow_XBOX(world.ui, 29);
    window->Open(true, &storage);
    if (window->GetItemIds().GetCount() != kPadTradeItems || world.ui->GetFocus() == nullptr)
        state.SkipWithError("the stash did not list the page with a row focused");
    window->Refresh(false);
    bench::MeasureCountingAllocations(state, [&] { window->Refresh(false); });
    state.counters["listed"] = window->GetItemIds().GetCount();
}
BENCHMARK(BM_GamepadStashRefresh)->Unit(benchmark::kMicrosecond);

// Reference: the mouse stash's Refresh over the same page.
void BM_GamepadStashMouseRefreshReference(benchmark::State& state)
{
    SPadShopWorld world(false);
    world.FillPage(world.profile->StorageInventory, 0);
    CInteraction_Storage storage;
    auto* window = new CBattleStorageWindow_Win(world.ui, 29);
    window->Open(false, &storage);
    if (!window->IsVisible())
        state.SkipWithError("the stash did not open");
    window->Refresh(false);
    bench::MeasureCountingAllocations(state, [&] { window->Refresh(false); });
}
BENCHMARK(BM_GamepadStashMouseRefreshReference)->Unit(benchmark::kMicrosecond);
} // namespace
