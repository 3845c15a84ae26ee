/*
 * Draws a gamepad hint from two child elements, an image and a text, which are built on first need
 * and then placed again by each update. A glyph code selects a texture whose size is fitted to the
 * height of the button, so the rectangle has to be set before the code. Setting a new rectangle
 * clears the code, and with code 0 the picture is not drawn. The free functions at the end style
 * such a button, add one to a window and swap its glyph together with its message handler.
 */
#include "ui/C2UI_XBOXButton.h"

#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "foundation/NamedColors.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/deferred/C2FontHelper.h"
#include "ui/C2UI.h"
#include "ui/C2UIFunctors.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/C2Window.h"

#include <algorithm>
#include <cmath>

namespace
{
// These are sums of the flag bits that LayoutParts tests: 12 is 4 + 8, centred both ways, and 17
// is 1 + 16, left and top.
constexpr uint32_t kGlyphCentred = 12;
constexpr uint32_t kGlyphTopLeft = 17;
constexpr int32_t kGlyphGap = 5;
constexpr int32_t kGlyphNamedColour = 141;
// X, Y, A and B: the messages a rebound glyph button may have carried.
constexpr EUIMsgType kGlyphFaceMessages[] = {static_cast<EUIMsgType>(185), static_cast<EUIMsgType>(186),
                                            static_cast<EUIMsgType>(187), static_cast<EUIMsgType>(188)};
} // namespace

C2UI_XBOXButton::C2UI_XBOXButton()
{
    m_nKind = UIKIND_GAMEPAD_BUTTON;
}

C2UI_XBOXButton::~C2UI_XBOXButton()
{
    // Each part is unhooked from the child list before it is deleted, so the base class is not
    // left with a pointer to freed memory. The raw pointer is copied first because the member is
    // cleared before the delete.
    if (m_pGlyph != nullptr)
    {
        C2UIImage* glyph = m_pGlyph;
        RemoveChild(glyph);
        m_pGlyph = nullptr;
        delete glyph;
    }
    if (m_pLabel != nullptr)
    {
        C2UIText* label = m_pLabel;
        RemoveChild(label);
        m_pLabel = nullptr;
        delete label;
    }
}

// Codes 28 and 29 share one picture. Gaps in the numbering, such as 0 or 19 to 22, give null,
// which SetGlyph takes as a request to change nothing.
const char16_t* C2UI_XBOXButton::GlyphName(int32_t code)
{
    switch (code)
    {
    case 4:
        return u"LT";
    case 5:
        return u"RT";
    case 6:
        return u"dpad_left";
    case 7:
        return u"dpad_right";
    case 8:
        return u"dpad_up";
    case 9:
        return u"dpad_down";
    case 10:
        return u"LB";
    case 11:
        return u"RB";
    case 12:
        return u"start";
    case 13:
        return u"back";
    case 14:
        return u"RThumb";
    case 15:
        return u"y";
    case 16:
        return u"b";
    case 17:
        return u"a";
    case 18:
        return u"x";
    case 23:
        return u"LThumb";
    case 24:
        return u"hold_x";
    case 25:
        return u"hold_y";
    case 28:
    case 29:
        return u"hold_back";
    default:
        return nullptr;
    }
}

// Creates whichever part is still missing, so it can be called repeatedly at no cost beyond two
// tests. The setters call it before they touch a part. Parts built before the button has its
// window are given the right one later by OnAttach.
void C2UI_XBOXButton::EnsureParts()
{
    if (m_pLabel == nullptr)
    {
        auto* label = new C2UIText();
        label->SetManager(GetManager());
        label->SetRect(m_LayoutRect);
        label->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, m_nForegroundColour);
        label->SetShadowColour(m_nTextBackColour);
        label->SetAlignment(kGlyphCentred);
        label->AttachToWindow(GetWindow(), m_nElementId);
        label->SetLinkedElement(this);
        AddChild(label);
        m_pLabel = label;
    }
    if (m_pGlyph == nullptr)
    {
        auto* glyph = new C2UIImage();
        glyph->SetManager(GetManager());
        glyph->SetTooltip(0, 17, nullptr);
        glyph->SetImageById(u"WhiteTexture", static_cast<int32_t>(HashName(u"White texture")), false);
        // The glyph starts as a square as high as the button: a rectangle 120 wide and 32 high
        // gives 32 by 32. SetGlyph replaces this once it can read the size of a texture.
        const int32_t h = m_LayoutRect.bottom - m_LayoutRect.top;
        glyph->SetRect(C2Rect(0, 0, h, h));
        glyph->SetAlignment(kGlyphCentred);
        glyph->AttachToWindow(GetWindow(), m_nElementId);
        glyph->SetLinkedElement(this);
        AddChild(glyph);
        m_pGlyph = glyph;
    }
}

