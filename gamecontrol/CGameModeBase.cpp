/*
 * Runs a match on the host as a state machine whose teams, scores and timers decide which game
 * messages go to the clients. Update moves it forward: it waits for the users to load, ends a
 * match at its time limit, carries out due respawns and then calls UpdateMode. Hero deaths come in
 * as events, are translated from unit ids to user ids and lead to a delayed respawn. Scores can
 * end the match through OnWin, and SetState does the sends that belong to entering a state. Sends
 * go through the local server and do nothing without one.
 */
#include "gamecontrol/CGameModeBase.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2RandomGenerator.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/GameModeEffectFiles.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/StampOrder.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/SGameModeSettings.h"
#include "gamecontrol/protocol/UnitMessageRecords.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "units/components/CComponent_Effect.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "world/CGameObjectManager.h"

#include <memory>

namespace
{
// Masks of user states for the send functions: -1 has all 32 bits set, the lobby mask only the
// lower 24.
constexpr int32_t kAllStates = -1;
constexpr int32_t kLobbyStates = 0x00FFFFFF;
constexpr float kGhostSeconds = 5.0f;
const char16_t* const kModeEntrance = u"Entrance_from_fields";
} // namespace

CGameModeBase::CGameModeBase(EGameModeType type) : m_Type(type)
{
    CEventHandler::Register(this, E2EVENT_HERO_DIED);
}

CGameModeBase::~CGameModeBase() = default; // the event handler's destructor unregisters

void CGameModeBase::SetLimits(int32_t timeLimit, int32_t scoreLimit, int32_t maxPlayers, const C2String& map)
{
    m_TimeLimit = timeLimit;
    m_ScoreLimit = scoreLimit;
    m_MaxPlayers = maxPlayers;
    m_Map = map;
}

// ---- lookups ----

uint32_t CGameModeBase::Now()
{
    // The time is cut to 32 bits, which wrap after about 49.7 days, so deadlines are compared
    // through IsClockPast and not with a plain operator.
    const CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? static_cast<uint32_t>(battle->GetGameTimeMs()) : 0;
}

CClientGameControl* CGameModeBase::Client()
{
    return CMainCore::FindGameControl();
}

CServerGameControl* CGameModeBase::Server()
{
    // The server is reached through the client control of the same process, so null here means
    // that this machine hosts nothing.
    CClientGameControl* client = Client();
    return client != nullptr ? client->GetLocalServer() : nullptr;
}

SUser* CGameModeBase::FindUser(uint32_t userId)
{
    CClientGameControl* client = Client();
    return client != nullptr ? client->FindUser(userId) : nullptr;
}

CHero* CGameModeBase::FindHero(uint32_t unitId)
{
    CEntityManager* entities = CMainCore::FindEntityManager();
    // Id 0 stands for no unit. A user without a hero or companion therefore ends in null without
    // asking the registry.
    return entities != nullptr && unitId != 0 ? entities->GetHero(unitId) : nullptr;
}

CHero* CGameModeBase::FindUserHero(uint32_t userId)
{
    const SUser* user = FindUser(userId);
    return user != nullptr ? FindHero(static_cast<uint32_t>(user->m_HeroId)) : nullptr;
}

A2Array<uint32_t> CGameModeBase::UserIds()
{
    // The ids are copied out so that a caller can send messages while walking them, even if a send
    // changes the client's users.
    A2Array<uint32_t> ids;
    if (CClientGameControl* client = Client())
        for (const auto& entry : client->GetUsers())
            ids.Add(entry.first);
    return ids;
}

int32_t CGameModeBase::DrawIndex(int32_t count)
{
    int32_t index = 0;
    if (CMainCore* core = CMainCore::FindInstance())
        if (C2RandomGenerator* random = core->GetRandomGenerator())
            index = random->RandInt(RG_CAMPAIGN, count);
    // An index out of range falls back to 0. That is also the answer for a count of 0, so callers
    // must rule out an empty list first, as FindRespawnPoint does.
    return index >= 0 && index < count ? index : 0;
}

uint32_t CGameModeBase::AttachAboveHero(CHero* hero, const C2String& effectFile)
{
    auto* effects = hero != nullptr ? static_cast<CComponent_Effect*>(hero->GetComponent(COMPONENT_EFFECT)) : nullptr;
    if (effects == nullptr)
        return 0;
    // The offset grows with the hero's size: a height of 2 puts the effect at 2 * 2 + 5 = 9.
    const D3DXVECTOR3 offset(0.0f, 0.0f, 2.0f * hero->GetSize().z + 5.0f);
    const D3DXVECTOR3 unset(3.4028235e38f, 0.0f, 0.0f);
    return effects->AddEffect(static_cast<int32_t>(GameModeEffectKey(effectFile)), EFFECT_LINK_POSITION, -1, false,
                              false, false, offset, unset, 1.0f, true, 0.0f, 0.0f, 0, 0, false, false, false, false);
}

