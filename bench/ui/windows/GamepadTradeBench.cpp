// The gamepad trade windows against their mouse layouts:
// - the alchemy window's Refresh on item_enchant with a sword holding an
//   essence, an essence in the second slot and the result, against the mouse
//   alchemy window's Refresh of the same inputs (goal: within 1.2x);
// - the alchemy window's frame with the same slot focused: no popup refilled
//   and no allocation after the first frame (refills and allocs/iter are 0).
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
#include "ui/C2UI.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"
#include "ui/windows/gamepad/CBattleAlchemyWindow_XBOX.h"
#include "ui/windows/mouse/CBattleAlchemyWindow_Win.h"
#include "units/hero/CHero.h"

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
        profile = new CCharacterProfile();
        profile->SetGameState(new C2GameStateData());
        profile->GetGameState()->gold = 1000000;
        battle.Core()->SetProfile(profile);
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
} // namespace
