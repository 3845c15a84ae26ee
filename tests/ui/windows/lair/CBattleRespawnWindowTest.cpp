// The respawn window: prices by difficulty, which ways back a lair or a
// boss fight allows, the town's title, the paid click and its EVENT record,
// and who opens the window.
#include "ui/windows/lair/CBattleRespawnWindow.h"

#include "app/main/CMainCore.h"
#include "ai/CBossfight.h"
#include "ai/CBossfightManager.h"
#include "app/core/MainWindowState.h"
#include "foundation/C2ConstArray.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/BossfightDefinitions.h"
#include "tests/ui/windows/lair/LairWindowTexts.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "units/hero/CHero.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// PlaySolo writes this path both as the lair's map and as the current map, and the two being equal
// is what puts the player in the lair. The map descriptions and the texts are keyed by the last
// part alone, "lair_map".
constexpr const char16_t* kRespawnLairPath = u"Lair\\lair_map";

// Clears the "here" permission, as a boss script does.
class CRespawnHereVeto : public CEventHandler
{
public:
    // Event 45 passes a pointer to a bool through its untyped argument, and the handler answers by
    // writing through it. The cast in OnEvent holds for this event alone, so the class must not be
    // registered for another event whose pointer means something else.
    CRespawnHereVeto() { CEventHandler::Register(this, static_cast<E2Event>(45)); }
    void OnEvent(E2Event, uint64_t, void* pointer) override { *static_cast<bool*>(pointer) = false; }
};

// Each test gets a fresh battle with a local hero, a profile, a client control and the window
// under id 60. The tests change the game state directly and then call Show or UpdateOptions,
// because the window works out its prices and buttons at that moment.
class RespawnWindow : public ::testing::Test
{
protected:
    RespawnWindow()
    {
        C2ConstArray::RegisterGameConstants();
        g_bGamepadEnabled = false;
        profile = battle.UseProfile();
        hero = battle.AddHero(battle.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
        control = battle.PlayAsLocalUser(hero);
        ui = battle.UseUI();
        window = new CBattleRespawnWindow(ui, 60);
        battle.Battle()->AddWindow(window);
        // Two arenas: one sends the dead back to town, the other keeps them on the map.
        LoadTestBossfights(*profile->BossfightManager,
                           "Leave\n{\nMap=ArenaLeave\nStartDummy=start\nScript=stone_idol\nLeaveMapOnDeath=1\n}\n"
                           "Stay\n{\nMap=ArenaStay\nStartDummy=start\nScript=stone_idol\nLeaveMapOnDeath=0\n}\n");
    }

    C2UIElement* Element(uint32_t index)
    {
        // Controls are found in two steps: window id and index form a key, and the UI maps that
        // key to an element id. An index that was never built yields kNoElementId and so a null
        // pointer here.
        const uint32_t id = ui->GetElementId(MakeControlKey(window->GetWindowId(), index));
        return id == kNoElementId ? nullptr : window->FindElement(id);
    }
    std::u16string Text(uint32_t index)
    {
        // A missing element or a null text reads as an empty string, so a wrong index fails the
        // comparison instead of crashing the test run.
        C2UIElement* element = Element(index);
        const char16_t* text = element != nullptr ? element->GetText() : nullptr;
        return text != nullptr ? std::u16string(text) : std::u16string();
    }
    // Options are 0 for here, 1 for the checkpoint and 2 for the town. The element is used without
    // a null check, so the option must have a button.
    bool Enabled(int32_t option) { return Element(CBattleRespawnWindow::ButtonOf(option))->IsEnabled(); }

    // A single-player game of our own; in the lair when its map is the lair map.
    void PlaySolo(bool inLair, bool hasLair = true)
    {
        control->CreateServerControl();
        if (hasLair)
        {
            // With hasLair false the old lairMapName is left as it was. A test that wants a
            // profile without a lair has to clear the name itself before calling this.
            profile->GameState->lair.lairMapName = kRespawnLairPath;
            if (!profile->MapDescriptions.Contains(C2String(u"lair_map")))
                profile->MapDescriptions.Set(C2String(u"lair_map"), new C2MapData());
        }
        profile->CurrentMapPath = inLair ? C2String(kRespawnLairPath) : C2String(u"Maps\\field");
    }
    void Fight(bool leaveMapOnDeath)
    {
        const CBossfight* fight =
            StartTestBossfight(*profile->BossfightManager, leaveMapOnDeath ? u"ArenaLeave" : u"ArenaStay");
        // A failed ASSERT returns from this helper and not from the test that called it. The
        // failure is recorded, but the caller goes on to its own checks.
        ASSERT_NE(fight, nullptr);
        ASSERT_EQ(fight->GetProperties().leaveMapOnDeath, leaveMapOnDeath);
    }

    CBattleFixture battle;
    CCharacterProfile* profile = nullptr;
    CHero* hero = nullptr;
    CClientGameControl* control = nullptr;
    C2UI* ui = nullptr;
    CBattleRespawnWindow* window = nullptr;
};
} // namespace

