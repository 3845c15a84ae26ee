#pragma once
// The frame of a cast animation that releases the spell: the live cast ends
// its preparation.
#include "units/animation/CAnimEventInfoBase.h"

#include <cstdint>

class CAnimEventInfoMagic : public CAnimEventInfoBase
{
public:
    static constexpr int32_t kType = kTypeMagic;

    CAnimEventInfoMagic() = default;
    explicit CAnimEventInfoMagic(int32_t magicId_) : magicId(magicId_) {}

    int32_t GetType() const override { return kType; }
    void Perform(CAnimActor* actor) override;
    void Serialize(C2Archive& archive) override;

    int32_t magicId = 0; // the live cast's id
};
