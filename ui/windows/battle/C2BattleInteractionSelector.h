#pragma once
// The interaction selector (window 37): the interactions a target offers.
#include "foundation/A2Array.h"
#include "foundation/CEventHandler.h"
#include "gamelogic/GameWindows.h"
#include "ui/C2Window.h"

#include <cstdint>

class CActor;
class CHero;

class C2BattleInteractionSelector : public C2Window, public CEventHandler, public IInteractionSelectorWindow
{
public:
    C2BattleInteractionSelector(C2UI* manager, uint32_t windowId);
    ~C2BattleInteractionSelector() override;

    bool OnEscape() override;
    void ApplyTexts() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // For now it keeps what it was opened with and stays hidden; the
    // window's own list comes with the window.
    void Open(CHero* hero, CActor* target, const A2Array<int32_t>& interactions) override;

    CHero* GetHero() const { return m_Hero; }
    CActor* GetTarget() const { return m_Target; }
    const A2Array<int32_t>& GetInteractions() const { return m_Interactions; }

private:
    CHero* m_Hero = nullptr;     // not owned
    CActor* m_Target = nullptr;  // not owned
    A2Array<int32_t> m_Interactions;
};