void C2UI_XBOXButton::SetGlyph(int32_t code)
{
    // An unchanged code returns before any texture work, so repeated calls are cheap. For the same
    // reason SetRect and ResetSize zero the stored code; otherwise the same glyph would not be
    // fitted to the new height.
    if (code == m_nGlyphCode)
        return;
    EnsureParts();
    if (code == 0)
    {
        // The image keeps its last texture and size; Draw skips it because the code is 0.
        m_nGlyphCode = 0;
        return;
    }
    const char16_t* name = GlyphName(code);
    // An unknown code leaves both the old picture and the old code in place.
    if (name == nullptr)
        return;
    const C2String path = C2String(u"UI\\Common\\XBOX\\Buttons\\") + C2String(name) + C2String(u".tga");
    m_pGlyph->SetImage(path.GetBuffer(), false);
    uint32_t w = 0;
    uint32_t h = 0;
    // A size that reads as 0 is no size: the glyph keeps its square.
    if (GetTextureImageSize(GetBaseDirectory() + path, w, h) == 0 && w > 0 && h > 0)
    {
        // The longer side of the texture is fitted to the button's height and the proportions are
        // kept. With a height of 32 and a texture of 128 by 64 the scale is 0.25 and the glyph
        // becomes 32 by 16.
        const double scale = static_cast<double>(m_LayoutRect.bottom - m_LayoutRect.top) / std::max(w, h);
        const auto side = [scale](uint32_t v) {
            // The clamp comes before the cast because converting a double that does not fit an
            // int32_t is undefined behaviour.
            const double scaled = std::trunc(static_cast<double>(v) * scale);
            return static_cast<int32_t>(std::clamp(scaled, -1.0e9, 1.0e9));
        };
        m_pGlyph->SetRect(C2Rect(0, 0, side(w), side(h)));
    }
    m_nGlyphCode = code;
}

void C2UI_XBOXButton::SetGlyphFirst(bool first)
{
    m_bGlyphFirst = first;
    EnsureParts();
}

void C2UI_XBOXButton::SetLabelText(const char16_t* text)
{
    EnsureParts();
    m_pLabel->SetText(text);
}

