#pragma once
// Keeps one modifier on exactly the objects its owner names, for as long as
// the owner runs it (the timed modifier of a potion).
#include "foundation/A2Array.h"
#include "foundation/SIDHolder.h"
#include "skills/C2Modifier.h"
#include "skills/C2SkillAction.h"

class CTimedModifierAction : public CActionBase
{
public:
    explicit CTimedModifierAction(const C2Modifier& modifier_);
    // The carriers become the target list; the frame time is not used.
    void Update(float frameTimeMs, const A2Array<SIDHolder>& targets, SActionContext& context,
                int32_t magicState) override;
    void OnStop(SActionContext&) override { Stop(); }
    // Removes the modifier from every carrier; the list keeps its entries.
    void Stop();

    C2Modifier modifier;
    A2Array<SIDHolder> holders;
};
