// The server's message slot: admission, user states, passwords, the relays
// and the forwarding of every other block to the sender's realm master.
// Every block carries the sender the transport knows; none is taken from a
// payload.
#include "gamecontrol/CServerGameControl.h"

#include "app/main/CMainCore.h"
#include "gamecontrol/ProfileMessageHandlers.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerRealm.h"
#include "gamecontrol/HostCampaign.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "gamecontrol/protocol/LoopbackGuard.h"
#include "net/INetworkServerBase.h"

namespace
{
using ServerTable = CGameMessageTable<CServerGameControl>;
constexpr uint8_t kUsers = GAME_MESSAGE_FROM_LOCAL_USER | GAME_MESSAGE_FROM_REMOTE_USER;

void SendRequestPassword(CServerGameControl& server, uint32_t user)
{
    const CGameMessageRecord<2> request(EGCM_REQUEST_PASSWORD);
    server.SendToClient(user, request.Data(), request.Size(), true, 0);
}

// CHECKSUM from a joining user: the data checksum (remote users only), the
// safety flag and the level limits decide. Only a user whose checksum is
// awaited is checked: a repeated one from an admitted user would run the
// admission again, and one sent while the password is asked for has already
// been answered.
void OnCheckSum(CServerGameControl& server, uint32_t sender, const uint8_t* block, uint32_t length)
{
    if (server.GetAdmission(sender) != CServerGameControl::ADMISSION_AWAITING_CHECKSUM)
    {
        LogGameControl(u"Checksum from user %d dropped: not awaited", static_cast<int32_t>(sender));
        return;
    }
    SGCM_CheckSum checksum;
    if (!SGCM_CheckSum::Read(block, length, checksum))
        return;
    const bool local = server.IsLocalUser(sender);
    bool passed = true;
    if (!local && C2ConstArray::GetInt(ConstId::MULTIPLAYER_CHECKSUM_CHECK) == 1)
    {
        const int32_t own = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetDataChecksum() : 0;
        passed = checksum.m_Checksum == own;
    }
    passed = passed && checksum.m_Safety == GetHostSafetyFlag();
    const SServerSettings& settings = server.GetSettings();
    const int32_t level = checksum.m_HeroLevel;
    if (settings.m_LevelLimitLow != -1 && level < settings.m_LevelLimitLow)
        passed = false;
    if (settings.m_LevelLimitHigh != -1 && level > settings.m_LevelLimitHigh)
        passed = false;
    if (!passed)
    {
        server.RefuseUser(sender);
        return;
    }
    if (!local && settings.m_Password != 0)
    {
        server.SetAwaitingPassword(sender);
        SendRequestPassword(server, sender);
        return;
    }
    server.AcceptUser(sender);
}

// PASSWORD: taken only from a user whose checksum passed and who was asked
// for it. A password alone would otherwise admit a peer past the data
// checksum, the safety flag and the level limits (and in an open game the
// password 0 would be enough).
void OnPassword(CServerGameControl& server, uint32_t sender, const uint8_t* block, uint32_t /*length*/)
{
    if (server.GetAdmission(sender) != CServerGameControl::ADMISSION_AWAITING_PASSWORD)
    {
        LogGameControl(u"Password from user %d dropped: not asked for", static_cast<int32_t>(sender));
        return;
    }
    const int32_t password = GetGameMessageField<8, 4, int32_t>(block);
    if (password == server.GetSettings().m_Password)
        server.AcceptUser(sender);
    else
        SendRequestPassword(server, sender);
}

// USER_STATE: a user reports its own state, never another's.
void OnUserState(CServerGameControl& server, uint32_t sender, const uint8_t* block, uint32_t length)
{
    SGCM_UserState message;
    if (!SGCM_UserState::Read(block, length, message) || message.m_UserId != sender)
        return;
    if (SUser* user = server.FindUser(sender))
        server.SetUserState(*user, message.m_State);
}

// RELAY_MESSAGE: a realm master reaches a user it has no direct way to.
void OnRelayMessage(CServerGameControl& server, uint32_t sender, const uint8_t* block, uint32_t length)
{
    CServerRealm* realm = server.FindRealmOfUser(sender);
    SGCM_RelayMessage relay;
    if (realm == nullptr || !ReadRelayMessage(block, length, relay))
    {
        LogGameControl(u"Relay from user %d dropped: no realm or a broken envelope", static_cast<int32_t>(sender));
        return;
    }
    if (!relay.m_AnyRealm && !realm->HasUser(relay.m_Target))
    {
        LogGameControl(u"Relay to user %d dropped: not a user of the sender's realm", relay.m_Target);
        return;
    }
    if (realm->GetMaster() != sender)
    {
        LogGameControl(u"Relay from user %d dropped: not its realm's master", static_cast<int32_t>(sender));
        return;
    }
    server.SendToClient(relay.m_Target, relay.m_Inner, relay.m_InnerLength, relay.m_Reliable == 1, 0);
}

// CLIENT_TO_REALM: a user's block for its realm master, with the sender the
// transport knows.
void OnClientToRealm(CServerGameControl& server, uint32_t sender, const uint8_t* block, uint32_t length)
{
    CServerRealm* realm = server.FindRealmOfUser(sender);
    SGCM_ClientToRealm envelope;
    if (realm == nullptr || !ReadClientToRealm(block, length, envelope))
        return;
    realm->SendToMaster(sender, envelope.m_Inner, envelope.m_InnerLength, envelope.m_Reliable == 1,
                        envelope.m_Channel);
}

// Every id the server does not handle itself goes to the sender's realm
// master; turning units is sent unreliably, everything else reliably.
void ForwardToRealmMaster(CServerGameControl& server, uint32_t sender, const uint8_t* block, uint32_t length)
{
    CServerRealm* realm = server.FindRealmOfUser(sender);
    if (realm == nullptr)
        return;
    const int32_t id = GetGameMessageBlockId(block, length);
    const bool reliable = id != EGCM_SOLDIER_ORIENT && id != EGCM_SOLDIER_FORCE_TURN;
    realm->SendToMaster(sender, block, length, reliable, 0);
}
} // namespace

