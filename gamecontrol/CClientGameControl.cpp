/*
 * Runs the client's side of a game: its connection, the users, a server and realm hosted on this
 * machine, and the smoothing of units moved by others. Connection event 0 puts the control in the
 * game, and from then on Update drives the server, the realm, dummies, corrections, glides and
 * reports in that order. Reported positions wait in m_UnitCommands until CorrectRemoteUnits
 * accepts them or turns them into glides in m_PositionInterpolators. A realm may be replaced or
 * closed from inside its own handler, so it is first retired and then freed when the count of
 * running realm calls is back at zero.
 */
#include "gamecontrol/CClientGameControl.h"

#include "app/main/CMainCore.h"
#include "app/main/MainWindow.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamecontrol/CClientEffectAction.h"
#include "gamecontrol/CClientGameModeInfo.h"
#include "gamecontrol/CMagicDummy.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "foundation/GetText.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "gamelogic/C2Selector.h"
#include "gamedata/map/C2MapData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CWaypointObject.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/hero/CHero.h"
#include "units/soldier/CSoldier.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "net/INetworkBase.h"
#include "platform/Clock.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

namespace
{
// The game events the control listens to, in the order it registers for them.
constexpr int32_t kListenedEvents[] = {5, 9, 19, 16, 27};
} // namespace

CClientGameControl::CClientGameControl()
{
    for (int32_t event : kListenedEvents)
        CEventHandler::Register(this, static_cast<E2Event>(event));
    m_MessageLogLevel = C2ConstArray::GetInt(ConstId::MULTIPLAYER_LOG_ON);
    RegisterMessageRows(m_MessageTable);
    ResetState();
}

CClientGameControl::~CClientGameControl()
{
    DeleteOwnedState();
    // DeleteOwnedState has just retired the realm; with a count above zero the next call would
    // return early and leak it.
    m_RealmDeliveryDepth = 0;
    DeleteRetiredRealms();
    ClearStoredMessages();
}

void CClientGameControl::ClearStoredMessages()
{
    // The blocks are plain arrays made by StoreMessage, so each is freed before the list forgets
    // it.
    for (SStoredMessage& message : m_StoredMessages)
        delete[] message.m_Block;
    m_StoredMessages.Clear();
}

// Takes the realm out of use at once and frees it when possible. m_RealmMasterId is left as it is;
// callers that need another value set it themselves.
void CClientGameControl::RetireLocalRealm()
{
    if (m_LocalRealm == nullptr)
        return;
    m_RetiredRealms.Add(m_LocalRealm);
    m_LocalRealm = nullptr;
    DeleteRetiredRealms();
}

void CClientGameControl::DeleteRetiredRealms()
{
    // Some realm method is still on the call stack, and freeing its object now would pull it away
    // under that method.
    if (m_RealmDeliveryDepth > 0)
        return;
    // Deleting a realm runs no realm call, but take the list first anyway.
    A2Array<CRealmControl*> retired;
    std::swap(retired, m_RetiredRealms);
    for (CRealmControl* realm : retired)
        delete realm;
}

// Marks a call into the realm for as long as the object lives. Calls nest: a handler that loops a
// block back raises the count from 1 to 2, the inner end lowers it to 1 and frees nothing, and the
// outer end reaches 0 and frees the retired realms. A null control makes the object do nothing.
CClientGameControl::CRealmCall::CRealmCall(CClientGameControl* control, bool delivery)
    : m_Control(control), m_Delivery(delivery)
{
    if (m_Control != nullptr)
        ++m_Control->m_RealmDeliveryDepth;
}

CClientGameControl::CRealmCall::~CRealmCall()
{
    if (m_Control == nullptr)
        return;
    // Lowered before DeleteRetiredRealms below, which refuses to work while the count is above
    // zero.
    --m_Control->m_RealmDeliveryDepth;
    // A realm that closed itself stops receiving at once; it is freed only
    // when nothing of it can be running any more.
    if (m_Control->m_LocalRealm != nullptr && m_Control->m_LocalRealm->IsClosed())
    {
        m_Control->m_RetiredRealms.Add(m_Control->m_LocalRealm);
        m_Control->m_LocalRealm = nullptr;
        m_Control->m_RealmMasterId = 0;
    }
    // Without the delivery flag a retired realm waits for the next Update or the end of a later
    // delivery.
    if (m_Delivery)
        m_Control->DeleteRetiredRealms();
}

// Shared by Reset and the destructor, so pointers are nulled for the next use. The realm is
// retired and not deleted, as one of its calls may be running.
void CClientGameControl::DeleteOwnedState()
{
    delete m_LocalServer;
    m_LocalServer = nullptr;
    RetireLocalRealm();
    delete m_PendingMapChange;
    m_PendingMapChange = nullptr;
    delete m_GameModeInfo;
    m_GameModeInfo = nullptr;
    m_MagicDummies.DeleteAll();
    m_ClientEffectActions.DeleteAll();
}

