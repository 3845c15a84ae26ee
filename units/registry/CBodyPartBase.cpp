#include "units/registry/CBodyPartBase.h"

#include "foundation/GameUnbuilt.h"

CSoldier* CBodyPartBase::GetOwnerSoldier() { GameUnbuilt("CBodyPartBase::GetOwnerSoldier"); }
bool CBodyPartBase::IsOwnerTargetable() { GameUnbuilt("CBodyPartBase::IsOwnerTargetable"); }
void CBodyPartBase::ForwardDamage(CSoldier*, A2Array<SDamage>&) { GameUnbuilt("CBodyPartBase::ForwardDamage"); }
bool CBodyPartBase::RollOwnerDefense(CSoldier*) { GameUnbuilt("CBodyPartBase::RollOwnerDefense"); }
