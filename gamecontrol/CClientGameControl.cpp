#include "gamecontrol/CClientGameControl.h"

#include "app/main/CMainCore.h"
#include "app/main/MainWindow.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/GameUnbuilt.h"
#include "gamecontrol/CClientEffectAction.h"
#include "gamecontrol/CClientGameModeInfo.h"
#include "gamecontrol/CMagicDummy.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamelogic/C2Selector.h"
#include "net/INetworkBase.h"
#include "platform/Clock.h"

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
    ResetState();
}

CClientGameControl::~CClientGameControl()
{
    DeleteOwnedState();
    for (SStoredMessage& message : m_StoredMessages)
        delete[] message.m_Block;
    m_StoredMessages.Clear();
}

void CClientGameControl::DeleteOwnedState()
{
    delete m_LocalServer;
    m_LocalServer = nullptr;
    delete m_LocalRealm;
    m_LocalRealm = nullptr;
    delete m_PendingMapChange;
    m_PendingMapChange = nullptr;
    delete m_GameModeInfo;
    m_GameModeInfo = nullptr;
    m_MagicDummies.DeleteAll();
    m_ClientEffectActions.DeleteAll();
}

void CClientGameControl::ResetState()
{
    m_State = kStateIdle;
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
    m_EffectIds.Clear();
    m_State = kStateFresh;
    m_Users.Clear();
    m_OwnUserId = 0;
    m_UnitTimeStamps.Clear();
    m_UnitCommands.Clear();
    m_PositionInterpolators.Clear();
    m_ClockBase = 0;
    m_LastTimeRequest = 0;
    m_TimeRequestSendTime = 0;
    m_LastWorldChangeTime = 0;
    m_LastPositionReportTime = 0;
    m_LastUnitCommand = SBattleCommand();
}

CServerGameControl* CClientGameControl::CreateServerControl()
{
    if (m_LocalServer != nullptr)
        return m_LocalServer;
    m_LocalServer = new CServerGameControl(this);
    m_UnitCommands.Clear();
    m_UnitTimeStamps.Clear();
    m_MagicDummies.DeleteAll();
    m_PositionInterpolators.Clear();
    return m_LocalServer;
}

void CClientGameControl::BecomeRealmMaster(const C2String& mapName, const A2Array<uint32_t>& userIds)
{
    delete m_LocalRealm;
    m_LocalRealm = new CRealmControl(this, mapName);
    for (uint32_t user : userIds)
        m_LocalRealm->GetUsers().Add(user);
    m_RealmMasterId = m_OwnUserId;
    m_MagicDummies.DeleteAll();
    m_UnitTimeStamps.Clear();
    m_UnitCommands.Clear();
    m_PositionInterpolators.Clear();
    m_TimeRequestSendTime = 0;
    m_ClockBase = 0;
}

// The dispatch frame of the client's handlers: the rows say who may send
// what; the handlers join with the client's message handling.
void CClientGameControl::OnMessage(uint32_t sender, const uint8_t* block, uint32_t length)
{
    uint8_t from = GAME_MESSAGE_FROM_REMOTE_USER;
    if (sender == 0)
        from = GAME_MESSAGE_FROM_SERVER;
    else if (sender == m_OwnUserId)
        from = GAME_MESSAGE_FROM_LOCAL_USER;
    m_MessageTable.Dispatch(*this, sender, from, block, length);
}

void CClientGameControl::SendGameMessage(int32_t target, const uint8_t* block, uint32_t length, bool,
                                         int32_t channel)
{
    // The machine's own server and realm take the block in memory; routing to
    // another machine (the server's realm records, the wrapped forms, the
    // transport) joins with the message routing, and until then such blocks
    // are dropped as blocks without a receiver are.
    GameLeastForm("CClientGameControl::SendGameMessage");
    if (channel != 0 && channel != 1)
        channel = 0;
    if (target == 1)
    {
        if (m_LocalServer != nullptr)
            m_LocalServer->OnMessage(m_OwnUserId, block, length);
        return;
    }
    if (m_RealmMasterId == 0)
        return;
    if (m_LocalRealm != nullptr)
        m_LocalRealm->OnMessage(m_OwnUserId, block, length, false);
}

void CClientGameControl::Update(float) { GameLeastForm("CClientGameControl::Update"); }
void CClientGameControl::UpdateMapChange(float) { GameLeastForm("CClientGameControl::UpdateMapChange"); }

