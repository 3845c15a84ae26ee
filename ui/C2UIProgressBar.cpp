/*
 * Builds a progress bar out of separate pictures and a gauge out of two coloured quads. In the
 * bar, values are clamped to a common range and handed to each bar picture as a render value,
 * while stored offsets keep the pictures in place relative to the control when it moves. The bars,
 * their values and their offsets lie in parallel vectors that share one index, so they have to
 * grow together. The gauge keeps a raw fraction and turns it into a rectangle only when it draws.
 */
#include "ui/C2UIProgressBar.h"

#include "app/core/S2GUIRenderData.h"
#include "ui/C2UI.h"
#include "ui/C2UIImage.h"
#include "ui/C2Window.h"
#include "ui/UIRounding.h"
#include "ui/UIScreen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

C2UIProgressBar::C2UIProgressBar()
{
    m_nKind = UIKIND_PROGRESS_BAR;
}

C2UIProgressBar::~C2UIProgressBar()
{
    DeletePicture(m_pBackground);
    DeletePicture(m_pFrame);
    for (auto& bar : m_Bars)
        DeletePicture(bar);
}

// Takes the picture by reference so that the member or vector slot itself ends up null. The
// picture leaves the child list while its pointer is still valid, and only then is it deleted. An
// empty slot is left alone, so the setters can call this before the first picture exists.
void C2UIProgressBar::DeletePicture(CUIElementRef<C2UIImage>& picture)
{
    if (picture == nullptr)
        return;
    RemoveChild(picture);
    delete picture;
    picture = nullptr;
}

// The new picture is neither linked nor a child yet. The callers measure its offset, link it to
// the control, add it as a child and keep the pointer, which the destructor later deletes.
C2UIImage* C2UIProgressBar::MakePicture(const C2Rect& rect, const char16_t* path)
{
    auto* picture = new C2UIImage();
    picture->SetManager(FindManager());
    picture->SetDrawOrder(GetDrawOrder());
    picture->SetImage(path, false);
    picture->SetRect(rect, true);
    picture->AttachToWindow(GetWindow(), 0);
    return picture;
}

// Measures how far the picture lies from the control's top left corner in screen pixels, then
// converts that to layout units with the same 17 that OnLayout passes to SetPosition. The
// control's m_ScreenRect must therefore be up to date before this is called. A null picture gives
// a zero offset.
C2UIProgressBar::SOffset C2UIProgressBar::OffsetOf(const C2UIElement* picture) const
{
    SOffset offset;
    if (picture == nullptr)
        return offset;
    offset.x = static_cast<float>(picture->GetScreenRect().left - m_ScreenRect.left);
    offset.y = static_cast<float>(picture->GetScreenRect().top - m_ScreenRect.top);
    C2UI::ScreenToLayout(offset.x, offset.y, 17);
    return offset;
}

void C2UIProgressBar::ComputeBarOffsets()
{
    for (size_t i = 0; i < m_Bars.size(); ++i)
        m_BarOffsets[i] = OffsetOf(m_Bars[i]);
}

void C2UIProgressBar::SetBackgroundImage(const C2Rect& rect, const char16_t* path)
{
    DeletePicture(m_pBackground);
    m_pBackground = MakePicture(rect, path);
    // A frame, once present, defines the control's rectangle, so a new background only needs its
    // own offset. Without a frame the background defines the rectangle, and the bars have to be
    // measured again from the new corner.
    if (m_pFrame != nullptr)
        m_BackgroundOffset = OffsetOf(m_pBackground);
    else
    {
        C2UIElement::SetRect(rect);
        m_BackgroundOffset = OffsetOf(m_pBackground);
        ComputeBarOffsets();
    }
    m_pBackground->SetLinkedElement(this);
    AddChild(m_pBackground);
}

void C2UIProgressBar::SetFrameImage(const C2Rect& rect, const char16_t* path)
{
    DeletePicture(m_pFrame);
    m_pFrame = MakePicture(rect, path);
    // The control takes over the frame's rectangle first, because the offsets below are measured
    // from it. This is also why the frame itself needs no stored offset: it sits at the control's
    // corner.
    C2UIElement::SetRect(rect);
    ComputeBarOffsets();
    m_BackgroundOffset = OffsetOf(m_pBackground);
    m_pFrame->SetLinkedElement(this);
    AddChild(m_pFrame);
}

