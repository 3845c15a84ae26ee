#pragma once
// The gamepad window manager (window 56): one bar over the character's
// windows that names the previous, current and next tab and steps between
// them with the triggers. It owns no game state; it opens and closes the
// tab windows and closes itself once the current tab's window has closed.
#include "foundation/A2Array.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleWindowManager_XBOX : public C2Window
{
public:
    CBattleWindowManager_XBOX(C2UI* manager, uint32_t windowId);
    ~CBattleWindowManager_XBOX() override;

    bool OnEscape() override;
    void UpdateVisible(float frameTime) override;
    void ApplyTexts() override;
    void OnShow() override;

    void SelectTab(int32_t index);
    void OnTriggerButton(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    int32_t GetCurrentTab() const { return m_nCurrentTab; }
    const A2Array<uint32_t>& GetTabs() const { return m_Tabs; }
    // The title key of a tab window, empty for a window without one.
    static const char16_t* TitleKey(uint32_t windowId);

private:
    C2Window* FindTabWindow(uint32_t windowId) const;
    void CloseTab(uint32_t windowId);
    // Opens both inventories, first with the equipment panel and the active mark.
    C2Window* OpenInventoryPair(uint32_t first, uint32_t second);
    // The tab index a step reaches from the current one, stepping over tabs
    // whose window does not exist; -1 when no tab has one.
    int32_t StepTab(int32_t from, int32_t step) const;

    A2Array<uint32_t> m_Tabs;
    int32_t m_nCurrentTab = -1;
};
