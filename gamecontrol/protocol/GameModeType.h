#pragma once
// The multiplayer game mode types and their key words. The key words name the
// modes in settings lists and, after "gamemode.gamemode.", in the lobby's
// text keys; the host's server-creation window and the lobby use them.
#include "foundation/C2String.h"

#include <cstdint>

enum EGameModeType : int32_t
{
    GAME_MODE_COOP = 0,
    GAME_MODE_SCENARIO = 1,
    GAME_MODE_DEATHMATCH = 2,
    GAME_MODE_TEAM_DEATHMATCH = 3,
    GAME_MODE_CTF = 4,
    GAME_MODE_KING_OF_THE_HILL = 5,
    GAME_MODE_TEAM_KING_OF_THE_HILL = 6,
    GAME_MODE_MOBA = 7,
    GAME_MODE_CAPTAIN = 8,
    GAME_MODE_OBJECTIVE = 9,
    GAME_MODE_TOUCHDOWN = 10,
    GAME_MODE_BATTLE_ROYALE = 11,
    GAME_MODE_LAST_MAN_STANDING = 12,
    GAME_MODE_BOWLING = 13,
    GAME_MODE_UNKNOWN = 14, // a key word that names no mode
};

// The key word of a type; empty outside 0-13.
C2String GameModeTypeToName(int32_t type);
// The type of a key word, compared without regard to case; unknown words give 14.
EGameModeType GameModeTypeFromName(const C2String& name);
// Whether the type plays in two teams. Every team decision of the modes, the
// host's and the clients', goes by this one test.
bool IsTeamGameMode(int32_t type);
