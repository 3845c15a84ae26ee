// The lair: setting it enables its arrival waypoint once and reveals it when
// it is the map in play; the teleport is allowed only in a plain running
// battle away from the lair, and asks the server for the lair's first
// waypoint after remembering where the hero stood.
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/CIDHolder.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CClientGameModeInfo.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/foundation/TempFolder.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/profile/character/support/TestHeroType.h"
#include "gamecontrol/CServerGameControl.h"
#include "ui/C2UI.h"
#include "ui/game/ExecuteGameCommand.h"
#include "ui/windows/battle/C2BattleIdentifyProgressWindow.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>

namespace
{
const uint32_t kLairHeroType = HashName(u"lairhero");

// A client whose lobby can be opened by the test.
class CLobbyClient : public CClientGameControl
{
public:
    // Having a game mode info is what makes the client count as being in a lobby, as the teleport
    // cases below show.
    void OpenLobby() { m_GameModeInfo = new CClientGameModeInfo(); }
};

// A running battle on "Fields" with the lair "Homes\Den" (first waypoint
// "arrival") set up as files; the profile has a campaign state.
class LairMap : public ::testing::Test
{
public:
    // savedBase is filled in the initializer list, before the body points the shared base
    // directory at the temporary folder.
    LairMap() : savedBase(GetBaseDirectory()), properties(C2String())
    {
        GetBaseDirectory() = temp.GamePath(u"");
        // The two files named Den.cfg differ in their waypoint count, two here and one in Homes,
        // so a test can tell from the count which was read.
        temp.WriteFile("Cfg/Map/Den.cfg", "localplayer=0\nwaypointcount=2\nwaypoint[0].instanceid=arrival\n"
                                          "waypoint[1].instanceid=back\n");
        temp.WriteFile("Cfg/Map/Homes/Den.cfg", "localplayer=0\nwaypointcount=1\nwaypoint[0].instanceid=arrival\n");
        temp.WriteFile("Cfg/Map/Bare.cfg", "localplayer=0\n");
        temp.WriteFile("Cfg/Map/Fields.cfg", "localplayer=0\n");
        C2ConstArray::RegisterGameConstants();
        CIDHolder::ResetIdCounters();
        profile.SetGameState(new C2GameStateData());
        profile.SetCurrentMapPath(u"Fields");
        profile.ExploredWidth = 4;
        profile.ExploredHeight = 4;
        profile.ExploredGrid.assign(16, 0);

        core = CMainCore::GetInstance(true);
        // The mode is set through a static call and not on the core object, so the destructor has
        // to set it back to none separately.
        CMainCore::SetCoreModeForTest(CMainCore::kModeLevel);
        battle = new CGLBattleCore();
        core->SetBattleCore(battle);
        Load(u"Fields", false);
        control = new CLobbyClient();
        core->SetGameControl(control);
        // The control gets the address of a fixture member, so each new control a test creates
        // needs this call again before it can record what is sent.
        control->SetNetwork(&network);
        control->SetOwnUserId(2);
    }
    // The core is destroyed first, while the network and the properties it was given by address
    // are still alive; members are destroyed only after this body.
    ~LairMap() override
    {
        CMainCore::DestroyInstance();
        CMainCore::SetCoreModeForTest(CMainCore::kModeNone);
        GetBaseDirectory() = savedBase;
    }

    // Sets the battle's map description only. The profile's current map path is separate, and some
    // tests change one without the other to show which of them is used.
    void Load(const char16_t* name, bool townPortalDisabled)
    {
        C2MapData loaded;
        loaded.name = name;
        loaded.townportaldisabled = townPortalDisabled;
        battle->SetMapDescription(&loaded);
    }

    // Kept out of the constructor so that tests can also run without a local hero. The hero type
    // must be in properties before the entity manager creates a hero of it.
    CHero* GiveLocalHero(float x, float y)
    {
        AddTestHeroType(properties, kLairHeroType);
        core->SetEntityManager(new CEntityManager(&properties));
        CHero* hero = core->GetEntityManager()->CreateHero(kLairHeroType);
        hero->SetPosition(D3DXVECTOR3(x, y, 0.0f));
        battle->SetLocalHeroId(static_cast<int32_t>(hero->id));
        return hero;
    }

