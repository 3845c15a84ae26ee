// The network game's own messages on a client: users, pings and names, the
// lobby, characters, the realm master role, the map to load, the joining
// user's campaign state and the host's clock. The client is user 2; the
// server is sender 0 and user 3 masters the map.
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CIDHolder.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CClientGameModeInfo.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/GameWindows.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "gamelogic/cores/CGLMenuCore.h"
#include "platform/Clock.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CQuestManager.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/gamelogic/battle/BattleTestNet.h"
#include "tests/support/UIHarness.h"
#include "ui/WindowIds.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CLootObject.h"
#include "world/objects/CTrigger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// The key that ties the test data together: the property map files the hero under it, and the game
// states and character records name it as their unit type. A different value in one place would
// leave the hero without properties.
constexpr uint32_t kSessionHeroType = 0x5E5510u;

CSoldierPropertiesMap& SessionUnitTypes()
{
    // Built on first use and kept for the whole run. Each fixture hands this same pointer to a new
    // entity manager, so the map must not go away with any one core.
    static CSoldierPropertiesMap* types = [] {
        auto* made = new CSoldierPropertiesMap(C2String());
        auto* unit = new CUnitProperties();
        unit->ishero = true;
        unit->namehash = kSessionHeroType;
        auto* soldier = new CSoldierProperties();
        soldier->unit = unit;
        // The map key has to equal the unit's namehash, as units are looked up by the type in
        // their game state.
        made->objects.Set(kSessionHeroType,
                          new CUnitSoldierHeroProperties(unit, soldier, new CHeroProperties(), nullptr));
        return made;
    }();
    return *types;
}

// The packer returns a new array and writes its length through the last argument. The unique_ptr
// frees that array once the bytes are copied into the vector.
Bytes SessionPack(int32_t id, const C2Archive& archive)
{
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> block(PackGameMessageArchive(id, archive, length));
    return Bytes(block.get(), block.get() + length);
}

// Taken by fixed-size records, which hold their id and fields in one buffer already, so no packing
// step is needed.
template <uint32_t SIZE> Bytes SessionBlockOf(const CGameMessageRecord<SIZE>& record)
{
    return Bytes(record.Data(), record.Data() + record.Size());
}

// The lobby window as the game reaches it, counting what it is asked.
class CSessionLobbyProbe : public CTestWindow, public ILobbyWindow
{
public:
    explicit CSessionLobbyProbe(C2UI* ui) : CTestWindow(ui, WindowId::MenuLobby) {}
    void UpdateMembers(const A2Map<int32_t, A2Array<uint32_t>>& teams) override { members.push_back(teams); }
    void Refresh() override { ++refreshes; }
    void AddChatLine(const C2String& line) override { lines.push_back(line); }

    std::vector<A2Map<int32_t, A2Array<uint32_t>>> members;
    int32_t refreshes = 0;
    std::vector<C2String> lines;
};

// A menu whose windows are the lobby probe and the two windows the lobby replaces.
class CSessionLobbyMenuCore : public CGLMenuCore
{
public:
    // The two extra windows are there so that a test can look them up and see them hidden when the
    // lobby opens.
    void CreateWindows() override
    {
        lobby = new CSessionLobbyProbe(m_UI);
        AddWindow(lobby);
        for (uint32_t id : {WindowId::MenuConnecting, WindowId::MenuGameList})
            AddWindow(new CTestWindow(m_UI, id));
    }
    // Null until CreateWindows has run. The pointer is for looking only; the window is handed to
    // the menu by AddWindow.
    CSessionLobbyProbe* lobby = nullptr;
};

class ClientSessionTest : public ::testing::Test
{
protected:
    ClientSessionTest()
    {
        C2ConstArray::RegisterGameConstants();
        // The id counters are shared by the whole process, so ids would otherwise depend on the
        // tests that ran earlier.
        CIDHolder::ResetIdCounters();
        core = CMainCore::GetInstance(true);
        profile = new CCharacterProfile();
        auto* state = new C2GameStateData();
        state->characterName = u"Tess";
        state->hero.unitType = kSessionHeroType;
        profile->SetGameState(state);
        profile->SetCurrentMapPath(C2String(u"Vale"));
        // The profile goes in with its state and map path already set. "Vale" is the map being
        // played, which the handover and map change tests compare against.
        core->SetProfile(profile);
        core->SetEntityManager(new CEntityManager(&SessionUnitTypes()));
        core->SetQuadNet(MakeOpenNet(40, 40, 50.0f).release());
        battle = new CGLBattleCore();
        core->SetBattleCore(battle);
        control = new CClientGameControl();
        core->SetGameControl(control);
        control->SetNetwork(&network);
        control->SetOwnUserId(2);
        control->SetRealmMasterId(3);
        // Indexing creates the entry. Messages about a user without an entry are ignored, so users
        // 1, 2 and 3 have to exist before the first message arrives.
        for (uint32_t id : {1u, 2u, 3u})
            control->GetUsers()[id].m_UserId = id;
        // The tests begin in a battle; those that need the menu switch the mode through OpenMenu.
        CMainCore::SetCoreModeForTest(CMainCore::kModeLevel);
    }
    ~ClientSessionTest() override
    {
        // Both modes are static and would carry over into the next test; a map change, for
        // example, leaves the next mode at kModeLevel.
        CMainCore::SetCoreModeForTest(CMainCore::kModeNone);
        CMainCore::SetNextCoreMode(CMainCore::kModeNone);
        CMainCore::DestroyInstance();
        C2ConstArray::RegisterGameConstants();
    }

