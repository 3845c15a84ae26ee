#pragma once
// The element that shows one piece of text: a label, a value, a title. The
// text as set may hold colour markup; the element turns it into a display
// text and colour runs, scales it down to fit its box, places it by its
// alignment flags and draws it as coloured pieces. It can also hold keyed
// items of which one is shown. The colour-tag parser, the markup remover and
// the character-count line breaker of the popup live beside it.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "ui/C2UIElement.h"
#include "ui/CWordProcessor.h"

#include <cfloat>
#include <cstdint>
#include <deque>

class C2FontHelper;
class C2UISlider;

// A colour over [start, end) of a display text, 0xAARRGGBB as written.
struct STextColor
{
    int32_t start = 0;
    int32_t end = 0;
    uint32_t colour = 0;
};

struct STextArrayItem
{
    C2String text;
    C2String tooltip;
};

// The display text of a marked-up text and its colour runs; the source is
// upper-cased first when upperCase is set.
C2String ParseColourMarkup(const C2String& source, bool upperCase, A2Array<STextColor>& runs);
// The text with every bracketed stretch taken out: from a "[" to the first
// "]" after it, again and again until no "[" has a later "]".
C2String RemoveMarkupTags(const C2String& text);
// Breaks lines at the first space more than maxChars characters after each
// line's start; records each replaced space's ordinal among the text's spaces.
C2String FindCharacterCountBreaks(const C2String& text, int32_t maxChars, A2Array<int32_t>& breakOrdinals);
// The spaces with those ordinals become line feeds.
C2String ApplyBreakOrdinals(const C2String& text, const A2Array<int32_t>& ordinals);
// Breaks found on the text without markup, applied to the text with it.
C2String BreakLinesByCharacterCount(const C2String& text, int32_t maxChars);
// The ordinal of the last space at or before the position; -1 when none or the position is not positive.
int32_t CountSpacesUpTo(const C2String& text, int32_t position);
// The first "[" at or after from and the first "]" after it; -1 when missing (close is -1 when open is).
void FindTagBounds(const C2String& text, int32_t from, int32_t& open, int32_t& close);
// The scale at which a text of the font fits the box (layout units); 1 without a font.
float ComputeTextFitScale(C2FontHelper* font, const char16_t* text, float boxWidth, float boxHeight);

class C2UIText : public C2UIElement
{
public:
    C2UIText();
    ~C2UIText() override;

    // Overrides of the element base.
    bool GetRenderClipRect(C2Rect& clip) override;
    C2UIElement* CreateDragCopy() override;
    bool GetPropertyEx(uint32_t id, float* floatOut, char16_t* text, int32_t size, uint64_t* valueOut) override;
    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    void Update(float frameTime, const C2MouseParams* mouse) override;
    bool DrawContent() override;
    using C2UIElement::SetRect;
    void SetRect(const C2Rect& rect, bool flag = false) override;
    void SetAlignment(uint32_t flags) override { m_nAlignment = flags; }
    const char16_t* GetText() override { return m_Text.GetBuffer() != nullptr ? m_Text.GetBuffer() : u""; }
    void SetText(const char16_t* text) override;
    void SetTextNumber(const int32_t* number) override;
    void SetTextFloat(const float* number) override;
    void ClearText() override;
    void ResetTooltip() override;
    void SetTextEx(const char16_t* text, bool atFront) override;
    C2Rect GetHitRect() const override { return m_TextRect; }

    // Operations the text element adds.
    virtual void RefreshText();
    virtual C2Rect GetTextRect() const { return m_TextRect; }
    virtual void LayoutAndDrawText();
    virtual void SetDisplayText(const C2String& text);

    bool SelectArrayItem(uint32_t key);
    void AddArrayItem(const C2String& text, uint32_t key, const char16_t* tooltip);
    void AddArrayItems(const A2Map<uint32_t, STextArrayItem>& items);
    bool GetSelectedArrayItem(uint32_t& key) const;
    const A2Map<uint32_t, STextArrayItem>& GetArrayItems() const { return m_ArrayItems; }
    void CopyFrom(const C2UIText& other);
    // The display text of the source; rebuilds the colour runs.
    C2String ParseMarkup(const C2String& source);
    void DrawColouredText(const C2String& piece, float x, float y, int32_t firstIndex, float scale);
    // The scale at which an extent (pixels) fits a box (layout units): at most 1.
    static float ComputeFitScale(float extentWidth, float extentHeight, float boxWidth, float boxHeight);

    const C2String& GetDisplayText() const { return m_DisplayText; }
    const A2Array<STextColor>& GetColourRuns() const { return m_ColourRuns; }
    float GetTextScale() const { return m_fTextScale; }
    float GetMaxWidth() const { return m_fMaxWidth; }
    void SetMaxWidth(float width) { m_fMaxWidth = width; }
    void SetMaxHeight(float height) { m_fMaxHeight = height; }
    float GetMaxHeight() const { return m_fMaxHeight; }
    uint32_t GetAlignment() const { return m_nAlignment; }

protected:
    bool IsUppercaseFont() const;
    // Copies what describes the element's look and place; the copy belongs to no window.
    void CopyElementBase(const C2UIText& other);

    C2String m_Text;
    C2String m_DisplayText;
    C2Rect m_TextRect{0, 0, 0, 0};
    A2Map<uint32_t, STextArrayItem> m_ArrayItems;
    bool m_bHasSelectedItem = false;
    uint32_t m_nSelectedItemKey = 0;
    A2Array<STextColor> m_ColourRuns;
    float m_fMaxWidth = FLT_MAX;
    float m_fMaxHeight = FLT_MAX;
    float m_fTextScale = 1.0f;
};

