#pragma once
// A receiver's copy of an effect action that the realm master runs: it places
// the same records here as the master announces its attachments, and is
// named by the master's 16-bit network id in the client control's table,
// which owns it.
#include "skills/actions/UberEffectActions.h"

#include <cstdint>

// The copy's action type; it has no key word, since no skill file names it.
inline constexpr EActionType kClientEffectActionType = EActionType(55);

class CClientEffectAction : public CUberEffectAction
{
public:
    // A copy of a skill definition's action, with the skill and the position
    // it came from, so that a reused network id can be told apart.
    CClientEffectAction(const CUberEffectAction& source, uint32_t skillId_, int32_t actionIndex_);
    CClientEffectAction(const CClientEffectAction& other);
    CClientEffectAction& operator=(const CClientEffectAction&) = delete;
    ~CClientEffectAction() override = default;
    C2SkillAction* Clone() const override;

    // The holders that still carry records of the copy.
    int32_t GetAttachedCount() const { return placedEffects.GetCount(); }

    uint32_t skillId = 0;
    int32_t actionIndex = 0;
};
