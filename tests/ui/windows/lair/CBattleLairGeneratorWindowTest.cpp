// The lair generator window: what each upgrade needs and how its icon looks,
// the capacity line, the build button, building by button and double click,
// the events that refresh or close it, and the host's refresh after a
// generator message.
#include "ui/windows/lair/CBattleLairGeneratorWindow.h"

#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/NamedColors.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/ProfileMessageRecords.h"
#include "gamedata/registries/CArtifactEnchantmentMap.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "items/CArtifactPropertiesMap.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestArtifacts.h"
#include "tests/support/UIHarness.h"
#include "tests/units/hero/HeroTestSupport.h"
#include "ui/C2UI.h"
#include "ui/C2UIPopup.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Drives the lair generator window inside a battle fixture: the tests write game state, send UI
// messages, game events or control records, then read the window's element states, texts and
// tooltips. Most of them change the same C2GameStateData object that the profile hands to the
// window. A direct write to it is not seen by the window at once; it shows after Show, Refresh or
// an event the window listens to. Upgrades are addressed by slot number, and the same number
// indexes the window's upgrade elements and the built flags in the state.
constexpr int32_t kGenWinEventItems = 6;

class GenWinTest : public ::testing::Test
{
protected:
    GenWinTest()
    {
        C2ConstArray::RegisterGameConstants();
        definitions = new CArtifactPropertiesMap();
        // The one item this registry defines. Upgrade plans are unknown to it, so the window asks
        // for no plan, and the basic generator needs just its gold and the generator before it.
        DefineTestArtifact(*definitions, u"Machine_part", ARTIFACT_TYPE_COMPONENT, ARTIFACT_SUBTYPE_COMPONENT, 1, 1)
            ->properties.Set(ARTIFACT_PROPERTY_STACKABLE, 20);
        battle.Core()->SetArtifactPropertiesMap(definitions);
        battle.Core()->SetEnchantmentMap(new CArtifactEnchantmentMap(C2String(u"none")));
        profile = new CCharacterProfile();
        state = new C2GameStateData();
        profile->SetGameState(state);
        battle.Core()->SetProfile(profile);
        CPlayer* own = battle.AddPlayer();
        hero = AddTestHero(battle, own, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        // The single-player game hosts its own realm: builds are made here.
        battle.BecomeRealmMaster({1});
        ui = battle.UseUI();
        window = new CBattleLairGeneratorWindow(ui, 41);
        battle.Battle()->AddWindow(window);
    }

    // Upgrade elements have consecutive indices from kFirstUpgrade, so s runs from 0 to
    // kUpgradeCount - 1.
    C2UIElement* Upgrade(int32_t s) { return window->ElementAt(CBattleLairGeneratorWindow::kFirstUpgrade + s); }
    // Reads the look the window gave the upgrade: 0 is one that can be built, 2 one that is built
    // or selected, 7 one whose needs are not met. An unavailable upgrade stays at 7 even while it
    // is selected.
    uint64_t State(int32_t s)
    {
        uint64_t value = 0;
        Upgrade(s)->GetProperty(UIProp::GetState, nullptr, nullptr, 0, &value);
        return value;
    }
    std::vector<uint64_t> States()
    {
        std::vector<uint64_t> states;
        for (int32_t s = 0; s < CBattleLairGeneratorWindow::kUpgradeCount; ++s)
            states.push_back(State(s));
        return states;
    }
    // An upgrade without a tooltip gives an empty string. The static_cast does not check the type,
    // so the tooltip has to be a C2UIPopup.
    C2String Tooltip(int32_t s)
    {
        auto* popup = static_cast<C2UIPopup*>(Upgrade(s)->GetTooltip());
        return popup != nullptr ? popup->GetPopupText() : C2String();
    }
    bool BuildEnabled() { return window->ElementAt(CBattleLairGeneratorWindow::kBuild)->IsEnabled(); }
    C2String Text(uint32_t control) { return C2String(window->ElementAt(control)->GetText()); }
    // Hands the message straight to the element, with no mouse position or hit test and no look at
    // IsEnabled, so a test can also click a build button that is disabled.
    void Send(uint32_t control, EUIMsgType type)
    {
        window->ElementAt(control)->DispatchMessage(nullptr, type, 0.0f, nullptr, 0);
    }
    void Click(int32_t s) { Send(CBattleLairGeneratorWindow::kFirstUpgrade + s, UIMSG_LEFT_CLICK); }
    // A double click delivers the click first.
    void DoubleClick(int32_t s)
    {
        Click(s);
        Send(CBattleLairGeneratorWindow::kFirstUpgrade + s, UIMSG_LEFT_DOUBLE_CLICK);
    }
    // ASSERT_TRUE needs a void function and on failure leaves just this helper; the calling test
    // goes on.
    void GiveParts(int32_t count)
    {
        ASSERT_TRUE(profile->HeroInventory.AddItem(MakeTestArtifact(*definitions, u"Machine_part", count),
                                                   SInventoryIndex(), false, false, false, false));
    }
    // WrapInColorTag changes its argument in place, hence the local copy. In the expected tooltips
    // 48 colours upgrade names and 149 colours needs that are not met.
    static C2String Coloured(const char16_t* text, int32_t colour)
    {
        C2String wrapped(text);
        WrapInColorTag(wrapped, colour);
        return wrapped;
    }

    CBattleFixture battle;
    CArtifactPropertiesMap* definitions = nullptr;
    CCharacterProfile* profile = nullptr;
    C2GameStateData* state = nullptr;
    CTestHero* hero = nullptr;
    C2UI* ui = nullptr;
    CBattleLairGeneratorWindow* window = nullptr;
};
} // namespace

