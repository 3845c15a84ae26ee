#pragma once
// The transport of games on the local network over ENet. So far it starts
// and ends the library; hosts, peers and the server browser join with the
// multiplayer games, so there is no traffic to count yet.
#include "net/INetworkBase.h"

class CNetworkEnet : public INetworkBase
{
public:
    explicit CNetworkEnet(INetworkClientGameLogic* gameLogic) : INetworkBase(gameLogic) {}
    ~CNetworkEnet() override;

    bool Initialize() override;
    void Disconnect(int32_t /*reason*/) override { m_nConnectionState = 0; }
    void Update() override {}

    bool IsInitialized() const { return m_bInitialized; }

private:
    bool m_bInitialized = false;
};
