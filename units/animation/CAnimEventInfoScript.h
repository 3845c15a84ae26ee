#pragma once
// Starts a script with text parameters at a frame.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "units/animation/CAnimEventInfoBase.h"

#include <cstdint>
#include <utility>

class CAnimEventInfoScript : public CAnimEventInfoBase
{
public:
    static constexpr int32_t kType = 8;

    CAnimEventInfoScript() = default;
    // Takes the parameters over.
    CAnimEventInfoScript(int32_t scriptTypeId_, A2Array<C2String>&& parameters_)
        : scriptTypeId(scriptTypeId_), parameters(std::move(parameters_))
    {
    }

    int32_t GetType() const override { return kType; }
    void Perform(CAnimActor* actor) override;
    // Nothing is stored: the event is dropped when a save is loaded.

    int32_t scriptTypeId = 0;
    A2Array<C2String> parameters;
};