// Returns the plain values to idle but leaves the users, stored messages and owned objects alone;
// Reset is the one that drops those.
void CClientGameControl::ResetState()
{
    m_State = kStateIdle;
    // Remembers the window switch as it stands now, for the time when a network game has changed
    // it.
    m_SavedPauseSwitch = g_bPauseOnDeactivation.load() ? 1 : 0;
    m_LastPositionReportTime = 0;
    m_LastUnitCommand = SBattleCommand();
    m_RealmMasterId = 0;
    m_ClockBase = 0;
    m_LastTimeRequest = 0;
    m_TimeRequestSendTime = 0;
    m_LastWorldChangeTime = 0;
}

void CClientGameControl::Reset()
{
    DeleteOwnedState();
    // Blocks held for the character belong to the game being left: replayed
    // in the next one they would apply the last server's events there.
    ClearStoredMessages();
    m_EffectIds.Clear();
    // Not idle yet: the next Update sees this state and finishes with ResetState, which also
    // clears the realm master's id and reads the pause switch again.
    m_State = kStateFresh;
    m_Users.Clear();
    m_OwnUserId = 0;
    ClearRemoteUnitState();
    m_ClockBase = 0;
    m_LastTimeRequest = 0;
    m_TimeRequestSendTime = 0;
    m_LastWorldChangeTime = 0;
    m_LastPositionReportTime = 0;
    m_LastUnitCommand = SBattleCommand();
}

// Drops the stamps, commands and glides together, since a correction reads a unit's stamp and
// command and produces its glide.
void CClientGameControl::ClearRemoteUnitState()
{
    m_UnitTimeStamps.Clear();
    m_UnitCommands.Clear();
    m_PositionInterpolators.Clear();
}

// Forgets what belongs to one world while the connection goes on: users, the own id, the clock
// base, the server and the realm stay.
void CClientGameControl::ClearWorldState()
{
    m_MagicDummies.DeleteAll();
    ClearRemoteUnitState();
    m_LastPositionReportTime = 0;
    m_LastUnitCommand = SBattleCommand();
    m_LastWorldChangeTime = 0;
    m_EffectIds.Clear();
    m_ClientEffectActions.DeleteAll();
}

CServerGameControl* CClientGameControl::CreateServerControl()
{
    // Calling again is harmless: the running server is returned and the remote unit state is kept.
    if (m_LocalServer != nullptr)
        return m_LocalServer;
    m_LocalServer = new CServerGameControl(this);
    m_MagicDummies.DeleteAll();
    ClearRemoteUnitState();
    return m_LocalServer;
}

// A game started or loaded on this machine: its own server takes user 1, and
// the control connects to it as a remote client would.
void CClientGameControl::ConnectToLocalServer()
{
    if (m_LocalServer == nullptr)
        return;
    // The server gets both events for user 1 before the control itself enters the game. Since
    // m_LocalServer is set, event 0 leaves the window switches alone.
    m_Users.Clear();
    m_OwnUserId = 1;
    m_LocalServer->OnConnectionEvent(4, 1, nullptr);
    m_LocalServer->OnConnectionEvent(6, 1, nullptr);
    OnConnectionEvent(0, 1);
}

void CClientGameControl::PassToRealm(uint32_t sender, const uint8_t* block, uint32_t length, bool fromServer)
{
    if (m_LocalRealm == nullptr)
        return;
    // The handler may close the realm (its local user left it) or a block it
    // loops back may replace it; either way the realm goes only after the
    // outermost call into it returned.
    CRealmCall delivery(this, true);
    m_LocalRealm->OnMessage(sender, block, length, fromServer);
}

void CClientGameControl::BecomeRealmMaster(const C2String& mapName, const A2Array<uint32_t>& userIds)
{
    // The old realm may be the one whose handler brought us here.
    RetireLocalRealm();
    m_LocalRealm = new CRealmControl(this, mapName);
    // The new realm starts with the users handed in, not with those of the old one.
    for (uint32_t user : userIds)
        m_LocalRealm->GetUsers().Add(user);
    // With the own id here IsRealmMasterReady is true at once, and Update sends no realm reports
    // as long as the local realm exists.
    m_RealmMasterId = m_OwnUserId;
    m_MagicDummies.DeleteAll();
    ClearRemoteUnitState();
    m_TimeRequestSendTime = 0;
    // A master's own timer is the shared clock, so GetTime returns it unshifted.
    m_ClockBase = 0;
}

// Searches all users for a hero or companion with this id and gives 0 when there is none. The id
// must be a real one, since a user without a companion carries 0 there.
uint32_t CClientGameControl::FindUserIdByHero(uint32_t unitId)
{
    for (const auto& entry : m_Users)
    {
        const SUser& user = entry.second;
        if (static_cast<uint32_t>(user.m_HeroId) == unitId || static_cast<uint32_t>(user.m_CompanionId) == unitId)
            return entry.first;
    }
    return 0;
}

