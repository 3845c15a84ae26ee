#pragma once
// The multiplayer transport as the game sees it: one per process, Steam or
// the local network. The main core reads the connection state, whether it
// hosts, and the two byte counters, which it zeroes after reading.
#include <cstdint>

class CClientGameControl;

class INetworkBase
{
public:
    static constexpr int32_t kStateConnected = 3;

    explicit INetworkBase(CClientGameControl* gameControl) : m_pGameControl(gameControl) {}
    INetworkBase(const INetworkBase&) = delete;
    INetworkBase& operator=(const INetworkBase&) = delete;
    virtual ~INetworkBase() = default;

    // False when the transport cannot run.
    virtual bool Initialize() = 0;
    virtual void Disconnect(int32_t reason) = 0;
    // Services the transport and adds its traffic to the byte counters.
    virtual void Update() = 0;

    int32_t m_nConnectionState = 0;
    // Non-null while this process hosts a game.
    void* m_pServer = nullptr;
    uint32_t m_nBytesReceived = 0;
    uint32_t m_nBytesSent = 0;

protected:
    CClientGameControl* m_pGameControl;
};
