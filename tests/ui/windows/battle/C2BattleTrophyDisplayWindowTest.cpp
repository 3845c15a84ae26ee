// The trophy display: what its slots show, where a displaced trophy goes,
// moves between slots, the acceptance after another window took a trophy,
// the right click back to an inventory, and the item popups of a hovered slot.
#include "ui/windows/battle/C2BattleTrophyDisplayWindow.h"

#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestArtifacts.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIImage.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"
#include "ui/windows/mouse/CBattleInventoryWindow_Win.h"
#include "world/CGameObjectManager.h"
#include "world/SLootItem.h"
#include "world/objects/CLootObject.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Worn puts a trophy on in this equipment slot, and the tests look there for the one that comes
// back.
constexpr int32_t kTrophyTestWornSlot = 9;

// Counts the deliveries of the slot-change event.
class CTrophyWinSlotEvents : public CEventHandler
{
public:
    // The handler registers itself on construction, so it counts from the moment the fixture's
    // members are built.
    CTrophyWinSlotEvents() { CEventHandler::Register(this, static_cast<E2Event>(27)); }
    void OnEvent(E2Event, uint64_t, void*) override { ++count; }
    // The event is delivered with a delay, so the queue is flushed before the count is read. Each
    // call returns the deliveries since the previous one and starts again from zero, which is why
    // tests call it once before the action to drop what their own set-up caused.
    int32_t Take()
    {
        CEventHandler::UpdateDelayedEvents(0.0f);
        const int32_t taken = count;
        count = 0;
        return taken;
    }
    int32_t count = 0;
};

