// Where the client's blocks go: target 1 to the server, target 0 to the realm
// master of the own map, in memory when this machine holds the receiver,
// otherwise over the transport, wrapped when the block has to cross another
// machine.
#include "gamecontrol/CClientGameControl.h"

#include "foundation/C2Archive.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/CServerRealm.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameMessageEnvelopes.h"
#include "gamecontrol/protocol/LoopbackGuard.h"
#include "net/INetworkBase.h"

#include <memory>

void CClientGameControl::SendGameMessage(int32_t target, const uint8_t* block, uint32_t length, bool reliable,
                                         int32_t channel)
{
    if (channel != 0 && channel != 1)
        channel = 0;
    if (block == nullptr || length < 2)
        return;
    if (target == 1)
    {
        SendToServer(block, length, reliable, channel);
        return;
    }
    if (target != 0 || m_RealmMasterId == 0)
        return;
    if (m_LocalRealm != nullptr)
    {
        CLoopbackGuard guard;
        if (guard.Entered())
        {
            CRealmCall delivery(this, true);
            m_LocalRealm->OnMessage(m_OwnUserId, block, length, false);
        }
        return;
    }
    if (m_LocalServer != nullptr)
    {
        // The host hands the block to the realm record of its own user, which
        // passes it on to that realm's master.
        CServerRealm* realm = m_LocalServer->FindRealmOfUser(m_OwnUserId);
        if (realm != nullptr)
            realm->SendToMaster(m_OwnUserId, block, length, reliable, channel);
        return;
    }
    if (m_RealmMasterId == m_OwnUserId)
    {
        // This machine is the master but its realm is not made yet: the
        // server sends the block back once it is.
        if (m_MessageLogLevel < 3)
            DescribeGameMessage(this, block, length, 0);
        SendThroughServer(block, length, reliable, channel);
        return;
    }
    if (m_RealmMasterId != GetServerUserId())
    {
        // Another client masters the map: straight to it once a direct
        // connection is up, through the server until then.
        if (INetworkBase* network = GetNetwork())
        {
            if (network->HasPeer(m_RealmMasterId, false))
            {
                uint32_t wrappedLength = 0;
                std::unique_ptr<uint8_t[]> wrapped(PackMessageToRealm(m_OwnUserId, block, length, wrappedLength));
                if (wrapped != nullptr &&
                    network->SendToPeer(m_RealmMasterId, wrapped.get(), wrappedLength, reliable, channel))
                    return;
            }
            else
            {
                network->ConnectToPeer(m_RealmMasterId);
            }
        }
    }
    SendThroughServer(block, length, reliable, channel);
}

void CClientGameControl::SendToServer(const uint8_t* block, uint32_t length, bool reliable, int32_t channel)
{
    if (m_LocalServer != nullptr)
    {
        CLoopbackGuard guard;
        if (guard.Entered())
            m_LocalServer->OnMessage(m_OwnUserId, block, length);
        return;
    }
    if (INetworkBase* network = GetNetwork())
        network->Send(block, length, reliable, channel);
}

// CLIENT_TO_REALM: the server hands the block to the realm of this user.
void CClientGameControl::SendThroughServer(const uint8_t* block, uint32_t length, bool reliable, int32_t channel)
{
    uint32_t wrappedLength = 0;
    std::unique_ptr<uint8_t[]> wrapped(PackClientToRealm(reliable, channel, block, length, wrappedLength));
    if (wrapped != nullptr)
        SendToServer(wrapped.get(), wrappedLength, reliable, channel);
}

void CClientGameControl::SendArchiveMessage(int32_t target, int32_t id, C2Archive& archive, bool reliable,
                                            int32_t channel)
{
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> block(PackGameMessageArchive(id, archive, length));
    SendGameMessage(target, block.get(), length, reliable, channel);
}

void CClientGameControl::RequestTeleportToWaypoint(const C2String& mapName, const C2String& waypointName, float delay)
{
    C2Archive archive;
    archive.WriteString(mapName);
    archive.WriteString(waypointName);
    archive.WriteFloat(delay);
    SendArchiveMessage(1, EGCM_TELEPORT_TO_WAYPOINT, archive, true, 0);
}

// INIT_LOBBY makes the record; the end of the game deletes it.
bool CClientGameControl::HasGameModeLobby() const { return m_GameModeInfo != nullptr; }

