// A full 10 x 8 storage page of the item grid: a refill with a third of the
// items moved, then the grid's update and drawing (the refill in every frame,
// or once before the frames); against 80 items drawn as five plain icons and
// images each (goal: within 2x).
#include "bench/support/CountingAllocator.h"
#include "bench/ui/BenchWindow.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/HashName.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CInventory.h"
#include "profile/character/CCharacterProfile.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "ui/C2UI.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/game/C2UI_Inventory.h"
#include "units/components/CComponentPool.h"
#include "units/registry/CEntityManager.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
// Compares the item grid's frame cost with that of the plain elements it might be made of.
// SGridWorld sets up the global state both benchmarks need, with one potion definition and 80
// items made from it, and takes it down again in a fixed order. The grid run prepares two
// arrangements of these items before timing and alternates between them when its argument asks for
// refills. The reference lays out its elements at the same cell size and calls Draw on them
// directly, without any update.
constexpr int32_t kGridItems = 80;

struct SGridWorld
{
    SGridWorld()
    {
        // Constants and component pools come first, ahead of the definitions, the entity manager
        // and the items created further down. The destructor removes the pools last for the same
        // reason.
        C2ConstArray::RegisterGameConstants();
        CreateComponentPools();
        CMainCore* core = CMainCore::GetInstance(true);
        core->SetScreenSize(1920, 1080);
        auto* definitions = new CArtifactPropertiesMap();
        // The items below are created from the hash of this same name, so the two strings must
        // stay equal.
        SArtifactProperties* potion = definitions->CreateDefinition(C2String(u"Potion"));
        potion->type = ARTIFACT_TYPE_POTION;
        potion->subType = ARTIFACT_SUBTYPE_HEALTHPOTION;
        potion->icon = C2String(u"potion");
        // One cell per item lets 80 items fill the 10 by 8 page exactly.
        potion->properties.Set(ARTIFACT_PROPERTY_SIZEX, 1);
        potion->properties.Set(ARTIFACT_PROPERTY_SIZEY, 1);
        potion->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 20);
        core->SetArtifactPropertiesMap(definitions);
        core->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        core->SetEntityManager(new CEntityManager(nullptr));
        profile = new CCharacterProfile();
        core->SetProfile(profile);
        for (int32_t i = 0; i < kGridItems; ++i)
        {
            CArtifact* item = CArtifact::Create(HashName(u"Potion"));
            // Stack sizes run from 1 to 7 and start over: item 6 holds 7 and item 7 holds 1. They
            // stay below the stack limit of 20 set above.
            item->stackCount = 1 + i % 7;
            item->isNew = false;
            items[i] = item;
        }
        ui = std::make_unique<C2UI>();
    }
    // The interface goes while the core still exists, then the core, then the pools. Leaving ui to
    // its own destructor would release it after the core, because members are destroyed only once
    // this body has finished.
    ~SGridWorld()
    {
        ui.reset();
        CMainCore::DestroyInstance();
        DestroyComponentPools();
    }
    // A copy would tear down the same global core and pools a second time.
    SGridWorld(const SGridWorld&) = delete;
    SGridWorld& operator=(const SGridWorld&) = delete;

    CCharacterProfile* profile = nullptr;
    CArtifact* items[kGridItems] = {};
    std::unique_ptr<C2UI> ui;
};

// The page with a third of the items on shifted cells: every third item swaps with its neighbour.
A2Map<SInventoryIndex, CArtifact*> GridPage(CArtifact* const* items, bool shifted)
{
    A2Map<SInventoryIndex, CArtifact*> page;
    for (int32_t cell = 0; cell < kGridItems; ++cell)
    {
        int32_t from = cell;
        // In each group of six cells the first two trade items: cells 0 and 1, 6 and 7, up to 78
        // and 79, which moves 28 of the 80. The last pair is complete because 80 leaves a
        // remainder of 2 when divided by 6; a remainder of 1 would make the last cell read one
        // past the array.
        if (shifted && cell % 6 < 2)
            from = cell % 6 == 0 ? cell + 1 : cell - 1;
        page.Set(SInventoryIndex(2, cell), items[from]);
    }
    return page;
}

