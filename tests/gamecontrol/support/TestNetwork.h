#pragma once
// A transport that joins machines in one process, for tests and fuzzing. A
// CTestNetworkHub holds the machines; each has a CTestNetwork (its
// INetworkBase) bound to its client game logic. Blocks are queued, as on a
// wire, and reach their receiver when its machine's transport is updated
// (Pump updates every machine until nothing is left in flight). Senders are
// what the hub knows: 0 for blocks from the server, the peer's user id for a
// direct connection.
//
// Usage: the host opens its server through its client's OpenServer (as the
// server game control does); Join(machine) connects another machine: the
// host's server logic hears event 6 with the new user id and the machine's
// client hears event 0 with it. Direct peers come up on the Pump after
// ConnectToPeer, or at once with SetPeersConnectAtOnce.
#include "net/INetworkBase.h"
#include "net/INetworkClientGameLogic.h"
#include "net/INetworkServerBase.h"
#include "net/INetworkServerGameLogic.h"
#include "net/SServerGameInfo.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class CTestNetworkHub;

class CTestNetwork : public INetworkBase
{
public:
    CTestNetwork(CTestNetworkHub& hub, INetworkClientGameLogic* gameLogic) : INetworkBase(gameLogic), m_hub(hub) {}
    ~CTestNetwork() override;

    bool Initialize() override { return true; }
    bool Connect(const C2String&, uint32_t) override { return false; }
    INetworkMatchMaker* CreateMatchMaker(INetworkMatchMakerResponse*) override { return nullptr; }
    void Disconnect(int32_t reason) override;
    void Update() override;

    bool Send(const uint8_t* block, uint32_t length, bool reliable, int32_t channel) override;
    bool ConnectToPeer(uint32_t userId) override;
    bool RemovePeer(uint32_t userId) override { return m_peers.erase(userId) > 0; }
    bool SendToPeer(uint32_t userId, const uint8_t* block, uint32_t length, bool reliable, int32_t channel) override;
    bool HasPeer(uint32_t userId, bool requireConnected) override
    {
        auto it = m_peers.find(userId);
        return it != m_peers.end() && (!requireConnected || it->second);
    }
    bool OpenServer(const SServerSettings& settings, INetworkServerGameLogic* gameLogic, int32_t flags) override;
    void DestroyServer() override;

    uint32_t GetUserId() const { return m_userId; }
    INetworkClientGameLogic* GetGameLogic() const { return m_pGameControl; }
    // For machines with worlds of their own (tests/support/MachineWorlds.h):
    // called with true before the hub delivers to this machine, false after.
    void SetTurn(std::function<void(bool)> turn) { m_turn = std::move(turn); }

    // What the transport was asked to do, for tests to check.
    struct SCall
    {
        const char* what; // "Send", "SendToPeer", "ConnectToPeer", "SendToUser"
        uint32_t user;
        std::vector<uint8_t> block;
        bool reliable;
        int32_t channel;
    };
    std::vector<SCall> m_Calls;

private:
    friend class CTestNetworkHub;
    friend class CTestNetworkServer;

    enum class EDelivery
    {
        ToClient,
        ToServer,
        ClientEvent,
        ServerEvent,
    };
    struct SInFlight
    {
        EDelivery kind;
        uint32_t sender; // or the event's user / parameter
        int32_t event;
        std::vector<uint8_t> block;
    };

    void Queue(EDelivery kind, uint32_t sender, int32_t event, const uint8_t* block, uint32_t length)
    {
        m_inbox.push_back({kind, sender, event, std::vector<uint8_t>(block, block + length)});
        m_nBytesReceived += length;
    }

    CTestNetworkHub& m_hub;
    uint32_t m_userId = 0; // 0 until joined
    std::map<uint32_t, bool> m_peers; // user id to established
    std::deque<SInFlight> m_inbox;
    INetworkServerGameLogic* m_serverLogic = nullptr; // while this machine hosts
    bool m_connecting = false; // a peer connection comes up on the next update
    std::function<void(bool)> m_turn;
};

class CTestNetworkServer : public INetworkServerBase
{
public:
    CTestNetworkServer(CTestNetworkHub& hub, CTestNetwork& host)
        : INetworkServerBase(host.m_serverLogic), m_hub(hub), m_host(host)
    {
    }

