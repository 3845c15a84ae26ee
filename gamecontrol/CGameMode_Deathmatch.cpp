/*
 * Scores kills once the base class has handled the death, and does so only while the match is
 * running.
 */
#include "gamecontrol/CGameMode_Deathmatch.h"

CGameMode_Deathmatch::CGameMode_Deathmatch(bool teams)
    : CGameModeBase(teams ? GAME_MODE_TEAM_DEATHMATCH : GAME_MODE_DEATHMATCH)
{
    if (IsTeamMode())
        CreateTwoTeams();
}

void CGameMode_Deathmatch::OnPlayerKilled(uint32_t victimUserId, uint32_t killerUserId)
{
    CGameModeBase::OnPlayerKilled(victimUserId, killerUserId);
    if (m_State != kStateRunning)
        return;
    // Killer id 0 means nobody earned the kill; team scores stay as they are.
    if (killerUserId == 0)
    {
        AddPlayerScore(victimUserId, -1);
        return;
    }
    AddPlayerScore(killerUserId, 1);
    if (IsTeamMode())
        AddTeamScore(killerUserId, GetTeamOfUser(killerUserId), 1, false);
}
