// Dragging items between the grids and the equipment, vendor, trophy and forge
// windows, and splitting a stack: the grid's answers and what the containers
// hold afterwards.
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/items/inventory/InventoryFixture.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UI.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIText.h"
#include "ui/game/C2UI_Inventory.h"
#include "ui/windows/battle/CBattleVendorWindow.h"
#include "units/hero/CHero.h"
#include "world/CGameObjectManager.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// A vendor whose trades are only recorded.
class CDropTestVendor final : public CBattleVendorWindow
{
public:
    using CBattleVendorWindow::CBattleVendorWindow;
    // Answers true without a condition, so the result of a shop drag hangs on the checks the grid
    // makes before it calls the vendor.
    bool BuyArtifact(CArtifact* artifact, int32_t, SInventoryIndex, bool forCompanion, int32_t) override
    {
        bought.push_back(artifact);
        boughtForCompanion = forCompanion;
        return true;
    }
    void SellArtifact(CArtifact* artifact, bool fromCompanion, int32_t) override
    {
        sold.push_back(artifact);
        soldFromCompanion = fromCompanion;
    }
    // These overrides do nothing, so showing the vendor does not fill it from real stock; the
    // fixture supplies the shop grid and its container instead.
    void Fill(bool) override {}
    void FillShopItems() override {}
    void ClearItemViews() override {}
    void RemoveShopItemView(CArtifact*) override {}
    // Puts the first buyback page at 1, so page 0, where the shop rows lay out their goods, comes
    // before it.
    int32_t GetFirstBuybackPage() override { return 1; }
    void OnShow() override {}
    void OnHide() override {}

    std::vector<CArtifact*> bought, sold;
    // Both flags start as true while the rows expect false, so a check passes because a trade has
    // written the flag, not because of its initial value. The table loop clears the two lists
    // between rows but leaves the flags as they are.
    bool boughtForCompanion = true, soldFromCompanion = true;
};

// Where a drag comes from. The first four sources have an item grid, which GridOf finds. The other
// four are plain windows that DragOf looks up as plainWindows[source - DROP_FROM_EQUIPMENT], so
// their order must match the id list 19, 26, 32, 40 in SetUp: DROP_FROM_TROPHIES is 6, 6 - 4 gives
// index 2, and that is window 32.
enum EDropSource
{
    DROP_FROM_HERO,
    DROP_FROM_COMPANION,
    DROP_FROM_STASH,
    DROP_FROM_SHOP,
    DROP_FROM_EQUIPMENT,      // window 19
    DROP_FROM_COMPANION_GEAR, // window 26
    DROP_FROM_TROPHIES,       // window 32
    DROP_FROM_FORGE,          // window 40
};

// Builds four grids, a vendor and four plain windows around the inventories of the base fixture,
// and adds a local hero. A test lays items out, makes a drag record with DragOf, aims with PointAt
// and then asks the grid through Accepts and Drop. A grid knows an item's icon once Refill has put
// the item's page into it, so Refill comes before any lookup.
class InventoryDrop : public InventoryFixture
{
public:
    void SetUp() override
    {
        InventoryFixture::SetUp();
        // A second stackable item besides the potion. The split tests use it where they need
        // stacks that a potion cannot join.
        Define(u"Essence", ARTIFACT_TYPE_COMPONENT, ARTIFACT_SUBTYPE_NONE, 1, 1)
            ->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 10);
        Define(u"Trophy", ARTIFACT_TYPE_TROPHY, ARTIFACT_SUBTYPE_NONE, 1, 1);
        profile->SetGameState(new C2GameStateData());
        // The price rows are built around this sum: 100 can just be paid, 101 cannot.
        profile->GetGameState()->gold = 100;
        AddLocalHero();