    // Feeds the block straight to the client's message entry, with no transport in between. The
    // sender is whatever the test claims: 0 for the server, 3 for the realm master, 4 for another
    // peer.
    void Receive(uint32_t sender, const Bytes& block)
    {
        control->OnMessage(sender, block.data(), static_cast<uint32_t>(block.size()));
    }
    // The menu runs with its lobby shown (or not).
    CSessionLobbyProbe* OpenMenu(bool lobbyShown)
    {
        auto* menu = new CSessionLobbyMenuCore();
        core->SetMenuCore(menu);
        // CreateUI has to come before the lobby is used, since it is what creates the windows and
        // sets the lobby pointer.
        menu->CreateUI();
        CMainCore::SetCoreModeForTest(CMainCore::kModeMenu);
        if (lobbyShown)
            menu->lobby->Show(true);
        return menu->lobby;
    }
    // What went to a realm this machine does not hold, through the server.
    std::vector<Bytes> SentToRealmOf(int32_t id) const
    {
        std::vector<Bytes> found;
        for (const auto& call : network.CallsOf("Send"))
        {
            SGCM_ClientToRealm envelope;
            // The envelope is read first, and the inner id is looked at only if that succeeded.
            // Other sends, such as a plain PLAYER_INFO, are skipped here.
            if (ReadClientToRealm(call.block.data(), static_cast<uint32_t>(call.block.size()), envelope) &&
                GetGameMessageBlockId(envelope.m_Inner, envelope.m_InnerLength) == id)
                found.emplace_back(envelope.m_Inner, envelope.m_Inner + envelope.m_InnerLength);
        }
        return found;
    }
    // Looks at the outer id alone. A block wrapped for the realm counts under its envelope's id
    // and is not found here; SentToRealmOf is for those.
    std::vector<Bytes> SentOf(int32_t id) const
    {
        std::vector<Bytes> found;
        for (const auto& call : network.CallsOf("Send"))
            if (GetGameMessageBlockId(call.block.data(), static_cast<uint32_t>(call.block.size())) == id)
                found.push_back(call.block);
        return found;
    }

    // Writes the payload in the order the client reads it: user, hero id, companion id, an int32,
    // then the short form of the character's state. A companion id of 0 means the hero comes
    // alone.
    Bytes CreateCharacter(uint16_t user, uint16_t hero, uint16_t companion, const char16_t* name)
    {
        C2GameStateData state;
        state.characterName = name;
        state.hero.unitType = kSessionHeroType;
        state.hero.position = D3DXVECTOR2(300.0f, 400.0f);
        state.hero.direction = D3DXVECTOR2(1.0f, 0.0f);
        C2Archive archive;
        archive.WriteInt16(user);
        archive.WriteInt16(hero);
        archive.WriteInt16(companion);
        archive.WriteInt32(0);
        state.SerializeShortForm(archive);
        return SessionPack(EGCM_CREATE_CHARACTER, archive);
    }

    CRecordingNetwork network; // outlives the game control the core deletes
    CMainCore* core = nullptr;
    CCharacterProfile* profile = nullptr;
    CGLBattleCore* battle = nullptr;
    CClientGameControl* control = nullptr;
};

// Goes through the message's own struct, so the layout of the record is the one the protocol code
// produces and not a copy kept in the test.
Bytes SessionPlayerJoined(uint16_t user)
{
    SGCM_PlayerJoined joined;
    joined.m_Name = C2String(u"Ann");
    joined.m_UserId = user;
    const auto record = joined.ToRecord();
    return Bytes(record.Data(), record.Data() + record.Size());
}

TEST_F(ClientSessionTest, PlayerJoinedIntroducesTheOwnUserAndRefreshesAShownLobbyForOthers)
{
    struct Case
    {
        const char* what;
        bool menu;
        bool shown;
        uint16_t user;
        size_t playerInfos;
        int32_t refreshes;
    };
    // The last three cases use user 4, who is not the own user. They differ just in the mode and
    // in whether the lobby is visible, which are the two conditions for a refresh.
    const Case cases[] = {
        {"the own id: introduced, no refresh", true, true, 2, 1, 0},
        {"another user, lobby shown", true, true, 4, 0, 1},
        {"another user, lobby hidden", true, false, 4, 0, 0},
        {"another user in the battle", false, false, 4, 0, 0},
    };
    for (const Case& c : cases)
    {
        network.calls.clear();
        // Stays null for the battle case, where there is no lobby to count refreshes; that case
        // checks only that no introduction is sent.
        CSessionLobbyProbe* lobby = nullptr;
        if (c.menu)
            lobby = OpenMenu(c.shown);
        else
            CMainCore::SetCoreModeForTest(CMainCore::kModeLevel);
        Receive(0, SessionPlayerJoined(c.user));
        // The own id coming back from the server is the cue to introduce oneself, so exactly one
        // PLAYER_INFO goes out for user 2 and none for user 4.
        EXPECT_EQ(SentOf(EGCM_PLAYER_INFO).size(), c.playerInfos) << c.what;
        if (lobby != nullptr)
        {
            EXPECT_EQ(lobby->refreshes, c.refreshes) << c.what;
        }
    }
}

