/*
 * Keeps the span of rows on show and the selection in step with each other. LayoutRows starts at
 * m_nFirstRow and fills m_RowY with the tops of the rows that fit, and the length of that array is
 * the visible row count used for hit tests, scrolling and the selection bar. Clicks, keys and the
 * select property set m_nSelectedRow and then call EnsureSelectionVisible, which scrolls if
 * needed, recomputes the bar and notifies the derived widget. The slider reports back through
 * OnScrollBarValue. The owner must be set before CreateScrollBar, and a widget calls RefreshRows
 * after its row count changes.
 */
#include "ui/CUIListBase.h"

#include "app/core/C2Mouse.h"
#include "app/main/CMainCore.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "ui/C2UI.h"
#include "ui/C2UIElement.h"
#include "ui/C2UIImage.h"
#include "ui/C2UISlider.h"
#include "ui/C2Window.h"
#include "ui/UIRounding.h"
#include "ui/UIScreen.h"

#include <algorithm>

namespace
{
// The nine skin textures, in the order of the skin images.
constexpr const char16_t* kSkinFiles[CUIListBase::kSkinImages] = {
    u"UpperLeft.tga", u"BottomLeft.tga", u"UpperRight.tga", u"BottomRight.tga", u"Upper.tga",
    u"Bottom.tga",    u"Left.tga",       u"Right.tga",      u"Center.tga"};
// Positions of Upper.tga and Left.tga in kSkinFiles. LoadSkin measures the frame on these two, so
// a new order of the table needs new values here.
constexpr int32_t kSkinUpper = 4;
constexpr int32_t kSkinLeft = 6;

// WM_KEYDOWN; the values below it are Windows virtual key codes.
constexpr uint64_t kListKeyDown = 256;
constexpr int32_t kVkReturn = 13;
constexpr int32_t kVkEscape = 27;
constexpr int32_t kVkPrior = 33;
constexpr int32_t kVkNext = 34;
constexpr int32_t kVkEnd = 35;
constexpr int32_t kVkHome = 36;
constexpr int32_t kVkUp = 38;
constexpr int32_t kVkDown = 40;

// The element's own manager wins over its window's. The result is null when the element has
// neither a manager nor a window, so callers that use it must check.
C2UI* ManagerOf(const C2UIElement* element)
{
    if (element->GetManager() != nullptr)
        return element->GetManager();
    const C2Window* window = element->GetWindow();
    return window != nullptr ? window->GetManager() : nullptr;
}

void SetVisibleProperty(C2UIElement* element, bool visible)
{
    element->SetProperty(UIProp::Visible, 0.0f, nullptr, visible ? 1 : 0);
}

// Sends the number in both value slots, so the receiver may read either. The cast through int64_t
// keeps the sign: -1 arrives as all one bits, and its low 32 bits still read as -1.
void SetNumberProperty(C2UIElement* element, uint32_t id, int32_t value)
{
    element->SetProperty(id, static_cast<float>(value), nullptr, static_cast<uint64_t>(static_cast<int64_t>(value)));
}
} // namespace

CUIListBase::~CUIListBase()
{
    // The owner's element part outlives this base (it is the first base of
    // the widget); the scroll bar is the widget's to delete.
    for (auto& image : m_SkinImages)
    {
        // Taken out of the owner first, so that the owner is not left with a child that has been
        // deleted.
        if (image != nullptr && m_pOwner != nullptr)
            m_pOwner->RemoveChild(image);
        delete image;
        image = nullptr;
    }
}

// Takes a position among the visible rows, not a row of the list: with first row 20, list row 22
// is visible row 2. A position outside the layout gives 0.
int32_t CUIListBase::GetRowTop(int32_t visibleRow)
{
    if (visibleRow < 0 || visibleRow >= m_RowY.GetCount())
        return 0;
    return uiround::Trunc(m_RowY[visibleRow]);
}

