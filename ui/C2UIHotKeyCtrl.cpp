/*
 * Shows a caption and a key combination inside a nine-part border, and lets the user replace the
 * combination by clicking the control and pressing a key. Update turns a click into input focus,
 * and that focus is the capture state: HandleKey acts only while it is held, and Capture gives it
 * up again. A newly stored key is followed by RefreshKeyText, so the drawn name keeps up with the
 * key and its modifier flags. ResetSize and SetRect rebuild the border parts.
 */
#include "ui/C2UIHotKeyCtrl.h"

#include "app/core/C2Mouse.h"
#include "foundation/GetText.h"
#include "render/deferred/C2FontHelper.h"
#include "ui/C2UI.h"
#include "ui/C2UIImage.h"
#include "ui/C2Window.h"
#include "ui/KeyText.h"
#include "ui/UIIds.h"

#include <algorithm>

namespace hotkeyctrl
{
constexpr int32_t kKeyDown = 256;
constexpr uint64_t kShift = 16;
constexpr uint64_t kCtrl = 17;
constexpr uint64_t kAlt = 18;
// The widest text a combination can need, measured once for the layout.
constexpr const char16_t* kWidestKeyText = u"Ctrl + Shift + Alt + Scroll Lock g";
// The order is the index order of m_pParts, and DrawContent picks parts by number: 0 and 1 are the
// left corners, 2 and 3 the right ones, then top, bottom, left, right and centre.
const char16_t* const kPartNames[C2UIHotKeyCtrl::kSkinParts] = {
    u"UpperLeft.tga", u"BottomLeft.tga", u"UpperRight.tga", u"BottomRight.tga", u"Upper.tga",
    u"Bottom.tga",    u"Left.tga",       u"Right.tga",      u"Center.tga"};
// DrawContent takes set 0 while the control has input focus and set 1 otherwise, so the order here
// matters. Joined with a part name, the first prefix gives a path ending in
// ActiveBorder_UpperLeft.tga.
const char16_t* const kSetPrefixes[3] = {u"UI\\Element\\HotKeyCtrl\\ActiveBorder_",
                                         u"UI\\Element\\HotKeyCtrl\\InactiveBorder_",
                                         u"UI\\Element\\HotKeyCtrl\\HotArea_"};

// A text property read into the caller's buffer: at most size / 2 - 1 units, terminated.
void CopyOut(const C2String& from, char16_t* text, int32_t size)
{
    if (text == nullptr || size < 2)
        return;
    // The size counts bytes at two per unit, and one unit is kept for the terminator: 64 bytes
    // leave room for 31 units, 2 bytes for the terminator alone.
    const int32_t room = size / 2 - 1;
    const int32_t count = std::min(room, from.GetLength());
    for (int32_t i = 0; i < count; ++i)
        text[i] = from.GetAt(i);
    text[count] = 0;
}
} // namespace hotkeyctrl

C2UIHotKeyCtrl::C2UIHotKeyCtrl()
{
    m_nKind = UIKIND_HOT_KEY_CTRL;
}

C2UIHotKeyCtrl::~C2UIHotKeyCtrl()
{
    DeleteSkin();
}

// Clears each slot after the delete, so the destructor or another CreateSkin can run this again
// without freeing a part twice.
void C2UIHotKeyCtrl::DeleteSkin()
{
    for (auto& set : m_pParts)
    {
        for (C2UIImage*& part : set)
        {
            delete part;
            part = nullptr;
        }
    }
}

void C2UIHotKeyCtrl::CreateSkin()
{
    using namespace hotkeyctrl;
    // Every new placement makes a new set; the old one goes first.
    DeleteSkin();
    C2Window* window = GetWindow();
    for (int32_t set = 0; set < 3; ++set)
    {
        for (int32_t i = 0; i < kSkinParts; ++i)
        {
            auto* part = new C2UIImage();
            part->SetManager(FindManager());
            part->SetRect(C2Rect(0, 0, 10, 10), true);
            const C2String path = C2String(kSetPrefixes[set]) + kPartNames[i];
            part->SetImage(path.GetBuffer(), false);
            if (window != nullptr)
                part->AttachToWindow(window, GetElementId());
            m_pParts[set][i] = part;
        }
    }
}