// The fixture joins a profile with three trophy slots, a hero and a companion with a bag each, the
// inventory window and the trophy display. Tests place items directly in the profile or the bags,
// send messages to the display, and then check where each item ended up and how many slot-change
// events came.
class TrophyWin : public ::testing::Test
{
protected:
    TrophyWin()
    {
        C2ConstArray::RegisterGameConstants();
        definitions = new CArtifactPropertiesMap();
        DefineTestArtifact(*definitions, u"Tusk", ARTIFACT_TYPE_TROPHY, ARTIFACT_SUBTYPE_TROPHY, 1, 1);
        // The sizes matter: a Skull takes 2 x 2 cells and cannot go into the single cell a Tusk
        // left. The Ring is as small as a Tusk but no trophy, so a refusal of it is due to its
        // type.
        DefineTestArtifact(*definitions, u"Skull", ARTIFACT_TYPE_TROPHY, ARTIFACT_SUBTYPE_TROPHY, 2, 2);
        DefineTestArtifact(*definitions, u"Ring", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 1, 1);
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        profile = battle.UseProfile();
        CPlayer* own = battle.AddPlayer();
        battle.SetLocalPlayer(own);
        hero = AddTestHero(battle, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        companion = AddTestHero(battle, own, D3DXVECTOR3(150.0f, 100.0f, 0.0f), true);
        battle.BecomeRealmUser(hero, companion);
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        battle.Core()->SetScreenSize(1920, 1080);
        ui = battle.UseUI();
        inventoryWindow = new CBattleInventoryWindow_Win(ui, 19);
        // The id 32 is repeated in Key and in the pairing test, as 19 is for the inventory window.
        window = new C2BattleTrophyDisplayWindow(ui, 32);
        SetSlots(3);
        // Changes made by the set-up may have queued events, and they are dropped here so that
        // each test starts from zero.
        events.Take();
    }
    // The mouse state belongs to the main core, and a test can end with Shift or Alt still held
    // down. Both are released here.
    ~TrophyWin() override { Mouse().bShift = Mouse().bAlt = false; }

    // The result is a reference, so a test holds a key down by writing to it.
    static C2MouseParams& Mouse() { return CMainCore::FindInstance()->GetMouse()->m_current; }
    // Slots are removed from the end, so the lower ones keep their index and content: going from 3
    // to 1 removes index 2 and then index 1.
    void SetSlots(int32_t count)
    {
        while (profile->TrophySlots.GetCount() > count)
            profile->TrophySlots.RemoveAt(profile->TrophySlots.GetCount() - 1);
        while (profile->TrophySlots.GetCount() < count)
            profile->AddTrophySlot();
    }
    CArtifact* Make(const char16_t* name) { return MakeTestArtifact(*definitions, name); }
    CArtifact* Put(CInventory& inventory, const char16_t* name, SInventoryIndex at)
    {
        CArtifact* item = Make(name);
        EXPECT_TRUE(inventory.AddItem(item, at, false, false, false, false));
        return item;
    }
    // The trophy goes straight into the profile, past the display's own checks, so a test can
    // start from any arrangement.
    CArtifact* Displayed(const char16_t* name, int32_t slot)
    {
        CArtifact* item = Make(name);
        profile->SetTrophySlot(slot, item);
        return item;
    }
    // The item enters the wearer's own bag before it is put on. The companion's items have to come
    // from the companion's bag, so the bag is chosen by the wearer.
    CArtifact* Worn(CTestHero* wearer, const char16_t* name)
    {
        CInventory& bag = wearer == companion ? profile->CompanionInventory : profile->HeroInventory;
        CArtifact* item = Put(bag, name, SInventoryIndex());
        wearer->EquipItem(item, kTrophyTestWornSlot);
        EXPECT_EQ(wearer->GetEquippedItem(kTrophyTestWornSlot, false), item);
        return item;
    }
    // The window id goes into the upper 16 bits and the control into the lower ones; for control 5
    // the key is 32 * 65536 + 5 = 2097157.
    static uint32_t Key(uint32_t control) { return (32u << 16) | control; }
    // The helper builds new drag data for each call, which suits single messages from another
    // window. A test that follows one drag through several messages keeps its own SDragDropInfo,
    // because the display writes the dragged item into it.
    bool Drag(uint32_t control, EUIMsgType message, CArtifact* payload, C2Window* source)
    {
        SDragDropInfo info;
        info.sourceWindow = source;
        info.object = payload;
        return window->OnDragDrop(Key(control), message, info);
    }
    SInventoryIndex IndexIn(CInventory& inventory, CArtifact* item)
    {
        SInventoryIndex index;
        return inventory.FindIndexOf(item, index) ? index : SInventoryIndex(-9, -9);
    }
    C2UIElement* Element(uint32_t control) { return window->ElementAt(control); }

    CBattleFixture battle;
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
    CTestHero* hero = nullptr;
    CTestHero* companion = nullptr;
    C2UI* ui = nullptr;
    CBattleInventoryWindow_Win* inventoryWindow = nullptr;
    C2BattleTrophyDisplayWindow* window = nullptr;
    // As the last member, the counter is built after the battle and destroyed before it.
    CTrophyWinSlotEvents events;
};
} // namespace

TEST_F(TrophyWin, OpeningPairsTheDisplayWithTheInventory)
{
    window->Open();
    EXPECT_TRUE(window->IsVisible());
    EXPECT_TRUE(inventoryWindow->IsVisible());
    // The pairing has to hold in both directions: each window names the other as its partner.
    EXPECT_EQ(window->GetPartnerWindowId(), 19u);
    EXPECT_EQ(inventoryWindow->GetPartnerWindowId(), 32u);
    // The display closes as soon as this event is raised, without a flush of the delayed queue.
    CEventHandler::RaiseEvent(static_cast<E2Event>(22), 0, nullptr);
    EXPECT_FALSE(window->IsVisible());
}