// May be called again: the existing slider is kept, while the skin, the rectangle and the row
// layout are redone. Without a window the skin is still loaded, but the function stops before the
// layout.
void CUIListBase::CreateScrollBar()
{
    if (m_pOwner == nullptr)
        return;
    // Loaded ahead of the layout because it sets the skin margins that GetListRect takes off.
    LoadSkin();
    bool created = false;
    if (m_pScrollBar == nullptr)
    {
        // The scroll bar is an element of the owner's window, which owns it;
        // without a window there is none, and every scroll bar step is skipped.
        C2Window* window = m_pOwner->GetWindow();
        if (window == nullptr)
            return;
        auto* slider = new C2UISlider();
        window->AddElementInternal(slider);
        slider->SetManager(ManagerOf(m_pOwner));
        slider->SetDrawOrder(m_pOwner->GetDrawOrder());
        m_pScrollBar = slider;
        created = true;
    }
    // Called after m_pScrollBar is set, on repeated calls too, so the derived widget can rely on
    // the slider being there.
    AttachScrollBar();
    m_pScrollBar->SetRect(GetScrollBarRect());
    LayoutRows();
    // Starts hidden; RefreshRows shows it once there are more rows than fit. The property and the
    // flag change together because GetListRect takes the bar's width off by the flag alone.
    SetVisibleProperty(m_pScrollBar, false);
    m_bScrollBarShown = false;
    // The handlers are bound once, when the slider is made; a repeated call leaves them as they
    // are.
    if (!created)
        return;
    m_pScrollBar->SetMessageHandler(UIMSG_VALUE_CHANGED,
                                    new C2FuncPostHFSpec<CUIListBase>(this, &CUIListBase::OnScrollBarValue));
    m_pOwner->SetMessageHandler(UIMSG_WHEEL_DOWN, new C2FuncPostHFSpec<CUIListBase>(this, &CUIListBase::OnWheelDown));
    m_pOwner->SetMessageHandler(UIMSG_WHEEL_UP, new C2FuncPostHFSpec<CUIListBase>(this, &CUIListBase::OnWheelUp));
}

void CUIListBase::SetSkin(const C2String& folder)
{
    m_SkinFolder = folder;
    LoadSkin();
    // The new images may have changed the margins, so the row tops are computed again.
    LayoutRows();
}

void CUIListBase::LoadSkin()
{
    if (m_pOwner == nullptr)
        return;
    // Leaves the folder ending in a separator, since the file names are appended directly:
    // "Skins/Blue" becomes "Skins/Blue\" and then "Skins/Blue\Left.tga". An empty folder selects
    // the default skin.
    if (m_SkinFolder.GetLength() == 0)
        m_SkinFolder = u"UI\\Element\\ListBox\\";
    else if (const char16_t last = m_SkinFolder.GetAt(m_SkinFolder.GetLength() - 1); last != u'\\' && last != u'/')
        m_SkinFolder += u'\\';
    C2Window* window = m_pOwner->GetWindow();
    for (int32_t i = 0; i < kSkinImages; ++i)
    {
        if (m_SkinImages[i] != nullptr)
        {
            m_pOwner->RemoveChild(m_SkinImages[i]);
            delete m_SkinImages[i];
        }
        auto* image = new C2UIImage();
        image->SetManager(ManagerOf(m_pOwner));
        image->SetImage((m_SkinFolder + kSkinFiles[i]).GetBuffer(), false);
        image->SetRect(C2Rect(0, 0, 8, 8));
        image->AttachToWindow(window, 0);
        m_pOwner->AddChild(image);
        m_SkinImages[i] = image;
    }
    // The left piece's width becomes the horizontal margin and the upper piece's height the
    // vertical one. This overwrites values given to SetSkinMargins, so custom margins must be set
    // after the skin is loaded.
    const C2Rect& left = m_SkinImages[kSkinLeft]->GetScreenRect();
    const C2Rect& upper = m_SkinImages[kSkinUpper]->GetScreenRect();
    m_nSkinMarginX = left.right - left.left;
    m_nSkinMarginY = upper.bottom - upper.top;
    // Comes last, so the derived widget sees the finished images, the new margins and the folder
    // with its separator.
    OnSkinLoaded(m_SkinFolder);
}

