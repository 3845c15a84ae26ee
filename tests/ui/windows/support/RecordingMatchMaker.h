#pragma once
// A search for hosted games, a lobby and a transport that record what the
// multiplayer windows ask of them and answer from what a test sets up. The
// match maker calls its response from inside its own operations, as the
// real ones do from their callbacks, and touches itself after the call: a
// response that frees it there is caught by the address sanitizer.
#include "net/INetworkBase.h"
#include "net/INetworkLobbyBase.h"
#include "net/INetworkMatchMaker.h"
#include "net/SServerGameInfo.h"

#include <cstdint>
#include <vector>

class CRecordingLobby : public INetworkLobbyBase
{
public:
    int32_t GetMemberCount() override { return 1; }
    C2String& GetMemberValue(C2String& out, int32_t, int32_t) override
    {
        out = C2String();
        return out;
    }
    void ToggleReady() override { ++toggles; }
    bool IsActive() override { return true; }
    void StartGame() override {}
    void Leave() override {}
    void PublishOwnName() override {}
    void Update() override {}
    int32_t GetOwnMemberIndex() override { return 0; }

    int32_t toggles = 0;
};

class CRecordingMatchMaker : public INetworkMatchMaker
{
public:
    explicit CRecordingMatchMaker(INetworkMatchMakerResponse* response) : INetworkMatchMaker(response) {}

    void Update() override {}
    void RequestServerList(int32_t filter) override { requests.push_back(filter); }
    int32_t GetServerCount() override { return static_cast<int32_t>(servers.size()); }
    bool GetServer(int32_t index, SServerGameInfo& info) override
    {
        if (index < 0 || index >= GetServerCount() || failing == index)
            return false;
        info = servers[static_cast<size_t>(index)];
        return true;
    }
    bool JoinServer(int32_t index) override
    {
        joins.push_back(index);
        return index >= 0 && index < GetServerCount();
    }
    void Stop() override { ++stops; }

    // The list changed: the response hears it from inside this call.
    void AnnounceList()
    {
        m_pResponse->OnServerListChanged();
        ++announcements;
    }
    void AnnounceUpdate()
    {
        m_pResponse->OnServerUpdated();
        ++announcements;
    }
    // A lobby was entered: the response hears it from inside this call.
    void EnterLobby(INetworkLobbyBase* lobby)
    {
        m_pResponse->OnLobbyEntered(lobby);
        ++announcements;
    }

    std::vector<SServerGameInfo> servers;
    int32_t failing = -1; // an index GetServer refuses
    std::vector<int32_t> requests;
    std::vector<int32_t> joins;
    int32_t stops = 0;
    int32_t announcements = 0;
};

// A transport whose search is a recording match maker; counts the searches
// made and ended.
class CRecordingSearchNetwork : public INetworkBase
{
public:
    CRecordingSearchNetwork() : INetworkBase(nullptr) {}
    bool Initialize() override { return true; }
    bool Connect(const C2String&, uint32_t) override { return false; }
    void Disconnect(int32_t reason) override { disconnects.push_back(reason); }
    void Update() override {}
    bool Send(const uint8_t* block, uint32_t length, bool, int32_t) override
    {
        sent.emplace_back(block, block + length);
        return true;
    }
    INetworkMatchMaker* CreateMatchMaker(INetworkMatchMakerResponse* response) override
    {
        ++created;
        auto* search = new CRecordingMatchMaker(response);
        search->servers = servers;
        m_pMatchMaker = search;
        return search;
    }
    CRecordingMatchMaker* Search() const { return static_cast<CRecordingMatchMaker*>(m_pMatchMaker); }

    std::vector<SServerGameInfo> servers; // what each new search lists
    int32_t created = 0;
    std::vector<std::vector<uint8_t>> sent; // blocks to the server
    std::vector<int32_t> disconnects;        // their reasons
};
