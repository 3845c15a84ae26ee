#pragma once
// The settings of a multiplayer game mode: the server-creation window fills
// one, the server makes its game mode from it, and the mode sends it to each
// user it takes over as INIT_LOBBY, whose field order differs from the
// record's: type, map, score limit, time limit, player limit.
#include "foundation/C2String.h"

#include <cstdint>

class C2Archive;
class CGameModeBase;

struct SGameModeSettings
{
    static constexpr int32_t kTypeNone = 14;

    int32_t m_Type = kTypeNone; // an EGameModeType
    C2String m_Map;             // "GameMode\" followed by the map's name
    int32_t m_PlayerLimit = 16; // players in all, the host included
    int32_t m_ScoreLimit = -1;  // a team reaching it wins
    int32_t m_TimeLimit = 0;    // battle-clock time the mode runs; 0 = none

    // The INIT_LOBBY payload.
    void WriteLobby(C2Archive& archive) const;
    // Reads the INIT_LOBBY payload; a field missing from a short payload keeps
    // the value it had, so a fresh record keeps its defaults.
    void ReadLobby(C2Archive& archive);
    // The host's game mode for the type, with the record's limits and map;
    // null for a type without a mode (coop, scenario and the unbuilt ones).
    // The caller owns it.
    CGameModeBase* CreateGameMode() const;
};
