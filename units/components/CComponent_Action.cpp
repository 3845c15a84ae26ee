#include "units/components/CComponent_Action.h"

#include "foundation/GameUnbuilt.h"

int32_t CComponent_Action::Update(float) { GameUnbuilt("CComponent_Action::Update"); }
void CComponent_Action::OnOwnerChanged(CComponentOwner*, CComponentOwner*) { GameUnbuilt("CComponent_Action::OnOwnerChanged"); }
void CComponent_Action::OnReturnedToPool() { GameUnbuilt("CComponent_Action::OnReturnedToPool"); }