    bool Start(const SServerSettings& settings) override
    {
        m_Settings = settings;
        return true;
    }
    void Update() override {}
    void Stop() override {}

    bool SendToUser(uint32_t userId, const uint8_t* block, uint32_t size, bool reliable, int32_t channel) override;
    void DisconnectUser(uint32_t userId) override;
    void SetGameInfo(const SServerGameInfo& info) override
    {
        m_Info = info;
        ++m_InfoUpdates;
    }
    int32_t GetPing(uint32_t userId) override { return static_cast<int32_t>(10 + userId); }

    SServerGameInfo m_Info;
    int32_t m_InfoUpdates = 0;

private:
    CTestNetworkHub& m_hub;
    CTestNetwork& m_host;
};

class CTestNetworkHub
{
public:
    // A new machine's transport; the hub keeps it.
    CTestNetwork* AddMachine(INetworkClientGameLogic* gameLogic)
    {
        m_machines.push_back(std::make_unique<CTestNetwork>(*this, gameLogic));
        return m_machines.back().get();
    }

    // Connects a machine to the open host: the next free user id (2, 3, ...);
    // the host's server logic hears event 6, the machine's client event 0.
    uint32_t Join(CTestNetwork* machine)
    {
        CTestNetwork* host = GetHost();
        if (host == nullptr || machine == host)
            return 0;
        machine->m_userId = m_nextUserId++;
        machine->m_nConnectionState = INetworkBase::kStateConnected;
        host->Queue(CTestNetwork::EDelivery::ServerEvent, machine->m_userId, 6, nullptr, 0);
        machine->Queue(CTestNetwork::EDelivery::ClientEvent, machine->m_userId, 0, nullptr, 0);
        return machine->m_userId;
    }

    // The machine's connection breaks (a time-out): its client hears event 3
    // with reason 0, the host's server logic that the user left.
    void Drop(CTestNetwork* machine)
    {
        CTestNetwork* host = GetHost();
        if (host == nullptr || machine == host || machine->m_userId == 0)
            return;
        machine->m_nConnectionState = 0;
        machine->m_peers.clear();
        machine->Queue(CTestNetwork::EDelivery::ClientEvent, 0, 3, nullptr, 0);
        host->Queue(CTestNetwork::EDelivery::ServerEvent, machine->m_userId, 5, nullptr, 0);
    }

    // Updates every machine until nothing is in flight; false when blocks
    // still travel after maxRounds (two machines answering each other).
    bool Pump(int32_t maxRounds = 64)
    {
        for (int32_t round = 0; round < maxRounds; ++round)
        {
            bool any = false;
            for (auto& machine : m_machines)
                any = any || !machine->m_inbox.empty() || machine->m_connecting;
            if (!any)
                return true;
            for (size_t i = 0; i < m_machines.size(); ++i)
            {
                CTestNetwork& machine = *m_machines[i];
                if (machine.m_turn)
                    machine.m_turn(true);
                machine.Update();
                if (machine.m_turn)
                    machine.m_turn(false);
            }
        }
        return false;
    }

    CTestNetwork* GetHost() const
    {
        for (auto& machine : m_machines)
            if (machine->m_serverLogic != nullptr)
                return machine.get();
        return nullptr;
    }
    CTestNetwork* FindByUser(uint32_t userId) const
    {
        for (auto& machine : m_machines)
            if (machine->m_userId == userId && userId != 0)
                return machine.get();
        return nullptr;
    }

    void SetPeersConnectAtOnce(bool atOnce) { m_peersAtOnce = atOnce; }
    bool PeersConnectAtOnce() const { return m_peersAtOnce; }

private:
    std::vector<std::unique_ptr<CTestNetwork>> m_machines;
    uint32_t m_nextUserId = 2;
    bool m_peersAtOnce = false;
};

inline CTestNetwork::~CTestNetwork() { DestroyServer(); }

inline void CTestNetwork::Disconnect(int32_t reason)
{
    m_nConnectionState = 0;
    CTestNetwork* host = m_hub.GetHost();
    if (host != nullptr && host != this && m_userId != 0)
        host->Queue(EDelivery::ServerEvent, m_userId, 5, nullptr, 0);
    (void)reason;
    m_peers.clear();
}

