#pragma once
// A parameter set: the parameters an emitter applies to its particles, in set
// order, while its particle system is in the phase that names the set.
#include "foundation/A2Array.h"
#include "render/effects/CPSNode.h"

#include <cstdint>

class CParamBase;

class CParamsData : public CPSNode
{
public:
    // Records before this version begin with a value that is not used.
    static constexpr uint32_t kVersionNoLeadingValue = 508;

    explicit CParamsData(CEffect* owner);
    ~CParamsData() override;

    // A kind id outside 1-17 cannot be skipped (records carry no length): the
    // load fails there.
    bool Serialize(C2Archive& archive) override;
    bool IsValid() const override;
    // Every parameter in order.
    void Scale(float factor) override;

    void DeleteParams();

    // Owned.
    A2Array<CParamBase*> m_Params;
};
