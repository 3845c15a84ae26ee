/*
 * Turns arrow clicks, wheel, gamepad buttons, thumb drags and track clicks into one integer value
 * within a range. SetRect picks the direction and, inside a window, builds the parts; Refresh then
 * measures the track between the arrows. Whatever changes the value ends in ApplyValue, which
 * clamps it, lets a handler refuse it, reports it and places the thumb from ThumbGeometry. Update
 * does the reverse, turning a mouse position back into a value, and relies on the track start and
 * thumb range that Refresh and ApplyValue left behind.
 */
#include "ui/C2UISlider.h"

#include "app/core/C2Mouse.h"
#include "foundation/BaseDirectory.h"
#include "foundation/GetText.h"
#include "ui/C2UI.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2Window.h"
#include "ui/UIRounding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// The thumb body is a long image of which only the thumb's length is shown.
constexpr int32_t kThumbImageLength = 1200;

// The arrow arrays are handed to SetIconImages in the order idle, rollover, press. In the thumb
// array, entry 0 is the long body, 1 the start cap and 2 the end cap; CreateParts relies on these
// positions.
struct SSliderSkin
{
    const char16_t* background;
    const char16_t* decrease[3];
    const char16_t* increase[3];
    const char16_t* thumb[3];
};

constexpr SSliderSkin kVerticalSkin = {
    u"ismetlodo_v.tga",
    {u"NyilFel_Idle.tga", u"NyilFel_Rollover.tga", u"NyilFel_Press.tga"},
    {u"NyilLe_Idle.tga", u"NyilLe_Rollover.tga", u"NyilLe_Press.tga"},
    {u"slider_v.tga", u"slider_v_top.tga", u"slider_v_bottom.tga"},
};
constexpr SSliderSkin kHorizontalSkin = {
    u"ismetlodo_h.tga",
    {u"NyilBal_Idle.tga", u"NyilBal_Rollover.tga", u"NyilBal_Press.tga"},
    {u"NyilJobb_Idle.tga", u"NyilJobb_Rollover.tga", u"NyilJobb_Press.tga"},
    {u"slider_h.tga", u"slider_h_left.tga", u"slider_h_right.tga"},
};

// Callers compute in 64 bits and narrow here, so INT32_MAX plus a step of 10 stays INT32_MAX and
// does not wrap to a negative number.
int32_t Saturate(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

int32_t SaturateDouble(double v)
{
    // NaN is the one value unequal to itself, and it becomes 0. The limits are tested before the
    // cast because converting an out-of-range double to an integer is undefined. What remains is
    // cut toward zero: 2.7 gives 2, -2.7 gives -2.
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}
} // namespace

C2UISlider::C2UISlider()
{
    m_nKind = UIKIND_SLIDER;
}

C2UISlider::~C2UISlider()
{
    // A window tearing down may have deleted an arrow first: its reference
    // let go of it then. A part still alive is the slider's even when the
    // slider's removal took it out of the children: it leaves the window too.
    C2Window* window = GetWindow();
    C2UIElement* parts[] = {m_pDecreaseArrow, m_pIncreaseArrow, m_pBackground,
                            m_pThumb,         m_pThumbStartCap, m_pThumbEndCap};
    for (C2UIElement* part : parts)
    {
        if (part == nullptr)
            continue;
        // The part leaves the window and the child list before it is deleted, while its pointer is
        // still valid.
        if (window != nullptr)
            window->DetachElement(part);
        RemoveChild(part);
        delete part;
    }
    // The label is not among the children, so it only has to leave the window. The slider owns it
    // from SetValueLabel on.
    if (m_pValueLabel != nullptr)
    {
        if (window != nullptr)
            window->DetachElement(m_pValueLabel);
        delete m_pValueLabel;
    }
}

// Numbers are returned through the float only; the text and integer outputs are left untouched. A
// known id returns true even when floatOut is null.
bool C2UISlider::GetPropertyEx(uint32_t id, float* floatOut, char16_t* /*text*/, int32_t /*size*/,
                               uint64_t* /*valueOut*/)
{
    int32_t number = 0;
    switch (id)
    {
    case UIProp::GetValue:
        number = m_nSliderValue;
        break;
    case UIProp::GetMinimum:
        number = m_nMinimum;
        break;
    case UIProp::GetMaximum:
        number = m_nMaximum;
        break;
    case UIProp::GetStep:
        number = m_nStep;
        break;
    case UIProp::GetSpan:
        number = m_nVisibleSpan;
        break;
    case UIProp::GetPageStep:
        number = m_nPageStep;
        break;
    default:
        return false;
    }
    if (floatOut != nullptr)
        *floatOut = static_cast<float>(number);
    return true;
}