// ---- sending ----

void CGameModeBase::SendToAll(const uint8_t* block, uint32_t length, int32_t stateMask)
{
    if (CServerGameControl* server = Server())
        server->SendToAllClients(block, length, true, 0, true, stateMask, 0);
}

void CGameModeBase::SendArchiveToAll(int32_t id, const C2Archive& archive, int32_t stateMask)
{
    if (CServerGameControl* server = Server())
        server->SendArchiveToAllClients(id, archive, true, 0, true, stateMask, 0);
}

void CGameModeBase::SendModeMessage(int32_t kind, std::initializer_list<int32_t> values)
{
    C2Archive archive;
    // The client reads in exactly this order and expects a fixed number of values for each kind. A
    // kill of user 7 by user 3 without a skill is written as 1, 7, 3, 0.
    archive.WriteInt32(kind);
    for (int32_t value : values)
        archive.WriteInt32(value);
    SendArchiveToAll(EGCM_GAME_MODE_MESSAGE, archive, kAllStates);
}

void CGameModeBase::SendPvpSetTeam(uint32_t unitId, uint32_t team)
{
    SGCM_PvpSetTeam message;
    // The record has 16 bits for the unit and 8 for the team, so callers must pass values that
    // fit.
    message.m_HeroId = static_cast<uint16_t>(unitId);
    message.m_Team = static_cast<uint8_t>(team);
    const auto record = message.ToRecord();
    SendToAll(record.Data(), record.Size(), kAllStates);
}

void CGameModeBase::SendTeleport(uint32_t unitId, const D3DXVECTOR2& point)
{
    SGCM_SoldierTeleport message;
    message.m_SoldierId = static_cast<uint16_t>(unitId);
    message.m_Target = point;
    const auto record = message.ToRecord();
    SendToAll(record.Data(), record.Size(), SUser::kStatePlaying);
}

void CGameModeBase::SendInitLobby(uint32_t userId) const
{
    CServerGameControl* server = Server();
    if (server == nullptr)
        return;
    // Built from the current members at each call, so a user who joins late gets the limits and
    // map as they are now. The client later words its chat lines by the type sent here.
    SGameModeSettings settings;
    settings.m_Type = m_Type;
    settings.m_Map = m_Map;
    settings.m_ScoreLimit = m_ScoreLimit;
    settings.m_TimeLimit = m_TimeLimit;
    settings.m_PlayerLimit = m_MaxPlayers;
    C2Archive archive;
    settings.WriteLobby(archive);
    server->SendArchiveToClient(userId, EGCM_INIT_LOBBY, archive, true, 0);
}

void CGameModeBase::SendChangeMap(uint32_t userId, const D3DXVECTOR2& point) const
{
    if (CServerGameControl* server = Server())
        server->SendInitChangeMap(userId, m_Map, C2String(kModeEntrance), point, 0.0f);
}

// ---- events ----

void CGameModeBase::OnEvent(E2Event event, uint64_t parameter, void*)
{
    if (event != E2EVENT_HERO_DIED)
        return;
    CHero* hero = FindHero(static_cast<uint32_t>(parameter));
    if (hero == nullptr)
        return;
    const CUnitProperties* properties = hero->GetUnitProperties();
    // A companion's death is no player's death: it brings neither a kill message nor a respawn.
    if (properties != nullptr && properties->iscompanion)
        return;
    CClientGameControl* client = Client();
    if (client == nullptr)
        return;
    const uint32_t victim = client->FindUserIdByHero(hero->id);
    if (victim == 0)
        return;
    // The last attacker can be missing or a unit that no user owns. Both give killer 0, which the
    // clients show as a plain death.
    const int32_t attacker = hero->GetLastAttackerId();
    const uint32_t killer = attacker > 0 ? client->FindUserIdByHero(static_cast<uint32_t>(attacker)) : 0;
    OnPlayerKilled(victim, killer);
}