// Milliseconds since the clock base, modulo 2^32. The base follows the realm
// master's clock: when that clock is ahead of this machine's timer, or the
// timer wrapped, the base lies "ahead" of the timer and only the modular
// difference gives the shared time.
uint32_t CClientGameControl::GetTime() { return platform::TimeGetTime() - m_ClockBase; }

INetworkBase* CClientGameControl::GetNetwork() const
{
    // A network set on the control takes precedence over the core's.
    if (m_Network != nullptr)
        return m_Network;
    return CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetNetwork() : nullptr;
}

uint32_t CClientGameControl::GetGameControlTime()
{
    // Without a core or a control the time is 0, so callers cannot tell that case from a clock
    // that stands at 0.
    if (!CMainCore::HasInstance())
        return 0;
    CClientGameControl* control = CMainCore::GetInstance(true)->GetGameControl();
    return control != nullptr ? control->GetTime() : 0;
}

bool CClientGameControl::IsRealmMasterReady()
{
    if (m_RealmMasterId == m_OwnUserId)
        return true;
    // A master who is not in the user list counts as ready, so that nothing waits for a user who
    // is not there.
    if (!m_Users.Contains(m_RealmMasterId))
        return true;
    return m_Users.Get(m_RealmMasterId).m_UserState == SUser::kStatePlaying;
}

bool CClientGameControl::IsHostReady()
{
    if (m_LocalServer != nullptr)
        return true;
    // Unlike the realm master, a server user who is missing from the list counts as not ready.
    return m_Users.Contains(GetServerUserId()) &&
           m_Users.Get(GetServerUserId()).m_UserState == SUser::kStatePlaying;
}

void CClientGameControl::OnMapLoaded()
{
    C2Selector::GetInstance()->Reset();
    // The level has loaded and its save data is applied: the profile builds
    // the explored grid and places the quest marks before the server hears of it.
    if (CCharacterProfile* profile = CMainCore::FindProfile())
        profile->InitExploredMap();
    const uint16_t id = EGCM_MAP_LOADED;
    // The message is its id alone, low byte first: an id of 0x0102 would go out as 02 01.
    const uint8_t block[2] = {static_cast<uint8_t>(id & 0xFF), static_cast<uint8_t>(id >> 8)};
    SendGameMessage(0, block, sizeof(block), true, 0);
    // The server of the new map hears the lair trophies' modifiers.
    const CCharacterProfile* trophies = CMainCore::FindProfile();
    // Handled through OnEvent as if the game had raised the event, and after the map message, so
    // that the server hears of the map first.
    if (trophies != nullptr && !trophies->TrophySlots.IsEmpty())
        OnEvent(static_cast<E2Event>(27), 0, nullptr);
}

// ---- users -------------------------------------------------------------------

SUser* CClientGameControl::FindUser(uint32_t userId)
{
    // The pointer leads into m_Users and must not be kept across changes to that table.
    return m_Users.Contains(userId) ? &m_Users.Get(userId) : nullptr;
}

// Hero ids are added as they are, even 0, while a companion id of 0 means none and is left out.
A2Array<uint32_t> CClientGameControl::CollectUserUnitIds(bool heroesOnly)
{
    A2Array<uint32_t> ids;
    for (const auto& entry : m_Users)
    {
        ids.Add(static_cast<uint32_t>(entry.second.m_HeroId));
        if (!heroesOnly && entry.second.m_CompanionId != 0)
            ids.Add(static_cast<uint32_t>(entry.second.m_CompanionId));
    }
    return ids;
}

A2Array<CHero*> CClientGameControl::GetUserHeroes(bool heroesOnly)
{
    A2Array<CHero*> heroes;
    CEntityManager* entities = CMainCore::FindEntityManager();
    if (entities == nullptr)
        return heroes;
    // Ids that name no hero in the entity manager drop out here, so the result may be shorter than
    // the id list.
    for (uint32_t id : CollectUserUnitIds(heroesOnly))
    {
        if (CHero* hero = entities->GetHero(id))
            heroes.Add(hero);
    }
    return heroes;
}

SUser* CClientGameControl::GetOwnUser(bool& playing)
{
    SUser* user = FindUser(m_OwnUserId);
    // Written on every path, also for an unknown user; a user may well be returned with playing
    // false.
    playing = user != nullptr && user->m_UserState == SUser::kStatePlaying;
    return user;
}

// ---- remote unit state -------------------------------------------------------

SSoldierCommand& CClientGameControl::GetSoldierCommand(uint32_t unitId)
{
    if (m_UnitCommands.Contains(unitId))
        return m_UnitCommands.Get(unitId);
    SSoldierCommand command;
    command.m_UnitId = unitId;
    // The assignment yields the stored element, so the caller gets a reference into the table and
    // not to the local object. It holds as long as the entry does.
    return m_UnitCommands[unitId] = command;
}

