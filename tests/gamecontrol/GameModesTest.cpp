// The multiplayer game modes: the type key words, the team test and the
// factory; the base's teams, match states, scores and respawns; the kill and
// flag rules of capture the flag, the hill of king of the hill and the
// captains; the server's hooks; and the client's chat lines, hill outline and
// effect files. The modes stand in the small world (users 1 "Ann" and 2 "Bo"
// with their heroes); what the host's server sends reaches the local client,
// where the test records it.
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/CEventHandler.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CClientGameModeInfo.h"
#include "gamecontrol/CGameModeBase.h"
#include "gamecontrol/CGameMode_CTF.h"
#include "gamecontrol/CGameMode_Captain.h"
#include "gamecontrol/CGameMode_Deathmatch.h"
#include "gamecontrol/CGameMode_KingOfTheHill.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/GameModeEffectFiles.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameModeType.h"
#include "gamecontrol/protocol/SGameModeSettings.h"
#include "gamecontrol/protocol/UnitMessageRecords.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/C2Modifier.h"
#include "tests/gamecontrol/HostFixture.h"
#include "tests/gamecontrol/support/SmallWorld.h"
#include "units/components/CComponent_Effect.h"
#include "units/components/CComponent_Modifier.h"
#include "units/hero/CHero.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CTrigger.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using small_world::kHostUser;
using small_world::kRealmUser;

namespace
{
struct SModeHeard
{
    int32_t id;
    std::vector<uint8_t> block;
    // The int32 values after the id (the payloads of 663 and 662).
    std::vector<int32_t> Ints() const
    {
        std::vector<int32_t> out;
        for (size_t at = 2; at + 4 <= block.size(); at += 4)
        {
            int32_t value = 0;
            std::memcpy(&value, block.data() + at, 4);
            out.push_back(value);
        }
        return out;
    }
};
std::vector<SModeHeard> g_modeHeard;

void HearMode(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    g_modeHeard.push_back({block[0] | (block[1] << 8), std::vector<uint8_t>(block, block + length)});
}

std::unique_ptr<CGameModeBase> MakeMode(int32_t type, int32_t scoreLimit = -1, int32_t timeLimit = 0)
{
    SGameModeSettings settings;
    settings.m_Type = type;
    settings.m_Map = u"GameMode\\Arena";
    settings.m_ScoreLimit = scoreLimit;
    settings.m_TimeLimit = timeLimit;
    settings.m_PlayerLimit = 8;
    return std::unique_ptr<CGameModeBase>(settings.CreateGameMode());
}

C2DummyData NamedPoint(const char16_t* name, float x, float y)
{
    C2DummyData point;
    point.name = name;
    point.position = D3DXVECTOR2(x, y);
    return point;
}

// A square trigger of the name centred on the point.
CTrigger* SquareTrigger(const char16_t* name, float x, float y, float half)
{
    C2TriggerData record;
    record.name = name;
    record.active = true;
    record.points.Add(D3DXVECTOR2(x - half, y - half));
    record.points.Add(D3DXVECTOR2(x + half, y - half));
    record.points.Add(D3DXVECTOR2(x + half, y + half));
    record.points.Add(D3DXVECTOR2(x - half, y + half));
    return new CTrigger(record);
}
} // namespace

// ---- types, factory and effect files ----