bool C2UISlider::SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue)
{
    // Steps saturate: a value at the 32-bit limits must not wrap past the range.
    auto add = [this](int64_t delta) {
        // Only the 32-bit limits are kept here; the slider's range is enforced in ApplyValue. At
        // 95 with a step of 10 and a maximum of 100 the sum is 105, which ApplyValue cuts to 100.
        m_nSliderValue = Saturate(int64_t{m_nSliderValue} + delta);
        ApplyValue();
    };
    switch (id)
    {
    case UIProp::Visible:
    case UIProp::Enabled:
    case UIProp::Colour:
    case UIProp::DisabledColour:
    case UIProp::DimmedColour:
    case UIProp::Alpha:
    case UIProp::RenderFactor:
    {
        C2UIElement* parts[] = {m_pDecreaseArrow, m_pIncreaseArrow, m_pThumb, m_pThumbStartCap, m_pThumbEndCap,
                                m_pBackground};
        // The background stands last in the array so that a count of 5 leaves it out: it takes
        // colours and alpha, but not visibility or the enabled state.
        const size_t count = (id == UIProp::Visible || id == UIProp::Enabled) ? 5 : 6;
        for (size_t i = 0; i < count; ++i)
        {
            if (parts[i] != nullptr)
                parts[i]->SetProperty(id, value, text, intValue);
        }
        return true;
    }
    case UIProp::Value:
        // The value is read from the float argument, so a caller that fills only the integer sets
        // 0. The range must be set first: asking for 300 while the maximum is still 100 gives 100.
        m_nSliderValue = uiround::Trunc(value);
        ApplyValue();
        return true;
    case UIProp::Position:
        ApplyValue();
        PositionArrows();
        return true;
    case UIProp::TooltipText:
        m_TooltipTitle = C2String(text != nullptr ? text : u"");
        UpdateTooltip();
        return true;
    case UIProp::ScrollDown:
    case UIProp::StepUp:
        add(m_nStep);
        return true;
    case UIProp::ScrollUp:
    case UIProp::StepDown:
        // Widened before the sign change, because negating INT32_MIN does not fit in 32 bits.
        add(-int64_t{m_nStep});
        return true;
    case UIProp::Minimum:
        // A new limit can push the current value, in which case ApplyValue reports a change
        // although nobody set the value itself.
        m_nMinimum = uiround::Trunc(value);
        ApplyValue();
        return true;
    case UIProp::Maximum:
        m_nMaximum = uiround::Trunc(value);
        ApplyValue();
        return true;
    case UIProp::Step:
        // The step has no part in the thumb's size or place, so nothing is recomputed, unlike for
        // the span below.
        m_nStep = uiround::Trunc(value);
        return true;
    case UIProp::Span:
        m_nVisibleSpan = uiround::Trunc(value);
        ApplyValue();
        return true;
    case UIProp::PageStep:
        m_nPageStep = uiround::Trunc(value);
        return true;
    case UIProp::PageUp:
        add(m_nPageStep);
        return true;
    case UIProp::PageDown:
        add(-int64_t{m_nPageStep});
        return true;
    case UIProp::ToMinimum:
        m_nSliderValue = m_nMinimum;
        ApplyValue();
        return true;
    case UIProp::ToMaximum:
        m_nSliderValue = m_nMaximum;
        ApplyValue();
        return true;
    default:
        return false;
    }
}

// Lengths are taken on screen, to match the mouse coordinates used in Update. A missing part
// counts as 0, so the track is simply longer without arrows.
int32_t C2UISlider::AxisLength(const C2UIElement* element) const
{
    if (element == nullptr)
        return 0;
    const C2Rect& r = element->GetScreenRect();
    return m_bVertical ? r.bottom - r.top : r.right - r.left;
}