void CGameModeBase::OnUserJoined(uint32_t userId)
{
    // The team comes first because the later steps depend on it: the lobby list names the members
    // of each team, and the respawn point is chosen by team.
    if (IsTeamMode())
        AssignUserToSmallestTeam(userId);
    SendInitLobby(userId);
    if (m_State == kStateLobby || m_State == kStateStarting)
    {
        // Joining a team has already refreshed an open lobby, but before INIT_LOBBY went out. This
        // refresh follows it.
        RefreshLobby();
        return;
    }
    // A running or ended match takes the user straight into the game.
    D3DXVECTOR2 point(kNoPoint, kNoPoint);
    // The result can be ignored: without a respawn point the position stays kNoPoint, and the
    // entrance decides where the user arrives.
    FindRespawnPoint(userId, point);
    SendChangeMap(userId, point);
}

void CGameModeBase::OnUserLeft(uint32_t)
{
    RefreshLobby();
}

void CGameModeBase::OnPlayerKilled(uint32_t victimUserId, uint32_t killerUserId)
{
    if (FindUser(victimUserId) == nullptr)
        return;
    // The hero is needed for the skill that dealt the last damage. If it is gone, the death is
    // neither announced nor followed by a respawn.
    CHero* hero = FindUserHero(victimUserId);
    if (hero == nullptr)
        return;
    SendModeMessage(kMessageKilled, {static_cast<int32_t>(victimUserId), static_cast<int32_t>(killerUserId),
                                     hero->GetLastDamageSkillId()});
    // There is one pending time for each user, so a second death before the respawn replaces it. A
    // death at 60000 is due at 65000.
    m_RespawnTimes.Set(victimUserId, Now() + kRespawnDelay);
}

void CGameModeBase::OnWin(uint32_t winnerId)
{
    // Announced before the state changes, so the message leaves ahead of whatever a mode sends
    // from OnStateChanged.
    SendModeMessage(kMessageWon, {static_cast<int32_t>(winnerId)});
    SetState(kStateEnded);
}

void CGameModeBase::OnTimeLimit()
{
    SendModeMessage(kMessageTimeLimit, {});
    SetState(kStateEnded);
}

// ---- frame and states ----

void CGameModeBase::Update(float frameTime)
{
    const uint32_t now = Now();
    if (m_State == kStateStarting)
    {
        // Starting has two phases. While m_StartTime is 0 the mode waits until all users are
        // playing, which also holds when there are none. Then the start is fixed 5000 ms ahead and
        // the users are no longer checked: if the last one is ready at 20000, the match runs once
        // 25000 has passed.
        if (m_StartTime == 0)
        {
            bool allPlaying = true;
            if (CClientGameControl* client = Client())
                for (const auto& entry : client->GetUsers())
                    allPlaying = allPlaying && entry.second.m_UserState == SUser::kStatePlaying;
            if (allPlaying)
                m_StartTime = KeepClockValue(now + kStartDelay);
        }
        if (m_StartTime != 0 && IsClockPast(now, m_StartTime))
        {
            // Cleared before the state changes, so the next start waits for its users again.
            m_StartTime = 0;
            SetState(kStateRunning);
        }
    }
    else if (m_State == kStateRunning)
    {
        // A limit below 0 is none, as 0 is: it cannot end a match before it starts.
        if (m_TimeLimit > 0 && IsClockPast(now, m_StateTime + static_cast<uint32_t>(m_TimeLimit)))
            OnTimeLimit();
    }
    // The due users are collected first because erasing from the map while iterating over it would
    // break the loop.
    A2Array<uint32_t> due;
    for (const auto& entry : m_RespawnTimes)
        if (IsClockPast(now, entry.second))
            due.Add(entry.first);
    for (uint32_t user : due)
    {
        // Erased before the respawn, so a new time set for this user by the respawn's own sends is
        // not lost.
        m_RespawnTimes.Erase(user);
        RespawnUser(user, 0);
    }
    // Runs last, so the mode's rules see the state and the respawns of this same frame.
    UpdateMode(frameTime);
}

void CGameModeBase::SetState(int32_t state)
{
    // Entering the current state again does nothing: the state time keeps running and no message
    // is repeated.
    if (state == m_State)
        return;
    const int32_t previous = m_State;
    // State and time are both set before OnStateChanged, so a mode's override already sees the new
    // state. The sends below come after it.
    m_State = state;
    m_StateTime = Now();
    OnStateChanged(previous);
    switch (state)
    {
    case kStateLobby:
        if (CClientGameControl* client = Client())
            client->CreateServerControl()->SetNetworkGameOpen(true);
        break;
    case kStateStarting:
        // Everyone is sent to the map without an arrival point. Update then holds the match until
        // they are all playing, and the proper places are given out on entering the running state.
        for (uint32_t user : UserIds())
            SendChangeMap(user, D3DXVECTOR2(kNoPoint, kNoPoint));
        break;
    case kStateRunning:
        if (IsTeamMode())
        {
            for (const auto& team : m_Teams)
            {
                // Works on a copy, as the sends made for one member could change the team's list
                // during the loop. Listed members without a user are skipped.
                const A2Array<uint32_t> members = team.second.m_Members;
                for (uint32_t member : members)
                    if (FindUser(member) != nullptr)
                        PlaceUserForMatch(member, team.first);
            }
        }
        else
        {
            // Everybody fights alone: the team is the user's own number.
            for (uint32_t user : UserIds())
                PlaceUserForMatch(user, user & 0xFF);
        }
        break;
    default:
        break;
    }
}