TEST_F(TrophyWin, SlotsTheProfileLacksShowTheDisabledEmptyPictureAndRefuseDrops)
{
    // With one slot left in the profile, controls 1 and 2 still exist in the window but have
    // nothing behind them.
    SetSlots(1);
    CArtifact* tusk = Put(profile->HeroInventory, u"Tusk", SInventoryIndex(1, 0));
    window->Refresh();
    for (int32_t k = 0; k < 3; ++k)
    {
        SCOPED_TRACE(k);
        const bool exists = k == 0;
        auto* back = dynamic_cast<C2UIImage*>(Element(C2BattleTrophyDisplayWindow::kFirstIconBack + k));
        ASSERT_NE(back, nullptr);
        // The picture is the same for an existing and a lacking slot; the enabled state is what
        // tells them apart.
        EXPECT_EQ(back->GetTextureId(), static_cast<int32_t>(HashName(u"UI\\Inventory\\Slot_Trophy.tga")));
        EXPECT_EQ(back->IsEnabled(), exists);
        EXPECT_EQ(Element(C2BattleTrophyDisplayWindow::kFirstFrame + k)->IsVisible(), exists);
        EXPECT_EQ(Drag(C2BattleTrophyDisplayWindow::kFirstFrame + k, UIMSG_DRAG_ACCEPTS, tusk, inventoryWindow), exists);
        if (!exists)
        {
            // The drop is sent even though the query before it was refused, so the drop has to
            // check the slot by itself.
            EXPECT_FALSE(Drag(C2BattleTrophyDisplayWindow::kFirstFrame + k, UIMSG_DRAG_DROP, tusk, inventoryWindow));
        }
    }
    // The refused drops must leave the item in its cell and raise no event.
    EXPECT_EQ(profile->HeroInventory.GetItemAt(SInventoryIndex(1, 0)), tusk);
    EXPECT_EQ(events.Take(), 0);
}

TEST_F(TrophyWin, ADisplacedTrophyGoesWhereTheNewOneCameFrom)
{
    struct SCase
    {
        const char* name;
        const char16_t* incoming;
        const char16_t* displayed;
        bool worn;
        bool backInTheSameCell; // false for a worn one: into the equipment slot
    };
    // In the first case the displaced Tusk takes the freed cell. In the second it takes the freed
    // equipment slot. In the third the Skull needs 2 x 2 cells, does not fit at the freed cell and
    // goes elsewhere in the same bag.
    const SCase cases[] = {
        {"from a cell", u"Tusk", u"Tusk", false, true},
        {"worn", u"Tusk", u"Tusk", true, false},
        {"from a cell too small for the displayed one", u"Tusk", u"Skull", false, false},
    };
    const SInventoryIndex cell(1, 9); // the last column: a 2 x 2 item cannot start there
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CArtifact* incoming = c.worn ? Worn(hero, c.incoming) : Put(profile->HeroInventory, c.incoming, cell);
        CArtifact* displayed = Displayed(c.displayed, 0);
        // Preparing the case may itself have changed slots, so the count starts again right before
        // the drop.
        events.Take();
        EXPECT_TRUE(Drag(C2BattleTrophyDisplayWindow::kFirstIcon, UIMSG_DRAG_DROP, incoming, inventoryWindow));
        EXPECT_EQ(profile->GetTrophy(0), incoming);
        EXPECT_FALSE(profile->HeroInventory.Contains(incoming));
        // A worn item has to lose its equipped mark as well, or it would count as worn and
        // displayed at once.
        EXPECT_FALSE(incoming->equipped);
        if (c.worn)
            EXPECT_EQ(hero->GetEquippedItem(kTrophyTestWornSlot, false), displayed);
        else if (c.backInTheSameCell)
            EXPECT_EQ(profile->HeroInventory.GetItemAt(cell), displayed);
        else
            EXPECT_TRUE(profile->HeroInventory.Contains(displayed));
        // The exchange of two trophies is one change and raises one event, not one for each item.
        EXPECT_EQ(events.Take(), 1);
        // Each case leaves the displaced trophy in a different place, so it is taken off, removed
        // from the bag, and the display is emptied. The next case needs the cell and the slot free
        // again.
        hero->UnequipItem(displayed, false, -1);
        profile->HeroInventory.RemoveItem(displayed, -1, true);
        profile->SetTrophySlot(0, nullptr);
    }
}

