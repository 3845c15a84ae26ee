/*
 * Turns an AI type number into a ready AI object for one unit. CreateSoldierAI turns away the two
 * types that get none, asks FactoryBuildKind for the class listed in its switch, and falls back to
 * a plain CSoldierAIBase when that gives null. Whichever object results is then reset and told its
 * type, in that order, before the caller takes ownership. No state is kept between calls.
 */
#include "ai/SoldierAIFactory.h"

#include "ai/CAI_Companion.h"
#include "ai/CAI_CowardFollower.h"
#include "ai/CAI_Kukac.h"
#include "ai/CAI_LakeSnake.h"
#include "ai/CAI_PlainKinds.h"
#include "ai/CSoldierAIBase.h"
#include "ai/bosses/CAI_AutomatedSentinelMechanism.h"
#include "ai/bosses/CAI_AutomatedTurretDistributor.h"
#include "ai/bosses/CAI_BrainBreeder.h"
#include "ai/bosses/CAI_Bumblebee_Ornithopter.h"
#include "ai/bosses/CAI_Domovoy.h"
#include "ai/bosses/CAI_Finalboss_KennelGate.h"
#include "ai/bosses/CAI_Finalboss_OrniConst.h"
#include "ai/bosses/CAI_Finalboss_Tower.h"
#include "ai/bosses/CAI_Gargoyle.h"
#include "ai/bosses/CAI_RadidBoss.h"
#include "ai/bosses/CAI_TheDoomsdayAutomaton.h"

#include <new>

namespace
{
// The class of the type's table row; null for the types without an AI.
CSoldierAIBase* FactoryBuildKind(CSoldier* unit, int32_t type)
{
    // Each case must name a class derived from CSoldierAIBase, since the pointer is returned as
    // that base. A type without a case is not an error: SOLDIER_BEHAVIOUR_KUKAC yields a
    // CAI_Kukac, while 24 reaches the default and yields null.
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
    case SOLDIER_BEHAVIOUR_DOMOVOY_BOMB:
        return new (std::nothrow) CAI_Domovoy(unit);
    case SOLDIER_BEHAVIOUR_RADID_BOSS:
        return new (std::nothrow) CAI_RadidBoss(unit);
    case SOLDIER_BEHAVIOUR_GARGOYLE:
        return new (std::nothrow) CAI_Gargoyle(unit);
    case SOLDIER_BEHAVIOUR_BREAINBREEDER:
        return new (std::nothrow) CAI_BrainBreeder(unit);
    case SOLDIER_BEHAVIOUR_SENTINELMECHANISM:
        return new (std::nothrow) CAI_AutomatedSentinelMechanism(unit);
    case SOLDIER_BEHAVIOUR_TURRETDISTRIBUTOR:
        return new (std::nothrow) CAI_AutomatedTurretDistributor(unit);
    case SOLDIER_BEHAVIOUR_THEDOOMSDAYAUTOMATON:
        return new (std::nothrow) CAI_TheDoomsdayAutomaton(unit);
    case SOLDIER_BEHAVIOUR_BUMBLEBEEORNITHOPTER:
        return new (std::nothrow) CAI_Bumblebee_Ornithopter(unit);
    case SOLDIER_BEHAVIOUR_FINALBOSS_TOWER:
        return new (std::nothrow) CAI_Finalboss_Tower(unit);
    case SOLDIER_BEHAVIOUR_FINALBOSS_REPAIR_TOWER:
        return new (std::nothrow) CAI_Finalboss_Repair_Tower(unit);
    case SOLDIER_BEHAVIOUR_FINALBOSS_SHIELD_TOWER:
        return new (std::nothrow) CAI_Finalboss_Shield_Tower(unit);
    case SOLDIER_BEHAVIOUR_FINALBOSS_KENNELGATE:
        return new (std::nothrow) CAI_Finalboss_KennelGate(unit);
    case SOLDIER_BEHAVIOUR_FINALBOSS_ORNICONST:
        return new (std::nothrow) CAI_Finalboss_OrniConst(unit);
    default:
        // Any other number (24 and those outside the table) gets the base AI.
        return nullptr;
    }
}
} // namespace

// The two refused types have no case in the switch, so without the early return they would fall
// through to the base AI. They are the only types for which the result is null, and callers must
// allow for that.
CSoldierAIBase* CreateSoldierAI(CSoldier* unit, int32_t type)
{
    // The boss tank and the necromancer are driven by their boss fights and
    // get no AI of their own.
    if (type == SOLDIER_BEHAVIOUR_TANKENSTEIN_BOSS || type == SOLDIER_BEHAVIOUR_NECROMANCER)
        return nullptr;
    CSoldierAIBase* ai = FactoryBuildKind(unit, type);
    // Null means either an unlisted type or a failed nothrow allocation; both end with the base
    // AI. This allocation is the ordinary new, which throws instead of returning null, so ai is
    // valid below.
    if (ai == nullptr)
        ai = new CSoldierAIBase(unit);
    ai->Reset();
    // Set after Reset, so the type the object ends up with is the requested one whatever Reset
    // does to its fields.
    ai->SetAIType(type);
    return ai;
}