    // The TELEPORT_TO_WAYPOINT requests sent, as (map, waypoint, delay).
    struct STeleport
    {
        C2String map, waypoint;
        float delay = 0.0f;
    };
    std::vector<STeleport> Teleports() const
    {
        std::vector<STeleport> found;
        for (const CRecordingNetwork::SCall& call : network.CallsOf("Send"))
        {
            // The first two bytes are the message id, low byte first: 567 arrives as 0x37, 0x02.
            // The size is tested first so that a shorter block is never indexed.
            if (call.block.size() < 2 || (call.block[0] | (call.block[1] << 8)) != 567)
                continue;
            C2Archive archive;
            // Only the payload behind the id goes into the archive. It is then rewound, and the
            // fields are read in payload order: map, waypoint, delay.
            archive.Write(call.block.data() + 2, static_cast<int32_t>(call.block.size() - 2));
            archive.RewindForLoad();
            STeleport teleport;
            archive.SerializeString(teleport.map);
            archive.SerializeString(teleport.waypoint);
            archive.ReadFloat(teleport.delay);
            found.push_back(teleport);
        }
        return found;
    }

    TempFolder temp;
    C2String savedBase;
    CSoldierPropertiesMap properties;
    // This profile is not handed to the core, so the tests call it directly; the town portal key
    // test sets up another one for the core.
    CCharacterProfile profile;
    CMainCore* core = nullptr;
    CGLBattleCore* battle = nullptr;
    CLobbyClient* control = nullptr;
    CRecordingNetwork network;
};
} // namespace

TEST_F(LairMap, SettingTheLairEnablesItsFirstWaypointOnce)
{
    profile.SetLair(u"Den");
    profile.SetLair(u"Den");
    EXPECT_EQ(profile.GetGameState()->lair.lairMapName, C2String(u"Den"));
    // Den has two waypoints and SetLair ran twice, yet there is one entry: only the first waypoint
    // counts, and it is not added again. An entry joins map and waypoint with a semicolon.
    ASSERT_EQ(profile.GetGameState()->waypoints.GetCount(), 1);
    EXPECT_EQ(profile.GetGameState()->waypoints[0], C2String(u"Den;arrival"));
    EXPECT_FALSE(profile.MapRevealed) << "another map than the one in play";
    EXPECT_FALSE(profile.IsExplored(D3DXVECTOR2(0.0f, 0.0f)));

    profile.SetLair(u"Bare");
    EXPECT_EQ(profile.GetGameState()->lair.lairMapName, C2String(u"Bare")) << "the last call wins";
    EXPECT_EQ(profile.GetGameState()->waypoints.GetCount(), 1) << "a map without waypoints adds none";
}

TEST_F(LairMap, ALairThatCannotBeReadIsNotSet)
{
    profile.SetLair(u"Den");
    // A file that does not exist, a path that climbs out of the map folder and an absolute path:
    // each must leave the earlier lair and its waypoint as they were.
    for (const char16_t* path : {u"Missing", u"..\\..\\Den", u"C:\\Den"})
    {
        profile.SetLair(path);
        EXPECT_EQ(profile.GetGameState()->lair.lairMapName, C2String(u"Den"));
    }
    EXPECT_EQ(profile.GetGameState()->waypoints.GetCount(), 1);
}

TEST_F(LairMap, SettingTheMapInPlayAsLairRevealsItAtOnce)
{
    // The map in play is "Fields", so the comparison has to ignore case. Fields.cfg lists no
    // waypoint, which shows that revealing does not depend on one.
    profile.SetLair(u"FIELDS");
    EXPECT_TRUE(profile.MapRevealed);
    for (uint8_t cell : profile.ExploredGrid)
        EXPECT_EQ(cell, 255);
}