// The thumb is to its track as the span is to span plus range. A slider 200 long with two arrows
// of 20 has a track of 160; with a range of 0 to 300 and a span of 200 the share is 200 / 500 =
// 0.4 and the thumb is 64 long. The range is taken as an absolute distance, so a minimum above the
// maximum works as well.
void C2UISlider::ThumbGeometry(int64_t& trackLength, double& share, int64_t& thumbLength) const
{
    trackLength = int64_t{AxisLength(this)} - AxisLength(m_pDecreaseArrow) - AxisLength(m_pIncreaseArrow);
    const int64_t range = std::llabs(int64_t{m_nMaximum} - m_nMinimum);
    const int64_t denominator = int64_t{m_nVisibleSpan} + range;
    // An empty range or span leaves nothing to scroll: the thumb fills the track.
    share = (range == 0 || denominator <= 0) ? 1.0 : std::clamp(double(m_nVisibleSpan) / double(denominator), 0.0, 1.0);
    thumbLength = static_cast<int64_t>(share * static_cast<double>(std::max<int64_t>(trackLength, 0)));
    // A track of zero or negative length has a thumb length of 0 and passes this test too. A share
    // of 1.0 is how callers recognise a thumb that cannot move.
    if (thumbLength >= trackLength)
        share = 1.0;
}

// Takes a screen position, makes it relative to the window and converts it to layout units. The
// point is a local array passed by address, so it is valid only during the SetProperty call.
void C2UISlider::PlacePart(C2UIElement* part, int32_t screenX, int32_t screenY)
{
    if (part == nullptr)
        return;
    float x = static_cast<float>(screenX);
    float y = static_cast<float>(screenY);
    if (C2Window* window = GetWindow())
    {
        x -= window->GetScreenX();
        y -= window->GetScreenY();
    }
    C2UI::ScreenToLayout(x, y, 17);
    // The cross-axis coordinate is the slider's own layout one.
    if (m_bVertical)
        x = static_cast<float>(m_LayoutRect.left);
    else
        y = static_cast<float>(m_LayoutRect.top);
    const float point[2] = {x, y};
    part->SetProperty(UIProp::Position, 0.0f, nullptr, reinterpret_cast<uint64_t>(point));
}

void C2UISlider::ApplyValue()
{
    // The limits are ordered first because std::clamp needs the lower one before the higher, and
    // the minimum may be set above the maximum.
    m_nSliderValue = std::clamp(m_nSliderValue, std::min(m_nMinimum, m_nMaximum), std::max(m_nMinimum, m_nMaximum));
    if (m_nSliderValue != m_nLastValue)
    {
        const auto value = static_cast<float>(m_nSliderValue);
        const auto intValue = static_cast<uint64_t>(static_cast<int64_t>(m_nSliderValue));
        bool accepted = true;
        // The first handler may refuse the value, which puts the last accepted one back and skips
        // the report.
        FirePreHandler(m_nElementId, UIMSG_VALUE_CHANGED, value, nullptr, intValue, accepted);
        if (!accepted)
        {
            m_nSliderValue = m_nLastValue;
        }
        else
        {
            // Stored before the second handler runs: if that handler sets the same value again,
            // the nested call sees no change and does not report it once more.
            m_nLastValue = m_nSliderValue;
            FirePostHandler(m_nElementId, UIMSG_VALUE_CHANGED, value, nullptr, intValue);
        }
    }
    // From here on the work is done for an unchanged value too, since a new range, span or
    // position also moves the thumb. Before the thumb exists, changes are still reported and only
    // the placing is skipped.
    if (m_pValueLabel != nullptr)
        m_pValueLabel->SetProperty(UIProp::Text, 0.0f, FormatValue().GetBuffer(), 0);
    UpdateTooltip();
    if (m_pThumb == nullptr)
        return;

    int64_t trackLength = 0;
    double share = 1.0;
    int64_t thumbLength = 0;
    ThumbGeometry(trackLength, share, thumbLength);
    if (share >= 1.0)
        thumbLength = std::max<int64_t>(trackLength, 0);
    m_nThumbLength = Saturate(thumbLength);
    // This is the furthest start of the thumb, measured from the slider's own edge. With the track
    // starting at 20, a length of 160 and a thumb of 64 it is 116.
    m_nThumbRangeEnd = Saturate(int64_t{m_nTrackStart} + trackLength - thumbLength);
    // The body is much longer than the thumb, so only a fraction of it is shown: 64 of 1200 is
    // about 0.053.
    const int32_t ownLength = AxisLength(m_pThumb);
    const float visible =
        ownLength > 0 ? static_cast<float>(share * static_cast<double>(std::max<int64_t>(trackLength, 0)) / ownLength)
                      : 1.0f;
    m_pThumb->SetProperty(m_bVertical ? UIProp::FractionTop : UIProp::FractionLeft, visible, nullptr, 0);

    const int64_t range = std::llabs(int64_t{m_nMaximum} - m_nMinimum);
    int64_t thumbPos = m_nTrackStart;
    // The value's part of the range is mapped onto the thumb's travel: 150 out of 300, between 20
    // and 116, gives 20 + 96 * 150 / 300 = 68. Dividing last keeps the integer result from
    // collapsing to 0.
    if (range != 0 && share < 1.0)
        thumbPos += (int64_t{m_nThumbRangeEnd} - m_nTrackStart) * std::llabs(int64_t{m_nSliderValue} - m_nMinimum) / range;
    const C2Rect& s = m_ScreenRect;
    const int32_t pos = Saturate(thumbPos);
    const int32_t x = m_bVertical ? s.left : Saturate(int64_t{s.left} + pos);
    const int32_t y = m_bVertical ? Saturate(int64_t{s.top} + pos) : s.top;
    PlacePart(m_pThumb, x, y);
    PlacePart(m_pThumbStartCap, x, y);
    if (m_pThumbEndCap != nullptr)
    {
        // The end cap is placed from the visible part of the thumb, so the fraction and the
        // thumb's position must already be set. A thumb shown down to 150 with a cap 20 high puts
        // the cap at 131.
        const C2Rect& shown = m_pThumb->GetVisibleRect();
        const C2Rect& cap = m_pThumbEndCap->GetScreenRect();
        if (m_bVertical)
            PlacePart(m_pThumbEndCap, x, shown.bottom - (cap.bottom - cap.top) + 1);
        else
            PlacePart(m_pThumbEndCap, shown.right - (cap.right - cap.left) + 1, y);
    }
}