int32_t C2UIProgressBar::AddBar(const C2Rect& rect, const char16_t* path)
{
    if (m_pFrame == nullptr && m_pBackground == nullptr)
        C2UIElement::SetRect(rect);
    C2UIImage* bar = MakePicture(rect, path);
    // The offset, the picture and the value are all appended before UpdateBars runs, since that
    // loop counts the values and uses the same index for the pictures. Starting at the minimum
    // makes a new bar appear empty.
    m_BarOffsets.push_back(OffsetOf(bar));
    bar->SetLinkedElement(this);
    AddChild(bar);
    m_Bars.emplace_back(bar);
    m_Values.push_back(m_nMinimum);
    UpdateBars();
    // This index is the one SetBarValue and GetBarValue expect.
    return static_cast<int32_t>(m_Bars.size()) - 1;
}

// The two ends may come in either order. Setting the minimum to 150 while the maximum is 100 gives
// the range 100 to 150. Stored values outside the new range are pulled to its nearest end.
void C2UIProgressBar::SetRange(int32_t a, int32_t b)
{
    m_nMinimum = std::min(a, b);
    m_nMaximum = std::max(a, b);
    UpdateBars();
}

void C2UIProgressBar::SetBarValue(int32_t value, int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(m_Values.size()))
        return;
    m_Values[static_cast<size_t>(index)] = value;
    UpdateBars();
}

int32_t C2UIProgressBar::GetBarValue(int32_t index) const
{
    if (index < 0 || index >= static_cast<int32_t>(m_Values.size()))
        return 0;
    return m_Values[static_cast<size_t>(index)];
}

// Writes the clamped value back, so narrowing the range changes the stored values for good: 80 in
// a range cut to 0..50 becomes 50 and stays 50 if the range widens again. The picture receives the
// unfilled share. With a range of 0 to 100 and a value of 25 the share is 0.25 and the render
// value 0.75.
void C2UIProgressBar::UpdateBars()
{
    for (size_t i = 0; i < m_Values.size(); ++i)
    {
        const int32_t value = std::clamp(m_Values[i], m_nMinimum, m_nMaximum);
        m_Values[i] = value;
        // An empty range shows an empty bar rather than dividing by zero.
        const double span = static_cast<double>(m_nMaximum) - static_cast<double>(m_nMinimum);
        // The subtraction is done in double because the distance between two int32 ends can exceed
        // what an int32 holds.
        const double share = span > 0.0 ? (static_cast<double>(value) - static_cast<double>(m_nMinimum)) / span : 0.0;
        m_Bars[i]->SetRenderMode(static_cast<float>(1.0 - share));
    }
}

void C2UIProgressBar::ForEachPicture(uint32_t id, float value, const char16_t* text, uint64_t intValue)
{
    if (m_pBackground != nullptr)
        m_pBackground->SetProperty(id, value, text, intValue);
    if (m_pFrame != nullptr)
        m_pFrame->SetProperty(id, value, text, intValue);
    for (C2UIImage* bar : m_Bars)
        bar->SetProperty(id, value, text, intValue);
}

