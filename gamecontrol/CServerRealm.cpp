#include "gamecontrol/CServerRealm.h"

#include "foundation/GameUnbuilt.h"

void CServerRealm::SendToMaster(uint32_t, const uint8_t*, uint32_t, bool, int32_t) { GameUnbuilt("CServerRealm::SendToMaster"); }
void CServerRealm::SendMessageToMaster(uint32_t, int32_t, C2Archive&, bool, int32_t) { GameUnbuilt("CServerRealm::SendMessageToMaster"); }
void CServerRealm::AddUser(uint32_t, const C2String&, const D3DXVECTOR2&) { GameUnbuilt("CServerRealm::AddUser"); }
void CServerRealm::RemoveUser(uint32_t) { GameUnbuilt("CServerRealm::RemoveUser"); }
void CServerRealm::SetMaster(uint32_t) { GameUnbuilt("CServerRealm::SetMaster"); }
void CServerRealm::ResetToUser(uint32_t) { GameUnbuilt("CServerRealm::ResetToUser"); }
