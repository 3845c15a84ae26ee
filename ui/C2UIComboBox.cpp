/*
 * Runs a combo box from two parts it creates in its window: an edit part that shows the text and a
 * list part that drops down below it. SetRect makes both on its first call inside a window, so
 * rows, font and text can only be set after that. A click on the edit part toggles the list,
 * moving over the rows changes the list's selection, and applying a row stores it in
 * m_nRememberedIndex and sends the selection message. Cancelling goes back to that remembered row.
 */
#include "ui/C2UIComboBox.h"

#include "app/core/C2Mouse.h"
#include "ui/C2UI.h"
#include "ui/UIDeferredDelete.h"
#include "ui/C2UIEditBox.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIListBox.h"
#include "ui/C2Window.h"
#include "ui/UIRounding.h"

#include <cmath>

namespace
{
// Closing hides and unfocuses parts whose handlers may close again: one
// close at a time. Combo boxes live on the game thread only.
bool g_bComboClosing = false;

constexpr int32_t kComboKeyDown = 256;
constexpr uint64_t kComboEscape = 27;
} // namespace

C2UIComboBox::C2UIComboBox()
{
    m_nKind = UIKIND_COMBO_BOX;
}

C2UIComboBox::~C2UIComboBox()
{
    // The parts are elements of the window bound to this combo box: left
    // behind, typing into the edit part or a click on the list would reach a
    // freed combo box. They go with it (before it when the window goes, as
    // they were made after it).
    C2Window* window = GetWindow();
    C2UIElement* parts[] = {m_pEdit, m_pList};
    for (C2UIElement* part : parts)
    {
        if (part == nullptr)
            continue;
        // The part leaves the child list and the window before it is given up. Deletion goes
        // through uidefer because a handler of that same part, such as OnEditClick, may still be
        // running.
        RemoveChild(part);
        if (window != nullptr)
            window->DetachElement(part);
        uidefer::Delete(part);
    }
    m_pEdit = nullptr;
    m_pList = nullptr;
}

// Makes the screen rectangle relative to the window, since the parts are placed as elements of the
// window. With the window at 100, 50, a box with left 120 and top 80 gives 20 and 30, which
// RectScreenToLayout then converts.
C2Rect C2UIComboBox::LayoutRectInWindow() const
{
    C2Rect rect = m_ScreenRect;
    if (const C2Window* window = GetWindow())
    {
        const int32_t x = uiround::Trunc(window->GetScreenX());
        const int32_t y = uiround::Trunc(window->GetScreenY());
        rect.left -= x;
        rect.right -= x;
        rect.top -= y;
        rect.bottom -= y;
    }
    C2UI::RectScreenToLayout(rect, m_nAnchorFlags);
    return rect;
}

// The first call inside a window creates the edit part and wires its handlers; later calls only
// place it again, so the handlers are not installed twice.
void C2UIComboBox::SetRect(const C2Rect& rect, bool flag)
{
    C2UIElement::SetRect(rect, flag);
    C2Window* window = GetWindow();
    if (window == nullptr)
        return;
    const bool first = m_pEdit == nullptr;
    if (first)
    {
        m_pEdit = new C2UIEditBox();
        window->AddElementInternal(m_pEdit);
        m_pEdit->SetManager(FindManager());
        m_pEdit->SetAlignment(m_nAlignment);
        // Only an editable combo box takes typed text.
        m_pEdit->SetProperty(UIProp::Marked, 0.0f, nullptr, m_bEditable ? 0 : 1);
    }
    m_pEdit->SetRect(LayoutRectInWindow(), true);
    m_pEdit->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, 0xFF000000u);
    if (first)
    {
        AddChild(m_pEdit);
        m_pEdit->SetPreHandler(UIMSG_VALUE_CHANGED,
                               new C2FuncPreHFSpec<C2UIComboBox>(this, &C2UIComboBox::OnEditPreChange));
        m_pEdit->SetMessageHandler(UIMSG_VALUE_CHANGED,
                                   new C2FuncPostHFSpec<C2UIComboBox>(this, &C2UIComboBox::OnEditChanged));
        m_pEdit->SetMessageHandler(UIMSG_ENTER, new C2FuncPostHFSpec<C2UIComboBox>(this, &C2UIComboBox::OnEditChanged));
        m_pEdit->SetMessageHandler(UIMSG_LEFT_CLICK,
                                   new C2FuncPostHFSpec<C2UIComboBox>(this, &C2UIComboBox::OnEditClick));
    }
    UpdateList(-1);
}