SSoldierTimeStamps& CClientGameControl::GetSoldierTimeStamps(const SIDHolder& holder)
{
    if (m_UnitTimeStamps.Contains(holder))
        return m_UnitTimeStamps.Get(holder);
    SSoldierTimeStamps stamps;
    stamps.m_Unit = holder;
    // As with the commands, the reference is to the stored entry and goes stale once the unit is
    // forgotten.
    return m_UnitTimeStamps[holder] = stamps;
}

void CClientGameControl::ForgetUnitSyncState(uint32_t unitId)
{
    // Stamps are keyed by holder, the other two tables by the bare unit id. Only the soldier
    // holder with this id is dropped; stamps of other holder kinds stay.
    m_UnitTimeStamps.Erase(SIDHolder(EID_SOLDIER, unitId));
    m_UnitCommands.Erase(unitId);
    m_PositionInterpolators.Erase(unitId);
}

// Ends a glide where it is; the unit's stamps and waiting command are kept.
void CClientGameControl::ForgetPositionInterpolator(uint32_t unitId) { m_PositionInterpolators.Erase(unitId); }

// Finds the dummy filed under an id or, if create is set, makes one. A dummy that exists is moved
// to the given position even when create is false.
CMagicDummy* CClientGameControl::GetMagicDummy(uint32_t id, const D3DXVECTOR3& position, bool create)
{
    CMagicDummy* dummy = m_MagicDummies.FindValue(id);
    if (dummy == nullptr)
    {
        if (!create)
            return nullptr;
        // The id has to be forced before the constructor runs, so that the dummy is made under the
        // same id as its table entry.
        CForcedIds forced(EID_MAGIC);
        forced.Force(id);
        dummy = new CMagicDummy();
        m_MagicDummies.Set(id, dummy);
    }
    // An x of FLT_MAX is no place (CIDHolder::NoPosition or the unset point).
    constexpr float kUnset = 3.4028235e38f;
    if (position.x != kUnset)
        dummy->SetPosition(position);
    return dummy;
}

uint32_t CClientGameControl::FindLocalEffectId(uint32_t networkEffectId)
{
    // The table leads from network ids to local ones; 0 stands for an unknown id.
    return m_EffectIds.Contains(networkEffectId) ? m_EffectIds.Get(networkEffectId) : 0;
}

uint32_t CClientGameControl::FindNetworkEffectId(uint32_t localEffectId)
{
    // There is no table for this direction, so the entries are searched one by one and the first
    // match counts.
    for (const auto& entry : m_EffectIds)
    {
        if (entry.second == localEffectId)
            return entry.first;
    }
    return 0;
}

// ---- stored messages ---------------------------------------------------------

void CClientGameControl::StoreMessage(const uint8_t* block, uint32_t length, uint32_t sender)
{
    if (block == nullptr || length == 0)
        return;
    SStoredMessage message;
    // A copy of its own, because the message is handled later, when the caller's buffer may be
    // gone.
    message.m_Block = new uint8_t[length];
    std::memcpy(message.m_Block, block, length);
    message.m_Length = length;
    message.m_Sender = sender;
    m_StoredMessages.Add(message);
}

void CClientGameControl::ReplayStoredMessages()
{
    A2Array<SStoredMessage> taken;
    // The list is emptied first, since handling a message may store it again, and adding to a list
    // while walking it would break the loop.
    std::swap(taken, m_StoredMessages);
    for (SStoredMessage& message : taken)
    {
        OnMessage(message.m_Sender, message.m_Block, message.m_Length);
        delete[] message.m_Block;
        message.m_Block = nullptr;
    }
    // A message is replayed at most once: what its replay stored again goes.
    for (SStoredMessage& message : m_StoredMessages)
        delete[] message.m_Block;
    m_StoredMessages.Clear();
}

// ---- statistics --------------------------------------------------------------

void CClientGameControl::DescribeGameMessage(CClientGameControl* control, const uint8_t* block, uint32_t length,
                                             int32_t /*direction*/)
{
    const int32_t id = GetGameMessageBlockId(block, length);
    // A block from which no id can be read is not counted.
    if (control == nullptr || id < 0)
        return;
    auto& entry = control->m_MessageStatistics[static_cast<EGameControlMessages>(id)];
    // The pair holds the number of messages and their bytes: two messages of 8 and 24 bytes give 2
    // and 32.
    entry.first += 1;
    entry.second += length;
}

void CClientGameControl::SetMultiplayerLogLevel(int32_t level)
{
    m_MessageLogLevel = level;
    // Turning the log off discards the counts; a change between other levels keeps them.
    if (level == 0)
        m_MessageStatistics.Clear();
}