        harness = std::make_unique<UIHarness>();
        C2UI* ui = &harness->UI();
        heroGrid = MakeGrid(new CTestWindow(ui, 500), INVENTORY_HERO, 5);
        companionGrid = MakeGrid(new CTestWindow(ui, 501), INVENTORY_COMPANION, 5);
        stashGrid = MakeGrid(new CTestWindow(ui, 502), INVENTORY_STORAGE, 8);
        vendor = new CDropTestVendor(ui, 28);
        shopGrid = MakeGrid(vendor, INVENTORY_SHOP, 8);
        // The shop's grid is given the fixture's own container, which has the same 10 by 8 cells.
        // The other three grids are left to find theirs.
        shopGrid->m_pInventory = &shop;
        for (uint32_t id : {19u, 26u, 32u, 40u})
        {
            auto* window = new CTestWindow(ui, id);
            window->Show(false);
            // The dummy sits under control index 1 because DragOf builds the source key of these
            // windows from that index.
            window->AddElement(new C2UIDummy(), 1);
            plainWindows.push_back(window);
        }
    }

    void TearDown() override
    {
        // The windows go first, while the containers and artifacts their grids refer to still
        // exist.
        harness.reset();
        InventoryFixture::TearDown();
        // The ids start over, so those of the next test do not depend on how many tests ran before
        // it. This follows the base fixture's own teardown.
        CIDHolder::ResetIdCounters();
    }

    // Gives the core a client control with a recording network, then a battle core with a local
    // hero. The hero has to be in both entity maps under its id, because the battle core is told
    // nothing but that id. The ground's loot is later counted through the same battle core.
    void AddLocalHero()
    {
        control = new CClientGameControl();
        core->SetGameControl(control);
        control->SetNetwork(&network);
        control->SetOwnUserId(1);
        control->CreateServerControl();
        // The soldier record points at the unit record, so the link is made before the hero is
        // built from them. The records are fixture members and therefore outlive TearDown.
        soldierProperties.unit = &unitProperties;
        hero = new CHero(heroProperties, soldierProperties);
        Entities()->m_Soldiers.Set(hero->id, hero);
        Entities()->m_Heroes.Set(hero->id, hero);
        auto* battle = new CGLBattleCore();
        core->SetBattleCore(battle);
        battle->SetLocalHeroId(static_cast<int32_t>(hero->id));
    }

    // Sets the kind and the cell counts before the grid joins its window, and the rect afterwards.
    // A cell is 45 units wide and high, so ten columns take 450 units, 5 rows take 225 and 8 rows
    // take 360. The grid goes away with its window, so the returned pointer is good until the
    // harness is reset.
    C2UI_Inventory* MakeGrid(C2Window* window, int32_t kind, int32_t rows)
    {
        window->Show(false);
        auto* grid = new C2UI_Inventory();
        grid->m_nInventoryKind = kind;
        grid->m_nColumns = 10;
        grid->m_nRows = rows;
        window->AddElementNoKey(grid);
        grid->SetRect(C2Rect(0, 0, 450, rows * 45));
        return grid;
    }

    // Shows the page of the grid's container.
    void Refill(C2UI_Inventory* grid, int32_t page)
    {
        grid->SetItems(grid->GetInventory()->GetItems(), page);
    }

    // Null means that the source is one of the plain windows; DragOf then takes its second branch.
    C2UI_Inventory* GridOf(EDropSource source)
    {
        switch (source)
        {
        case DROP_FROM_HERO:
            return heroGrid;
        case DROP_FROM_COMPANION:
            return companionGrid;
        case DROP_FROM_STASH:
            return stashGrid;
        case DROP_FROM_SHOP:
            return shopGrid;
        default:
            return nullptr;
        }
    }

    // The record of a drag of the artifact from the source; the source grid shows the artifact's page.
    SDragDropInfo DragOf(EDropSource source, CArtifact* artifact)
    {
        SDragDropInfo info;
        info.object = artifact;
        if (C2UI_Inventory* grid = GridOf(source))
        {
            // The container is asked for the page, because the grid holds icons just for the page
            // it displays. When source and target are the same grid, the target page has to be set
            // after this call.
            Refill(grid, grid->GetInventory()->GetIndexOf(artifact).page);
            const SInventoryItem* item = grid->FindItem(artifact->id);
            EXPECT_NE(item, nullptr);
            info.sourceWindow = grid->GetWindow();
            info.sourceKey = item != nullptr ? item->icon->GetKey() : 0;
            return info;
        }
        C2Window* window = plainWindows[source - DROP_FROM_EQUIPMENT];
        info.sourceWindow = window;
        info.sourceKey = MakeControlKey(window->GetWindowId(), 1);
        return info;
    }

    // Puts the mouse over a cell of the grid for an item of the size.
    void PointAt(int32_t cell, int32_t width = 1, int32_t height = 1)
    {
        // The grid centres a dragged item on the mouse, so the point is moved by half the size in
        // whole cells to make the item's top left corner land on the given cell. For cell 13 and a
        // 2 by 2 item, x = 3 * 45 + 45 + 10 = 190 and y = 45 + 45 + 10 = 100. The extra 10 stays
        // below half a cell, 22.5, so an even size does not snap on to the next cell.
        harness->SendMouseState(static_cast<float>((cell % 10) * 45 + (width / 2) * 45 + 10),
                                static_cast<float>((cell / 10) * 45 + (height / 2) * 45 + 10));
    }

    // Asks with the key of the element the mouse would hit: the icon of the item lying there, or
    // the grid's drop target for an empty cell. An item that is not on the displayed page also
    // ends up with the drop target's key.
    bool Accepts(C2UI_Inventory* grid, CArtifact* under, SDragDropInfo& info)
    {
        const SInventoryItem* item = under != nullptr ? grid->FindItem(under->id) : nullptr;
        const uint32_t key = item != nullptr ? item->icon->GetKey() : grid->GetDropTarget()->GetKey();
        return grid->OnDragDrop(key, UIMSG_DRAG_ACCEPTS, info);
    }

    // Sends the drop target's key even when an item lies under the mouse. The landing cell and the
    // item hit must therefore come from the mouse position that PointAt set, not from the key.
    bool Drop(C2UI_Inventory* grid, SDragDropInfo& info)
    {
        return grid->OnDragDrop(grid->GetDropTarget()->GetKey(), UIMSG_DRAG_DROP, info);
    }

    std::unique_ptr<UIHarness> harness;
    C2UI_Inventory* heroGrid = nullptr;
    C2UI_Inventory* companionGrid = nullptr;
    C2UI_Inventory* stashGrid = nullptr;
    C2UI_Inventory* shopGrid = nullptr;
    CDropTestVendor* vendor = nullptr;
    std::vector<C2Window*> plainWindows;
    CInventory shop{INVENTORY_SHOP, 10, 8};
    CHero* hero = nullptr;
    CClientGameControl* control = nullptr;
    CRecordingNetwork network;
    CUnitProperties unitProperties;
    CSoldierProperties soldierProperties;
    CHeroProperties heroProperties;
};