// Creates the list on first use and fits it under the combo box. A maximumHeight above 0 becomes
// the new limit, while -1 keeps the old one. Each call that gets past the window test ends with
// the list hidden, so adding or removing a row hides it too.
void C2UIComboBox::UpdateList(int32_t maximumHeight)
{
    C2Window* window = GetWindow();
    if (window == nullptr)
        return;
    const bool first = m_pList == nullptr;
    if (first)
    {
        m_pList = new C2UIListBox();
        window->AddElementInternal(m_pList);
        m_pList->SetManager(FindManager());
        m_pList->SetFont(14, 1, 0, 3);
        m_pList->SetDrawOrder(GetDrawOrder() + 1);
        m_pList->SetAlignment(m_nAlignment);
    }
    if (maximumHeight > 0)
        m_nMaxListHeight = static_cast<uint32_t>(maximumHeight);
    const int32_t content = m_pList->GetContentHeight();
    // The limit is unsigned, so it is cut to the int32_t maximum before the cast and cannot turn
    // negative. The smaller of limit and content wins: with a limit of 200, a content height of 60
    // gives 60 and one of 500 gives 200.
    int32_t height = static_cast<int32_t>(std::min<uint32_t>(m_nMaxListHeight, 0x7FFFFFFF));
    if (content <= height)
        height = content;
    float hx = 0.0f;
    auto hy = static_cast<float>(height);
    C2UI::LayoutToScreen(hx, hy, 17);
    const auto h = uiround::Trunc(hy);
    const C2Rect r = LayoutRectInWindow();
    // The list starts one unit below the combo box: a bottom of 130 and a height of 60 put it at
    // 131 to 191.
    m_pList->SetRect(C2Rect(r.left, r.bottom + 1, r.right, r.bottom + h + 1), true);
    if (first)
    {
        AddChild(m_pList);
        m_pList->SetMessageHandler(UIMSG_LIST_SELECTION,
                                   new C2FuncPostHFSpec<C2UIComboBox>(this, &C2UIComboBox::OnListSelection));
        for (EUIMsgType type : {UIMSG_LEFT_CLICK, UIMSG_LEFT_DOUBLE_CLICK, UIMSG_ENTER})
            m_pList->SetMessageHandler(type, new C2FuncPostHFSpec<C2UIComboBox>(this, &C2UIComboBox::OnListApply));
    }
    m_pList->SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
}

// Accepts changes the combo box makes itself even when it is not editable, which is why text
// writes raise m_bUpdatingText first.
bool C2UIComboBox::OnEditPreChange(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    return m_bUpdatingText || m_bEditable;
}

// Serves both a changed text and Enter in the edit part; each is passed on as a value change with
// the current text.
void C2UIComboBox::OnEditChanged(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    FirePostHandler(m_nElementId, UIMSG_VALUE_CHANGED, 0.0f, GetText(), 0);
}

void C2UIComboBox::OnEditClick(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    ToggleDropDown();
}

void C2UIComboBox::OnListSelection(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    UpdateShownText();
}

// The row has to be remembered before closing, as CloseDropDown reports and shows
// m_nRememberedIndex and not the list's selection.
void C2UIComboBox::OnListApply(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    m_nRememberedIndex = m_pList != nullptr ? m_pList->GetSelectedIndex() : -1;
    CloseDropDown(true);
}

// The flag must be up only during the SetProperty call: without it OnEditPreChange refuses the
// write when the box is not editable, and left up it would accept typed text as well.
void C2UIComboBox::WriteEditText(const C2String& text)
{
    if (m_pEdit == nullptr)
        return;
    m_bUpdatingText = true;
    m_pEdit->SetProperty(UIProp::Text, 0.0f, text.GetBuffer() != nullptr ? text.GetBuffer() : u"", 0);
    m_bUpdatingText = false;
}

// Opens the list, or applies and closes it when it is already open. With fewer than two rows there
// is nothing to choose between, so it stays closed.
void C2UIComboBox::ToggleDropDown()
{
    // A handler may remove this element: it is freed once this call is done.
    uidefer::Scope scope;
    if (m_pList == nullptr || m_pEdit == nullptr)
        return;
    if (m_bDropped)
    {
        CloseDropDown(true);
        return;
    }
    if (m_pList->GetCount() < 2)
        return;
    m_bDropped = true;
    TakeInputFocus();
    m_pList->SetProperty(UIProp::Visible, 0.0f, nullptr, 1);
    m_pEdit->ReleaseInputFocus();
    m_pList->TakeInputFocus();
    // Moving the pointer changes the list's selection, so a box that is not editable starts from
    // the remembered row each time it opens.
    if (!m_bEditable)
        m_pList->SetSelectedIndex(m_nRememberedIndex);
}

