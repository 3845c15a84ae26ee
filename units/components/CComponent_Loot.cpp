#include "units/components/CComponent_Loot.h"

#include "foundation/GameUnbuilt.h"

void CComponent_Loot::OnTakenFromPool() { GameUnbuilt("CComponent_Loot::OnTakenFromPool"); }
void CComponent_Loot::OnOwnerChanged(CComponentOwner*, CComponentOwner*) { GameUnbuilt("CComponent_Loot::OnOwnerChanged"); }
void CComponent_Loot::Serialize(C2Archive&) { GameUnbuilt("CComponent_Loot::Serialize"); }
void CComponent_Loot::OnReturnedToPool() { GameUnbuilt("CComponent_Loot::OnReturnedToPool"); }
