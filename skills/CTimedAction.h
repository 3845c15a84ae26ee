#pragma once
// One action working on one unit for a while after the cast that made it:
// run every frame over its single target with its own context, then its end
// step one frame after its time is used up.
#include "foundation/CIDHolder.h"
#include "foundation/SIDHolder.h"
#include "skills/SActionContext.h"

#include <cstdint>

class CActionBase;

class CTimedAction : public CIDHolder
{
public:
    // Takes ownership of the action.
    CTimedAction(CActionBase* action_, const SIDHolder& target_, const SIDHolder& source_,
                 const SActionContext& context_, float durationMs);
    CTimedAction(const CTimedAction&) = delete;
    CTimedAction& operator=(const CTimedAction&) = delete;
    ~CTimedAction() override;

    // False once the timed action has ended and may be deleted.
    bool Update(float dt);
    void Finish() { done = true; }
    // The elapsed and whole time of a timed modifier; false for other actions.
    bool GetTimedModifierInfo(float& elapsedOut, float& durationOut) const;

    CActionBase* action = nullptr; // owned
    SIDHolder target;
    SIDHolder source;
    SActionContext context;
    bool hidden = false;
    float duration = 0.0f; // ms
    float elapsed = 0.0f;  // ms
    bool done = false;
};
