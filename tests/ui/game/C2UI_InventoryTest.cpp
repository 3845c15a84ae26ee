// The item grid: where a dragged item lands, where the count texts sit, which
// elements survive a refill, deferred removal from an item's own handler, and
// the map that ties icon elements to artifact ids.
#include "app/core/S2GUIRenderData.h"
#include "foundation/HashName.h"
#include "tests/items/inventory/InventoryFixture.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UIHandler.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/game/C2UI_Inventory.h"

#include <memory>
#include <vector>

namespace
{
// Records the grid's events; optionally takes the clicked item off the grid from inside the handler.
struct SInventoryGridListener
{
    C2UI_Inventory* grid = nullptr;
    bool removeOnClick = false;
    std::vector<uint32_t> clicked;

    // Runs in the middle of the grid's own click handling. With removeOnClick set, the clicked
    // item is taken off at that very moment, and RemoveItem has to answer 1 for it.
    void OnRightClick(uint32_t artifactId)
    {
        clicked.push_back(artifactId);
        if (removeOnClick)
        {
            EXPECT_EQ(grid->RemoveItem(artifactId), 1);
        }
    }
};

// Counts the right clicks an ordinary element of another window gets.
struct SInventoryClickCounter
{
    int32_t clicks = 0;
    // Takes the parameters a message handler is called with but uses none of them; the number of
    // calls is the result.
    void OnClick(uint32_t, EUIMsgType, float, const char16_t*, uint64_t) { ++clicks; }
};

// Holds one hero grid of 10 by 5 cells in window 500. Most tests fill it by giving SetItems a map
// of places and artifacts made by Item, so they need no container and can choose ids that would
// clash.
class InventoryGrid : public InventoryFixture
{
protected:
    void SetUp() override
    {
        InventoryFixture::SetUp();
        // The three widths serve the cell test: two even ones, which can snap to the next column,
        // and an odd one, which does not.
        Define(u"Wide2", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_ARMOR, 2, 1);
        Define(u"Wide3", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_ARMOR, 3, 1);
        Define(u"Wide4", ARTIFACT_TYPE_ARMOR, ARTIFACT_SUBTYPE_ARMOR, 4, 1);
        harness = std::make_unique<UIHarness>();
        window = new CTestWindow(&harness->UI(), 500);
        window->Show(false);
        grid = MakeGrid(window);
        listener.grid = grid;
        grid->SetEventHandler(UIINVENTORY_EVENT_RIGHT_CLICK, new C2FunctorEventSpec<SInventoryGridListener>(
                                                               &listener, &SInventoryGridListener::OnRightClick));
    }

    void TearDown() override
    {
        harness.reset(); // the windows, their grids and the grids' elements
        // The artifacts go after the grids that point at them and before the base fixture, which
        // holds their definitions.
        items.clear();
        InventoryFixture::TearDown();
    }

    // Takes the window as a parameter, so the key test can put a second grid into a window of its
    // own. The kind and the size are set before the grid is added and the rect after it; 10 * 45
    // is 450 and 5 * 45 is 225.
    static C2UI_Inventory* MakeGrid(C2Window* owner)
    {
        auto* made = new C2UI_Inventory();
        made->m_nInventoryKind = INVENTORY_HERO;
        made->m_nColumns = 10;
        made->m_nRows = 5;
        made->m_nTooltipAnchorFlags = 34;
        made->m_nTooltipAnchorPoint = 18;
        made->m_bTooltipsLeft = true;
        owner->AddElementNoKey(made);
        made->SetRect(C2Rect(0, 0, 450, 225));
        return made;
    }

    // An item of the test's own, with the id the test chooses.
    CArtifact* Item(const char16_t* name, uint32_t id, int32_t stack = 1)
    {
        // The list owns the artifact until TearDown. It holds pointers, so the address returned
        // stays good when the list grows. isNew is cleared to keep the mark for new items out of
        // tests that do not ask for it.
        auto item = std::make_unique<CArtifact>(definitions->FindByName(C2String(name))->id);
        item->definition = definitions->FindByName(C2String(name));
        item->id = id;
        item->stackCount = stack;
        item->isNew = false;
        items.push_back(std::move(item));
        return items.back().get();
    }

    // The window's control index of an item's icon.
    uint32_t IconIndex(uint32_t artifactId)
    {
        // The low 16 bits of a key are the control index, the bits above them the window's id.
        // 0xFFFF answers for an item that is not on the grid.
        const SInventoryItem* item = grid->FindItem(artifactId);
        return item != nullptr ? item->icon->GetKey() & 0xFFFFu : 0xFFFFu;
    }

