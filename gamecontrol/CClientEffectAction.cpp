/*
 * Mirrors on this machine the effect actions that the realm master attaches and detaches. An
 * attach message names a skill and an action index, from which a copy is made and filed under the
 * master's network id; later attaches under that id reuse it. A detach takes one holder off the
 * copy. The table in the client control owns the copies, and both handlers delete a copy once it
 * has no placed records left.
 */
#include "gamecontrol/CClientEffectAction.h"

#include "app/main/CMainCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "skills/C2Skill.h"
#include "skills/C2SkillMap.h"

#include <memory>

CClientEffectAction::CClientEffectAction(const CUberEffectAction& source, uint32_t skillId_, int32_t actionIndex_)
    : CUberEffectAction(source), skillId(skillId_), actionIndex(actionIndex_)
{
    // Set in the body, after the base has been copied from source, so that the source's type does
    // not remain.
    actionType = kClientEffectActionType;
}

CClientEffectAction::CClientEffectAction(const CClientEffectAction& other)
    : CUberEffectAction(other), skillId(other.skillId), actionIndex(other.actionIndex)
{
}

C2SkillAction* CClientEffectAction::Clone() const { return new CClientEffectAction(*this); }

namespace
{
// A new copy of the skill's action at the index; null when the skill is
// missing, the index lies outside its list or the action is of another kind.
CClientEffectAction* ClientEffectMakeCopy(uint32_t skillId, int32_t actionIndex)
{
    // Each step passes null on, so a missing core, map or skill ends in the same test below.
    C2SkillMap* skills = CMainCore::HasInstance() ? CMainCore::GetInstance(true)->GetSkillMap() : nullptr;
    C2Skill* skill = skills != nullptr ? skills->Find(skillId) : nullptr;
    if (skill == nullptr || actionIndex < 0 || actionIndex >= skill->actions.GetCount())
        return nullptr;
    // The cast also gives null for a null action.
    const auto* source = dynamic_cast<const CUberEffectAction*>(skill->actions[actionIndex].action);
    return source != nullptr ? new CClientEffectAction(*source, skillId, actionIndex) : nullptr;
}
} // namespace

void CClientGameControl::ReceiveEffectActionAttach(const uint8_t* block, uint32_t length)
{
    constexpr uint32_t kSize = kEffectActionAttachBlockSize;
    // The fields below are read at fixed offsets, so the length must match exactly.
    if (block == nullptr || length != kSize)
        return;
    const uint32_t id = GetGameMessageField<kSize, 2, uint16_t>(block);
    const uint32_t skillId = GetGameMessageField<kSize, 4, uint32_t>(block);
    const int32_t actionIndex = GetGameMessageField<kSize, 8, int32_t>(block);
    // In the block a holder's id comes before its type, here 12 and 16, while the constructor
    // takes the type first.
    const SIDHolder attach(static_cast<EID_HOLDER_TYPE>(GetGameMessageField<kSize, 16, uint32_t>(block)),
                           GetGameMessageField<kSize, 12, uint32_t>(block));
    const SIDHolder target(static_cast<EID_HOLDER_TYPE>(GetGameMessageField<kSize, 24, uint32_t>(block)),
                           GetGameMessageField<kSize, 20, uint32_t>(block));
    const SIDHolder caster(static_cast<EID_HOLDER_TYPE>(GetGameMessageField<kSize, 32, uint32_t>(block)),
                           GetGameMessageField<kSize, 28, uint32_t>(block));
    const float scale = GetGameMessageField<kSize, 36, float>(block);
    // The master never lends id 0.
    if (id == 0)
        return;

    CClientEffectAction* copy = m_ClientEffectActions.FindValue(id);
    // The master lends an id again once its action is gone: a copy of
    // another skill's action under it is stale.
    if (copy != nullptr && (copy->skillId != skillId || copy->actionIndex != actionIndex))
    {
        // Taken out of the table before it is deleted, so that the table does not hold a dead
        // pointer.
        m_ClientEffectActions.Erase(id);
        delete copy;
        copy = nullptr;
    }
    if (copy == nullptr)
    {
        // Held by a unique_ptr, so that a one-shot is freed on the early return below, after its
        // effects are placed.
        std::unique_ptr<CClientEffectAction> made(ClientEffectMakeCopy(skillId, actionIndex));
        if (made == nullptr)
            return;
        // A one-shot is never detached: a kept copy would stay for good.
        if (made->detachTime < 0.0f)
        {
            made->AttachOnClient(attach, target, caster, scale);
            return;
        }
        // From here the table owns the copy.
        copy = made.release();
        m_ClientEffectActions.Set(id, copy);
    }
    // Reached by a new copy and by a known one alike; a second attach adds to the records of the
    // same copy.
    copy->AttachOnClient(attach, target, caster, scale);
    // Only copies that carry records are kept; the master detaches nothing else.
    if (copy->placedEffects.IsEmpty() && m_ClientEffectActions.FindValue(id) == copy)
    {
        m_ClientEffectActions.Erase(id);
        delete copy;
    }
}

void CClientGameControl::ReceiveEffectActionDetach(const uint8_t* block, uint32_t length)
{
    // The detach block carries no skill or action index; the network id alone picks the copy.
    constexpr uint32_t kSize = kEffectActionDetachBlockSize;
    if (block == nullptr || length != kSize)
        return;
    const uint32_t id = GetGameMessageField<kSize, 2, uint16_t>(block);
    const SIDHolder holder(static_cast<EID_HOLDER_TYPE>(GetGameMessageField<kSize, 8, uint32_t>(block)),
                           GetGameMessageField<kSize, 4, uint32_t>(block));
    CClientEffectAction* copy = m_ClientEffectActions.FindValue(id);
    // An id without a kept copy is ignored, as happens for an attach that left no records.
    if (copy == nullptr)
        return;
    copy->DetachOnClient(holder);
    // A copy attached to several holders lives until the last one is detached.
    if (copy->placedEffects.IsEmpty() && m_ClientEffectActions.FindValue(id) == copy)
    {
        m_ClientEffectActions.Erase(id);
        delete copy;
    }
}
