#pragma once
// The frame where a shot leaves the weapon.
#include "foundation/SIDHolder.h"
#include "units/animation/CAnimEventInfoBase.h"

#include <cstdint>

class CAnimEventInfoShoot : public CAnimEventInfoBase
{
public:
    static constexpr int32_t kType = 3;

    CAnimEventInfoShoot() = default;
    CAnimEventInfoShoot(int32_t shooterId_, const SIDHolder& target_) : shooterId(shooterId_), target(target_) {}

    int32_t GetType() const override { return kType; }
    void Perform(CAnimActor* actor) override;
    // The shooter's id, then the target's id and kind.
    void Serialize(C2Archive& archive) override;

    int32_t shooterId = 0;
    SIDHolder target;
};
