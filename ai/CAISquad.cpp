#include "ai/CAISquad.h"

#include "foundation/GameUnbuilt.h"

// The squad's checks of the joining unit (alive, with an AI) and setting its
// squad id join with the AI squads.
void CAISquad::AddSoldier(uint32_t soldierId)
{
    GameLeastForm("CAISquad::AddSoldier");
    if (!m_Members.Contains(soldierId))
        m_Members.Add(soldierId);
}

// The squad's targets, formation and orders join with the AI squads.
void CAISquad::Update(float /*dt*/)
{
    GameLeastForm("CAISquad::Update");
}

void CAISquad::RemoveSoldier(uint32_t) { GameUnbuilt("CAISquad::RemoveSoldier"); }
