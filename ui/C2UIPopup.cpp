/*
 * Collects tooltip text, wraps it, sizes a nine-part frame around it and draws both near the
 * pointer or at a fixed position. Text changes only set m_bDirty; RebuildIfSet then does the
 * costly work of splitting the lines and laying out the frame, and must run before drawing, since
 * DrawContent shows nothing while m_DrawingLines is empty. The frame images belong to the manager,
 * while the text goes through a text box that the popup owns and creates on demand. Drawing hides
 * the popup again, so whatever wants it visible has to show it each frame.
 */
#include "ui/C2UIPopup.h"

#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/NamedColors.h"
#include "render/deferred/C2FontHelper.h"
#include "ui/C2UI.h"
#include "ui/C2UIText.h"
#include "ui/C2Window.h"
#include "ui/UIDeferredDelete.h"
#include "ui/UIScreen.h"

#include <algorithm>
#include <cmath>

namespace
{
// A string of exactly these units.

// Tooltips wrap at the first space more than this many characters into a line.
constexpr int32_t kWrapCharacters = 40;
// The frame's corner, in layout units.
constexpr float kCorner = 8.0f;
constexpr int32_t kTextColourName = 145;
constexpr uint32_t kShadowColour = 0xFF000000u;
constexpr uint32_t kFontSize = 11;
constexpr uint32_t kFontWeight = 2;
// Drawn 40 pixels below the pointer when there is no room above it.
constexpr int32_t kBelowPointer = 40;

void CornerSize(float& width, float& height)
{
    width = kCorner;
    height = kCorner;
    C2UI::LayoutToScreen(width, height, 17);
}

// Converts to int32_t by dropping the fraction. NaN is the one value that differs from itself and
// becomes 0; the clamp keeps large values within what the cast can represent.
int32_t Whole(float value)
{
    return value == value ? static_cast<int32_t>(std::clamp(value, -2.0e9f, 2.0e9f)) : 0;
}

// Returns the last history record, or the current state if the history is empty, and null without
// a core or mouse. The pointer refers to the mouse's own data, so use it at once.
const C2MouseParams* NewestMouse()
{
    if (!CMainCore::HasInstance() || CMainCore::GetInstance()->GetMouse() == nullptr)
        return nullptr;
    const C2Mouse* mouse = CMainCore::GetInstance()->GetMouse();
    return mouse->m_history.IsEmpty() ? &mouse->m_current : mouse->m_history[mouse->m_history.GetCount() - 1];
}
} // namespace

C2UIPopup::C2UIPopup()
{
    m_nKind = UIKIND_POPUP;
    m_fDepth = 0.1f;
    SetVisible(false);
}

C2UIPopup::~C2UIPopup()
{
    // Clear still uses the text box, so it has to come before the delete.
    Clear();
    delete m_pTextBox;
}

// Most tooltips are never shown: the text box is made when there is text to
// lay out or draw, in the popup's font of that moment.
void C2UIPopup::CreateTextBox()
{
    // Deleting first lets this be called again without leaking; on the first call the pointer is
    // null and the delete does nothing.
    delete m_pTextBox;
    m_pTextBox = new C2UITextBox(0);
    m_pTextBox->SetManager(GetManager());
    m_pTextBox->SetRect(C2Rect(-200, -200, 0, 0), true);
    if (m_bFontChosen)
        m_pTextBox->SetFont(m_nFontSize, m_nFontType, m_nFontFlags, m_nFontWeight);
    else
        m_pTextBox->SetFont(kFontSize, UIFONT_POPUPS, 0, kFontWeight);
    m_pTextBox->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, GetNamedColor(kTextColourName));
    m_pTextBox->SetShadowColour(kShadowColour);
    m_pTextBox->AttachToWindow(GetWindow(), 0);
}

void C2UIPopup::OnAttach()
{
    // Covers a text box made before the popup had its window. One made later picks the window up
    // in CreateTextBox.
    if (m_pTextBox != nullptr)
        m_pTextBox->AttachToWindow(GetWindow(), 0);
}

