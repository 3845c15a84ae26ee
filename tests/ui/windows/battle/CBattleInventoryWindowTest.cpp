// The inventory base: the frame rectangles of cells and slots, the events
// that refresh an open window, the equip hint on opening, and the item
// tooltips that close with it.
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifact.h"
#include "items/CArtifactPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestArtifacts.h"
#include "ui/windows/battle/CBattleInventoryWindow.h"
#include "ui/windows/battle/CBattlePropertyPopup.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Counts the refills and records the drag cancels the base asks for.
class CInventoryTestWindow : public CBattleInventoryWindow
{
public:
    using CBattleInventoryWindow::CBattleInventoryWindow;
    // Only the number of refills matters here, so no cells are built.
    void Refill() override { ++refills; }
    // Keeps the reset flag of each call in order, so a test can tell a cancel on closing (false)
    // from one on a reset (true).
    void CancelDrag(bool reset) override { cancels.push_back(reset); }

    int32_t refills = 0;
    std::vector<bool> cancels;
};

class InventoryBase : public ::testing::Test
{
protected:
    // The battle is a member and therefore already built when this body runs. Definitions,
    // enchantment map and profile are handed to its core before the heroes and the window are
    // made.
    InventoryBase()
    {
        C2ConstArray::RegisterGameConstants();
        definitions = new CArtifactPropertiesMap();
        DefineTestArtifact(*definitions, u"Ring", ARTIFACT_TYPE_RING, ARTIFACT_SUBTYPE_RING, 1, 1);
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        profile = new CCharacterProfile();
        battle.Core()->SetProfile(profile);
        CPlayer* own = battle.AddPlayer();
        hero = battle.AddHero(own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        // The second hero belongs to the same player, so an event for it can be told apart only by
        // the hero's id and not by its owner.
        other = battle.AddHero(own, D3DXVECTOR3(200.0f, 100.0f, 0.0f));
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        window = new CInventoryTestWindow(battle.UseUI(), 19);
        // The options are shared by the whole process, so the destructor puts this value back for
        // the tests that follow.
        savedAutoEquip = C2Options::GetInstance()->AutoEquip;
    }
    ~InventoryBase() override { C2Options::GetInstance()->AutoEquip = savedAutoEquip; }

    CBattleFixture battle;
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
    CHero* hero = nullptr;
    CHero* other = nullptr;
    CInventoryTestWindow* window = nullptr;
    bool savedAutoEquip = false;
};
} // namespace

// Frames are 15 by 15. The plain strip is one column, so index 4 starts at top 60. For kinds 1 and
// 2 at size 1, indices from 3 on move to another column and count from its top: kind 1, index 4
// gives left 30 and top (4 - 3) * 15 = 15, while kind 2, index 3 gives left 75 and top 0.
TEST(InventoryFrames, CellsAndSlotsPickTheirFrameFromTheStrip)
{
    struct SCase
    {
        bool slot;
        int32_t kindOrSlot;
        int32_t size;
        int32_t index;
        C2Rect expected;
    };
    const SCase cases[] = {
        {false, 1, 1, 4, C2Rect(30, 15, 45, 30)},  // second group of kind 1
        {false, 2, 1, 2, C2Rect(0, 30, 15, 45)},   // first group of kind 2
        {false, 2, 1, 3, C2Rect(75, 0, 90, 15)},   // second group of kind 2
        {false, 1, 2, 4, C2Rect(0, 60, 15, 75)},   // another size: the plain strip
        {false, -1, -1, 0, C2Rect(0, 0, 15, 15)},
        {true, 0, 0, 3, C2Rect(0, 45, 15, 60)},    // an ordinary slot: the plain strip
        {true, 8, 0, 5, C2Rect(75, 30, 90, 45)},   // slots 2 and 8 are kind 2
        {true, 2, 0, 1, C2Rect(0, 15, 15, 30)},
        {true, 11, 0, 4, C2Rect(30, 15, 45, 30)},  // slots 3, 10 and 11 are kind 1
        {true, 12, 0, 2, C2Rect(0, 30, 15, 45)},
    };
    for (const SCase& c : cases)
    {
        // The rectangle starts at values no case expects, so a function that leaves it unwritten
        // cannot pass.
        C2Rect out(-1, -1, -1, -1);
        C2Rect* answer = c.slot ? GetSlotFrameRect(&out, c.kindOrSlot, c.index)
                                : GetCellFrameRect(&out, c.kindOrSlot, c.size, c.index);
        // Both functions return the pointer they were given, so callers may use the result
        // directly.
        EXPECT_EQ(answer, &out);
        EXPECT_TRUE(out == c.expected) << (c.slot ? "slot " : "kind ") << c.kindOrSlot << " index " << c.index
                                       << ": " << out.left << "," << out.top << "," << out.right << ","
                                       << out.bottom;
    }
}