void CGameModeBase::PlaceUserForMatch(uint32_t userId, uint32_t team)
{
    const SUser* user = FindUser(userId);
    if (user == nullptr)
        return;
    // Both ids are read before the first send, so the user pointer is not needed once messages
    // have gone out.
    const uint32_t hero = static_cast<uint32_t>(user->m_HeroId);
    const uint32_t companion = static_cast<uint32_t>(user->m_CompanionId);
    SendPvpSetTeam(hero, team);
    SendPvpSetTeam(companion, team);
    D3DXVECTOR2 point(0.0f, 0.0f);
    // Hero and companion share one drawn point and so arrive together. If the map has no point,
    // they keep their teams and stay where they are.
    if (FindRespawnPoint(userId, point))
    {
        SendTeleport(hero, point);
        SendTeleport(companion, point);
    }
}

void CGameModeBase::RefreshLobby()
{
    // Callers need not check the state: a team change during a match ends here without a message.
    if (m_State != kStateLobby)
        return;
    C2Archive archive;
    // Each team is written as its id, its member count and its members. Team 1 with users 4 and 7,
    // followed by an empty team 2, gives 2, 1, 2, 4, 7, 2, 0. A mode without teams writes a single
    // 0.
    archive.WriteInt32(m_Teams.GetCount());
    for (const auto& team : m_Teams)
    {
        archive.WriteInt32(static_cast<int32_t>(team.first));
        archive.WriteInt32(team.second.m_Members.GetCount());
        for (uint32_t member : team.second.m_Members)
            archive.WriteInt32(static_cast<int32_t>(member));
    }
    SendArchiveToAll(EGCM_REFRESH_LOBBY, archive, kLobbyStates);
}

// ---- teams and scores ----

SGameModeTeam* CGameModeBase::FindTeam(uint32_t teamId)
{
    // The pointer leads into m_Teams and holds only as long as that map is not changed.
    return m_Teams.Contains(teamId) ? &m_Teams.Get(teamId) : nullptr;
}

SGameModeTeam* CGameModeBase::FindTeamOfUser(uint32_t userId)
{
    // The first hit is enough, because MoveUserToTeam takes a user out of the old team before
    // adding him to the new one.
    for (auto& team : m_Teams)
        if (team.second.m_Members.Find(userId) >= 0)
            return &team.second;
    return nullptr;
}

uint32_t CGameModeBase::GetTeamOfUser(uint32_t userId)
{
    const SGameModeTeam* team = FindTeamOfUser(userId);
    // 0 can mean no team because the ids start at 1.
    return team != nullptr ? static_cast<uint32_t>(team->m_Id) : 0;
}

int32_t CGameModeBase::GetTeamScore(uint32_t teamId)
{
    const SGameModeTeam* team = FindTeam(teamId);
    return team != nullptr ? team->m_Score : 0;
}

int32_t CGameModeBase::GetPlayerScore(uint32_t userId) const
{
    return m_PlayerScores.Contains(userId) ? m_PlayerScores.Get(userId) : 0;
}

void CGameModeBase::AddPlayerScore(uint32_t userId, int32_t points)
{
    const int32_t score = GetPlayerScore(userId) + points;
    m_PlayerScores.Set(userId, score);
    // In team modes the player's score is only recorded, and AddTeamScore decides the match.
    if (IsTeamMode())
        return;
    // Reaching or passing the limit wins: with a limit of 10, a score of 9 plus 2 points ends the
    // match. The test for -1 is needed because any score from -1 up would pass the comparison.
    if (m_ScoreLimit != -1 && score >= m_ScoreLimit)
        OnWin(userId);
}

void CGameModeBase::AddTeamScore(uint32_t userId, uint32_t teamId, int32_t points, bool announce)
{
    SGameModeTeam* team = FindTeam(teamId);
    if (team == nullptr)
        return;
    team->m_Score += points;
    // Copied before the announcement, so the team pointer is not used after a send. The message
    // goes first, which puts the scoring line ahead of the winning line.
    const int32_t score = team->m_Score;
    if (announce)
        SendModeMessage(kMessageScored, {static_cast<int32_t>(userId)});
    if (IsTeamMode() && m_ScoreLimit != -1 && score >= m_ScoreLimit)
        OnWin(teamId);
}