// The requested rectangle is ignored: a tooltip takes its size from its text, so this sets a
// placeholder that Layout replaces.
void C2UIPopup::SetRect(const C2Rect& /*rect*/, bool /*flag*/)
{
    C2UIElement::SetRect(C2Rect(0, 0, 50, 30), true);
    // A new text box: the one made before is dropped, with its lines.
    delete m_pTextBox;
    // Has to be null before the SetFont call below, which would otherwise reach into the deleted
    // text box.
    m_pTextBox = nullptr;
    m_bDirty = true;
    m_nForegroundColour = GetNamedColor(kTextColourName);
    m_nTextBackColour = kShadowColour;
    SetFont(kFontSize, UIFONT_POPUPS, 0, kFontWeight);
    GetFont();
}

void C2UIPopup::SetFont(uint32_t size, uint32_t fontType, uint32_t flags, uint32_t weight)
{
    const int32_t modifier = C2ConstArray::GetInt(ConstId::TOOLTIP_FONT_SIZE_MODIFIER);
    // Signed 64-bit arithmetic lets a negative modifier work on the unsigned size: 11 with -2
    // gives 9, and 11 with -20 stops at 0 instead of wrapping to a huge size.
    const int64_t adjusted = std::max<int64_t>(static_cast<int64_t>(size) + modifier, 0);
    C2UIElement::SetFont(static_cast<uint32_t>(adjusted), fontType, flags, weight);
    m_bFontChosen = true;
    if (m_pTextBox != nullptr)
        m_pTextBox->SetFont(static_cast<uint32_t>(adjusted), fontType, flags, weight);
}

void C2UIPopup::SetTooltipText(const char16_t* text)
{
    const C2String wanted(text != nullptr ? text : u"");
    // Unchanged text keeps its finished layout, so setting the same tooltip repeatedly costs no
    // rebuild.
    if (wanted == m_Text)
        return;
    Clear();
    AppendText(text);
}

void C2UIPopup::AppendText(const char16_t* text)
{
    if (text == nullptr || text[0] == u'\0')
        return;
    // Each appended piece starts on a new line, but no newline precedes the first piece.
    if (m_Text.GetLength() > 0)
        m_Text += u"\n";
    m_Text += text;
    m_bDirty = true;
}

void C2UIPopup::Clear()
{
    m_Text = C2String();
    m_TextLines.Clear();
    m_DrawingLines.Clear();
    if (m_pTextBox != nullptr)
        m_pTextBox->ClearText();
    m_bDirty = true;
}

void C2UIPopup::RebuildIfSet()
{
    if (m_bDirty)
        Rebuild();
}

void C2UIPopup::Rebuild()
{
    // Copied because Clear empties m_Text along with the old lines; the copy is put back once it
    // is known not to be empty.
    const C2String text = m_Text;
    Clear();
    if (text.GetLength() == 0)
    {
        m_bDirty = false;
        m_nColumns = 0;
        return;
    }
    m_Text = text;
    // Breaks are found on the plain text, so that tags do not count toward a
    // line, and put into the marked-up text, so that colours survive them.
    A2Array<int32_t> ordinals;
    const C2String wrapped = FindCharacterCountBreaks(RemoveMarkupTags(text), kWrapCharacters, ordinals);
    const char16_t* units = wrapped.GetBuffer() != nullptr ? wrapped.GetBuffer() : u"";
    int32_t start = 0;
    // The loop ends at the terminator, after the last line has been added. "ab\ncd" gives "ab" and
    // "cd", and text that ends in a newline gives an empty last line.
    for (int32_t i = 0;; ++i)
    {
        if (units[i] != u'\n' && units[i] != u'\0')
            continue;
        SPopupTextLineDesc line;
        line.text = C2String::FromUnits(units + start, i - start);
        m_TextLines.Add(line);
        if (units[i] == u'\0')
            break;
        start = i + 1;
    }
    const C2String marked = ApplyBreakOrdinals(text, ordinals);
    // Layout sets the text box's rectangle, so the box must exist by then. The text goes in last,
    // once the box has its final size.
    if (m_pTextBox == nullptr)
        CreateTextBox();
    Layout();
    m_pTextBox->SetText(marked.GetBuffer());
}