void CUIListBase::SetSkinVisible(bool visible)
{
    for (C2UIElement* image : m_SkinImages)
    {
        if (image != nullptr)
            image->SetVisible(visible);
    }
    // The menus show a list's frame with this; the frame is laid out exactly
    // while it is shown.
    m_bLayoutSkin = visible;
}

// The flag records that the bar is in use even while the owner is hidden, so its width stays
// reserved. The next RefreshRows decides again from the row count when a slider exists.
void CUIListBase::SetScrollBarVisible(bool visible)
{
    if (m_pScrollBar != nullptr && m_pOwner != nullptr)
        SetVisibleProperty(m_pScrollBar, visible && m_pOwner->IsVisible());
    m_bScrollBarShown = visible;
}

// An index outside the rows, -1 included, is refused and leaves the selection alone, so this
// cannot clear it. Selecting the current row again still notifies the derived widget.
bool CUIListBase::SetSelectedIndex(int32_t index)
{
    if (index < 0 || index >= GetCount())
        return false;
    m_nSelectedRow = index;
    EnsureSelectionVisible();
    return true;
}

// The row is not checked here. With rows of varying height, one outside the list lays out nothing.
void CUIListBase::SetFirstRow(int32_t row)
{
    m_nFirstRow = row;
    LayoutRows();
}

C2Rect CUIListBase::GetScrollBarRect()
{
    if (m_pOwner == nullptr)
        return C2Rect(0, 0, 0, 0);
    C2Rect rect = m_pOwner->GetLayoutRect();
    const int32_t width = GetScrollBarWidth();
    rect.left = rect.right - width;
    // Keeps the bar taller than it is wide on a very low owner: with top 100, bottom 110 and width
    // 16, the bottom becomes 117.
    rect.bottom = std::max(rect.bottom, rect.top + width + 1);
    return rect;
}

// Screen coordinates; the two reductions are independent. An owner from 0 to 200 with margin 8 and
// a shown bar of 16 gives 8 to 176 across when both are asked for.
void CUIListBase::GetListRect(C2Rect& rect, bool excludeScrollBar, bool insideSkin)
{
    if (m_pOwner == nullptr)
    {
        rect = C2Rect(0, 0, 0, 0);
        return;
    }
    rect = m_pOwner->GetScreenRect();
    if (insideSkin)
    {
        rect.left += m_nSkinMarginX;
        rect.right -= m_nSkinMarginX;
        rect.top += m_nSkinMarginY;
        rect.bottom -= m_nSkinMarginY;
    }
    if (excludeScrollBar && m_bScrollBarShown)
        rect.right -= GetScrollBarWidth();
}

// Gives the nearest visible row rather than a miss: above the layout the first, below it the last.
// Fixed-height layouts include empty slots, so the result can lie beyond the last row of the list
// and the caller must limit it.
int32_t CUIListBase::RowAtY(float y) const
{
    if (m_nFirstRow < 0)
        return -1;
    const int32_t visible = m_RowY.GetCount();
    if (visible == 0 || y < m_RowY[0])
        return m_nFirstRow;
    for (int32_t i = 0; i + 1 < visible; ++i)
    {
        // Both ends count, so a shared edge belongs to the upper row: with tops 10, 30 and 50, y =
        // 30 gives the row at 10.
        if (m_RowY[i] <= y && y <= m_RowY[i + 1])
            return m_nFirstRow + i;
    }
    return m_nFirstRow + visible - 1;
}