// Works in layout units, so it does not go through PlacePart. The increase arrow is set back from
// the far end by its own length: in a slider from 50 to 255 an arrow 20 high starts at 235.
void C2UISlider::PositionArrows()
{
    if (m_pDecreaseArrow == nullptr || m_pIncreaseArrow == nullptr)
        return;
    const C2Rect& r = m_LayoutRect;
    const float start[2] = {static_cast<float>(r.left), static_cast<float>(r.top)};
    m_pDecreaseArrow->SetProperty(UIProp::Position, 0.0f, nullptr, reinterpret_cast<uint64_t>(start));
    const C2Rect& arrow = m_pIncreaseArrow->GetLayoutRect();
    float end[2];
    if (m_bVertical)
    {
        end[0] = static_cast<float>(r.left);
        end[1] = static_cast<float>(r.bottom - (arrow.bottom - arrow.top));
    }
    else
    {
        end[0] = static_cast<float>(r.right - (arrow.right - arrow.left));
        end[1] = static_cast<float>(r.top);
    }
    m_pIncreaseArrow->SetProperty(UIProp::Position, 0.0f, nullptr, reinterpret_cast<uint64_t>(end));
}

C2String C2UISlider::FormatValue() const
{
    if (m_pValueFormatter != nullptr)
        return m_pValueFormatter(m_nSliderValue);
    // The longest int, -2147483648, takes 11 characters and a terminator, so 16 are enough. Digits
    // and the minus sign are ASCII and can be widened one by one.
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", m_nSliderValue);
    C2String text;
    for (const char* c = buffer; *c != '\0'; ++c)
        text += static_cast<char16_t>(*c);
    return text;
}

void C2UISlider::UpdateTooltip()
{
    if (m_pTooltip == nullptr)
        return;
    // The lines are rebuilt from nothing on each call, or every value change would add another.
    // The arrows get the title alone, without the value.
    ClearTooltip();
    C2UIIcon* arrows[] = {m_pDecreaseArrow, m_pIncreaseArrow};
    for (C2UIIcon* arrow : arrows)
    {
        if (arrow != nullptr)
            arrow->SetProperty(UIProp::TooltipText, 0.0f, m_bShowTitle ? m_TooltipTitle.GetBuffer() : u"", 0);
    }
    if (m_bShowTitle)
        AddTooltipLine(m_TooltipTitle.GetBuffer());
    if (m_bShowValue)
        AddTooltipLine(FormatValue().GetBuffer());
}