// Treats glyph, gap and label as one row, aligns that row in the rectangle by the anchor flags,
// then places both parts by their top-left corners. It measures the text anew on each call, so a
// changed text or font needs no separate notice.
void C2UI_XBOXButton::LayoutParts()
{
    if (m_pLabel == nullptr || m_pGlyph == nullptr)
        return;
    const C2Rect& box = m_LayoutRect;
    const int32_t width = box.right - box.left;
    const int32_t height = box.bottom - box.top;
    // In a square button both parts go to the same corner, with no row and no gap.
    if (width == height)
    {
        m_pGlyph->SetPosition(static_cast<float>(box.left), static_cast<float>(box.top), kGlyphTopLeft);
        m_pLabel->SetPosition(static_cast<float>(box.left), static_cast<float>(box.top), kGlyphTopLeft);
        return;
    }
    // The extent stays 0 without a font or text. The gap still counts in the row, so a lone glyph
    // is not centred exactly.
    float extent[2] = {0.0f, 0.0f};
    C2FontHelper* font = m_pLabel->GetFont();
    const char16_t* text = m_pLabel->GetText();
    if (font != nullptr && text != nullptr && text[0] != 0)
    {
        font->MeasureText(text, extent);
        C2UI::ScreenToLayout(extent[0], extent[1], kGlyphTopLeft);
    }
    // A negative measurement becomes 0, and the upper bound keeps the cast to int32_t in range.
    const int32_t tw = static_cast<int32_t>(std::clamp(extent[0], 0.0f, 1.0e6f));
    const int32_t th = static_cast<int32_t>(std::clamp(extent[1], 0.0f, 1.0e6f));
    const C2Rect& glyphRect = m_pGlyph->GetLayoutRect();
    const int32_t gw = glyphRect.right - glyphRect.left;
    const int32_t gh = glyphRect.bottom - glyphRect.top;
    const int32_t total = tw + kGlyphGap + gw;
    const int32_t cx = box.left + width / 2;
    const int32_t cy = box.top + height / 2;
    int32_t x0 = 0;
    int32_t x1 = 0;
    if ((m_nAnchorFlags & 1) != 0)
    {
        x0 = box.left;
        x1 = x0 + gw + kGlyphGap + tw;
    }
    else if ((m_nAnchorFlags & 4) != 0)
    {
        // With the centre at 200, a text 51 wide and a glyph 32 wide, the total is 88 and the row
        // runs from 156 to 244. Glyph first puts the glyph at 156 and the label at 193; label
        // first puts the label at 156 and the glyph at 212.
        x0 = cx - total / 2;
        x1 = cx + total / 2;
    }
    else
    {
        x1 = box.right;
        x0 = box.right - total;
    }
    int32_t glyphY = 0;
    int32_t labelY = 0;
    if ((m_nAnchorFlags & 0x10) != 0)
    {
        glyphY = box.top;
        labelY = box.top;
    }
    else if ((m_nAnchorFlags & 8) != 0)
    {
        // Each part is centred by its own height, so a low text sits level with the middle of a
        // taller glyph.
        glyphY = cy - gh / 2;
        labelY = cy - th / 2;
    }
    else
    {
        glyphY = box.bottom - gh;
        labelY = box.bottom - th;
    }
    int32_t glyphX = 0;
    int32_t labelX = 0;
    if (m_bGlyphFirst)
    {
        glyphX = x0;
        labelX = x0 + gw + kGlyphGap;
    }
    else
    {
        labelX = x0;
        glyphX = x1 - gw;
    }
    // The coordinates above are top-left corners, so the centred alignment that EnsureParts gave
    // the label has to be replaced here.
    m_pLabel->SetAlignment(kGlyphTopLeft);
    m_pLabel->SetPosition(static_cast<float>(labelX), static_cast<float>(labelY), kGlyphTopLeft);
    m_pGlyph->SetPosition(static_cast<float>(glyphX), static_cast<float>(glyphY), kGlyphTopLeft);
}

void C2UI_XBOXButton::Update(float /*frameTime*/, const C2MouseParams* /*mouse*/)
{
    // The parts must exist first, since LayoutParts returns at once when either is null.
    EnsureParts();
    LayoutParts();
}

void C2UI_XBOXButton::OnAttach()
{
    // Both parts take the window and element id of the button itself. The casts give the list one
    // element type; two different pointer types would not deduce.
    for (C2UIElement* part : {static_cast<C2UIElement*>(m_pGlyph), static_cast<C2UIElement*>(m_pLabel)})
    {
        if (part == nullptr)
            continue;
        part->AttachToWindow(GetWindow(), m_nElementId);
        part->OnAttach();
    }
}

void C2UI_XBOXButton::Draw()
{
    if (!IsEffectivelyVisible())
        return;
    if (m_pLabel != nullptr)
        m_pLabel->Draw();
    if (m_pGlyph != nullptr && m_nGlyphCode != 0)
        m_pGlyph->Draw();
}

// Both arguments are ignored and the rectangle becomes empty. Its width then equals its height, so
// LayoutParts takes the square branch until SetRect gives a real size.
void C2UI_XBOXButton::ResetSize(const C2Rect& /*rect*/, uint32_t /*flags*/)
{
    m_LayoutRect = C2Rect(0, 0, 0, 0);
    m_nGlyphCode = 0;
    UpdateLayout();
}

// After this the glyph is not drawn until SetGlyph is called again, so a caller that moves a
// button this way must also set its code again.
void C2UI_XBOXButton::SetRect(const C2Rect& rect, bool /*flag*/)
{
    m_LayoutRect = rect;
    UpdateLayout();
    // The glyph is fitted to the height: the same code loads again after a new rectangle.
    m_nGlyphCode = 0;
}

void C2UI_XBOXButton::MoveTo(const C2Point& point, uint32_t alignment)
{
    m_LayoutRect.AlignTo(point, alignment);
    UpdateLayout();
    // The parts follow at once, but this placing is temporary: the next Update puts them back in
    // their row.
    if (m_pGlyph != nullptr)
        m_pGlyph->MoveTo(point, alignment);
    if (m_pLabel != nullptr)
        m_pLabel->MoveTo(point, alignment);
}

