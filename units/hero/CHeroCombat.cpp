// The hero's parts of hit resolution: a strike's damage list (the companion's
// factor and the fury bonus), the dodge chance against an attack, the strike
// on a destructible obstacle and the weapon set's basic attack skill.
#include "units/hero/CHero.h"

#include "app/main/CMainCore.h"
#include "skills/C2Spell.h"
#include "skills/CSkillTreeMap.h"
#include "skills/SActionContext.h"
#include "units/companion/CCompanion.h"
#include "world/objects/CObstacleObject.h"

void CHero::ApplyCompanionDamageFactor(A2Array<SDamage>& list)
{
    auto* companion = dynamic_cast<CCompanion*>(this);
    if (companion == nullptr)
        return;
    const float factor = companion->GetDamageFactor();
    for (int32_t i = 0; i < list.GetCount(); ++i)
        list[i].value *= factor;
}

void CHero::ApplyFuryDamageBonus(A2Array<SDamage>& list)
{
    ApplyFuryFactor(list);
}

void CHero::AttackObstacle(CActor* obstacle)
{
    if (obstacle == nullptr)
        return;
    C2Spell* spell = pendingStrikeSkill != 0 ? FindSpell(pendingStrikeSkill) : nullptr;
    pendingStrikeSkill = 0;
    if (spell != nullptr)
    {
        spell->CreateMagic(SIDHolder(obstacle->kind, obstacle->id), D3DXVECTOR3(3.4028235e38f, 0.0f, 0.0f));
        return;
    }
    if (obstacle->kind != EID_OBSTACLE)
        return;
    A2Array<SDamage> list;
    BuildDamageList(list, nullptr, 0, 0);
    // Destructible obstacles take their damage through the world objects' own rules.
    static_cast<CObstacleObject*>(obstacle)->TakeDamage(list, this);
}

uint32_t CHero::GetBasicAttackSkill(int32_t weaponSet)
{
    if (weaponSet != 1 && weaponSet != 2)
        weaponSet = m_FirstWeaponSet ? 1 : 2;
    CMainCore* core = CMainCore::FindInstance();
    const CSkillTreeMap* trees = core != nullptr ? core->GetSkillTreeMap() : nullptr;
    if (trees == nullptr)
        return 0;
    return weaponSet == 2 ? trees->GetSecondaryAttackSkill(herocaste) : trees->GetPrimaryAttackSkill(herocaste);
}

