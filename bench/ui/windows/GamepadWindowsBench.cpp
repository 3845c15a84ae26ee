// The gamepad inventory and HUD, each against the mouse layout or the calls
// it stands on:
// - the inventory's Refill with 40 items listed and the equipment panel, against
//   the mouse inventory's Refill of the same items (goal: within 1.5x);
// - the inventory's UpdateSelection on a ring with both ring slots worn (three
//   property popups), against the three ShowArtifact calls alone (goal: within 1.3x);
// - the gamepad HUD root and action bar per frame, against the mouse HUD root
//   with its skill bar (goal: within 1.2x; no allocation in a frame where
//   nothing changed).
#include "bench/support/CountingAllocator.h"
#include "app/core/MainWindowState.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/C2Selector.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CInventory.h"
#include "platform/Clock.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestShop.h"
#include "ui/C2UI.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"
#include "ui/windows/gamepad/CBattleInventoryWindow_XBOX.h"
#include "ui/windows/gamepad/CBattleLowerRightWindow_XBOX.h"
#include "ui/windows/gamepad/CBattleMainWindow_XBOX.h"
#include "ui/windows/mouse/CBattleInventoryWindow_Win.h"
#include "ui/windows/mouse/CBattleMainWindow_Win.h"
#include "units/hero/CHero.h"
#include "units/hero/SHeroAction.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr int32_t kPadWinItems = 40;
constexpr float kPadWinFrameMs = 16.0f;

// A battle with its local hero, 40 rings in the hero's inventory (one
// accessories tab, one page by area and by grid) and two rings worn; the
// three property popups exist.
struct SPadWinWorld
{
    explicit SPadWinWorld(bool gamepad)
    {
        g_bGamepadEnabled = gamepad;
        platform::SetClockSource(&clock);
        C2ConstArray::RegisterGameConstants();
        C2ConstArray::SetInt(ConstId::RAGE_PER_POWERUP, 10);
        definitions = new CArtifactPropertiesMap();
        DefineTestTradeArtifacts(*definitions);
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        battle.Core()->SetScreenSize(1920, 1080);
        profile = battle.UseProfile();
        profile->GetGameState()->gold = 1000;
        CPlayer* own = battle.AddPlayer();
        battle.SetLocalPlayer(own);
        hero = battle.AddHero(own, D3DXVECTOR3(0.0f, 0.0f, 0.0f));
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        C2Selector::GetInstance()->SetControlledSoldierId(hero->id);
        for (int32_t i = 0; i < kPadWinItems; ++i)
            profile->HeroInventory.AddItem(MakeRing(), SInventoryIndex(), false, false,
                                           false, false);
        for (int32_t slot : {10, 11})
        {
            CArtifact* worn = MakeRing();
            profile->HeroInventory.AddItem(worn, SInventoryIndex(), false, false, false, false);
            hero->EquipItem(worn, slot);
        }
        ui = battle.UseUI();
        for (uint32_t id : {61u, 62u, 63u})
            popups[id - 61] = new CBattlePropertyPopup(ui, id);
    }
    ~SPadWinWorld()
    {
        C2Selector::GetInstance()->ClearControlledSoldier();
        platform::SetClockSource(nullptr);
        g_bGamepadEnabled = false;
    }
    SPadWinWorld(const SPadWinWorld&) = delete;
    SPadWinWorld& operator=(const SPadWinWorld&) = delete;

    CArtifact* MakeRing() { return CArtifact::Create(definitions->FindByName(C2String(u"Ring"))->id); }

    // The skill in both slots with three power-ups, one of them chosen.
    void EquipSkills()
    {
        C2Skill* cleave = battle.AddSkill(u"cleave");
        for (EPowerupType type : {POWERUP_DAMAGE, POWERUP_FIRE_DAMAGE, POWERUP_RANGE})
            cleave->powerups.Add(type);
        C2Spell* spell = battle.Learn(hero, cleave);
        spell->learned = true;
        for (EPowerupType type : {POWERUP_DAMAGE, POWERUP_FIRE_DAMAGE, POWERUP_RANGE})
            spell->powerups.Set(type, 0);
        const SHeroAction action{ACTION_SLOT_SKILL, static_cast<int32_t>(cleave->id)};
        hero->SetSkillBarSlot(0, action);
        hero->SetSkillBarSlot(1, action);
        hero->SetRage(25.0f);
        bool shortcut = false;
        hero->AddSlotAction(0, 0, shortcut);
    }

    platform::SteppedClock clock{5000000};
    CBattleFixture battle;
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
    CHero* hero = nullptr;
    C2UI* ui = nullptr;
    CBattlePropertyPopup* popups[3] = {};
};