bool C2UIProgressBar::SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue)
{
    switch (id)
    {
    case UIProp::Value:
        // Converting a NaN, an infinity or a float beyond the int32 range to an integer is
        // undefined, so such input falls back to the minimum. The bar's index travels in intValue,
        // and an index without a bar is ignored by SetBarValue.
        SetBarValue(std::isfinite(value) && std::fabs(value) < 2.0e9f ? static_cast<int32_t>(value) : m_nMinimum,
                    static_cast<int32_t>(intValue));
        return true;
    case UIProp::Position:
    {
        // For this property intValue carries the address of two floats, x and y. Every picture
        // gets that point plus its own offset, so the group keeps its arrangement.
        const auto* point = reinterpret_cast<const float*>(intValue);
        if (point == nullptr)
            return true;
        auto place = [&](C2UIElement* picture, const SOffset& offset) {
            const float at[2] = {point[0] + offset.x, point[1] + offset.y};
            picture->SetProperty(UIProp::Position, 0.0f, nullptr, reinterpret_cast<uint64_t>(at));
        };
        if (m_pBackground != nullptr)
            place(m_pBackground, m_BackgroundOffset);
        if (m_pFrame != nullptr)
            place(m_pFrame, SOffset{});
        for (size_t i = 0; i < m_Bars.size(); ++i)
            place(m_Bars[i], m_BarOffsets[i]);
        return true;
    }
    case UIProp::Colour:
    case UIProp::DisabledColour:
    case UIProp::DimmedColour:
    case UIProp::Alpha:
    case UIProp::RenderFactor:
        ForEachPicture(id, value, text, intValue);
        return true;
    case UIProp::Minimum:
    case UIProp::Maximum:
    {
        // The number is read from the float argument when that is finite and within range,
        // otherwise from intValue.
        const int32_t number = std::isfinite(value) && std::fabs(value) < 2.0e9f ? static_cast<int32_t>(value)
                                                                                  : static_cast<int32_t>(intValue);
        if (id == UIProp::Minimum)
            SetRange(number, m_nMaximum);
        else
            SetRange(m_nMinimum, number);
        return true;
    }
    default:
        return false;
    }
}

bool C2UIProgressBar::GetPropertyEx(uint32_t id, float* floatOut, char16_t* /*text*/, int32_t /*size*/,
                                    uint64_t* valueOut)
{
    switch (id)
    {
    case 16:
        // Here valueOut is an input: the caller puts the bar's index in it and reads the answer
        // from floatOut. Without it the index is -1, for which GetBarValue returns 0.
        if (floatOut != nullptr)
            *floatOut = static_cast<float>(
                GetBarValue(valueOut != nullptr ? static_cast<int32_t>(*valueOut) : -1));
        return true;
    case 83:
        if (floatOut != nullptr)
            *floatOut = static_cast<float>(m_nMinimum);
        return true;
    case 84:
        if (floatOut != nullptr)
            *floatOut = static_cast<float>(m_nMaximum);
        return true;
    default:
        return false;
    }
}

void C2UIProgressBar::Update(float frameTime, const C2MouseParams* mouse)
{
    if (m_pTooltip != nullptr)
        m_pTooltip->Update(frameTime, mouse);
}

bool C2UIProgressBar::DrawContent()
{
    // The order is background, bars, frame, so that the frame is drawn over the ends of the bars.
    if (m_pBackground != nullptr)
        m_pBackground->Draw();
    for (C2UIImage* bar : m_Bars)
        bar->Draw();
    if (m_pFrame != nullptr)
        m_pFrame->Draw();
    UpdateTooltip(false);
    return true;
}

void C2UIProgressBar::OnLayout(const C2Rect& /*rect*/)
{
    const auto left = static_cast<float>(m_LayoutRect.left);
    const auto top = static_cast<float>(m_LayoutRect.top);
    if (m_pBackground != nullptr)
        m_pBackground->SetPosition(left + m_BackgroundOffset.x, top + m_BackgroundOffset.y, 17);
    if (m_pFrame != nullptr)
        m_pFrame->SetPosition(left, top, 17);
    for (size_t i = 0; i < m_Bars.size(); ++i)
        m_Bars[i]->SetPosition(left + m_BarOffsets[i].x, top + m_BarOffsets[i].y, 17);
}

// The control is hit where one of its pictures is hit; its own rectangle is not consulted, and a
// bar without pictures is never hit.
bool C2UIProgressBar::HitTest(const C2MouseParams* mouse)
{
    if (m_pFrame != nullptr && m_pFrame->HitTest(mouse))
        return true;
    if (m_pBackground != nullptr && m_pBackground->HitTest(mouse))
        return true;
    for (C2UIImage* bar : m_Bars)
    {
        if (bar->HitTest(mouse))
            return true;
    }
    return false;
}

C2UIIndicator::C2UIIndicator(bool vertical, bool reversed, bool thirdFlag)
    : m_bVertical(vertical), m_bThirdFlag(thirdFlag), m_bReversed(reversed)
{
    m_nKind = UIKIND_INDICATOR;
    m_fDepth = 0.4f;
    m_nForegroundColour = 0xFFFFFFFFu;
    m_nSecondForegroundColour = 0xFF000000u;
    (void)m_nUnused;
}