// One drag per row: a source, a target grid and page, what lies where, the
// cell under the mouse, the answers to 71 and 73, and a check of the containers.
TEST_F(InventoryDrop, SourcesAndTargets)
{
    struct Case
    {
        const char* name;
        EDropSource source;
        std::function<CArtifact*(InventoryDrop&)> setUp; // lays the items out; gives the dragged one
        C2UI_Inventory* InventoryDrop::*target;
        int32_t page;
        int32_t cell;
        // Two separate answers: a grid may accept while the mouse hovers and still refuse the
        // drop, as it does with two covered items. Where accepts is false, dropped is not looked
        // at.
        bool accepts;
        bool dropped;
        std::function<void(InventoryDrop&, CArtifact*)> check;
    };
    CInventory* heroBag = &profile->HeroInventory;
    CInventory* companionBag = &profile->CompanionInventory;
    CInventory* stash = &profile->StorageInventory;
    const auto put = [this](CInventory* bag, const char16_t* name, SInventoryIndex at, int32_t stack = 1) {
        CArtifact* item = Make(name, stack);
        // The row chooses the cell, so a failed AddItem means that its layout is impossible. The
        // message marks this as a set-up error, apart from the answers under test.
        EXPECT_TRUE(bag->AddItem(item, at, false, false, false, false)) << "set-up";
        return item;
    };
    const auto lies = [](CInventory* bag, SInventoryIndex at, CArtifact* item) {
        EXPECT_EQ(bag->GetItemAt(at), item);
    };
    // Captured by reference: a row's setUp writes it and its check reads it. It also decides which
    // key Accepts asks with; null asks on the drop target.
    CArtifact* other = nullptr; // the item a row's set-up put under the mouse
    const Case cases[] = {
        {"hero, no T: moved", DROP_FROM_HERO, [&](InventoryDrop&) { return put(heroBag, u"Ring", At(1, 0)); },
         &InventoryDrop::heroGrid, 1, 7, true, true,
         [&](InventoryDrop&, CArtifact* ring) { lies(heroBag, At(1, 7), ring); }},
        {"hero, stackable T: merged", DROP_FROM_HERO,
         [&](InventoryDrop&) {
             // 4 + 3 = 7 stays within the potion's limit of 10, so the dragged stack merges whole
             // and its old cell becomes empty.
             other = put(heroBag, u"Potion", At(0, 5), 4);
             return put(heroBag, u"Potion", At(0, 0), 3);
         },
         &InventoryDrop::heroGrid, 0, 5, true, true,
         [&](InventoryDrop&, CArtifact*) {
             EXPECT_EQ(other->stackCount, 7);
             EXPECT_EQ(heroBag->GetItemAt(At(0, 0)), nullptr);
         }},
        {"hero, other T: swapped", DROP_FROM_HERO,
         [&](InventoryDrop&) {
             other = put(heroBag, u"Ring", At(1, 5));
             return put(heroBag, u"Ring", At(1, 0));
         },
         &InventoryDrop::heroGrid, 1, 5, true, true,
         [&](InventoryDrop&, CArtifact* ring) {
             // A single covered item changes places with the dragged one, so it ends at cell 0,
             // where the drag began.
             lies(heroBag, At(1, 5), ring);
             lies(heroBag, At(1, 0), other);
         }},
        {"hero, two covered: refused", DROP_FROM_HERO,
         [&](InventoryDrop&) {
             // Cell 2 is column 2 of row 0 and cell 13 is column 3 of row 1. Armour dropped at
             // cell 2 would cover both rings, so it stays at cell 30. As other remains null, the
             // accept question goes to the drop target, which says yes; the refusal comes with the
             // drop.
             put(heroBag, u"Ring", At(1, 2));
             put(heroBag, u"Ring", At(1, 13));
             return put(heroBag, u"Armour", At(1, 30));
         },
         &InventoryDrop::heroGrid, 1, 2, true, false,
         [&](InventoryDrop&, CArtifact* armour) { lies(heroBag, At(1, 30), armour); }},
        {"hero gear on page 0: own page", DROP_FROM_STASH,
         [&](InventoryDrop&) { return put(stash, u"Ring", At(0, 9)); }, &InventoryDrop::heroGrid, 0, 3, true,
         true, [&](InventoryDrop&, CArtifact* ring) { lies(heroBag, At(1, 0), ring); }},
        {"gear on page 0, no free place: refused", DROP_FROM_STASH,
         [&](InventoryDrop&) {
             // Slabs take the pages from 1 on except page 3, which stays free. The ring is refused
             // all the same, so page 3 does not count as a place for gear; the quest item test
             // puts its relic there.
             for (int32_t page = 1; page < heroBag->GetPageCount(); ++page)
                 if (page != 3)
                     put(heroBag, u"Slab", At(page, 0));
             return put(stash, u"Ring", At(0, 9));
         },
         &InventoryDrop::heroGrid, 0, 3, true, false,
         [&](InventoryDrop&, CArtifact* ring) { lies(stash, At(0, 9), ring); }},
        {"companion, no T: moved to the hero", DROP_FROM_COMPANION,
         [&](InventoryDrop&) { return put(companionBag, u"Ring", At(1, 0)); }, &InventoryDrop::heroGrid, 1, 4,
         true, true, [&](InventoryDrop&, CArtifact* ring) { lies(heroBag, At(1, 4), ring); }},
        {"stash, other T: swapped across", DROP_FROM_STASH,
         [&](InventoryDrop&) {
             other = put(heroBag, u"Ring", At(1, 4));
             return put(stash, u"Ring", At(0, 0));
         },
         &InventoryDrop::heroGrid, 1, 4, true, true,
         [&](InventoryDrop&, CArtifact* ring) {
             lies(heroBag, At(1, 4), ring);
             // Across containers the row requires that the swapped ring reached the stash, but not
             // in which cell.
             EXPECT_TRUE(stash->Contains(other));
         }},
        {"stash, stackable T: merged across", DROP_FROM_STASH,
         [&](InventoryDrop&) {
             other = put(heroBag, u"Potion", At(0, 1), 2);
             return put(stash, u"Potion", At(0, 0), 2);
         },
         &InventoryDrop::heroGrid, 0, 1, true, true,
         [&](InventoryDrop&, CArtifact*) {
             // 2 + 2 = 4. The dragged stack must be gone from the stash, not left behind with a
             // count of 0.
             EXPECT_EQ(other->stackCount, 4);
             EXPECT_TRUE(stash->GetItems().IsEmpty());
         }},
        {"hero to vendor: sold wherever it lands", DROP_FROM_HERO,
         [&](InventoryDrop&) { return put(heroBag, u"Ring", At(1, 0)); }, &InventoryDrop::shopGrid, 0, 79, true,
         true,
         [&](InventoryDrop&, CArtifact* ring) {
             // The drop is aimed at cell 79, row 7 and column 9, the far corner of the shop grid.
             // The place plays no part in a sale.
             EXPECT_EQ(vendor->sold, std::vector<CArtifact*>{ring});
             EXPECT_FALSE(vendor->soldFromCompanion);
         }},
        {"shop, no T: bought", DROP_FROM_SHOP,
         [&](InventoryDrop&) {
             CArtifact* ring = put(&shop, u"Ring", At(0, 0));
             // Exactly the gold from SetUp, so this row holds the upper limit: a price equal to
             // the gold passes.
             ring->fixedPrice = 100;
             return ring;
         },
         &InventoryDrop::heroGrid, 1, 0, true, true,
         [&](InventoryDrop&, CArtifact* ring) {
             EXPECT_EQ(vendor->bought, std::vector<CArtifact*>{ring});
             EXPECT_FALSE(vendor->boughtForCompanion);
         }},
        {"shop, price above the gold: refused", DROP_FROM_SHOP,
         [&](InventoryDrop&) {
             CArtifact* ring = put(&shop, u"Ring", At(0, 0));
             ring->fixedPrice = 101;
             return ring;
         },
         &InventoryDrop::heroGrid, 1, 0, false, false, nullptr},
        {"shop, stack would overflow: refused", DROP_FROM_SHOP,
         [&](InventoryDrop&) {
             // 8 + 3 = 11 would exceed the limit of 10. The price of 1 keeps the gold from being
             // the cause of the refusal.
             other = put(heroBag, u"Potion", At(0, 0), 8);
             CArtifact* potion = put(&shop, u"Potion", At(0, 0), 3);
             potion->fixedPrice = 1;
             return potion;
         },
         &InventoryDrop::heroGrid, 0, 0, false, false, nullptr},
        {"shop to the stash grid: taken", DROP_FROM_SHOP,
         [&](InventoryDrop&) {
             CArtifact* ring = put(&shop, u"Ring", At(0, 0));
             // Ten times the gold, yet the stash grid accepts the drag; the price does not stand
             // in the way there. The drop itself then answers false.
             ring->fixedPrice = 1000;
             return ring;
         },
         &InventoryDrop::stashGrid, 0, 0, true, false, nullptr},
        {"equipment, no T: into the stash", DROP_FROM_EQUIPMENT,
         [&](InventoryDrop&) { return put(heroBag, u"Ring", At(1, 0)); }, &InventoryDrop::stashGrid, 0, 6, true,
         true, [&](InventoryDrop&, CArtifact* ring) { lies(stash, At(0, 6), ring); }},
        {"companion gear, no T: to the hero", DROP_FROM_COMPANION_GEAR,
         [&](InventoryDrop&) { return put(companionBag, u"Ring", At(1, 0)); }, &InventoryDrop::heroGrid, 1, 2,
         true, true, [&](InventoryDrop&, CArtifact* ring) { lies(heroBag, At(1, 2), ring); }},
        {"trophy display, no T: added", DROP_FROM_TROPHIES, [&](InventoryDrop&) { return Make(u"Trophy"); },
         &InventoryDrop::heroGrid, 1, 8, true, true,
         [&](InventoryDrop&, CArtifact* trophy) { lies(heroBag, At(1, 8), trophy); }},
        {"trophy display, T not a trophy: refused", DROP_FROM_TROPHIES,
         [&](InventoryDrop&) {
             // The trophy comes from Make alone and lies in no container. A ring cannot take its
             // place in the display, so the grid refuses at the accept question and no drop is
             // sent.
             other = put(heroBag, u"Ring", At(1, 8));
             return Make(u"Trophy");
         },
         &InventoryDrop::heroGrid, 1, 8, false, false, nullptr},
        {"forge, no T: accepted, not without its window", DROP_FROM_FORGE,
         [&](InventoryDrop&) { return Make(u"Ring"); }, &InventoryDrop::heroGrid, 1, 8, true, false, nullptr},
    };
    // A row begins with emptied containers and ends with emptied grids, so the next one does not
    // meet its items. The order inside a row matters: DragOf may turn the source grid to another
    // page, so the target is refilled after it, and the mouse is aimed before the grid is asked.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        heroBag->Clear(true);
        companionBag->Clear(true);
        stash->Clear(true);
        shop.Clear(true);
        vendor->bought.clear();
        vendor->sold.clear();
        other = nullptr;
        CArtifact* dragged = c.setUp(*this);
        ASSERT_NE(dragged, nullptr);
        SDragDropInfo info = DragOf(c.source, dragged);
        C2UI_Inventory* target = this->*c.target;
        Refill(target, c.page);
        int32_t width = 1, height = 1;
        dragged->GetCellSize(width, height);
        PointAt(c.cell, width, height);
        // Taken before the drop, since a merge destroys the dragged artifact. Afterwards the
        // object is looked up by this id, and the checks of the merge rows leave their artifact
        // parameter alone.
        const uint32_t draggedId = dragged->id;
        EXPECT_EQ(Accepts(target, other, info), c.accepts);
        // A drop is only delivered over an accepting target.
        if (c.accepts)
        {
            EXPECT_EQ(Drop(target, info), c.dropped);
        }
        if (c.check)
            c.check(*this, dragged);
        // The grids let go of their items before a loose artifact is deleted, so no icon is left
        // referring to it.
        for (C2UI_Inventory* grid : {heroGrid, companionGrid, stashGrid, shopGrid})
            grid->ClearAndFlush();
        // An artifact that stayed in no container (a merged one is gone already).
        CArtifact* loose = Entities()->GetArtifact(draggedId);
        if (loose != nullptr && loose->inventory == nullptr)
            Entities()->DeleteArtifact(loose, false, false);
    }
}

