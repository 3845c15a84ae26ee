#pragma once
// The end of an attack action: the unit leaves its pending attack and idles.
#include "foundation/SIDHolder.h"
#include "units/animation/CAnimEventInfoBase.h"

class CAnimEventInfoStrikeEnd : public CAnimEventInfoBase
{
public:
    static constexpr int32_t kType = 2;

    CAnimEventInfoStrikeEnd() = default;
    explicit CAnimEventInfoStrikeEnd(const SIDHolder& unit_) : unit(unit_) {}

    int32_t GetType() const override { return kType; }
    void Perform(CAnimActor* actor) override;
    void Serialize(C2Archive& archive) override;

    SIDHolder unit;
};