void C2UISlider::SetTooltipTitleById(uint32_t textKey)
{
    const char16_t* text = GetTextById(textKey);
    m_TooltipTitle = C2String(text != nullptr ? text : u"");
    UpdateTooltip();
}

void C2UISlider::SetValueLabel(C2UIElement* label)
{
    // Setting the same label again must stop here, since the code below would delete the very
    // element being kept. A null label just removes the old one.
    if (label == m_pValueLabel)
        return;
    if (m_pValueLabel != nullptr)
    {
        if (C2Window* window = GetWindow())
            window->DetachElement(m_pValueLabel);
        delete m_pValueLabel;
    }
    m_pValueLabel = label;
}

void C2UISlider::SetTooltip(uint32_t placementFlags, uint32_t anchorFlags, C2UIElement* anchor)
{
    C2UIElement::SetTooltip(placementFlags, anchorFlags, anchor);
    C2UIIcon* arrows[] = {m_pDecreaseArrow, m_pIncreaseArrow};
    // The arrows are anchored to the slider and not to the given anchor. Only arrows that exist by
    // now are covered, so this call belongs after a SetRect inside a window.
    for (C2UIIcon* arrow : arrows)
    {
        if (arrow != nullptr)
            arrow->SetTooltip(placementFlags, anchorFlags, this);
    }
    m_bShowTitle = true;
}

void C2UISlider::BindArrow(C2UIIcon* arrow, bool increase)
{
    arrow->SetMessageHandler(UIMSG_LEFT_CLICK,
                             new C2FuncPostHFSpec<C2UISlider>(this, increase ? &C2UISlider::OnIncreaseClick
                                                                             : &C2UISlider::OnDecreaseClick));
    arrow->SetMessageHandler(UIMSG_WHEEL_DOWN, new C2FuncPostHFSpec<C2UISlider>(this, &C2UISlider::OnWheelDown));
    arrow->SetMessageHandler(UIMSG_WHEEL_UP, new C2FuncPostHFSpec<C2UISlider>(this, &C2UISlider::OnWheelUp));
}

// Each part is made only while its pointer is null, so a later SetRect keeps the existing parts
// and their sizes. They start at the origin and get their real places from Refresh, ApplyValue and
// PositionArrows.
void C2UISlider::CreateParts(int32_t thickness)
{
    C2Window* window = GetWindow();
    const SSliderSkin& skin = m_bVertical ? kVerticalSkin : kHorizontalSkin;
    auto path = [this](const char16_t* file) { return m_SkinFolder + C2String(file); };
    const C2Rect square(0, 0, thickness, thickness);
    auto makeImage = [&](const char16_t* file, const C2Rect& rect) {
        auto* image = new C2UIImage();
        image->SetManager(FindManager());
        image->SetDrawOrder(GetDrawOrder());
        image->SetImage(path(file).GetBuffer(), false);
        image->AttachToWindow(window, 0);
        image->SetRect(rect);
        return image;
    };
    auto makeArrow = [&](const char16_t* const files[3], bool increase) {
        auto* arrow = new C2UIIcon(true);
        arrow->SetManager(FindManager());
        arrow->SetDrawOrder(GetDrawOrder());
        arrow->SetIconImages(path(files[0]).GetBuffer(), path(files[1]).GetBuffer(), path(files[2]).GetBuffer(),
                             false);
        BindArrow(arrow, increase);
        window->AddElementNoKey(arrow);
        arrow->SetRect(square);
        return arrow;
    };
    if (m_pBackground == nullptr)
        m_pBackground = makeImage(skin.background, square);
    if (m_pDecreaseArrow == nullptr)
        m_pDecreaseArrow = makeArrow(skin.decrease, false);
    if (m_pIncreaseArrow == nullptr)
        m_pIncreaseArrow = makeArrow(skin.increase, true);
    if (m_pThumb == nullptr)
        m_pThumb = makeImage(skin.thumb[0], m_bVertical ? C2Rect(0, 0, thickness, kThumbImageLength)
                                                        : C2Rect(0, 0, kThumbImageLength, thickness));
    if (m_pThumbStartCap == nullptr)
        m_pThumbStartCap = makeImage(skin.thumb[1], square);
    if (m_pThumbEndCap == nullptr)
        m_pThumbEndCap = makeImage(skin.thumb[2], square);
    C2UIElement* order[] = {m_pDecreaseArrow, m_pIncreaseArrow, m_pBackground,
                            m_pThumb,         m_pThumbStartCap, m_pThumbEndCap};
    for (C2UIElement* part : order)
        AddChild(part);
}

