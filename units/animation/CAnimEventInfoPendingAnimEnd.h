/*
 * Holds the kind and id of the actor rather than a pointer, so the event can be stored and the
 * actor may disappear before it is performed.
 */
#pragma once
// Ends an actor's pending action.
#include "foundation/SIDHolder.h"
#include "units/animation/CAnimEventInfoBase.h"

class CAnimEventInfoPendingAnimEnd : public CAnimEventInfoBase
{
public:
    static constexpr int32_t kType = 5;

    CAnimEventInfoPendingAnimEnd() = default;
    explicit CAnimEventInfoPendingAnimEnd(const SIDHolder& actor_) : actor(actor_) {}

    int32_t GetType() const override { return kType; }
    void Perform(CAnimActor* performer) override;
    void Serialize(C2Archive& archive) override;

    SIDHolder actor;
};