// The relic's drag is turned down: the answer is false, info.object stays null and no event comes.
// The ring's drag answers true, fills in info.object and fires the event with the ring's id.
TEST_F(InventoryDrop, QuestItemsNeverDragAndOthersStartWithEvent2)
{
    CArtifact* relic = Make(u"Relic");
    CArtifact* ring = Make(u"Ring");
    ASSERT_TRUE(profile->HeroInventory.AddItem(relic, At(3, 0), false, false, false, false));
    ASSERT_TRUE(profile->HeroInventory.AddItem(ring, At(1, 1), false, false, false, false));
    std::vector<uint32_t> started;
    struct SRecorder
    {
        std::vector<uint32_t>* out;
        void On(uint32_t id) { out->push_back(id); }
    } recorder{&started};
    heroGrid->SetEventHandler(UIINVENTORY_EVENT_DRAG_STARTED,
                              new C2FunctorEventSpec<SRecorder>(&recorder, &SRecorder::On));
    for (CArtifact* item : {relic, ring})
    {
        // The items lie on pages 3 and 1, so the grid is turned to the right page before the icon
        // is looked up.
        Refill(heroGrid, profile->HeroInventory.GetIndexOf(item).page);
        const SInventoryItem* shown = heroGrid->FindItem(item->id);
        ASSERT_NE(shown, nullptr);
        SDragDropInfo info;
        EXPECT_EQ(heroGrid->OnDragDrop(shown->icon->GetKey(), UIMSG_DRAG_BEGIN, info), item == ring);
        EXPECT_EQ(info.object, item == ring ? ring : nullptr);
    }
    EXPECT_EQ(started, std::vector<uint32_t>{ring->id});
}

