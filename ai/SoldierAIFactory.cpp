#include "ai/SoldierAIFactory.h"

#include "foundation/GameUnbuilt.h"

CSoldierAIBase* CreateSoldierAI(CSoldier* /*unit*/, int32_t type)
{
    // The boss tank and the necromancer are driven by their boss fights and
    // get no AI of their own.
    if (type == SOLDIER_BEHAVIOUR_TANKENSTEIN_BOSS || type == SOLDIER_BEHAVIOUR_NECROMANCER)
        return nullptr;
    // The AI classes, their Reset and the stored type join with the AI.
    GameUnbuilt("CreateSoldierAI");
}
