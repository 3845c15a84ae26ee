#pragma once
// How the transport reaches the server side of the game: message blocks that
// users address to the server, and their connection events.
#include <cstdint>

class INetworkServerGameLogic
{
public:
    INetworkServerGameLogic() = default;
    INetworkServerGameLogic(const INetworkServerGameLogic&) = delete;
    INetworkServerGameLogic& operator=(const INetworkServerGameLogic&) = delete;
    virtual ~INetworkServerGameLogic() = default;

    virtual void OnMessage(uint32_t user, const uint8_t* block, uint32_t size) = 0;
    virtual void OnConnectionEvent(int32_t kind, uint32_t user, void* data) = 0;
};
