#include "units/components/CComponent_Modifier.h"

#include "foundation/GameUnbuilt.h"

void CComponent_Modifier::OnOwnerChanged(CComponentOwner*, CComponentOwner*) { GameUnbuilt("CComponent_Modifier::OnOwnerChanged"); }
void CComponent_Modifier::Serialize(C2Archive&) { GameUnbuilt("CComponent_Modifier::Serialize"); }
void CComponent_Modifier::OnReturnedToPool() { GameUnbuilt("CComponent_Modifier::OnReturnedToPool"); }