TEST_F(ClientSessionTest, TheLobbyOpensWithTheHostedGamesSettingsAndTakesMembersNamesAndChat)
{
    // The lobby starts hidden, so its visibility further down can only come from INIT_LOBBY.
    CSessionLobbyProbe* lobby = OpenMenu(false);
    SGameModeSettings settings;
    settings.m_Type = 4;
    settings.m_Map = C2String(u"GameMode\\Arena");
    settings.m_ScoreLimit = 30;
    settings.m_TimeLimit = 600000;
    settings.m_PlayerLimit = 6;
    C2Archive init;
    settings.WriteLobby(init);
    Receive(0, SessionPack(EGCM_INIT_LOBBY, init));
    ASSERT_NE(control->GetGameModeInfo(), nullptr);
    const SGameModeSettings& held = control->GetGameModeInfo()->GetSettings();
    EXPECT_EQ(held.m_Type, 4);
    EXPECT_TRUE(held.m_Map.Equals(u"GameMode\\Arena"));
    EXPECT_EQ(held.m_ScoreLimit, 30);
    EXPECT_EQ(held.m_TimeLimit, 600000);
    EXPECT_EQ(held.m_PlayerLimit, 6);
    EXPECT_TRUE(lobby->IsVisible());
    CGLMenuCore* menu = core->GetMenuCore();
    EXPECT_FALSE(menu->FindWindow(WindowId::MenuConnecting)->IsVisible());
    EXPECT_FALSE(menu->FindWindow(WindowId::MenuGameList)->IsVisible());

    // Members by team: two teams, the second empty.
    C2Archive teams;
    // Reads as two teams: team 1 with two members, users 2 and 3, then team 2 with a count of 0.
    // The empty team must still appear in the map.
    teams.WriteInt32(2);
    teams.WriteInt32(1);
    teams.WriteInt32(2);
    teams.WriteInt32(2);
    teams.WriteInt32(3);
    teams.WriteInt32(2);
    teams.WriteInt32(0);
    Receive(0, SessionPack(EGCM_REFRESH_LOBBY, teams));
    ASSERT_EQ(lobby->members.size(), 1u);
    ASSERT_TRUE(lobby->members[0].Contains(1));
    EXPECT_EQ(lobby->members[0].Get(1).GetCount(), 2);
    EXPECT_EQ(lobby->members[0].Get(1)[1], 3u);
    EXPECT_EQ(lobby->members[0].Get(2).GetCount(), 0);
    // A member count past the bytes left: nothing reaches the window.
    C2Archive huge;
    huge.WriteInt32(1);
    huge.WriteInt32(1);
    // Announces 2147483647 members while a single id follows. The count has to be held against the
    // remaining bytes before it is used, and the whole message is dropped, not just the team.
    huge.WriteInt32(0x7FFFFFFF);
    huge.WriteInt32(2);
    Receive(0, SessionPack(EGCM_REFRESH_LOBBY, huge));
    EXPECT_EQ(lobby->members.size(), 1u);

    // A name is cut to 79 units.
    C2Archive info;
    info.WriteInt16(static_cast<uint16_t>(3));
    info.WriteString(C2String(std::u16string(100, u'x').c_str()));
    Receive(0, SessionPack(EGCM_PLAYER_INFO, info));
    EXPECT_EQ(control->FindUser(3)->m_Name.GetLength(), 79);
    // The counter has run since the lobby was made, so this is the total after all the messages so
    // far.
    EXPECT_EQ(lobby->refreshes, 1);

    C2Archive chat;
    chat.WriteString(C2String(u"Bo: hi"));
    Receive(0, SessionPack(EGCM_CHAT, chat));
    // Sender 4 is neither the server nor the realm master, so this line is dropped and the count
    // below stays at 1.
    Receive(4, SessionPack(EGCM_CHAT, chat)); // a player's line goes through the host, which names it
    ASSERT_EQ(lobby->lines.size(), 1u);
    EXPECT_TRUE(lobby->lines[0].Equals(u"Bo: hi"));
    Receive(3, SessionPack(EGCM_CHAT, chat)); // the realm master speaks its conversations
    ASSERT_EQ(lobby->lines.size(), 2u);
    // Takes the master's line off again, so that the list is back at one entry and a line added
    // during the battle would show as a second.
    lobby->lines.pop_back();
    CMainCore::SetCoreModeForTest(CMainCore::kModeLevel);
    Receive(0, SessionPack(EGCM_CHAT, chat));
    EXPECT_EQ(lobby->lines.size(), 1u) << "in a battle the line goes to the battle chat";
}