// Hides the list and, with apply set, reports the remembered row and writes its text. Without
// apply no message is sent from here and the edit part is left with the input focus, so callers
// that want it released do that themselves.
void C2UIComboBox::CloseDropDown(bool apply)
{
    // A handler may remove this element: it is freed once this call is done.
    uidefer::Scope scope;
    if (g_bComboClosing || m_pList == nullptr || m_pEdit == nullptr)
        return;
    g_bComboClosing = true;
    m_pEdit->ReleaseInputFocus();
    m_pList->SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
    m_pList->ReleaseInputFocus();
    g_bComboClosing = false;
    m_pEdit->TakeInputFocus();
    m_bDropped = false;
    if (!apply)
        return;
    // Going through int64_t keeps the sign: an index of -1 arrives with all 64 bits set and casts
    // back to -1. The message goes out before the text is written, so if the handler picks a row
    // with SetSelectedIndex, that row's text is the one written.
    FirePostHandler(m_nElementId, UIMSG_LIST_SELECTION, 0.0f, nullptr,
                    static_cast<uint64_t>(static_cast<int64_t>(m_nRememberedIndex)));
    WriteEditText(GetItemText(m_nRememberedIndex));
    m_pEdit->ReleaseInputFocus();
}

// Undoes what hovering did: text and list selection both return to the remembered row. The focus
// that CloseDropDown gave to the edit part is released as well.
void C2UIComboBox::CancelDropDown()
{
    // A handler may remove this element: it is freed once this call is done.
    uidefer::Scope scope;
    CloseDropDown(false);
    const C2String remembered = GetItemText(m_nRememberedIndex);
    SetText(remembered.GetBuffer() != nullptr ? remembered.GetBuffer() : u"");
    ReleaseInputFocus();
    if (m_pEdit != nullptr)
        m_pEdit->ReleaseInputFocus();
    if (m_pList != nullptr)
        m_pList->SetSelectedIndex(m_nRememberedIndex);
}

// Shows the selected row in the edit part while the pointer moves over the list. An editable box
// is left out, as this would overwrite what the user typed.
void C2UIComboBox::UpdateShownText()
{
    if (m_pList == nullptr || m_pEdit == nullptr || m_bEditable)
        return;
    const C2String text = GetItemText(m_pList->GetSelectedIndex());
    if (!text.Equals(m_pEdit->GetText()))
        WriteEditText(text);
}

// While the list is visible, moving over a row selects it and a click outside cancels. While it is
// hidden, the combo box gives up the input focus on each update.
void C2UIComboBox::Update(float /*frameTime*/, const C2MouseParams* mouse)
{
    // A handler may remove this element: it is freed once this call is done.
    uidefer::Scope scope;
    if (m_pList == nullptr)
        return;
    if (m_pList->IsEffectivelyVisible())
    {
        if (mouse == nullptr)
            return;
        const C2Rect& r = m_pList->GetScreenRect();
        // The left and top edges belong to the list, the right and bottom ones do not: with edges
        // at 100 and 200, an x of 100 is inside and 200 is outside.
        const bool inside = static_cast<float>(r.left) <= mouse->x && mouse->x < static_cast<float>(r.right) &&
                            static_cast<float>(r.top) <= mouse->y && mouse->y < static_cast<float>(r.bottom);
        if (inside)
        {
            const int32_t row = m_pList->RowAtY(mouse->y);
            if (row != m_pList->GetSelectedIndex())
                m_pList->SetSelectedIndex(row);
        }
        else if (mouse->bClicked[0])
            CancelDropDown();
    }
    else
        ReleaseInputFocus();
}

bool C2UIComboBox::HandleKey(int32_t message, uint64_t keyCode, int64_t /*value*/)
{
    if (message == kComboKeyDown && keyCode == kComboEscape && m_bInputFocus)
    {
        CancelDropDown();
        return true;
    }
    return false;
}

