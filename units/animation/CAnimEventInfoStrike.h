#pragma once
// The melee hit: at the frame where the weapon connects, the attacker's
// strike lands on its target (or a substitute near it, or nothing).
#include "foundation/SIDHolder.h"
#include "units/animation/CAnimEventInfoBase.h"

class CAnimEventInfoStrike : public CAnimEventInfoBase
{
public:
    static constexpr int32_t kType = 0;

    CAnimEventInfoStrike() = default;
    CAnimEventInfoStrike(const SIDHolder& attacker_, const SIDHolder& target_) : attacker(attacker_), target(target_) {}

    int32_t GetType() const override { return kType; }
    void Perform(CAnimActor* actor) override;
    // The attacker's id and kind, then the target's.
    void Serialize(C2Archive& archive) override;

    SIDHolder attacker;
    SIDHolder target;
};