void CGameModeBase::MoveUserToTeam(uint32_t userId, uint32_t teamId)
{
    SGameModeTeam* target = FindTeam(teamId);
    if (target == nullptr)
        return;
    if (SGameModeTeam* current = FindTeamOfUser(userId))
    {
        // Already in that team: nothing changes and no message goes out.
        if (current == target)
            return;
        current->m_Members.Remove(userId);
    }
    target->m_Members.Add(userId);
    const SUser* user = FindUser(userId);
    // Only a running or ended match needs the team sent at once. Before that, entering the running
    // state sends it for all members.
    if (m_State > kStateStarting && user != nullptr && user->m_UserState == SUser::kStatePlaying)
    {
        SendPvpSetTeam(static_cast<uint32_t>(user->m_HeroId), teamId);
        SendPvpSetTeam(static_cast<uint32_t>(user->m_CompanionId), teamId);
    }
    RefreshLobby();
}

void CGameModeBase::AssignUserToSmallestTeam(uint32_t userId)
{
    const SGameModeTeam* smallest = nullptr;
    // Only a strictly smaller team replaces the choice, so equal teams keep the first one found:
    // sizes 3 and 3 pick the first, 3 and 2 the second.
    for (const auto& team : m_Teams)
        if (smallest == nullptr || team.second.m_Members.GetCount() < smallest->m_Members.GetCount())
            smallest = &team.second;
    if (smallest != nullptr)
        MoveUserToTeam(userId, static_cast<uint32_t>(smallest->m_Id));
}

void CGameModeBase::CreateTwoTeams()
{
    for (int32_t id = 1; id <= 2; ++id)
    {
        SGameModeTeam team;
        // The id must equal the map key, since GetTeamOfUser returns m_Id and callers use it as a
        // key again. Setting a fresh team also drops earlier members and score.
        team.m_Id = id;
        m_Teams.Set(static_cast<uint32_t>(id), team);
    }
}

// ---- respawning ----

bool CGameModeBase::FindRespawnPoint(uint32_t userId, D3DXVECTOR2& position)
{
    const uint32_t team = GetTeamOfUser(userId);
    // The team picks the name of the map's dummies: team 2 searches "Respawn_2", a user without a
    // team "Respawn".
    const C2String name = team != 0 ? C2String::FromFormat(u"Respawn_%d", static_cast<int32_t>(team))
                                    : C2String(u"Respawn");
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CGameObjectManager* objects = battle != nullptr ? battle->GetGameObjectManager() : nullptr;
    if (objects == nullptr)
        return false;
    A2Array<const C2DummyData*> points;
    objects->FindDummies(name, points);
    if (points.IsEmpty())
        return false;
    position = points[DrawIndex(points.GetCount())]->position;
    return true;
}

void CGameModeBase::RespawnUser(uint32_t userId, uint32_t delay)
{
    // A delay only stores the time, replacing one already pending. The respawn itself happens when
    // Update finds it due and calls back with 0.
    if (delay != 0)
    {
        m_RespawnTimes.Set(userId, Now() + delay);
        return;
    }
    const SUser* user = FindUser(userId);
    if (user == nullptr)
        return;
    // The ids are copied because the sends below could invalidate the user pointer, and the
    // teleport needs them again.
    const uint32_t unitIds[2] = {static_cast<uint32_t>(user->m_HeroId), static_cast<uint32_t>(user->m_CompanionId)};
    for (uint32_t unitId : unitIds)
    {
        CHero* unit = FindHero(unitId);
        // A missing unit is skipped rather than ending the loop, so a user without a companion
        // still gets the hero back.
        if (unit == nullptr)
            continue;
        SGCM_Resurrect message;
        message.m_HeroId = unitId;
        const auto record = message.ToRecord();
        SendToAll(record.Data(), record.Size(), SUser::kStatePlaying);
        // The send may have changed the world: look the unit up again.
        if (CHero* again = FindHero(unitId))
            again->SetSoldierFlag(SOLDIERFLAG_GHOST, true, kGhostSeconds, false);
    }
    // Drawn once for both units, and only after the resurrect messages, so the units are alive
    // again before they are moved.
    D3DXVECTOR2 point(0.0f, 0.0f);
    if (FindRespawnPoint(userId, point))
        for (uint32_t unitId : unitIds)
            SendTeleport(unitId, point);
}
