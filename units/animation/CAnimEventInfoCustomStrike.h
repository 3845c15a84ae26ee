#pragma once
// A melee hit with extras: a flag set on the target before the strike and one
// after it, and a push away from the attacker.
#include "gamedata/keywords/UnitItemEnums.h"
#include "units/animation/CAnimEventInfoStrike.h"

#include <cstdint>

class CSoldier;

class CAnimEventInfoCustomStrike : public CAnimEventInfoStrike
{
public:
    static constexpr int32_t kType = 1;

    CAnimEventInfoCustomStrike() = default;
    CAnimEventInfoCustomStrike(const SIDHolder& attacker_, const SIDHolder& target_, ESOLDIERFLAG flagBefore_,
                               bool onBefore_, ESOLDIERFLAG flagAfter_, bool onAfter_, int32_t pushDistance_)
        : CAnimEventInfoStrike(attacker_, target_), flagBefore(flagBefore_), onBefore(onBefore_),
          flagAfter(flagAfter_), onAfter(onAfter_), pushDistance(pushDistance_)
    {
    }

    int32_t GetType() const override { return kType; }
    // Stored as a strike (attacker, target): the extras are not stored, so a
    // reloaded event strikes without flags or push.
    void Perform(CAnimActor* actor) override;

    ESOLDIERFLAG flagBefore = SOLDIERFLAG_COUNT; // SOLDIERFLAG_COUNT: none
    bool onBefore = false;
    ESOLDIERFLAG flagAfter = SOLDIERFLAG_COUNT;
    bool onAfter = false;
    int32_t pushDistance = 0; // 0: no push

private:
    // A timed move of the victim pushDistance further along the line from the striker.
    void PushTarget(CSoldier* striker, CSoldier* victim);
};
