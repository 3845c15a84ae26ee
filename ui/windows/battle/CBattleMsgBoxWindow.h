#pragma once
// The in-battle message boxes (window 49), one queued message at a time.
#include "foundation/C2String.h"
#include "ui/C2Window.h"
#include "ui/WindowInterfaces.h"

#include <cstdint>

class CBattleMsgBoxWindow : public C2Window, public IMessageQueueWindow
{
public:
    CBattleMsgBoxWindow(C2UI* manager, uint32_t windowId);
    ~CBattleMsgBoxWindow() override;

    bool OnEscape() override;
    bool OnEnter() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    void OnMessage176(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                      uint64_t intValue) override;

    // Built with the window; declared for the code that calls them.
    void AddMessage(const C2String& text, C2FunctorMsgBox* callback, uint64_t value, int32_t type,
                    const C2String& buttonText, int32_t timeoutMs);
    void ShowFront() override;
    void Answer(bool answer);
};
