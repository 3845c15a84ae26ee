#pragma once
// Deathmatch, alone or in two teams: a kill scores for the killer (and its
// team), a death without a killer costs the victim a point.
#include "gamecontrol/CGameModeBase.h"

class CGameMode_Deathmatch : public CGameModeBase
{
public:
    explicit CGameMode_Deathmatch(bool teams);

    void OnPlayerKilled(uint32_t victimUserId, uint32_t killerUserId) override;
    void UpdateMode(float) override {}
};