TEST_F(ClientSessionTest, PingsNotListingTheOwnUserGiveTheHostsUserPingZeroUnlessOwnIsTheHost)
{
    struct Case
    {
        const char* what;
        uint32_t own;
        std::vector<std::pair<uint16_t, int32_t>> pings;
        int32_t hostPing;
        int32_t user3Ping;
    };
    // With own user 2 and pings {1: 55, 2: 40}, the host's entry ends at 40: the client's own ping
    // is shown on the host's user and overrides the 55. If the own id is missing from the list it
    // becomes 0. When the client is user 1 itself, the entry is treated like any other.
    const Case cases[] = {
        {"own listed: the host's user shows it", 2, {{2, 40}, {3, 70}}, 40, 70},
        {"own not listed: 0", 2, {{3, 70}}, 0, 70},
        {"the own ping wins over the host's own entry", 2, {{1, 55}, {2, 40}}, 40, 999},
        {"own is the host: its listed ping stands", 1, {{1, 55}, {3, 70}}, 55, 70},
        {"own is the host, unlisted: unchanged", 1, {{3, 70}}, 999, 70},
    };
    for (const Case& c : cases)
    {
        control->SetOwnUserId(c.own);
        // 999 is in none of the lists, so it marks a ping the message didn't touch, as for user 3
        // in the third case.
        for (auto& user : control->GetUsers())
            user.second.m_Ping = 999;
        C2Archive archive;
        archive.WriteInt32(static_cast<int32_t>(c.pings.size()));
        for (const auto& [user, ping] : c.pings)
        {
            archive.WriteInt16(user);
            archive.WriteInt32(ping);
        }
        Receive(0, SessionPack(EGCM_USER_PINGS, archive));
        EXPECT_EQ(control->FindUser(1)->m_Ping, c.hostPing) << c.what;
        EXPECT_EQ(control->FindUser(3)->m_Ping, c.user3Ping) << c.what;
    }
}

TEST_F(ClientSessionTest, CreateCharacterMakesTheHeroOnceAndRaisesTheIdCounterToAtLeastItsSuccessor)
{
    struct Case
    {
        uint32_t counterBefore;
        uint16_t hero;
        uint32_t counterAfter;
    };
    // Hero 7 needs a counter of at least 8, so 3 is raised to 8. Hero 9 would need 10, but the
    // counter is already at 40 and must not be lowered, or ids in use could be given out again.
    const Case cases[] = {{3, 7, 8}, {40, 9, 40}};
    for (const Case& c : cases)
    {
        // The user's earlier hero leaves first: a user gets a new hero only once its own is gone.
        CGameMessageRecord<4> leave(EGCM_REMOVE_CHARACTER);
        // The user id follows the two-byte message id, hence offset 2 in a record of 4 bytes.
        leave.Put<2>(static_cast<uint16_t>(3));
        Receive(0, SessionBlockOf(leave));
        // Set after the old hero has left and right before the new one arrives, so the value
        // checked below is the effect of CREATE_CHARACTER alone.
        CIDHolder::IdCounters().Set(EID_SOLDIER, c.counterBefore);
        // Counted after the removal; in the second round hero 7 is already gone, so one more hero
        // is expected each time.
        const int32_t heroes = CMainCore::FindEntityManager()->m_Heroes.GetCount();
        Receive(3, CreateCharacter(3, c.hero, 0, u"Ann"));
        CHero* hero = CMainCore::FindEntityManager()->GetHero(c.hero);
        ASSERT_NE(hero, nullptr) << c.hero;
        EXPECT_EQ(CMainCore::FindEntityManager()->m_Heroes.GetCount(), heroes + 1) << "companion 0: the hero alone";
        EXPECT_EQ(CIDHolder::IdCounters().Get(EID_SOLDIER), c.counterAfter) << c.hero;
        EXPECT_EQ(control->FindUser(3)->m_HeroId, c.hero);
        EXPECT_EQ(control->FindUser(3)->m_CompanionId, 0);
    }

    // The same hero again: ignored, the user's game state stays.
    Receive(3, CreateCharacter(3, 9, 0, u"Impostor"));
    // The message repeats hero 9 under another name, so an overwritten state would show in the
    // name even though the id is the same.
    EXPECT_TRUE(control->FindUser(3)->m_GameState.characterName.Equals(u"Ann"));
    EXPECT_EQ(control->FindUser(3)->m_HeroId, 9);
    // Another hero for a user whose hero stands: ignored, so that no hero is
    // left to no user.
    Receive(3, CreateCharacter(3, 12, 13, u"Second"));
    // Neither the hero nor its companion may appear: the refusal has to come before the first of
    // the two is made.
    EXPECT_EQ(CMainCore::FindEntityManager()->GetHero(12), nullptr);
    EXPECT_EQ(CMainCore::FindEntityManager()->GetHero(13), nullptr);
    EXPECT_EQ(control->FindUser(3)->m_HeroId, 9);
    // An unknown user, and a direct peer that is not the master: nothing made.
    Receive(3, CreateCharacter(8, 20, 0, u"Nobody"));
    // User 3 exists, so the sender is what decides here, though the standing hero 9 would also
    // block a second one.
    Receive(4, CreateCharacter(3, 21, 0, u"Forger"));
    EXPECT_EQ(CMainCore::FindEntityManager()->GetHero(20), nullptr);
    EXPECT_EQ(CMainCore::FindEntityManager()->GetHero(21), nullptr);

    // REMOVE_CHARACTER takes the hero out and resets the user's character;
    // a realm master cannot remove the character of a user on another map.
    control->GetUsers()[7].m_UserId = 7;
    // An id without an object behind it. If the removal were accepted, the user's record would be
    // reset to 0, which is what the check looks for.
    control->GetUsers()[7].m_HeroId = 500; // not held here
    CGameMessageRecord<4> removeFar(EGCM_REMOVE_CHARACTER);
    removeFar.Put<2>(static_cast<uint16_t>(7));
    Receive(3, SessionBlockOf(removeFar));
    EXPECT_EQ(control->FindUser(7)->m_HeroId, 500);
    CGameMessageRecord<4> remove(EGCM_REMOVE_CHARACTER);
    remove.Put<2>(static_cast<uint16_t>(3));
    // Sent by the server this time. The hero leaves the entity manager and the user's record lets
    // go of its id, which opens the way for a new hero.
    Receive(0, SessionBlockOf(remove));
    EXPECT_EQ(CMainCore::FindEntityManager()->GetHero(9), nullptr);
    EXPECT_EQ(control->FindUser(3)->m_HeroId, 0);
}