void C2UIHotKeyCtrl::ResetSize(const C2Rect& rect, uint32_t flags)
{
    C2UIElement::ResetSize(rect, flags);
    CreateSkin();
}

void C2UIHotKeyCtrl::SetRect(const C2Rect& rect, bool flag)
{
    C2UIElement::SetRect(rect, flag);
    CreateSkin();
}

uint32_t C2UIHotKeyCtrl::GetHotKey() const
{
    return MakeHotKey(m_nKey, m_bCtrl, m_bAlt, m_bShift);
}

void C2UIHotKeyCtrl::RefreshKeyText()
{
    GetKeyComboText(m_KeyText, hotkeyctrl::kKeyDown, m_nKey, m_bCtrl, m_bAlt, m_bShift);
    m_nTextOffset = 0;
    if (m_nTextWidth == 0)
        return;
    float extent[2] = {0.0f, 0.0f};
    if (C2FontHelper* font = GetFont(); font != nullptr && m_KeyText.GetLength() > 0)
        font->MeasureText(m_KeyText.GetBuffer(), extent);
    m_nTextOffset = (m_nTextWidth - static_cast<int32_t>(extent[0])) / 2;
}

void C2UIHotKeyCtrl::SetHotKey(uint16_t key, bool ctrl, bool alt, bool shift)
{
    if (key == m_nKey && ctrl == m_bCtrl && alt == m_bAlt && shift == m_bShift)
        return;
    m_nKey = key;
    m_bCtrl = ctrl;
    m_bAlt = alt;
    m_bShift = shift;
    RefreshKeyText();
}

bool C2UIHotKeyCtrl::GetPropertyEx(uint32_t id, float* floatOut, char16_t* text, int32_t size, uint64_t* valueOut)
{
    switch (id)
    {
    // This id yields the caption; the name of the key combination goes out under SecondKeyText.
    case UIProp::GetKeyText:
        hotkeyctrl::CopyOut(m_Caption, text, size);
        return true;
    case UIProp::GetHotKey:
        if (floatOut != nullptr)
            *floatOut = static_cast<float>(GetHotKey());
        if (valueOut != nullptr)
            *valueOut = GetHotKey();
        return true;
    case UIProp::SecondKeyText:
        hotkeyctrl::CopyOut(m_KeyText, text, size);
        return true;
    default:
        return false;
    }
}

bool C2UIHotKeyCtrl::SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue)
{
    switch (id)
    {
    case UIProp::Enabled:
    case UIProp::DisabledColour:
        for (auto& set : m_pParts)
            for (C2UIImage* part : set)
                if (part != nullptr)
                    part->SetProperty(id, value, text, intValue);
        return false;
    case UIProp::KeyText:
        m_Caption = text != nullptr ? text : u"";
        return true;
    case UIProp::HotKey: {
        bool ctrl = false, alt = false, shift = false;
        // The packed code is split into key and modifiers, and only the low 16 bits of the key are
        // kept. Unlike Capture, this path fires no handler.
        const uint64_t key = SplitHotKey(static_cast<uint32_t>(intValue), ctrl, alt, shift);
        m_nKey = static_cast<uint16_t>(key & 0xFFFF);
        m_bCtrl = ctrl;
        m_bAlt = alt;
        m_bShift = shift;
        RefreshKeyText();
        return true;
    }
    default:
        return false;
    }
}

void C2UIHotKeyCtrl::Update(float, const C2MouseParams* mouse)
{
    if (mouse == nullptr || !IsEffectivelyEnabled())
        return;
    if (!mouse->bClicked[0] && !mouse->bDoubleClicked[0])
        return;
    const C2Rect& r = m_ScreenRect;
    // Left and top count as inside, right and bottom do not: with left 10 and right 110, x = 109.5
    // hits and x = 110 misses.
    const bool inside = mouse->x >= static_cast<float>(r.left) && mouse->x < static_cast<float>(r.right) &&
                        mouse->y >= static_cast<float>(r.top) && mouse->y < static_cast<float>(r.bottom);
    if (inside)
        TakeInputFocus();
    else if (m_bInputFocus)
        ReleaseInputFocus();
}

