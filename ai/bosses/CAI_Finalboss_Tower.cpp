/*
 * Links the final battle's towers to their boss. FindBoss stores the boss's id and casts a start
 * spell at it, while FireForBoss casts the effect spell on request; both set the waiting flag once
 * the cast is issued, and that flag holds back further requests. The repair tower casts at a badly
 * hurt boss and tells its AI when healing starts and stops, and the shield tower casts when the
 * boss's shield is gone. The boss is looked up by id at each use, so no pointer to it is kept
 * between calls.
 */
#include "ai/bosses/CAI_Finalboss_Tower.h"

#include "ai/bosses/BossAIShared.h"
#include "ai/bosses/CAI_TheDoomsdayAutomaton.h"
#include "foundation/HashName.h"
#include "skills/C2Magic.h"
#include "skills/C2Skill.h"
#include "skills/C2Spell.h"

using namespace boss_ai;

namespace
{
constexpr int32_t kTowerEffectCategory = 11;
constexpr int32_t kTowerStartCategory = 12;
constexpr int32_t kTowerEffectLink = 1;
constexpr int32_t kMagicStateStopped = 16;
constexpr float kRepairHealthRatio = 0.35f;
} // namespace

CAI_Finalboss_Tower::CAI_Finalboss_Tower(CSoldier* unit)
    : CSoldierAIBase(unit), DieEffectFile(u"terepek\\Boss_terep\\Finalboss_Tower\\boss_tower_die.QZE")
{
}

CSoldier* CAI_Finalboss_Tower::FindBossSoldier() const { return soldier_ai::FindSoldier(BossId); }

CAI_TheDoomsdayAutomaton* CAI_Finalboss_Tower::FindBossAI() const
{
    CSoldier* boss = FindBossSoldier();
    // The cast gives null when the soldier is run by another kind of AI, so callers need only one
    // null test.
    return boss != nullptr ? dynamic_cast<CAI_TheDoomsdayAutomaton*>(boss->GetAIController()) : nullptr;
}

void CAI_Finalboss_Tower::OnDied(CSoldier* killer)
{
    CSoldierAIBase::OnDied(killer);
    if (CAI_TheDoomsdayAutomaton* boss = FindBossAI())
        boss->DestroyEquipment(UnitTypeKey(soldier));
    if (soldier != nullptr)
        soldier->PlayEffect(HashName(DieEffectFile.GetBuffer()), kTowerEffectLink, -1, 0, 0, 0, 0);
}

void CAI_Finalboss_Tower::OnModelSet()
{
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        battle->RequestEffect(DieEffectFile);
}

bool CAI_Finalboss_Tower::DecideIdle(float /*elapsed*/)
{
    if (!waiting)
        FindBoss();
    return false;
}

void CAI_Finalboss_Tower::FindBoss()
{
    // A stored id ends the search for good, which makes it cheap to call this on every idle
    // decision.
    if (BossId != 0 || soldier == nullptr)
        return;
    A2Array<CSoldier*> bosses;
    SoldiersOfPlayer(soldier->GetPlayer(), Keys().bossType, false, bosses);
    if (bosses.GetCount() == 0)
        return;
    CSoldier* boss = bosses[0];
    // Stored before the cast, so the start spell is tried only once, whether or not it can be
    // issued.
    BossId = boss->id;
    C2Spell* start = FirstSpellOfCategory(soldier, kTowerStartCategory);
    if (start != nullptr && start->GetSkill() != nullptr && IssueCastAt(soldier, start->GetSkill()->id, boss))
        SetWaiting(true);
}

// Returns true only if the cast was issued. On any failure the waiting flag is left alone, so the
// boss can ask again.
bool CAI_Finalboss_Tower::FireForBoss(CSoldier* boss)
{
    if (waiting || boss == nullptr)
        return false;
    C2Spell* effect = FirstSpellOfCategory(soldier, kTowerEffectCategory);
    if (effect == nullptr || effect->GetSkill() == nullptr || !IssueCastAt(soldier, effect->GetSkill()->id, boss))
        return false;
    SetWaiting(true);
    return true;
}

bool CAI_Finalboss_Tower::HasTowerEffectSpell(CSoldier* boss)
{
    return boss != nullptr && FirstSpellOfCategory(soldier, kTowerEffectCategory) != nullptr;
}

void CAI_Finalboss_Repair_Tower::OnMagicStateChanged(int32_t /*oldState*/, int32_t newState, C2Magic* magic)
{
    if (BossId == 0 || newState != kMagicStateStopped || magic == nullptr || soldier == nullptr)
        return;
    // Magic from other casters is reported here too; only this tower's own may end the healing.
    if (magic->caster.kind != EID_SOLDIER || magic->caster.id != soldier->id)
        return;
    if (CAI_TheDoomsdayAutomaton* boss = FindBossAI())
        boss->StopHealing();
}

// Does not look at the waiting flag: the spell's own cooldown is what spaces the repairs.
bool CAI_Finalboss_Repair_Tower::DecideIdle(float /*elapsed*/)
{
    FindBoss();
    CSoldier* boss = FindBossSoldier();
    if (boss == nullptr || !boss->IsAlive())
        return false;
    const float maximum = static_cast<float>(boss->GetMaxHealth(false));
    // The first test keeps a zero maximum out of the division. With a maximum of 1000, a boss at
    // 340 health is repaired and one at 360 is not.
    if (!(maximum > 0.0f) || boss->GetHealth() / maximum > kRepairHealthRatio)
        return false;
    A2Array<C2Spell*> spells;
    SpellsOf(soldier, spells);
    // The repair spell is whichever comes first in the soldier's list, so the order of the spells
    // matters.
    C2Spell* first = spells.GetCount() > 0 ? spells[0] : nullptr;
    if (first == nullptr || first->GetSkill() == nullptr || first->GetCooldownLeft() > 0.0f)
        return false;
    // The boss is told to start healing only when the cast was really issued; the matching stop
    // comes from OnMagicStateChanged.
    if (IssueCastAt(soldier, first->GetSkill()->id, boss))
        if (CAI_TheDoomsdayAutomaton* bossAI = FindBossAI())
            bossAI->StartHealing();
    return false;
}

bool CAI_Finalboss_Shield_Tower::DecideIdle(float /*elapsed*/)
{
    if (waiting)
        return false;
    FindBoss();
    CSoldier* boss = FindBossSoldier();
    // Any shield left on the boss, however small, postpones the next cast.
    if (boss == nullptr || !boss->IsAlive() || boss->GetShieldHealth() > 0.0f)
        return false;
    A2Array<C2Spell*> spells;
    SpellsOf(soldier, spells);
    C2Spell* first = spells.GetCount() > 0 ? spells[0] : nullptr;
    if (first == nullptr || first->GetSkill() == nullptr || !first->CanCast())
        return false;
    IssueCastAt(soldier, first->GetSkill()->id, boss);
    SetWaiting(true);
    return false;
}