    std::unique_ptr<UIHarness> harness;
    CTestWindow* window = nullptr;
    C2UI_Inventory* grid = nullptr;
    SInventoryGridListener listener;
    std::vector<std::unique_ptr<CArtifact>> items;
};

TEST_F(InventoryGrid, CellFromPointCentresTheItemAndSnapsEvenSizes)
{
    struct Case
    {
        const char16_t* item;
        float x, y;
        int32_t column, row;
        bool fits;
    };
    const Case cases[] = {
        {u"Wide2", 67.0f, 10.0f, 0, 0, true},   // left edge 22.0 into the cell: stays
        {u"Wide2", 67.5f, 10.0f, 1, 0, true},   // 22.5: snaps right
        {u"Ring", 22.5f, 10.0f, 0, 0, true},    // odd widths never snap
        {u"Wide3", 67.5f, 10.0f, 0, 0, true},
        {u"Wide4", 112.5f, 10.0f, 1, 0, true},  // even again
        {u"Ring", -3.0f, 10.0f, 0, 0, true},    // truncation towards zero
        {u"Wide2", 460.0f, 10.0f, 9, 0, false}, // past the last column
    };
    uint32_t id = 1;
    for (const Case& c : cases)
    {
        // No case expects -9, so a result that was left unwritten fails.
        int32_t column = -9, row = -9;
        const bool fits = grid->CellFromPoint(c.x, c.y, column, row, Item(c.item, id++));
        EXPECT_EQ(fits, c.fits) << "x " << c.x;
        EXPECT_EQ(column, c.column) << "x " << c.x;
        EXPECT_EQ(row, c.row) << "x " << c.x;
    }
    int32_t column = 0, row = 0;
    // A coordinate this large does not fit an int, and converting it would be undefined in C++, so
    // the grid has to turn it down. The call also passes no artifact.
    EXPECT_FALSE(grid->CellFromPoint(1.0e30f, 10.0f, column, row, nullptr));
}

// The texts step by 46 units a column, the cells by 45. The text of column 0 starts at 2 and that
// of column 9 at 2 + 9 * 46 = 416, while the icon there starts at 9 * 45 = 405. Over nine columns
// the texts drift by 9 units.
TEST_F(InventoryGrid, CountTextsStepByOneUnitMoreThanTheCells)
{
    A2Map<SInventoryIndex, CArtifact*> page;
    page.Set(At(0, 0), Item(u"Potion", 1, 3));
    page.Set(At(0, 9), Item(u"Potion", 2, 1));
    page.Set(At(0, 10), Item(u"Ring", 3)); // stack limit 1: no count
    grid->SetItems(page, 0);

    C2UIText* first = grid->FindItem(1)->countText;
    C2UIText* last = grid->FindItem(2)->countText;
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(first->GetLayoutRect().left, 2);
    EXPECT_EQ(first->GetLayoutRect().top, 3);
    EXPECT_EQ(last->GetLayoutRect().left, 416);
    EXPECT_EQ(last->GetLayoutRect().left - 9 * C2UI_Inventory::kCellSize - first->GetLayoutRect().left, 9);
    EXPECT_EQ(std::u16string(first->GetText()), u"3");
    EXPECT_TRUE(first->IsVisible());
    // A ring has its text element as well; it is hidden, not missing.
    EXPECT_FALSE(grid->FindItem(3)->countText->IsVisible());
    EXPECT_EQ(grid->FindItem(2)->icon->GetLayoutRect(), C2Rect(405, 0, 450, 45));
}

TEST_F(InventoryGrid, SetItemsKeepsTheElementsOfItemsThatStay)
{
    CArtifact* sword = Item(u"Sword", 7);
    CArtifact* ring = Item(u"Ring", 8);
    CArtifact* gone = Item(u"Ring", 9);
    A2Map<SInventoryIndex, CArtifact*> page;
    page.Set(At(0, 0), sword);
    page.Set(At(0, 5), ring);
    page.Set(At(0, 6), gone);
    grid->SetItems(page, 0);
    // These pointers are compared with those after the refill: an item that stays must keep the
    // same elements, not get equal new ones.
    C2UIIcon* swordIcon = grid->FindItem(7)->icon;
    C2UIIcon* ringIcon = grid->FindItem(8)->icon;
    const uint32_t goneId = grid->FindItem(9)->icon->GetElementId();

    A2Map<SInventoryIndex, CArtifact*> moved;
    moved.Set(At(0, 21), sword);
    moved.Set(At(0, 30), ring);
    // The grid is asked for page 0, so this ring must not appear and two items remain.
    moved.Set(At(1, 0), Item(u"Ring", 10)); // another page
    grid->SetItems(moved, 0);

    ASSERT_EQ(grid->GetItems().GetCount(), 2);
    EXPECT_EQ(grid->FindItem(7)->icon, swordIcon);
    EXPECT_EQ(grid->FindItem(8)->icon, ringIcon);
    EXPECT_EQ(grid->FindItem(7)->cell, 21);
    // Cell 21 is column 1 of row 2, hence left 45 and top 90. The sword is one cell wide and three
    // high, which gives right 90 and bottom 225.
    EXPECT_EQ(swordIcon->GetLayoutRect(), C2Rect(45, 90, 90, 225));
    EXPECT_EQ(grid->FindItem(10), nullptr);
    EXPECT_EQ(grid->GetRemovedItems().GetCount(), 1);
    EXPECT_NE(window->FindElement(goneId), nullptr); // destroyed at the next update, not at once
    harness->Frame();
    EXPECT_EQ(window->FindElement(goneId), nullptr);
    EXPECT_TRUE(grid->GetRemovedItems().IsEmpty());
    EXPECT_EQ(window->FindElement(swordIcon->GetElementId()), swordIcon);
}

// The handler removes the item whose icon is still busy with the click. Destroying the icon at
// once would free it under its own message, so the grid forgets the item and leaves the icon in
// the window until the next frame.
TEST_F(InventoryGrid, ItemTakenOffInItsOwnRightClickGoesAtTheNextUpdate)
{
    listener.removeOnClick = true;
    A2Map<SInventoryIndex, CArtifact*> page;
    page.Set(At(0, 0), Item(u"Potion", 4, 2));
    page.Set(At(0, 1), Item(u"Ring", 5));
    grid->SetItems(page, 0);
    C2UIIcon* icon = grid->FindItem(4)->icon;
    const uint32_t iconId = icon->GetElementId();
    // Read before the click, because IconIndex cannot find the item once it is off the grid.
    const uint32_t index = IconIndex(4);

    ASSERT_TRUE(harness->Send(window, index, UIMSG_RIGHT_CLICK));
    EXPECT_EQ(listener.clicked, std::vector<uint32_t>{4});
    EXPECT_EQ(grid->FindItem(4), nullptr);
    EXPECT_EQ(window->FindElement(iconId), icon);
    // A second click on the taken-off icon reaches nothing.
    ASSERT_TRUE(harness->Send(window, index, UIMSG_RIGHT_CLICK));
    // The icon still takes the message, so Send answers true, but its key leads to no artifact any
    // more and no event follows.
    EXPECT_EQ(listener.clicked.size(), 1u);

    harness->Frame();
    EXPECT_EQ(window->FindElement(iconId), nullptr);
    EXPECT_NE(grid->FindItem(5), nullptr);
    // One more frame runs after the removal is done, with nothing left to destroy.
    harness->Frame();
}

TEST_F(InventoryGrid, ItemsCarryTheirWindowsOwnKeysAndTheGridMapsThemToArtifacts)
{
    // A grid whose element id is odd: artifacts 3 and 0x10003 would share the
    // key (id << 16) | artifact, and that key is control index 3 of a window
    // whose id is the grid's element id.
    while (C2UIHandler::NextElementId() % 2 == 1)
    {
    }
    auto* owner = new CTestWindow(&harness->UI(), 600);
    owner->Show(false);
    C2UI_Inventory* keyed = MakeGrid(owner);
    const uint32_t gridId = keyed->GetElementId();
    // With a grid id of 5, 5 << 16 is 0x50000 and already has the bit that 0x10003 sets, so both
    // artifacts would give 0x50003. An even id such as 4 would give 0x40003 and 0x50003. The id
    // must also fit into 16 bits and be unused as a window id, because the next window is made
    // with it.
    ASSERT_EQ(gridId % 2, 1u);
    ASSERT_LT(gridId, 0x10000u);
    ASSERT_EQ((gridId << 16) | 0x10003u, (gridId << 16) | 3u);
    ASSERT_EQ(harness->UI().GetHandler(gridId), nullptr);
    auto* other = new CTestWindow(&harness->UI(), gridId);
    other->Show(false);
    SInventoryClickCounter counter;
    auto* button = new C2UIDummy();
    button->SetMessageHandler(UIMSG_RIGHT_CLICK, new C2FuncPostHFSpec<SInventoryClickCounter>(
                                                     &counter, &SInventoryClickCounter::OnClick));
    // Index 3 in this window gives the button the very key that the two artifacts would share.
    other->AddElement(button, 3);

    SInventoryGridListener events;
    events.grid = keyed;
    keyed->SetEventHandler(UIINVENTORY_EVENT_RIGHT_CLICK, new C2FunctorEventSpec<SInventoryGridListener>(
                                                             &events, &SInventoryGridListener::OnRightClick));
    A2Map<SInventoryIndex, CArtifact*> page;
    page.Set(At(0, 0), Item(u"Ring", 3));
    page.Set(At(0, 1), Item(u"Ring", 0x10003));
    keyed->SetItems(page, 0);

    const uint32_t lowKey = keyed->FindItem(3)->icon->GetKey();
    const uint32_t highKey = keyed->FindItem(0x10003)->icon->GetKey();
    // The icons carry the key of the window they stand in, 600, so they clash neither with each
    // other nor with the button.
    EXPECT_EQ(lowKey >> 16, 600u);
    EXPECT_EQ(highKey >> 16, 600u);
    EXPECT_NE(lowKey, highKey);
    EXPECT_EQ(keyed->ArtifactIdFromKey(lowKey), 3u);
    EXPECT_EQ(keyed->ArtifactIdFromKey(highKey), 0x10003u);
    // 0 is the answer for a key that is no item's icon, even for the grid's own drop target.
    EXPECT_EQ(keyed->ArtifactIdFromKey(keyed->GetDropTarget()->GetKey()), 0u);
    EXPECT_EQ(keyed->ArtifactIdFromKey(MakeControlKey(gridId, 3)), 0u);

    ASSERT_TRUE(harness->Send(owner, lowKey & 0xFFFF, UIMSG_RIGHT_CLICK));
    ASSERT_TRUE(harness->Send(owner, highKey & 0xFFFF, UIMSG_RIGHT_CLICK));
    EXPECT_EQ(events.clicked, (std::vector<uint32_t>{3, 0x10003}));
    // The button's click must reach the counter and leave the grid's events at two.
    ASSERT_TRUE(harness->Send(other, 3, UIMSG_RIGHT_CLICK));
    EXPECT_EQ(counter.clicks, 1);
    EXPECT_EQ(events.clicked.size(), 2u);

    // A drag from an icon finds its grid again through the same map.
    SDragDropInfo drag;
    drag.sourceWindow = owner;
    drag.sourceKey = highKey;
    EXPECT_EQ(C2UI_Inventory::FindSourceGrid(drag), keyed);
    EXPECT_EQ(C2UI_Inventory::GetSourceKind(drag), INVENTORY_HERO);
    // Now the drag comes from the button. No grid is found for it, and the kind is then 4.
    drag.sourceKey = MakeControlKey(gridId, 3);
    drag.sourceWindow = other;
    EXPECT_EQ(C2UI_Inventory::FindSourceGrid(drag), nullptr);
    EXPECT_EQ(C2UI_Inventory::GetSourceKind(drag), 4);
}
TEST_F(InventoryGrid, ItemLooksFollowTheNewMarkThePriceAndTheGridKind)
{
    struct Case
    {
        int32_t kind;
        bool isNew;
        int32_t price; // the gold is 0
        int32_t state;
        uint32_t alpha;
    };
    const Case cases[] = {
        {INVENTORY_HERO, true, 50, 2, 0xFF},      // marked as new
        {INVENTORY_COMPANION, false, 50, 0, 0xFF},
        {INVENTORY_STORAGE, true, 50, 0, 0xFF},   // the storage shows no mark
        {INVENTORY_SHOP, false, 50, 0, 0x7F},     // too dear: half alpha
        {INVENTORY_SHOP, false, 0, 0, 0xFF},
    };
    uint32_t id = 100;
    for (const Case& c : cases)
    {
        grid->m_nInventoryKind = c.kind;
        // A new id for the row, so its icon cannot be one kept from the row before with the old
        // look. A price of 50 is above the gold and dims the item in the shop, but not in the
        // other kinds of grid; a price of 0 can be paid and does not dim it.
        CArtifact* ring = Item(u"Ring", ++id);
        ring->isNew = c.isNew;
        ring->fixedPrice = c.price;
        A2Map<SInventoryIndex, CArtifact*> page;
        page.Set(At(0, 0), ring);
        grid->SetItems(page, 0);
        const SInventoryItem* item = grid->FindItem(id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->icon->GetState(), c.state) << "kind " << c.kind;
        // The alpha is the top byte of the drawn colour. Icon and background have to dim together.
        EXPECT_EQ(item->icon->GetDrawColour(0xFFFFFF) >> 24, c.alpha) << "kind " << c.kind;
        EXPECT_EQ(item->background->GetDrawColour(0xFFFFFF) >> 24, c.alpha) << "kind " << c.kind;
    }
}

TEST_F(InventoryGrid, HighlightTakesTheDraggedSizeAndItsColourFromTheCoveredItems)
{
    CInventory& bag = profile->HeroInventory;
    bag.PlaceItem(At(0, 2), Make(u"Ring"));
    bag.PlaceItem(At(0, 3), Make(u"Ring"));
    grid->SetItems(bag.GetItems(), 0);
    CArtifact* dragged = Make(u"Wide2");
    SDragDropInfo drag;
    drag.sourceWindow = window;
    // No control is added under this index, so the drag comes from none of the grid's icons.
    drag.sourceKey = MakeControlKey(window->GetWindowId(), 0x7000);
    drag.object = dragged;
    harness->UI().StartDrag(drag);

    struct Case
    {
        int32_t column;
        uint32_t tint;
    };
    // The dragged item is two cells wide. At column 2 it covers both rings, in cells 2 and 3, and
    // the tint is red; at column 3 it covers one ring and is yellow; at column 6 it covers none
    // and is white.
    const Case cases[] = {{2, 0xFFFF0000u}, {3, 0xFFFFFF00u}, {6, 0xFFFFFFFFu}};
    const C2Rect& screen = grid->GetScreenRect();
    C2UIImage* highlight = grid->GetHighlight();
    for (const Case& c : cases)
    {
        // The item's centre on the point: its left edge 10 units into the column.
        harness->SendMouseState(static_cast<float>(screen.left + c.column * 45 + 55), static_cast<float>(screen.top + 10));
        // Update brings the highlight in line with the mouse, so the mouse state has to be sent
        // before it.
        grid->Update(16.0f, nullptr);
        EXPECT_TRUE(highlight->IsVisible()) << "column " << c.column;
        EXPECT_EQ(grid->GetHighlightedArtifactId(), dragged->id);
        EXPECT_EQ(highlight->GetLayoutRect(), C2Rect(c.column * 45, 0, c.column * 45 + 90, 45)) << "column " << c.column;
        uint64_t tint = 0;
        highlight->GetProperty(UIProp::GetColour, nullptr, nullptr, 0, &tint);
        EXPECT_EQ(tint, c.tint) << "column " << c.column;
    }
    // 480 lies beyond the grid's 450 units, so the highlight disappears although the drag is still
    // running. The highlighted id is checked for 0 after the drag has ended and another Update has
    // run.
    harness->SendMouseState(static_cast<float>(screen.left + 480), static_cast<float>(screen.top + 10));
    grid->Update(16.0f, nullptr);
    EXPECT_FALSE(highlight->IsVisible());
    harness->UI().ClearDrag();
    grid->Update(16.0f, nullptr);
    EXPECT_EQ(grid->GetHighlightedArtifactId(), 0u);
}
TEST_F(InventoryGrid, ItemsDrawBackgroundIconBarsAndCountInOrder)
{
    // Set before the item is put on the grid, since the icon's path comes from this name: flask
    // becomes flask_idle.tga.
    definitions->FindByName(C2String(u"Potion"))->icon = C2String(u"flask");
    CArtifact* potion = Item(u"Potion", 21, 3);
    potion->alchemyValue = 10; // shows both essence bars
    A2Map<SInventoryIndex, CArtifact*> page;
    page.Set(At(0, 0), potion);
    grid->SetItems(page, 0);
    const SInventoryItem* item = grid->FindItem(21);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(item->essenceBar->IsVisible());

    auto frame = harness->DrawWindow(window);
    const auto& drawn = UIHarness::Items(*frame);
    const auto texture = [](const char16_t* path) { return static_cast<uint32_t>(HashName(path)); };
    const C2String back = potion->GetIconBackground(nullptr) + u"_idle.tga";
    const uint32_t expected[] = {texture(back.GetBuffer()), texture(u"UI\\Artifacts\\flask_idle.tga"),
                                 texture(u"UI\\Artifacts\\Essence_Capacity\\Essence_Capacity_max.tga"),
                                 texture(u"UI\\Artifacts\\Essence_Capacity\\Essence_Capacity.tga")};
    // Four quads and one text: the background, the icon, the two essence bars and the count last.
    // The exact number also rules out that the highlight or the drop target draws something here.
    ASSERT_EQ(drawn.GetCount(), 5);
    for (int32_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(drawn[i]->nKind, S2GUIRenderData::kKindQuad) << "item " << i;
        EXPECT_EQ(drawn[i]->nTextureId, expected[i]) << "item " << i;
    }
    EXPECT_EQ(drawn[4]->nKind, S2GUIRenderData::kKindText);
}
} // namespace