TEST_F(ClientSessionTest, CharacterStatChangeActsOnlyOnTheNamedUsersOwnHero)
{
    // The master creates hero 9 for user 3 and hero 11 for user 1, so that a message can name an
    // existing user together with somebody else's existing hero.
    Receive(3, CreateCharacter(3, 9, 0, u"Ann"));
    Receive(3, CreateCharacter(1, 11, 0, u"Host"));
    ASSERT_NE(CMainCore::FindEntityManager()->GetHero(9), nullptr);
    ASSERT_NE(CMainCore::FindEntityManager()->GetHero(11), nullptr);
    const int32_t ownLevel = control->FindUser(3)->m_GameState.hero.level;
    const int32_t otherLevel = control->FindUser(1)->m_GameState.hero.level;
    // Level 12 is the value the messages carry; if the hero started there, an applied change could
    // not be told from a dropped one.
    ASSERT_NE(ownLevel, 12);
    struct Case
    {
        const char* what;
        uint32_t sender;
        uint16_t user;
        uint16_t unit;
        bool applied;
    };
    // The accepted message has to stay last. It raises the level to 12 for good, and a dropped
    // case after it would still expect the old level.
    const Case cases[] = {
        {"another user's hero: dropped", 3, 3, 11, false},
        {"an unknown user: dropped", 3, 8, 9, false},
        {"a direct peer that is not the master: dropped", 4, 3, 9, false},
        {"the user's own hero", 3, 3, 9, true},
    };
    for (const Case& c : cases)
    {
        C2CharacterData record;
        record.unitType = kSessionHeroType;
        record.level = 12;
        C2Archive archive;
        archive.WriteInt16(c.user);
        archive.WriteInt16(c.unit);
        record.Serialize(archive);
        Receive(c.sender, SessionPack(EGCM_CHARACTER_STAT_CHANGE, archive));
        // Both users are checked each time, so a change written to the wrong one, such as the
        // owner of unit 11, is caught too.
        EXPECT_EQ(control->FindUser(3)->m_GameState.hero.level, c.applied ? 12 : ownLevel) << c.what;
        EXPECT_EQ(control->FindUser(1)->m_GameState.hero.level, otherLevel) << c.what;
    }
    // The change must reach the hero standing in the world as well as the state kept in the user's
    // record.
    EXPECT_EQ(CMainCore::FindEntityManager()->GetHero(9)->GetLevel(), 12);
}

