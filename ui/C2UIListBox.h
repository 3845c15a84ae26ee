#pragma once
// The single-column list: text lines each carrying a value, drawn in the
// rows the list base lays out, with selection, scrolling and search. Lines
// other than the selected one are cut to the row width with "...".
#include "foundation/C2String.h"
#include "ui/C2UIElement.h"
#include "ui/CUIListBase.h"

#include <cstdint>
#include <vector>

class C2UIListBox : public C2UIElement, public CUIListBase
{
public:
    struct SLBLine
    {
        int32_t value = 0;
        C2String text;
    };

    C2UIListBox();
    ~C2UIListBox() override;

    bool GetPropertyEx(uint32_t id, float* floatOut, char16_t* text, int32_t size, uint64_t* valueOut) override;
    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    void Update(float frameTime, const C2MouseParams* mouse) override;
    bool DrawContent() override;
    bool HandleKey(int32_t message, uint64_t keyCode, int64_t value) override;
    void Refresh() override;
    using C2UIElement::SetRect;
    void SetRect(const C2Rect& rect, bool flag = false) override;
    void Move(float dx, float dy) override;

    void Clear() override;
    int32_t GetCount() override { return static_cast<int32_t>(m_Lines.size()); }
    void AttachScrollBar() override;
    int32_t GetScrollBarWidth() override { return 20; }
    void GetContentRect(C2Rect& rect, int32_t y) override;
    float GetRowHeight(int32_t row) override;
    int32_t GetRowPadding(const C2Rect& /*rect*/) override { return 2; }
    void OnCountChanged() override;
    void OnSelectionChanged() override;
    void OnEnter() override;
    void OnEscape() override;

    int32_t AddLine(const char16_t* text, int32_t value);
    int32_t InsertLine(int32_t index, const char16_t* text, int32_t value);
    // The new count, or -1 for an index out of range (nothing changes).
    int32_t RemoveLine(int32_t index);
    int32_t GetLineValue(int32_t index) const;
    bool SetLineValue(int32_t index, int32_t value);
    C2String GetFittedLineText(int32_t index, bool fit);
    int32_t FindLineByPrefix(int32_t start, const char16_t* prefix) const;
    int32_t FindLine(int32_t start, const char16_t* text) const;
    int32_t GetContentHeight();
    const C2String* GetLineText(int32_t index) const;
    C2UIElement* GetScrollBar() const { return m_pScrollBar; }

private:
    // Pre-handler then post-handler, the list itself as the value.
    void FireListMessage(EUIMsgType type, float value);
    // The first line a search visits after start, taken non-negative.
    int32_t SearchFirst(int32_t start) const;

    std::vector<SLBLine> m_Lines;
};