void C2UIComboBox::Move(float dx, float dy)
{
    // The combo box's own rectangle stays: the list reopens below it.
    if (m_pEdit != nullptr)
        m_pEdit->Move(dx, dy);
    if (m_pList != nullptr)
        m_pList->Move(dx, dy);
}

void C2UIComboBox::SetFont(uint32_t size, uint32_t fontType, uint32_t flags, uint32_t weight)
{
    if (m_pEdit != nullptr && m_pList != nullptr)
    {
        m_pList->SetFont(size, fontType, flags, weight);
        m_pEdit->SetFont(size, fontType, flags, weight);
    }
}

// The flags are also stored, so parts made later in SetRect and UpdateList start with them.
void C2UIComboBox::SetAlignment(uint32_t flags)
{
    m_nAlignment = flags;
    if (m_pEdit != nullptr)
        m_pEdit->SetAlignment(flags);
    if (m_pList != nullptr)
        m_pList->SetAlignment(flags);
}

const char16_t* C2UIComboBox::GetText()
{
    return m_pEdit != nullptr ? m_pEdit->GetText() : nullptr;
}

// Only the text is written here; the list's selection and the remembered row do not follow it.
// Null leaves the text as it is.
void C2UIComboBox::SetText(const char16_t* text)
{
    if (m_pEdit == nullptr || text == nullptr || m_pEdit->GetTextUnits() == text)
        return;
    m_bUpdatingText = true;
    m_pEdit->SetProperty(UIProp::Text, 0.0f, text, 0);
    m_bUpdatingText = false;
}

// The open list lies below the combo box's own rectangle, so it is tested separately, and only
// while dropped.
bool C2UIComboBox::HitTest(const C2MouseParams* mouse)
{
    if (C2UIElement::HitTest(mouse))
        return true;
    return m_bDropped && m_pList != nullptr && m_pList->HitTest(mouse);
}

// Gives -1 before the list exists. UpdateList follows each change of rows because the list's
// height depends on its content.
int32_t C2UIComboBox::AddItem(const char16_t* text, int32_t value)
{
    if (m_pList == nullptr)
        return -1;
    const int32_t index = m_pList->AddLine(text, value);
    UpdateList(-1);
    return index;
}

int32_t C2UIComboBox::InsertItem(int32_t index, const char16_t* text)
{
    if (m_pList == nullptr)
        return -1;
    const int32_t at = m_pList->InsertLine(index, text, 0);
    UpdateList(-1);
    return at;
}

int32_t C2UIComboBox::RemoveItem(int32_t index)
{
    if (m_pList == nullptr)
        return -1;
    const int32_t result = m_pList->RemoveLine(index);
    UpdateList(-1);
    return result;
}

void C2UIComboBox::Clear()
{
    if (m_pList == nullptr)
        return;
    m_pList->Clear();
    UpdateList(-1);
}

// Remembers the index as given, without a range check and even before the list exists. A box that
// is not editable then selects it on opening.
void C2UIComboBox::SetSelectedIndex(int32_t index)
{
    if (m_pList != nullptr)
        m_pList->SetSelectedIndex(index);
    m_nRememberedIndex = index;
}

// This is the list's current row, which follows the pointer while the list is open; the row last
// applied or set is m_nRememberedIndex.
int32_t C2UIComboBox::GetSelectedIndex() const
{
    return m_pList != nullptr ? m_pList->GetSelectedIndex() : -1;
}

int32_t C2UIComboBox::GetItemCount() const
{
    return m_pList != nullptr ? m_pList->GetCount() : 0;
}

int32_t C2UIComboBox::GetItemValue(int32_t index) const
{
    return m_pList != nullptr ? m_pList->GetLineValue(index) : 0;
}

void C2UIComboBox::SetItemValue(int32_t index, int32_t value)
{
    if (m_pList != nullptr)
        m_pList->SetLineValue(index, value);
}

// Returns a copy, or a default C2String when there is no list or the list has no text for the
// index, so callers need no null test on the list's pointer.
C2String C2UIComboBox::GetItemText(int32_t index) const
{
    const C2String* text = m_pList != nullptr ? m_pList->GetLineText(index) : nullptr;
    return text != nullptr ? *text : C2String();
}

// With several rows of the same value the lowest index is returned. Before the list exists
// GetItemCount is 0, so the loop body never reaches the null m_pList.
int32_t C2UIComboBox::FindValue(int32_t value) const
{
    for (int32_t i = 0; i < GetItemCount(); ++i)
    {
        if (m_pList->GetLineValue(i) == value)
            return i;
    }
    return -1;
}

