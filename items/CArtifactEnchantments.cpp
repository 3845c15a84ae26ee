// An item's enchantments as modifiers and actions, with their activation conditions.
#include "items/CArtifact.h"

#include "foundation/GameUnbuilt.h"

int32_t CArtifact::GetConditionProgress(int32_t) const { GameUnbuilt("CArtifact::GetConditionProgress"); }
bool CArtifact::IsEnchantmentActive(int32_t) const { GameUnbuilt("CArtifact::IsEnchantmentActive"); }
void CArtifact::AddConditionProgress(int32_t, int32_t) { GameUnbuilt("CArtifact::AddConditionProgress"); }
A2Array<CArtifact::SCollectedModifier> CArtifact::CollectModifiers(bool) const { GameUnbuilt("CArtifact::CollectModifiers"); }
void CArtifact::ApplyModifier(CSoldier*, const C2Modifier&, EArtifactEnchantmentTargetType) { GameUnbuilt("CArtifact::ApplyModifier"); }
void CArtifact::RemoveModifiers(CSoldier*) { GameUnbuilt("CArtifact::RemoveModifiers"); }
void CArtifact::RefreshModifiers(CSoldier*) { GameUnbuilt("CArtifact::RefreshModifiers"); }
void CArtifact::Disenchant() { GameUnbuilt("CArtifact::Disenchant"); }
void CArtifact::ClearEnchantmentActions() { GameUnbuilt("CArtifact::ClearEnchantmentActions"); }
void CArtifact::RunEnchantmentActions(EEnchantmentActionActivateType, CIDHolder*) { GameUnbuilt("CArtifact::RunEnchantmentActions"); }
int32_t CArtifact::CountEnchantmentsOfKind(int32_t, bool) const { GameUnbuilt("CArtifact::CountEnchantmentsOfKind"); }
float CArtifact::GetAverageEnchantmentCost(int32_t) const { GameUnbuilt("CArtifact::GetAverageEnchantmentCost"); }
int32_t CArtifact::GetEnchantingAlchemyCapacity() const { GameUnbuilt("CArtifact::GetEnchantingAlchemyCapacity"); }
float CArtifact::GetEnchantmentManaAmount() const { GameUnbuilt("CArtifact::GetEnchantmentManaAmount"); }
float CArtifact::GetEnchantmentHealAmount() const { GameUnbuilt("CArtifact::GetEnchantmentHealAmount"); }
void CArtifact::SEnchantment::AddActions(CArtifact&) const { GameUnbuilt("CArtifact::SEnchantment::AddActions"); }
