// The receiver's copies of the realm master's effect actions under random
// sequences of attach and detach blocks (whole, cut or overlong), for known
// and unknown skills, effect and other actions, one-shots, ids reused by
// another skill, objects that are deleted meanwhile, frames that end records
// and a world reset. After every step each kept copy carries records, is no
// one-shot, mirrors the action its skill and index name, and is held once.
#include "gamecontrol/CClientEffectAction.h"
#include "gamecontrol/CClientGameControl.h"
#include "app/main/CMainCore.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"
#include "skills/actions/UberEffectActions.h"
#include "tests/support/BattleFixture.h"
#include "units/components/CComponent_Effect.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <vector>

namespace
{
void EffectCopiesRequire(bool condition)
{
    if (!condition)
        std::abort();
}

// A step that is no effect action.
class CEffectCopiesOtherAction : public C2SkillAction
{
public:
    CEffectCopiesOtherAction() : C2SkillAction(ACTION_TYPE_DUMMY) {}
    C2SkillAction* Clone() const override { return new CEffectCopiesOtherAction(*this); }
};

CUberEffectAction* EffectCopiesBeam(const char16_t* file, float detachTime)
{
    auto* beam = new CUberEffectAction();
    beam->fileName = file;
    beam->detachTime = detachTime;
    beam->link0.target = ACTION_TARGET_CASTER;
    beam->link0.linkType = EFFECT_LINK_POSITION;
    beam->link1.linkType = EFFECT_LINK_POSITION;
    beam->AfterRead();
    return beam;
}

void EffectCopiesCheck(CClientGameControl& control, CMainCore& core)
{
    std::set<const CClientEffectAction*> seen;
    for (const auto& [id, copy] : control.GetClientEffectActions())
    {
        EffectCopiesRequire(id != 0 && id <= 0xFFFFu);
        EffectCopiesRequire(copy != nullptr && seen.insert(copy).second);
        EffectCopiesRequire(copy->actionType == kClientEffectActionType);
        EffectCopiesRequire(copy->detachTime >= 0.0f);
        EffectCopiesRequire(copy->GetAttachedCount() > 0);
        C2Skill* skill = core.GetSkillMap()->Find(copy->skillId);
        EffectCopiesRequire(skill != nullptr && copy->actionIndex >= 0 &&
                            copy->actionIndex < skill->actions.GetCount());
        const auto* source = dynamic_cast<const CUberEffectAction*>(skill->actions[copy->actionIndex].action);
        EffectCopiesRequire(source != nullptr && source->effectId == copy->effectId);
        for (const auto& [holder, ids] : copy->placedEffects)
        {
            std::set<uint32_t> unique(ids.begin(), ids.end());
            EffectCopiesRequire(static_cast<int32_t>(unique.size()) == ids.GetCount());
            EffectCopiesRequire(!(holder.kind == EID_HOLDER_TYPE(0) && holder.id == 0));
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CBattleForInput inputBattle;
    CBattleFixture& fixture = inputBattle.Battle();
    auto* control = new CClientGameControl();
    control->SetOwnUserId(2);
    control->SetRealmMasterId(1);
    fixture.Core()->SetGameControl(control); // the core owns it
    CPlayer* player = fixture.AddPlayer();
    std::vector<uint32_t> ids;
    for (int32_t i = 0; i < 4; ++i)
    {
        CSoldier* soldier = fixture.AddSoldier(player, D3DXVECTOR3(200.0f + 100.0f * i, 300.0f, 0.0f));
        if (i != 3) // the last one has no effect component
            soldier->CreateComponent(COMPONENT_EFFECT);
        ids.push_back(soldier->id);
    }
    // Two skills: a step that is no effect, a held beam, a one-shot, a timed beam.
    uint32_t skills[3] = {0, 0, 0x0BADF00Du};
    for (int32_t s = 0; s < 2; ++s)
    {
        C2Skill* skill = fixture.AddSkill(s == 0 ? u"beam_a" : u"beam_b");
        skill->actions.Add(CSkillActionData{new CEffectCopiesOtherAction(), {}});
        skill->actions.Add(CSkillActionData{EffectCopiesBeam(s == 0 ? u"Fx\\A.QZE" : u"Fx\\B.QZE", 0.0f), {}});
        skill->actions.Add(CSkillActionData{EffectCopiesBeam(u"Fx\\Hit.QZE", -1.0f), {}});
        skill->actions.Add(CSkillActionData{EffectCopiesBeam(u"Fx\\Glow.QZE", 0.05f), {}});
        skills[s] = skill->id;
    }
    CEntityManager& entities = *fixture.Entities();

    for (size_t at = 0; at + 6 <= size && at < 6 * 256; at += 6)
    {
        const uint8_t op = data[at] % 6;
        const uint16_t networkId = static_cast<uint16_t>(data[at + 1] % 5); // 0 included
        const uint32_t unit = ids[data[at + 2] % ids.size()];
        const uint8_t pick = data[at + 3];
        const uint8_t extra = data[at + 4];
        const uint8_t cut = data[at + 5];
        // Holders: a unit, the empty holder, or a live cast that has no dummy.
        SIDHolder holder(EID_SOLDIER, unit);
        if ((pick & 0xC0) == 0x40)
            holder = SIDHolder();
        else if ((pick & 0xC0) == 0x80)
            holder = SIDHolder(EID_MAGIC, unit);
        switch (op)
        {
        case 0:
        case 1:
        {
            const uint32_t skill = skills[pick % 3];
            const int32_t index = static_cast<int32_t>((pick >> 2) % 6) - 1; // -1 .. 4
            const SIDHolder caster(EID_SOLDIER, ids[extra % ids.size()]);
            const auto record = CUberEffectAction::PackEffectActionAttach(
                networkId, static_cast<int32_t>(skill), index, holder, SIDHolder(EID_SOLDIER, unit), caster,
                static_cast<float>(extra));
            std::vector<uint8_t> bytes(record.Data(), record.Data() + record.Size());
            if (op == 1) // cut or overlong
                bytes.resize(cut % (bytes.size() + 4));
            control->ReceiveEffectActionAttach(bytes.data(), static_cast<uint32_t>(bytes.size()));
            break;
        }
        case 2:
        {
            const auto record = CUberEffectAction::PackEffectActionDetach(networkId, holder);
            std::vector<uint8_t> bytes(record.Data(), record.Data() + record.Size());
            if ((cut & 1) != 0)
                bytes.resize(cut % (bytes.size() + 4));
            const CClientEffectAction* before = control->GetClientEffectActions().FindValue(networkId);
            control->ReceiveEffectActionDetach(bytes.data(), static_cast<uint32_t>(bytes.size()));
            const CClientEffectAction* after = control->GetClientEffectActions().FindValue(networkId);
            EffectCopiesRequire(after == nullptr || after == before);
            if (after != nullptr && bytes.size() == kEffectActionDetachBlockSize)
                EffectCopiesRequire(!after->placedEffects.Contains(holder));
            break;
        }
        case 3:
            if (CSoldier* soldier = entities.GetSoldier(unit))
                entities.DeleteSoldier(soldier);
            break;
        case 4:
            // Records run down and end; the copies keep their ids until detached.
            for (uint32_t id : ids)
                if (CSoldier* soldier = entities.GetSoldier(id))
                    if (CComponent* effects = soldier->GetComponent(COMPONENT_EFFECT))
                        effects->Update(static_cast<float>(extra) * 4.0f);
            break;
        default:
            if ((extra & 0x0F) == 0)
            {
                control->ClearWorldState();
                EffectCopiesRequire(control->GetClientEffectActions().IsEmpty());
            }
            break;
        }
        EffectCopiesCheck(*control, *fixture.Core());
    }
    return 0;
}
