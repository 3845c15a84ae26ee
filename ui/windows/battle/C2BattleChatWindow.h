#pragma once
// The battle chat (window 48): the log that fades out ten seconds after the
// last activity, and the input line with the completion of console commands.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "gamelogic/BattleChatMessage.h"
#include "ui/C2UIEditBox.h"
#include "ui/C2Window.h"

#include <cstdint>

class C2UITextBox;

// The chat's input line: an edit box of its own element kind.
class C2UIChatEditBox : public C2UIEditBox
{
public:
    C2UIChatEditBox() { m_nKind = UIKIND_CHAT_EDIT_BOX; }
};

class C2BattleChatWindow : public C2Window, public IBattleChatWindow
{
public:
    static constexpr uint32_t kLogBackground = 0;
    static constexpr uint32_t kLog = 1;
    static constexpr uint32_t kInput = 2;
    static constexpr uint32_t kListBackground = 3;
    static constexpr uint32_t kList = 4;
    // Peers feed the log: it keeps only its last lines.
    static constexpr int32_t kMaxLines = 200;

    C2BattleChatWindow(C2UI* manager, uint32_t windowId);
    ~C2BattleChatWindow() override;

    bool OnEscape() override;
    void UpdateVisible(float frameTime) override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    void UpdateFade();
    void AddLine(const C2String& text, bool wake) override;
    void StartTyping(const C2String& text);
    C2String GetInputText() override;
    A2Array<C2String> GetLines(int32_t count) override;
    void ChooseCompletion(int32_t index);

    void OnInputEnter(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnInputKey(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnInputChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnInputFocusLost(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

private:
    void OnInputEscape(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnListEnter(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnListEscape(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnListDoubleClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void CloseInput();
    void SetInput(const C2String& text);
    void SetShown(uint32_t index, bool shown);
    bool IsShown(uint32_t index) const;
    // The log's text box, which holds the lines.
    C2UITextBox* GetLog() const;

    bool m_bDeleting = false;
    bool m_bCompletionEnabled = true;
    C2UIElement* m_pInputBox = nullptr; // owned by the element map
    C2String m_TypedText;
    uint32_t m_nLastActivity = 0;
};