TEST_F(TrophyWin, ADropAnswersWhetherThePlacingTookTheItem)
{
    enum EFrom
    {
        kHeroBag,
        kCompanionBag, // dropped from the hero's inventory window: not the hero's item
        kOtherSlot,    // displayed already, placed again from outside
    };
    struct SCase
    {
        const char* name;
        const char16_t* item;
        EFrom from;
        bool locked;
        bool accepted;
    };
    const SCase cases[] = {
        {"trophy", u"Tusk", kHeroBag, false, true},
        {"locked trophy", u"Tusk", kHeroBag, true, false},
        {"not a trophy", u"Ring", kHeroBag, false, false},
        {"listed by another unit's bag", u"Tusk", kCompanionBag, false, false},
        {"displayed in another slot", u"Tusk", kOtherSlot, false, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CInventory& bag = c.from == kCompanionBag ? profile->CompanionInventory : profile->HeroInventory;
        // The item of the last case is already displayed in slot 0 while the drop goes to slot 1,
        // and no bag holds it.
        CArtifact* item = c.from == kOtherSlot ? Displayed(c.item, 0) : Put(bag, c.item, SInventoryIndex(1, 0));
        item->locked = c.locked;
        events.Take();
        // The answer of the drop tells the source window whether its item is gone. It therefore
        // has to be true only when slot 1 really holds the item, which the next checks compare
        // with the bag.
        EXPECT_EQ(Drag(C2BattleTrophyDisplayWindow::kFirstFrame + 1, UIMSG_DRAG_DROP, item, inventoryWindow), c.accepted);
        EXPECT_EQ(profile->GetTrophy(1) == item, c.accepted);
        // A refused item stays in the bag it came from. The one from the other slot was in no bag
        // to begin with, so it is excluded here.
        EXPECT_EQ(bag.Contains(item), !c.accepted && c.from != kOtherSlot);
        // A refusal raises no event, since nothing changed.
        EXPECT_EQ(events.Take(), c.accepted ? 1 : 0);
        item->locked = false;
        bag.RemoveItem(item, -1, true);
        profile->SetTrophySlot(0, nullptr);
        profile->SetTrophySlot(1, nullptr);
    }
}

TEST_F(TrophyWin, DraggingBetweenSlotsMovesOrSwapsAndRefusesTheOwnSlot)
{
    CArtifact* tusk = Displayed(u"Tusk", 0);
    CArtifact* skull = Displayed(u"Skull", 1);
    events.Take();
    struct SCase
    {
        const char* name;
        CArtifact* payload;
        uint32_t target; // icon control
        bool accepted;
        CArtifact* slots[3];
    };
    // The cases build on each other. From tusk, skull, empty, the first changes nothing; the
    // second moves tusk to slot 2 and leaves slot 0 empty; the third swaps tusk in slot 2 with
    // skull in slot 1. Reordering them would make the expected slots wrong.
    const SCase cases[] = {
        {"onto its own slot", tusk, C2BattleTrophyDisplayWindow::kFirstIcon, false, {tusk, skull, nullptr}},
        {"into the empty slot 2", tusk, C2BattleTrophyDisplayWindow::kFirstIcon + 2, true, {nullptr, skull, tusk}},
        {"onto the occupied slot 1", tusk, C2BattleTrophyDisplayWindow::kFirstFrame + 1, true, {nullptr, tusk, skull}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SDragDropInfo info;
        info.sourceWindow = window;
        // The drag begins at the slot where the payload sits now, which differs between the cases.
        // The display fills in the dragged item, and the same info then goes into the drop.
        EXPECT_TRUE(window->OnDragDrop(Key(C2BattleTrophyDisplayWindow::kFirstIcon + profile->FindTrophySlot(c.payload)),
                                       UIMSG_DRAG_BEGIN, info));
        EXPECT_EQ(info.object, c.payload);
        EXPECT_EQ(window->OnDragDrop(Key(c.target), UIMSG_DRAG_DROP, info), c.accepted);
        // The source's acceptance that follows a taken drop empties nothing.
        if (c.accepted)
        {
            // By now the dragged trophy lies in its new slot. An acceptance that removed it
            // wherever it was found would lose the trophy the drop has just placed.
            EXPECT_TRUE(window->OnDragDrop(Key(C2BattleTrophyDisplayWindow::kFirstIcon), UIMSG_DRAG_TAKEN, info));
        }
        for (int32_t k = 0; k < 3; ++k)
            EXPECT_EQ(profile->GetTrophy(k), c.slots[k]) << k;
        // A swap touches two slots and still raises a single event.
        EXPECT_EQ(events.Take(), c.accepted ? 1 : 0);
    }
}

TEST_F(TrophyWin, TheAcceptanceAfterTheInventorysSwapKeepsTheTrophyItPlaced)
{
    // The display's trophy was dragged onto the hero's trophy in the bag: the
    // bag places its own trophy into the display (which sends the dragged
    // one to that cell), then the display hears that its drag was taken.
    CArtifact* dragged = Displayed(u"Tusk", 0);
    CArtifact* bagged = Put(profile->HeroInventory, u"Tusk", SInventoryIndex(1, 4));
    events.Take();
    SDragDropInfo info;
    info.sourceWindow = window;
    // From here on info carries the dragged trophy, and it keeps doing so after the swap below has
    // put another one into slot 0.
    ASSERT_TRUE(window->OnDragDrop(Key(C2BattleTrophyDisplayWindow::kFirstIcon), UIMSG_DRAG_BEGIN, info));
    // The slot is looked up before the call, while the dragged trophy is still displayed. Its
    // result is 0, so the bagged trophy goes there and the dragged one to cell (1, 4).
    ASSERT_TRUE(window->PlaceTrophy(bagged, hero, profile->FindTrophySlot(dragged)));
    // The acceptance names the dragged trophy, but slot 0 now holds the bagged one. Emptying the
    // slot without comparing the two would lose the bagged trophy.
    EXPECT_TRUE(window->OnDragDrop(Key(C2BattleTrophyDisplayWindow::kFirstIcon), UIMSG_DRAG_TAKEN, info));
    EXPECT_EQ(profile->GetTrophy(0), bagged);
    EXPECT_EQ(profile->HeroInventory.GetItemAt(SInventoryIndex(1, 4)), dragged);
    // The swap accounts for the one event; the acceptance after it adds none.
    EXPECT_EQ(events.Take(), 1);

    // A plain take (the bag put it into a free cell) empties the slot.
    profile->HeroInventory.RemoveItem(dragged, -1, true);
    // Now the accepted item is the one that slot 0 holds, so this time the slot has to be emptied
    // and an event raised.
    info.object = bagged;
    EXPECT_TRUE(window->OnDragDrop(Key(C2BattleTrophyDisplayWindow::kFirstIcon), UIMSG_DRAG_TAKEN, info));
    EXPECT_EQ(profile->GetTrophy(0), nullptr);
    EXPECT_EQ(events.Take(), 1);
}

TEST_F(TrophyWin, EssenceBarsShowOnlyForAnIdentifiedTrophy)
{
    struct SCase
    {
        const char* name;
        bool identified;
        int32_t capacity;
        bool shown;
        float fill;
    };
    // A capacity of 25 fills half of the bar. The last case has the same capacity but is
    // unidentified, so only the missing identification can hide its bar.
    const SCase cases[] = {
        {"identified, capacity 25", true, 25, true, 0.5f},
        {"identified, no capacity", true, 0, false, 0.0f},
        {"unidentified", false, 25, false, 0.0f},
    };
    window->Open();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CArtifact* tusk = Displayed(u"Tusk", 1);
        tusk->identified = c.identified;
        tusk->alchemyValue = c.capacity;
        // The fields were changed directly on the item, so the display has to be refreshed before
        // it shows them.
        window->Refresh();
        auto* bar = dynamic_cast<C2UIImage*>(Element(C2BattleTrophyDisplayWindow::kFirstCapacityBar + 1));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->IsVisible(), c.shown);
        // The capacity bar and the essence bar are separate controls, and a capacity alone must
        // not bring up the essence bar.
        EXPECT_FALSE(Element(C2BattleTrophyDisplayWindow::kFirstEssenceBar + 1)->IsVisible());
        if (c.shown)
        {
            const C2Rect& whole = bar->GetScreenRect();
            const C2Rect& kept = bar->GetVisibleRect();
            // The fill is the height left visible divided by the whole height: 20 of 40 pixels
            // give 0.5. Both are converted first, because an integer division would give 0. The
            // tolerance allows for rounding to whole pixels.
            EXPECT_NEAR(static_cast<float>(kept.bottom - kept.top) / static_cast<float>(whole.bottom - whole.top),
                        c.fill, 0.05f);
        }
        profile->SetTrophySlot(1, nullptr);
    }
}

