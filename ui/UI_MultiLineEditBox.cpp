/*
 * Edits text wrapped over several rows, with a slider that appears when the lines outnumber the
 * rows. OnTextChanged wraps the text into m_Lines; the caret, mouse and key code then converts
 * between a text index, a line with an offset, and a screen position through FindLine, LineStart
 * and CaretPoint. This works as long as the line lengths add up to the text's length. Drawing, hit
 * testing and the slider share m_nFirstVisibleLine: ScrollToCaret passes it to the slider, and
 * slider messages bring it back by way of a static map from slider id to box.
 */
#include "ui/UI_MultiLineEditBox.h"

#include "app/core/C2Mouse.h"
#include "app/core/S2GUIRenderData.h"
#include "render/deferred/C2FontHelper.h"
#include "ui/C2UI.h"
#include "ui/C2UIImage.h"
#include "ui/C2UISlider.h"
#include "ui/C2Window.h"
#include "ui/UIDeferredDelete.h"
#include "ui/UIScreen.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
constexpr int32_t kMultiLineKeyDown = 256;
constexpr uint64_t kMultiLineEnd = 35, kMultiLineHome = 36, kMultiLineUp = 38, kMultiLineDown = 40;
constexpr uint32_t kMultiLineSelectionColour = 0xAF7FFF7Fu;
constexpr float kMultiLineBlinkPeriod = 1000.0f;

// The slider's value changes set the first visible line of its box, found by
// the slider's id: the box may be gone while the slider's message is under way.
class CMultiLineFirstLineRoute final : public C2FunctorPostHF
{
public:
    explicit CMultiLineFirstLineRoute(uint32_t sliderId) : m_nSliderId(sliderId) {}
    void Invoke(uint32_t, EUIMsgType, float value, const char16_t*, uint64_t) override
    {
        UI_MultiLineEditBox::RouteFirstVisibleLine(m_nSliderId, value);
    }

private:
    uint32_t m_nSliderId;
};
} // namespace

// Maps a slider's id to the box it scrolls. Being a local static, the map is made on first use,
// before a box can enter itself.
UI_MultiLineEditBox::SliderMap& UI_MultiLineEditBox::Sliders()
{
    static SliderMap sliders;
    return sliders;
}

UI_MultiLineEditBox::UI_MultiLineEditBox()
{
    m_nKind = UIKIND_MULTI_LINE_EDIT_BOX;
}

UI_MultiLineEditBox::~UI_MultiLineEditBox()
{
    ReleaseSlider();
    // No entry may name a freed box.
    std::vector<uint32_t> stale;
    for (const auto& [id, box] : Sliders())
    {
        if (box == this)
            stale.push_back(id);
    }
    for (uint32_t id : stale)
        Sliders().Erase(id);
}

C2UISlider* UI_MultiLineEditBox::GetSlider() const
{
    return m_pSlider.Get();
}

int32_t UI_MultiLineEditBox::CountSliderEntries(const UI_MultiLineEditBox* box)
{
    int32_t count = 0;
    for (const auto& entry : Sliders())
        count += entry.second == box ? 1 : 0;
    return count;
}

void UI_MultiLineEditBox::RouteScrollDown(uint32_t sliderId, const char16_t* text, uint64_t intValue)
{
    if (UI_MultiLineEditBox* box = Sliders().FindValue(sliderId))
        box->SetProperty(UIProp::ScrollDown, 0.0f, text, intValue);
}

void UI_MultiLineEditBox::RouteScrollUp(uint32_t sliderId, const char16_t* text, uint64_t intValue)
{
    if (UI_MultiLineEditBox* box = Sliders().FindValue(sliderId))
        box->SetProperty(UIProp::ScrollUp, 0.0f, text, intValue);
}

void UI_MultiLineEditBox::RouteFirstVisibleLine(uint32_t sliderId, float value)
{
    // The value is range-checked before it becomes a line, so no float outside int32 is converted.
    if (UI_MultiLineEditBox* box = Sliders().FindValue(sliderId))
        box->m_nFirstVisibleLine = FirstRowFromSlider(value, box->GetLineCount(), box->GetRowCount());
}