// ---- the frame ---------------------------------------------------------------

bool CClientGameControl::Update(float step)
{
    // Realms taken away inside a call that could not free them go now.
    DeleteRetiredRealms();
    if (m_State == kStateFresh)
        ResetState();
    if (m_State == kStateEnded)
    {
        // The ended state lasts for one call. The next Update finds the fresh state, resets it to
        // idle and returns false as well.
        m_State = kStateFresh;
        return false;
    }
    if (m_State != kStateInGame)
        return false;
    // The server may hand the client messages while it updates, so the pointers below are tested
    // after this call and not before.
    if (m_LocalServer != nullptr)
        m_LocalServer->Update(step);
    if (m_LocalRealm != nullptr)
    {
        // A closed realm goes when this call ends, unless a delivery that
        // is still running (Update from inside a handler) ends it later.
        // Its timed work runs in the map-change step.
        CRealmCall delivery(this, true);
        m_LocalRealm->UpdateReplication();
    }
    UpdateMagicDummies(step);
    // Corrections come before the glides, so that a glide made in this call already moves in it.
    CorrectRemoteUnits(step);
    UpdatePositionInterpolators(step);
    // Reports go out only while another machine is the realm master.
    if (m_RealmMasterId != 0 && m_LocalRealm == nullptr)
        SendRealmReports();
    return true;
}

namespace
{
constexpr float kUnsetCoordinate = FLT_MAX;
// A squared turn smaller than this is not worth a facing change.
constexpr float kFacingTolerance = 0.004f;
// In milliseconds, like the step that is added to a glide's elapsed time.
constexpr float kCorrectionGlideMs = 500.0f;
constexpr uint32_t kPositionReportIntervalMs = 2000;
constexpr uint32_t kTimeRequestIntervalMs = 5000;
// Ground where a unit cannot stand: a cell of this type or blocked for the
// default obstacle kind.
constexpr uint8_t kPredictionUnsafeGround = 7;
constexpr uint8_t kPredictionBlockedFlag = 1;

bool IsReported(const D3DXVECTOR2& point)
{
    // An unset point comes in two forms, with y either 0 or FLT_MAX, and both must be recognised.
    return !(point.x == kUnsetCoordinate && (point.y == 0.0f || point.y == kUnsetCoordinate));
}

bool IsStandable(const S2QuadNetPoint* quad)
{
    // A place outside the net has no quad and counts as ground where nobody can stand.
    return quad != nullptr && (quad->m_nObstacleFlags & kPredictionBlockedFlag) == 0 &&
           quad->m_nGroundType != kPredictionUnsafeGround;
}

float Distance2D(const D3DXVECTOR2& a, const D3DXVECTOR2& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}
} // namespace

// Walks speed * time along the path from the reported point. With the report at (0, 0), the path
// {(10, 10), (10, 0)}, speed 4 and time 3 there are 12 to go: 10 reach (10, 0), the other 2 give
// (10, 2), and pathOut receives {(10, 10)}. A walk longer than the path ends at path[0] with
// pathOut empty.
D3DXVECTOR2 CClientGameControl::PredictAlongPath(const D3DXVECTOR2& reported, const A2Array<D3DXVECTOR2>& path,
                                                 float speed, float time, A2Array<D3DXVECTOR2>* pathOut)
{
    if (pathOut != nullptr)
        pathOut->Clear();
    // Without a path there is no direction to predict in, so the report stands as it is.
    if (path.IsEmpty())
        return reported;
    D3DXVECTOR2 current = reported;
    float left = speed * time;
    // The next point is the last one: the walk goes from the end to the front.
    for (int32_t index = path.GetCount() - 1; index >= 0; --index)
    {
        const D3DXVECTOR2& point = path[index];
        const float length = Distance2D(current, point);
        // A point already reached costs no distance, and skipping it avoids a division by zero
        // below.
        if (length == 0.0f)
            continue;
        if (left < length)
        {
            const float part = left / length;
            current.x += (point.x - current.x) * part;
            current.y += (point.y - current.y) * part;
            if (pathOut != nullptr)
            {
                // What is still to walk, this point included, next point last.
                for (int32_t rest = 0; rest <= index; ++rest)
                    pathOut->Add(path[rest]);
            }
            break;
        }
        current = point;
        left -= length;
    }
    const float dx = current.x - reported.x;
    const float dy = current.y - reported.y;
    // Compares squares; a shift of up to one unit is accepted without a look at the ground.
    if (dx * dx + dy * dy > 1.0f)
    {
        // A prediction must not carry the unit off ground it can stand on.
        if (const C2QuadNet* net = CMainCore::FindQuadNet())
        {
            const S2QuadNetPoint* from = net->FindQuadAt(C2QuadNet::kAnySubNet, reported);
            const S2QuadNetPoint* to = net->FindQuadAt(C2QuadNet::kAnySubNet, current);
            // Refused only when the walk leads from good ground to bad. If the report itself lies
            // on bad ground, the prediction is kept.
            if (IsStandable(from) && !IsStandable(to))
            {
                // The unit is put back at the report, so the whole path is still ahead of it.
                if (pathOut != nullptr)
                    *pathOut = path;
                return reported;
            }
        }
    }
    return current;
}

