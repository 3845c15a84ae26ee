#include "skills/C2Spell.h"

#include "foundation/GameUnbuilt.h"

const C2Skill* C2Spell::GetSkill() const { GameUnbuilt("C2Spell::GetSkill"); }
CIDHolder* C2Spell::GetCaster() const { GameUnbuilt("C2Spell::GetCaster"); }
void C2Spell::StopMagics(bool) { GameUnbuilt("C2Spell::StopMagics"); }
void C2Spell::ActivatePassive() { GameUnbuilt("C2Spell::ActivatePassive"); }
bool C2Spell::OnCast() { GameUnbuilt("C2Spell::OnCast"); }
void C2Spell::CreateMagic(const SIDHolder&, const D3DXVECTOR3&) { GameUnbuilt("C2Spell::CreateMagic"); }
void C2Spell::CreateMagicAt(const D3DXVECTOR3&, const D3DXVECTOR3&) { GameUnbuilt("C2Spell::CreateMagicAt"); }
bool C2Spell::CanCast() { GameUnbuilt("C2Spell::CanCast"); }
void C2Spell::StartPrecast() { GameUnbuilt("C2Spell::StartPrecast"); }
void C2Spell::FinishPrecast() { GameUnbuilt("C2Spell::FinishPrecast"); }
bool C2Spell::HasChargedPowerup() { GameUnbuilt("C2Spell::HasChargedPowerup"); }
void C2Spell::StartCooldown() { GameUnbuilt("C2Spell::StartCooldown"); }
void C2Spell::ResetPowerups() { GameUnbuilt("C2Spell::ResetPowerups"); }
void C2Spell::CountPowerupUse(int32_t) { GameUnbuilt("C2Spell::CountPowerupUse"); }
int32_t C2Spell::GetPowerupCount(int32_t) { GameUnbuilt("C2Spell::GetPowerupCount"); }
float C2Spell::GetCooldownLeft() const { GameUnbuilt("C2Spell::GetCooldownLeft"); }
void C2Spell::GetAreaExtent(D3DXVECTOR3&) { GameUnbuilt("C2Spell::GetAreaExtent"); }