// The multi-line text element: wraps its text into lines, shows the rows that
// fit, keeps colour markup across the breaks and scrolls through a vertical
// slider of its own, made in its window.
class C2UITextBox : public C2UIText
{
public:
    explicit C2UITextBox(int32_t withScrollBar);
    ~C2UITextBox() override;

    void SetMouseEnabled(bool enabled) override;
    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    void SetTextEx(const char16_t* text, bool atFront) override;
    bool DrawContent() override;
    void OnLayout(const C2Rect& rect) override;
    void Refresh() override;
    using C2UIText::SetRect;
    void SetRect(const C2Rect& rect, bool flag = false) override;
    void Move(float dx, float dy) override;
    void SetAlignment(uint32_t flags) override;
    void SetText(const char16_t* text) override;
    void ClearText() override;
    void RefreshText() override;
    C2Rect GetTextRect() const override { return m_ScreenRect; }
    // The whole box takes the pointer (its wheel scrolls), not only where text is drawn.
    C2Rect GetHitRect() const override { return m_ScreenRect; }
    void LayoutAndDrawText() override;

    void LayoutLines(bool reserveScrollBar);
    void ComputeVisibleRows();
    // Layout units: the right 10 of the box, at least 11 high.
    C2Rect GetScrollBarRect() const;
    // Copies of line texts: the first count, or the last count.
    A2Array<C2String> GetLines(int32_t count, bool fromStart) const;
    // The height in layout units the lines need, within the bounds (-1: the box's height).
    int32_t MeasureTextHeight(int32_t minHeight, int32_t maxHeight, bool apply);
    void ResizeToText(int32_t minHeight, int32_t maxHeight);
    // Runs of spaces become one; leading spaces, spaces after line feeds and one final line feed go.
    static C2String NormaliseSpaces(const C2String& text);
    void FindLineBreaks(const C2String& displayText);
    void OnScrollBarValue(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnWheelDown(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnWheelUp(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    // A log: each added line is broken alone and shown below the others; past
    // maxLines the first goes without the rest being broken again. The box's
    // text stays the lines joined by line feeds, so that text written before
    // the log began is its first lines. Text appended to a log continues its
    // last line, each line feed starting a new one within the same bound;
    // setting the text in any other way ends the log.
    void AddLogLine(const C2String& line, int32_t maxLines);
    // The bound the log keeps, also for writers that only add lines: set
    // here or by the last AddLogLine (0: none given yet).
    void SetMaxLines(int32_t lines) { m_nMaxLines = lines; }
    int32_t GetMaxLines() const { return m_nMaxLines; }
    int32_t GetLogLineCount() const { return static_cast<int32_t>(m_LogEntries.size()); }
    // The last count lines of the log as they were added, oldest first.
    A2Array<C2String> GetLogLines(int32_t count) const;

    int32_t GetLineCount() const { return static_cast<int32_t>(m_Lines.size()); }
    int32_t GetRowCount() const { return m_RowY.GetCount(); }
    const A2Array<float>& GetRowY() const { return m_RowY; }
    int32_t GetFirstLine() const { return m_nFirstLine; }
    const A2Array<int32_t>& GetLineBreaks() const { return m_LineBreaks; }
    C2UISlider* GetScrollBar() const { return m_pScrollBar; }
    bool HasScrollBarRoom() const { return m_bWithScrollBar; }
    uint64_t GetMeasureCount() const { return m_WordProcessor.GetMeasureCount(); }

private:
    // The font, looked up by its key when the element has none yet.
    C2FontHelper* FindBoxFont();
    void SetScrollBar(uint32_t id, float value, uint64_t intValue);
    float GetWrapWidth(bool reserveScrollBar) const;
    // Breaks one text as the box shows it: its lines, display text and colour runs.
    void BreakText(const C2String& source, float width, A2Array<SWordProcessorTextLine>& lines, C2String& display,
                   A2Array<STextColor>& runs);

    // One line of the log and what its breaking added to the box.
    struct SLogEntry
    {
        C2String source;
        int32_t lineCount = 0;
        int32_t displayLength = 0;
        int32_t breakCount = 0; // line feeds inside its display text
        int32_t runCount = 0;
    };
    void EndLog();
    void AppendLogEntry(SLogEntry& entry, float width);
    void DropFirstLogEntry();
    void DropLastLogEntry();
    void AppendToLog(const char16_t* text);

    bool m_bWithScrollBar = false;
    int32_t m_nMaxLines = 0;
    bool m_bLog = false;
    bool m_bLogReserved = false; // the log was broken with the scroll bar's room taken
    std::deque<SLogEntry> m_LogEntries;
    float m_fLineHeightFactor = 1.0f;
    CUIElementRef<C2UISlider> m_pScrollBar; // owned, also a child and in the window
    CWordProcessor m_WordProcessor;
    // A deque: a full log drops its first lines without moving the others.
    std::deque<SWordProcessorTextLine> m_Lines;
    A2Array<float> m_RowY;
    int32_t m_nFirstLine = 0;
    A2Array<int32_t> m_LineBreaks;
};

// A text shown between a fixed prefix and suffix.
class C2UITextCounter : public C2UIText
{
public:
    C2UITextCounter() = default;

    bool DrawContent() override;
    void SetSecondaryText(const char16_t* text) override;
    void SetTertiaryText(const char16_t* text) override;
    void ClearText() override;
    void RefreshText() override;

    const C2String& GetComposedText() const { return m_ComposedText; }

private:
    C2String m_Prefix;
    C2String m_Suffix;
    C2String m_ComposedText;
};
