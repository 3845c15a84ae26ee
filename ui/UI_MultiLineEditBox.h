#pragma once
// The word-wrapped edit box: the text is broken into lines by the word
// processor, shown in as many rows as the box's height holds and scrolled by
// a slider on its right that shows while the lines outnumber the rows. It
// keeps the edit box's text, selection, clipboard and messages; the caret is
// an absolute index here (the edit box's first visible character stays 0).
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "ui/C2UIEditBox.h"
#include "ui/CWordProcessor.h"
#include "ui/UIElementRef.h"

#include <cstdint>

class C2UISlider;

class UI_MultiLineEditBox : public C2UIEditBox
{
public:
    // The slider's width in layout units.
    static constexpr int32_t kSliderWidth = 20;

    UI_MultiLineEditBox();
    ~UI_MultiLineEditBox() override;

    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    void Update(float frameTime, const C2MouseParams* mouse) override;
    bool HandleKey(int32_t message, uint64_t keyCode, int64_t value) override;
    bool DrawContent() override;
    void ResetSize(const C2Rect& rect, uint32_t flags) override;
    using C2UIEditBox::SetRect;
    void SetRect(const C2Rect& rect, bool flag = false) override;

    void OnTextChanged() override;
    void DrawSelection() override;
    void ScrollToCaret() override;
    using C2UIEditBox::CharIndexAtX;
    int32_t CharIndexAtX(float x, float y) override;
    void SetCaret(int32_t position) override;

    // The line that holds the absolute index and the offset within it; false beyond the last line.
    bool FindLine(int32_t index, int32_t& line, int32_t& offset) const;
    // Where the caret of the absolute index is drawn (before the 4-pixel shift).
    void CaretPoint(int32_t index, float& x, float& y);

    // The routes from a slider's element id to its box; nothing for an id not in the map.
    static void RouteScrollDown(uint32_t sliderId, const char16_t* text, uint64_t intValue);
    static void RouteScrollUp(uint32_t sliderId, const char16_t* text, uint64_t intValue);
    static void RouteFirstVisibleLine(uint32_t sliderId, float value);
    // How many sliders the map names for the box (for the tests and the fuzz target).
    static int32_t CountSliderEntries(const UI_MultiLineEditBox* box);

    int32_t GetLineCount() const { return m_Lines.GetCount(); }
    const SWordProcessorTextLine& GetLine(int32_t index) const { return m_Lines[index]; }
    int32_t GetRowCount() const { return m_Rows.GetCount(); }
    float GetRowY(int32_t index) const { return m_Rows[index]; }
    int32_t GetFirstVisibleLine() const { return m_nFirstVisibleLine; }
    int32_t GetCaretLine() const { return m_nCaretLine; }
    bool HasInputFocus() const { return m_bInputFocus; }
    C2UISlider* GetSlider() const;
    // The width the text was last wrapped at.
    float GetWrapWidth() const { return m_fWrapWidth; }

private:
    using SliderMap = A2Map<uint32_t, UI_MultiLineEditBox*>;
    static SliderMap& Sliders();

    void BuildRows();
    // Takes the slider out of the map, the children and its window, and deletes it.
    void ReleaseSlider();
    void CreateSlider();
    void SetSliderProperty(uint32_t id, float value, uint64_t intValue);
    bool SliderShown() const;
    // The length of line i's text.
    int32_t LineLength(int32_t line) const;
    // The sum of the lengths of the lines before line i.
    int32_t LineStart(int32_t line) const;
    // Sets the caret to the absolute index with the movement's bookkeeping.
    void MoveCaretWithin(int32_t index);
    // The offset in the line of the first character whose prefix is wider than x from the text's left.
    int32_t OffsetInLineAt(int32_t line, float x);
    float PrefixWidth(const SWordProcessorTextLine& line, int32_t count, float* height = nullptr);
    void UpdateMouseState(const C2MouseParams& mouse);

    A2Array<SWordProcessorTextLine> m_Lines;
    A2Array<float> m_Rows;
    int32_t m_nFirstVisibleLine = 0;
    int32_t m_nCaretLine = 0;
    CWordProcessor m_WordProcessor;
    CUIElementRef<C2UISlider> m_pSlider; // owned
    uint32_t m_nSliderId = 0;
    float m_fWrapWidth = 0.0f;
};
