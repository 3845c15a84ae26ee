#pragma once
// The multiplayer transport as the game sees it: one per process, Steam or
// the local network. The main core reads the connection state, whether it
// hosts, and the two byte counters, which it zeroes after reading.
//
// What every transport keeps to: each block it receives reaches the game
// logic's OnMessage with the sender it knows itself, never one the block
// claims: 0 for the connection to the server, the peer's user id for a
// direct connection to another user. User ids fit 16 bits: 1 is the hosting
// machine's user, remote users are 2-65535. A transport without direct
// connections or without a server answers no to those operations, as the base
// does.
#include "foundation/C2String.h"

#include <cstdint>

class INetworkClientGameLogic;
class INetworkLobbyBase;
class INetworkMatchMaker;
class INetworkMatchMakerResponse;
class INetworkServerBase;
class INetworkServerGameLogic;
struct SServerSettings;

class INetworkBase
{
public:
    static constexpr int32_t kStateConnected = 3;

    explicit INetworkBase(INetworkClientGameLogic* gameLogic) : m_pGameControl(gameLogic) {}
    INetworkBase(const INetworkBase&) = delete;
    INetworkBase& operator=(const INetworkBase&) = delete;
    // Deletes the server, the match maker and the lobby, in that order.
    virtual ~INetworkBase();

    // False when the transport cannot run.
    virtual bool Initialize() = 0;
    // Connects as a client to the server at a dotted IPv4 address and port;
    // the outcome arrives later as a connection event.
    virtual bool Connect(const C2String& address, uint32_t port) = 0;
    // Ends the connection to the server; reason as the connection events give it.
    virtual void Disconnect(int32_t reason) = 0;
    // Services the transport: received blocks and connection events reach the
    // game logic from here, and the traffic adds to the byte counters.
    virtual void Update() = 0;

    // A block to the server; false when it cannot go.
    virtual bool Send(const uint8_t* /*block*/, uint32_t /*length*/, bool /*reliable*/, int32_t /*channel*/)
    {
        return false;
    }
    // Asks for a direct connection to another user; false for the own id or
    // when the transport has none.
    virtual bool ConnectToPeer(uint32_t /*userId*/) { return false; }
    // Drops the direct connection to a user and forgets it; false when there
    // was none, or only a request that had not come up yet.
    virtual bool RemovePeer(uint32_t /*userId*/) { return false; }
    // A block over the direct connection to a user; false unless that
    // connection is established.
    virtual bool SendToPeer(uint32_t /*userId*/, const uint8_t* /*block*/, uint32_t /*length*/, bool /*reliable*/,
                            int32_t /*channel*/)
    {
        return false;
    }
    // Whether the transport has an entry for the user and, with
    // requireConnected, whether its connection is established.
    virtual bool HasPeer(uint32_t /*userId*/, bool /*requireConnected*/) { return false; }
    // Opens the hosted game with the settings; the server's game logic then
    // hears the users' blocks and connection events. False when it cannot.
    virtual bool OpenServer(const SServerSettings& /*settings*/, INetworkServerGameLogic* /*gameLogic*/,
                            int32_t /*flags*/)
    {
        return false;
    }
    // Closes the hosted game and deletes the server object.
    virtual void DestroyServer();

    // Creates the transport's search for hosted games, kept as m_pMatchMaker;
    // the response must live until DestroyMatchMaker.
    virtual INetworkMatchMaker* CreateMatchMaker(INetworkMatchMakerResponse* response) = 0;
    // Stops and deletes the search.
    void DestroyMatchMaker();

    // Fixed answers per transport that nothing asks for.
    virtual bool GetTransportFlagA() { return false; }
    virtual bool GetTransportFlagB() { return false; }

    // The text of the last error (reason 3 of a disconnection shows it).
    const C2String& GetLastErrorText() const { return m_LastErrorText; }
    void SetLastErrorText(const C2String& text) { m_LastErrorText = text; }

    bool m_bInitialized = false;
    int32_t m_nConnectionState = 0;
    // The server object while this process hosts an open game; owned by the transport.
    INetworkServerBase* m_pServer = nullptr;
    INetworkMatchMaker* m_pMatchMaker = nullptr; // owned; while a search runs
    INetworkLobbyBase* m_pLobby = nullptr;       // owned; while in a lobby
    uint32_t m_nBytesReceived = 0;
    uint32_t m_nBytesSent = 0;

protected:
    INetworkClientGameLogic* m_pGameControl;
    C2String m_LastErrorText;
};