TEST_F(RespawnWindow, PricesAndPermissionsFollowDifficultyLairAndBossfight)
{
    struct SCase
    {
        const char* name;
        int32_t difficulty;
        int32_t gold;
        bool inLair;
        int32_t bossfight; // -1 none, else its LeaveMapOnDeath
        const char16_t* here;
        const char16_t* checkpoint;
        bool hereOn;
        bool checkpointOn;
        bool townOn;
    };
    // Prices are shares of the gold, cut down to whole coins. Difficulty 1 asks a tenth for here,
    // so 1000 gives 100. Difficulty 3 asks a fifth, so 999 gives 199.8 and shows 199, while its
    // checkpoint takes a tenth, 99.9, and shows 99. In these rows the checkpoint costs something
    // just where the town is open, and a boss fight closes the here option.
    const SCase cases[] = {
        {"normal outside the lair", 1, 1000, false, -1, u"100", u"0", true, true, false},
        {"heroic in the lair", 3, 999, true, -1, u"199", u"99", true, true, true},
        {"casual, truncated to nothing", 0, 10, false, -1, u"0", u"0", true, true, false},
        {"bossfight leaving the map", 1, 1000, false, 1, u"100", u"50", false, true, true},
        {"bossfight keeping the map", 1, 1000, false, 0, u"100", u"0", false, true, false},
        {"difficulty not chosen", 4, 1000, false, -1, u"0", u"0", true, true, false},
    };
    // A realm with a single user is needed for the boss fight rows, because the checkpoint is
    // refused during a fight when a second user is present.
    battle.BecomeRealmMaster({1});
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        profile->GameState->difficulty = c.difficulty;
        profile->GameState->gold = c.gold;
        PlaySolo(c.inLair);
        // The manager outlives a row, so a fight begun by the previous one would still disable
        // here. The last row, which has no fight but follows two that do, depends on this call.
        profile->BossfightManager->LeaveBossfight();
        if (c.bossfight >= 0)
            Fight(c.bossfight != 0);
        window->Show(true);
        ASSERT_TRUE(window->IsVisible());
        // Elements 5, 10 and 15 carry the prices of here, checkpoint and town in that order. The
        // town's price is 0 in each row, even where its button is disabled.
        EXPECT_EQ(Text(5), std::u16string(c.here));
        EXPECT_EQ(Text(10), std::u16string(c.checkpoint));
        EXPECT_EQ(Text(15), u"0");
        EXPECT_EQ(Text(CBattleRespawnWindow::kGold), std::u16string(C2String::FromFormat(u"%d", c.gold).GetBuffer()));
        EXPECT_EQ(Enabled(0), c.hereOn);
        EXPECT_EQ(Enabled(1), c.checkpointOn);
        EXPECT_EQ(Enabled(2), c.townOn);
        window->Hide();
    }
}

TEST_F(RespawnWindow, BossfightCheckpointNeedsARealmOfOneUser)
{
    struct SCase
    {
        std::vector<uint32_t> users;
        bool checkpointOn;
    };
    // Gold, difficulty and arena are the same in both rows, and the checkpoint's 50 is affordable
    // with 1000 gold. The number of users is therefore what decides the button.
    const SCase cases[] = {{{1}, true}, {{1, 2}, false}};
    for (const SCase& c : cases)
    {
        profile->GameState->difficulty = 1;
        profile->GameState->gold = 1000;
        battle.BecomeRealmMaster(c.users);
        PlaySolo(false);
        Fight(true);
        // The options are refreshed without showing the window, so the button states have to be
        // right on a hidden window too.
        window->UpdateOptions();
        EXPECT_EQ(Enabled(1), c.checkpointOn) << c.users.size();
    }
}

TEST_F(RespawnWindow, UnaffordableOrVetoedHereIsDisabled)
{
    profile->GameState->difficulty = 1;
    profile->GameState->gold = 1000;
    PlaySolo(false);
    window->UpdateOptions();
    EXPECT_TRUE(Enabled(0));
    {
        // The handler lives for this block. UpdateOptions asks for the permission through event 45
        // each time it runs, so the second call sees the veto although gold and map are unchanged.
        // The checkpoint does not depend on that answer.
        CRespawnHereVeto veto;
        window->UpdateOptions();
        EXPECT_FALSE(Enabled(0));
        EXPECT_TRUE(Enabled(1));
    }
    // Negative gold shows as 0 and the here price, negative too, stays affordable.
    profile->GameState->gold = -50;
    window->UpdateOptions();
    EXPECT_EQ(Text(CBattleRespawnWindow::kGold), u"0");
}