int32_t C2UIComboBox::FindItem(int32_t start, const char16_t* text) const
{
    return m_pList != nullptr ? m_pList->FindLine(start, text) : -1;
}

int32_t C2UIComboBox::FindItemByPrefix(int32_t start, const char16_t* prefix) const
{
    return m_pList != nullptr ? m_pList->FindLineByPrefix(start, prefix) : -1;
}

void C2UIComboBox::SetListSkin(const char16_t* folder)
{
    if (m_pList != nullptr)
        m_pList->SetSkin(C2String(folder != nullptr ? folder : u""));
}

void C2UIComboBox::SetEditSkin(const char16_t* folder)
{
    if (m_pEdit != nullptr)
        m_pEdit->SetSkin(folder, nullptr);
}

void C2UIComboBox::SetEditable(bool editable)
{
    // Only "not editable" is ever stored.
    if (editable)
        return;
    m_bEditable = false;
    if (m_pEdit != nullptr)
        m_pEdit->SetProperty(UIProp::Marked, 0.0f, nullptr, 1);
}

bool C2UIComboBox::SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue)
{
    const auto number = static_cast<int32_t>(intValue);
    // Converting a NaN or an out-of-range float to int32_t is undefined, so those become -1. The
    // bound of 2.0e9 lies below the int32_t maximum of 2147483647; a value of 3.7 becomes row 3.
    const int32_t index = std::isfinite(value) && std::fabs(value) < 2.0e9f ? static_cast<int32_t>(value) : -1;
    switch (id)
    {
    case UIProp::Visible:
        if (m_pEdit != nullptr)
            m_pEdit->SetProperty(UIProp::Visible, 0.0f, nullptr, intValue);
        // The list is hidden even when the combo box is being shown, because opening it is left to
        // ToggleDropDown.
        if (m_pList != nullptr)
            m_pList->SetProperty(UIProp::Visible, 0.0f, nullptr, 0);
        return true;
    case UIProp::ForegroundColour:
        if (m_pEdit != nullptr)
            m_pEdit->SetProperty(id, value, text, intValue);
        if (m_pList != nullptr)
            m_pList->SetProperty(id, value, text, intValue);
        return true;
    case UIProp::PageStep:
    case UIProp::FocusedSelectionColour:
    case UIProp::UnfocusedSelectionColour:
        if (m_pList != nullptr)
            m_pList->SetProperty(id, value, text, intValue);
        return true;
    case UIProp::Select:
        SetSelectedIndex(index);
        return true;
    case UIProp::TakeInputFocus:
        CloseDropDown(false);
        return true;
    case UIProp::ReleaseInputFocus:
        // Closing hands the input focus to the edit part, so the release has to come after it.
        CloseDropDown(false);
        if (m_pEdit != nullptr)
            m_pEdit->SetProperty(UIProp::ReleaseInputFocus, 0.0f, nullptr, 0);
        return true;
    case UIProp::AddRow:
        AddItem(text, 0);
        return true;
    case UIProp::AddRowWithValue:
        AddItem(text, number);
        return true;
    case UIProp::SetRow:
        InsertItem(number, text);
        return true;
    case UIProp::RemoveRow:
        RemoveItem(number);
        return true;
    case UIProp::ClearRows:
        Clear();
        return true;
    // The row comes from the float argument and its new value from the integer one.
    case UIProp::RowValue:
        SetItemValue(index, number);
        return true;
    // Does not close the list: zero makes the box not editable, and any other number changes
    // nothing.
    case UIProp::CloseDropDown:
        SetEditable(intValue != 0);
        return true;
    default:
        return false;
    }
}

// Id 114 is answered through floatOut alone. The group after it is passed on to the list and
// returns false while there is none.
bool C2UIComboBox::GetPropertyEx(uint32_t id, float* floatOut, char16_t* text, int32_t size, uint64_t* valueOut)
{
    switch (id)
    {
    case 114:
        if (floatOut != nullptr)
            *floatOut = static_cast<float>(GetSelectedIndex());
        return true;
    case 92:
    case 131:
    case 132:
    case 138:
    case 139:
    case 140:
    case 142:
    case 143:
        return m_pList != nullptr && m_pList->GetProperty(id, floatOut, text, size, valueOut);
    case 149:
        if (valueOut != nullptr)
            *valueOut = 0;
        return true;
    default:
        return false;
    }
}