TEST_F(ClientSessionTest, MapInfoHoldsTheChangeResetsCharactersAndLoadsTheMapUnlessItsNameLeavesTheGame)
{
    struct Case
    {
        const char* what;
        int32_t id;
        const char16_t* map;
        bool changes;
    };
    // The order matters: the refused names come first, because their checks expect master 3 and
    // map "Vale" from the fixture, and MAP_INFO with "Ford" replaces both.
    const Case cases[] = {
        {"MAP_INFO with a name that climbs out", EGCM_MAP_INFO, u"..\\x", false},
        {"MAP_INFO with a host path", EGCM_MAP_INFO, u"/etc/x", false},
        {"INIT_CHANGE_MAP with a name that climbs out", EGCM_INIT_CHANGE_MAP, u"..\\x", false},
        {"INIT_CHANGE_MAP", EGCM_INIT_CHANGE_MAP, u"Ford", true},
        {"MAP_INFO", EGCM_MAP_INFO, u"Ford", true},
    };
    for (const Case& c : cases)
    {
        // Drops what the previous case left, so a pending change found below comes from this
        // message.
        control->ReplacePendingMapChange(nullptr);
        // No hero with id 50 exists; the number only has to be nonzero for the reset to 0 to be
        // visible.
        control->GetUsers()[3].m_HeroId = 50;
        CMainCore::SetNextCoreMode(CMainCore::kModeNone);
        C2Archive archive;
        archive.WriteString(C2String(c.map));
        archive.WriteString(C2String(u"Gate"));
        archive.WriteVector2(D3DXVECTOR2(5.0f, 6.0f));
        // Both messages begin with the map, the entry name and a point. MAP_INFO goes on with the
        // new master and the map's description, INIT_CHANGE_MAP with a single float.
        if (c.id == EGCM_MAP_INFO)
        {
            archive.WriteInt32(4);
            C2MapData description;
            description.name = c.map;
            description.Serialize(archive);
        }
        else
            archive.WriteFloat(250.0f);
        Receive(0, SessionPack(c.id, archive));
        const CClientGameControl::SMapChange* change = control->GetPendingMapChange();
        EXPECT_EQ(change != nullptr, c.changes) << c.what;
        // A refused name must leave no trace: no pending change, no new master, no new current map
        // and no switch of the core mode.
        if (change == nullptr)
        {
            EXPECT_EQ(control->GetRealmMasterId(), 3u) << c.what;
            EXPECT_TRUE(profile->GetCurrentMapPath().Equals(u"Vale")) << c.what;
            EXPECT_EQ(CMainCore::GetNextCoreMode(), CMainCore::kModeNone) << c.what;
            continue;
        }
        EXPECT_TRUE(change->m_Map.Equals(u"Ford")) << c.what;
        if (c.id != EGCM_MAP_INFO)
            continue;
        // A delay of -1 keeps the change waiting instead of counting down, so the entry place is
        // still known when the server asks for the character.
        EXPECT_EQ(change->m_Delay, -1.0f) << "held until the character is asked for";
        EXPECT_EQ(control->GetRealmMasterId(), 4u);
        EXPECT_TRUE(profile->GetCurrentMapPath().Equals(u"Ford"));
        EXPECT_EQ(control->FindUser(3)->m_HeroId, 0) << "characters reset";
        EXPECT_EQ(CMainCore::GetNextCoreMode(), CMainCore::kModeLevel);
    }
}

// A game continued where it was saved: the map's description names the
// saved place, and the answer to the request for the character still names it
// after a load that took longer than half a minute of frames.
TEST_F(ClientSessionTest, TheCharacterIsAskedForAtTheHeldPlaceHoweverLongTheMapLoads)
{
    C2Archive info;
    info.WriteString(C2String(u"Ford"));
    info.WriteString(C2String());
    info.WriteVector2(D3DXVECTOR2(217.0f, 159.0f));
    info.WriteInt32(4);
    C2MapData description;
    description.name = u"Ford";
    description.Serialize(info);
    Receive(0, SessionPack(EGCM_MAP_INFO, info));
    // 1500 frames of 30 ms make 45 seconds. The held change must not run out during them.
    for (int32_t frame = 0; frame < 1500; ++frame)
        control->UpdateMapChange(30.0f);

    // A record of 2 bytes is the id alone; the request carries no fields.
    Receive(0, SessionBlockOf(CGameMessageRecord<2>(EGCM_REQUEST_CHARACTER_INFO)));
    // The answer is meant for the realm of master 4, which is not on this machine, so it leaves
    // wrapped for the server.
    const std::vector<Bytes> answers = SentToRealmOf(EGCM_CHARACTER_INFO);
    ASSERT_EQ(answers.size(), 1u);
    C2Archive answer;
    UnpackGameMessageArchive(answers[0].data(), static_cast<uint32_t>(answers[0].size()), answer);
    // Starts with text so that a field left unread would not pass the length check below.
    C2String entry(u"unread");
    D3DXVECTOR2 point(0.0f, 0.0f);
    answer.SerializeString(entry);
    answer.ReadVector2(point);
    // Checked before the values, since a short answer could leave them without meaning.
    ASSERT_FALSE(answer.HasOverrun());
    EXPECT_EQ(entry.GetLength(), 0);
    EXPECT_EQ(point.x, 217.0f);
    EXPECT_EQ(point.y, 159.0f);
    EXPECT_EQ(control->GetPendingMapChange(), nullptr) << "the request takes the held change";
}