void CClientGameControl::OnConnectionEvent(int32_t, uint64_t) { GameUnbuilt("CClientGameControl::OnConnectionEvent"); }
void CClientGameControl::OnGameEnd() { GameUnbuilt("CClientGameControl::OnGameEnd"); }
void CClientGameControl::OnEvent(E2Event, uint64_t, void*) { GameUnbuilt("CClientGameControl::OnEvent"); }
void CClientGameControl::ClearWorldState() { GameUnbuilt("CClientGameControl::ClearWorldState"); }
void CClientGameControl::ConnectToLocalServer() { GameUnbuilt("CClientGameControl::ConnectToLocalServer"); }
void CClientGameControl::SendArchiveMessage(int32_t, int32_t, C2Archive&, bool, int32_t) { GameUnbuilt("CClientGameControl::SendArchiveMessage"); }
SUser* CClientGameControl::FindUser(uint32_t) { GameUnbuilt("CClientGameControl::FindUser"); }
A2Array<uint32_t> CClientGameControl::CollectUserUnitIds(bool) { GameUnbuilt("CClientGameControl::CollectUserUnitIds"); }
A2Array<CHero*> CClientGameControl::GetUserHeroes(bool) { GameUnbuilt("CClientGameControl::GetUserHeroes"); }
SUser* CClientGameControl::GetOwnUser(bool&) { GameUnbuilt("CClientGameControl::GetOwnUser"); }
SSoldierCommand& CClientGameControl::GetSoldierCommand(uint32_t) { GameUnbuilt("CClientGameControl::GetSoldierCommand"); }
SSoldierTimeStamps& CClientGameControl::GetSoldierTimeStamps(const SIDHolder&) { GameUnbuilt("CClientGameControl::GetSoldierTimeStamps"); }
CMagicDummy* CClientGameControl::GetMagicDummy(uint32_t, const D3DXVECTOR3&, bool) { GameUnbuilt("CClientGameControl::GetMagicDummy"); }
uint32_t CClientGameControl::FindLocalEffectId(uint32_t) { GameUnbuilt("CClientGameControl::FindLocalEffectId"); }
uint32_t CClientGameControl::FindNetworkEffectId(uint32_t) { GameUnbuilt("CClientGameControl::FindNetworkEffectId"); }
void CClientGameControl::StoreMessage(const uint8_t*, uint32_t) { GameUnbuilt("CClientGameControl::StoreMessage"); }
void CClientGameControl::ReplayStoredMessages() { GameUnbuilt("CClientGameControl::ReplayStoredMessages"); }
void CClientGameControl::DescribeGameMessage(CClientGameControl*, const uint8_t*, uint32_t, int32_t) { GameUnbuilt("CClientGameControl::DescribeGameMessage"); }
void CClientGameControl::SetMultiplayerLogLevel(int32_t) { GameUnbuilt("CClientGameControl::SetMultiplayerLogLevel"); }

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

// Milliseconds since the clock base; 0 while the base lies ahead.
uint32_t CClientGameControl::GetTime()
{
    const uint32_t now = platform::TimeGetTime();
    return now >= m_ClockBase ? now - m_ClockBase : 0;
}

INetworkBase* CClientGameControl::GetNetwork() const
{
    if (m_Network != nullptr)
        return m_Network;
    return CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetNetwork() : nullptr;
}

uint32_t CClientGameControl::GetGameControlTime()
{
    if (!CMainCore::HasInstance())
        return 0;
    CClientGameControl* control = CMainCore::GetInstance(true)->GetGameControl();
    return control != nullptr ? control->GetTime() : 0;
}

bool CClientGameControl::IsRealmMasterReady()
{
    if (m_RealmMasterId == m_OwnUserId)
        return true;
    if (!m_Users.Contains(m_RealmMasterId))
        return true;
    return m_Users.Get(m_RealmMasterId).m_UserState == SUser::kStatePlaying;
}

bool CClientGameControl::IsHostReady()
{
    if (m_LocalServer != nullptr)
        return true;
    return m_Users.Contains(GetServerUserId()) &&
           m_Users.Get(GetServerUserId()).m_UserState == SUser::kStatePlaying;
}

void CClientGameControl::OnMapLoaded()
{
    C2Selector::GetInstance()->Reset();
    // The profile's explored map and its trophy slots join with the profile.
    const uint16_t id = EGCM_MAP_LOADED;
    const uint8_t block[2] = {static_cast<uint8_t>(id & 0xFF), static_cast<uint8_t>(id >> 8)};
    SendGameMessage(0, block, sizeof(block), true, 0);
}

// The local realm takes the block; a realm that closed on it goes at once.
void CClientGameControl::PassToRealm(uint32_t sender, const uint8_t* block, uint32_t length, bool fromServer)
{
    if (m_LocalRealm == nullptr)
        return;
    m_LocalRealm->OnMessage(sender, block, length, fromServer);
    if (m_LocalRealm != nullptr && m_LocalRealm->IsClosed())
    {
        delete m_LocalRealm;
        m_LocalRealm = nullptr;
        m_RealmMasterId = 0;
    }
}
