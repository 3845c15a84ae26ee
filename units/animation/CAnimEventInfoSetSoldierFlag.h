#pragma once
// Switches a soldier flag at a frame (or at the end of an action).
#include "gamedata/keywords/UnitItemEnums.h"
#include "units/animation/CAnimEventInfoBase.h"

#include <cstdint>

class CAnimEventInfoSetSoldierFlag : public CAnimEventInfoBase
{
public:
    static constexpr int32_t kType = 6;

    CAnimEventInfoSetSoldierFlag() = default;
    CAnimEventInfoSetSoldierFlag(int32_t soldierId_, ESOLDIERFLAG flag_, bool on_)
        : soldierId(soldierId_), flag(flag_), on(on_)
    {
    }

    int32_t GetType() const override { return kType; }
    void Perform(CAnimActor* actor) override;
    // The soldier id, the flag as 4 raw bytes, the on byte. A loaded flag
    // outside the soldier's flags is refused (the archive overruns).
    void Serialize(C2Archive& archive) override;

    int32_t soldierId = 0;
    ESOLDIERFLAG flag = SOLDIERFLAG_COUNT;
    bool on = false;
};