void C2UIIndicator::SetRect(const C2Rect& rect, bool flag)
{
    C2UIElement::SetRect(rect, flag);
    // GetFillRect and DrawContent work from m_ScreenRect, so it is set after the base call to
    // exactly the rectangle given, whatever the base stored there.
    m_ScreenRect = rect;
}

bool C2UIIndicator::SetPropertyEx(uint32_t id, float value, const char16_t* /*text*/, uint64_t /*intValue*/)
{
    if (id != UIProp::Value)
        return false;
    SetIndicatorValue(value);
    return true;
}

bool C2UIIndicator::GetPropertyEx(uint32_t id, float* floatOut, char16_t* /*text*/, int32_t /*size*/,
                                  uint64_t* valueOut)
{
    if (id != 16)
        return false;
    // The fraction is returned as it was set, without clamping. The integer output holds the
    // float's bit pattern, not a rounded number: 0.5 comes out as 0x3F000000.
    if (floatOut != nullptr)
        *floatOut = m_fFill;
    if (valueOut != nullptr)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &m_fFill, sizeof(bits));
        *valueOut = bits;
    }
    return true;
}

// Clamping alone would let a NaN through, so anything not finite counts as empty. A horizontal
// gauge from 100 to 300 at 0.25 fills 50 pixels: 100 to 150, or 250 to 300 when reversed. A
// vertical one grows from the bottom up, and from the top down when reversed.
C2Rect C2UIIndicator::GetFillRect() const
{
    C2Rect fill = m_ScreenRect;
    const float fraction = std::isfinite(m_fFill) ? std::clamp(m_fFill, 0.0f, 1.0f) : 0.0f;
    if (!m_bVertical)
    {
        const int32_t width = uiround::Trunc(static_cast<float>(m_ScreenRect.right - m_ScreenRect.left) * fraction);
        if (m_bReversed)
            fill.left = fill.right - width;
        else
            fill.right = fill.left + width;
    }
    else
    {
        const int32_t height = uiround::Trunc(static_cast<float>(m_ScreenRect.bottom - m_ScreenRect.top) * fraction);
        if (m_bReversed)
            fill.bottom = fill.top + height;
        else
            fill.top = fill.bottom - height;
    }
    return fill;
}

void C2UIIndicator::QueueQuad(const C2Rect& rect, uint32_t colour)
{
    C2UI* manager = FindManager();
    if (manager == nullptr || manager->GetFrameData() == nullptr)
        return;
    const int32_t screenWidth = UIScreenWidth();
    const int32_t screenHeight = UIScreenHeight();
    auto* item = new S2GUIRenderData();
    item->nKind = S2GUIRenderData::kKindQuad;
    item->nTextureId = S2GUIRenderData::kNoTexture;
    item->nColor = colour;
    D3DXMatrixIdentity(&item->mTransform);
    // The size goes in as pixels, while the position below is a fraction of the screen: a left
    // edge of 100 on a screen 800 wide gives 100.5 / 800, about 0.1256. A screen size of zero
    // gives position 0 instead of a division by zero.
    item->mTransform._11 = static_cast<float>(rect.right - rect.left) + 0.5f;
    item->mTransform._22 = static_cast<float>(rect.bottom - rect.top) + 0.5f;
    item->mTransform._33 = m_fDepth;
    item->mTransform._41 = screenWidth > 0 ? (static_cast<float>(rect.left) + 0.5f) / static_cast<float>(screenWidth) : 0.0f;
    item->mTransform._42 = screenHeight > 0 ? (static_cast<float>(rect.top) + 0.5f) / static_cast<float>(screenHeight) : 0.0f;
    ApplyRenderClip(item);
    QueueItem(item);
}

bool C2UIIndicator::DrawContent()
{
    // The whole rectangle is queued in the second colour first, then the filled part in the
    // foreground colour over it.
    QueueQuad(m_ScreenRect, GetDrawColour(m_nSecondForegroundColour));
    QueueQuad(GetFillRect(), GetDrawColour(m_nForegroundColour));
    UpdateTooltip(false);
    return true;
}