// Recomputes the row tops from the content rectangle and returns how many fit. Needed after a
// change of the owner's rectangle, the margins, the row heights or, with varying heights, the
// first row.
int32_t CUIListBase::LayoutRows()
{
    m_RowY.Clear();
    C2Rect content(0, 0, 0, 0);
    GetContentRect(content, 0);
    const int32_t available = content.bottom - content.top;
    if (m_bFixedRowHeight)
    {
        // Row 0 stands for all rows here, and slots are made for the whole height whatever
        // GetCount says. With height 20 and 110 pixels available, 5 slots use 100, and the spare
        // 10 puts the first slot 5 pixels down.
        const float height = GetRowHeight(0);
        // A row under a pixel high (or no height at all) would ask for
        // rows without end; at most one row per pixel can be shown.
        int32_t rows = height > 0.0f ? uiround::Trunc(static_cast<float>(available) / height) : 0;
        rows = std::clamp(rows, 0, std::max(available, 0));
        const float used = static_cast<float>(rows) * height;
        int32_t spare = content.bottom - uiround::Trunc(used) - content.top;
        // The derived widget may change the spare height before half of it goes above the rows.
        AdjustFixedRows(spare, used);
        const int32_t top = content.top + spare / 2;
        for (int32_t i = 0; i < rows; ++i)
            m_RowY.Add(static_cast<float>(top) + static_cast<float>(i) * height);
    }
    else
    {
        const int32_t count = GetCount();
        if (count > 0 && m_nFirstRow >= 0 && m_nFirstRow < count)
        {
            // Only whole rows are placed: heights 30, 40 and 50 in 100 pixels give tops at 0 and
            // 30, and the third row is left out. The 64-bit sum cannot overflow when a very large
            // height is added.
            int64_t sum = 0;
            for (int32_t i = m_nFirstRow; i < count; ++i)
            {
                const int32_t height = uiround::Trunc(GetRowHeight(i));
                if (sum + height > available)
                    break;
                m_RowY.Add(static_cast<float>(content.top + sum));
                sum += height;
            }
        }
    }
    const int32_t visible = m_RowY.GetCount();
    if (m_pScrollBar != nullptr)
    {
        // Span and page step follow the visible count. SetPageSize ignores 0, so a layout with no
        // room keeps the earlier page size and the page keys still move.
        SetNumberProperty(m_pScrollBar, UIProp::Span, visible);
        SetNumberProperty(m_pScrollBar, UIProp::PageStep, visible);
        SetPageSize(visible);
    }
    return visible;
}

// Brings the scroll bar, the first row and the selection in line with the current row count.
// OnCountChanged runs on each call, whether or not the count differs.
void CUIListBase::RefreshRows()
{
    const int32_t count = GetCount();
    int32_t visible = m_RowY.GetCount();
    // Once every row fits, the list starts at its first row again: with the
    // scroll bar out of use, rows left above would stay out of reach.
    if (count <= visible && m_nFirstRow != 0)
    {
        m_nFirstRow = 0;
        visible = LayoutRows();
    }
    const bool ownerVisible = m_pOwner != nullptr && m_pOwner->IsVisible();
    if (m_pScrollBar != nullptr)
    {
        if (m_bScrollBarShown && count <= visible)
        {
            SetVisibleProperty(m_pScrollBar, false);
            m_bScrollBarShown = false;
        }
        else if (!m_bScrollBarShown && visible < count)
        {
            SetVisibleProperty(m_pScrollBar, ownerVisible);
            m_bScrollBarShown = true;
        }
        if (m_bScrollBarShown)
        {
            SetNumberProperty(m_pScrollBar, UIProp::Minimum, 0);
            // The largest first row that still fills the list: 30 rows with 10 visible give 20,
            // which shows rows 20 to 29.
            SetNumberProperty(m_pScrollBar, UIProp::Maximum, count - visible);
            SetNumberProperty(m_pScrollBar, UIProp::Value, m_nFirstRow);
        }
        // Sent on each call because the owner's visibility may have changed while the flag did
        // not.
        SetVisibleProperty(m_pScrollBar, m_bScrollBarShown && ownerVisible);
    }
    if (m_nSelectedRow != -1)
        UpdateSelectionQuad();
    // Owners index their row order with the selection: with no rows left it
    // must not name one, as a key on an empty list already ensures.
    if (count <= 0)
        m_nSelectedRow = -1;
    if (m_nSelectedRow >= count && count > 0)
    {
        // When rows vanish from the end, the selection moves to the new last row and the derived
        // widget is told. Emptying the list resets it to -1 without that notice.
        m_nSelectedRow = count - 1;
        EnsureSelectionVisible();
    }
    OnCountChanged();
}