// Splitting: OnSplitDone is called as the split window would.
class InventorySplit : public InventoryDrop
{
protected:
    void SetUp() override
    {
        InventoryDrop::SetUp();
        stack = Make(u"Potion", 5);
        ASSERT_TRUE(profile->HeroInventory.AddItem(stack, At(0, 0), false, false, false, false));
        // The stack has to be on display, because a split drag takes the key of its icon as the
        // source.
        Refill(heroGrid, 0);
    }

    // Splits count off the stack; the part of the running drag.
    CArtifact* Split(int32_t count)
    {
        // A split that is turned down starts no drag, and the result is then null. Callers assert
        // on that before they use the part.
        heroGrid->OnSplitDone(stack->id, true, count);
        C2UI& ui = harness->UI();
        return ui.IsDragActive() ? dynamic_cast<CArtifact*>(ui.GetDragInfo().object) : nullptr;
    }

    // The source's answer to a refused drop of the running drag.
    void Refuse(bool overUI)
    {
        // The answer depends on whether the mouse is over the interface: over it the part tries to
        // return to the bag, elsewhere it falls to the ground. info refers to the record inside
        // the UI, so the drag is cleared after the message. The flag then goes back to false for
        // whatever runs next.
        PointerOverUI = overUI;
        SDragDropInfo& info = harness->UI().GetDragInfo();
        heroGrid->OnDragDrop(info.sourceKey, UIMSG_DRAG_REFUSED, info);
        harness->UI().ClearDrag();
        PointerOverUI = false;
    }

