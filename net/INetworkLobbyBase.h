#pragma once
// A lobby of players waiting for a hosted game to start; owned by the transport.
#include "foundation/C2String.h"

#include <cstdint>

// Hears of a lobby's changes; nobody in the game sets one yet.
class INetworkLobbyListener
{
public:
    virtual void OnMembersChanged() = 0;
    virtual void OnGameServerJoined() = 0;

protected:
    ~INetworkLobbyListener() = default;
};

class INetworkLobbyBase
{
public:
    INetworkLobbyBase() = default;
    INetworkLobbyBase(const INetworkLobbyBase&) = delete;
    INetworkLobbyBase& operator=(const INetworkLobbyBase&) = delete;
    virtual ~INetworkLobbyBase() = default;

    virtual int32_t GetMemberCount() = 0;
    // Kind 0 the member's name, 1 its ready value, 2 "1" for the lobby's
    // owner and "0" otherwise; index -1 or another kind gives empty text.
    virtual C2String& GetMemberValue(C2String& out, int32_t index, int32_t kind) = 0;
    // Flips the own ready value between "0" and "1".
    virtual void ToggleReady() = 0;
    // From creation until the lobby is left or its game joined.
    virtual bool IsActive() = 0;
    // The owner starts the lobby's game.
    virtual void StartGame() = 0;
    virtual void Leave() = 0;
    virtual void PublishOwnName() = 0;
    virtual void Update() = 0;
    // -1 when absent.
    virtual int32_t GetOwnMemberIndex() = 0;

    INetworkLobbyListener* m_pListener = nullptr; // not owned
};