void C2UI_XBOXButton::SetFont(uint32_t size, uint32_t fontType, uint32_t flags, uint32_t weight)
{
    EnsureParts();
    m_pLabel->SetFont(size, fontType, flags, weight);
}

void C2UI_XBOXButton::SetAlignment(uint32_t flags)
{
    SetAnchorRecursive(flags);
}

bool C2UI_XBOXButton::HitTest(const C2MouseParams* /*mouse*/)
{
    return false;
}

bool C2UI_XBOXButton::GetPropertyEx(uint32_t id, float* floatOut, char16_t* text, int32_t size,
                                    uint64_t* valueOut)
{
    if (id == UIProp::ShownItem)
    {
        if (valueOut != nullptr)
            *valueOut = static_cast<uint64_t>(static_cast<int64_t>(m_nGlyphCode));
        if (floatOut != nullptr)
            *floatOut = static_cast<float>(m_nGlyphCode);
        return true;
    }
    if (id == UIProp::GetText)
        return m_pLabel != nullptr && m_pLabel->GetProperty(id, floatOut, text, size, valueOut);
    return false;
}

// Visibility and enabling go to the parts that exist at the time of the call. For the colour, the
// parts receive the button's stored m_nForegroundColour and not the value passed in.
bool C2UI_XBOXButton::SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue)
{
    switch (id)
    {
    case UIProp::Visible:
    case UIProp::Enabled:
        for (C2UIElement* part : {static_cast<C2UIElement*>(m_pGlyph), static_cast<C2UIElement*>(m_pLabel)})
        {
            if (part != nullptr)
                part->SetProperty(id, value, text, intValue);
        }
        return true;
    case UIProp::Text:
        SetLabelText(text);
        return true;
    case UIProp::ForegroundColour:
        for (C2UIElement* part : {static_cast<C2UIElement*>(m_pGlyph), static_cast<C2UIElement*>(m_pLabel)})
        {
            if (part != nullptr)
                part->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr, m_nForegroundColour);
        }
        return true;
    case UIProp::ShowItem:
        SetGlyph(static_cast<int32_t>(static_cast<int64_t>(intValue)));
        return true;
    default:
        return false;
    }
}

void ApplyGlyphButtonStyle(C2UI_XBOXButton* button, uint32_t fontSize, uint32_t colour)
{
    if (button == nullptr)
        return;
    // SetFont also creates the parts, so the colour set next finds both of them.
    button->SetFont(fontSize, 1, 0, 3);
    button->SetProperty(UIProp::ForegroundColour, 0.0f, nullptr,
                        colour != 0 ? colour : GetNamedColor(kGlyphNamedColour));
}

C2UI_XBOXButton* AddGlyphButton(C2Window* window, uint32_t control, const C2Rect& rect, int32_t glyph,
                                uint32_t fontSize, uint32_t alignment, uint32_t colour)
{
    // The order matters: adding the button gives it its manager and rectangle, styling then builds
    // the parts from these, and the glyph comes last because SetRect clears the code and the
    // scaling needs the height. The window owns the button, so the returned pointer must not be
    // deleted by the caller.
    auto* button = window->AddElementAt(new C2UI_XBOXButton(), control, rect);
    ApplyGlyphButtonStyle(button, fontSize, colour);
    button->SetAlignment(alignment);
    button->SetGlyph(glyph);
    return button;
}

// Takes ownership of the handler on every path: it is either bound to the button or deleted here.
// A glyph code without a picture keeps the old picture, yet the face-button handlers are still
// removed. Bindings on messages outside that list are not touched.
void RebindGlyph(C2UI_XBOXButton* button, int32_t glyph, C2FunctorPostHF* handler)
{
    if (button == nullptr)
    {
        delete handler;
        return;
    }
    button->SetGlyph(glyph);
    // Taking a binding off frees its functor only once the running dispatch returns.
    for (EUIMsgType type : kGlyphFaceMessages)
        button->SetMessageHandler(type, nullptr);
    const EUIMsgType type = GamepadButtonToUIMsgType(glyph);
    if (handler == nullptr)
        return;
    // A glyph that maps to no message has nothing to bind to, so the handler is freed here.
    if (type == UIMSG_NONE)
    {
        delete handler;
        return;
    }
    button->SetMessageHandler(type, handler);
}