TEST_F(TrophyWin, ARightClickSendsTheTrophyToTheChosenInventoryWhenThereIsRoom)
{
    struct SCase
    {
        const char* name;
        bool shift;
        bool companionFull;
        bool toHero;
        bool toCompanion;
    };
    const SCase cases[] = {
        {"plain: the hero", false, false, true, false},
        {"Shift: the companion", true, false, false, true},
        {"Shift, the companion's bag full", true, true, false, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CArtifact* tusk = Displayed(u"Tusk", 2);
        A2Array<CArtifact*> fillers;
        if (c.companionFull)
        {
            CInventory& bag = profile->CompanionInventory;
            // One Wall is as large as the bag's whole grid, so it fits only where nothing else
            // lies. The loop adds walls until the bag refuses one, and keeps those that went in
            // for the clean-up.
            DefineTestArtifact(*definitions, u"Wall", ARTIFACT_TYPE_TROPHY, ARTIFACT_SUBTYPE_TROPHY, bag.GetColumns(),
                               bag.GetRows());
            for (CArtifact* wall = Make(u"Wall"); bag.AddItem(wall, SInventoryIndex(), false, false, false, false);
                 wall = Make(u"Wall"))
                fillers.Add(wall);
        }
        events.Take();
        // The key is set anew for each case, because the mouse state is shared and keeps the value
        // of the case before.
        Mouse().bShift = c.shift;
        window->OnTrophyRightClicked(Key(C2BattleTrophyDisplayWindow::kFirstIcon + 2), UIMSG_RIGHT_CLICK);
        EXPECT_EQ(profile->HeroInventory.Contains(tusk), c.toHero);
        EXPECT_EQ(profile->CompanionInventory.Contains(tusk), c.toCompanion);
        // When the chosen bag has no room, the trophy stays in its slot. It does not go to the
        // other unit's bag, although the hero's has room here.
        EXPECT_EQ(profile->GetTrophy(2) == tusk, !c.toHero && !c.toCompanion);
        EXPECT_EQ(events.Take(), c.toHero || c.toCompanion ? 1 : 0);
        // The trophy may be in either bag or in none, so it is removed from both, and the fillers
        // likewise.
        for (CInventory* bag : {&profile->HeroInventory, &profile->CompanionInventory})
        {
            bag->RemoveItem(tusk, -1, true);
            for (CArtifact* wall : fillers)
                bag->RemoveItem(wall, -1, true);
        }
        profile->SetTrophySlot(2, nullptr);
    }
}

TEST_F(TrophyWin, HoveringATrophyComparesItWithTheWornOneOfTheChosenUnit)
{
    CBattlePropertyPopup* popups[3] = {};
    for (uint32_t i = 0; i < 3; ++i)
    {
        // The three popups get the consecutive ids 61 to 63; the display fills the first with the
        // hovered trophy and the second with the worn one.
        popups[i] = new CBattlePropertyPopup(ui, 61 + i);
    }
    CArtifact* displayed = Displayed(u"Tusk", 0);
    // The hero and the companion wear different items, so the second popup tells which of them was
    // chosen.
    CArtifact* heroTrophy = Worn(hero, u"Skull");
    CArtifact* companionTrophy = Worn(companion, u"Tusk");
    window->Open();
    ui->SetFocus(Element(C2BattleTrophyDisplayWindow::kFirstIcon));
    struct SCase
    {
        const char* name;
        bool alt;
        CArtifact* compared;
    };
    const SCase cases[] = {
        {"the hero's", false, heroTrophy},
        {"Alt: the companion's", true, companionTrophy},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The focus stays on the same icon while Alt changes, so the comparison has to follow the
        // key on the next update and not only when a slot is entered.
        Mouse().bAlt = c.alt;
        window->Update(16.0f, nullptr, nullptr);
        EXPECT_TRUE(popups[0]->IsVisible());
        EXPECT_EQ(popups[0]->GetArtifact(), displayed);
        EXPECT_TRUE(popups[1]->IsVisible());
        EXPECT_EQ(popups[1]->GetArtifact(), c.compared);
        // There is one worn trophy to compare with, so the third popup stays hidden.
        EXPECT_FALSE(popups[2]->IsVisible());
    }
    // After the hover the trophy no longer counts as new.
    EXPECT_FALSE(displayed->isNew);
    ui->SetFocus(nullptr);
    // Losing the focus hides the popup on the next update, while the display itself is still open.
    window->Update(16.0f, nullptr, nullptr);
    EXPECT_FALSE(popups[0]->IsVisible());
    window->Hide();
}

TEST_F(TrophyWin, ADisplacedTrophyWithoutRoomGoesToTheGround)
{
    // Worn, so the displayed one would go back into the slot, but unidentified
    // it cannot be put on; the bag's trophy page is full.
    CArtifact* incoming = Worn(hero, u"Tusk");
    CArtifact* displayed = Displayed(u"Skull", 0);
    // The incoming trophy frees the equipment slot, but an unidentified one may not be worn, which
    // closes the first way back for the Skull.
    displayed->identified = false;
    CInventory& bag = profile->HeroInventory;
    DefineTestArtifact(*definitions, u"Wall", ARTIFACT_TYPE_TROPHY, ARTIFACT_SUBTYPE_TROPHY, bag.GetColumns(),
                       bag.GetRows());
    for (CArtifact* wall = Make(u"Wall"); bag.AddItem(wall, SInventoryIndex(), false, false, false, false);
         wall = Make(u"Wall"))
    {
    }
    // A single-player game: the ground is this machine's.
    battle.Control()->CreateServerControl();
    // The test makes sense only when this machine runs the game and may place loot itself, so it
    // stops here otherwise.
    ASSERT_TRUE(battle.Core()->IsSinglePlayerServer());
    events.Take();
    EXPECT_TRUE(Drag(C2BattleTrophyDisplayWindow::kFirstIcon, UIMSG_DRAG_DROP, incoming, inventoryWindow));
    EXPECT_EQ(profile->GetTrophy(0), incoming);
    // The next three checks rule out each other place: the displaced trophy is in no cell of the
    // bag, not worn, and in no slot of the display.
    EXPECT_FALSE(bag.Contains(displayed));
    EXPECT_FALSE(displayed->equipped);
    EXPECT_EQ(profile->FindTrophySlot(displayed), -1);
    const A2Array<CLootObject*>& loot = battle.Battle()->GetGameObjectManager()->GetLoot();
    ASSERT_EQ(loot.GetCount(), 1);
    // The loot entry carries the artifact's id, not a pointer. The profile still has to find the
    // artifact by that id, so leaving the display must not remove it from the profile.
    EXPECT_EQ(profile->FindArtifact(static_cast<uint32_t>(loot[0]->GetEntry().value)), displayed);
    // Even with the detour to the ground, the drop counts as one slot change.
    EXPECT_EQ(events.Take(), 1);
}