    // The item Split works on. A test may point it at another one, as the failed merge does with
    // its essence.
    CArtifact* stack = nullptr;
};

TEST_F(InventorySplit, ThePartFollowsTheMouseWithItsOwnCount)
{
    CArtifact* part = Split(2);
    ASSERT_NE(part, nullptr);
    // The 5 potions are shared out as 3 and 2. The part is an artifact of its own, which the
    // entities know by its own id.
    EXPECT_EQ(stack->stackCount, 3);
    EXPECT_EQ(part->stackCount, 2);
    EXPECT_NE(part, stack);
    EXPECT_EQ(Entities()->GetArtifact(part->id), part);
    const SDragDropInfo& info = harness->UI().GetDragInfo();
    // The drag starts from the split window's answer and not from a pressed button, so it must go
    // on with none held.
    EXPECT_FALSE(info.heldButton);
    EXPECT_EQ(info.split, 1);
    // The source is the stack's own icon, so a refusal comes back to this grid with the key of the
    // stack.
    EXPECT_EQ(info.sourceKey, heroGrid->FindItem(stack->id)->icon->GetKey());
    ASSERT_FALSE(info.attached.IsEmpty());
    auto* count = dynamic_cast<C2UIText*>(info.attached[0]);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(std::u16string(count->GetText()), u"2");
    EXPECT_EQ(std::u16string(heroGrid->FindItem(stack->id)->countText->GetText()), u"3");
    // Gives the part back, so that no split is left open at teardown.
    Refuse(true);
}