// The common last step of a selection change. The derived widget is notified on each call, even
// when nothing scrolled or the selection is the same, so its handler must tolerate repeats.
void CUIListBase::EnsureSelectionVisible()
{
    const int32_t visible = m_RowY.GetCount();
    if (m_nSelectedRow != -1 && (m_nSelectedRow < m_nFirstRow || m_nSelectedRow >= m_nFirstRow + visible))
    {
        // Scrolled the least way: a row above becomes the first, a row below the last.
        m_nFirstRow = m_nSelectedRow < m_nFirstRow ? m_nSelectedRow : m_nSelectedRow + 1 - visible;
        // With first row 0 and 10 visible, selecting row 12 makes row 3 the first, showing 3 to
        // 12. The layout has to follow at once because the bar below is placed from the row tops.
        LayoutRows();
        if (m_pScrollBar != nullptr)
            SetNumberProperty(m_pScrollBar, UIProp::Value, m_nFirstRow);
    }
    UpdateSelectionQuad();
    OnSelectionChanged();
}

// Depends on the first row, the layout and the owner's screen rectangle, so it is rerun after any
// of them changes. A selection that is not on show leaves the previous matrix in place.
void CUIListBase::UpdateSelectionQuad()
{
    const int32_t visibleRow = m_nSelectedRow - m_nFirstRow;
    if (m_pOwner == nullptr || m_nSelectedRow < 0 || visibleRow < 0 || visibleRow >= m_RowY.GetCount())
        return;
    const float height = GetRowHeight(m_nSelectedRow);
    const C2Rect& r = m_pOwner->GetScreenRect();
    const int32_t pad = GetRowPadding(r);
    const int32_t scrollBar = m_bScrollBarShown ? GetScrollBarWidth() : 0;
    // The bar runs between the margins, widened by the padding on both sides. For an owner from 0
    // to 200, margin 8, padding 2 and a scroll bar of 16, it spans 6 to 178.
    const int32_t left = r.left + m_nSkinMarginX - pad;
    const int32_t right = r.right + pad - m_nSkinMarginX - scrollBar;
    const int32_t top = GetRowTop(visibleRow) - pad;
    const int32_t barHeight = uiround::Trunc(height) + 2 * pad;
    const int32_t screenWidth = UIScreenWidth();
    const int32_t screenHeight = UIScreenHeight();
    D3DXMatrixIdentity(&m_SelectionQuad);
    // The scale is in pixels, while the position below is a fraction of the screen: left 320 on a
    // width of 1280 gives 320.5 / 1280, about 0.25.
    m_SelectionQuad._11 = static_cast<float>(right - left) + 0.5f;
    m_SelectionQuad._22 = static_cast<float>(barHeight) + 0.5f;
    m_SelectionQuad._33 = 0.2f;
    // A screen of no size yet places the bar at the origin, as it does every quad.
    m_SelectionQuad._41 = screenWidth > 0 ? (static_cast<float>(left) + 0.5f) / static_cast<float>(screenWidth) : 0.0f;
    m_SelectionQuad._42 = screenHeight > 0 ? (static_cast<float>(top) + 0.5f) / static_cast<float>(screenHeight) : 0.0f;
}

// Queues the bar with the matrix last computed by UpdateSelectionQuad. It does not check that a
// visible row is selected; that is up to the caller. Without a manager or frame data nothing is
// queued.
void CUIListBase::DrawSelection(bool focused)
{
    if (m_pOwner == nullptr)
        return;
    C2UI* manager = ManagerOf(m_pOwner);
    CGameToGraphicsInterchangeData* frame = manager != nullptr ? manager->GetFrameData() : nullptr;
    if (frame == nullptr)
        return;
    auto* item = new S2GUIRenderData();
    item->nKind = S2GUIRenderData::kKindQuad;
    item->nTextureId = S2GUIRenderData::kNoTexture; // a plain coloured bar
    item->nColor = focused ? m_nFocusedSelectionColour : m_nSelectionColour;
    item->mTransform = m_SelectionQuad;
    item->SetClipRect(m_pOwner->GetEffectiveClipRect());
    frame->AddGUIRenderData(item);
}