void CClientGameControl::CorrectRemoteUnits(float /*step*/)
{
    if (m_UnitCommands.IsEmpty())
        return;
    CEntityManager* entities = CMainCore::FindEntityManager();
    const CGLBattleCore* battle = CMainCore::FindBattleCore();
    const uint32_t localHeroId = battle != nullptr ? static_cast<uint32_t>(battle->GetLocalHeroId()) : 0;
    const uint32_t now = GetTime();
    // Moving and standing units have separate limits for how far they may be off before they are
    // corrected.
    const float limitStanding = C2ConstArray::GetFloat(ConstId::SOLDIER_NETWORK_POSITION_ERROR_INTERVAL);
    const float limitMoving = C2ConstArray::GetFloat(ConstId::SOLDIER_NETWORK_POSITION_ERROR_INTERVAL_MOVING);
    for (auto it = m_UnitCommands.begin(); it != m_UnitCommands.end();)
    {
        const uint32_t unitId = it->first;
        SSoldierCommand& command = it->second;
        // The local hero is this machine's to move, never a peer's.
        CSoldier* unit = unitId != localHeroId && entities != nullptr ? entities->GetSoldier(unitId) : nullptr;
        if (unit == nullptr || !unit->IsActivated())
        {
            // Erase returns the next entry, so this branch must not advance the iterator again.
            it = m_UnitCommands.Erase(it);
            continue;
        }
        // Advanced here so that each continue below is valid. The command reference still leads to
        // its own entry, which is not erased any more in this pass.
        ++it;
        const D3DXVECTOR3& position = unit->GetPosition();
        const D3DXVECTOR2 here(position.x, position.y);
        // A facing that arrives during a walk stays stored until the unit stands; (0, 0) means
        // that none is waiting.
        if ((command.m_Facing.x != 0.0f || command.m_Facing.y != 0.0f) && !unit->IsMoving())
        {
            const D3DXVECTOR3& direction = unit->GetDirection();
            const float dx = command.m_Facing.x - direction.x;
            const float dy = command.m_Facing.y - direction.y;
            // For directions of length 1 the limit is about 0.063, or some 3.6 degrees.
            if (dx * dx + dy * dy > kFacingTolerance)
                unit->UpdateFacePoint(D3DXVECTOR3(command.m_Facing.x, command.m_Facing.y, 0.0f));
            command.m_Facing = D3DXVECTOR2(0.0f, 0.0f);
        }
        if (!IsReported(command.m_ReportedPosition))
            continue;

        uint32_t reportStamp = 0;
        if (const SSoldierTimeStamps* stamps = m_UnitTimeStamps.Find(SIDHolder(EID_SOLDIER, unitId)))
            reportStamp = stamps->m_PositionStamp;
        // A report stamped after this machine's now is taken as just made.
        const int32_t sinceReport = static_cast<int32_t>(now - reportStamp);
        const float elapsed = sinceReport > 0 ? static_cast<float>(sinceReport) * 0.001f : 0.0f;
        const float speed = unit->GetMovementSpeed(false);
        const D3DXVECTOR2 predicted = PredictAlongPath(command.m_ReportedPosition, unit->GetPath(), speed, elapsed, nullptr);
        const float limit = unit->IsMoving() ? limitMoving : limitStanding;
        // Close enough: a glide still running is dropped, the path is kept, and the report is
        // marked as used so that it is not judged again next frame.
        if (Distance2D(predicted, here) < limit)
        {
            if (!m_PositionInterpolators.IsEmpty())
                m_PositionInterpolators.Erase(unitId);
            command.m_ReportedPosition = D3DXVECTOR2(kUnsetCoordinate, 0.0f);
            command.m_Destination = D3DXVECTOR2(kUnsetCoordinate, 0.0f);
            continue;
        }
        // With a limit close to zero the unit is set at once and does not glide.
        const float duration = limit > 0.1f ? kCorrectionGlideMs : 0.0f;
        A2Array<D3DXVECTOR2> rest;
        // Predicted 0.5 seconds further for a glide, because the unit arrives only when the glide
        // ends and the reported unit walks on in the meantime.
        const D3DXVECTOR2 target =
            PredictAlongPath(command.m_ReportedPosition, unit->GetPath(), speed, elapsed + duration * 0.001f, &rest);
        // The path must start behind the target, or the unit would walk back over the part that
        // the glide covers.
        unit->SetPath(rest);
        if (duration > 0.0f)
        {
            SSoldierPosInterpolator glide;
            glide.m_UnitId = unitId;
            glide.m_Target = target;
            glide.m_Start = here;
            glide.m_Duration = duration;
            glide.m_Elapsed = 0.0f;
            // Replaces a glide that is still running; the new one starts from where the unit is
            // now, so there is no jump.
            m_PositionInterpolators[unitId] = glide;
        }
        else
        {
            unit->SetPosition(D3DXVECTOR3(target.x, target.y, 0.0f));
            unit->TrackDistanceWalked();
            // A glide left from an earlier correction would pull the unit away from the place just
            // set.
            m_PositionInterpolators.Erase(unitId);
        }
        D3DXVECTOR2 destination = command.m_Destination;
        // Brings the short unset form, with y = 0, to the one with both coordinates at FLT_MAX
        // before it is handed to the unit.
        if (destination.x == kUnsetCoordinate && destination.y == 0.0f)
            destination.y = kUnsetCoordinate;
        unit->SetDestination(D3DXVECTOR3(destination.x, destination.y, 0.0f));
        command.m_ReportedPosition = D3DXVECTOR2(kUnsetCoordinate, 0.0f);
        command.m_Destination = D3DXVECTOR2(kUnsetCoordinate, 0.0f);
    }
}

