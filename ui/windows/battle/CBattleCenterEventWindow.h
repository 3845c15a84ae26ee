#pragma once
// The centre banner (window 67) that fades a large text in and out.
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class C2UIText;

class CBattleCenterEventWindow : public C2Window, public CEventHandler
{
public:
    static constexpr float kFadeMs = 2000.0f;

    CBattleCenterEventWindow(C2UI* manager, uint32_t windowId);
    ~CBattleCenterEventWindow() override;

    bool OnEscape() override;
    // The fade: in over the first second, out over the second, then hidden.
    void UpdateVisible(float frameTime) override;
    void ApplyTexts() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    float GetFadeValue() const { return m_fFadeValue; }
    float GetFadeTime() const { return m_fFadeTime; }

private:
    float m_fFadeValue = 0.0f;
    float m_fFadeTime = 0.0f; // ms
    CUIElementRef<C2UIText> m_pText;
};