// Undoes CreateSlider and may be called when there is no slider. The map entry goes first, so
// slider messages sent during the teardown no longer reach the box. The slider then leaves the
// child list and the window before it is deleted, so that neither is left with a dangling pointer.
void UI_MultiLineEditBox::ReleaseSlider()
{
    if (m_nSliderId != 0)
    {
        if (Sliders().FindValue(m_nSliderId) == this)
            Sliders().Erase(m_nSliderId);
        m_nSliderId = 0;
    }
    // A window tearing down may have freed the slider first: the reference let go of it then.
    C2UISlider* slider = m_pSlider.Get();
    m_pSlider = nullptr;
    if (slider == nullptr)
        return;
    RemoveChild(slider);
    if (C2Window* window = GetWindow())
        window->DetachElement(slider);
    delete slider;
}

// Makes a hidden slider along the right edge. It must be added to the window before it is
// registered, since the window gives out the id that the map and the message route use.
// OnTextChanged shows it when needed.
void UI_MultiLineEditBox::CreateSlider()
{
    // One slider per box: the one an earlier placement made goes first.
    ReleaseSlider();
    C2Window* window = GetWindow();
    // The slider lives in the window: a box placed outside one has none.
    if (window == nullptr)
        return;
    C2Rect rect(m_ScreenRect.right - kSliderWidth, m_ScreenRect.top, m_ScreenRect.right, m_ScreenRect.bottom);
    C2UI::RectScreenToLayout(rect, m_nAnchorFlags);
    auto* slider = new C2UISlider();
    slider->SetManager(FindManager());
    const uint32_t id = window->AddElementNoKey(slider);
    m_pSlider = slider;
    m_nSliderId = id;
    Sliders().Set(id, this);
    slider->SetRect(rect);
    AddChild(slider);
    slider->Refresh();
    slider->SetMessageHandler(UIMSG_VALUE_CHANGED, new CMultiLineFirstLineRoute(id));
    if (m_Rows.GetCount() > 0)
        slider->SetProperty(UIProp::Span, static_cast<float>(m_Rows.GetCount()), nullptr, 0);
    slider->SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
}

void UI_MultiLineEditBox::SetSliderProperty(uint32_t id, float value, uint64_t intValue)
{
    if (C2UISlider* slider = m_pSlider.Get())
        slider->SetProperty(id, value, nullptr, intValue);
}

bool UI_MultiLineEditBox::SliderShown() const
{
    const C2UISlider* slider = m_pSlider.Get();
    return slider != nullptr && slider->IsVisible();
}

void UI_MultiLineEditBox::ResetSize(const C2Rect& rect, uint32_t flags)
{
    C2UIEditBox::ResetSize(rect, flags);
    CreateSlider();
}

void UI_MultiLineEditBox::SetRect(const C2Rect& rect, bool flag)
{
    C2UIEditBox::SetRect(rect, flag);
    CreateSlider();
}

bool UI_MultiLineEditBox::SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue)
{
    if (id != UIProp::ScrollDown && id != UIProp::ScrollUp)
        return false;
    if (C2UISlider* slider = m_pSlider.Get())
        slider->SetProperty(id, value, text, intValue);
    return true;
}

// Splits the box's height into whole rows and centres them. A height of 100 and a text height of
// 16 give 6 rows with 4 pixels left over, so the first row starts 2 below the top. Without a font,
// a text height or a box height the rows stay as they are, and OnTextChanged tries again while
// there are none.
void UI_MultiLineEditBox::BuildRows()
{
    C2FontHelper* font = GetFont();
    if (font == nullptr)
        return;
    float extent[2] = {0.0f, 0.0f};
    font->MeasureText(u"Texg", extent);
    const float h = extent[1];
    const int32_t screenHeight = m_ScreenRect.bottom - m_ScreenRect.top;
    // Written as a negation so that a NaN height is refused too.
    if (!(h > 0.0f) || screenHeight <= 0)
        return;
    // A row is at least a pixel high, whatever the font answers.
    const auto n = static_cast<int32_t>(std::min(static_cast<float>(screenHeight) / h, static_cast<float>(screenHeight)));
    const int32_t offset = static_cast<int32_t>(static_cast<float>(screenHeight) - static_cast<float>(n) * h) / 2;
    m_Rows.Clear();
    for (int32_t i = 0; i < n; ++i)
        m_Rows.Add(static_cast<float>(m_ScreenRect.top + offset) + static_cast<float>(i) * h);
    if (m_pSlider.Get() != nullptr)
        SetSliderProperty(UIProp::Span, static_cast<float>(n), 0);
}

