/*
 * Translates game mode numbers to key words and back, and tells which modes are played in teams.
 * The reverse lookup builds its map from the forward one, so the name table is the single source
 * for both.
 */
#include "gamecontrol/protocol/GameModeType.h"

#include "foundation/A2Map.h"

namespace
{
// A name's position is its enum value: index 4 is "ctf" and GAME_MODE_CTF is 4. A new mode needs
// the same place in both.
constexpr const char16_t* kGameModeNames[] = {
    u"coop",    u"scenario", u"deathmatch", u"team_deathmatch",   u"ctf",           u"king_of_the_hill",
    u"team_king_of_the_hill", u"moba", u"captain",  u"objective", u"touchdown", u"battle_royale",
    u"last_man_standing",     u"bowling",
};
constexpr int32_t kGameModeNameCount = static_cast<int32_t>(sizeof(kGameModeNames) / sizeof(kGameModeNames[0]));
} // namespace

C2String GameModeTypeToName(int32_t type)
{
    if (type < 0 || type >= kGameModeNameCount)
        return C2String();
    return C2String(kGameModeNames[type]);
}

EGameModeType GameModeTypeFromName(const C2String& name)
{
    // Filled on first use, game thread only.
    static A2Map<C2String, EGameModeType> byName;
    if (byName.IsEmpty())
        for (int32_t type = 0; type < kGameModeNameCount; ++type)
            byName.Set(GameModeTypeToName(type).ToLower(), static_cast<EGameModeType>(type));
    const C2String key = name.ToLower();
    return byName.Contains(key) ? byName.Get(key) : GAME_MODE_UNKNOWN;
}

bool IsTeamGameMode(int32_t type)
{
    // King of the hill counts only in its team form; numbers outside the enum also give false.
    switch (type)
    {
    case GAME_MODE_TEAM_DEATHMATCH:
    case GAME_MODE_CTF:
    case GAME_MODE_TEAM_KING_OF_THE_HILL:
    case GAME_MODE_MOBA:
    case GAME_MODE_CAPTAIN:
    case GAME_MODE_OBJECTIVE:
    case GAME_MODE_TOUCHDOWN:
    case GAME_MODE_LAST_MAN_STANDING:
        return true;
    default:
        return false;
    }
}
