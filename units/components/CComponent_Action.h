#pragma once
// The owner's timed actions: run every frame, deleted when they end, and
// announced to the active-spells list.
#include "foundation/A2Array.h"
#include "foundation/SIDHolder.h"
#include "units/components/CComponent.h"

#include <cstdint>

class C2String;
class CTimedAction;

class CComponent_Action : public CComponent
{
public:
    CComponent_Action() { type = COMPONENT_ACTION; }
    ~CComponent_Action() override;
    int32_t Update(float dt) override;
    void OnOwnerChanged(CComponentOwner* oldOwner, CComponentOwner* newOwner) override;
    void Serialize(C2Archive&) override {}
    void OnReturnedToPool() override;

    // Takes ownership.
    void AddAction(CTimedAction* action);
    // Its time starts again and it is announced again.
    void RestartAction(CTimedAction* action);
    CTimedAction* FindBySource(const SIDHolder& source) const;
    // Timed set-flag actions setting the flag.
    int32_t CountFlagActions(int32_t soldierFlag) const;
    // Deletes every timed action without its end step.
    void Clear();
    void DescribeActions(C2String& out) const;
    const A2Array<CTimedAction*>& GetActions() const { return timedActions; }

private:
    void Announce(CTimedAction* action);
    void Withdraw(CTimedAction* action);

    A2Array<CTimedAction*> timedActions; // owned
    A2Array<CTimedAction*> dropped;      // ended or cleared during the walk, deleted after it
    bool updating = false;
};
