#pragma once
// The interaction selector (window 37): the interactions a target offers.
#include "foundation/A2Array.h"
#include "foundation/CEventHandler.h"
#include "foundation/SIDHolder.h"
#include "gamelogic/GameWindows.h"
#include "ui/C2Window.h"

#include <cstdint>

class CActor;
class CHero;

class C2BattleInteractionSelector : public C2Window, public CEventHandler, public IInteractionSelectorWindow
{
public:
    static constexpr uint32_t kBackgroundTop = 0;
    static constexpr uint32_t kBackgroundBody = 1;
    static constexpr uint32_t kTitle = 2;
    static constexpr uint32_t kFirstLine = 3;
    static constexpr int32_t kLineCount = 10;

    C2BattleInteractionSelector(C2UI* manager, uint32_t windowId);
    ~C2BattleInteractionSelector() override;

    bool OnEscape() override;
    void ApplyTexts() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    void Open(CHero* hero, CActor* target, const A2Array<int32_t>& interactions) override;
    void OnChoice(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    // The hero and the target are kept by identity: either may be gone by the
    // time of the click (a chest opened by another user, a killed unit).
    CHero* GetHero() const;
    CActor* GetTarget() const;
    const A2Array<int32_t>& GetChoices() const { return m_Choices; }

private:
    void OnPadClose(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    A2Array<int32_t> m_Choices;
    SIDHolder m_Hero;
    SIDHolder m_Target;
};
