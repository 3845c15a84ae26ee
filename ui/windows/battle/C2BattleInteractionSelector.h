#pragma once
// The interaction selector (window 37): the interactions a target offers.
#include "foundation/A2Array.h"
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CActor;
class CHero;

class C2BattleInteractionSelector : public C2Window, public CEventHandler
{
public:
    C2BattleInteractionSelector(C2UI* manager, uint32_t windowId);
    ~C2BattleInteractionSelector() override;

    bool OnEscape() override;
    void ApplyTexts() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Built with the window; declared for the code that calls them.
    void Open(CHero* hero, CActor* target, const A2Array<int32_t>& interactions);
};
