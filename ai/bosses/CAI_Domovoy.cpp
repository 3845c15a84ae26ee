/*
 * Ties movement to one spell's cooldown: while time is left on it, the base flee range applies and
 * the second run clip plays; otherwise the flee range is zero and the first clip is used.
 */
#include "ai/bosses/CAI_Domovoy.h"

#include "ai/bosses/BossAIShared.h"
#include "foundation/HashName.h"
#include "skills/C2Spell.h"

using namespace boss_ai;

uint32_t CAI_Domovoy::BombKey()
{
    static const uint32_t key = HashNameLower(u"__domovoy_bomba");
    return key;
}

void CAI_Domovoy::OnSpellCast(int32_t skillId) { CSoldierAIBase::OnSpellCast(skillId); }

float CAI_Domovoy::GetFleeRange()
{
    C2Spell* bomb = SpellOf(soldier, BombKey());
    if (bomb == nullptr || !(bomb->GetCooldownLeft() > 0.0f))
        return 0.0f;
    return CSoldierAIBase::GetFleeRange();
}

bool CAI_Domovoy::ResolveAnimation(int32_t& kind, int32_t& index)
{
    if (kind != ANIM_RUN)
        return false;
    C2Spell* bomb = SpellOf(soldier, BombKey());
    // Without the spell there is no cooldown to choose by, so index stays as the caller passed it.
    if (bomb == nullptr)
        return false;
    index = FindAnim(soldier, ANIM_RUN, bomb->GetCooldownLeft() > 0.0f ? u"Domovoy_bomber_run2" : u"Domovoy_bomber_run");
    return true;
}

void CAI_Domovoy::OnAnimationEnd()
{
    if (soldier != nullptr)
    {
        const int32_t finished = soldier->GetCurrentType();
        if (finished == 36 || finished == 37 || finished == 45 || finished == 65)
        {
            // Clears both timers before the base handler runs, so that handler already works with
            // the reset values.
            ForceRethink();
            soldier->SetReplanTimer(0.0f);
            noFleeTime = 0.0f;
        }
    }
    CSoldierAIBase::OnAnimationEnd();
}
