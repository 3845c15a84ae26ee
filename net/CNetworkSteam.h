#pragma once
// The transport over Steam peer-to-peer networking. It can run only while
// Steam runs; the sessions, lobbies and packet layer join with the
// multiplayer games.
#include "net/INetworkBase.h"

#include <cstdint>

class CNetworkSteam : public INetworkBase
{
public:
    explicit CNetworkSteam(INetworkClientGameLogic* gameLogic) : INetworkBase(gameLogic) {}

    bool Initialize() override;
    bool Connect(const C2String& address, uint32_t port) override;
    INetworkMatchMaker* CreateMatchMaker(INetworkMatchMakerResponse* response) override;
    void Disconnect(int32_t /*reason*/) override { m_nConnectionState = 0; }
    void Update() override {}

    // Connects to the game server of a Steam lobby; false when connected
    // already or the lobby names no server.
    bool JoinLobbyServer(uint64_t lobbyId);
    // A lobby's data value read as an integer (0 when missing).
    int32_t GetLobbyDataInt(uint64_t lobbyId, const char* key);
};
