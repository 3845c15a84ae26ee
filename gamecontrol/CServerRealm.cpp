#include "gamecontrol/CServerRealm.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/HostCampaign.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "gamecontrol/protocol/GameMessageRecord.h"
#include "gamecontrol/protocol/LoopbackGuard.h"
#include "gamedata/map/C2MapData.h"
#include "profile/character/CCharacterProfile.h"

#include <memory>

namespace
{
// PLAYER_LEAVE_REALM and REMOVE_CHARACTER: the id, then the user's 16 bits.
CGameMessageRecord<4> UserRecord(int32_t id, uint32_t user)
{
    CGameMessageRecord<4> record(id);
    record.Put<2>(static_cast<uint16_t>(user));
    return record;
}
} // namespace

CServerRealm::CServerRealm(CServerGameControl* server, int32_t id, const C2String& map)
    : m_Server(server), m_Id(id), m_Map(map)
{
}

void CServerRealm::SendToMaster(uint32_t userId, const uint8_t* block, uint32_t length, bool reliable,
                                int32_t channel)
{
    // Without a master (its map had no description) nobody runs the map's
    // logic, and the block has nowhere to go.
    if (m_Master == 0 || m_Server == nullptr || block == nullptr || length < 2)
        return;
    CClientGameControl* client = m_Server->GetClient();
    if (client != nullptr && m_Master == client->GetOwnUserId())
    {
        CLoopbackGuard guard;
        if (guard.Entered())
            client->PassToRealm(userId, block, length, true);
        return;
    }
    uint32_t wrappedLength = 0;
    std::unique_ptr<uint8_t[]> wrapped(PackMessageToRealm(userId, block, length, wrappedLength));
    if (wrapped != nullptr)
        m_Server->SendToClient(m_Master, wrapped.get(), wrappedLength, reliable, channel);
}

void CServerRealm::SendMessageToMaster(uint32_t userId, int32_t id, const C2Archive& archive, bool reliable,
                                       int32_t channel)
{
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> block(PackGameMessageArchive(id, archive, length));
    SendToMaster(userId, block.get(), length, reliable, channel);
}

void CServerRealm::AddUser(uint32_t userId, const C2String& entrance, const D3DXVECTOR2& point)
{
    // Listed once: a second entry would outlive the user's leaving.
    if (HasUser(userId))
        return;
    m_Users.Add(userId);
    m_Empty = 0;
    if (m_Users.GetCount() == 1)
        SetMaster(userId);
    C2Archive archive;
    archive.WriteInt16(static_cast<uint16_t>(userId));
    archive.WriteString(entrance);
    archive.WriteVector2(point);
    SendMessageToMaster(0, EGCM_PLAYER_ENTER_REALM, archive, true, 0);
}

void CServerRealm::RemoveUser(uint32_t userId)
{
    const CGameMessageRecord<4> leave = UserRecord(EGCM_PLAYER_LEAVE_REALM, userId);
    SendToMaster(0, leave.Data(), leave.Size(), true, 0);
    const CGameMessageRecord<4> remove = UserRecord(EGCM_REMOVE_CHARACTER, userId);
    const A2Array<uint32_t> others = m_Users; // a handler may change the list while we send
    for (uint32_t other : others)
        if (other != userId && m_Server != nullptr)
            m_Server->SendToClient(other, remove.Data(), remove.Size(), true, 0);
    const int32_t index = m_Users.Find(userId);
    if (index < 0)
        return;
    m_Users.RemoveAt(index);
    // The realm is empty whenever its list empties, with a master or without
    // one (a map without a description never got one); otherwise the
    // record would outlive its last user.
    if (m_Users.IsEmpty())
    {
        m_Master = 0;
        m_Empty = 1;
        return;
    }
    if (userId == m_Master)
        SetMaster(m_Users[0]);
}

void CServerRealm::SetMaster(uint32_t userId)
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    C2MapData* description = profile != nullptr ? profile->GetMapDescription(m_Map, true) : nullptr;
    if (m_Master == 0)
    {
        // A new realm: its first master builds the map from its description;
        // without one the realm stays without a master.
        if (description == nullptr)
            return;
        C2Archive archive;
        archive.WriteString(m_Map);
        description->Serialize(archive);
        m_Master = userId;
        if (m_Server != nullptr)
            m_Server->SendArchiveToClient(userId, EGCM_CREATE_REALM, archive, true, 0);
        return;
    }
    // A hand-over: every user learns the new master; the new master also gets
    // the user list. The map's realm slice that goes with it joins with the
    // game slices.
    m_Master = userId;
    const A2Array<uint32_t> users = m_Users;
    for (uint32_t user : users)
    {
        C2Archive archive;
        archive.WriteInt16(static_cast<uint16_t>(userId));
        if (user == userId)
        {
            A2Array<uint32_t> list = m_Users;
            list.Serialize(archive);
        }
        if (m_Server != nullptr)
            m_Server->SendArchiveToClient(user, EGCM_SET_REALM_MASTER, archive, true, 0);
    }
}

void CServerRealm::ResetToUser(uint32_t userId)
{
    m_Master = userId;
    m_Users.Clear();
    m_Users.Add(userId);
    m_Empty = 0;
    C2Archive archive;
    archive.WriteInt16(static_cast<uint16_t>(userId));
    A2Array<uint32_t> list = m_Users;
    list.Serialize(archive);
    if (m_Server != nullptr)
        m_Server->SendArchiveToClient(userId, EGCM_SET_REALM_MASTER, archive, true, 0);
}