void BM_GamepadInventoryRefill(benchmark::State& state)
{
    SPadWinWorld world(true);
    auto* window = new CBattleInventoryWindow_XBOX(world.ui, 19, 0);
    window->Show(false);
    window->SetPage(2);
    window->SetFilter(true);
    for (auto _ : state)
        window->Refill();
    state.counters["listed"] = window->GetItemIds().GetCount();
}
BENCHMARK(BM_GamepadInventoryRefill)->Unit(benchmark::kMicrosecond);

// Reference: the mouse inventory's Refill of the same items.
void BM_GamepadInventoryMouseRefillReference(benchmark::State& state)
{
    SPadWinWorld world(false);
    auto* window = new CBattleInventoryWindow_Win(world.ui, 19);
    window->Show(false);
    for (auto _ : state)
        window->Refill();
    state.counters["items"] = world.profile->HeroInventory.GetItems().GetCount();
}
BENCHMARK(BM_GamepadInventoryMouseRefillReference)->Unit(benchmark::kMicrosecond);

void BM_GamepadInventoryUpdateSelection(benchmark::State& state)
{
    SPadWinWorld world(true);
    auto* window = new CBattleInventoryWindow_XBOX(world.ui, 19, 0);
    window->Show(false);
    window->SetPage(2);
    // Rows 0 and 1 hold the worn rings; row 2 a ring in the bag.
    world.ui->SetFocus(window->ElementAt(CBattleInventoryWindow_XBOX::kFirstRow + 2));
    window->UpdateSelection();
    int32_t open = 0;
    for (CBattlePropertyPopup* popup : world.popups)
        open += popup->IsVisible() ? 1 : 0;
    if (open != 3)
        state.SkipWithError("three popups expected");
    for (auto _ : state)
        window->UpdateSelection();
    state.counters["popups"] = open;
}
BENCHMARK(BM_GamepadInventoryUpdateSelection)->Unit(benchmark::kMicrosecond);

// Reference: the three popups closed and filled again by ShowArtifact alone.
void BM_GamepadInventoryShowArtifactReference(benchmark::State& state)
{
    SPadWinWorld world(true);
    auto* window = new CBattleInventoryWindow_XBOX(world.ui, 19, 0);
    window->Show(false);
    window->SetPage(2);
    CArtifact* items[3] = {nullptr, world.hero->GetEquippedItem(10, false), world.hero->GetEquippedItem(11, false)};
    for (const auto& [index, item] : world.profile->HeroInventory.GetItems())
        if (item != nullptr && !item->equipped)
        {
            items[0] = item;
            break;
        }
    for (auto _ : state)
    {
        for (CBattlePropertyPopup* popup : world.popups)
            popup->Hide();
        for (int32_t l = 0; l < 3; ++l)
        {
            world.popups[l]->Show(false);
            world.popups[l]->ShowArtifact(world.hero, items[l], C2Point(1200, 300), 19, 1, false, true, true);
        }
    }
}
BENCHMARK(BM_GamepadInventoryShowArtifactReference)->Unit(benchmark::kMicrosecond);

void BM_GamepadHudFrame(benchmark::State& state)
{
    SPadWinWorld world(true);
    world.EquipSkills();
    auto* root = new CBattleMainWindow_XBOX(world.ui, 4);
    auto* bar = new CBattleLowerRightWindow_XBOX(world.ui, 8);
    root->Show(false);
    auto frame = [&] {
        world.clock.AdvanceMicroseconds(static_cast<int64_t>(kPadWinFrameMs * 1000.0f));
        root->Update(kPadWinFrameMs, nullptr, nullptr);
        bar->Update(kPadWinFrameMs, nullptr, nullptr);
    };
    // The bulbs settle, then nothing changes from frame to frame.
    for (int32_t i = 0; i < 200; ++i)
        frame();
    bench::MeasureCountingAllocations(state, frame, "allocs/frame");
}
BENCHMARK(BM_GamepadHudFrame)->Unit(benchmark::kMicrosecond);

// Reference: the mouse HUD root with its skill bar.
void BM_GamepadHudMouseFrameReference(benchmark::State& state)
{
    SPadWinWorld world(false);
    world.EquipSkills();
    auto* root = new CBattleMainWindow_Win(world.ui, 4);
    root->Show(false);
    auto frame = [&] {
        world.clock.AdvanceMicroseconds(static_cast<int64_t>(kPadWinFrameMs * 1000.0f));
        root->Update(kPadWinFrameMs, nullptr, nullptr);
    };
    for (int32_t i = 0; i < 200; ++i)
        frame();
    bench::MeasureCountingAllocations(state, frame, "allocs/frame");
}
BENCHMARK(BM_GamepadHudMouseFrameReference)->Unit(benchmark::kMicrosecond);
} // namespace