void C2UISlider::SetRect(const C2Rect& rect, bool flag)
{
    C2UIElement::SetRect(rect, flag);
    // A slider taller than wide is vertical; a square one counts as horizontal. The shorter side
    // becomes the thickness, which is also the side of the square arrows and caps.
    m_bVertical = m_LayoutRect.right - m_LayoutRect.left < m_LayoutRect.bottom - m_LayoutRect.top;
    const int32_t thickness =
        m_bVertical ? m_LayoutRect.right - m_LayoutRect.left : m_LayoutRect.bottom - m_LayoutRect.top;
    // The default folder is used only when none was chosen. The names are joined when parts are
    // made, so a folder set later does not change pictures already loaded.
    if (m_SkinFolder.GetLength() == 0)
        m_SkinFolder = GetBaseDirectory() + C2String(u"UI\\Element\\slider\\");
    // The parts live in the window: a slider without one makes none yet.
    if (GetWindow() == nullptr)
        return;
    CreateParts(thickness);
    SetMessageHandler(UIMSG_WHEEL_DOWN, new C2FuncPostHFSpec<C2UISlider>(this, &C2UISlider::OnWheelDown));
    SetMessageHandler(UIMSG_WHEEL_UP, new C2FuncPostHFSpec<C2UISlider>(this, &C2UISlider::OnWheelUp));
    // These passes come after CreateParts, since Refresh gives up without arrows and background,
    // and ApplyValue has no thumb to place before then.
    RefreshTree();
    UpdateLayout();
}

void C2UISlider::Refresh()
{
    if (m_pDecreaseArrow == nullptr || m_pIncreaseArrow == nullptr || m_pBackground == nullptr)
        return;
    const C2Rect& r = m_LayoutRect;
    const C2Rect& dec = m_pDecreaseArrow->GetLayoutRect();
    const C2Rect& inc = m_pIncreaseArrow->GetLayoutRect();
    const int32_t a = m_bVertical ? dec.bottom - dec.top : dec.right - dec.left;
    const int32_t b = m_bVertical ? inc.bottom - inc.top : inc.right - inc.left;
    const int64_t length = m_bVertical ? int64_t{r.bottom} - r.top : int64_t{r.right} - r.left;
    // When the arrows are longer than the slider, as with two of 20 in a length of 30, the earlier
    // track measures are kept.
    if (length - a - b < 0)
        return;
    if (m_bVertical)
        m_pBackground->SetRect(C2Rect(r.left, r.top + a, r.right, r.bottom - b));
    else
        m_pBackground->SetRect(C2Rect(r.left + a, r.top, r.right - b, r.bottom));
    // The background was laid out in layout units, but the track origin and start are kept in
    // screen units, as ApplyValue, DrawContent and Update add them to screen positions.
    const C2Rect& decScreen = m_pDecreaseArrow->GetScreenRect();
    m_nTrackOriginX = m_bVertical ? 0 : decScreen.right - decScreen.left;
    m_nTrackOriginY = m_bVertical ? decScreen.bottom - decScreen.top : 0;
    m_nTrackStart = AxisLength(m_pDecreaseArrow);
    PositionArrows();
}

void C2UISlider::OnLayout(const C2Rect& /*rect*/)
{
    ApplyValue();
    PositionArrows();
}

void C2UISlider::OnAttach()
{
    if (m_pBackground != nullptr)
        m_pBackground->AttachToWindow(GetWindow(), 0);
}

void C2UISlider::OnTabPageChanged()
{
    // The arrows are added to the window as elements of their own, so the slider's tab page has to
    // be passed on to them.
    if (m_pDecreaseArrow != nullptr)
        m_pDecreaseArrow->SetTabPage(GetTabPage());
    if (m_pIncreaseArrow != nullptr)
        m_pIncreaseArrow->SetTabPage(GetTabPage());
}

