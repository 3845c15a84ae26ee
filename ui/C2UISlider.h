#pragma once
// The scroll bar and value slider: a value between a minimum and a maximum
// (either may be the larger), changed by steps, pages and properties. Every
// change is offered to the handlers as message 49, whose pre-handlers may
// refuse it. The value side is built; the parts that draw it (arrows, track,
// thumb) and the mouse handling come with the slider's own step, so for now
// a slider draws nothing.
#include "foundation/C2String.h"
#include "ui/C2UIElement.h"

#include <cstdint>

class C2UIIcon;
class C2UIImage;

class C2UISlider : public C2UIElement
{
public:
    C2UISlider();

    bool GetPropertyEx(uint32_t id, float* floatOut, char16_t* text, int32_t size, uint64_t* valueOut) override;
    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    bool DrawContent() override;
    using C2UIElement::SetRect;
    void SetRect(const C2Rect& rect, bool flag = false) override;

    // Clamps the value into the range and offers a change to the handlers.
    void ApplyValue();
    bool IsVertical() const { return m_bVertical; }

private:
    int32_t m_nMinimum = 0;
    int32_t m_nMaximum = 100;
    int32_t m_nStep = 1;
    int32_t m_nPageStep = 10;
    int32_t m_nVisibleSpan = 50;
    int32_t m_nSliderValue = 0; // the element's own value field is another thing
    C2UIElement* m_pValueLabel = nullptr; // owned
    int32_t m_nLastValue = 0;
    bool m_bShowTitle = false;
    bool m_bShowValue = false;
    C2String m_TooltipTitle;
    C2String m_SkinFolder;
    C2UIIcon* m_pDecreaseArrow = nullptr; // owned
    C2UIIcon* m_pIncreaseArrow = nullptr; // owned
    C2UIImage* m_pBackground = nullptr;   // owned
    C2UIImage* m_pThumb = nullptr;        // owned
    C2UIImage* m_pThumbStartCap = nullptr; // owned
    C2UIImage* m_pThumbEndCap = nullptr;   // owned
    int32_t m_nTrackOriginX = 0;
    int32_t m_nTrackOriginY = 0;
    int32_t m_nTrackStart = 0;
    int32_t m_nThumbRangeEnd = 0;
    bool m_bVertical = false;
    bool m_bDragging = false;
    int32_t m_nGrabOffset = 0;
};