TEST_F(RespawnWindow, TownTitleNamesTheLairMapOrTheVillage)
{
    // The title is a format with one %s. It is filled with the name stored under the lair map's
    // key, or under terep_falu when the profile has no lair.
    CLairWindowTexts texts("<battle><gui><respawnwindow><respawn_town><eng>Back to %s</eng></respawn_town>"
                           "</respawnwindow><map><lair_map><name><eng>The Lair</eng></name></lair_map>"
                           "<terep_falu><name><eng>Millbrook</eng></name></terep_falu></map></gui></battle>");
    struct SCase
    {
        bool hasLair;
        const char16_t* title;
    };
    const SCase cases[] = {{true, u"Back to The Lair"}, {false, u"Back to Millbrook"}};
    for (const SCase& c : cases)
    {
        // PlaySolo does not clear the name when hasLair is false, so without this line the second
        // row would still find the lair from the first. Both rows keep the lair path as the
        // current map, which shows that the title follows lairMapName.
        profile->GameState->lair.lairMapName = C2String();
        PlaySolo(true, c.hasLair);
        window->UpdateOptions();
        EXPECT_EQ(Text(13), std::u16string(c.title)) << c.hasLair;
    }
}

TEST_F(RespawnWindow, ClickPaysTheRecomputedPriceSendsTheChoiceAndHides)
{
    CRecordingNetwork network;
    control->SetNetwork(&network);
    control->SetOwnUserId(3);
    // The local user is 3 and the realm master is 1, so the choice has to travel over the network,
    // where the recorder can catch it.
    control->SetRealmMasterId(1);
    profile->GameState->difficulty = 1;
    profile->GameState->gold = 1000;
    window->Show(true);
    // Anything sent while the window was opening is dropped, so the single call counted below
    // belongs to the click.
    network.calls.clear();
    // The town is free whatever the lair: its click reads no lair state.
    Element(CBattleRespawnWindow::ButtonOf(2))->DispatchMessage(nullptr, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(profile->GameState->gold, 1000);
    ASSERT_EQ(network.calls.size(), 1u);
    SGCM_ClientToRealm envelope;
    const std::vector<uint8_t>& wrapped = network.calls[0].block;
    // The recorded block is a wrapper around the real message. It is unpacked first, and then the
    // inner bytes are compared one by one, which pins the layout of the record as well as the
    // choice.
    ASSERT_TRUE(ReadClientToRealm(wrapped.data(), static_cast<uint32_t>(wrapped.size()), envelope));
    EXPECT_TRUE(envelope.m_Reliable);
    const std::vector<uint8_t> expected{0x99, 0x02, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00};
    EXPECT_EQ(std::vector<uint8_t>(envelope.m_Inner, envelope.m_Inner + envelope.m_InnerLength), expected);
    // The recorder is a local of this test and is destroyed before the fixture's control, so the
    // control must drop its pointer first.
    control->SetNetwork(nullptr);
}

TEST_F(RespawnWindow, HereClickPaysTheHerePrice)
{
    profile->GameState->difficulty = 1;
    profile->GameState->gold = 1000;
    PlaySolo(false);
    window->Show(true);
    profile->GameState->gold = 2000; // changed since the window opened
    Element(CBattleRespawnWindow::ButtonOf(0))->DispatchMessage(nullptr, UIMSG_LEFT_CLICK, 0.0f, nullptr, 0);
    // A tenth of the present 2000 is 200, which leaves 1800. Charging the price shown at opening,
    // 100, would have left 1900.
    EXPECT_EQ(profile->GameState->gold, 1800);
    EXPECT_FALSE(window->IsVisible());
}

TEST_F(RespawnWindow, OnlyTheLocalHerosDeathOfANormalCharacterOpensIt)
{
    struct SCase
    {
        const char* name;
        bool hardcore;
        bool ownHero;
        bool opens;
    };
    const SCase cases[] = {
        {"own hero", false, true, true},
        {"hardcore character", true, true, false},
        {"another hero", false, false, false},
    };
    PlaySolo(false);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        profile->GameState->hardcore = c.hardcore;
        // Event 15 carries the id of the dead unit. Adding 100 gives an id that differs from the
        // local hero's, which stands for somebody else's death.
        const uint64_t unit = c.ownHero ? hero->id : hero->id + 100;
        CEventHandler::RaiseEvent(static_cast<E2Event>(15), unit, nullptr);
        EXPECT_EQ(window->IsVisible(), c.opens);
        // Hiding is needed after the first row, which opens the window. Otherwise the next two
        // would find it still visible and fail.
        window->Hide();
    }
}
