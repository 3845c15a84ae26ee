#pragma once
// The frame where a blow or an opening reaches a treasure chest.
#include "foundation/SIDHolder.h"
#include "units/animation/CAnimEventInfoBase.h"

class CAnimEventInfoHitTreasureChest : public CAnimEventInfoBase
{
public:
    static constexpr int32_t kType = 7;

    CAnimEventInfoHitTreasureChest() = default;
    CAnimEventInfoHitTreasureChest(const SIDHolder& hitter_, const SIDHolder& chest_) : hitter(hitter_), chest(chest_)
    {
    }

    int32_t GetType() const override { return kType; }
    void Perform(CAnimActor* actor) override;
    void Serialize(C2Archive& archive) override;

    SIDHolder hitter;
    SIDHolder chest;
};