void CClientGameControl::UpdatePositionInterpolators(float step)
{
    if (m_PositionInterpolators.IsEmpty())
        return;
    CEntityManager* entities = CMainCore::FindEntityManager();
    for (auto it = m_PositionInterpolators.begin(); it != m_PositionInterpolators.end();)
    {
        SSoldierPosInterpolator& glide = it->second;
        CSoldier* unit = entities != nullptr ? entities->GetSoldier(it->first) : nullptr;
        if (unit == nullptr || !unit->IsActivated())
        {
            it = m_PositionInterpolators.Erase(it);
            continue;
        }
        glide.m_Elapsed += step;
        // The last step sets the target itself and so cannot overshoot. It also catches a duration
        // of 0 before the division below.
        if (glide.m_Elapsed >= glide.m_Duration)
        {
            unit->SetPosition(D3DXVECTOR3(glide.m_Target.x, glide.m_Target.y, 0.0f));
            unit->TrackDistanceWalked();
            it = m_PositionInterpolators.Erase(it);
            continue;
        }
        // Linear in time: 125 of 500 ms give 0.25, which puts a glide from x = 10 to x = 18 at 12.
        const float part = glide.m_Elapsed / glide.m_Duration;
        unit->SetPosition(D3DXVECTOR3(glide.m_Start.x + (glide.m_Target.x - glide.m_Start.x) * part,
                                      glide.m_Start.y + (glide.m_Target.y - glide.m_Start.y) * part, 0.0f));
        ++it;
    }
}

// Clock values are compared by their unsigned difference, so that the
// reports go on at their pace across the millisecond timer's wrap.
void CClientGameControl::SendRealmReports()
{
    // The raw timer and not GetTime, because a new clock base would make the shared time jump and
    // upset the intervals.
    const uint32_t now = platform::TimeGetTime();
    // Across the wrap, a last report at 0xFFFFFC18 and a now of 1500 differ by 2500, which is over
    // the interval.
    if (now - m_LastPositionReportTime > kPositionReportIntervalMs)
    {
        const CGLBattleCore* battle = CMainCore::FindBattleCore();
        if (CHero* hero = battle != nullptr ? battle->GetLocalHero() : nullptr)
        {
            CGameMessageRecord<24> report(EGCM_HERO_POS);
            // The position is stamped with the shared time, which other machines can compare,
            // while the interval runs on the local timer.
            report.Put<4>(GetTime());
            report.Put<8>(hero->GetPosition().x);
            report.Put<12>(hero->GetPosition().y);
            report.Put<16>(hero->GetDestination().x);
            report.Put<20>(hero->GetDestination().y);
            SendGameMessage(0, report.Data(), report.Size(), false, 0);
        }
        // Set even when there was no hero to report, so the next try waits a full interval.
        m_LastPositionReportTime = now;
    }
    if (now - m_LastTimeRequest > kTimeRequestIntervalMs)
    {
        m_LastTimeRequest = now;
        // The same local time goes out in the request and is kept here; becoming the realm master
        // sets it back to 0.
        m_TimeRequestSendTime = now;
        CGameMessageRecord<8> request(EGCM_REQUEST_TIME);
        request.Put<4>(now);
        SendGameMessage(0, request.Data(), request.Size(), false, 0);
    }
}

// ---- the connection ----------------------------------------------------------

