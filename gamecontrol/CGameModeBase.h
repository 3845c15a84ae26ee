#pragma once
// The base of the multiplayer game modes (teams, scores, rounds). The modes
// and their factory join with the game modes; the server owns its mode.
class CGameModeBase
{
public:
    CGameModeBase() = default;
    CGameModeBase(const CGameModeBase&) = delete;
    CGameModeBase& operator=(const CGameModeBase&) = delete;
    virtual ~CGameModeBase() = default;
};
