#pragma once
// The transport's server object, present while this machine hosts an open
// network game: the server of the game reaches its remote users through it.
// The transport raises connection event 6 when a user joins and 5 when one
// leaves on the server's game logic; users that join carry ids 2-65535 (the
// host's own user is 1), and the game logic refuses any other id.
#include <cstdint>

struct SServerGameInfo;

class INetworkServerBase
{
public:
    INetworkServerBase() = default;
    INetworkServerBase(const INetworkServerBase&) = delete;
    INetworkServerBase& operator=(const INetworkServerBase&) = delete;
    virtual ~INetworkServerBase() = default;

    // False when the user is not connected.
    virtual bool SendToUser(uint32_t userId, const uint8_t* block, uint32_t size, bool reliable, int32_t channel) = 0;
    // Ends the user's connection; the transport then raises event 5.
    virtual void DisconnectUser(uint32_t userId) = 0;
    // The description of the game that the transport advertises; advertised
    // again only when it changed.
    virtual void SetGameInfo(const SServerGameInfo& info) = 0;
    // The user's round-trip time in ms.
    virtual int32_t GetPing(uint32_t userId) = 0;
};