TEST_F(LairMap, TheTeleportIsOfferedOnlyInAPlainBattleAwayFromTheLair)
{
    struct Case
    {
        const char* what;
        // The table is built once, so each lambda gets the fixture as a parameter. This needs the
        // fixture's members to be public: protected ones cannot be reached through a LairMap
        // reference from the derived test class.
        std::function<void(LairMap&)> arrange;
        bool allowed;
    };
    // The first row changes nothing and proves the starting state. Lair names match by their last
    // part and without regard to case, so "den" matches "Den" and the loaded "Den" matches
    // "Homes\Den". Without a map description there is nothing to match or to disable portals, so
    // the teleport stays allowed.
    const Case cases[] = {
        {"a running battle away from the lair", [](LairMap&) {}, true},
        {"no battle", [](LairMap&) { CMainCore::SetCoreModeForTest(CMainCore::kModeMenu); }, false},
        {"a lobby open", [](LairMap& f) { f.control->OpenLobby(); }, false},
        {"no lair", [](LairMap& f) { f.profile.GetGameState()->lair.lairMapName = C2String(); }, false},
        {"town portals disabled here", [](LairMap& f) { f.Load(u"Fields", true); }, false},
        {"on the lair", [](LairMap& f) { f.Load(u"den", false); }, false},
        {"on the lair of a subfolder",
         [](LairMap& f) {
             f.profile.GetGameState()->lair.lairMapName = u"Homes\\Den";
             f.Load(u"Den", false);
         },
         false},
        {"no map loaded", [](LairMap& f) { f.battle->SetMapDescription(nullptr); }, true},
    };
    for (const Case& c : cases)
    {
        // Every row first returns to the allowed state and then arranges its own change, so a
        // refusal has a single cause and nothing carries over from the row before.
        CMainCore::SetCoreModeForTest(CMainCore::kModeLevel);
        Load(u"Fields", false);
        profile.GetGameState()->lair.lairMapName = u"Den";
        control = new CLobbyClient(); // the core deletes the one it had
        core->SetGameControl(control);
        control->SetNetwork(&network);
        c.arrange(*this);
        EXPECT_EQ(profile.CanTeleportToLair(), c.allowed) << c.what;
    }
}

TEST_F(LairMap, TheTeleportRemembersWhereTheHeroStoodAndAsksForTheFirstWaypoint)
{
    profile.SetLair(u"Den");
    // The lair is set and has a waypoint, so the absent hero alone stops the teleport, before
    // either the return point or the request is made.
    profile.TeleportToLair(500.0f);
    EXPECT_EQ(profile.GetGameState()->returnPoint.get(), nullptr) << "no local hero: nothing";
    EXPECT_TRUE(Teleports().empty());

    CHero* hero = GiveLocalHero(120.0f, 340.0f);
    profile.TeleportToLair(500.0f);
    const C2ReturnPoint* back = profile.GetGameState()->returnPoint.get();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->mapName, C2String(u"Fields"));
    EXPECT_EQ(back->position.x, 120.0f);
    EXPECT_EQ(back->position.y, 340.0f);
    std::vector<STeleport> sent = Teleports();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].map, C2String(u"Den"));
    EXPECT_EQ(sent[0].waypoint, C2String(u"arrival"));
    EXPECT_EQ(sent[0].delay, 500.0f);

    hero->SetPosition(D3DXVECTOR3(7.0f, 8.0f, 0.0f));
    // Only the profile's path changes; the battle's description still says "Fields". The return
    // point's "Meadow" below therefore comes from the path.
    profile.SetCurrentMapPath(u"Meadow");
    profile.TeleportToLair(0.0f);
    // Fetched again because the second teleport replaces the return point, and the earlier pointer
    // may no longer be valid.
    back = profile.GetGameState()->returnPoint.get();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->mapName, C2String(u"Meadow")) << "a second teleport replaces the first return point";
    EXPECT_EQ(back->position.x, 7.0f);
    EXPECT_EQ(Teleports().size(), 2u);
}

TEST_F(LairMap, ALairWithoutWaypointsTeleportsNowhere)
{
    GiveLocalHero(1.0f, 2.0f);
    // A hero and a lair are both present, so the missing waypoint is the only reason to refuse.
    // The return point must stay unset too, since the hero goes nowhere.
    profile.SetLair(u"Bare");
    profile.TeleportToLair(0.0f);
    EXPECT_EQ(profile.GetGameState()->returnPoint.get(), nullptr);
    EXPECT_TRUE(Teleports().empty());
}

TEST_F(LairMap, TheLairsDescriptionIsReadByItsNameAlone)
{
    // The name is written straight into the state, so what is tested is the lookup by name and not
    // the work of SetLair.
    profile.GetGameState()->lair.lairMapName = u"Homes\\Den";
    C2MapData* lair = profile.GetLairMapDescription();
    ASSERT_NE(lair, nullptr);
    EXPECT_EQ(lair->waypoint.GetCount(), 2) << "\"Cfg\\Map\\Den.cfg\", not the subfolder's";
    // A second call gives the same object, so the description is kept between calls. With the name
    // emptied, the kept one must no longer be returned.
    EXPECT_EQ(profile.GetLairMapDescription(), lair);
    profile.GetGameState()->lair.lairMapName = C2String();
    EXPECT_EQ(profile.GetLairMapDescription(), nullptr);
}

