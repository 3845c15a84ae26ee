#pragma once
// The button-like picture: idle, rollover, pressed and overlay textures
// switched by a state machine that follows the mouse, with auto-repeat while
// it is held down and an optional state mirror told the hover and press.
#include "ui/C2UIElement.h"

#include <cstdint>

class C2UIIcon : public C2UIElement
{
public:
    explicit C2UIIcon(bool useSenseMaps);

    bool GetPropertyEx(uint32_t id, float* floatOut, char16_t* text, int32_t size, uint64_t* valueOut) override;
    bool SetPropertyEx(uint32_t id, float value, const char16_t* text, uint64_t intValue) override;
    void Update(float frameTime, const C2MouseParams* mouse) override;
    void ResetSize(const C2Rect& rect, uint32_t flags) override;
    using C2UIElement::SetRect;
    void SetRect(const C2Rect& rect, bool flag = false) override;
    void SetIconImagesWithOverlay(const char16_t* idle, const char16_t* rollover, const char16_t* pressed,
                                  const char16_t* overlay, bool makeCompanion) override;
    void SetIconImages(const char16_t* idle, const char16_t* rollover, const char16_t* pressed,
                       bool makeCompanion) override;
    void SetFont(uint32_t size, uint32_t fontType, uint32_t flags, uint32_t weight) override;

    // Ids whose textures the caller has loaded; the same three ids change nothing.
    void SetIconImageIds(const char16_t* idle, int32_t idleId, const char16_t* rollover, int32_t rolloverId,
                         const char16_t* pressed, int32_t pressedId, bool makeCompanion);

    void SetStateMirror(C2UIElement* mirror) { m_pStateMirror = mirror; }
    int32_t GetState() const { return m_nState; }
    void ApplyState(bool applyStyle);

protected:
    void ResetPress();
    void MakeCompanion(const char16_t* path, int32_t textureId);

    int32_t m_nIdleId = 0;
    int32_t m_nRolloverId = 0;
    int32_t m_nPressedId = 0;
    int32_t m_nOverlayId = 0;
    int32_t m_nState = 0;
    C2UIElement* m_pStateMirror = nullptr;
    bool m_bUseSenseMaps = false;
    uint32_t m_nPressStart = 0xFFFFFFFFu;
    int32_t m_nRepeatCount = -1;
};
