#pragma once
// The game menu (window 47): resume, options, going online or offline, and
// leaving the battle after a question.
#include "ui/C2Window.h"

#include <cstdint>

class CBattleMenuWindow : public C2Window
{
public:
    static constexpr uint32_t kBackground = 0;
    static constexpr uint32_t kResume = 1;
    static constexpr uint32_t kOptions = 2;
    static constexpr uint32_t kOnline = 3;
    static constexpr uint32_t kExit = 4;

    CBattleMenuWindow(C2UI* manager, uint32_t windowId);
    ~CBattleMenuWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    void OnButton(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnExitConfirmed(uint64_t value, bool answer);
};