TEST_F(LairMap, TheTownPortalIsOursOnlyInASinglePlayerGameAwayFromTheLair)
{
    struct Case
    {
        const char* what;
        std::function<void(LairMap&)> arrange;
        bool allowed;
    };
    // The client of another host is a fresh control without a server of its own. The row on the
    // lair clears the battle's description, so the profile's path "den" has to be matched instead,
    // again without regard to case.
    const Case cases[] = {
        {"a single-player game", [](LairMap&) {}, true},
        {"a client of another host", [](LairMap& f) { f.core->SetGameControl(f.control = new CLobbyClient()); },
         false},
        {"a second user", [](LairMap& f) { f.control->GetLocalServer()->GetUsers().GetOrAdd(3).m_UserId = 3; },
         false},
        {"standing on the lair", [](LairMap& f) {
             f.battle->SetMapDescription(nullptr);
             f.profile.SetCurrentMapPath(u"den");
         },
         false},
        {"no lair", [](LairMap& f) { f.profile.GetGameState()->lair.lairMapName = C2String(); }, false},
    };
    for (const Case& c : cases)
    {
        Load(u"Fields", false);
        profile.SetCurrentMapPath(u"Fields");
        profile.GetGameState()->lair.lairMapName = u"Den";
        control = new CLobbyClient(); // the core deletes the one it had
        core->SetGameControl(control);
        control->SetNetwork(&network);
        control->SetOwnUserId(2);
        // The control gets its own server with user 2 as the only user, the same id as its own
        // user. That makes the game single-player; the row adding user 3 breaks it.
        control->CreateServerControl()->GetUsers().GetOrAdd(2).m_UserId = 2;
        c.arrange(*this);
        EXPECT_EQ(profile.CanUseTownPortal(), c.allowed) << c.what;
    }
}

TEST_F(LairMap, TheTownPortalKeyTeleportsAtOnceOrThroughTheProgressWindow)
{
    // The key acts on the main core's profile.
    auto* own = new CCharacterProfile();
    core->SetProfile(own);
    own->SetGameState(new C2GameStateData());
    own->SetCurrentMapPath(u"Fields");
    own->SetLair(u"Den");
    GiveLocalHero(5.0f, 6.0f);
    // 256 is a key press and 257 a release, the values of WM_KEYDOWN and WM_KEYUP. At this point
    // the control has no server, so the press is refused.
    ExecuteGameCommand(256, 70);
    EXPECT_EQ(own->GetGameState()->returnPoint.get(), nullptr) << "not a single-player game of ours";

    // Our own server: the teleport's request is handled here, and the return point tells it ran.
    control->CreateServerControl()->GetUsers().GetOrAdd(2).m_UserId = 2;
    ExecuteGameCommand(257, 70);
    EXPECT_EQ(own->GetGameState()->returnPoint.get(), nullptr) << "the release does nothing";
    ExecuteGameCommand(256, 70);
    ASSERT_NE(own->GetGameState()->returnPoint.get(), nullptr);
    EXPECT_EQ(own->GetGameState()->returnPoint->position.x, 5.0f);

    // Cleared so that the null check after the next press shows that this press did not teleport,
    // instead of finding the point left by the one before.
    own->GetGameState()->returnPoint.reset();
    C2UI ui;
    auto* progress = new C2BattleIdentifyProgressWindow(&ui, 59);
    // With this window in the battle, the same key press starts a 1400 ms progress in it and makes
    // it visible, and the teleport does not run at once.
    battle->AddWindow(progress);
    ExecuteGameCommand(256, 70);
    EXPECT_EQ(own->GetGameState()->returnPoint.get(), nullptr) << "the progress window teleports when it ends";
    EXPECT_EQ(progress->GetActionKind(), 1);
    EXPECT_EQ(progress->GetDurationMs(), 1400u);
    EXPECT_TRUE(progress->IsVisible());
    // ui is a local and ends with the test body, before the fixture's destructor destroys the
    // core. Replacing the battle core here keeps the window from outliving the interface it was
    // built with; battle and progress must not be used afterwards.
    core->SetBattleCore(new CGLBattleCore()); // its window map goes before the interface
}