TEST_F(InventorySplit, BadAnswersOfTheWindowAreRefused)
{
    struct Case
    {
        uint32_t id;
        bool ok;
        int32_t count;
    };
    // Id 1 in the table means the stack, whose real id is filled in below; 0 and 12345 name no
    // artifact of this test. A split of 5 potions may take 1 to 4: 0 and -3 take nothing, 5 would
    // leave no stack behind, and 6 is more than there is.
    for (const Case& c : {Case{0, true, 2}, Case{12345, true, 2}, Case{1, false, 2}, Case{1, true, 0},
                          Case{1, true, -3}, Case{1, true, 5}, Case{1, true, 6}})
    {
        heroGrid->OnSplitDone(c.id == 1 ? stack->id : c.id, c.ok, c.count);
        EXPECT_FALSE(harness->UI().IsDragActive()) << c.count;
        EXPECT_EQ(stack->stackCount, 5);
    }
}

TEST_F(InventorySplit, AnUnlimitedStockStaysUnlimited)
{
    CArtifact* stock = Make(u"Potion", 0);
    shop.PlaceItem(At(0, 0), stock);
    // Set once more after placing, so the count is 0 whatever Make and PlaceItem did with it.
    stock->stackCount = 0;
    Refill(shopGrid, 0);
    shopGrid->OnSplitDone(stock->id, true, 11); // above the stack limit
    EXPECT_FALSE(harness->UI().IsDragActive());
    // 10 is the most a stack can hold. It is granted although the count is 0, because nothing is
    // taken off an unlimited stock.
    shopGrid->OnSplitDone(stock->id, true, 10);
    ASSERT_TRUE(harness->UI().IsDragActive());
    auto* part = dynamic_cast<CArtifact*>(harness->UI().GetDragInfo().object);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->stackCount, 10);
    EXPECT_EQ(stock->stackCount, 0);
    // Kept because the part is deleted by the refusal. Its 10 must not be added to the stock
    // either, as that would turn the unlimited 0 into a plain count of 10.
    const uint32_t partId = part->id;
    SDragDropInfo& info = harness->UI().GetDragInfo();
    EXPECT_TRUE(shopGrid->OnDragDrop(info.sourceKey, UIMSG_DRAG_REFUSED, info));
    harness->UI().ClearDrag();
    EXPECT_EQ(Entities()->GetArtifact(partId), nullptr);
    EXPECT_EQ(stock->stackCount, 0);
}

