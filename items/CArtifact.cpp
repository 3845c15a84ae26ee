// Item instances: creation from a definition, stacking, marks and both stored forms.
#include "items/CArtifact.h"

#include "foundation/GameUnbuilt.h"

CArtifact* CArtifact::Create(uint32_t) { GameUnbuilt("CArtifact::Create"); }
CArtifact* CArtifact::CreateWithEnchantment(uint32_t, uint32_t, int32_t, int32_t) { GameUnbuilt("CArtifact::CreateWithEnchantment"); }
CArtifact* CArtifact::Clone(const CArtifact*) { GameUnbuilt("CArtifact::Clone"); }
float CArtifact::GetModifierValue(int32_t, EProperty, CIDHolder*) { GameUnbuilt("CArtifact::GetModifierValue"); }
int32_t CArtifact::GetPropertyValue(EArtifactPropertyType) const { GameUnbuilt("CArtifact::GetPropertyValue"); }
int32_t CArtifact::GetStackSize() const { GameUnbuilt("CArtifact::GetStackSize"); }
bool CArtifact::CanStackWith(const CArtifact*, bool) const { GameUnbuilt("CArtifact::CanStackWith"); }
void CArtifact::GetCellSize(int32_t&, int32_t&) const { GameUnbuilt("CArtifact::GetCellSize"); }
void CArtifact::SetNewFlag(bool) { GameUnbuilt("CArtifact::SetNewFlag"); }
CHero* CArtifact::GetOwnerHero() const { GameUnbuilt("CArtifact::GetOwnerHero"); }
C2String CArtifact::GetSetName() const { GameUnbuilt("CArtifact::GetSetName"); }
int32_t CArtifact::GetType() const { GameUnbuilt("CArtifact::GetType"); }
int32_t CArtifact::GetSubType() const { GameUnbuilt("CArtifact::GetSubType"); }
void CArtifact::StoreToData(C2ArtifactData&) const { GameUnbuilt("CArtifact::StoreToData"); }
void CArtifact::RestoreFromData(const C2ArtifactData&) { GameUnbuilt("CArtifact::RestoreFromData"); }
void CArtifact::DeleteInsertedArtifacts() { GameUnbuilt("CArtifact::DeleteInsertedArtifacts"); }
void CArtifact::Serialize(C2Archive&) { GameUnbuilt("CArtifact::Serialize"); }
CComponent_Modifier* CArtifact::GetOwnModifiers() const { GameUnbuilt("CArtifact::GetOwnModifiers"); }
int32_t CArtifact::SEnchantment::GetValue(int32_t) const { GameUnbuilt("CArtifact::SEnchantment::GetValue"); }
C2String CArtifact::SEnchantment::BuildText(int32_t, int32_t, int32_t) const { GameUnbuilt("CArtifact::SEnchantment::BuildText"); }
C2String CArtifact::SEnchantment::GetText(int32_t, int32_t) const { GameUnbuilt("CArtifact::SEnchantment::GetText"); }
float CArtifact::SEnchantment::GetCostFactor(int32_t) const { GameUnbuilt("CArtifact::SEnchantment::GetCostFactor"); }

CArtifact::CArtifact(uint32_t definitionId_) : CIDHolder(EID_ARTIFACT), definitionId(definitionId_)
{
    owningObject = this;
    CreateComponent(COMPONENT_MODIFIER);
}

CArtifact::~CArtifact() = default;

CArtifact* CreateArtifactFromName(const C2String&) { GameUnbuilt("CreateArtifactFromName"); }
