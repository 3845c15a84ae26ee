#pragma once
// The transport's server object, present while this machine hosts an open
// network game: the server of the game reaches its remote users through it.
// The transport raises connection event 4 and then 6 on the server's game
// logic when a user joins and 5 when one leaves; users that join carry ids
// 2-65535 (the host's own user is 1), and the game logic refuses any other id.
#include "net/SServerSettings.h"

#include <cstdint>

class INetworkServerGameLogic;
struct SServerGameInfo;

class INetworkServerBase
{
public:
    explicit INetworkServerBase(INetworkServerGameLogic* gameLogic) : m_pServerLogic(gameLogic) {}
    INetworkServerBase(const INetworkServerBase&) = delete;
    INetworkServerBase& operator=(const INetworkServerBase&) = delete;
    // Implementations stop the server.
    virtual ~INetworkServerBase() = default;

    // Opens the server with the settings; false when it cannot run.
    virtual bool Start(const SServerSettings& settings) = 0;
    // Per frame, before the transport's own service.
    virtual void Update() = 0;
    // False when the user is not connected.
    virtual bool SendToUser(uint32_t userId, const uint8_t* block, uint32_t size, bool reliable, int32_t channel) = 0;
    // Ends the user's connection; the transport then raises event 5.
    virtual void DisconnectUser(uint32_t userId) = 0;
    // Tells every user that the server stops, and shuts it down.
    virtual void Stop() = 0;
    // The description of the game that the transport advertises.
    virtual void SetGameInfo(const SServerGameInfo& info) = 0;
    // The user's round-trip time in ms; 0 for a user it does not know.
    virtual int32_t GetPing(uint32_t userId) = 0;

    SServerSettings m_Settings;
    INetworkServerGameLogic* m_pServerLogic; // not owned
    // Traffic since the transport last read it; the transport adds these to
    // its own counters and zeroes them.
    uint32_t m_nBytesReceived = 0;
    uint32_t m_nBytesSent = 0;
    int32_t m_nState = 0; // 0 while not running
};
