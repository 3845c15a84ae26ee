// What an item shows and gives: its combat values, requirements and equipping.
#include "items/CArtifact.h"

#include "foundation/GameUnbuilt.h"

int32_t CArtifact::GetDefense(bool) { GameUnbuilt("CArtifact::GetDefense"); }
int32_t CArtifact::GetParry(bool) { GameUnbuilt("CArtifact::GetParry"); }
float CArtifact::GetDamageMin(bool) { GameUnbuilt("CArtifact::GetDamageMin"); }
float CArtifact::GetDamageMax(bool) { GameUnbuilt("CArtifact::GetDamageMax"); }
void CArtifact::GetDamageRange(float&, float&, CIDHolder*) { GameUnbuilt("CArtifact::GetDamageRange"); }
float CArtifact::GetAttackRate(bool) { GameUnbuilt("CArtifact::GetAttackRate"); }
int32_t CArtifact::GetSpellEnchantment() const { GameUnbuilt("CArtifact::GetSpellEnchantment"); }
int32_t CArtifact::GetAlchemyValue(bool, bool) { GameUnbuilt("CArtifact::GetAlchemyValue"); }
int32_t CArtifact::GetRequiredLevel() { GameUnbuilt("CArtifact::GetRequiredLevel"); }
void CArtifact::GetEquipConditions(A2Map<EArtifactEquipCondition, int32_t>&) { GameUnbuilt("CArtifact::GetEquipConditions"); }
bool CArtifact::OnEquipped(CHero*) { GameUnbuilt("CArtifact::OnEquipped"); }
void CArtifact::OnUnequipped() { GameUnbuilt("CArtifact::OnUnequipped"); }
int32_t CArtifact::GetInventorySound(bool) const { GameUnbuilt("CArtifact::GetInventorySound"); }