bool C2UISlider::DrawContent()
{
    if (m_pBackground != nullptr)
    {
        // The background is placed anew at each draw, behind the arrow's length, and drawn first
        // so that the thumb and then its caps lie over it.
        PlacePart(m_pBackground, m_ScreenRect.left + m_nTrackOriginX, m_ScreenRect.top + m_nTrackOriginY);
        m_pBackground->Draw();
    }
    C2UIElement* parts[] = {m_pThumb, m_pThumbStartCap, m_pThumbEndCap};
    for (C2UIElement* part : parts)
    {
        if (part != nullptr)
            part->Draw();
    }
    // The class name is required: the slider's own UpdateTooltip takes no argument and hides the
    // inherited one.
    C2UIElement::UpdateTooltip(false);
    return true;
}

bool C2UISlider::HandleGamepadButton(int32_t message, int32_t button)
{
    C2UI* manager = FindManager();
    constexpr int32_t kGamepadKeyDown = 266;
    // Acts only while the slider has the focus. Each direction accepts two button numbers, and
    // buttons of the other axis give no change and fall through to the base class.
    if (manager != nullptr && manager->GetFocus() == this && message == kGamepadKeyDown)
    {
        int32_t change = 0;
        if (!m_bVertical && (button == 6 || button == 19))
            change = -1;
        else if (!m_bVertical && (button == 7 || button == 20))
            change = 1;
        else if (m_bVertical && (button == 8 || button == 22))
            change = 1;
        else if (m_bVertical && (button == 9 || button == 21))
            change = -1;
        if (change != 0)
        {
            SetPropertyEx(change > 0 ? UIProp::StepUp : UIProp::StepDown, 0.0f, nullptr, 0);
            return true;
        }
    }
    return C2UIElement::HandleGamepadButton(message, button);
}

bool C2UISlider::HitTest(const C2MouseParams* mouse)
{
    // During a drag the slider counts as hit wherever the mouse is, so leaving its narrow
    // rectangle does not end the drag.
    return C2UIElement::HitTest(mouse) || m_bDragging;
}

void C2UISlider::SetThroughWindow(uint32_t id, float value)
{
    SetProperty(id, value, nullptr, 0);
}

