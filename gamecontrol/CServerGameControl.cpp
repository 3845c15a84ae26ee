#include "gamecontrol/CServerGameControl.h"

#include "foundation/GameUnbuilt.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CGameModeBase.h"
#include "gamecontrol/CServerRealm.h"

CServerGameControl::CServerGameControl(CClientGameControl* client) : m_Client(client) {}

// Closing the transport's server object joins with the network transport;
// the server owns no transport object before then.
CServerGameControl::~CServerGameControl()
{
    m_Realms.DeleteAll();
    delete m_GameMode;
    m_GameMode = nullptr;
}

// The dispatch frame of the server's handlers: the client gives its own user
// id for its blocks; the handlers join with the server's message handling.
void CServerGameControl::OnMessage(uint32_t user, const uint8_t* block, uint32_t size)
{
    uint8_t from = GAME_MESSAGE_FROM_REMOTE_USER;
    if (m_Client != nullptr && user == m_Client->GetOwnUserId())
        from = GAME_MESSAGE_FROM_LOCAL_USER;
    m_MessageTable.Dispatch(*this, user, from, block, size);
}

void CServerGameControl::OnConnectionEvent(int32_t, uint32_t, void*) { GameUnbuilt("CServerGameControl::OnConnectionEvent"); }
void CServerGameControl::SendToClient(uint32_t, const uint8_t*, uint32_t, bool, int32_t) { GameUnbuilt("CServerGameControl::SendToClient"); }
void CServerGameControl::SendArchiveToClient(uint32_t, int32_t, C2Archive&, bool, int32_t) { GameUnbuilt("CServerGameControl::SendArchiveToClient"); }
void CServerGameControl::SendToAllClients(const uint8_t*, uint32_t, bool, uint32_t, bool, int32_t, int32_t) { GameUnbuilt("CServerGameControl::SendToAllClients"); }
void CServerGameControl::SendArchiveToAllClients(int32_t, C2Archive&, bool, uint32_t, bool, int32_t, int32_t) { GameUnbuilt("CServerGameControl::SendArchiveToAllClients"); }
void CServerGameControl::SendChatToAllClients(const C2String&, uint32_t) { GameUnbuilt("CServerGameControl::SendChatToAllClients"); }
CServerRealm* CServerGameControl::FindRealmOfUser(uint32_t) { GameUnbuilt("CServerGameControl::FindRealmOfUser"); }
CServerRealm* CServerGameControl::FindRealmByMapHash(uint32_t) { GameUnbuilt("CServerGameControl::FindRealmByMapHash"); }
CServerRealm* CServerGameControl::FindRealmByMapName(const C2String&) { GameUnbuilt("CServerGameControl::FindRealmByMapName"); }
CServerRealm* CServerGameControl::CreateRealm(const C2String&) { GameUnbuilt("CServerGameControl::CreateRealm"); }
void CServerGameControl::SetUserState(SUser&, int32_t) { GameUnbuilt("CServerGameControl::SetUserState"); }
bool CServerGameControl::SetNetworkGameOpen(bool) { GameUnbuilt("CServerGameControl::SetNetworkGameOpen"); }
void CServerGameControl::CloseNetworkGame() { GameUnbuilt("CServerGameControl::CloseNetworkGame"); }
void CServerGameControl::KickUser(uint32_t) { GameUnbuilt("CServerGameControl::KickUser"); }
void CServerGameControl::KickAndBanUser(uint32_t) { GameUnbuilt("CServerGameControl::KickAndBanUser"); }
void CServerGameControl::EnsureGameMode(const SGameModeSettings&) { GameUnbuilt("CServerGameControl::EnsureGameMode"); }
void CServerGameControl::SetTeleportRequest(uint32_t, const C2String&, const C2String&, float, bool) { GameUnbuilt("CServerGameControl::SetTeleportRequest"); }
void CServerGameControl::SendServerInfo(uint32_t) { GameUnbuilt("CServerGameControl::SendServerInfo"); }
void CServerGameControl::AcceptUser(uint32_t) { GameUnbuilt("CServerGameControl::AcceptUser"); }
void CServerGameControl::ResetForLocalGame() { GameUnbuilt("CServerGameControl::ResetForLocalGame"); }
void CServerGameControl::Update(float) { GameUnbuilt("CServerGameControl::Update"); }
