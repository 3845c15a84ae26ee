// The trap learning window: which types it offers and in what order, the
// icon looks and the learn button by gold and required item, learning by
// button and double click, the title, and what closes the window.
#include "ui/windows/lair/CBattleTrapLearnWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifactPropertiesMap.h"
#include "items/CTrapPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestArtifacts.h"
#include "tests/support/TestLairTraps.h"
#include "tests/support/UIHarness.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2Window.h"
#include "world/actors/CAnimActor.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using test_lair_traps::TrapId;

// The object whose use opened the window; its display name titles it.
class TrapLearnTestDesk : public CAnimActor
{
public:
    TrapLearnTestDesk() : CAnimActor(EID_INTERACTABLE) {}
    // The window takes its title from this name, so a fixed text makes the source of the title
    // recognisable.
    void GetDisplayName(C2String& out) override { out = C2String(u"Research desk"); }
};

// The fixture builds the registries, the profile and the local hero before the window, so that the
// first Show finds them. Tests then change gold and items directly on the state and the profile.
class TrapLearnWindowTest : public ::testing::Test
{
protected:
    TrapLearnWindowTest()
    {
        C2ConstArray::RegisterGameConstants();
        definitions = new CArtifactPropertiesMap();
        DefineTestArtifact(*definitions, u"Ring", ARTIFACT_TYPE_COMPONENT, ARTIFACT_SUBTYPE_COMPONENT, 1, 1)
            ->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 20);
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        battle.Core()->SetTrapPropertiesMap(test_lair_traps::LoadTestLairTraps(folder));
        profile = new CCharacterProfile();
        state = new C2GameStateData();
        profile->SetGameState(state);
        battle.Core()->SetProfile(profile);
        C2MapData map;
        battle.Battle()->SetMapDescription(&map);
        CPlayer* own = battle.AddPlayer();
        hero = AddTestHero(battle, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        // The hero must be named as the local one, because the window reads the title from the
        // object this hero is using.
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        ui = battle.UseUI();
        window = new CBattleTrapLearnWindow(ui, 43);
        battle.Battle()->AddWindow(window);
    }

    // The tests meet three looks: 0 for a type that can be learned, 1 for a refused one and 2 for
    // the selected one.
    uint64_t IconState(int32_t i)
    {
        uint64_t value = 0;
        window->ElementAt(CBattleTrapLearnWindow::kFirstIcon + static_cast<uint32_t>(i))
            ->GetProperty(UIProp::GetState, nullptr, nullptr, 0, &value);
        return value;
    }
    bool IconVisible(int32_t i)
    {
        return window->ElementAt(CBattleTrapLearnWindow::kFirstIcon + static_cast<uint32_t>(i))->IsVisible();
    }
    bool LearnEnabled() { return window->ElementAt(CBattleTrapLearnWindow::kLearn)->IsEnabled(); }
    C2String Text(uint32_t control) { return C2String(window->ElementAt(control)->GetText()); }
    void Send(uint32_t control, EUIMsgType type)
    {
        window->ElementAt(control)->DispatchMessage(nullptr, type, 0.0f, nullptr, 0);
    }
    void ClickIcon(int32_t i) { Send(CBattleTrapLearnWindow::kFirstIcon + static_cast<uint32_t>(i), UIMSG_LEFT_CLICK); }
    // A double click delivers the click first.
    void DoubleClickIcon(int32_t i)
    {
        // The first click settles the selection. A type that can be learned is selected by it and
        // then learned by the double click, while a refused type clears the selection and leaves
        // nothing to learn.
        ClickIcon(i);
        Send(CBattleTrapLearnWindow::kFirstIcon + static_cast<uint32_t>(i), UIMSG_LEFT_DOUBLE_CLICK);
    }
    // The icon index of a type in the offer list; -1 when it is not offered.
    int32_t IndexOf(const char16_t* name)
    {
        // The search covers the whole offer list, which is longer than the row of icons. A result
        // of kIconCount or more has no icon, so it must not be passed to the icon helpers.
        const A2Array<uint32_t>& offers = window->GetOfferList();
        for (int32_t i = 0; i < offers.GetCount(); ++i)
        {
            if (offers[i] == TrapId(name))
                return i;
        }
        return -1;
    }
    void GiveRing()
    {
        // The default index leaves the choice of a place to the inventory. A failed ASSERT ends
        // this helper but not the test that called it.
        ASSERT_TRUE(profile->HeroInventory.AddItem(MakeTestArtifact(*definitions, u"Ring"), SInventoryIndex(), false,
                                                   false, false, false));
    }

