#pragma once
// How the transport reaches the client side of the game: received message
// blocks, connection events and the end of a network game.
#include <cstdint>

class INetworkClientGameLogic
{
public:
    INetworkClientGameLogic() = default;
    INetworkClientGameLogic(const INetworkClientGameLogic&) = delete;
    INetworkClientGameLogic& operator=(const INetworkClientGameLogic&) = delete;
    virtual ~INetworkClientGameLogic() = default;

    // A received block (16-bit id, then its payload) from a user; sender 0 is
    // the server, so that handlers can check who may send what.
    virtual void OnMessage(uint32_t sender, const uint8_t* block, uint32_t length) = 0;
    virtual void OnConnectionEvent(int32_t event, uint64_t parameter) = 0;
    virtual void OnGameEnd() = 0;
};