TEST_F(InventoryBase, EventsRefreshOnlyAnOpenWindowForItsHero)
{
    // Hidden: nothing happens, whatever the event.
    CEventHandler::RaiseEvent(static_cast<E2Event>(6), 0);
    EXPECT_EQ(window->refills, 0);
    // The constructor picks no hero. The window has one only after it is shown, refreshed or
    // reset.
    EXPECT_EQ(window->GetHero(), nullptr);

    window->Show(false);
    ASSERT_EQ(window->GetHero(), hero);
    EXPECT_EQ(window->cancels, std::vector<bool>{false});
    struct SCase
    {
        int32_t event;
        uint64_t parameter;
        int32_t refills;
    };
    // Parameter 0 concerns whichever hero the window shows, and any other value must equal that
    // hero's id. Events 5, 6 and 17 refill, while 26 and 9 do not, even with a matching parameter.
    const SCase cases[] = {
        {6, 0, 1}, {6, hero->id, 1}, {5, hero->id, 1}, {17, 0, 1},
        {6, other->id, 0}, {17, other->id, 0}, {26, 0, 0}, {9, hero->id, 0},
    };
    for (const SCase& c : cases)
    {
        // Opening the window and the earlier cases may have refilled it already, so each case
        // counts from zero.
        window->refills = 0;
        CEventHandler::RaiseEvent(static_cast<E2Event>(c.event), c.parameter);
        EXPECT_EQ(window->refills, c.refills) << "event " << c.event << " parameter " << c.parameter;
    }

    // Escape closes and is consumed; a closed window ignores events again.
    EXPECT_TRUE(window->OnEscape());
    EXPECT_FALSE(window->IsVisible());
    window->refills = 0;
    CEventHandler::RaiseEvent(static_cast<E2Event>(6), 0);
    EXPECT_EQ(window->refills, 0);
}

TEST_F(InventoryBase, ResetCancelsTheDragAndRefillsOnlyWithAHero)
{
    // The window was never shown, yet the reset finds the local hero and refills. Unlike the event
    // path, it does not depend on the window being open.
    window->OnReset();
    EXPECT_EQ(window->cancels, std::vector<bool>{true});
    EXPECT_EQ(window->refills, 1);
    // Id 0 stands for no local hero. The next reset must drop the hero it held, and from then on
    // neither a reset nor a refresh may refill.
    battle.Battle()->SetLocalHeroId(0);
    window->OnReset();
    EXPECT_EQ(window->GetHero(), nullptr);
    EXPECT_EQ(window->refills, 1);
    window->Refresh();
    EXPECT_EQ(window->refills, 1);
}

TEST_F(InventoryBase, EquipHintOnlyForANewItemWithAutoEquipOff)
{
    // The test keeps both pointers and changes the items' flags later, so the bag and the hero
    // must hold these very objects.
    CArtifact* bagged = MakeTestArtifact(*definitions, u"Ring");
    profile->HeroInventory.PlaceItem(SInventoryIndex(0, 0), bagged);
    CArtifact* worn = MakeTestArtifact(*definitions, u"Ring");
    hero->PutItemBack(worn, 10);
    struct SCase
    {
        bool newInBag;
        bool newWorn;
        bool autoEquip;
        bool hint;
    };
    // The hint needs a new item, in the bag or worn, and automatic equipping switched off. The
    // last two rows repeat the new items with the option on, which suppresses the hint each time.
    const SCase cases[] = {
        {false, false, false, false},
        {true, false, false, true},
        {false, true, false, true},
        {true, false, true, false},
        {false, true, true, false},
    };
    window->Refresh();
    for (const SCase& c : cases)
    {
        bagged->isNew = c.newInBag;
        worn->isNew = c.newWorn;
        C2Options::GetInstance()->AutoEquip = c.autoEquip;
        EXPECT_EQ(window->WantsEquipTutorial(), c.hint)
            << "bag " << c.newInBag << " worn " << c.newWorn << " auto " << c.autoEquip;
    }
}

TEST_F(InventoryBase, ClosingHidesTheItemTooltipsWhoeverOpenedThem)
{
    // Window 62 was never built: it is skipped.
    auto* first = new CBattlePropertyPopup(battle.UseUI(), 61);
    auto* third = new CBattlePropertyPopup(battle.UseUI(), 63);
    window->Show(false);
    first->Show(false);
    third->Show(false);
    ASSERT_TRUE(first->IsVisible());
    ASSERT_TRUE(third->IsVisible());
    // Opening has already recorded a cancel. Clearing it leaves only the one made by Hide, which
    // must not ask for a reset.
    window->cancels.clear();
    window->Hide();
    EXPECT_FALSE(first->IsVisible());
    EXPECT_FALSE(third->IsVisible());
    EXPECT_EQ(window->cancels, std::vector<bool>{false});
}