void BM_InventoryGridFullPageFrame(benchmark::State& state)
{
    SGridWorld world;
    auto* window = new BenchUIWindow(world.ui.get(), 29);
    window->Show(false);
    auto* grid = new C2UI_Inventory();
    grid->m_nInventoryKind = INVENTORY_STORAGE;
    grid->m_nColumns = 10;
    grid->m_nRows = 8;
    grid->m_nTooltipAnchorFlags = 36;
    grid->m_nTooltipAnchorPoint = 20;
    window->AddElementNoKey(grid);
    grid->SetRect(C2Rect(0, 0, 450, 360));
    // Both pages are built ahead of the loop, so neither their time nor their allocations count
    // towards a frame.
    const A2Map<SInventoryIndex, CArtifact*> pages[2] = {GridPage(world.items, false), GridPage(world.items, true)};
    // Both arrangements are shown once before the element count is taken, so elements that the
    // grid creates on first use do not look like growth later.
    grid->SetItems(pages[0], 2);
    grid->SetItems(pages[1], 2);
    const bool refillEveryFrame = state.range(0) != 0;
    const int32_t elementsBefore = window->GetElements().GetCount();
    uint64_t allocations = 0;
    int32_t step = 0;
    for (auto _ : state)
    {
        const uint64_t before = bench::CountedAllocations();
        if (refillEveryFrame)
            grid->SetItems(pages[++step % 2], 2);
        CGameToGraphicsInterchangeData frame;
        world.ui->SetFrameData(&frame);
        grid->Update(16.0f, nullptr);
        grid->DrawContent();
        world.ui->SetFrameData(nullptr);
        benchmark::DoNotOptimize(frame.GetGUIRenderData().GetCount());
        allocations += bench::CountedAllocations() - before;
    }
    // A refill is expected to reuse the grid's elements. A changed count marks the run as failed,
    // since its times would then include creating or removing elements.
    if (window->GetElements().GetCount() != elementsBefore)
        state.SkipWithError("the refill changed the window's element count");
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
// Argument 1: a refill with a third moved in every frame; 0: the frames after one such refill.
BENCHMARK(BM_InventoryGridFullPageFrame)->ArgName("refill")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// Reference: per item a background icon, an item icon, two images and a text's
// place drawn as an image, each drawn plainly.
void BM_InventoryGridPlainDrawsReference(benchmark::State& state)
{
    SGridWorld world;
    auto* window = new BenchUIWindow(world.ui.get(), 29);
    window->Show(false);
    A2Array<C2UIElement*> parts;
    for (int32_t i = 0; i < kGridItems; ++i)
    {
        // Cells of 45 match the grid's 450 by 360 area divided by 10 columns and 8 rows. Item 79
        // starts at (405, 315) and ends at (450, 360).
        const int32_t x = (i % 10) * 45;
        const int32_t y = (i / 10) * 45;
        const C2Rect rect(x, y, x + 45, y + 45);
        for (int32_t part = 0; part < 5; ++part)
        {
            C2UIElement* element = nullptr;
            // Parts 0 and 1 are icons and parts 2 to 4 are images, which gives 400 elements for
            // the 80 items.
            if (part < 2)
            {
                auto* icon = new C2UIIcon(false);
                icon->SetIconImages(u"UI\\b\\i_idle.tga", u"UI\\b\\i_rollover.tga", u"UI\\b\\i_pressed.tga", false);
                element = icon;
            }
            else
            {
                auto* image = new C2UIImage();
                image->SetImage(u"UI\\b\\bar.tga", false);
                element = image;
            }
            // The window is told not to draw these elements, because the timed loop draws them
            // itself through the parts list.
            element->SetDrawnByWindow(false);
            window->AddElementNoKey(element);
            element->SetRect(rect);
            parts.Add(element);
        }
    }
    uint64_t allocations = 0;
    for (auto _ : state)
    {
        const uint64_t before = bench::CountedAllocations();
        CGameToGraphicsInterchangeData frame;
        world.ui->SetFrameData(&frame);
        for (C2UIElement* element : parts)
            element->Draw();
        world.ui->SetFrameData(nullptr);
        benchmark::DoNotOptimize(frame.GetGUIRenderData().GetCount());
        allocations += bench::CountedAllocations() - before;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_InventoryGridPlainDrawsReference)->Unit(benchmark::kMicrosecond);
} // namespace