void C2UIPopup::Layout()
{
    m_bDirty = false;
    m_DrawingLines.Clear();
    if (m_TextLines.IsEmpty())
    {
        m_nColumns = 0;
        return;
    }
    C2FontHelper* font = GetFont();
    if (font == nullptr)
        return;
    float widest = 0.0f;
    float tallest = 0.0f;
    for (const SPopupTextLineDesc& line : m_TextLines)
    {
        float extent[2] = {0.0f, 0.0f};
        font->MeasureText(line.text.GetBuffer() != nullptr ? line.text.GetBuffer() : u"", extent);
        widest = std::max(widest, extent[0]);
        tallest = std::max(tallest, extent[1]);
    }
    float cw = 0.0f, ch = 0.0f;
    CornerSize(cw, ch);
    // Written as a negated comparison so that NaN is refused as well as zero and negative sizes;
    // the divisions below need a positive corner.
    if (!(cw > 0.0f) || !(ch > 0.0f))
        return;
    const auto lines = static_cast<float>(m_TextLines.GetCount());
    // Example with a corner of 8 and three lines, 100 wide and 14 tall: 100 / 8 gives 12 whole
    // columns plus 2 for the borders, 14 in all, and 42 / 8 gives 5, plus 1, so 6 middle rows.
    m_nColumns = Whole(widest / cw) + 2;
    const int32_t middleRows = Whole(lines * tallest / cw) + 1;
    // Each entry names the left, middle and right image of one frame row. The numbering is the one
    // DrawContent uses to place the parts.
    m_DrawingLines.Add({0, 4, 1});
    for (int32_t i = 0; i < middleRows; ++i)
        m_DrawingLines.Add({6, 8, 7});
    m_DrawingLines.Add({2, 5, 3});
    for (int32_t i = 0; i < m_TextLines.GetCount(); ++i)
    {
        m_TextLines[i].x = cw;
        // Centres the block of lines in the middle rows: with the same numbers, 8 + (48 - 42) / 2
        // = 11 for the first line, then 25 and 39.
        m_TextLines[i].y = cw + (cw * static_cast<float>(middleRows) - tallest * lines) / 2.0f +
                           static_cast<float>(i) * tallest;
    }
    // The top is 20 and the bottom includes the same 20: the example gives a bottom of 42 + 16 +
    // 20 = 78 and a frame 58 tall. DrawContent relies on this offset when it computes its height.
    const C2Rect screen(0, 20, Whole(widest + 2.0f * cw), Whole(tallest * lines + 2.0f * ch + 20.0f));
    SetScreenRect(screen);
    C2Rect layout = screen;
    C2UI::RectScreenToLayout(layout, 17);
    m_pTextBox->SetRect(layout, true);
}

void C2UIPopup::Update(float /*frameTime*/, const C2MouseParams* mouse)
{
    // With an owner, visibility follows the pointer: it is shown while the owner is hit and hidden
    // otherwise. While the owner itself is not visible, nothing is changed here.
    if (m_pOwner != nullptr)
    {
        if (!m_pOwner->IsEffectivelyVisible())
            return;
        if (!m_pOwner->HitTest(mouse))
        {
            SetVisible(false);
            return;
        }
        SetVisible(true);
    }
    if (!m_bPictureMode || mouse == nullptr)
        return;
    const auto w = static_cast<float>(m_ScreenRect.right);
    const auto h = static_cast<float>(m_ScreenRect.bottom);
    // When mirrored, the rectangle starts at its right side and runs left, so its left edge is
    // greater than its right.
    const float left = m_bMirrored ? mouse->x + w / 2.0f : mouse->x - w / 2.0f;
    C2Rect rect(Whole(left), Whole(mouse->y - h), Whole(left + (m_bMirrored ? -w : w)), Whole(mouse->y));
    SetScreenRect(rect);
}

