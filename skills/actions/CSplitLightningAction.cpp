/*
 * Makes lightning leap from one struck unit to its neighbours. Reading lower-cases the effect
 * name, which preloading and Apply then both use. Apply needs the targets of the cast and the
 * damage already stored in the context, picks the struck unit nearest the caster as the source,
 * and leaves the units it hit in the context's first custom target list for later actions.
 */
#include "skills/actions/CSplitLightningAction.h"

C2SkillAction* CSplitLightningAction::Clone() const { return new CSplitLightningAction(*this); }

// Effect ids are hashes of lower-case names.
void CSplitLightningAction::AfterRead()
{
    effectFile = effectFile.ToLower();
}

#include "app/main/CMainCore.h"
#include "foundation/HashName.h"
#include "foundation/PathUtils.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "skills/BattleGathering.h"
#include "skills/EffectPlayback.h"
#include "skills/SActionContext.h"
#include "units/soldier/CSoldier.h"

void CSplitLightningAction::PreloadAssets()
{
    // The name comes from a skill file and becomes a path under "effects\".
    if (effectFile.GetLength() == 0 || !IsSafeGamePath(effectFile))
        return;
    if (CGLBattleCore* battle = CMainCore::FindBattleCore())
        battle->RequestEffect(effectFile);
}

bool CSplitLightningAction::GetTooltipValue(float& value, ESkillTextValueKind valueKind, EPowerupType powerupKind,
                                            int32_t level, int32_t, bool& percent) const
{
    // Written before the kind is checked, so it is set even when the method returns false.
    percent = false;
    if (valueKind != SKILL_TEXT_VALUE_SPLIT_COUNT)
        return false;
    // The first struck unit counts too: level 3 gives three jumps and shows 4. Other powerups show
    // 1.
    value = powerupKind == POWERUP_SPLIT_LIGHTNING ? static_cast<float>(level) + 1.0f : 1.0f;
    return true;
}

void CSplitLightningAction::Apply(float, const A2Array<SIDHolder>& targets, SActionContext& context)
{
    if (powerup == POWERUP_NONE)
        return;
    const int32_t jumps = GetPowerupLevel(powerup);
    CIDHolder* holder = context.casterObject;
    auto* caster = holder != nullptr && holder->kind == EID_SOLDIER ? dynamic_cast<CSoldier*>(holder) : nullptr;
    if (jumps < 1 || caster == nullptr)
        return;
    const D3DXVECTOR3& from = caster->GetPosition();
    CSoldier* first = FindNearestListedSoldier(D3DXVECTOR2(from.x, from.y), targets);
    if (first == nullptr)
        return;
    const D3DXVECTOR3 origin = first->GetCenterPosition();
    A2Array<CSoldier*> around;
    CollectSoldiersInRadiusSorted(around, D3DXVECTOR2(origin.x, origin.y), radius, SIDHolder(caster), 2, false);
    // Units not hit yet come first, nearest first; those already hit follow.
    A2Array<CSoldier*> candidates;
    A2Array<CSoldier*> alreadyHit;
    for (CSoldier* soldier : around)
    {
        // The source unit goes into neither list, so lightning never jumps back onto it.
        if (targets.Find(SIDHolder(EID_SOLDIER, soldier->id)) < 0)
            candidates.Add(soldier);
        else if (soldier != first)
            alreadyHit.Add(soldier);
    }
    for (CSoldier* soldier : alreadyHit)
        candidates.Add(soldier);
    if (candidates.IsEmpty())
        return;
    A2Array<SDamage> list;
    // A single entry carrying the context's attackDamage, the amount CDamageAction::GetDamages
    // stores there.
    list.Add(SDamage{EDamageType(16), context.attackDamage});
    const uint32_t effectId = HashName(effectFile.GetBuffer());
    D3DXMATRIX source;
    D3DXMatrixTranslation(&source, origin.x, origin.y, origin.z);
    for (int32_t k = 0; k < jumps; ++k)
    {
        // Wraps round when there are more jumps than units: five jumps over three candidates hit
        // 0, 1, 2, 0, 1.
        CSoldier* victim = candidates[k % candidates.GetCount()];
        victim->ApplyDamage(list, caster, true, true, 3, &context, 0, 0.0f);
        const D3DXVECTOR3 to = victim->GetCenterPosition();
        D3DXMATRIX target;
        D3DXMatrixTranslation(&target, to.x, to.y, to.z);
        // The source matrix stays the same for all jumps, so the bolts fan out from the first unit
        // instead of forming a chain.
        PlayEffectLinked(effectId, NewEffectInstanceId(), source, target, true);
        const SIDHolder hit(EID_SOLDIER, victim->id);
        // A unit hit twice by the wrap is listed once.
        if (context.customTargets[0].Find(hit) < 0)
            context.customTargets[0].Add(hit);
    }
}