void CServerGameControl::RegisterHandlers()
{
    for (int32_t id = kFirstGameControlMessage; id <= kLastGameControlMessage; ++id)
        m_MessageTable.Set(id, ServerTable::kArchivePayload, kUsers, ForwardToRealmMaster);
    m_MessageTable.Set(EGCM_CHECKSUM, SGCM_CheckSum::kSize, kUsers, OnCheckSum);
    m_MessageTable.Set(EGCM_RELAY_MESSAGE, ServerTable::kArchivePayload, kUsers, OnRelayMessage);
    m_MessageTable.Set(EGCM_USER_STATE, SGCM_UserState::kSize, kUsers, OnUserState);
    m_MessageTable.Set(EGCM_PASSWORD, 8, kUsers, OnPassword);
    m_MessageTable.Set(EGCM_CLIENT_TO_REALM, ServerTable::kArchivePayload, kUsers, OnClientToRealm);
    RegisterProfileMessageRows(m_MessageTable);
}

void CServerGameControl::OnMessage(uint32_t user, const uint8_t* block, uint32_t size)
{
    const int32_t id = GetGameMessageBlockId(block, size);
    if (id < 0 || user == 0)
        return;
    // Until admission a user may only answer the checksum and the password.
    if (!IsUserAccepted(user) && id != EGCM_CHECKSUM && id != EGCM_PASSWORD)
        return;
    const uint8_t from = IsLocalUser(user) ? GAME_MESSAGE_FROM_LOCAL_USER : GAME_MESSAGE_FROM_REMOTE_USER;
    m_MessageTable.Dispatch(*this, user, from, block, size);
}