// Wraps up to twice, because the first result shows whether a slider is needed, and the slider
// takes width away from the text. The view goes back to the first line on each change.
void UI_MultiLineEditBox::OnTextChanged()
{
    if (m_Rows.GetCount() == 0)
        BuildRows();
    m_WordProcessor.SetFont(GetFont());
    const float width = static_cast<float>(m_LayoutRect.right - m_LayoutRect.left - 2 * m_nTextMarginX);
    m_fWrapWidth = width;
    m_WordProcessor.WrapText(m_Lines, m_Text.c_str(), width, 1);
    SetSliderProperty(UIProp::Visible, 0.0f, 0);
    m_nFirstVisibleLine = 0;
    if (m_Rows.GetCount() < m_Lines.GetCount())
    {
        float sliderWidth = static_cast<float>(kSliderWidth);
        float sliderHeight = 0.0f;
        C2UI::LayoutToScreen(sliderWidth, sliderHeight, m_nAnchorFlags);
        m_fWrapWidth = width - sliderWidth;
        m_WordProcessor.WrapText(m_Lines, m_Text.c_str(), m_fWrapWidth, 1);
        SetSliderProperty(UIProp::Minimum, 0.0f, 0);
        SetSliderProperty(UIProp::Maximum, static_cast<float>(m_Lines.GetCount() - m_Rows.GetCount()), 0);
        SetSliderProperty(UIProp::Visible, 0.0f, 1);
    }
    // The caret's line is one of the new lines: a shorter text leaves none of the old.
    SetCaret(m_nCaret);
}

int32_t UI_MultiLineEditBox::LineLength(int32_t line) const
{
    return m_Lines[line].text.GetLength();
}

int32_t UI_MultiLineEditBox::LineStart(int32_t line) const
{
    int32_t start = 0;
    for (int32_t i = 0; i < line && i < m_Lines.GetCount(); ++i)
        start += LineLength(i);
    return start;
}

bool UI_MultiLineEditBox::FindLine(int32_t index, int32_t& line, int32_t& offset) const
{
    if (index < 0)
        return false;
    int32_t remaining = index;
    for (int32_t i = 0; i < m_Lines.GetCount(); ++i)
    {
        const int32_t length = LineLength(i);
        if (remaining < length)
        {
            line = i;
            offset = remaining;
            return true;
        }
        remaining -= length;
    }
    // Just after the last character is still on the last line.
    if (remaining == 0 && m_Lines.GetCount() > 0)
    {
        line = m_Lines.GetCount() - 1;
        offset = LineLength(line);
        return true;
    }
    return false;
}

// Stores the position unclamped; ScrollToCaret brings it into range. The line is bounded at once:
// the first for a negative position, the last for one past the end, and 0 when there are no lines.
void UI_MultiLineEditBox::SetCaret(int32_t position)
{
    m_nCaret = position;
    int32_t line = 0;
    int32_t offset = 0;
    if (FindLine(position, line, offset))
        m_nCaretLine = line;
    else
        m_nCaretLine = position < 0 ? 0 : std::max(m_Lines.GetCount() - 1, 0);
}

float UI_MultiLineEditBox::PrefixWidth(const SWordProcessorTextLine& line, int32_t count, float* height)
{
    const int32_t length = std::clamp(count, 0, line.text.GetLength());
    const std::u16string prefix(line.text.GetBuffer() != nullptr ? line.text.GetBuffer() : u"", static_cast<size_t>(length));
    float extent[2] = {0.0f, 0.0f};
    if (C2FontHelper* font = GetFont())
        font->MeasureText(prefix.c_str(), extent);
    if (height != nullptr)
        *height = extent[1];
    return extent[0];
}

// Gives the screen position of a text index. Lines scrolled out of view still get a point, outside
// the visible rows, so callers must check visibility themselves. An index that lies in no line
// gives 0, 0, except in empty text.
void UI_MultiLineEditBox::CaretPoint(int32_t index, float& x, float& y)
{
    int32_t line = 0;
    int32_t offset = 0;
    if (FindLine(index, line, offset))
    {
        float height = 0.0f;
        const float width = PrefixWidth(m_Lines[line], offset, &height);
        x = static_cast<float>(m_ScreenRect.left + m_nTextMarginX) + width;
        y = static_cast<float>(m_ScreenRect.top + m_nTextMarginY) + static_cast<float>(line - m_nFirstVisibleLine) * height;
        return;
    }
    if (index == GetTextLength() && m_Lines.GetCount() == 0)
    {
        x = static_cast<float>(m_ScreenRect.left + m_nTextMarginX);
        y = static_cast<float>(m_ScreenRect.top + m_nTextMarginY);
        return;
    }
    x = 0.0f;
    y = 0.0f;
}

