#pragma once
// Moves a cage trap to its next state at a frame of its animation.
#include "units/animation/CAnimEventInfoBase.h"

#include <cstdint>

class CAnimEventInfoKetrecState : public CAnimEventInfoBase
{
public:
    static constexpr int32_t kType = 12;

    CAnimEventInfoKetrecState() = default;
    CAnimEventInfoKetrecState(int32_t trapId_, int32_t cageState_) : trapId(trapId_), cageState(cageState_) {}

    int32_t GetType() const override { return kType; }
    void Perform(CAnimActor* actor) override;
    void Serialize(C2Archive& archive) override;

    int32_t trapId = 0;
    int32_t cageState = 0;
};