    // The folder is declared before the battle, so it is created earlier and destroyed later than
    // the battle whose trap definitions were loaded through it.
    TempFolder folder;
    CBattleFixture battle;
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
    C2GameStateData* state = nullptr;
    CTestHero* hero = nullptr;
    C2UI* ui = nullptr;
    CBattleTrapLearnWindow* window = nullptr;
};
} // namespace

TEST_F(TrapLearnWindowTest, OffersTheFirstEightResearchableTypesByAscendingId)
{
    state->gold = 100000;
    window->Show(false);
    ASSERT_TRUE(window->IsVisible());

    const std::vector<uint32_t> ascending = test_lair_traps::ResearchableIdsAscending();
    ASSERT_EQ(ascending.size(), 10u);
    const A2Array<uint32_t>& offers = window->GetOfferList();
    // The list keeps all ten types although fewer icons exist, and the loop below compares the
    // icons with the front of the list. Sorting by id makes the order independent of how the types
    // were loaded.
    ASSERT_EQ(offers.GetCount(), 10) << "the free and the switched-off types are never offered";
    for (int32_t i = 0; i < offers.GetCount(); ++i)
        EXPECT_EQ(offers[i], ascending[static_cast<size_t>(i)]) << i;
    for (int32_t i = 0; i < CBattleTrapLearnWindow::kIconCount; ++i)
    {
        EXPECT_TRUE(IconVisible(i)) << i;
        uint64_t shown = 0;
        window->ElementAt(CBattleTrapLearnWindow::kFirstIcon + static_cast<uint32_t>(i))
            ->GetProperty(UIProp::ShownItem, nullptr, nullptr, 0, &shown);
        // The icon reports the type id as its shown item, which proves that icon i stands for
        // offer i and not merely that it is visible.
        EXPECT_EQ(static_cast<uint32_t>(shown), ascending[static_cast<size_t>(i)]) << i;
    }
    EXPECT_EQ(IndexOf(u"post"), -1);
    EXPECT_EQ(IndexOf(u"old"), -1);
    EXPECT_EQ(Text(CBattleTrapLearnWindow::kGold), C2String(u"100000"));
}

TEST_F(TrapLearnWindowTest, GoldAndRequirementsDecideTheIconLook)
{
    const STrapProperties* spike = battle.Core()->GetTrapPropertiesMap()->Find(TrapId(u"spike"));
    ASSERT_NE(spike, nullptr);
    struct SCase
    {
        const char* name;
        int32_t gold;
        bool giveRing; // before this case; the ring stays for the next
        const char16_t* type;
        uint64_t state;
    };
    // The order of the rows matters. Saw is first tried without the ring and then with it, at the
    // same gold, so the ring alone makes the difference. The last row still has the ring and
    // plenty of gold, so neither explains the refusal of gas. The first two rows fix the price
    // limit: gold equal to the price is enough, one less is not.
    const SCase cases[] = {
        {"gold equal to the price", spike->ResearchCost, false, u"spike", 0},
        {"one gold less", spike->ResearchCost - 1, false, u"spike", 1},
        {"the required item missing", 100000, false, u"saw", 1},
        {"the required item carried", 100000, true, u"saw", 0},
        {"the story data missing", 100000, false, u"gas", 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.giveRing)
            GiveRing();
        state->gold = c.gold;
        // Gold and items are changed behind the window's back. Closing and showing it again makes
        // it judge each type afresh.
        window->Close();
        window->Show(false);
        // The position follows from the ids, so it is looked up by name instead of being written
        // as a number.
        const int32_t index = IndexOf(c.type);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, CBattleTrapLearnWindow::kIconCount);
        EXPECT_EQ(IconState(index), c.state);
        ClickIcon(index);
        EXPECT_EQ(window->GetSelected(), c.state == 0 ? index : -1) << "a refused type cannot be selected";
        EXPECT_EQ(LearnEnabled(), c.state == 0);
        if (c.state == 0)
        {
            EXPECT_EQ(IconState(index), 2u) << "the selected look";
        }
    }
}