void CUIListBase::HandleMouse(const C2MouseParams& mouse, bool overList, bool hasFocus)
{
    if (m_pOwner == nullptr || !overList || !(mouse.bClicked[0] || mouse.bDoubleClicked[0]))
        return;
    C2Rect content(0, 0, 0, 0);
    // The mouse height is passed along so that the widget can choose the rectangle by it. The
    // scroll bar's width is taken off afterwards, so a click on the bar does not select a row.
    GetContentRect(content, uiround::Trunc(mouse.y));
    if (m_bScrollBarShown)
        content.right -= GetScrollBarWidth();
    const bool inside = static_cast<float>(content.left) <= mouse.x && mouse.x < static_cast<float>(content.right) &&
                        static_cast<float>(content.top) <= mouse.y && mouse.y < static_cast<float>(content.bottom);
    if (!inside)
    {
        // A click on the list but outside its content gives up the input focus and keeps the
        // selection.
        if (hasFocus)
            m_pOwner->SetProperty(UIProp::ReleaseInputFocus, 0.0f, nullptr, 0);
        return;
    }
    if (!hasFocus)
        m_pOwner->SetProperty(UIProp::TakeInputFocus, 0.0f, nullptr, 0);
    // A click on an empty slot selects the last row: with 3 rows in 10 slots, slot 7 gives row 2.
    // An empty list gives -1.
    m_nSelectedRow = std::min(RowAtY(mouse.y), GetCount() - 1);
    EnsureSelectionVisible();
}

// Returns whether the key was consumed. An empty list consumes every message while focused, so
// OnEnter and OnEscape do not run for it.
bool CUIListBase::HandleKey(int32_t message, int32_t key, bool hasFocus)
{
    if (!hasFocus)
        return false;
    const int32_t count = GetCount();
    if (count <= 0)
    {
        m_nSelectedRow = -1;
        return true;
    }
    if (message != static_cast<int32_t>(kListKeyDown))
        return false;
    const int32_t last = count - 1;
    const int32_t selected = m_nSelectedRow;
    // Starts as the current selection, so a key at its end of the list keeps the row. From no
    // selection (-1), Up, Down and Page Up lead to row 0, and Page Down with a page of 5 leads to
    // row 4.
    int32_t row = selected;
    switch (key)
    {
    case kVkReturn:
        // The focus is released before the hook, so OnEnter may give it to another element without
        // losing it again here.
        if (m_pOwner != nullptr)
            m_pOwner->SetProperty(UIProp::ReleaseInputFocus, 0.0f, nullptr, 0);
        OnEnter();
        return true;
    case kVkEscape:
        if (m_pOwner != nullptr)
            m_pOwner->SetProperty(UIProp::ReleaseInputFocus, 0.0f, nullptr, 0);
        OnEscape();
        return true;
    case kVkPrior:
        if (selected != 0)
            row = std::max(selected - m_nPageSize, 0);
        break;
    case kVkNext:
        if (selected != last)
            row = std::min(selected + m_nPageSize, last);
        break;
    case kVkEnd:
        row = last;
        break;
    case kVkHome:
        row = 0;
        break;
    case kVkUp:
        if (selected != 0)
            row = selected == -1 ? 0 : selected - 1;
        break;
    case kVkDown:
        if (selected != last)
            row = selected + 1;
        break;
    default:
        return false;
    }
    // A selection left beyond the rows, or a page step past either end, stays inside them.
    m_nSelectedRow = std::clamp(row, 0, last);
    // Runs even when the row did not move, which brings a selection scrolled out of sight back
    // into view.
    EnsureSelectionVisible();
    return true;
}

