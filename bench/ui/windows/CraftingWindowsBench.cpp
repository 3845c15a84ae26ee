// The crafting windows' repeated work, each against what it is built on:
// - the alchemy preview on item_enchant, against a clone of each input and
//   the insertion alone (goal: within 2x);
// - a full grid page refilled while the alchemy, enchant and forge windows
//   hold inputs, against the same refill with none of them open (goal:
//   within 1.1x);
// - a forge over 1,000 item definitions, against the candidate search and
//   the rolled creation alone (goal: within 1.3x);
// - the enchant window's frame with the same item hovered: no tooltip
//   rebuilt, no allocation after the first frame (allocs/iter is 0).
#include "bench/support/CountingAllocator.h"
#include "bench/ui/BenchWindow.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamedata/registries/CArtifactAlchemyRecipeMap.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CInventory.h"
#include "profile/character/CCharacterProfile.h"
#include "skills/C2SkillRecordReader.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/HostGamePath.h"
#include "ui/C2UI.h"
#include "ui/UIIds.h"
#include "ui/game/C2UI_Inventory.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"
#include "ui/windows/lair/CBattleArtifactForgeWindow.h"
#include "ui/windows/lair/CBattleEnchantWindow.h"
#include "ui/windows/mouse/CBattleAlchemyWindow_Win.h"
#include "ui/windows/mouse/CBattleInventoryWindow_Win.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace
{
constexpr int32_t kCraftForgeDefinitions = 1000;
constexpr int32_t kCraftPage = 1;
constexpr int32_t kCraftPageCells = 50;

// A sword, an essence, and the rings a forge picks from: their Values spread
// over 50-299, so about half of them fall in a forge's value window.
std::string CraftItemText()
{
    std::string text =
        "A\n{\nName=Sword\nType=Weapon\nSubType=Sword\nMinLevel=1\nMaxLevel=10\nValue=1000\nAlchemy=40\n"
        "DamageMin=4\nDamageMax=8\n}\n"
        "A\n{\nName=Moss\nType=Component\nSubType=Component\nStrength=100\nComponentLevel=2\nAlchemy=20\nValue=50\n"
        "Stackable=20\n}\n"
        "A\n{\nName=Band\nType=Ring\nSubType=Ring\nMinLevel=1\nMaxLevel=3\nValue=100\n}\n";
    for (int32_t i = 0; i < kCraftForgeDefinitions; ++i)
        text += "A\n{\nName=Ring" + std::to_string(i) + "\nType=Ring\nSubType=Ring\nMinLevel=1\nMaxLevel=3\nValue=" +
                std::to_string(50 + i % 250) + "\n}\n";
    return text;
}

// A battle with the local hero, a profile, the item definitions read from
// text, the inventory window and the item popup the crafting windows use.
struct SCraftWorld
{
    SCraftWorld()
    {
        C2ConstArray::RegisterGameConstants();
        folder = std::filesystem::temp_directory_path() / ("crafting_bench_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "artifacts.cfg") << CraftItemText();
        std::ofstream(folder / "enchantments.cfg")
            << "K\n{\nName=keen_edge\nProperty=melee_damage\nPriorityGroup=bonus_fix\nType=warrior\nGroup=edge\n"
               "ArtifactType=sword\nMinValue=2,4,7\nMaxValue=3,6,10\nLevelLimit=1,8,16\nLevelLimitMax=7,15,0\n}\n";
        std::ofstream(folder / "alchemyrecipes.cfg") << "";
        definitions = new CArtifactPropertiesMap(GamePath("artifacts.cfg"));
        definitions->Load();
        battle.Core()->SetArtifactPropertiesMap(definitions);
        auto* enchantments = new CArtifactEnchantmentMap(GamePath("enchantments.cfg"));
        enchantments->Load(C2SkillRecordReader());
        battle.Core()->SetEnchantmentMap(enchantments);
        auto* recipes = new CArtifactAlchemyRecipeMap(GamePath("alchemyrecipes.cfg"));
        recipes->Load();
        battle.Core()->SetAlchemyRecipeMap(recipes);
        profile = battle.UseProfile();
        profile->GetGameState()->gold = 1000000;
        hero = battle.AddHero(battle.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        hero->SetLevel(10);
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        ui = battle.UseUI();
        new CBattleInventoryWindow_Win(ui, 19);
        new CBattlePropertyPopup(ui, 61);
    }
    ~SCraftWorld()
    {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    SCraftWorld(const SCraftWorld&) = delete;
    SCraftWorld& operator=(const SCraftWorld&) = delete;

    C2String GamePath(const char* name) const { return HostGamePath((folder / name).string()); }

    CArtifact* Make(const char16_t* name)
    {
        CArtifact* item = CArtifact::Create(HashName(name));
        item->isNew = false;
        return item;
    }
    // Into the hero's inventory at any free place.
    CArtifact* Give(const char16_t* name, int32_t rarity = -1)
    {
        CArtifact* item = Make(name);
        if (rarity >= 0)
            item->rarity = rarity;
        SInventoryIndex place;
        place.cell = profile->HeroInventory.FindPlace(item, place, 0);
        if (place.cell < 0 || !profile->HeroInventory.AddItem(item, place, false, false, false, false))
            return nullptr;
        return item;
    }
    void DeleteHeroItems()
    {
        A2Array<CArtifact*> items;
        for (const auto& [index, item] : profile->HeroInventory.GetItems())
            items.Add(item);
        for (CArtifact* item : items)
            battle.Entities()->DeleteArtifact(item, false, false);
    }

    std::filesystem::path folder;
    CBattleFixture battle;
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
    CHero* hero = nullptr;
    C2UI* ui = nullptr;
};

// The alchemy window open on item_enchant with a sword and an essence in.
CBattleAlchemyWindow_Win* CraftEnchantingAltar(SCraftWorld& world, CArtifact* sword, CArtifact* essence)
{
    auto* window = new CBattleAlchemyWindow_Win(world.ui, 31);
    window->Open(C2String(u""));
    window->OnTabClick((31u << 16) | static_cast<uint32_t>(4 + CBattleAlchemyWindow::item_enchant), UIMSG_LEFT_CLICK,
                       0.0f, nullptr, 0);
    window->PutInput(sword, 0);
    window->PutInput(essence, 1);
    return window;
}

void BM_CraftAlchemyPreview(benchmark::State& state)
{
    SCraftWorld world;
    CBattleAlchemyWindow_Win* window = CraftEnchantingAltar(world, world.Give(u"Sword"), world.Give(u"Moss"));
    if (window->GetTab() != CBattleAlchemyWindow::item_enchant || window->GetResult() == nullptr)
        state.SkipWithError("the altar shows no enchanted sword");
    bench::MeasureCountingAllocations(state, [&] { window->UpdatePreview(); });
    if (window->GetResult() == nullptr || window->GetResult()->id != 0)
        state.SkipWithError("the preview is gone or drew an id");
}
BENCHMARK(BM_CraftAlchemyPreview)->Unit(benchmark::kMicrosecond);

// Reference: a copy of each input and the insertion, then both freed.
void BM_CraftAlchemyPreviewCloneInsertReference(benchmark::State& state)
{
    SCraftWorld world;
    CArtifact* sword = world.Give(u"Sword");
    CArtifact* moss = world.Give(u"Moss");
    bench::MeasureCountingAllocations(state, [&] {
        CArtifact::UnregisteredScope unlisted;
        CArtifact* result = CArtifact::Clone(sword);
        CArtifact* essence = CArtifact::Clone(moss);
        bool capped = false;
        const bool inserted = result->InsertEssence(essence, capped);
        benchmark::DoNotOptimize(inserted);
        if (!inserted || !result->insertedArtifacts.Contains(essence))
            world.battle.Entities()->DeleteArtifact(essence, false, true);
        world.battle.Entities()->DeleteArtifact(result, false, true);
    });
}
BENCHMARK(BM_CraftAlchemyPreviewCloneInsertReference)->Unit(benchmark::kMicrosecond);

// A full page of the hero's inventory in a grid of its own; with windows
// open, the alchemy window holds a sword and an essence of that page, the
// enchant window a second sword and the forge three rings.
void CraftRefill(benchmark::State& state, bool windowsOpen)
{
    SCraftWorld world;
    // Rings and essences, and two swords in the last cells.
    for (int32_t cell = 0; cell < kCraftPageCells; ++cell)
        world.profile->HeroInventory.PlaceItem(
            SInventoryIndex(kCraftPage, cell),
            world.Make(cell >= kCraftPageCells - 2 ? u"Sword" : (cell % 2 == 0 ? u"Band" : u"Moss")));
    auto* plain = new BenchUIWindow(world.ui, 90);
    auto* grid = new C2UI_Inventory();
    grid->m_nInventoryKind = INVENTORY_HERO;
    grid->m_nColumns = 10;
    grid->m_nRows = 5;
    plain->AddElement(grid, 152);
    grid->SetRect(C2Rect(16, 619, 466, 844));
    if (windowsOpen)
    {
        CInventory& bag = world.profile->HeroInventory;
        CBattleAlchemyWindow_Win* altar =
            CraftEnchantingAltar(world, bag.GetItemAt(SInventoryIndex(kCraftPage, kCraftPageCells - 2)),
                                 bag.GetItemAt(SInventoryIndex(kCraftPage, 1)));
        if (altar->GetResult() == nullptr)
            state.SkipWithError("the altar shows no enchanted sword");
        auto* enchant = new CBattleEnchantWindow(world.ui, 33);
        enchant->SetMaxEnchantCount(3);
        enchant->Show(false);
        if (!enchant->SetArtifact(bag.GetItemAt(SInventoryIndex(kCraftPage, kCraftPageCells - 1))))
            state.SkipWithError("the enchant window took no sword");
        auto* forge = new CBattleArtifactForgeWindow(world.ui, 40);
        forge->Show(false);
        for (int32_t slot = 0; slot < 3; ++slot)
        {
            CArtifact* ring = bag.GetItemAt(SInventoryIndex(kCraftPage, 2 * slot));
            ring->rarity = ARTIFACT_RARITY_MAGIC;
            if (!forge->PutArtifact(ring, slot))
                state.SkipWithError("the forge took no ring");
        }
    }
    const A2Map<SInventoryIndex, CArtifact*>& items = world.profile->HeroInventory.GetItems();
    grid->SetItems(items, kCraftPage);
    bench::MeasureCountingAllocations(state, [&] { grid->SetItems(items, kCraftPage); });
}

void BM_CraftGridRefillWindowsOpen(benchmark::State& state)
{
    CraftRefill(state, true);
}
BENCHMARK(BM_CraftGridRefillWindowsOpen)->Unit(benchmark::kMicrosecond);

// Reference: the same page with no crafting window open.
void BM_CraftGridRefillNoneOpenReference(benchmark::State& state)
{
    CraftRefill(state, false);
}
BENCHMARK(BM_CraftGridRefillNoneOpenReference)->Unit(benchmark::kMicrosecond);

// Three magic rings of Value 100 in the forge's first slots.
void CraftLoadForge(SCraftWorld& world, CBattleArtifactForgeWindow& forge, benchmark::State& state)
{
    for (int32_t slot = 0; slot < 3; ++slot)
        if (!forge.PutArtifact(world.Give(u"Band", ARTIFACT_RARITY_MAGIC), slot))
            state.SkipWithError("the forge took no ring");
}

void BM_CraftForge(benchmark::State& state)
{
    SCraftWorld world;
    auto* forge = new CBattleArtifactForgeWindow(world.ui, 40);
    forge->Show(false);
    int64_t made = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        CraftLoadForge(world, *forge, state);
        state.ResumeTiming();
        forge->Forge();
        state.PauseTiming();
        made += forge->GetSlotArtifact(CBattleArtifactForgeWindow::kResultSlot) != nullptr ? 1 : 0;
        forge->Hide(); // the result goes to the hero's inventory
        world.DeleteHeroItems();
        forge->Show(false);
        // The events the forge and the deletions queued, delivered, and the
        // sources it queued for deletion freed, as each frame does: a queue
        // left to grow made every later deletion scan it.
        CEventHandler::UpdateDelayedEvents(16.0f);
        world.battle.Entities()->DeleteQueuedArtifacts();
        state.ResumeTiming();
    }
    if (made != static_cast<int64_t>(state.iterations()))
        state.SkipWithError("a forge made nothing");
}
BENCHMARK(BM_CraftForge)->Unit(benchmark::kMicrosecond);

// Reference: the forge's candidate search over the same definitions and the
// rolled creation of one of them, with the same pauses around it.
void BM_CraftForgeFindCreateReference(benchmark::State& state)
{
    SCraftWorld world;
    uint32_t pick = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        state.ResumeTiming();
        A2Array<C2String> candidates =
            world.definitions->FindCandidates(0, 0, 0, ARTIFACT_RARITY_MAGIC, -1, -1);
        const C2String& name = candidates[static_cast<int32_t>(pick++ % static_cast<uint32_t>(candidates.GetCount()))];
        CArtifact* made = CArtifact::CreateRolled(HashName(name.GetBuffer()), 2, ARTIFACT_RARITY_MAGIC, -1.0f, -1);
        state.PauseTiming();
        if (made == nullptr)
            state.SkipWithError("nothing was created");
        else
            world.battle.Entities()->DeleteArtifact(made, false, false);
        CEventHandler::UpdateDelayedEvents(16.0f);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CraftForgeFindCreateReference)->Unit(benchmark::kMicrosecond);

// The enchant window's frame with its sword under the cursor: the popup is
// filled on the first frame only.
void BM_CraftEnchantHoveredFrame(benchmark::State& state)
{
    SCraftWorld world;
    auto* enchant = new CBattleEnchantWindow(world.ui, 33);
    enchant->SetMaxEnchantCount(3);
    enchant->Show(false);
    if (!enchant->SetArtifact(world.Give(u"Sword")))
        state.SkipWithError("the enchant window took no sword");
    world.ui->SetFocus(enchant->ElementAt(5));
    enchant->UpdateVisible(0.016f);
    auto* popup = dynamic_cast<CBattlePropertyPopup*>(world.ui->GetHandler(61));
    if (popup == nullptr || !popup->IsVisible())
        state.SkipWithError("no item popup shown");
    bench::MeasureCountingAllocations(state, [&] { enchant->UpdateVisible(0.016f); });
}
BENCHMARK(BM_CraftEnchantHoveredFrame)->Unit(benchmark::kMicrosecond);
} // namespace
