#pragma once
// The menu message queue (window 17): messages that need an answer, shown one
// after the other over a darkened screen. Each kind's answer is acted on at
// once: the agreement (kind 0) and the version notice (kind 1) are stored
// when accepted and end the program when declined. Modal while open: the
// input state is saved once on opening and restored once when the queue runs
// empty.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "ui/C2Window.h"

#include <cstdint>

class CMenuMsgBoxWindow : public C2Window
{
public:
    static constexpr uint32_t kBackdrop = 0;
    static constexpr uint32_t kFirstButton = 1;
    static constexpr uint32_t kSecondButton = 2;
    static constexpr uint32_t kTitle = 3;
    static constexpr uint32_t kText = 4;
    static constexpr int32_t kKindAgreement = 0;
    static constexpr int32_t kKindVersionNotice = 1;

    struct SMsgQueue
    {
        int32_t kind = 0;
        C2String title;
        C2String text;
    };

    CMenuMsgBoxWindow(C2UI* manager, uint32_t windowId);
    ~CMenuMsgBoxWindow() override;

    // Escape declines, Enter accepts; both keys are used.
    bool OnEscape() override;
    bool OnEnter() override;
    void ApplyTexts() override;

    // Queues a message; a closed window opens with it.
    void AddMessage(int32_t kind, const C2String& title, const C2String& text);
    // Shows the first message, or closes the window when none is left.
    void ShowNext();
    // Acts on the first message and moves on; nothing when the queue is empty.
    void Answer(bool yes);
    void OnFirstButton(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnSecondButton(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    const A2Array<SMsgQueue>& GetQueue() const { return m_Queue; }

private:
    A2Array<SMsgQueue> m_Queue;
};
