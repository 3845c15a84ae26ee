/*
 * Keeps a vector of text lines with values and draws the visible ones, while CUIListBase handles
 * row layout, selection, scrolling, mouse and keys and calls back through the virtual methods
 * here. Changes to the lines go through AddLine, InsertLine, RemoveLine or Clear, which end in
 * RefreshRows so that the base can catch up with the new count. Changes and user actions are
 * reported through FireListMessage, whose handlers may remove the list, so the entry points that
 * can reach them open a uidefer::Scope first. Property calls are a second way into the same
 * methods, with row numbers often carried in floats.
 */
#include "ui/C2UIListBox.h"

#include "app/core/C2Mouse.h"
#include "render/deferred/C2FontHelper.h"
#include "ui/C2UI.h"
#include "ui/UIDeferredDelete.h"
#include "ui/C2Window.h"
#include "ui/UIRounding.h"

#include <algorithm>
#include <cmath>

namespace
{
// Turns a row number carried in a float into an index, dropping the fraction: 3.7 gives 3. NaN,
// infinities and magnitudes from 2.0e9 up give -1, since converting a value that int32_t cannot
// hold is undefined.
int32_t ListIndexFromFloat(float value)
{
    return std::isfinite(value) && std::fabs(value) < 2.0e9f ? static_cast<int32_t>(value) : -1;
}

// Folds only the ASCII letters A to Z; accented and non-Latin letters must match exactly.
bool ListUnitsEqualNoCase(char16_t a, char16_t b)
{
    auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    return fold(a) == fold(b);
}
} // namespace

C2UIListBox::C2UIListBox()
{
    m_nKind = UIKIND_LIST_BOX;
    SetOwner(this);
}

C2UIListBox::~C2UIListBox()
{
    // The bar is taken out of the window and the child list before it is deleted, so neither is
    // left with a dangling pointer when the base destructors run.
    if (m_pScrollBar != nullptr)
    {
        if (C2Window* window = GetWindow())
            window->DetachElement(m_pScrollBar);
        RemoveChild(m_pScrollBar);
        delete m_pScrollBar;
        m_pScrollBar = nullptr;
    }
}

void C2UIListBox::SetRect(const C2Rect& rect, bool flag)
{
    C2UIElement::SetRect(rect, flag);
    CreateScrollBar();
}

void C2UIListBox::Move(float dx, float dy)
{
    C2UIElement::Move(dx, dy);
    // m_RowY stores only vertical positions, so a sideways move needs no new row layout:
    // DrawContent works out x from m_ScreenRect each time. The selection quad depends on both axes
    // and is updated either way.
    if (std::fabs(dy) > 0.99f)
        LayoutRows();
    if (m_nSelectedRow != -1)
        UpdateSelectionQuad();
}

void C2UIListBox::Refresh()
{
    LayoutRows();
    RefreshRows();
}

void C2UIListBox::Clear()
{
    // A handler may remove this element: it is freed once this call is done.
    uidefer::Scope scope;
    m_Lines.clear();
    // Reset before RefreshRows, so that the refresh does not see a selection pointing into the
    // emptied list.
    m_nSelectedRow = -1;
    RefreshRows();
}

void C2UIListBox::AttachScrollBar()
{
    AddChild(m_pScrollBar);
}

void C2UIListBox::GetContentRect(C2Rect& rect, int32_t /*y*/)
{
    GetListRect(rect, false, true);
}

float C2UIListBox::GetRowHeight(int32_t /*row*/)
{
    C2FontHelper* font = GetFont();
    if (font == nullptr)
        return 10.0f;
    float extent[2] = {0.0f, 0.0f};
    // The sample has a capital and a descender, so its height suits ordinary text. One height
    // serves every row, whatever its content; without a font, 10 stands in.
    font->MeasureText(u"Texg", extent);
    return extent[1];
}

