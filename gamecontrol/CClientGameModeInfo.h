#pragma once
// The client's view of the running game mode (its lobby state, teams and
// scores). Its content joins with the game modes; the client control owns it.
class CClientGameModeInfo
{
public:
    CClientGameModeInfo() = default;
    CClientGameModeInfo(const CClientGameModeInfo&) = delete;
    CClientGameModeInfo& operator=(const CClientGameModeInfo&) = delete;
    virtual ~CClientGameModeInfo() = default;
};