bool C2UIHotKeyCtrl::HandleKey(int32_t message, uint64_t keyCode, int64_t)
{
    using namespace hotkeyctrl;
    if (!m_bInputFocus || message != kKeyDown)
        return false;
    // A modifier pressed alone must not end the capture. Its state is read when the next ordinary
    // key arrives, so Ctrl held with K stores K with Ctrl set.
    if (keyCode == kShift || keyCode == kCtrl || keyCode == kAlt)
        return false;
    Capture(static_cast<uint16_t>(keyCode & 0xFFFF), IsCtrlKeyDown(), IsAltKeyDown(), IsShiftKeyDown());
    return true;
}

// Offers the packed code to the pre-handler while the members still hold the old combination. If
// the handler clears allow, the old key stays and no post-handler runs; in both cases the capture
// ends.
void C2UIHotKeyCtrl::Capture(uint16_t key, bool ctrl, bool alt, bool shift)
{
    const uint32_t code = MakeHotKey(key, ctrl, alt, shift);
    bool allow = true;
    FirePreHandler(m_nElementId, UIMSG_VALUE_CHANGED, 0.0f, nullptr, code, allow);
    if (allow)
    {
        m_nKey = key;
        m_bCtrl = ctrl;
        m_bAlt = alt;
        m_bShift = shift;
        FirePostHandler(m_nElementId, UIMSG_VALUE_CHANGED, 0.0f, nullptr, code);
    }
    RefreshKeyText();
    ReleaseInputFocus();
}

bool C2UIHotKeyCtrl::DrawContent()
{
    if (!IsEffectivelyVisible())
        return true;
    C2FontHelper* font = GetFont();
    const C2Rect& r = m_ScreenRect;
    // A width of 0 means not measured yet, so this waits for the first draw with a font. In a
    // rectangle 60 high with text 16 high, the area starts 12 below the top and is 36 high.
    if (m_nTextWidth == 0 && font != nullptr)
    {
        float extent[2] = {0.0f, 0.0f};
        font->MeasureText(hotkeyctrl::kWidestKeyText, extent);
        m_nTextWidth = static_cast<int32_t>(extent[0]);
        m_nTextHeight = static_cast<int32_t>(extent[1]);
        m_HotArea.left = r.right - m_nTextWidth - 30;
        m_HotArea.right = r.right - 20;
        m_HotArea.top = r.top + (r.bottom - r.top - m_nTextHeight - 20) / 2;
        m_HotArea.bottom = m_HotArea.top + m_nTextHeight + 20;
        RefreshKeyText();
    }
    C2UIImage* const* parts = m_pParts[m_bInputFocus ? 0 : 1];
    // The corners are passed row by row although they are stored column by column, hence 0, 2, 1,
    // 3.
    LayoutNineSliceFrame(r, parts[0], parts[2], parts[1], parts[3], parts[4], parts[5], parts[6], parts[7], parts[8]);
    for (int32_t i = 0; i < kSkinParts; ++i)
        if (parts[i] != nullptr)
            parts[i]->DrawContent();
    if (font == nullptr)
        return true;
    const uint32_t colour = GetDrawColour(m_nForegroundColour);
    QueueText(static_cast<float>(r.left + 5), static_cast<float>(m_HotArea.top + 10), colour, m_Caption.GetBuffer(),
              1.0f);
    const C2String shown = m_bInputFocus ? C2String(::GetText(u"common.please_press_a_key")) : m_KeyText;
    float extent[2] = {0.0f, 0.0f};
    if (shown.GetLength() > 0)
        font->MeasureText(shown.GetBuffer(), extent);
    const float x = static_cast<float>(r.left + r.right) * 0.5f - extent[0] * 0.5f;
    const float y = static_cast<float>(r.top + r.bottom) * 0.5f - extent[1] * 0.5f;
    QueueText(x, y, colour, shown.GetBuffer() != nullptr ? shown.GetBuffer() : u"", 1.0f);
    return true;
}