// The pre-handler can clear allow, and then the post-handler is not called. This object is used
// again after the pre-handler returns, which is why callers such as AddLine and Update hold a
// uidefer::Scope.
void C2UIListBox::FireListMessage(EUIMsgType type, float value)
{
    // The value names the list itself: read on the game thread only.
    const auto self = reinterpret_cast<uint64_t>(this);
    bool allow = true;
    FirePreHandler(m_nElementId, type, value, nullptr, self, allow);
    if (allow)
        FirePostHandler(m_nElementId, type, value, nullptr, self);
}

void C2UIListBox::OnCountChanged()
{
    FireListMessage(UIMSG_LIST_CHANGED, static_cast<float>(GetCount()));
}

void C2UIListBox::OnSelectionChanged()
{
    FireListMessage(UIMSG_LIST_SELECTION, static_cast<float>(m_nSelectedRow));
}

void C2UIListBox::OnEnter()
{
    FireListMessage(UIMSG_ENTER, static_cast<float>(m_nSelectedRow));
}

void C2UIListBox::OnEscape()
{
    FireListMessage(UIMSG_ESCAPE, static_cast<float>(m_nSelectedRow));
}

int32_t C2UIListBox::AddLine(const char16_t* text, int32_t value)
{
    // A handler may remove this element: it is freed once this call is done.
    uidefer::Scope scope;
    SLBLine line;
    line.value = value;
    line.text = text != nullptr ? text : u"";
    m_Lines.push_back(std::move(line));
    // Set before RefreshRows, so that handlers reached from there already see the new row as the
    // secondary row.
    m_nSecondaryRow = GetCount() - 1;
    RefreshRows();
    return m_nSecondaryRow;
}

int32_t C2UIListBox::InsertLine(int32_t index, const char16_t* text, int32_t value)
{
    // A handler may remove this element: it is freed once this call is done.
    uidefer::Scope scope;
    // Out-of-range positions are clamped rather than refused: in a list of three lines, -5 inserts
    // at the front and 99 appends at index 3.
    const int32_t at = std::clamp(index, 0, GetCount());
    SLBLine line;
    line.value = value;
    line.text = text != nullptr ? text : u"";
    m_Lines.insert(m_Lines.begin() + at, std::move(line));
    m_nSecondaryRow = at;
    RefreshRows();
    return m_nSecondaryRow;
}

int32_t C2UIListBox::RemoveLine(int32_t index)
{
    // A handler may remove this element: it is freed once this call is done.
    uidefer::Scope scope;
    if (index < 0 || index >= GetCount())
        return -1;
    m_Lines.erase(m_Lines.begin() + index);
    RefreshRows();
    return GetCount();
}

int32_t C2UIListBox::GetLineValue(int32_t index) const
{
    // GetCount is not const, so the const methods read the vector's size directly. A bad index
    // yields 0, which a real line may also hold.
    if (index < 0 || index >= static_cast<int32_t>(m_Lines.size()))
        return 0;
    return m_Lines[static_cast<size_t>(index)].value;
}

bool C2UIListBox::SetLineValue(int32_t index, int32_t value)
{
    if (index < 0 || index >= GetCount())
        return false;
    m_Lines[static_cast<size_t>(index)].value = value;
    return true;
}

// The pointer refers into m_Lines: adding, inserting or removing a line can invalidate it, so it
// must not be kept across such calls.
const C2String* C2UIListBox::GetLineText(int32_t index) const
{
    if (index < 0 || index >= static_cast<int32_t>(m_Lines.size()))
        return nullptr;
    return &m_Lines[static_cast<size_t>(index)].text;
}

