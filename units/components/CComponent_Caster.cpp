#include "units/components/CComponent_Caster.h"

#include "app/main/CMainCore.h"
#include "foundation/GameUnbuilt.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "skills/C2Spell.h"

void CComponent_Caster::OnTakenFromPool() { GameUnbuilt("CComponent_Caster::OnTakenFromPool"); }
int32_t CComponent_Caster::Update(float) { GameUnbuilt("CComponent_Caster::Update"); }
void CComponent_Caster::OnOwnerChanged(CComponentOwner*, CComponentOwner*) { GameUnbuilt("CComponent_Caster::OnOwnerChanged"); }
void CComponent_Caster::Serialize(C2Archive&) { GameUnbuilt("CComponent_Caster::Serialize"); }
void CComponent_Caster::AfterLoad() { GameUnbuilt("CComponent_Caster::AfterLoad"); }
void CComponent_Caster::OnReturnedToPool() { GameUnbuilt("CComponent_Caster::OnReturnedToPool"); }
void CComponent_Caster::RefreshSpells() { GameUnbuilt("CComponent_Caster::RefreshSpells"); }

C2Spell* CComponent_Caster::FindSpell(uint32_t skillId) const
{
    for (C2Spell* spell : m_Spells)
    {
        const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
        if (skill != nullptr && skill->id == skillId)
            return spell;
    }
    return nullptr;
}

void CComponent_Caster::PreloadSpellAssets()
{
    // A spell shares its skill's record; the registry hands it out for loading.
    C2SkillMap* skills = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetSkillMap() : nullptr;
    for (C2Spell* spell : m_Spells)
    {
        const C2Skill* skill = spell != nullptr ? spell->GetSkill() : nullptr;
        if (C2Skill* record = skill != nullptr && skills != nullptr ? skills->Find(skill->id) : nullptr)
            record->PreloadAssets();
    }
}
