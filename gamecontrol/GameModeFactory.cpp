// The factory of the host's game modes.
#include "gamecontrol/CGameMode_CTF.h"
#include "gamecontrol/CGameMode_Captain.h"
#include "gamecontrol/CGameMode_Deathmatch.h"
#include "gamecontrol/CGameMode_KingOfTheHill.h"
#include "gamecontrol/protocol/SGameModeSettings.h"

// Allocates the mode object that matches m_Type and hands it the limits and map from these
// settings. Nothing here keeps the pointer, so releasing it falls to the caller, who must also
// expect null for an unlisted type.
CGameModeBase* SGameModeSettings::CreateGameMode() const
{
    CGameModeBase* mode = nullptr;
    switch (m_Type)
    {
    case GAME_MODE_DEATHMATCH:
    case GAME_MODE_TEAM_DEATHMATCH:
        mode = new CGameMode_Deathmatch(m_Type == GAME_MODE_TEAM_DEATHMATCH);
        break;
    case GAME_MODE_CTF:
        mode = new CGameMode_CTF();
        break;
    case GAME_MODE_KING_OF_THE_HILL:
    case GAME_MODE_TEAM_KING_OF_THE_HILL:
        mode = new CGameMode_KingOfTheHill(m_Type == GAME_MODE_TEAM_KING_OF_THE_HILL);
        break;
    case GAME_MODE_CAPTAIN:
        mode = new CGameMode_Captain();
        break;
    default:
        // Leaves before the shared SetLimits call below, which would otherwise run on a null mode.
        return nullptr;
    }
    mode->SetLimits(m_TimeLimit, m_ScoreLimit, m_PlayerLimit, m_Map);
    return mode;
}
