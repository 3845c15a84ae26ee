#pragma once
// The base of the multiplayer game modes, which run on the host only: the
// teams, the players' and teams' scores, the respawn timers and the state of
// the match (lobby, starting, running, ended), all announced to the clients
// with game messages. The server's game control owns the one mode, calls it
// every frame and tells it of users joining and leaving. The mode keeps user
// ids only and looks units and users up when it needs them.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"
#include "gamecontrol/protocol/GameModeType.h"
#include "platform/D3DXMath.h"

#include <cstdint>
#include <initializer_list>

class C2Archive;
class CClientGameControl;
class CHero;
class CServerGameControl;
struct SUser;

struct SGameModeTeam
{
    int32_t m_Id = 0; // 1 or 2
    A2Array<uint32_t> m_Members; // user ids
    int32_t m_Score = 0;
};

class CGameModeBase : public CEventHandler
{
public:
    // The match states.
    static constexpr int32_t kStateLobby = 1;
    static constexpr int32_t kStateStarting = 2;
    static constexpr int32_t kStateRunning = 3;
    static constexpr int32_t kStateEnded = 4;
    // ms of game time.
    static constexpr uint32_t kRespawnDelay = 5000;
    static constexpr uint32_t kStartDelay = 5000;
    // The kinds of GAME_MODE_MESSAGE; 4-7 belong to the modes.
    static constexpr int32_t kMessageScored = 0;
    static constexpr int32_t kMessageKilled = 1;
    static constexpr int32_t kMessageWon = 2;
    static constexpr int32_t kMessageTimeLimit = 3;
    static constexpr int32_t kMessageFlagPickedUp = 4;
    static constexpr int32_t kMessageFlagReset = 5;
    static constexpr int32_t kMessageFlagDropped = 6;
    static constexpr int32_t kMessageHill = 7;
    // No arrival point: the entrance decides.
    static constexpr float kNoPoint = 3.4028235e38f;

    explicit CGameModeBase(EGameModeType type);
    CGameModeBase(const CGameModeBase&) = delete;
    CGameModeBase& operator=(const CGameModeBase&) = delete;
    ~CGameModeBase() override;

    // A hero died (event 15, the unit id): the victim's and the killer's
    // users go to OnPlayerKilled; companions and units of no user do not.
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    bool IsEventEnabled() override { return true; }

    virtual void OnUserJoined(uint32_t userId);
    virtual void OnUserLeft(uint32_t userId);
    // After a full game slice went to every realm user, when the host is the
    // realm master.
    virtual void OnGameSliceSent() {}
    // Announces the kill and brings the victim back in 5000 ms, in every state.
    virtual void OnPlayerKilled(uint32_t victimUserId, uint32_t killerUserId);
    // A team id in team modes, else a user id.
    virtual void OnWin(uint32_t winnerId);
    virtual void OnTimeLimit();
    // The mode's own rules of a frame.
    virtual void UpdateMode(float frameTime) = 0;
    virtual void OnStateChanged(int32_t previousState) { (void)previousState; }

    // The server's frame: start, time limit, respawns, then UpdateMode.
    void Update(float frameTime);
    void SetState(int32_t state);
    void StartMatch() { SetState(kStateStarting); }
    void RefreshLobby();

    // Teams and scores.
    SGameModeTeam* FindTeam(uint32_t teamId);
    SGameModeTeam* FindTeamOfUser(uint32_t userId);
    uint32_t GetTeamOfUser(uint32_t userId);
    int32_t GetTeamScore(uint32_t teamId);
    int32_t GetPlayerScore(uint32_t userId) const;
    void AddPlayerScore(uint32_t userId, int32_t points);
    void AddTeamScore(uint32_t userId, uint32_t teamId, int32_t points, bool announce);
    void MoveUserToTeam(uint32_t userId, uint32_t teamId);
    void AssignUserToSmallestTeam(uint32_t userId);
    void CreateTwoTeams();
    // A "Respawn_<team>" point (or "Respawn" without a team) of the current
    // map drawn at random; false, position unchanged, when the map has none.
    bool FindRespawnPoint(uint32_t userId, D3DXVECTOR2& position);
    // Delay 0: resurrects the user's hero and companion and moves them to a
    // respawn point; else the respawn is due after the delay.
    void RespawnUser(uint32_t userId, uint32_t delay);

    bool IsTeamMode() const { return IsTeamGameMode(m_Type); }
    EGameModeType GetType() const { return m_Type; }
    int32_t GetState() const { return m_State; }
    uint32_t GetStateTime() const { return m_StateTime; }
    uint32_t GetStartTime() const { return m_StartTime; }
    int32_t GetTimeLimit() const { return m_TimeLimit; }
    int32_t GetScoreLimit() const { return m_ScoreLimit; }
    int32_t GetMaxPlayers() const { return m_MaxPlayers; }
    const C2String& GetMap() const { return m_Map; }
    const A2Map<uint32_t, SGameModeTeam>& GetTeams() const { return m_Teams; }
    const A2Map<uint32_t, uint32_t>& GetRespawnTimes() const { return m_RespawnTimes; }
    void SetLimits(int32_t timeLimit, int32_t scoreLimit, int32_t maxPlayers, const C2String& map);

protected:
    // Game time in ms (the battle core's); 0 without one.
    static uint32_t Now();
    static CClientGameControl* Client();
    static CServerGameControl* Server();
    static SUser* FindUser(uint32_t userId);
    // The user's hero (not a companion); null when missing.
    static CHero* FindUserHero(uint32_t userId);
    static CHero* FindHero(uint32_t unitId);
    // The client's user ids in ascending order.
    static A2Array<uint32_t> UserIds();
    // An index below count drawn from the main core's generator; 0 without one.
    static int32_t DrawIndex(int32_t count);
    // Shows the effect above the hero (twice its height and 5 more), without
    // end; the instance id, 0 when the hero has no effect component.
    static uint32_t AttachAboveHero(CHero* hero, const C2String& effectFile);

    // Sends to every client and the local one, reliable, channel 0.
    static void SendToAll(const uint8_t* block, uint32_t length, int32_t stateMask);
    static void SendArchiveToAll(int32_t id, const C2Archive& archive, int32_t stateMask);
    // GAME_MODE_MESSAGE: the kind, then the values, to all clients.
    static void SendModeMessage(int32_t kind, std::initializer_list<int32_t> values);
    static void SendPvpSetTeam(uint32_t unitId, uint32_t team);
    static void SendTeleport(uint32_t unitId, const D3DXVECTOR2& point);
    void SendInitLobby(uint32_t userId) const;
    void SendChangeMap(uint32_t userId, const D3DXVECTOR2& point) const;
    // PVP_SET_TEAM for the user's hero and companion, then the teleport to a
    // respawn point when one is found.
    void PlaceUserForMatch(uint32_t userId, uint32_t team);

    int32_t m_State = kStateLobby;
    uint32_t m_StateTime = 0;
    uint32_t m_StartTime = 0; // 0 while not fixed
    int32_t m_TimeLimit = 0;  // ms, 0 none
    int32_t m_ScoreLimit = -1; // -1 none
    C2String m_Map;
    EGameModeType m_Type;
    A2Map<uint32_t, SGameModeTeam> m_Teams;
    A2Map<uint32_t, int32_t> m_PlayerScores;
    int32_t m_MaxPlayers = 16;
    A2Map<uint32_t, uint32_t> m_RespawnTimes; // user id to the game time of the respawn
};
