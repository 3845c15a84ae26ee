#include "ai/CSoldierAIBase.h"

#include "foundation/GameUnbuilt.h"
#include "foundation/SIDHolder.h"

bool CSoldierAIBase::TryCastSpell(C2Spell*) { GameUnbuilt("CSoldierAIBase::TryCastSpell"); }
bool CSoldierAIBase::CanUseSpell(C2Spell*, bool, bool) { GameUnbuilt("CSoldierAIBase::CanUseSpell"); }
void CSoldierAIBase::OnSpellCast(int32_t) { GameUnbuilt("CSoldierAIBase::OnSpellCast"); }
C2Spell* CSoldierAIBase::PickSpell(bool, bool) { GameUnbuilt("CSoldierAIBase::PickSpell"); }
void CSoldierAIBase::ChooseSpellTarget(C2Spell*, SIDHolder&, D3DXVECTOR2&, D3DXVECTOR2&, bool)
{
    GameUnbuilt("CSoldierAIBase::ChooseSpellTarget");
}
void CSoldierAIBase::ChooseSpellTargetBySkillId(int32_t, SIDHolder&, D3DXVECTOR2&, D3DXVECTOR2&, bool)
{
    GameUnbuilt("CSoldierAIBase::ChooseSpellTargetBySkillId");
}
bool CSoldierAIBase::TryCastSpellOfCategory(int32_t) { GameUnbuilt("CSoldierAIBase::TryCastSpellOfCategory"); }
void CSoldierAIBase::RandomizeSpellCooldowns() { GameUnbuilt("CSoldierAIBase::RandomizeSpellCooldowns"); }