TEST_F(ClientSessionTest, ANewMasterElsewhereGetsThisClientsOwnLootAndTheLootLeaves)
{
    CGameObjectManager* objects = battle->GetGameObjectManager();
    ASSERT_NE(objects, nullptr);
    // Two pieces with an owner and one without, so the number of records in the report (2) differs
    // from the number of pieces on the map (3).
    for (uint32_t owner : {9u, 0u, 9u})
    {
        auto* loot =
            new CLootObject(SLootItem{LOOT_GOLD, 25, 0, 0, 0}, D3DXVECTOR2(10.0f, 20.0f), D3DXVECTOR2(0.0f, 1.0f));
        loot->SetOwner(owner);
        objects->GetLoot().Add(loot);
    }
    C2Archive archive;
    // For a master elsewhere the payload ends after the user id; the user list and the map's state
    // are added when the receiver itself takes over.
    archive.WriteInt16(static_cast<uint16_t>(4));
    Receive(0, SessionPack(EGCM_SET_REALM_MASTER, archive));
    EXPECT_EQ(control->GetRealmMasterId(), 4u);
    // All three pieces leave, including the one with no owner, which is not reported.
    EXPECT_EQ(objects->GetLoot().GetCount(), 0);
    const std::vector<Bytes> reports = SentToRealmOf(EGCM_PLAYER_SPECIFIC_MAP_DATA);
    ASSERT_EQ(reports.size(), 1u);
    int32_t records = -1;
    // The count follows the two-byte id. It is copied out because offset 2 is not aligned for an
    // int32, and -1 could not be mistaken for a count.
    std::memcpy(&records, reports[0].data() + 2, 4);
    EXPECT_EQ(records, 2) << "the loot with an owner";
    EXPECT_EQ(control->GetLocalRealm(), nullptr);
}

TEST_F(ClientSessionTest, BecomingMasterTakesTheUsersAndTheHandedOverState)
{
    // A cut user list changes nothing.
    C2Archive cut;
    // Names this client as master and announces three users but lists one. The role must not
    // change before the list has been read in full.
    cut.WriteInt16(static_cast<uint16_t>(2));
    cut.WriteInt32(3);
    cut.WriteInt32(1);
    Receive(0, SessionPack(EGCM_SET_REALM_MASTER, cut));
    EXPECT_EQ(control->GetLocalRealm(), nullptr);
    EXPECT_EQ(control->GetRealmMasterId(), 3u);

    // Two triggers share a name but for its case; a third keeps its flag.
    CGameObjectManager* objects = battle->GetGameObjectManager();
    ASSERT_NE(objects, nullptr);
    for (const char16_t* name : {u"Gate", u"GATE", u"Ford"})
    {
        C2TriggerData record;
        record.name = name;
        auto* trigger = new CTrigger(record);
        // Switched off by hand, so a trigger found active later was switched on by the handover.
        trigger->SetActive(false);
        objects->GetTriggers().Add(trigger);
    }
    // Builds the whole handover: the new master (this client), the users 1 and 2, an int32, the
    // hash of the map's name, the trigger flags by name hash, and a closing int32 of 0.
    auto handOver = [](const char16_t* map) {
        C2Archive archive;
        archive.WriteInt16(static_cast<uint16_t>(2));
        A2Array<uint32_t> users;
        users.Add(1);
        users.Add(2);
        users.Serialize(archive);
        archive.WriteInt32(500);
        archive.WriteInt32(static_cast<int32_t>(HashName(map)));
        A2Map<uint32_t, bool> triggers;
        // A single entry stands for both "Gate" and "GATE", as the names hash alike whatever their
        // case. Applying it has to reach each trigger with that hash and not stop at the first.
        triggers.Set(HashName(u"gate"), true);
        triggers.Serialize(archive);
        archive.WriteInt32(0);
        return SessionPack(EGCM_SET_REALM_MASTER, archive);
    };
    // The state of another map than the one played here changes nothing.
    Receive(0, handOver(u"ford"));
    EXPECT_EQ(control->GetLocalRealm(), nullptr);
    EXPECT_EQ(control->GetRealmMasterId(), 3u);
    // The map is compared before the trigger flags are applied, so a refused handover doesn't
    // leave them half taken over.
    EXPECT_FALSE(objects->GetTriggers()[0]->IsActive());

    Receive(0, handOver(u"vale"));
    ASSERT_NE(control->GetLocalRealm(), nullptr);
    EXPECT_EQ(control->GetRealmMasterId(), 2u);
    EXPECT_EQ(control->GetLocalRealm()->GetUsers().GetCount(), 2);
    // This client keeps the map, so there is no other master to report its loot to.
    EXPECT_TRUE(SentToRealmOf(EGCM_PLAYER_SPECIFIC_MAP_DATA).empty());
    EXPECT_TRUE(objects->GetTriggers()[0]->IsActive());
    EXPECT_TRUE(objects->GetTriggers()[1]->IsActive());
    // "Ford" is not in the handed-over list. A trigger without an entry keeps its flag instead of
    // being set to a default.
    EXPECT_FALSE(objects->GetTriggers()[2]->IsActive());
}

