#pragma once
// The end of a fall: the soldier stands up, and "fallen" clears once it stands.
#include "units/animation/CAnimEventInfoBase.h"

#include <cstdint>

class CAnimEventInfoFallEnd : public CAnimEventInfoBase
{
public:
    static constexpr int32_t kType = 11;

    CAnimEventInfoFallEnd() = default;
    explicit CAnimEventInfoFallEnd(int32_t soldierId_) : soldierId(soldierId_) {}
    CAnimEventInfoFallEnd(const CAnimEventInfoFallEnd&) = delete;
    CAnimEventInfoFallEnd& operator=(const CAnimEventInfoFallEnd&) = delete;
    ~CAnimEventInfoFallEnd() override;

    int32_t GetType() const override { return kType; }
    void Perform(CAnimActor* actor) override;
    void Serialize(C2Archive& archive) override;
    // The flag clearing prepared for the end of the stand-up.
    CAnimEventInfoBase* TakeFollowUp() override;

    int32_t soldierId = 0;

private:
    CAnimEventInfoBase* followUp = nullptr; // owned until taken
};