// Returns the text whole if it fits the content width or if fit is false, and otherwise a
// shortened start followed by "...".
C2String C2UIListBox::GetFittedLineText(int32_t index, bool fit)
{
    const C2String* text = GetLineText(index);
    if (text == nullptr)
        return C2String();
    C2FontHelper* font = GetFont();
    if (!fit || font == nullptr || text->GetLength() == 0)
        return *text;
    C2Rect list(0, 0, 0, 0);
    GetContentRect(list, 0);
    const auto width = static_cast<float>(list.right - list.left);
    float extent[2] = {0.0f, 0.0f};
    font->MeasureText(text->GetBuffer(), extent);
    if (extent[0] <= width)
        return *text;
    font->MeasureText(u"...", extent);
    const float dots = extent[0];
    C2String run;
    int32_t keep = text->GetLength();
    for (int32_t k = 1; k <= text->GetLength(); ++k)
    {
        run.AppendChar(text->GetAt(k - 1));
        // The growing start is measured as a whole each time. Example with units 10 wide, dots 15
        // and width 95: eight units need 95 and still pass, nine need 105, so k is 9 and keep is
        // 7, one less than the longest start that fits.
        font->MeasureText(run.GetBuffer(), extent);
        if (extent[0] + dots > width)
        {
            keep = std::max(k - 2, 0); // fewer than two characters keep none
            break;
        }
    }
    C2String fitted = C2String::FromUnits(text->GetBuffer(), keep);
    fitted += u"...";
    return fitted;
}

int32_t C2UIListBox::SearchFirst(int32_t start) const
{
    const auto count = static_cast<int32_t>(m_Lines.size());
    if (count == 0)
        return 0;
    // Widened to 64 bits so that start + 1 cannot overflow. With five lines, start -1 gives 0,
    // start 4 wraps to 0, and start -3 gives a remainder of -2, corrected to 3.
    const int64_t next = (static_cast<int64_t>(start) + 1) % count;
    return static_cast<int32_t>(next < 0 ? next + count : next);
}

int32_t C2UIListBox::FindLineByPrefix(int32_t start, const char16_t* prefix) const
{
    const auto count = static_cast<int32_t>(m_Lines.size());
    if (prefix == nullptr || prefix[0] == 0 || count == 0)
        return -1;
    int32_t length = 0;
    while (prefix[length] != 0)
        ++length;
    int32_t index = SearchFirst(start);
    // Visits each line once, beginning after start and wrapping round, so the start line itself
    // comes last: with four lines and start 1 the order is 2, 3, 0, 1. Repeated calls with the
    // previous result therefore step through the matches.
    for (int32_t visited = 0; visited < count; ++visited, index = (index + 1) % count)
    {
        const C2String& text = m_Lines[static_cast<size_t>(index)].text;
        if (text.GetLength() < length)
            continue;
        bool same = true;
        for (int32_t i = 0; i < length && same; ++i)
            same = ListUnitsEqualNoCase(text.GetAt(i), prefix[i]);
        if (same)
            return index;
    }
    return -1;
}

// Searches in the same circular order as FindLineByPrefix, but compares the whole text through
// C2String::Equals. Null or empty text and an empty list give -1.
int32_t C2UIListBox::FindLine(int32_t start, const char16_t* text) const
{
    const auto count = static_cast<int32_t>(m_Lines.size());
    if (text == nullptr || text[0] == 0 || count == 0)
        return -1;
    int32_t index = SearchFirst(start);
    for (int32_t visited = 0; visited < count; ++visited, index = (index + 1) % count)
    {
        if (m_Lines[static_cast<size_t>(index)].text.Equals(text))
            return index;
    }
    return -1;
}

int32_t C2UIListBox::GetContentHeight()
{
    // The row height is cut to whole pixels before multiplying: five rows of 12.8 with a margin of
    // 4 give 5 * 12 + 8 = 68, not 72.
    return GetCount() * uiround::Trunc(GetRowHeight(0)) + 2 * m_nSkinMarginY;
}

// True means that the property is known here, not that a row changed: an index out of range also
// returns true. For RowValue the row travels in the float and the new value in intValue. SetRow
// inserts a line and overwrites none.
bool C2UIListBox::SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue)
{
    const auto number = static_cast<int32_t>(intValue);
    switch (id)
    {
    case UIProp::AddRow:
        AddLine(text, 0);
        return true;
    case UIProp::AddRowWithValue:
        AddLine(text, number);
        return true;
    case UIProp::SetRow:
        InsertLine(number, text, 0);
        return true;
    case UIProp::RemoveRow:
        RemoveLine(number);
        return true;
    case UIProp::RowValue:
        SetLineValue(ListIndexFromFloat(value), number);
        return true;
    default:
        return CUIListBase::SetPropertyEx(id, value, text, intValue);
    }
}

