#include "units/components/CComponent_Effect.h"

#include "foundation/GameUnbuilt.h"

int32_t CComponent_Effect::Update(float) { GameUnbuilt("CComponent_Effect::Update"); }
void CComponent_Effect::OnOwnerChanged(CComponentOwner*, CComponentOwner*) { GameUnbuilt("CComponent_Effect::OnOwnerChanged"); }
void CComponent_Effect::OnReturnedToPool() { GameUnbuilt("CComponent_Effect::OnReturnedToPool"); }
void CComponent_Effect::Clear() { GameUnbuilt("CComponent_Effect::Clear"); }
