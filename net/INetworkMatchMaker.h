#pragma once
// The transport's search for hosted games, and what the game list hears of it.
#include <cstdint>

class INetworkLobbyBase;
struct SServerGameInfo;

// Implemented by whoever shows the search (the multiplayer game list). Called
// from the match maker's update or the platform's callbacks.
class INetworkMatchMakerResponse
{
public:
    // One listed game's data changed, or it left the list.
    virtual void OnServerUpdated() = 0;
    // The search completed, or a new answer arrived.
    virtual void OnServerListChanged() = 0;
    // A lobby was entered or created; the transport owns it.
    virtual void OnLobbyEntered(INetworkLobbyBase* lobby) = 0;
    virtual void OnRequestWiderSearch() = 0;
    virtual void OnRequestWiderSearchAgain() = 0;
    // The platform refused to create a lobby.
    virtual void OnLobbyCreateFailed() = 0;

protected:
    ~INetworkMatchMakerResponse() = default;
};

class INetworkMatchMaker
{
public:
    // The response must outlive the match maker.
    explicit INetworkMatchMaker(INetworkMatchMakerResponse* response) : m_pResponse(response) {}
    INetworkMatchMaker(const INetworkMatchMaker&) = delete;
    INetworkMatchMaker& operator=(const INetworkMatchMaker&) = delete;
    virtual ~INetworkMatchMaker() = default;

    virtual void Update() = 0;
    // Starts a new search; the filter widens it from 0 (close) to 3 (worldwide)
    // where the transport knows distances.
    virtual void RequestServerList(int32_t filter) = 0;
    virtual int32_t GetServerCount() = 0;
    // False for an index outside the list.
    virtual bool GetServer(int32_t index, SServerGameInfo& info) = 0;
    // Joins a found game; false for an index outside the list.
    virtual bool JoinServer(int32_t index) = 0;
    virtual void Stop() = 0;

protected:
    INetworkMatchMakerResponse* m_pResponse; // not owned
};
