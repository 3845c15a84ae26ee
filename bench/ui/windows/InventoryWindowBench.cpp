// The mouse inventory window's two repeated costs, each beside its floor.
// Refill with 50 items on the page and 12 worn, against the grid's SetItems
// of the same map plus 60 property sets on plain elements (goal: within
// 1.5x, under 0.5 ms). Update with a ring under the cursor, whose slot
// highlighting asks CanEquip 12 times, against those 12 calls alone (goal:
// within 2x).
#include "bench/ui/BenchWindow.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "ui/C2UI.h"
#include "ui/C2UIImage.h"
#include "ui/UIIds.h"
#include "ui/game/C2UI_Inventory.h"
#include "ui/windows/mouse/CBattleInventoryWindow_Win.h"
#include "units/hero/CHero.h"

#include <benchmark/benchmark.h>

namespace
{
CArtifact* InvBenchRing(uint32_t definitionId)
{
    return CArtifact::Create(definitionId);
}

// The battle with its local hero, 12 worn rings and a page of 50 rings.
struct SInvBenchWorld
{
    SInvBenchWorld()
    {
        C2ConstArray::RegisterGameConstants();
        definitions = new CArtifactPropertiesMap();
        SArtifactProperties* ring = definitions->CreateDefinition(C2String(u"Ring"));
        ring->type = ARTIFACT_TYPE_RING;
        ring->subType = ARTIFACT_SUBTYPE_RING;
        ring->properties.Set(ARTIFACT_PROPERTY_SIZEX, 1);
        ring->properties.Set(ARTIFACT_PROPERTY_SIZEY, 1);
        const uint32_t ringId = ring->id;
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        profile = battle.UseProfile();
        hero = battle.AddHero(battle.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        for (int32_t slot = 0; slot < CBattleInventoryWindow_Win::kSlotCount; ++slot)
            hero->PutItemBack(InvBenchRing(ringId), slot);
        for (int32_t cell = 0; cell < 50; ++cell)
            profile->HeroInventory.PlaceItem(SInventoryIndex(1, cell), InvBenchRing(ringId));
        ui = battle.UseUI();
        window = new CBattleInventoryWindow_Win(ui, 19);
        window->Refresh();
    }

    CBattleFixture battle;
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
    CHero* hero = nullptr;
    C2UI* ui = nullptr;
    CBattleInventoryWindow_Win* window = nullptr;
};

void BM_InventoryRefill(benchmark::State& state)
{
    SInvBenchWorld world;
    for (auto _ : state)
        world.window->Refill();
}
BENCHMARK(BM_InventoryRefill)->Unit(benchmark::kMicrosecond);

// The floor: the grid's own fill and one property set per slot element.
void BM_InventoryRefillFloor(benchmark::State& state)
{
    SInvBenchWorld world;
    auto* plain = new BenchUIWindow(world.ui, 90);
    auto* grid = new C2UI_Inventory();
    grid->m_nInventoryKind = INVENTORY_HERO;
    grid->m_nColumns = 10;
    grid->m_nRows = 5;
    plain->AddElement(grid, 152);
    grid->SetRect(C2Rect(16, 619, 466, 844));
    C2UIElement* elements[60] = {};
    for (uint32_t n = 0; n < 60; ++n)
    {
        elements[n] = new C2UIImage();
        plain->AddElement(elements[n], 200 + n);
    }
    for (auto _ : state)
    {
        grid->SetItems(world.profile->HeroInventory.GetItems(), 1);
        for (C2UIElement* element : elements)
            element->SetProperty(UIProp::Visible, 0.0f, nullptr, 1);
    }
}
BENCHMARK(BM_InventoryRefillFloor)->Unit(benchmark::kMicrosecond);

void BM_InventoryUpdateOverItem(benchmark::State& state)
{
    SInvBenchWorld world;
    SDragDropInfo drag;
    drag.sourceWindow = world.window;
    drag.object = world.profile->HeroInventory.GetItemAt(SInventoryIndex(1, 0));
    world.ui->StartDrag(drag);
    for (auto _ : state)
        world.window->Update(16.0f, nullptr, nullptr);
    world.ui->ClearDrag();
}
BENCHMARK(BM_InventoryUpdateOverItem)->Unit(benchmark::kMicrosecond);

void BM_InventoryUpdateFloor(benchmark::State& state)
{
    SInvBenchWorld world;
    CArtifact* item = world.profile->HeroInventory.GetItemAt(SInventoryIndex(1, 0));
    for (auto _ : state)
    {
        for (int32_t slot = 0; slot < CBattleInventoryWindow_Win::kSlotCount; ++slot)
            benchmark::DoNotOptimize(world.hero->CanEquip(item, slot, false));
    }
}
BENCHMARK(BM_InventoryUpdateFloor)->Unit(benchmark::kMicrosecond);
} // namespace
