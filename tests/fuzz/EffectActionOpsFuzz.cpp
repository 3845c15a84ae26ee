// The effect action's lists of placed effects under random sequences of runs
// on changing target lists, deaths and removals of the targets, frames of
// their effect components and ends of the cast. After every step each
// remembered target is listed once with a list of its own, no instance is
// remembered twice, and after an end with no detach time nothing the action
// remembers still plays unless it is fading out.
#include "skills/SActionContext.h"
#include "skills/actions/CEffectAction.h"
#include "tests/support/BattleFixture.h"
#include "units/components/CComponent_Effect.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{
void EffectActionOpsRequire(bool condition)
{
    if (!condition)
        std::abort();
}

void EffectActionOpsCheckLists(const CEffectAction& action)
{
    const A2Array<SIDHolder>& affected = action.affectedTargets;
    for (int32_t i = 0; i < affected.GetCount(); ++i)
        for (int32_t j = i + 1; j < affected.GetCount(); ++j)
            EffectActionOpsRequire(affected[i] != affected[j]);
    for (const auto& [id, instances] : action.placedEffects)
    {
        bool listed = false;
        for (const SIDHolder& holder : affected)
            listed = listed || holder.id == id;
        EffectActionOpsRequire(listed);
        for (int32_t i = 0; i < instances.GetCount(); ++i)
            for (int32_t j = i + 1; j < instances.GetCount(); ++j)
                EffectActionOpsRequire(instances[i] != instances[j]);
    }
}

// After an end without detach time: what is remembered is gone or fading.
void EffectActionOpsCheckStopped(const CEffectAction& action, CEntityManager& entities, CSoldier* caster)
{
    for (const auto& [id, instances] : action.placedEffects)
    {
        CSoldier* holder = action.customEffect == CUSTOM_EFFECT_NONE ? entities.GetSoldier(id) : caster;
        auto* component = holder != nullptr
                              ? static_cast<CComponent_Effect*>(holder->GetComponent(COMPONENT_EFFECT))
                              : nullptr;
        if (component == nullptr)
            continue;
        for (uint32_t instance : instances)
            if (const CComponent_Effect::SEffect* record = component->FindEffect(instance))
                EffectActionOpsRequire(record->fadingOut);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    CBattleForInput inputBattle;
    CBattleFixture& fixture = inputBattle.Battle();
    CPlayer* player = fixture.AddPlayer();
    CEntityManager& entities = *fixture.Entities();
    CSoldier* caster = fixture.AddSoldier(player, D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    std::vector<uint32_t> ids;
    for (int32_t i = 0; i < 4; ++i)
        ids.push_back(fixture.AddSoldier(player, D3DXVECTOR3(200.0f + 100.0f * i, 300.0f, 0.0f))->id);

    CEffectAction action;
    action.files.Add(u"fx\\a.qze");
    action.files.Add(u"fx\\b.qze");
    // The records stay where the part puts them: on the target, or on the caster.
    const ECustomEffect customs[] = {CUSTOM_EFFECT_NONE, CUSTOM_EFFECT_LIGHTNING_ONE_TARGET, CUSTOM_EFFECT_LIGHTNING,
                                     CUSTOM_EFFECT_GRAPPLE};
    action.customEffect = customs[data[0] % 4];
    action.detachTime = (data[0] & 0x10) != 0 ? 2 : 0;
    action.fadeOutTime = (data[1] & 1) != 0 ? 300 : 0;
    SActionContext context;
    context.casterObject = caster;
    context.source = SIDHolder(caster);

    for (size_t at = 2; at + 2 <= size && at < 2 + 2 * 256; at += 2)
    {
        const uint8_t op = data[at] % 5;
        const uint8_t arg = data[at + 1];
        CSoldier* soldier = entities.GetSoldier(ids[arg % ids.size()]);
        bool stopped = false;
        switch (op)
        {
        case 0:
        case 1:
        {
            // The low four bits choose the targets; a gone soldier stays named.
            A2Array<SIDHolder> targets;
            for (size_t i = 0; i < ids.size(); ++i)
                if ((arg >> i) & 1)
                    targets.Add(SIDHolder(EID_SOLDIER, ids[i]));
            action.Apply(16.0f, targets, context);
            break;
        }
        case 2:
            if (soldier != nullptr)
                (arg & 0x80) != 0 ? entities.DeleteSoldier(soldier) : soldier->Die(nullptr, 0);
            break;
        case 3:
            for (uint32_t id : ids)
                if (CSoldier* unit = entities.GetSoldier(id))
                    if (auto* component = static_cast<CComponent_Effect*>(unit->GetComponent(COMPONENT_EFFECT)))
                        component->Update(static_cast<float>(arg) * 10.0f);
            break;
        default:
            action.OnStop(context);
            stopped = action.detachTime == 0;
            break;
        }
        EffectActionOpsCheckLists(action);
        if (stopped)
            EffectActionOpsCheckStopped(action, entities, caster);
    }
    return 0;
}