void CClientGameControl::OnConnectionEvent(int32_t event, uint64_t parameter)
{
    switch (event)
    {
    case 0: // connected, with the own user id
        // A second connected event must not get through: the pause switch is already off by then,
        // and saving it again would lose the user's setting.
        if (m_State == kStateInGame)
            return;
        m_OwnUserId = static_cast<uint32_t>(parameter);
        // With a server on this machine the window switches stay as they are.
        if (m_LocalServer == nullptr)
        {
            // A network game keeps running while the window is in the background.
            m_SavedPauseSwitch = g_bPauseOnDeactivation.load() ? 1 : 0;
            g_bPauseOnDeactivation = false;
            g_bMinimizeOnDeactivation = false;
            g_bNetworkedGame = true;
        }
        m_State = kStateInGame;
        return;
    case 1: // failed or refused
    case 2:
        // Reset leaves the saved switch alone, so the value is still there for the two lines after
        // OnGameEnd. Both window switches are restored from that one value.
        Reset();
        OnGameEnd();
        g_bPauseOnDeactivation = m_SavedPauseSwitch != 0;
        g_bMinimizeOnDeactivation = m_SavedPauseSwitch != 0;
        return;
    case 3:
        OnDisconnected(static_cast<int32_t>(parameter));
        return;
    default:
        return;
    }
}

void CClientGameControl::OnGameEnd()
{
    delete m_GameModeInfo;
    m_GameModeInfo = nullptr;
    // The state is set before the network is closed, so a nested call that comes back here returns
    // at this test.
    if (m_State == kStateEnded)
        return;
    m_State = kStateEnded;
    if (INetworkBase* network = GetNetwork())
        network->Disconnect(1);
    if (m_LocalServer != nullptr)
    {
        // The network game is closed while the server still exists, and only then is the server
        // deleted.
        m_LocalServer->CloseNetworkGame();
        delete m_LocalServer;
        m_LocalServer = nullptr;
    }
    RetireLocalRealm();
}

// The connection to the server is lost (reason 0 time-out, 1 user command,
// 2 kicked, 3 the transport's own text).
void CClientGameControl::OnDisconnected(int32_t reason)
{
    // The ids are collected first, because handling a leave message may change m_Users during the
    // walk.
    A2Array<uint32_t> others;
    for (const auto& entry : m_Users)
    {
        if (entry.first != m_OwnUserId)
            others.Add(entry.first);
    }
    for (uint32_t id : others)
    {
        // The message carries a 16-bit user id, so a larger one would be cut down to some other
        // user's.
        if (id > 0xFFFF)
            continue;
        SGCM_PlayerLeft left;
        left.m_UserId = static_cast<uint16_t>(id);
        const auto record = left.ToRecord();
        // Handled like a message from the network, so that users lost with the connection leave by
        // the same path as those who quit.
        OnMessage(0, record.Data(), record.Size());
    }
    // A hosting machine goes on without the lost users.
    if (m_State == kStateDisconnected || m_LocalServer != nullptr)
        return;
    m_State = kStateDisconnected;
    g_bNetworkedGame = false;
    if (!CMainCore::HasInstance())
        return;
    CMainCore* core = CMainCore::GetInstance(true);
    const bool inBattle = CMainCore::GetCoreMode() == CMainCore::kModeLevel;
    // The level is still loading, so there is no game to continue and the program goes straight to
    // the exit request.
    if (inBattle && core->GetBattleCore() != nullptr && !core->GetBattleCore()->IsLevelStarted())
    {
        core->RequestExit();
        return;
    }
    C2String text;
    switch (reason)
    {
    case 0:
        text = GetText(u"common.network.disconnect.timeout");
        break;
    case 1:
        text = GetText(u"common.network.disconnect.user_command");
        break;
    case 2:
        text = GetText(u"common.network.disconnect.kick");
        break;
    case 3:
        // Without a network the text stays empty.
        if (INetworkBase* network = GetNetwork())
            text = network->GetLastErrorText();
        break;
    default:
        text = GetText(u"common.network.disconnect.other");
        break;
    }
    C2UI* ui = core->GetActiveUI();
    if (inBattle)
    {
        text += u"\n";
        text += GetText(u"common.network.disconnected");
        // No Reset here: the game is kept as it is until OnDisconnectAnswer learns whether the
        // player goes on as host.
        if (ui != nullptr)
            ui->ShowMessage(UnitsOf(text),
                            new C2FuncMsgBoxSpec<CClientGameControl>(this, &CClientGameControl::OnDisconnectAnswer),
                            0);
        return;
    }
    if (ui != nullptr)
        ui->ShowMessage(UnitsOf(text));
    // Outside a level nothing can be continued, so the game's state is dropped whether or not a
    // message could be shown.
    Reset();
}

void CClientGameControl::OnDisconnectAnswer(uint64_t value, bool answer)
{
    // Only a yes with the value 0 continues the game on this machine; every other answer leaves
    // it.
    if (value == 0 && answer)
    {
        ContinueAsHost();
        return;
    }
    if (CMainCore::HasInstance())
        CMainCore::GetInstance(true)->RequestExit();
}