TEST_F(TrapLearnWindowTest, LearningByButtonAndByDoubleClick)
{
    state->gold = 1000;
    GiveRing();
    window->Show(false);
    // Both positions are taken once and stay valid through the test, because a learned type keeps
    // its place in the list.
    const int32_t spike = IndexOf(u"spike");
    const int32_t saw = IndexOf(u"saw");

    ClickIcon(spike);
    Send(CBattleTrapLearnWindow::kBackground, UIMSG_LEFT_CLICK);
    EXPECT_EQ(window->GetSelected(), -1) << "the background clears the selection";
    EXPECT_FALSE(LearnEnabled());

    ClickIcon(spike);
    Send(CBattleTrapLearnWindow::kLearn, UIMSG_LEFT_CLICK);
    EXPECT_TRUE(state->knownTraps.Contains(TrapId(u"spike")));
    // Spike costs 200, so 1000 becomes 800. Saw costs 600 and takes the ring too, which leaves 200
    // further down.
    EXPECT_EQ(Text(CBattleTrapLearnWindow::kGold), C2String(u"800"));
    EXPECT_EQ(IconState(spike), 1u) << "a learned type stays listed, refused";
    EXPECT_EQ(window->GetSelected(), spike) << "the selection keeps its value";
    // A selection alone does not enable the button. Spike is still selected here, but it is
    // already known, so learning it a second time is not offered.
    EXPECT_FALSE(LearnEnabled());

    DoubleClickIcon(saw);
    EXPECT_TRUE(state->knownTraps.Contains(TrapId(u"saw")));
    EXPECT_EQ(state->gold, 200);
    EXPECT_EQ(Text(CBattleTrapLearnWindow::kGold), C2String(u"200"));
    EXPECT_FALSE(profile->HeroInventory.HasItemOfType(definitions->FindByName(C2String(u"Ring"))->id))
        << "learning took the ring";
    EXPECT_EQ(IconState(saw), 1u);
    EXPECT_EQ(window->GetSelected(), saw);
    EXPECT_FALSE(LearnEnabled());

    // A refused type: the double click only clears the selection.
    const int32_t blade = IndexOf(u"blade");
    // Saw was still selected before this. The click half of the double click clears that, so the
    // second half must neither learn blade nor pay for anything, and the gold stays at 200.
    DoubleClickIcon(blade);
    EXPECT_FALSE(state->knownTraps.Contains(TrapId(u"blade")));
    EXPECT_EQ(window->GetSelected(), -1);
    EXPECT_EQ(state->gold, 200);
}

TEST_F(TrapLearnWindowTest, TitleComesFromTheObjectInUse)
{
    TrapLearnTestDesk desk;
    hero->SetInteractionObject(&desk);
    window->Show(false);
    EXPECT_EQ(Text(CBattleTrapLearnWindow::kTitle), C2String(u"Research desk"));
    window->Close();
    // Besides testing the title without an object, this frees the hero from the desk, which is a
    // local and is destroyed before the hero.
    hero->SetInteractionObject(nullptr);
    window->Show(false);
    EXPECT_EQ(Text(CBattleTrapLearnWindow::kTitle), C2String(u"Research desk")) << "without one the title stays";
}

TEST_F(TrapLearnWindowTest, WhatClosesTheWindowAndWhatItCloses)
{
    // Id 19 falls inside the range of windows that opening this one closes, and id 30 falls
    // outside it, so the pair checks both sides of the rule.
    auto* sheet = new CTestWindow(ui, 19);
    auto* trainer = new CTestWindow(ui, 30);
    sheet->Show(false);
    trainer->Show(false);
    window->Show(false);
    EXPECT_FALSE(sheet->IsVisible()) << "windows 18-26 close when the window opens";
    EXPECT_TRUE(trainer->IsVisible());

    struct SCase
    {
        const char* name;
        int32_t event;
        uint64_t parameter;
        bool stays;
    };
    // Event 51 carries the id of the window being shown. The window's own id, 43, has to be
    // ignored, or it would close itself on opening. Id 19 is tolerated in this direction, although
    // opening the trap window closes that window. Event 22 closes it without looking at another
    // window.
    const SCase cases[] = {
        {"the inventory shown", 51, 19, true},
        {"its own showing", 51, 43, true},
        {"the trap slots shown", 51, 42, false},
        {"a vendor shown", 51, 28, false},
        {"the hero walked away", 22, 0, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Rows that closed the window need it open again, so each row shows it first and checks
        // that this worked before raising its event.
        window->Show(false);
        ASSERT_TRUE(window->IsVisible());
        // The event is raised by hand, so no other window really opens and the result depends on
        // the id alone.
        CEventHandler::RaiseEvent(static_cast<E2Event>(c.event), c.parameter, nullptr);
        EXPECT_EQ(window->IsVisible(), c.stays);
    }

    // The events keep the offers for the next showing; Escape forgets them.
    window->Show(false);
    EXPECT_EQ(window->GetOfferList().GetCount(), 10);
    EXPECT_TRUE(window->OnEscape());
    EXPECT_FALSE(window->IsVisible());
    // Escape empties the list and resets the selection to -1, unlike the closing events above,
    // after which all ten offers were still there.
    EXPECT_EQ(window->GetOfferList().GetCount(), 0);
    EXPECT_EQ(window->GetSelected(), -1);
}