// Finds the row under y first, then the character under x. A y above the rows counts as the first
// row and one below them as the last.
int32_t UI_MultiLineEditBox::CharIndexAtX(float x, float y)
{
    // Rows are built when the text first changes: a click into a fresh box maps to the start.
    const int32_t rows = m_Rows.GetCount();
    if (rows == 0)
        return 0;
    int32_t row = rows - 1;
    if (y < m_Rows[0])
        row = 0;
    else
    {
        for (int32_t i = 0; i + 1 < rows; ++i)
        {
            if (y >= m_Rows[i] && y < m_Rows[i + 1])
            {
                row = i;
                break;
            }
        }
    }
    const int32_t line = row + m_nFirstVisibleLine;
    if (line >= m_Lines.GetCount())
        return GetTextLength();
    const float target = x - static_cast<float>(m_nTextMarginX + m_ScreenRect.left);
    const int32_t length = LineLength(line);
    int32_t offset = length;
    for (int32_t count = 1; count <= length; ++count)
    {
        // The first prefix that reaches the target ends behind the character hit, so one is taken
        // off. With characters 10 wide and a target of 25, the third prefix measures 30 and the
        // caret goes to offset 2.
        if (PrefixWidth(m_Lines[line], count) >= target)
        {
            offset = count - 1;
            break;
        }
    }
    return LineStart(line) + offset;
}

void UI_MultiLineEditBox::ScrollToCaret()
{
    const int32_t length = GetTextLength();
    m_nCaret = std::clamp(m_nCaret, 0, length);
    m_nFirstVisible = 0;
    int32_t line = 0;
    int32_t offset = 0;
    if (!FindLine(m_nCaret, line, offset))
    {
        if (m_nCaret != length)
            return;
        line = std::max(m_Lines.GetCount() - 1, 0);
    }
    const int32_t rows = m_Rows.GetCount();
    bool moved = false;
    if (line < m_nFirstVisibleLine)
    {
        m_nFirstVisibleLine = line;
        moved = true;
    }
    else if (rows > 0 && line > m_nFirstVisibleLine + rows - 1)
    {
        m_nFirstVisibleLine = line - rows + 1;
        moved = true;
    }
    if (moved)
        SetSliderProperty(UIProp::Value, static_cast<float>(m_nFirstVisibleLine), 0);
    RebuildDisplayText();
}

// Serves the Up and Down keys. The comparison is strict, unlike in CharIndexAtX, so an x exactly
// on a character's edge keeps that edge: with characters 10 wide, a target of 20 gives offset 2
// and not 1. Past the end it stops one short of the length, since start plus length is where a
// following line begins.
int32_t UI_MultiLineEditBox::OffsetInLineAt(int32_t line, float x)
{
    const float target = x - static_cast<float>(m_nTextMarginX + m_ScreenRect.left);
    const int32_t length = LineLength(line);
    for (int32_t count = 1; count <= length; ++count)
    {
        if (PrefixWidth(m_Lines[line], count) > target)
            return count - 1;
    }
    // An empty line has no last character: its start.
    return std::max(length - 1, 0);
}

void UI_MultiLineEditBox::MoveCaretWithin(int32_t index)
{
    KeepPrevious();
    SetCaret(index);
    m_nFirstVisible = 0;
    ScrollToCaret();
    UpdateSelection(false);
}