TEST_F(GenWinTest, AtTheStartOnlyTheBaseGeneratorCanBeBuilt)
{
    // 3000 is exactly the basic generator's price and 1000 short of the forge's 4000, so one
    // tooltip shows a gold need that is met at equality and the other one that is not.
    state->gold = 3000;
    window->Show(false);
    EXPECT_EQ(States(), (std::vector<uint64_t>{0, 7, 7, 7, 7, 7, 7, 7, 7}));
    EXPECT_EQ(Text(CBattleLairGeneratorWindow::kGold), C2String(u"3000"));
    // Used capacity, then total capacity; with nothing built both are 0.
    EXPECT_EQ(Text(CBattleLairGeneratorWindow::kCapacity), C2String(u"0 / 0"));

    // The forge's first upgrade needs nothing of the generators' row, but
    // capacity, gold and parts; the item line names the registry's item.
    const C2String forge = Coloured(u"battle.GUI.LairGeneratorWindow.Upgrade.forge_type_slot.name", 48) +
                           u"\nbattle.GUI.LairGeneratorWindow.Upgrade.forge_type_slot.desc\n" +
                           Coloured(u"battle.GUI.LairGeneratorWindow.capacityrequirement: 5", 149) + u"\n" +
                           Coloured(u"battle.GUI.LairGeneratorWindow.itemrequired: "
                                    u"Artifacts.Items.Machine_part.Name (3)",
                                    149) +
                           u"\n" + Coloured(u"battle.GUI.LairGeneratorWindow.goldcost: 4000", 149);
    // All three needs fail here: 5 capacity against 0, 3 parts against none, 4000 gold against
    // 3000. So all three lines carry colour 149.
    EXPECT_EQ(Tooltip(3), forge);
    // The basic generator needs the base one before it; its plan is no item the registry knows.
    const C2String basic = Coloured(u"battle.GUI.LairGeneratorWindow.Upgrade.generator_basic.name", 48) +
                           u"\nbattle.GUI.LairGeneratorWindow.Upgrade.generator_basic.desc\n" +
                           Coloured((C2String(u"battle.GUI.LairGeneratorWindow.upgraderequired: ") +
                                     Coloured(u"battle.GUI.LairGeneratorWindow.Upgrade.generator_base.name", 48))
                                        .GetBuffer(),
                                    149) +
                           u"\nbattle.GUI.LairGeneratorWindow.goldcost: 3000";
    // The missing upgrade's name keeps its own colour 48 inside the 149 line, while the gold line
    // stays plain because 3000 covers 3000.
    EXPECT_EQ(Tooltip(1), basic);
}

TEST_F(GenWinTest, CapacityGrowsWithTheGenerators)
{
    struct SCase
    {
        std::vector<int32_t> built;
        const char16_t* capacity;
    };
    // Slots 0, 1 and 2 add 30, 30 and 50 to the total: 30, 60, 110. Slots 3 and 6 add nothing to
    // it but use 5 each, which gives 10 / 110.
    const SCase cases[] = {
        {{0}, u"0 / 30"},
        {{0, 1}, u"0 / 60"},
        {{0, 1, 2}, u"0 / 110"},
        {{0, 1, 2, 3, 6}, u"10 / 110"},
    };
    window->Show(false);
    for (const SCase& c : cases)
    {
        // Clears what the row before built, so a row's result depends on its own list alone.
        for (int32_t s = 0; s < CBattleLairGeneratorWindow::kUpgradeCount; ++s)
            state->lair.generators.slots[s].built = false;
        for (int32_t s : c.built)
            state->lair.generators.slots[s].built = true;
        window->Refresh();
        EXPECT_EQ(Text(CBattleLairGeneratorWindow::kCapacity), C2String(c.capacity)) << c.built.size();
        // Slot 0 is in each row's list and is never clicked here, so the look comes from being
        // built, not from a selection.
        EXPECT_EQ(State(0), 2u) << "a built upgrade shows the selected look";
    }
}

