#include "ui/C2UISlider.h"

#include "foundation/GameUnbuilt.h"
#include "ui/UIRounding.h"

#include <algorithm>

C2UISlider::C2UISlider()
{
    m_nKind = UIKIND_SLIDER;
}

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

bool C2UISlider::SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t /*intValue*/)
{
    // Steps saturate: a value at the 32-bit limits must not wrap past the range.
    auto add = [this](int64_t delta) {
        m_nSliderValue = static_cast<int32_t>(
            std::clamp<int64_t>(int64_t{m_nSliderValue} + delta, INT32_MIN, INT32_MAX));
        ApplyValue();
    };
    switch (id)
    {
    case UIProp::Value:
        m_nSliderValue = uiround::Trunc(value);
        ApplyValue();
        return true;
    case UIProp::Position:
        ApplyValue();
        return true;
    case UIProp::TooltipText:
        m_TooltipTitle = C2String(text != nullptr ? text : u"");
        return true;
    case UIProp::ScrollDown:
    case UIProp::StepUp:
        add(m_nStep);
        return true;
    case UIProp::ScrollUp:
    case UIProp::StepDown:
        add(-int64_t{m_nStep});
        return true;
    case UIProp::Minimum:
        m_nMinimum = uiround::Trunc(value);
        ApplyValue();
        return true;
    case UIProp::Maximum:
        m_nMaximum = uiround::Trunc(value);
        ApplyValue();
        return true;
    case UIProp::Step:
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

void C2UISlider::ApplyValue()
{
    m_nSliderValue = std::clamp(m_nSliderValue, std::min(m_nMinimum, m_nMaximum), std::max(m_nMinimum, m_nMaximum));
    if (m_nSliderValue != m_nLastValue)
    {
        const auto value = static_cast<float>(m_nSliderValue);
        const auto intValue = static_cast<uint64_t>(static_cast<int64_t>(m_nSliderValue));
        bool accepted = true;
        FirePreHandler(m_nElementId, UIMSG_VALUE_CHANGED, value, nullptr, intValue, accepted);
        if (!accepted)
        {
            m_nSliderValue = m_nLastValue;
        }
        else
        {
            m_nLastValue = m_nSliderValue;
            FirePostHandler(m_nElementId, UIMSG_VALUE_CHANGED, value, nullptr, intValue);
        }
    }
    // The value label, the tooltip and the thumb come with the slider's parts.
    GameLeastForm("C2UISlider::ApplyValue");
}

void C2UISlider::SetRect(const C2Rect& rect, bool flag)
{
    C2UIElement::SetRect(rect, flag);
    m_bVertical = rect.right - rect.left < rect.bottom - rect.top;
    // The arrows, the track and the thumb are built with the slider's own step.
    GameLeastForm("C2UISlider::SetRect");
}

bool C2UISlider::DrawContent()
{
    // Nothing of its own to draw until its parts exist; never the base's plain quad.
    GameLeastForm("C2UISlider::DrawContent");
    return true;
}
