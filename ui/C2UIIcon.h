#pragma once
// The button-like picture: idle, rollover, pressed and overlay textures
// switched by a state machine that follows the mouse, with auto-repeat while
// it is held down and an optional state mirror told the hover and press.
#include "foundation/A2Array.h"
#include "foundation/C2Point.h"
#include "ui/C2UIElement.h"

#include <cstdint>

class C2UIText;

// The look of an icon's label in one group of states.
struct SIconLabelStyle
{
    int32_t fontSize = 0;
    int32_t fontWeight = 0;
    uint32_t shadowColour = 0; // the label's text back colour
    int32_t fontIndex = 0;     // the font type
    int32_t fontFlags = 0;
    uint32_t textColour = 0; // the label's foreground colour
    int32_t anchorFlags = 0;
    C2Point offset{0, 0}; // pixels added to the computed position
};

class C2UIIcon : public C2UIElement
{
public:
    explicit C2UIIcon(bool useSenseMaps);
    ~C2UIIcon() override;

    bool GetPropertyEx(uint32_t id, float* floatOut, char16_t* text, int32_t size, uint64_t* valueOut) override;
    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    void Update(float frameTime, const C2MouseParams* mouse) override;
    void OnAttach() override;
    void Draw() override;
    void ResetSize(const C2Rect& rect, uint32_t flags) override;
    using C2UIElement::SetRect;
    void SetRect(const C2Rect& rect, bool flag = false) override;
    void SetIconImagesWithOverlay(const char16_t* idle, const char16_t* rollover, const char16_t* pressed,
                                  const char16_t* overlay, bool makeCompanion) override;
    void SetIconImages(const char16_t* idle, const char16_t* rollover, const char16_t* pressed,
                       bool makeCompanion) override;
    void SetFont(uint32_t size, uint32_t fontType, uint32_t flags, uint32_t weight) override;
    void ResetTooltip() override;
    bool HitTest(const C2MouseParams* mouse) override;

    // Ids whose textures the caller has loaded; the same three ids change nothing.
    void SetIconImageIds(const char16_t* idle, int32_t idleId, const char16_t* rollover, int32_t rolloverId,
                         const char16_t* pressed, int32_t pressedId, bool makeCompanion);

    void SetIconImageIdsWithOverlay(const char16_t* idle, int32_t idleId, const char16_t* rollover,
                                    int32_t rolloverId, const char16_t* pressed, int32_t pressedId,
                                    const char16_t* overlay, int32_t overlayId, bool makeCompanion);

    // Label styles: the idle one also gives the label its font; states
    // without a style of their own use the idle one.
    void SetLabelStyle(const SIconLabelStyle& style);
    void SetPressedLabelStyle(const SIconLabelStyle& style);
    void SetRolloverLabelStyle(const SIconLabelStyle& style);
    void SetOverlayLabelStyle(const SIconLabelStyle& style);
    void SetLabelAnchor(int32_t flags);
    void SetPressedLabelAnchor(int32_t flags);
    void SetRolloverLabelAnchor(int32_t flags);
    void SetOverlayLabelAnchor(int32_t flags);
    void SetAllLabelAnchors(int32_t flags);
    void SetLabelText(const char16_t* text);

    // The share of the icon's width and height that the label may take (0.85 unless set).
    void SetLabelShares(float width, float height)
    {
        m_fLabelWidthShare = width;
        m_fLabelHeightShare = height;
        LayoutLabel();
    }

    void SetStateMirror(C2UIElement* mirror) { m_pStateMirror = mirror; }
    int32_t GetState() const { return m_nState; }
    void ApplyState(bool applyStyle);
    void LayoutLabel();
    void EnsureLabel();
    C2UIText* GetLabel() const { return m_pLabel; }
    int32_t GetIdleId() const { return m_nIdleId; }
    int32_t GetRolloverId() const { return m_nRolloverId; }
    int32_t GetPressedId() const { return m_nPressedId; }
    int32_t GetOverlayId() const { return m_nOverlayId; }

protected:
    void ResetPress();
    void MakeCompanion(const char16_t* path, int32_t textureId);
    void SetStyle(SIconLabelStyle*& slot, const SIconLabelStyle& style);
    void SetStyleAnchor(SIconLabelStyle* style, int32_t flags);

    SIconLabelStyle* m_pIdleStyle = nullptr;     // owned
    SIconLabelStyle* m_pRolloverStyle = nullptr; // owned
    SIconLabelStyle* m_pPressedStyle = nullptr;  // owned
    SIconLabelStyle* m_pOverlayStyle = nullptr;  // owned
    SIconLabelStyle* m_pCurrentStyle = nullptr;
    // The style whose font and colours the label has; a change of style applies them again.
    const SIconLabelStyle* m_pAppliedStyle = nullptr;
    CUIElementRef<C2UIText> m_pLabel; // owned, also a child

    int32_t m_nIdleId = 0;
    int32_t m_nRolloverId = 0;
    int32_t m_nPressedId = 0;
    int32_t m_nOverlayId = 0;
    int32_t m_nState = 0;
    CUIElementRef<C2UIElement> m_pStateMirror;
    bool m_bUseSenseMaps = false;
    uint32_t m_nPressStart = 0xFFFFFFFFu;
    int32_t m_nRepeatCount = -1;
    float m_fLabelWidthShare = 0.85f;
    float m_fLabelHeightShare = 0.85f;
};

// An icon whose idle, rollover, pressed and overlay looks are numbered frame
// sequences played in one of the animated image's modes.
class C2UIAnimatedIcon : public C2UIIcon
{
public:
    explicit C2UIAnimatedIcon(bool useSenseMaps);

    bool GetPropertyEx(uint32_t id, float* floatOut, char16_t* text, int32_t size, uint64_t* valueOut) override;
    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    void Update(float frameTime, const C2MouseParams* mouse) override;
    using C2UIIcon::SetRect;
    void SetRect(const C2Rect& rect, bool flag = false) override;
    void SetAnimatedIconImages(const char16_t* idle, const char16_t* rollover, const char16_t* pressed,
                               const char16_t* overlay, int32_t frames, bool makeCompanion) override;
    using C2UIIcon::SetAnimatedIconFrames;
    void SetAnimatedIconFrames(const char16_t* idle, const char16_t* rollover, const char16_t* pressed, int32_t frames,
                               bool makeCompanion);

    void Restart();
    int32_t GetShownFrame() const { return m_nShownFrame; }
    const A2Array<int32_t>& GetIdleFrames() const { return m_IdleFrames; }

private:
    A2Array<int32_t> m_IdleFrames;
    A2Array<int32_t> m_RolloverFrames;
    A2Array<int32_t> m_PressedFrames;
    A2Array<int32_t> m_OverlayFrames;
    int32_t m_nFrameCount = 0;
    int32_t m_nFrameCounter = 0;
    float m_fFrameDuration = 0.0f;
    float m_fElapsed = 0.0f;
    int32_t m_nPlayMode = 5;
    int32_t m_nShownFrame = 0;
};