// The out parameters double as inputs: the row or search start is read from floatOut or valueOut,
// and the result replaces it. Searches write -1 when nothing matches.
bool C2UIListBox::GetPropertyEx(uint32_t id, float* floatOut, char16_t* text, int32_t size, uint64_t* valueOut)
{
    switch (id)
    {
    case 138:
    {
        // Counted in UTF-16 units: at most size - 1 and a terminator.
        if (floatOut == nullptr || text == nullptr || size <= 0)
            return true;
        const C2String* line = GetLineText(ListIndexFromFloat(*floatOut));
        const int32_t count = line != nullptr ? std::min(line->GetLength(), size - 1) : 0;
        for (int32_t i = 0; i < count; ++i)
            text[i] = line->GetAt(i);
        text[count] = 0;
        return true;
    }
    case 139:
        if (floatOut != nullptr)
            *floatOut = static_cast<float>(FindLineByPrefix(ListIndexFromFloat(*floatOut), text));
        return true;
    case 140:
        if (floatOut != nullptr)
            *floatOut = static_cast<float>(FindLine(ListIndexFromFloat(*floatOut), text));
        return true;
    case 142:
        if (valueOut != nullptr)
            *valueOut = static_cast<uint64_t>(static_cast<int64_t>(GetLineValue(static_cast<int32_t>(*valueOut))));
        return true;
    default:
        return CUIListBase::GetPropertyEx(id, floatOut, valueOut);
    }
}

void C2UIListBox::Update(float /*frameTime*/, const C2MouseParams* mouse)
{
    // A handler may remove this element: it is freed once this call is done.
    uidefer::Scope scope;
    if (mouse != nullptr && IsEffectivelyVisible())
        HandleMouse(*mouse, IsEffectivelyEnabled(), m_bInputFocus);
}

bool C2UIListBox::HandleKey(int32_t message, uint64_t keyCode, int64_t /*value*/)
{
    // A handler may remove this element: it is freed once this call is done.
    uidefer::Scope scope;
    return CUIListBase::HandleKey(message, static_cast<int32_t>(keyCode), m_bInputFocus);
}

bool C2UIListBox::DrawContent()
{
    if (m_bLayoutSkin)
        LayoutNineSliceFrame(m_ScreenRect, m_SkinImages[0], m_SkinImages[2], m_SkinImages[1], m_SkinImages[3],
                             m_SkinImages[4], m_SkinImages[5], m_SkinImages[6], m_SkinImages[7], m_SkinImages[8]);
    const int32_t slots = m_RowY.GetCount();
    // Drawn before the rows so that the text lies on top, and only while the selected row is among
    // the visible slots.
    if (m_nSelectedRow >= m_nFirstRow && m_nSelectedRow < m_nFirstRow + slots)
        DrawSelection(m_bInputFocus);
    C2FontHelper* font = GetFont();
    const auto available = static_cast<float>(m_ScreenRect.right - m_ScreenRect.left - 2 * m_nSkinMarginX);
    for (int32_t slot = 0; slot < slots; ++slot)
    {
        const int32_t line = m_nFirstRow + slot;
        if (line < 0 || line >= GetCount())
            break;
        // The selected row is passed with fit off, so it shows its full text even beyond the row
        // width.
        const C2String text = GetFittedLineText(line, line != m_nSelectedRow);
        float extent[2] = {0.0f, 0.0f};
        if (font != nullptr && text.GetLength() > 0)
            font->MeasureText(text.GetBuffer(), extent);
        float x = static_cast<float>(m_ScreenRect.left + m_nSkinMarginX);
        // Bit 4 centres and wins over bit 2, which aligns right; with neither, the text starts at
        // the left margin. With 100 pixels available and text 40 wide, the shift is 30 or 60.
        if (m_nAlignment & 4)
            x += (available - extent[0]) / 2.0f;
        else if (m_nAlignment & 2)
            x += available - extent[0];
        QueueText(x, m_RowY[slot], m_nForegroundColour, text.GetBuffer() != nullptr ? text.GetBuffer() : u"", 1.0f);
    }
    return true;
}