void C2UISlider::Update(float frameTime, const C2MouseParams* mouse)
{
    C2UI* manager = FindManager();
    if (mouse == nullptr || manager == nullptr || !IsEffectivelyVisible() || !IsEffectivelyEnabled())
        return;
    C2UIElement* hovered = manager->GetFocus();
    // Goes on only when the manager's focus is the slider, its thumb or one of its arrows, so two
    // sliders do not answer the same mouse.
    if (hovered != this && (hovered == nullptr || (hovered != m_pThumb && hovered != m_pDecreaseArrow &&
                                                   hovered != m_pIncreaseArrow)))
        return;
    // Capture can pass to another element without the button being released, and the drag ends
    // with it.
    if (m_bDragging && manager->GetCapturedElement() != this)
        m_bDragging = false;
    if (m_pThumb == nullptr)
        return;
    // Only the shown part of the thumb: the whole long image would cover the track.
    const C2Rect thumb = m_pThumb->GetVisibleRect();
    const float along = m_bVertical ? mouse->y : mouse->x;
    const int32_t start = m_bVertical ? m_ScreenRect.top : m_ScreenRect.left;
    const int32_t end = m_bVertical ? m_ScreenRect.bottom : m_ScreenRect.right;
    const int32_t thumbStart = m_bVertical ? thumb.top : thumb.left;
    const bool inThumb = mouse->x > static_cast<float>(thumb.left) && mouse->x < static_cast<float>(thumb.right) &&
                         mouse->y > static_cast<float>(thumb.top) && mouse->y < static_cast<float>(thumb.bottom);
    const int32_t a = AxisLength(m_pDecreaseArrow);
    const int32_t b = AxisLength(m_pIncreaseArrow);
    const bool onTrack = along - static_cast<float>(start) > static_cast<float>(a) &&
                         static_cast<float>(end) - along > static_cast<float>(b);

    if (mouse->bDown[0] && !mouse->bDragging[0] && !m_bDragging && GetWindow() != nullptr && inThumb)
    {
        if (manager->CaptureElement(this))
        {
            m_bDragging = true;
            // Remembers where on the thumb it was gripped, so it does not jump to the mouse. A
            // press at 130 on a thumb starting at 118 keeps an offset of 12.
            m_nGrabOffset = uiround::Trunc(along) - thumbStart;
            ApplyValue();
        }
    }
    // The drag formula divides by this distance, so a thumb without travel must not reach it.
    const bool rangeOk = m_nThumbRangeEnd > m_nTrackStart && m_nMinimum != m_nMaximum;
    if (m_bDragging)
    {
        if (!mouse->bDown[0])
        {
            m_bDragging = false;
            manager->ReleaseCapture();
        }
        else if (rangeOk)
        {
            // Inverse of the placing in ApplyValue. With the slider at 50, the mouse at 130 and a
            // grip of 12, p is 68; between 20 and 116 that is half the travel, so a range of 0 to
            // 300 gives 150. The added 0.5 makes the later truncation round to the nearest value
            // for positive results.
            const int64_t p = std::clamp<int64_t>(int64_t{uiround::Trunc(along)} - start - m_nGrabOffset,
                                                  m_nTrackStart, m_nThumbRangeEnd);
            const double value = double(m_nMinimum) + double(int64_t{m_nMaximum} - m_nMinimum) *
                                                          double(p - m_nTrackStart) /
                                                          double(int64_t{m_nThumbRangeEnd} - m_nTrackStart) +
                                 0.5;
            const int32_t v = SaturateDouble(value);
            // Compared with the last accepted value, so holding the mouse still sends no further
            // messages.
            if (v != m_nLastValue)
            {
                m_nSliderValue = v;
                ApplyValue();
            }
        }
    }
    else if (mouse->bClicked[0] && !inThumb && onTrack)
    {
        // A click beside the thumb moves by one page step toward the mouse.
        SetThroughWindow(along < static_cast<float>(thumbStart) ? UIProp::PageDown : UIProp::PageUp, 0.0f);
    }
    if (mouse->bClicked[2] && !inThumb && onTrack)
    {
        int64_t trackLength = 0;
        double share = 1.0;
        int64_t thumbLength = 0;
        ThumbGeometry(trackLength, share, thumbLength);
        // With no room to move, a jump has nowhere to go.
        if (share < 1.0 && trackLength - thumbLength > 0 && m_nMinimum != m_nMaximum)
        {
            // Centres the thumb on the mouse. At 150, with the slider at 50, an arrow of 20, a
            // thumb of 64 and a track of 160, t is 48 / 96 = 0.5. Near the ends t leaves 0 to 1,
            // and ApplyValue clamps the result.
            const double t = (double(along) - start - a - double(thumbLength) / 2.0) /
                             double(trackLength - thumbLength);
            const double value = double(m_nMinimum) + double(int64_t{m_nMaximum} - m_nMinimum) * t;
            const float clamped = static_cast<float>(std::clamp(value, -2147483648.0, 2147483647.0));
            SetThroughWindow(UIProp::Value, clamped);
        }
    }
    if (m_bDragging)
    {
        if (C2Window* window = GetWindow())
            window->ReportPress(m_nElementId);
    }
    // Visibility and the enabled state are tested again because a value handler called above may
    // have changed them.
    if (m_pTooltip != nullptr && IsEffectivelyVisible() && IsEffectivelyEnabled())
        m_pTooltip->Update(frameTime, mouse);
}

void C2UISlider::OnDecreaseClick(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    SetPropertyEx(UIProp::StepDown, 0.0f, nullptr, 0);
}

void C2UISlider::OnIncreaseClick(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    SetPropertyEx(UIProp::StepUp, 0.0f, nullptr, 0);
}

void C2UISlider::OnWheelDown(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    // Wheel down raises the value, which moves the thumb toward the bottom or right end when the
    // minimum is below the maximum.
    SetPropertyEx(UIProp::ScrollDown, 0.0f, nullptr, 0);
}

void C2UISlider::OnWheelUp(uint32_t, EUIMsgType, float, const char16_t*, uint64_t)
{
    SetPropertyEx(UIProp::ScrollUp, 0.0f, nullptr, 0);
}
