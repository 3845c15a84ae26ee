#pragma once
// The in-battle message boxes (window 49), one queued message at a time.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "ui/C2Window.h"
#include "ui/WindowInterfaces.h"

#include <cstdint>

class C2FunctorMsgBox;

class CBattleMsgBoxWindow : public C2Window, public IMessageQueueWindow
{
public:
    struct SMsgInfo
    {
        C2String text;
        C2String buttonText;
        C2FunctorMsgBox* callback = nullptr; // owned by the queue
        uint64_t value = 0;
        // 0 OK, 1 one button captioned buttonText, 2 no and yes, other values no button.
        int32_t type = 0;
        uint32_t startTime = 0;
        // A time-out is kept as a flag and a duration so that it survives the
        // millisecond clock's wrap; the end time alone would not.
        bool hasTimeout = false;
        uint32_t timeoutMs = 0;
    };

    static constexpr uint32_t kBackground = 0;
    static constexpr uint32_t kOkButton = 1;
    static constexpr uint32_t kNoButton = 2;
    static constexpr uint32_t kYesButton = 3;
    static constexpr uint32_t kText = 4;
    static constexpr uint32_t kTimeBar = 5;

    CBattleMsgBoxWindow(C2UI* manager, uint32_t windowId);
    ~CBattleMsgBoxWindow() override;

    bool OnEscape() override;
    bool OnEnter() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    void OnMessage176(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                      uint64_t intValue) override;

    // The window takes the callback; timeoutMs 0 waits for an answer.
    void AddMessage(const C2String& text, C2FunctorMsgBox* callback, uint64_t value, int32_t type,
                    const C2String& buttonText, int32_t timeoutMs) override;
    void ShowFront() override;
    void Answer(bool answer);

    const A2Array<SMsgInfo>& GetQueue() const { return m_Queue; }

private:
    void OnYesOrOk(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnNo(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    A2Array<SMsgInfo> m_Queue;
};
