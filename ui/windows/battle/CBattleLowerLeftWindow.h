#pragma once
// The lower-left HUD panel (window 6): the two weapon-set buttons, the
// weapon-switch tutorial circles and the arrows that slide the panel off the
// screen to the left.
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleLowerLeftWindow : public C2Window, public CEventHandler
{
public:
    // Slide states.
    static constexpr int32_t kSlideOpen = 0;
    static constexpr int32_t kSlideClosed = 1;
    static constexpr int32_t kSlideOpening = 2;
    static constexpr int32_t kSlideClosing = 3;

    CBattleLowerLeftWindow(C2UI* manager, uint32_t windowId);
    ~CBattleLowerLeftWindow() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;

    virtual void Refresh();

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // Click handlers.
    void OnToggleClicked(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnWeaponSetClicked(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                            uint64_t intValue);

    // Read access for the tests.
    int32_t GetSlideState() const { return m_nSlideState; }
    float GetSlideTime() const { return m_fSlideTime; }
    uint32_t GetLastUpdateTime() const { return m_nLastUpdateTime; }
    // The window's layout position, which the slide moves.
    float GetLayoutX() const { return m_LayoutPos[0]; }
    float GetLayoutY() const { return m_LayoutPos[1]; }

private:
    void SetShown(uint32_t index, bool shown);

    int32_t m_nSlideState = kSlideOpen;
    float m_fSlideTime = 0.0f;
    uint32_t m_nLastUpdateTime = 0;
};