bool UI_MultiLineEditBox::HandleKey(int32_t message, uint64_t keyCode, int64_t value)
{
    if (!m_bInputFocus || message != kMultiLineKeyDown)
        return C2UIEditBox::HandleKey(message, keyCode, value);
    // A handler may remove this element: it is freed once this call is done.
    uidefer::Scope scope;
    const int32_t lines = m_Lines.GetCount();
    const int32_t caretLine = std::clamp(m_nCaretLine, 0, std::max(lines - 1, 0));
    switch (keyCode)
    {
    case kMultiLineEnd:
        if (IsCtrlKeyDown())
            MoveCaretWithin(GetTextLength());
        else if (lines == 0)
            MoveCaretWithin(0);
        else
        {
            const int32_t length = LineLength(caretLine);
            MoveCaretWithin(LineStart(caretLine) + (lines > 1 ? length - 1 : length));
        }
        return true;
    case kMultiLineHome:
        MoveCaretWithin(IsCtrlKeyDown() || lines == 0 ? 0 : LineStart(caretLine));
        return true;
    case kMultiLineUp:
    case kMultiLineDown:
    {
        const int32_t target = keyCode == kMultiLineUp ? caretLine - 1 : caretLine + 1;
        if (lines == 0 || target < 0 || target >= lines)
            return true;
        float x = 0.0f;
        float y = 0.0f;
        // The x comes from the caret's present place and is not remembered between presses, so
        // passing through a short line can change the column.
        CaretPoint(m_nCaret, x, y);
        MoveCaretWithin(LineStart(target) + OffsetInLineAt(target, x));
        return true;
    }
    default:
        return C2UIEditBox::HandleKey(message, keyCode, value);
    }
}

void UI_MultiLineEditBox::UpdateMouseState(const C2MouseParams& mouse)
{
    m_bMouseHeld = mouse.bDown[0];
    m_bMouseDragging = mouse.bDragging[0];
    m_fMouseDx = mouse.dx;
}

void UI_MultiLineEditBox::Update(float frameTime, const C2MouseParams* mouse)
{
    // A handler may remove this element: it is freed once this call is done.
    uidefer::Scope scope;
    // A countdown of 0 is at rest and stays so here; a running one starts over at the full period
    // once used up.
    if (m_fBlinkCountdown > 0.0f)
    {
        m_fBlinkCountdown -= frameTime;
        if (m_fBlinkCountdown <= 0.0f)
            m_fBlinkCountdown = kMultiLineBlinkPeriod;
    }
    if (mouse == nullptr)
        return;
    UpdateMouseState(*mouse);
    const bool ctrl = IsCtrlKeyDown();
    const C2Rect& r = m_ScreenRect;
    // The slider's strip is left out while the slider shows, so using it does not move the caret.
    const int32_t textRight = SliderShown() ? r.right - kSliderWidth : r.right;
    const bool inside = mouse->x >= static_cast<float>(r.left) && mouse->x < static_cast<float>(textRight) &&
                        mouse->y >= static_cast<float>(r.top) && mouse->y < static_cast<float>(r.bottom);
    const bool clicked = mouse->bClicked[0];
    if (m_bInputFocus && inside)
    {
        if (m_bMouseHeld && m_bMouseDragging)
            MoveCaretToMouse(*mouse);
        else if (m_bMouseHeld)
        {
            UpdateSelection(true);
            MoveCaretToMouse(*mouse);
        }
        else if (mouse->bDoubleClicked[0])
            SetSelection(FindWordStart(), FindWordEnd());
        else if (clicked && ctrl)
        {
            UpdateSelection(true);
            // The caret must reach the mouse before the word's ends are looked up, since those
            // calls are given no position.
            MoveCaretToMouse(*mouse);
            SetSelection(FindWordStart(), FindWordEnd());
        }
        else if (!clicked)
            return;
    }
    if (!clicked || ctrl)
        return;
    // Measured against the full right edge, so a click on the shown slider is neither inside nor
    // outside: a focused box keeps its focus and its caret stays put.
    const bool outside = mouse->x < static_cast<float>(r.left) || mouse->x > static_cast<float>(r.right) ||
                         mouse->y < static_cast<float>(r.top) || mouse->y > static_cast<float>(r.bottom);
    if (outside)
    {
        ReleaseInputFocus();
        return;
    }
    if (!m_bInputFocus)
    {
        TakeInputFocus();
        SetSelection(0, -1);
    }
    else if (inside)
        MoveCaretToMouse(*mouse);
}