bool C2UIPopup::DrawContent()
{
    if (m_bPictureMode)
        return false;
    const int32_t width = m_ScreenRect.right - m_ScreenRect.left;
    // The layout puts the top 20 below the frame's origin: this is the bottom it gave.
    const int32_t height = m_ScreenRect.bottom - m_ScreenRect.top + 20;
    int32_t x = 0;
    int32_t y = 0;
    // FLT_MAX together with 0 marks "no fixed position". A fixed position is used as it is,
    // without the screen limits or m_Offset.
    if (m_FixedPosition[0] != FLT_MAX || m_FixedPosition[1] != 0.0f)
    {
        x = Whole(m_FixedPosition[0]);
        y = Whole(m_FixedPosition[1]);
    }
    else
    {
        const C2MouseParams* mouse = NewestMouse();
        const float mx = mouse != nullptr ? mouse->x : 0.0f;
        const float my = mouse != nullptr ? mouse->y : 0.0f;
        x = std::max(Whole(mx - static_cast<float>(width) / 2.0f), 0);
        // The height includes the extra 20, which leaves a gap above the pointer. With height 78
        // and the pointer at 300, y is 222 and a 58-tall frame ends at 280; with the pointer at
        // 50, y would be -28, so 90 is used.
        y = Whole(my - static_cast<float>(height));
        if (y < 0)
            y = Whole(my) + kBelowPointer;
        const int32_t screenWidth = UIScreenWidth();
        const int32_t screenHeight = UIScreenHeight();
        // The offset is added after the limit, so it can move the popup past the screen edge.
        x = std::min(x, screenWidth - width) + Whole(m_Offset[0]);
        y = std::min(y, screenHeight - height) + Whole(m_Offset[1]);
    }
    if (m_DrawingLines.IsEmpty())
    {
        SetVisible(false);
        return true;
    }
    C2Rect rect = m_ScreenRect;
    rect.AlignTo(x, y, C2Rect::kAlignLeft | C2Rect::kAlignTop);
    SetScreenRect(rect);
    float cwf = 0.0f, chf = 0.0f;
    CornerSize(cwf, chf);
    const int32_t cw = Whole(cwf);
    const int32_t ch = Whole(chf);

    C2UI* manager = GetManager() != nullptr ? GetManager() : (GetWindow() != nullptr ? GetWindow()->GetManager() : nullptr);
    if (manager != nullptr)
    {
        const A2Array<C2UIElement*>& images = manager->GetPopupImages();
        // The images are shared through the manager, so each is placed and drawn at once. Without
        // a manager the frame is left out, but the text is still drawn.
        for (int32_t i = 0; i < images.GetCount() && i < 9; ++i)
        {
            C2Rect part = rect;
            // Columns first, then rows: 1, 3 and 7 form the right edge, 4, 5 and 8 the middle, the
            // rest the left; 2, 3 and 5 form the bottom, 6, 7 and 8 the middle, the rest the top.
            // Corners keep their size while the middle parts stretch.
            if (i == 1 || i == 3 || i == 7)
                part.left = rect.right - cw;
            else if (i == 4 || i == 5 || i == 8)
            {
                part.left = rect.left + cw;
                part.right = rect.right - cw;
            }
            else
                part.right = rect.left + cw;
            if (i == 2 || i == 3 || i == 5)
                part.top = rect.bottom - ch;
            else if (i == 6 || i == 7 || i == 8)
            {
                part.top = rect.top + ch;
                part.bottom = rect.bottom - ch;
            }
            else
                part.bottom = rect.top + ch;
            images[i]->SetScreenRect(part);
            images[i]->SetPropertyEx(UIProp::FractionReset, 0.0f, nullptr, 0);
            images[i]->Draw();
        }
    }

    float px = static_cast<float>(x);
    float py = static_cast<float>(y);
    if (const C2Window* window = GetWindow())
    {
        // The text box is attached to the window, so its position is made relative to the window's
        // origin, still in screen pixels, before the conversion to layout units.
        px -= window->GetScreenX();
        py -= window->GetScreenY();
    }
    C2UI::ScreenToLayout(px, py, 17);
    if (m_pTextBox == nullptr)
        CreateTextBox();
    float point[2] = {px + kCorner, py + kCorner};
    // The property receives the address of the local array as an integer, so point has to stay
    // alive for the whole call.
    m_pTextBox->SetProperty(UIProp::Position, 0.0f, nullptr, reinterpret_cast<uint64_t>(point));
    m_pTextBox->Draw();
    // Shown for one frame each time something shows it.
    SetVisible(false);
    return true;
}
