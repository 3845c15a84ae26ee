#pragma once
// The console window (window 2): the log, the input line and the drop-down
// list of matching command names. Everything typed here is a command.
#include "foundation/C2String.h"
#include "ui/C2UIEditBox.h"
#include "ui/C2Window.h"

#include <cstdint>

// The console's input line: an edit box of its own class.
class C2UIConsoleEditBox : public C2UIEditBox
{
};

class C2ConsoleWindow : public C2Window
{
public:
    static constexpr uint32_t kBackground = 0;
    static constexpr uint32_t kLog = 1;
    static constexpr uint32_t kInput = 2;
    static constexpr uint32_t kListBackground = 3;
    static constexpr uint32_t kList = 4;

    C2ConsoleWindow(C2UI* manager, uint32_t windowId);
    ~C2ConsoleWindow() override;

    bool OnEscape() override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    void OnInputChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnInputEnter(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnInputEscape(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnInputKey(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnListEnter(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnListEscape(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnListDoubleClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void ChooseCompletion(int32_t index);

    C2UIConsoleEditBox* GetInputLine() const { return m_pInputLine; }
    const C2String& GetTypedText() const { return m_TypedText; }

private:
    void SetInput(const C2String& text);
    void SetOn(uint32_t index, uint32_t propertyId, float value, const char16_t* text, uint64_t intValue);
    void SetShown(uint32_t index, bool shown);

    bool m_bDeleting = false;
    bool m_bCompletionEnabled = true;
    C2UIConsoleEditBox* m_pInputLine = nullptr; // owned by the element map
    C2String m_TypedText;
};
