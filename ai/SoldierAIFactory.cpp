#include "ai/SoldierAIFactory.h"

#include "ai/CAI_Companion.h"
#include "ai/CAI_CowardFollower.h"
#include "ai/CAI_Kukac.h"
#include "ai/CAI_LakeSnake.h"
#include "ai/CAI_PlainKinds.h"
#include "ai/CSoldierAIBase.h"

#include <new>

namespace
{
// The class of the type's table row; null for the types without an AI.
CSoldierAIBase* FactoryBuildKind(CSoldier* unit, int32_t type)
{
    switch (type)
    {
    case SOLDIER_BEHAVIOUR_FROG_ASSAULT:
        return new (std::nothrow) CAI_Frog_charge(unit);
    case SOLDIER_BEHAVIOUR_FROG_CANNON:
        return new (std::nothrow) CAI_Frog_cannon(unit);
    case SOLDIER_BEHAVIOUR_TANKENSTEIN:
        return new (std::nothrow) CAI_Tankenstein(unit);
    case SOLDIER_BEHAVIOUR_LAKESNAKE:
        return new (std::nothrow) CAI_LakeSnake(unit);
    case SOLDIER_BEHAVIOUR_COMPANION:
        return new (std::nothrow) CAI_Companion(unit);
    case SOLDIER_BEHAVIOUR_CHIMNEY_SWEEP:
        return new (std::nothrow) CAI_ChimneySweep(unit);
    case SOLDIER_BEHAVIOUR_KUKAC:
        return new (std::nothrow) CAI_Kukac(unit);
    case SOLDIER_BEHAVIOUR_COWARD_FOLLOWER:
        return new (std::nothrow) CAI_CowardFollower(unit);
    default:
        // The boss AIs join with their own classes; until then (and for any
        // other number) the unit gets the base AI.
        return nullptr;
    }
}
} // namespace

CSoldierAIBase* CreateSoldierAI(CSoldier* unit, int32_t type)
{
    // The boss tank and the necromancer are driven by their boss fights and
    // get no AI of their own.
    if (type == SOLDIER_BEHAVIOUR_TANKENSTEIN_BOSS || type == SOLDIER_BEHAVIOUR_NECROMANCER)
        return nullptr;
    CSoldierAIBase* ai = FactoryBuildKind(unit, type);
    if (ai == nullptr)
        ai = new CSoldierAIBase(unit);
    ai->Reset();
    ai->SetAIType(type);
    return ai;
}