// Returns false for an id it does not know. Either output may be null, and some ids fill just one:
// the selected and secondary rows go to the float, the colours to the integer, since a float
// cannot hold every 32-bit colour exactly.
bool CUIListBase::GetPropertyEx(uint32_t id, float* floatOut, uint64_t* valueOut)
{
    auto put = [floatOut, valueOut](int32_t number) {
        if (floatOut != nullptr)
            *floatOut = static_cast<float>(number);
        if (valueOut != nullptr)
            *valueOut = static_cast<uint64_t>(static_cast<int64_t>(number));
    };
    switch (id)
    {
    case UIProp::GetPageStep:
        put(m_nPageSize);
        return true;
    case UIProp::Selected:
        if (floatOut != nullptr)
            *floatOut = static_cast<float>(m_nSelectedRow);
        return true;
    case UIProp::GetFocusedSelectionColour:
        if (valueOut != nullptr)
            *valueOut = m_nFocusedSelectionColour;
        return true;
    case UIProp::GetUnfocusedSelectionColour:
        if (valueOut != nullptr)
            *valueOut = m_nSelectionColour;
        return true;
    case UIProp::RowCount:
        put(GetCount());
        return true;
    case UIProp::SecondaryRow:
        if (floatOut != nullptr)
            *floatOut = static_cast<float>(m_nSecondaryRow);
        return true;
    default:
        return false;
    }
}

// Returns true for a known id even when the value had no effect, such as a selection out of range.
// Select reads the float; the other ids that take a value read the integer.
bool CUIListBase::SetPropertyEx(uint32_t id, float value, const char16_t* /*text*/, uint64_t intValue)
{
    switch (id)
    {
    case UIProp::Visible:
        // Showing the list catches up with changes made while it was hidden. RefreshRows asks the
        // owner whether it is visible, so the owner must already have its new state. Hiding needs
        // no work here.
        if (intValue != 0)
        {
            RefreshRows();
            EnsureSelectionVisible();
        }
        return true;
    case UIProp::Position:
        LayoutRows();
        if (m_pScrollBar != nullptr)
        {
            const C2Rect rect = GetScrollBarRect();
            // The address of this local array travels in the integer slot, so the receiver must
            // read the point before the call returns.
            const float point[2] = {static_cast<float>(rect.left), static_cast<float>(rect.top)};
            m_pScrollBar->SetProperty(UIProp::Position, 0.0f, nullptr, reinterpret_cast<uint64_t>(point));
        }
        return true;
    case UIProp::ScrollDown:
    case UIProp::ScrollUp:
        // Scrolling is left to the slider, whose value message then moves the rows through
        // OnScrollBarValue.
        if (m_pScrollBar != nullptr && m_pScrollBar->IsEffectivelyVisible())
            m_pScrollBar->SetProperty(id, 0.0f, nullptr, 0);
        return true;
    case UIProp::PageStep:
        SetPageSize(static_cast<int32_t>(intValue));
        return true;
    case UIProp::Select:
        SetSelectedIndex(uiround::Trunc(value));
        return true;
    case UIProp::FocusedSelectionColour:
        m_nFocusedSelectionColour = static_cast<uint32_t>(intValue);
        return true;
    case UIProp::UnfocusedSelectionColour:
        m_nSelectionColour = static_cast<uint32_t>(intValue);
        return true;
    case UIProp::ClearRows:
        Clear();
        return true;
    case UIProp::SkinShown:
        SetSkinVisible(intValue != 0);
        return true;
    default:
        return false;
    }
}

// Scrolling leaves the selected row unchanged, but its bar is placed relative to the first row and
// has to move. A fractional slider value is cut, so 3.9 shows row 3 first.
void CUIListBase::OnScrollBarValue(uint32_t, EUIMsgType, float value, const char16_t*, uint64_t)
{
    m_nFirstRow = uiround::Trunc(value);
    LayoutRows();
    if (m_nSelectedRow != -1)
        UpdateSelectionQuad();
}

// Goes through the slider so that its value and the first row stay equal. While the bar is hidden
// the wheel does nothing.
void CUIListBase::OnWheelDown(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    if (m_pScrollBar != nullptr && m_pScrollBar->IsEffectivelyVisible())
        m_pScrollBar->SetProperty(UIProp::ScrollDown, 0.0f, nullptr, 0);
}

void CUIListBase::OnWheelUp(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    if (m_pScrollBar != nullptr && m_pScrollBar->IsEffectivelyVisible())
        m_pScrollBar->SetProperty(UIProp::ScrollUp, 0.0f, nullptr, 0);
}
