#pragma once
// Two value displays. The progress bar is built from pictures: an optional
// background and frame and any number of bars, each filled to its value's
// share of a common range (the share goes to the renderer as the picture's
// render value). The indicator is a plain two-colour gauge.
#include "ui/C2UIElement.h"

#include <cstdint>
#include <vector>

class C2UIImage;

class C2UIProgressBar : public C2UIElement
{
public:
    C2UIProgressBar();
    ~C2UIProgressBar() override;

    bool GetPropertyEx(uint32_t id, float* floatOut, char16_t* text, int32_t size, uint64_t* valueOut) override;
    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    void Update(float frameTime, const C2MouseParams* mouse) override;
    bool DrawContent() override;
    void OnLayout(const C2Rect& rect) override;
    bool HitTest(const C2MouseParams* mouse) override;
    virtual void SetBarValue(int32_t value, int32_t index);

    void SetBackgroundImage(const C2Rect& rect, const char16_t* path);
    void SetFrameImage(const C2Rect& rect, const char16_t* path);
    int32_t AddBar(const C2Rect& rect, const char16_t* path);
    void SetRange(int32_t a, int32_t b);
    int32_t GetBarValue(int32_t index) const;
    int32_t GetMinimum() const { return m_nMinimum; }
    int32_t GetMaximum() const { return m_nMaximum; }
    int32_t GetBarCount() const { return static_cast<int32_t>(m_Bars.size()); }
    C2UIImage* GetBar(int32_t index) const { return m_Bars[static_cast<size_t>(index)]; }
    C2UIImage* GetBackground() const { return m_pBackground; }
    C2UIImage* GetFrame() const { return m_pFrame; }

private:
    struct SOffset
    {
        float x = 0.0f;
        float y = 0.0f;
    };
    C2UIImage* MakePicture(const C2Rect& rect, const char16_t* path);
    void DeletePicture(CUIElementRef<C2UIImage>& picture);
    SOffset OffsetOf(const C2UIElement* picture) const;
    void ComputeBarOffsets();
    void UpdateBars();
    void ForEachPicture(uint32_t id, float value, const char16_t* text, uint64_t intValue);

    CUIElementRef<C2UIImage> m_pBackground; // owned
    CUIElementRef<C2UIImage> m_pFrame;      // owned
    std::vector<CUIElementRef<C2UIImage>> m_Bars;     // owned
    std::vector<int32_t> m_Values;
    int32_t m_nMinimum = 0;
    int32_t m_nMaximum = 100;
    SOffset m_BackgroundOffset;
    std::vector<SOffset> m_BarOffsets;
};

class C2UIIndicator : public C2UIElement
{
public:
    C2UIIndicator(bool vertical, bool reversed, bool thirdFlag);

    bool GetPropertyEx(uint32_t id, float* floatOut, char16_t* text, int32_t size, uint64_t* valueOut) override;
    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    bool DrawContent() override;
    using C2UIElement::SetRect;
    void SetRect(const C2Rect& rect, bool flag = false) override;
    void SetIndicatorValue(float value) override { m_fFill = value; }

    float GetFill() const { return m_fFill; }
    // The fill rectangle on the screen for the current fraction.
    C2Rect GetFillRect() const;

private:
    void QueueQuad(const C2Rect& rect, uint32_t colour);

    bool m_bVertical = false;
    bool m_bThirdFlag = false; // kept; the drawing does not read it
    bool m_bReversed = false;
    float m_fFill = 0.0f;
    int32_t m_nUnused = -1;
};
