#pragma once
// The scroll bar and value slider: a track between two arrow buttons with a
// thumb whose length shows the visible share of the range and whose position
// shows the value (either end of the range may be the larger). Every change
// is offered to the handlers as message 49, whose pre-handlers may refuse it.
// The parts live in the slider's window, so they are made by the first
// SetRect inside one.
#include "foundation/C2String.h"
#include "ui/C2UIElement.h"

#include <cstdint>

class C2UIIcon;
class C2UIImage;

class C2UISlider : public C2UIElement
{
public:
    using ValueFormatter = C2String (*)(int32_t value);

    C2UISlider();
    ~C2UISlider() override;

    bool GetPropertyEx(uint32_t id, float* floatOut, char16_t* text, int32_t size, uint64_t* valueOut) override;
    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    void Update(float frameTime, const C2MouseParams* mouse) override;
    bool DrawContent() override;
    bool HandleGamepadButton(int32_t message, int32_t button) override;
    void OnAttach() override;
    void OnTabPageChanged() override;
    void OnLayout(const C2Rect& rect) override;
    void Refresh() override;
    using C2UIElement::SetRect;
    void SetRect(const C2Rect& rect, bool flag = false) override;
    void SetTooltip(uint32_t placementFlags, uint32_t anchorFlags, C2UIElement* anchor) override;
    bool HitTest(const C2MouseParams* mouse) override;

    // Clamps the value into the range, offers a change to the handlers and
    // lays the thumb out.
    void ApplyValue();
    void PositionArrows();
    C2String FormatValue() const;
    void UpdateTooltip();
    void SetTooltipTitleById(uint32_t textKey);
    const C2String& GetTooltipTitle() const { return m_TooltipTitle; }
    void SetTooltipFlags(bool showTitle, bool showValue)
    {
        m_bShowTitle = showTitle;
        m_bShowValue = showValue;
    }
    void SetValueLabel(C2UIElement* label); // takes ownership
    void SetValueFormatter(ValueFormatter formatter) { m_pValueFormatter = formatter; }
    void SetSkinFolder(const C2String& folder) { m_SkinFolder = folder; }

    bool IsVertical() const { return m_bVertical; }
    bool IsDragging() const { return m_bDragging; }
    C2UIIcon* GetDecreaseArrow() const { return m_pDecreaseArrow; }
    C2UIIcon* GetIncreaseArrow() const { return m_pIncreaseArrow; }
    C2UIImage* GetThumb() const { return m_pThumb; }
    C2UIImage* GetBackground() const { return m_pBackground; }
    C2UIImage* GetThumbEndCap() const { return m_pThumbEndCap; }

    // Bound to the arrows' clicks and the wheel over the slider and its arrows.
    void OnDecreaseClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnIncreaseClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnWheelDown(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnWheelUp(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

private:
    void CreateParts(int32_t thickness);
    void BindArrow(C2UIIcon* arrow, bool increase);
    // The thumb's share of the track and its travel, 64-bit and guarded.
    void ThumbGeometry(int64_t& trackLength, double& share, int64_t& thumbLength) const;
    int32_t AxisLength(const C2UIElement* element) const;
    void PlacePart(C2UIElement* part, int32_t screenX, int32_t screenY);
    void SetThroughWindow(uint32_t id, float value);

    int32_t m_nMinimum = 0;
    int32_t m_nMaximum = 100;
    int32_t m_nStep = 1;
    int32_t m_nPageStep = 10;
    int32_t m_nVisibleSpan = 50;
    int32_t m_nSliderValue = 0; // the element's own value field is another thing
    CUIElementRef<C2UIElement> m_pValueLabel; // owned
    int32_t m_nLastValue = 0;
    bool m_bShowTitle = false;
    bool m_bShowValue = false;
    C2String m_TooltipTitle;
    C2String m_SkinFolder;
    CUIElementRef<C2UIIcon> m_pDecreaseArrow; // owned
    CUIElementRef<C2UIIcon> m_pIncreaseArrow; // owned
    CUIElementRef<C2UIImage> m_pBackground;   // owned
    CUIElementRef<C2UIImage> m_pThumb;        // owned
    CUIElementRef<C2UIImage> m_pThumbStartCap; // owned
    CUIElementRef<C2UIImage> m_pThumbEndCap;   // owned
    int32_t m_nTrackOriginX = 0;
    int32_t m_nTrackOriginY = 0;
    int32_t m_nTrackStart = 0;
    int32_t m_nThumbRangeEnd = 0;
    bool m_bVertical = false;
    bool m_bDragging = false;
    int32_t m_nGrabOffset = 0;
    ValueFormatter m_pValueFormatter = nullptr;
    int32_t m_nThumbLength = 0;
};

// The first shown row of a list of `rowCount` rows, `shownRows` at a time, that
// a slider's value names; the value is range-checked before the cut, so no
// float outside int32 is converted.
inline int32_t FirstRowFromSlider(float value, int32_t rowCount, int32_t shownRows)
{
    const int32_t last = rowCount > shownRows ? rowCount - shownRows : 0;
    return !(value > 0.0f) ? 0 : value >= static_cast<float>(last) ? last : static_cast<int32_t>(value);
}

// A list's wheel turns move its slider.
inline void ForwardWheelToSlider(C2UIElement* slider, EUIMsgType type)
{
    if (slider != nullptr && (type == UIMSG_WHEEL_DOWN || type == UIMSG_WHEEL_UP))
        slider->SetProperty(static_cast<uint32_t>(type), 0.0f, nullptr, 0);
}

