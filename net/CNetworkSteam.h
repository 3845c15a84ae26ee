#pragma once
// The transport over Steam peer-to-peer networking. It can run only while
// Steam runs; the sessions, lobbies and packet layer join with the
// multiplayer games.
#include "net/INetworkBase.h"

class CNetworkSteam : public INetworkBase
{
public:
    explicit CNetworkSteam(INetworkClientGameLogic* gameLogic) : INetworkBase(gameLogic) {}

    bool Initialize() override;
    bool Connect(const C2String& address, uint32_t port) override;
    INetworkMatchMaker* CreateMatchMaker(INetworkMatchMakerResponse* response) override;
    void Disconnect(int32_t /*reason*/) override { m_nConnectionState = 0; }
    void Update() override {}
};