TEST_F(GenWinTest, SelectingAndBuilding)
{
    // Gold and parts match the forge's first upgrade exactly: 4000 and 3. Its 5 capacity fits in
    // the 30 that slot 0 gives.
    state->gold = 4000;
    GiveParts(3);
    state->lair.generators.slots[0].built = true; // capacity 30
    window->Show(false);
    ASSERT_EQ(State(3), 0u);

    Click(1); // its plan is no item the registry knows: no need
    EXPECT_EQ(State(1), 2u);
    EXPECT_TRUE(BuildEnabled());
    Click(4); // needs the forge's first upgrade
    EXPECT_EQ(window->GetSelectedUpgrade(), 4);
    EXPECT_EQ(State(4), 7u) << "an unavailable selection keeps the pressed look";
    EXPECT_FALSE(BuildEnabled());
    // The message reaches the disabled button all the same, so this checks that the build itself
    // is refused and not just that the button looks disabled.
    Send(CBattleLairGeneratorWindow::kBuild, UIMSG_LEFT_CLICK);
    EXPECT_FALSE(profile->HasGenerator(4)) << "a refused build changes nothing";

    // A click on the background drops the selection; -1 means none is selected.
    Send(CBattleLairGeneratorWindow::kBackground, UIMSG_LEFT_CLICK);
    EXPECT_EQ(window->GetSelectedUpgrade(), -1);
    EXPECT_FALSE(BuildEnabled());

    // The first click selects slot 3 and the double click builds it. 4000 - 4000 leaves 0 gold and
    // the used capacity rises from 0 to 5, all shown without a Refresh call from the test.
    DoubleClick(3);
    EXPECT_TRUE(profile->HasGenerator(3));
    EXPECT_EQ(state->gold, 0);
    EXPECT_EQ(Text(CBattleLairGeneratorWindow::kGold), C2String(u"0"));
    EXPECT_EQ(Text(CBattleLairGeneratorWindow::kCapacity), C2String(u"5 / 30"));
    EXPECT_EQ(State(3), 2u);
    EXPECT_FALSE(BuildEnabled()) << "a built upgrade is not built again";

    // A double click on an unavailable upgrade only selects it.
    DoubleClick(5);
    EXPECT_FALSE(profile->HasGenerator(5));
    EXPECT_EQ(window->GetSelectedUpgrade(), 5);
}

TEST_F(GenWinTest, EventsRefreshAndClose)
{
    window->Show(false);
    ASSERT_EQ(State(0), 0u);
    // Hidden first, so the new capacity below can come from the event alone and not from Show.
    window->Hide();
    state->lair.generators.slots[0].built = true;
    CEventHandler::RaiseEvent(static_cast<E2Event>(kGenWinEventItems), 0, nullptr);
    EXPECT_EQ(Text(CBattleLairGeneratorWindow::kCapacity), C2String(u"0 / 30")) << "refreshed while closed";

    struct SCase
    {
        const char* name;
        int32_t event;
        uint64_t parameter;
        bool stays;
    };
    // Event 51 carries the id of the window being shown. This window was created with id 41 and
    // must ignore that one, or showing it would close it; 19 may stay open beside it, 32 and 43
    // may not.
    const SCase cases[] = {
        {"the inventory shown", 51, 19, true},
        {"its own showing", 51, 41, true},
        {"the trophy display shown", 51, 32, false},
        {"the trap learning shown", 51, 43, false},
        {"the hero walked away", 22, 0, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Shown again for each row, because the rows that close it would leave the next one with a
        // hidden window.
        window->Show(false);
        ASSERT_TRUE(window->IsVisible());
        CEventHandler::RaiseEvent(static_cast<E2Event>(c.event), c.parameter, nullptr);
        EXPECT_EQ(window->IsVisible(), c.stays);
    }
    window->Show(false);
    Send(CBattleLairGeneratorWindow::kClose, UIMSG_LEFT_CLICK);
    EXPECT_FALSE(window->IsVisible());
    window->Show(false);
    EXPECT_TRUE(window->OnEscape());
    EXPECT_FALSE(window->IsVisible());
}

TEST_F(GenWinTest, TheHostsOpenWindowShowsAGeneratorMessageAtOnce)
{
    window->Show(false);
    // Feeds the control a message as if it had arrived. Building and destroying share one record
    // type and differ in m_Id; the slot is 0 in both.
    const auto Receive = [&](int32_t id) {
        SGCM_GeneratorSlot message;
        message.m_Id = id;
        message.m_Slot = 0;
        const auto record = message.ToRecord();
        battle.Control()->OnMessage(0, record.Data(), record.Size());
    };
    Receive(EGCM_BUILD_GENERATOR);
    // The profile has already changed although the window still shows 0 / 0. The fixture is realm
    // master at this point, so that role alone does not make the window refresh.
    ASSERT_TRUE(profile->HasGenerator(0));
    EXPECT_EQ(Text(CBattleLairGeneratorWindow::kCapacity), C2String(u"0 / 0")) << "a client waits for its next refresh";
    window->Refresh();
    ASSERT_EQ(Text(CBattleLairGeneratorWindow::kCapacity), C2String(u"0 / 30"));

    // From here the control is a host as well. The client half has to come first, since the test
    // has no step that takes the role away again.
    battle.Control()->CreateServerControl();
    Receive(EGCM_DESTROY_GENERATOR);
    ASSERT_FALSE(profile->HasGenerator(0));
    EXPECT_EQ(Text(CBattleLairGeneratorWindow::kCapacity), C2String(u"0 / 0")) << "the host refreshed";
}