TEST_F(InventorySplit, ARefusedPartGoesBackOntoItsStack)
{
    // Listens from before the split, so a change event from the split counts as well as one from
    // the return.
    CEventRecorder changed(6);
    CArtifact* part = Split(2);
    ASSERT_NE(part, nullptr);
    const uint32_t partId = part->id;
    Refuse(true);
    EXPECT_EQ(stack->stackCount, 5);
    EXPECT_EQ(Entities()->GetArtifact(partId), nullptr);
    // The change events are queued, so the recorder is looked at after the delayed queue has run.
    CEventHandler::UpdateDelayedEvents(1.0f);
    EXPECT_FALSE(changed.parameters.empty());
}

TEST_F(InventorySplit, WhenTheMergeBackFailsTheCountIsRestoredAndThePartDeleted)
{
    CArtifact* essence = Make(u"Essence", 5);
    ASSERT_TRUE(profile->HeroInventory.AddItem(essence, At(0, 1), false, false, false, false));
    Refill(heroGrid, 0);
    // Split takes its id from this member, so the essence is divided from here on: 5 becomes 3 and
    // 2.
    stack = essence;
    CArtifact* part = Split(2);
    ASSERT_NE(part, nullptr);
    part->strength = essence->strength + 1; // no longer stacks with its source
    const uint32_t partId = part->id;
    // The part no longer merges, so the grid has to add the 2 back to the stack's 3 directly and
    // delete the part. Otherwise two of the five would be lost, or exist twice.
    Refuse(true);
    EXPECT_EQ(essence->stackCount, 5);
    EXPECT_EQ(Entities()->GetArtifact(partId), nullptr);
}

TEST_F(InventorySplit, APartWhoseStackLeftAndThatTheFullBagDropsStaysOnTheGround)
{
    CArtifact* part = Split(2);
    ASSERT_NE(part, nullptr);
    const uint32_t partId = part->id;
    // The stack leaves the bag while the part is on the mouse, and page 0
    // fills with stacks the part does not join: its way back is the ground.
    profile->HeroInventory.RemoveItem(stack, -1, true);
    // From here on stack points to a deleted artifact and must not be used. Refuse works from the
    // drag record and does not need it.
    Entities()->DeleteArtifact(stack, false, false);
    // Fifty cells are the whole page of 10 by 5. The stacks are full and of another kind, so the
    // part finds neither a free cell nor a stack to join.
    for (int32_t cell = 0; cell < 50; ++cell)
        profile->HeroInventory.PlaceItem(At(0, cell), Make(u"Essence", 10));
    Refill(heroGrid, 0);
    // The mouse counts as over the interface, so this is the way back into the bag; the part
    // reaches the ground because that way is closed.
    Refuse(true);
    CGameObjectManager* objects = CMainCore::FindBattleCore()->GetGameObjectManager();
    ASSERT_NE(objects, nullptr);
    ASSERT_EQ(objects->GetLoot().GetCount(), 1);
    // The ground's entry names the part, which must still be alive.
    EXPECT_EQ(Entities()->GetArtifact(partId), part);
    EXPECT_FALSE(profile->HeroInventory.Contains(part));
    // The part lies in no bag now, but it must still be listed among the profile's artifacts.
    bool listed = false;
    for (const auto& entry : profile->Artifacts)
        listed = listed || entry.second == part;
    EXPECT_TRUE(listed);
}

TEST_F(InventorySplit, DroppedOutsideEveryWindowItLandsOnTheGround)
{
    CArtifact* part = Split(2);
    ASSERT_NE(part, nullptr);
    SDragDropInfo& info = harness->UI().GetDragInfo();
    PointerOverUI = false;
    // Sent directly and not through Refuse, because the answer itself is checked: it is false when
    // the part falls to the ground.
    EXPECT_FALSE(heroGrid->OnDragDrop(info.sourceKey, UIMSG_DRAG_REFUSED, info));
    harness->UI().ClearDrag();
    // The stack keeps its 3; the other 2 lie on the ground as one entry.
    EXPECT_EQ(stack->stackCount, 3);
    CGameObjectManager* objects = CMainCore::FindBattleCore()->GetGameObjectManager();
    ASSERT_NE(objects, nullptr);
    EXPECT_EQ(objects->GetLoot().GetCount(), 1);
}
} // namespace
