/*
 * Holds back normal fighting until fifteen breeding casts have succeeded, wandering between them.
 */
#include "ai/bosses/CAI_BrainBreeder.h"

#include "ai/bosses/BossAIShared.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"

using namespace boss_ai;

namespace
{
constexpr int32_t kBreedSpawnCategory = 9;
}

bool CAI_BrainBreeder::DecideAttack(float elapsed)
{
    if (BreedCount >= kBreeds)
        return CSoldierAIBase::DecideAttack(elapsed);
    // Only a successful cast is counted, so a failed attempt is simply tried again at a later
    // decision.
    if (TryCastSpellOfCategory(kBreedSpawnCategory))
        ++BreedCount;
    else if (soldier != nullptr && !soldier->IsMoving())
        RandomIdleMove(true, 100.0f);
    return false;
}

void CAI_BrainBreeder::OnSpellCast(int32_t skillId)
{
    CSoldierAIBase::OnSpellCast(skillId);
    if (BreedCount < kBreeds || soldier == nullptr)
        return;
    C2Spell* spell = soldier->FindSpell(skillId);
    // Once the quota is met, a breeding spell is blocked when its cast is reported.
    if (spell != nullptr && spell->GetSkill() != nullptr &&
        static_cast<int32_t>(spell->GetSkill()->aiCategory) == kBreedSpawnCategory)
        spell->blocked = true;
}