inline void CTestNetwork::Update()
{
    m_connecting = false;
    for (auto& peer : m_peers)
    {
        if (!peer.second && m_hub.FindByUser(peer.first) != nullptr)
            peer.second = true;
    }
    // Only what was in flight when the update began; answers go on the next one.
    std::deque<SInFlight> batch;
    batch.swap(m_inbox);
    for (SInFlight& item : batch)
    {
        const uint8_t* data = item.block.empty() ? nullptr : item.block.data();
        const auto length = static_cast<uint32_t>(item.block.size());
        switch (item.kind)
        {
        case EDelivery::ToClient:
            m_pGameControl->OnMessage(item.sender, data, length);
            break;
        case EDelivery::ToServer:
            if (m_serverLogic != nullptr)
                m_serverLogic->OnMessage(item.sender, data, length);
            break;
        case EDelivery::ClientEvent:
            m_pGameControl->OnConnectionEvent(item.event, item.sender);
            break;
        case EDelivery::ServerEvent:
            if (m_serverLogic != nullptr)
                m_serverLogic->OnConnectionEvent(item.event, item.sender, nullptr);
            break;
        }
    }
}

inline bool CTestNetwork::Send(const uint8_t* block, uint32_t length, bool reliable, int32_t channel)
{
    m_Calls.push_back({"Send", 0, std::vector<uint8_t>(block, block + length), reliable, channel});
    CTestNetwork* host = m_hub.GetHost();
    if (host == nullptr || m_userId == 0 || m_nConnectionState != kStateConnected)
        return false;
    m_nBytesSent += length;
    host->Queue(EDelivery::ToServer, m_userId, 0, block, length);
    return true;
}

inline bool CTestNetwork::ConnectToPeer(uint32_t userId)
{
    m_Calls.push_back({"ConnectToPeer", userId, {}, false, 0});
    if (userId == m_userId || userId == 0)
        return false;
    m_peers[userId] = m_hub.PeersConnectAtOnce() && m_hub.FindByUser(userId) != nullptr;
    m_connecting = true;
    return true;
}

inline bool CTestNetwork::SendToPeer(uint32_t userId, const uint8_t* block, uint32_t length, bool reliable,
                                     int32_t channel)
{
    m_Calls.push_back({"SendToPeer", userId, std::vector<uint8_t>(block, block + length), reliable, channel});
    if (!HasPeer(userId, true))
        return false;
    CTestNetwork* peer = m_hub.FindByUser(userId);
    if (peer == nullptr)
        return false;
    m_nBytesSent += length;
    peer->Queue(EDelivery::ToClient, m_userId, 0, block, length);
    return true;
}

inline bool CTestNetwork::OpenServer(const SServerSettings&, INetworkServerGameLogic* gameLogic, int32_t)
{
    if (m_pServer != nullptr || gameLogic == nullptr || m_hub.GetHost() != nullptr)
        return false;
    m_serverLogic = gameLogic;
    m_userId = 1;
    m_pServer = new CTestNetworkServer(m_hub, *this);
    return true;
}

inline void CTestNetwork::DestroyServer()
{
    delete m_pServer;
    m_pServer = nullptr;
    m_serverLogic = nullptr;
}

inline bool CTestNetworkServer::SendToUser(uint32_t userId, const uint8_t* block, uint32_t size, bool reliable,
                                           int32_t channel)
{
    m_host.m_Calls.push_back({"SendToUser", userId, std::vector<uint8_t>(block, block + size), reliable, channel});
    CTestNetwork* user = m_hub.FindByUser(userId);
    if (user == nullptr || user == &m_host || user->m_nConnectionState != INetworkBase::kStateConnected)
        return false;
    m_host.m_nBytesSent += size;
    user->Queue(CTestNetwork::EDelivery::ToClient, 0, 0, block, size);
    return true;
}

inline void CTestNetworkServer::DisconnectUser(uint32_t userId)
{
    CTestNetwork* user = m_hub.FindByUser(userId);
    if (user == nullptr || user == &m_host)
        return;
    user->m_nConnectionState = 0;
    user->m_peers.clear();
    user->Queue(CTestNetwork::EDelivery::ClientEvent, 2, 3, nullptr, 0); // disconnected, kicked
    m_host.Queue(CTestNetwork::EDelivery::ServerEvent, userId, 5, nullptr, 0);
}