TEST(GameModeTypes, KeyWordsTeamsFactoryAndEffectFiles)
{
    for (int32_t type = 0; type <= 13; ++type)
        EXPECT_EQ(GameModeTypeFromName(GameModeTypeToName(type)), type) << type;
    EXPECT_EQ(GameModeTypeFromName(u"CTF"), GAME_MODE_CTF);
    EXPECT_EQ(GameModeTypeFromName(u"Team_King_Of_The_Hill"), GAME_MODE_TEAM_KING_OF_THE_HILL);
    EXPECT_EQ(GameModeTypeFromName(u"tag"), GAME_MODE_UNKNOWN);
    EXPECT_EQ(GameModeTypeToName(14), C2String());
    EXPECT_EQ(GameModeTypeToName(-1), C2String());

    struct SCase
    {
        int32_t type;
        bool team;
        bool made; // the factory makes a mode
        int32_t effectFiles;
    };
    const SCase cases[] = {
        {0, false, false, 0}, {1, false, false, 0}, {2, false, true, 0},  {3, true, true, 0},   {4, true, true, 2},
        {5, false, true, 1},  {6, true, true, 1},   {7, true, false, 0},  {8, true, true, 1},   {9, true, false, 0},
        {10, true, false, 0}, {11, false, false, 0}, {12, true, false, 0}, {13, false, false, 0}, {14, false, false, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(IsTeamGameMode(c.type), c.team);
        std::unique_ptr<CGameModeBase> mode = MakeMode(c.type, 30, 60000);
        ASSERT_EQ(mode != nullptr, c.made);
        if (mode != nullptr)
        {
            EXPECT_EQ(mode->GetType(), c.type);
            EXPECT_EQ(mode->GetState(), CGameModeBase::kStateLobby);
            EXPECT_EQ(mode->GetScoreLimit(), 30);
            EXPECT_EQ(mode->GetTimeLimit(), 60000);
            EXPECT_EQ(mode->GetMaxPlayers(), 8);
            EXPECT_EQ(mode->GetMap(), C2String(u"GameMode\\Arena"));
            EXPECT_EQ(mode->GetTeams().GetCount(), c.team ? 2 : 0);
        }
        A2Array<C2String> files;
        SGameModeSettings settings;
        settings.m_Type = c.type;
        CClientGameModeInfo::GetGameModeEffects(settings, files);
        EXPECT_EQ(files.GetCount(), c.effectFiles);
    }
    // The second flag and the captain marker are one effect.
    EXPECT_EQ(GameModeEffectKey(CTFFlag2EffectFile()), GameModeEffectKey(CaptainMarkerEffectFile()));
    EXPECT_NE(GameModeEffectKey(CTFFlag1EffectFile()), GameModeEffectKey(CTFFlag2EffectFile()));
}

// ---- the modes in the small world ----

class GameModesTest : public ::testing::Test
{
protected:
    GameModesTest()
    {
        g_modeHeard.clear();
        world = small_world::LaySmallWorld(battle);
        for (int32_t id : {EGCM_INIT_CHANGE_MAP, EGCM_RESURRECT, EGCM_PVP_SET_TEAM, EGCM_SOLDIER_TELEPORT,
                           EGCM_INIT_LOBBY, EGCM_REFRESH_LOBBY, EGCM_GAME_MODE_MESSAGE})
            world.control->GetMessageTable().Set(id, CGameMessageTable<CClientGameControl>::kArchivePayload,
                                                 GAME_MESSAGE_FROM_ANYONE, HearMode);
        SetNow(1000);
    }
    ~GameModesTest() override { mode.reset(); }

    void SetNow(int32_t ms) { battle.Battle()->SetGameTimeMs(ms); }
    void UseMap(const std::vector<C2DummyData>& points)
    {
        C2MapData map;
        for (const C2DummyData& point : points)
            map.dummy.Add(point);
        battle.Battle()->SetMapDescription(&map);
    }
    // The mode of the type with both users joined (team modes: 1 in team 1, 2 in team 2).
    template <class T = CGameModeBase> T* Start(int32_t type, int32_t scoreLimit = -1)
    {
        mode = MakeMode(type, scoreLimit);
        for (uint32_t user : {kHostUser, kRealmUser})
            mode->OnUserJoined(user);
        g_modeHeard.clear();
        return static_cast<T*>(mode.get());
    }
    void Run()
    {
        mode->SetState(CGameModeBase::kStateRunning);
        g_modeHeard.clear();
    }
    CHero* Hero(uint32_t user) const { return world.heroes[user - 1]; }
    void MoveHero(uint32_t user, float x, float y) { Hero(user)->SetPosition(D3DXVECTOR3(x, y, 0.0f)); }
    static std::vector<std::vector<int32_t>> Heard(int32_t id)
    {
        std::vector<std::vector<int32_t>> out;
        for (const SModeHeard& heard : g_modeHeard)
            if (heard.id == id)
                out.push_back(heard.Ints());
        return out;
    }
    static std::vector<std::vector<int32_t>> ModeMessages(int32_t kind)
    {
        std::vector<std::vector<int32_t>> out;
        for (const std::vector<int32_t>& values : Heard(EGCM_GAME_MODE_MESSAGE))
            if (!values.empty() && values[0] == kind)
                out.emplace_back(values.begin() + 1, values.end());
        return out;
    }
    static std::vector<std::vector<int32_t>> One(std::vector<int32_t> values) { return {values}; }

    CBattleFixture battle;
    small_world::SSmallWorld world;
    std::unique_ptr<CGameModeBase> mode;
};

// A joining user is told the settings (type, map, score limit, time limit,
// player limit) and goes to the smaller team, team 1 on a tie; the lobby
// lists the teams in id order.
TEST_F(GameModesTest, JoiningUsersFillTheSmallerTeamTeamOneOnATie)
{
    mode = MakeMode(GAME_MODE_CTF, 5, 0);
    mode->OnUserJoined(kHostUser);
    ASSERT_EQ(Heard(EGCM_INIT_LOBBY).size(), 1u) << "only the local user hears here";
    C2Archive lobby;
    // The team is chosen first, the user told, then the lobby refreshed.
    ASSERT_EQ(g_modeHeard.size(), 3u);
    EXPECT_EQ(g_modeHeard[0].id, EGCM_REFRESH_LOBBY);
    EXPECT_EQ(g_modeHeard[2].id, EGCM_REFRESH_LOBBY);
    const std::vector<uint8_t>& block = g_modeHeard[1].block;
    UnpackGameMessageArchive(block.data(), static_cast<uint32_t>(block.size()), lobby);
    SGameModeSettings told;
    told.ReadLobby(lobby);
    EXPECT_FALSE(lobby.HasOverrun());
    EXPECT_EQ(told.m_Type, GAME_MODE_CTF);
    EXPECT_EQ(told.m_Map, C2String(u"GameMode\\Arena"));
    EXPECT_EQ(told.m_ScoreLimit, 5);
    EXPECT_EQ(told.m_PlayerLimit, 8);

    mode->OnUserJoined(kRealmUser);
    mode->OnUserJoined(7);
    EXPECT_EQ(mode->GetTeamOfUser(kHostUser), 1u);
    EXPECT_EQ(mode->GetTeamOfUser(kRealmUser), 2u);
    EXPECT_EQ(mode->GetTeamOfUser(7), 1u);
    EXPECT_EQ(Heard(EGCM_REFRESH_LOBBY).back(), (std::vector<int32_t>{2, 1, 2, 1, 7, 2, 1, 2}));
    mode->MoveUserToTeam(7, 2);
    EXPECT_EQ(Heard(EGCM_REFRESH_LOBBY).back(), (std::vector<int32_t>{2, 1, 1, 1, 2, 2, 2, 7}));
    EXPECT_TRUE(Heard(EGCM_PVP_SET_TEAM).empty()) << "teams are set on the units only once the match runs";
}

// Starting sends everybody to the mode's map; running begins 5000 ms after
// every user plays (state 4), and then each user fights alone.
TEST_F(GameModesTest, StartingRunsOnlyFiveSecondsAfterEveryUserPlays)
{
    Start(GAME_MODE_DEATHMATCH);
    world.control->FindUser(kRealmUser)->m_UserState = SUser::kStateChangingMap;
    mode->StartMatch();
    EXPECT_EQ(mode->GetState(), CGameModeBase::kStateStarting);
    EXPECT_EQ(Heard(EGCM_INIT_CHANGE_MAP).size(), 1u) << "the local user's; the remote one's left by transport";

    SetNow(20000);
    mode->Update(16.0f);
    EXPECT_EQ(mode->GetStartTime(), 0u) << "a user still loads";
    world.control->FindUser(kRealmUser)->m_UserState = SUser::kStatePlaying;
    mode->Update(16.0f);
    EXPECT_EQ(mode->GetStartTime(), 25000u);
    SetNow(25000);
    mode->Update(16.0f);
    EXPECT_EQ(mode->GetState(), CGameModeBase::kStateStarting);
    SetNow(25001);
    mode->Update(16.0f);
    EXPECT_EQ(mode->GetState(), CGameModeBase::kStateRunning);
    EXPECT_EQ(mode->GetStateTime(), 25001u);
    // Hero, then companion (none here), per user with its own number as team.
    std::vector<std::pair<uint32_t, uint32_t>> set;
    for (const SModeHeard& heard : g_modeHeard)
    {
        SGCM_PvpSetTeam message;
        if (heard.id == EGCM_PVP_SET_TEAM &&
            SGCM_PvpSetTeam::Read(heard.block.data(), static_cast<uint32_t>(heard.block.size()), message))
            set.emplace_back(message.m_HeroId, message.m_Team);
    }
    EXPECT_EQ(set, (std::vector<std::pair<uint32_t, uint32_t>>{
                       {Hero(kHostUser)->id, 1}, {0, 1}, {Hero(kRealmUser)->id, 2}, {0, 2}}));
    mode->SetState(CGameModeBase::kStateRunning);
    EXPECT_EQ(mode->GetStateTime(), 25001u) << "setting the state it has does nothing";
}

// The score limit: -1 never wins, 0 wins with the first point, a negative
// score never wins; in a team mode the team's score decides.
TEST_F(GameModesTest, ScoreLimits)
{
    struct SCase
    {
        int32_t type;
        int32_t limit;
        int32_t points;
        bool team; // points go to user 1's team
        bool wins;
        int32_t winner;
    };
    const SCase cases[] = {
        {GAME_MODE_DEATHMATCH, -1, 100000, false, false, 0},
        {GAME_MODE_DEATHMATCH, 0, 1, false, true, 1},
        {GAME_MODE_DEATHMATCH, 0, -1, false, false, 0},
        {GAME_MODE_TEAM_DEATHMATCH, 0, 1, false, false, 0}, // a player's score never ends a team game
        {GAME_MODE_TEAM_DEATHMATCH, 0, 1, true, true, 1},
        {GAME_MODE_TEAM_DEATHMATCH, -1, 100000, true, false, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " limit " << c.limit << " points " << c.points);
        Start(c.type, c.limit);
        Run();
        if (c.team)
            mode->AddTeamScore(kHostUser, 1, c.points, false);
        else
            mode->AddPlayerScore(kHostUser, c.points);
        EXPECT_EQ(mode->GetState(), c.wins ? CGameModeBase::kStateEnded : CGameModeBase::kStateRunning);
        EXPECT_EQ(ModeMessages(CGameModeBase::kMessageWon),
                  c.wins ? One({c.winner}) : std::vector<std::vector<int32_t>>{});
    }
}

// The time limit counts from the start of running (0: none); a user joining
// an ended or running match goes straight to the map, at no point when the
// map has no respawn point.
TEST_F(GameModesTest, TimeLimitAndJoiningARunningMatch)
{
    for (const int32_t limit : {0, 10000})
    {
        SCOPED_TRACE(limit);
        SetNow(1000);
        mode = MakeMode(GAME_MODE_DEATHMATCH, -1, limit);
        Run();
        SetNow(11000);
        mode->Update(16.0f);
        EXPECT_EQ(mode->GetState(), CGameModeBase::kStateRunning);
        SetNow(limit == 0 ? 2000000000 : 11001);
        mode->Update(16.0f);
        EXPECT_EQ(mode->GetState(), limit == 0 ? CGameModeBase::kStateRunning : CGameModeBase::kStateEnded);
        EXPECT_EQ(ModeMessages(CGameModeBase::kMessageTimeLimit).size(), limit == 0 ? 0u : 1u);
    }
    g_modeHeard.clear();
    mode->OnUserJoined(kHostUser);
    ASSERT_EQ(Heard(EGCM_INIT_CHANGE_MAP).size(), 1u);
    C2Archive change;
    const std::vector<uint8_t>& block = g_modeHeard.back().block;
    UnpackGameMessageArchive(block.data(), static_cast<uint32_t>(block.size()), change);
    C2String map;
    C2String entrance;
    D3DXVECTOR2 point(0.0f, 0.0f);
    map.Load(change);
    entrance.Load(change);
    change.ReadVector2(point);
    EXPECT_FALSE(change.HasOverrun());
    EXPECT_EQ(map, C2String(u"GameMode\\Arena"));
    EXPECT_EQ(entrance, C2String(u"Entrance_from_fields"));
    EXPECT_EQ(point, D3DXVECTOR2(CGameModeBase::kNoPoint, CGameModeBase::kNoPoint));
}

// A hero's death: the killer is the user of its last attacker; one kill line,
// and 5000 ms later the hero is resurrected as a ghost at a "Respawn" point.
TEST_F(GameModesTest, DeathAnnouncedThenRespawnAtARespawnPoint)
{
    UseMap({NamedPoint(u"Respawn", 600.0f, 650.0f)});
    Start(GAME_MODE_DEATHMATCH);
    Run();
    Hero(kRealmUser)->SetLastDamage(DAMAGE_TYPE_PHYSICAL, 10.0f, false, static_cast<int32_t>(Hero(kHostUser)->id),
                                    10.0f, false);
    CEventHandler::RaiseEvent(E2EVENT_HERO_DIED, Hero(kRealmUser)->id);
    CEventHandler::RaiseEvent(E2EVENT_HERO_DIED, 999); // no such hero
    EXPECT_EQ(ModeMessages(CGameModeBase::kMessageKilled), One({2, 1, 0}));
    EXPECT_EQ(mode->GetPlayerScore(kHostUser), 1);
    EXPECT_EQ(mode->GetRespawnTimes().Get(kRealmUser), 6000u);

    SetNow(6000);
    mode->Update(16.0f);
    EXPECT_TRUE(Heard(EGCM_RESURRECT).empty());
    SetNow(6001);
    mode->Update(16.0f);
    EXPECT_TRUE(mode->GetRespawnTimes().IsEmpty());
    ASSERT_EQ(Heard(EGCM_RESURRECT).size(), 1u);
    EXPECT_TRUE(Hero(kRealmUser)->HasSoldierFlag(SOLDIERFLAG_GHOST));
    std::vector<uint32_t> teleported;
    for (const SModeHeard& heard : g_modeHeard)
    {
        SGCM_SoldierTeleport message;
        if (heard.id == EGCM_SOLDIER_TELEPORT &&
            SGCM_SoldierTeleport::Read(heard.block.data(), static_cast<uint32_t>(heard.block.size()), message))
        {
            teleported.push_back(message.m_SoldierId);
            EXPECT_EQ(message.m_Target, D3DXVECTOR2(600.0f, 650.0f));
        }
    }
    EXPECT_EQ(teleported, (std::vector<uint32_t>{Hero(kRealmUser)->id, 0})) << "hero, then the missing companion";
}

// A death without a killer costs the victim a point, except in king of the hill.
TEST_F(GameModesTest, DeathWithoutKillerCostsAPointExceptOnTheHill)
{
    const std::pair<int32_t, int32_t> cases[] = {
        {GAME_MODE_DEATHMATCH, -1},      {GAME_MODE_TEAM_DEATHMATCH, -1}, {GAME_MODE_CTF, -1},
        {GAME_MODE_KING_OF_THE_HILL, 0}, {GAME_MODE_CAPTAIN, -1},
    };
    for (const auto& [type, score] : cases)
    {
        SCOPED_TRACE(type);
        Start(type);
        Run();
        mode->OnPlayerKilled(kRealmUser, 0);
        EXPECT_EQ(mode->GetPlayerScore(kRealmUser), score);
        EXPECT_EQ(ModeMessages(CGameModeBase::kMessageKilled), One({2, 0, 0}));
    }
}

// Capture the flag: killing a carrier gives 1 + 4, and 1 + 4 + 2 when the
// killer carries a flag too; the victim drops the flag where it stands.
TEST_F(GameModesTest, CtfKillScoring)
{
    UseMap({NamedPoint(u"ctf_flag_1", 100.0f, 400.0f), NamedPoint(u"ctf_flag_2", 500.0f, 400.0f)});
    auto* ctf = Start<CGameMode_CTF>(GAME_MODE_CTF);
    Run();
    EXPECT_EQ(ctf->GetFlag(0).m_Home, D3DXVECTOR2(100.0f, 400.0f));
    EXPECT_NE(ctf->GetFlag(1).m_EffectInstance, 0u) << "the flag shows on the ground";

    MoveHero(kHostUser, 505.0f, 410.0f); // at the enemy flag
    ctf->UpdateMode(16.0f);
    EXPECT_EQ(ctf->GetFlag(1).m_Carrier, Hero(kHostUser)->id);
    EXPECT_EQ(ctf->GetFlag(1).m_ShownCarrier, Hero(kHostUser)->id) << "the flag rides on its carrier";
    EXPECT_EQ(mode->GetPlayerScore(kHostUser), 2);
    EXPECT_EQ(ModeMessages(CGameModeBase::kMessageFlagPickedUp), One({1}));

    ctf->OnPlayerKilled(kHostUser, kRealmUser);
    EXPECT_EQ(mode->GetPlayerScore(kRealmUser), 1 + 4);
    EXPECT_EQ(ctf->GetFlag(1).m_Carrier, 0u);
    EXPECT_EQ(ctf->GetFlag(1).m_Position, D3DXVECTOR2(505.0f, 410.0f));
    EXPECT_EQ(ctf->GetFlag(1).m_DropTime, 1000u);
    EXPECT_EQ(ModeMessages(CGameModeBase::kMessageFlagDropped), One({1}));

    MoveHero(kRealmUser, 100.0f, 410.0f); // Bo takes the first flag
    ctf->UpdateMode(16.0f);
    ctf->UpdateMode(16.0f); // Ann picks hers up again where it fell
    ASSERT_EQ(ctf->GetFlag(0).m_Carrier, Hero(kRealmUser)->id);
    ASSERT_EQ(ctf->GetFlag(1).m_Carrier, Hero(kHostUser)->id);
    const int32_t before = mode->GetPlayerScore(kRealmUser);
    ctf->OnPlayerKilled(kHostUser, kRealmUser);
    EXPECT_EQ(mode->GetPlayerScore(kRealmUser) - before, 1 + 4 + 2);
}

// A carrier touching its own flag while that flag lies away returns it first;
// the capture follows only at the flag's home.
TEST_F(GameModesTest, CtfOwnFlagAwayIsReturnedBeforeTheCapture)
{
    UseMap({NamedPoint(u"ctf_flag_1", 100.0f, 400.0f), NamedPoint(u"ctf_flag_2", 500.0f, 400.0f)});
    auto* ctf = Start<CGameMode_CTF>(GAME_MODE_CTF, 1);
    Run();
    SCTFFlag& own = ctf->GetFlag(0);
    own.m_AtHome = 0;
    own.m_Position = D3DXVECTOR2(300.0f, 300.0f);
    own.m_DropTime = 1000;
    ctf->GetFlag(1).m_Carrier = Hero(kHostUser)->id;
    MoveHero(kHostUser, 300.0f, 310.0f);
    MoveHero(kRealmUser, 900.0f, 900.0f);
    ctf->UpdateMode(16.0f);
    EXPECT_EQ(own.m_AtHome, 1);
    EXPECT_EQ(own.m_Position, own.m_Home);
    EXPECT_EQ(ModeMessages(CGameModeBase::kMessageFlagReset), One({1}));
    EXPECT_EQ(mode->GetPlayerScore(kHostUser), 5);
    EXPECT_EQ(mode->GetTeamScore(1), 0);
    EXPECT_EQ(ctf->GetFlag(1).m_Carrier, Hero(kHostUser)->id);

    MoveHero(kHostUser, 110.0f, 400.0f);
    ctf->UpdateMode(16.0f);
    EXPECT_EQ(mode->GetTeamScore(1), 1);
    EXPECT_EQ(mode->GetPlayerScore(kHostUser), 5 + 10);
    EXPECT_EQ(ModeMessages(CGameModeBase::kMessageScored), One({1}));
    EXPECT_EQ(ctf->GetFlag(1).m_AtHome, 1);
    EXPECT_EQ(ctf->GetFlag(1).m_Carrier, 0u);
    EXPECT_EQ(ModeMessages(CGameModeBase::kMessageWon), One({1})) << "team 1 reached the limit";
}

// A dropped flag nobody touches goes home 5000 ms after it fell, announced
// without a user ("Flag reset" on the clients).
TEST_F(GameModesTest, CtfDroppedFlagGoesHomeAfterFiveSeconds)
{
    UseMap({NamedPoint(u"ctf_flag_1", 100.0f, 400.0f), NamedPoint(u"ctf_flag_2", 500.0f, 400.0f)});
    auto* ctf = Start<CGameMode_CTF>(GAME_MODE_CTF);
    Run();
    MoveHero(kRealmUser, 900.0f, 900.0f);
    MoveHero(kHostUser, 500.0f, 400.0f);
    ctf->UpdateMode(16.0f);
    MoveHero(kHostUser, 700.0f, 700.0f);
    ctf->DropFlag(ctf->GetFlag(1));
    MoveHero(kHostUser, 900.0f, 100.0f);
    g_modeHeard.clear();
    SetNow(6000);
    mode->Update(16.0f);
    EXPECT_EQ(ctf->GetFlag(1).m_AtHome, 0);
    SetNow(6001);
    mode->Update(16.0f);
    EXPECT_EQ(ctf->GetFlag(1).m_AtHome, 1);
    EXPECT_EQ(ctf->GetFlag(1).m_Position, D3DXVECTOR2(500.0f, 400.0f));
    EXPECT_EQ(ModeMessages(CGameModeBase::kMessageFlagReset), One({0}));
}

// King of the hill on a map with one hill: it gives at most 50 points and
// lives at most 60000 ms; with no other hill the match then ends.
TEST_F(GameModesTest, HillGivesFiftyPointsOrSixtySecondsThenTheMatchEnds)
{
    struct SCase
    {
        bool inside;
        int32_t score;
        int32_t earliestEnd; // ms of running
        int32_t latestEnd;
    };
    for (const SCase& c : {SCase{true, 50, 49 * 1000, 52 * 1000}, SCase{false, 0, 60000, 60000 + 2 * 17}})
    {
        SCOPED_TRACE(c.inside);
        battle.Battle()->GetGameObjectManager()->GetTriggers().DeleteAll();
        battle.Battle()->GetGameObjectManager()->GetTriggers().Add(SquareTrigger(u"gate", 800.0f, 800.0f, 40.0f));
        battle.Battle()->GetGameObjectManager()->GetTriggers().Add(
            SquareTrigger(u"King_Of_The_Hill", 300.0f, 300.0f, 60.0f));
        MoveHero(kHostUser, c.inside ? 300.0f : 700.0f, 300.0f);
        MoveHero(kRealmUser, 700.0f, 700.0f);
        SetNow(1000);
        auto* hill = Start<CGameMode_KingOfTheHill>(GAME_MODE_KING_OF_THE_HILL);
        Run();
        int32_t now = 1000;
        while (mode->GetState() == CGameModeBase::kStateRunning && now < 200000)
        {
            now += 17;
            SetNow(now);
            mode->Update(17.0f);
        }
        EXPECT_EQ(mode->GetState(), CGameModeBase::kStateEnded);
        EXPECT_GE(now - 1000, c.earliestEnd);
        EXPECT_LE(now - 1000, c.latestEnd);
        EXPECT_EQ(mode->GetPlayerScore(kHostUser), c.score);
        EXPECT_EQ(ModeMessages(CGameModeBase::kMessageHill), One({1})) << "the one hill, index 1";
        EXPECT_EQ(hill->GetHill(), 1);
    }
}

// Captain: a captain killing a captain scores 1 + 4 + 9; the fall of a
// team's last captain gives every captain of the other team 10, that team 1
// (announced with user 0), and 5000 ms later everybody is captain again.
TEST_F(GameModesTest, CaptainScoringEliminationAndRestart)
{
    CHero* third = battle.AddHero(world.players[1], D3DXVECTOR3(180.0f, 100.0f, 0.0f));
    SUser& record = world.control->GetUsers().GetOrAdd(3);
    record.m_UserId = 3;
    record.m_Name = u"Cy";
    record.m_HeroId = static_cast<int32_t>(third->id);
    record.m_UserState = SUser::kStatePlaying;
    auto* captain = Start<CGameMode_Captain>(GAME_MODE_CAPTAIN);
    mode->OnUserJoined(3);
    mode->MoveUserToTeam(3, 2);
    Run();
    EXPECT_EQ(captain->GetCaptains().GetCount(), 3);
    auto* modifiers = static_cast<CComponent_Modifier*>(Hero(kRealmUser)->GetComponent(COMPONENT_MODIFIER));
    ASSERT_NE(modifiers, nullptr);
    ASSERT_EQ(modifiers->GetModifiersBySourceKind(EID_WORLD).GetCount(), 1);
    EXPECT_EQ(modifiers->GetModifiersBySourceKind(EID_WORLD)[0].value, 1000.0f);

    captain->OnPlayerKilled(kRealmUser, kHostUser);
    EXPECT_EQ(mode->GetPlayerScore(kHostUser), 1 + 4 + 9);
    EXPECT_FALSE(captain->IsCaptain(kRealmUser));
    EXPECT_EQ(modifiers->GetModifiersBySourceKind(EID_WORLD).GetCount(), 0) << "the captain's bonus goes";
    EXPECT_TRUE(ModeMessages(CGameModeBase::kMessageScored).empty()) << "team 2 still has a captain";

    captain->OnPlayerKilled(3, kHostUser);
    EXPECT_EQ(mode->GetPlayerScore(kHostUser), 2 * (1 + 4 + 9) + 10);
    EXPECT_EQ(mode->GetTeamScore(1), 1);
    EXPECT_EQ(ModeMessages(CGameModeBase::kMessageScored), One({0}));
    EXPECT_EQ(captain->GetRestartTime(), 6000u);

    captain->OnPlayerKilled(kHostUser, 0);
    EXPECT_EQ(mode->GetPlayerScore(kHostUser), 38) << "nothing scores while the restart is pending";
    SetNow(6001);
    mode->Update(16.0f);
    EXPECT_EQ(captain->GetRestartTime(), 0u);
    EXPECT_EQ(captain->GetCaptains().GetCount(), 3);
}

// Every deadline of the modes, set 3000 ms before the game clock wraps past
// 2^32: not due the millisecond before the wrap, due once the clock is past it.
TEST_F(GameModesTest, DeadlinesHoldAcrossTheClocksWrap)
{
    constexpr int32_t kBeforeWrap = -3000; // the clock reads 2^32 - 3000
    struct SCase
    {
        const char* name;
        std::function<void()> arm;
        int32_t dueAfter; // ms after kBeforeWrap
        std::function<bool()> done;
    };
    const SCase cases[] = {
        {"respawn",
         [this] {
             Start(GAME_MODE_DEATHMATCH);
             Run();
             mode->OnPlayerKilled(kRealmUser, kHostUser);
         },
         5000, [this] { return mode->GetRespawnTimes().IsEmpty(); }},
        {"start",
         [this] {
             Start(GAME_MODE_DEATHMATCH);
             mode->StartMatch();
             mode->Update(16.0f);
         },
         5000, [this] { return mode->GetState() == CGameModeBase::kStateRunning; }},
        {"time limit",
         [this] {
             mode = MakeMode(GAME_MODE_DEATHMATCH, -1, 10000);
             Run();
         },
         10000, [this] { return mode->GetState() == CGameModeBase::kStateEnded; }},
        {"dropped flag",
         [this] {
             UseMap({NamedPoint(u"ctf_flag_1", 100.0f, 400.0f), NamedPoint(u"ctf_flag_2", 500.0f, 400.0f)});
             auto* ctf = Start<CGameMode_CTF>(GAME_MODE_CTF);
             Run();
             MoveHero(kRealmUser, 900.0f, 900.0f);
             MoveHero(kHostUser, 500.0f, 400.0f);
             ctf->UpdateMode(16.0f);
             ctf->DropFlag(ctf->GetFlag(1));
             MoveHero(kHostUser, 900.0f, 100.0f);
         },
         5000, [this] { return static_cast<CGameMode_CTF*>(mode.get())->GetFlag(1).m_AtHome != 0; }},
        {"captains' restart",
         [this] {
             auto* captain = Start<CGameMode_Captain>(GAME_MODE_CAPTAIN);
             Run();
             captain->OnPlayerKilled(kRealmUser, kHostUser);
         },
         5000, [this] { return static_cast<CGameMode_Captain*>(mode.get())->GetRestartTime() == 0; }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetNow(kBeforeWrap);
        c.arm();
        ASSERT_FALSE(c.done());
        SetNow(-1);
        mode->Update(16.0f);
        EXPECT_FALSE(c.done()) << "the millisecond before the wrap";
        SetNow(kBeforeWrap + c.dueAfter);
        mode->Update(16.0f);
        EXPECT_FALSE(c.done()) << "at the deadline";
        SetNow(kBeforeWrap + c.dueAfter + 1);
        mode->Update(16.0f);
        EXPECT_TRUE(c.done()) << "past it";
    }
}

// ---- the server's hooks ----

class GameModeServerTest : public HostFixture
{
};

// The server makes its mode once, for types from 2 up; a joining user then
// gets the mode's lobby instead of a map, and a leaving one refreshes it;
// the server's frame runs the mode.
TEST_F(GameModeServerTest, ServerMakesTheModeOnceAndHandsItUsers)
{
    SGameModeSettings settings;
    settings.m_Type = GAME_MODE_COOP;
    server->EnsureGameMode(settings);
    EXPECT_EQ(server->GetGameMode(), nullptr);
    ConnectAndAccept(2, SUser::kStatePlaying);
    EXPECT_EQ(SentTo(2, EGCM_INIT_CHANGE_MAP).size(), 1u);

    settings.m_Type = GAME_MODE_TEAM_DEATHMATCH;
    server->EnsureGameMode(settings);
    CGameModeBase* made = server->GetGameMode();
    ASSERT_NE(made, nullptr);
    settings.m_Type = GAME_MODE_CTF;
    server->EnsureGameMode(settings);
    EXPECT_EQ(server->GetGameMode(), made);

    ConnectAndAccept(3, SUser::kStatePlaying);
    EXPECT_EQ(SentTo(3, EGCM_INIT_LOBBY).size(), 1u);
    EXPECT_TRUE(SentTo(3, EGCM_INIT_CHANGE_MAP).empty());
    EXPECT_EQ(made->GetTeamOfUser(3), 1u);
    const int32_t refreshes = CountHeard(EGCM_REFRESH_LOBBY);
    server->OnConnectionEvent(CServerGameControl::kEventUserLeft, 3, nullptr);
    EXPECT_EQ(CountHeard(EGCM_REFRESH_LOBBY), refreshes + 1);

    made->StartMatch();
    server->Update(16.0f);
    EXPECT_NE(made->GetStartTime(), 0u) << "every user of the client plays";
}

// ---- the client's side ----

class GameModeClientTest : public ::testing::Test
{
protected:
    GameModeClientTest() { world = small_world::LaySmallWorld(battle); }
    void Hold(int32_t type)
    {
        SGameModeSettings settings;
        settings.m_Type = type;
        world.control->ReplaceGameModeInfo(new CClientGameModeInfo(settings));
    }
    static std::vector<uint8_t> ModeMessage(const std::vector<int32_t>& values)
    {
        C2Archive archive;
        for (int32_t value : values)
            archive.WriteInt32(value);
        uint32_t length = 0;
        std::unique_ptr<uint8_t[]> block(PackGameMessageArchive(EGCM_GAME_MODE_MESSAGE, archive, length));
        return std::vector<uint8_t>(block.get(), block.get() + length);
    }

    CBattleFixture battle;
    small_world::SSmallWorld world;
};

// The chat line of each kind; a missing name writes nothing for kinds 0, 1
// and 4, an empty line for a lone winner, and the plain texts for 5 and 6.
TEST_F(GameModeClientTest, ChatLines)
{
    struct SCase
    {
        int32_t type;
        std::vector<int32_t> message; // kind, values
        const char16_t* line;         // null: none
    };
    const SCase cases[] = {
        {GAME_MODE_DEATHMATCH, {0, 1}, u"Ann scored."},
        {GAME_MODE_CTF, {0, 2}, u"Bo scored for his team."},
        {GAME_MODE_CTF, {0, 9}, nullptr},
        {GAME_MODE_DEATHMATCH, {1, 2, 1, 0}, u"Ann killed Bo."},
        {GAME_MODE_DEATHMATCH, {1, 2, 0, 0}, u"Bo died."},
        {GAME_MODE_DEATHMATCH, {1, 2, 9, 0}, nullptr},
        {GAME_MODE_DEATHMATCH, {1, 2, 1}, nullptr}, // short
        {GAME_MODE_DEATHMATCH, {2, 1}, u"Ann won"},
        {GAME_MODE_DEATHMATCH, {2, 9}, u""},
        {GAME_MODE_CAPTAIN, {2, 2}, u"Team 2 won"},
        {GAME_MODE_DEATHMATCH, {3}, u"Time limit hit"},
        {GAME_MODE_CTF, {4, 2}, u"Bo picked up the flag."},
        {GAME_MODE_CTF, {4, 9}, nullptr},
        {GAME_MODE_CTF, {5, 1}, u"Ann reseted the flag."},
        {GAME_MODE_CTF, {5, 0}, u"Flag reset"},
        {GAME_MODE_CTF, {6, 2}, u"Bo dropped the flag."},
        {GAME_MODE_CTF, {6, 0}, u"Flag dropped"},
        {GAME_MODE_CTF, {7, 0}, nullptr},
        {GAME_MODE_CTF, {8, 1}, nullptr},
        {GAME_MODE_CTF, {-1, 1}, nullptr},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.message[0]);
        SGameModeSettings settings;
        settings.m_Type = c.type;
        CClientGameModeInfo info(settings);
        C2Archive archive;
        for (size_t i = 1; i < c.message.size(); ++i)
            archive.WriteInt32(c.message[i]);
        archive.RewindForLoad();
        C2String line;
        const bool written = info.BuildChatLine(c.message[0], archive, *world.control, line);
        EXPECT_EQ(written, c.line != nullptr);
        if (c.line != nullptr)
        {
            EXPECT_EQ(line, C2String(c.line));
        }
    }
}

// GAME_MODE_MESSAGE kind 7 outlines the hill edge by edge; the row takes the
// server only and needs a held description; a bad index outlines nothing.
TEST_F(GameModeClientTest, HillOutlineThroughTheRow)
{
    battle.Battle()->GetGameObjectManager()->GetTriggers().Add(SquareTrigger(u"king_of_the_hill", 300, 300, 50));
    const std::vector<uint8_t> hill = ModeMessage({7, 0});
    world.control->OnMessage(0, hill.data(), static_cast<uint32_t>(hill.size())); // no description: nothing
    Hold(GAME_MODE_KING_OF_THE_HILL);
    CClientGameModeInfo* info = world.control->GetGameModeInfo();
    world.control->SetRealmMasterId(3);
    world.control->OnMessage(3, hill.data(), static_cast<uint32_t>(hill.size()));
    EXPECT_EQ(info->GetHill(), -1) << "a realm master may not send it";
    const std::vector<uint8_t> shortBlock(hill.begin(), hill.end() - 2);
    world.control->OnMessage(0, shortBlock.data(), static_cast<uint32_t>(shortBlock.size()));
    EXPECT_EQ(info->GetHill(), -1);

    world.control->OnMessage(0, hill.data(), static_cast<uint32_t>(hill.size()));
    EXPECT_EQ(info->GetHill(), 0);
    EXPECT_EQ(info->GetHillOutline().GetCount(), 4);
    const std::vector<uint8_t> beyond = ModeMessage({7, 5});
    world.control->OnMessage(0, beyond.data(), static_cast<uint32_t>(beyond.size()));
    EXPECT_EQ(info->GetHill(), -1);
    EXPECT_EQ(info->GetHillOutline().GetCount(), 0);
}

// The level load's effect list gains the held mode's files, nothing without one.
TEST_F(GameModeClientTest, LevelEffectFilesOfTheHeldMode)
{
    A2Array<C2String> files;
    world.control->AddGameModeEffects(files);
    EXPECT_EQ(files.GetCount(), 0);
    Hold(GAME_MODE_CTF);
    world.control->AddGameModeEffects(files);
    ASSERT_EQ(files.GetCount(), 2);
    EXPECT_EQ(files[0], CTFFlag1EffectFile());
    EXPECT_EQ(files[1], CTFFlag2EffectFile());
}
