// Carrying out a reward once: its actions in order, each on the local hero or
// its companion. Property modifiers are not applied here; they stand for as
// long as the deed's level lasts, which the profile recomputes.
#include "profile/CBadassManager.h"
#include "profile/deeds/DeedUnits.h"

#include "app/main/CMainCore.h"
#include "foundation/C2IntOps.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CSimplifiedConversationManager.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "skills/C2Spell.h"
#include "units/components/CComponent_Caster.h"
#include "units/hero/CHero.h"

#include <limits>

namespace
{
// The upgrade points' deed event, and the index that names no upgrade.
constexpr int32_t kDeedEventUpgradePoints = 43;
constexpr int32_t kNoUpgradeIndex = 20;

// A skill reward: auras and buffs go through the hero's own gift, any other
// skill is learned for free without the tree's checks.
void GiveSkill(CHero& unit, uint32_t skillId)
{
    CMainCore* core = CMainCore::FindInstance();
    C2SkillMap* skills = core != nullptr ? core->GetSkillMap() : nullptr;
    const C2Skill* skill = skills != nullptr ? skills->Find(skillId) : nullptr;
    if (skill == nullptr)
        return;
    if (skill->category == SKILL_CATEGORY_AURA || skill->category == SKILL_CATEGORY_BUFF)
    {
        unit.AddSkill(static_cast<int32_t>(skillId));
        return;
    }
    auto* caster = static_cast<CComponent_Caster*>(unit.GetComponent(COMPONENT_CASTER));
    if (caster == nullptr)
        return;
    if (caster->FindSpell(skillId) == nullptr)
    {
        C2Spell* spell = caster->AddSpell(skillId);
        if (spell == nullptr)
            return;
        if (spell->skill != nullptr)
            spell->skill->PreloadAssets();
    }
    unit.LearnSkill(static_cast<int32_t>(skillId), true);
}
} // namespace

void CBadassManager::CBadassReward::Execute(CBadassManager& manager) const
{
    for (const SBadassRewardAction& action : Actions)
        action.Execute(manager);
}

void CBadassManager::SBadassRewardAction::Execute(CBadassManager& manager) const
{
    CHero* unit = DeedActionUnit(Target);
    if (unit == nullptr)
        return;

    switch (Kind)
    {
    case 1:
        GiveSkill(*unit, Id);
        break;
    case 2:
        unit->AddAbilityPoints(c2int::TruncSaturated(Value));
        break;
    case 3:
        unit->AddSkillPoints(c2int::TruncSaturated(Value));
        break;
    case 4:
        if (CCharacterProfile* profile = CMainCore::FindProfile())
            if (C2GameStateData* state = profile->GetGameState())
                if (state->extraInventoryPages < std::numeric_limits<int32_t>::max())
                    ++state->extraInventoryPages;
        break;
    case 5:
        if (CCharacterProfile* profile = CMainCore::FindProfile())
            profile->AddStoryData(Name, true, false);
        break;
    case 6:
        if (CSimplifiedConversationManager* banters = CMainCore::FindBattleCore()->GetBanterManager())
            banters->PlayBanterByName(unit->id, Name, true, false, true, 0.0f, SIDHolder());
        break;
    case 7:
        manager.OnBadassEvent(0, kDeedEventUpgradePoints, kNoUpgradeIndex, c2int::TruncSaturated(Value));
        break;
    default:
        // Kind 0, property modifiers, stand through the profile's recomputation.
        break;
    }
}