bool UI_MultiLineEditBox::DrawContent()
{
    LayoutNineSliceFrame(m_ScreenRect, m_pSkin[0], m_pSkin[2], m_pSkin[1], m_pSkin[3], m_pSkin[4], m_pSkin[5],
                         m_pSkin[6], m_pSkin[7], m_pSkin[8]);
    DrawSelection();
    if (GetFont() == nullptr)
        return true;
    const int32_t rows = m_Rows.GetCount();
    const int32_t lines = m_Lines.GetCount();
    for (int32_t row = 0; row < rows && m_nFirstVisibleLine + row < lines; ++row)
    {
        const SWordProcessorTextLine& line = m_Lines[m_nFirstVisibleLine + row];
        QueueText(static_cast<float>(m_ScreenRect.left + m_nTextMarginX) + line.offset, m_Rows[row],
                  m_nForegroundColour, line.text.GetBuffer() != nullptr ? line.text.GetBuffer() : u"", 1.0f);
    }
    if (m_bInputFocus && m_nCaretLine >= m_nFirstVisibleLine && m_nCaretLine < m_nFirstVisibleLine + rows)
    {
        float x = 0.0f;
        float y = 0.0f;
        CaretPoint(m_nCaret, x, y);
        // The countdown's fraction makes the caret's alpha; the 32-bit cut is the colour's.
        const auto scaled = static_cast<int64_t>(static_cast<double>(m_fBlinkCountdown) * 16777215.0);
        // At a countdown of 1000 the product is 0x3E7FFFC18; the cut leaves 0xE7FFFC18 and the
        // subtraction 0xB6FFFC18, so a solid foreground gets alpha 0xB6. At 50 the result is
        // 0x00FFFFCE, which is alpha 0.
        const uint32_t fade = static_cast<uint32_t>(static_cast<uint64_t>(scaled)) - 0x31000000u;
        QueueText(x - CaretLead(GetFont()), y, m_nForegroundColour & fade, u"|", 1.0f);
    }
    return true;
}

void UI_MultiLineEditBox::DrawSelection()
{
    if (!m_bHasSelection)
        return;
    C2UI* manager = FindManager();
    if (manager == nullptr || manager->GetFrameData() == nullptr)
        return;
    const int32_t length = GetTextLength();
    const int32_t lines = m_Lines.GetCount();
    const int32_t rows = m_Rows.GetCount();
    if (length == 0 || lines == 0 || rows == 0)
        return;
    const int32_t lastLine = std::min(m_nFirstVisibleLine + rows, lines) - 1;
    const int32_t visibleStart = LineStart(m_nFirstVisibleLine);
    const int32_t visibleEnd = LineStart(lastLine) + LineLength(lastLine) - 1;
    const int32_t lo = std::max(std::min(m_nSelectionStart, m_nSelectionEnd), visibleStart);
    const int32_t hi = std::min({std::max(m_nSelectionStart, m_nSelectionEnd), visibleEnd, length - 1});
    const int32_t screenWidth = UIScreenWidth();
    const int32_t screenHeight = UIScreenHeight();
    int32_t start = visibleStart;
    for (int32_t line = m_nFirstVisibleLine; line <= lastLine; ++line)
    {
        const int32_t lineLength = LineLength(line);
        const int32_t from = std::max(lo, start);
        const int32_t to = std::min(hi, start + lineLength - 1);
        // Advanced before the skip below, so that a line without selection still counts. From here
        // on start is the next line's first index, which is why the line's length is taken off
        // again further down.
        start += lineLength;
        if (from > to)
            continue;
        float x0 = 0.0f;
        float y0 = 0.0f;
        CaretPoint(from, x0, y0);
        const SWordProcessorTextLine& text = m_Lines[line];
        const int32_t pieceFirst = from - (start - lineLength);
        const std::u16string piece(text.text.GetBuffer() + pieceFirst, static_cast<size_t>(to - from + 1));
        float height = 0.0f;
        const float width = MeasureWidth(piece, &height);
        auto* item = new S2GUIRenderData();
        item->nKind = S2GUIRenderData::kKindQuad;
        item->nTextureId = S2GUIRenderData::kNoTexture;
        item->nColor = kMultiLineSelectionColour;
        D3DXMatrixIdentity(&item->mTransform);
        // The size is in pixels, while the position below is a fraction of the screen: an x0 of
        // 399.5 on a screen 800 wide gives 400 / 800 = 0.5. A screen without size gives 0 and no
        // division by zero.
        item->mTransform._11 = width + 0.5f;
        item->mTransform._22 = height + 0.5f;
        item->mTransform._33 = m_fDepth;
        item->mTransform._41 = screenWidth > 0 ? (x0 + 0.5f) / static_cast<float>(screenWidth) : 0.0f;
        item->mTransform._42 = screenHeight > 0 ? (y0 + 0.5f) / static_cast<float>(screenHeight) : 0.0f;
        ApplyRenderClip(item);
        QueueItem(item);
    }
}
