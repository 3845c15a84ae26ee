#pragma once
// The battle chat (window 48): the log and the input line.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "ui/C2Window.h"

#include <cstdint>

class C2BattleChatWindow : public C2Window
{
public:
    C2BattleChatWindow(C2UI* manager, uint32_t windowId);
    ~C2BattleChatWindow() override;

    bool OnEscape() override;
    void UpdateVisible(float frameTime) override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    // Built with the window; declared for the code that calls them.
    void AddLine(const C2String& text, bool wake);
    void StartTyping(const C2String& text);
    C2String GetInputText();
    A2Array<C2String> GetLines(int32_t count);
};