TEST_F(ClientSessionTest, CreateRealmStoresTheMapWithoutLootAndMastersIt)
{
    // The refused name goes first. Both messages are handled before anything is checked, so the
    // realm found below belongs to "Ford", and the refused one is recognised by its missing
    // description.
    for (const char16_t* map : {u"..\\x", u"Ford"})
    {
        C2MapData description;
        description.name = map;
        // One piece of loot goes in, so the count of 0 in the stored description shows that it was
        // taken out on the way.
        description.lootobjects.Add(C2LootData());
        C2Archive archive;
        archive.WriteString(C2String(map));
        description.Serialize(archive);
        Receive(0, SessionPack(EGCM_CREATE_REALM, archive));
    }
    ASSERT_NE(control->GetLocalRealm(), nullptr);
    EXPECT_EQ(control->GetRealmMasterId(), 2u);
    // Looked up in the profile and not in the message: the description has to be stored under the
    // map's name.
    C2MapData* stored = profile->GetMapDescription(C2String(u"Ford"), false);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->lootobjects.GetCount(), 0);
    EXPECT_EQ(profile->GetMapDescription(C2String(u"..\\x"), false), nullptr);
}

// SERVER_INFO as the host writes it.
Bytes SessionServerInfo(const char16_t* folder)
{
    // The reader takes these fields by position, with no tags between them. Adding, dropping or
    // moving one here shifts all that follow.
    C2Archive archive;
    archive.WriteString(C2String(folder));
    archive.WriteInt8(static_cast<uint8_t>(2));
    archive.WriteInt32(123456);
    A2Array<C2String> waypoints;
    waypoints.Add(C2String(u"Vale;Ford"));
    waypoints.Serialize(archive);
    // One trap cell at (3, 4), written as a count and its coordinates; then one trap by id,
    // written as a count, the key 7 and the cell (5, 6).
    archive.WriteInt32(1);
    archive.WriteInt32(3);
    archive.WriteInt32(4);
    archive.WriteInt32(1);
    archive.WriteInt32(7);
    archive.WriteInt32(5);
    archive.WriteInt32(6);
    archive.WriteString(C2String(u"Lair"));
    // Nine flags, one for each generator slot, with slot 2 alone set, so that a reader off by one
    // slot is noticed.
    for (int32_t slot = 0; slot < 9; ++slot)
        archive.WriteBool(slot == 2);
    archive.WriteInt32(3);
    A2Array<C2QuestData>().Serialize(archive);
    A2Array<C2String> story;
    story.Add(C2String(u"met_ann"));
    story.Serialize(archive);
    A2Array<C2QuestMarkerData>().Serialize(archive);
    // One quest item: the count, the id of its properties (0x55) and a stack of 2.
    archive.WriteInt32(1);
    archive.WriteInt32(0x55);
    archive.WriteInt32(2);
    // The last field of the payload. Even a cut inside this list has to refuse the whole message,
    // though everything before it could be read.
    A2Array<uint32_t> banters;
    banters.Add(9);
    banters.Serialize(archive);
    return SessionPack(EGCM_SERVER_INFO, archive);
}

TEST_F(ClientSessionTest, ServerInfoTakesTheHostsCampaignOnlyWhenWholeAndInsideTheGame)
{
    // A copy, not a reference, because it has to keep the values from before the messages.
    const C2GameStateData before = *profile->GetGameState();
    const Bytes whole = SessionServerInfo(u"");
    // Every cut of the payload, and a folder that climbs out, leave the state as it was.
    for (size_t length = 2; length < whole.size(); ++length)
        Receive(0, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
    Receive(0, SessionServerInfo(u"..\\quests"));
    // A reference this time: the same name shows the untouched state here and the new one after
    // the whole message.
    const C2GameStateData& state = *profile->GetGameState();
    EXPECT_EQ(state.difficulty, before.difficulty);
    EXPECT_EQ(state.waypoints.GetCount(), 0);
    // The clock belongs to the battle and not to the profile's state, so it needs its own check
    // that nothing was applied early.
    EXPECT_EQ(battle->GetGameTimeMs(), 0);

    // The same bytes as in the cuts, now complete, which shows that the refusals above came from
    // the missing end.
    Receive(0, whole);
    EXPECT_EQ(battle->GetGameTimeMs(), 123456);
    EXPECT_EQ(state.difficulty, 2);
    ASSERT_EQ(state.waypoints.GetCount(), 1);
    EXPECT_TRUE(state.waypoints[0].Equals(u"Vale;Ford"));
    ASSERT_EQ(state.lairTrapCells.GetCount(), 1);
    EXPECT_EQ(state.lairTrapCells[0].y, 4);
    ASSERT_TRUE(state.lairTrapsById.Contains(7));
    EXPECT_EQ(state.lairTrapsById.Get(7).x, 5);
    EXPECT_TRUE(state.lair.lairMapName.Equals(u"Lair"));
    // Slot 2 is set and its neighbour is not, which confirms that the flags landed in their own
    // slots.
    EXPECT_TRUE(state.lair.generators.slots[2].built);
    EXPECT_FALSE(state.lair.generators.slots[3].built);
    // The chapter is kept by the quest manager, so the message has to reach beyond the game state.
    EXPECT_EQ(profile->QuestManager->GetChapter(), 3);
    ASSERT_EQ(state.storyData.GetCount(), 1);
    ASSERT_EQ(state.questItems.GetCount(), 1);
    EXPECT_EQ(state.questItems[0].propertiesId, 0x55u);
    EXPECT_EQ(state.questItems[0].stackCount, 2);
}
} // namespace
