#pragma once
// The lower-right HUD panel (window 8) of the mouse layout: the window
// buttons, the markers that point at windows with news, the level-up and
// reputation call-outs, and the arrows that slide the panel off the screen.
#include "foundation/CEventHandler.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleLowerRightWindow : public C2Window, public CEventHandler
{
public:
    // Slide states.
    static constexpr int32_t kSlideOpen = 0;
    static constexpr int32_t kSlideClosed = 1;
    static constexpr int32_t kSlideOpening = 2;
    static constexpr int32_t kSlideClosing = 3;

    CBattleLowerRightWindow(C2UI* manager, uint32_t windowId);
    ~CBattleLowerRightWindow() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;

    virtual void Refresh();

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    // The windows that clear these call-outs call them when they open.
    void HideMarkers();
    void HideLevelUpMarkers();

    // Click handlers.
    void OnToggleClicked(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnWindowButtonClicked(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                               uint64_t intValue);
    void OnLevelUpClicked(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnReputationClicked(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                             uint64_t intValue);

    // Read access for the HUD and the tests.
    int32_t GetSlideState() const { return m_nSlideState; }
    float GetSlideTime() const { return m_fSlideTime; }
    uint32_t GetLastUpdateTime() const { return m_nLastUpdateTime; }
    // The window's layout position, which the slide moves.
    float GetLayoutX() const { return m_LayoutPos[0]; }
    float GetLayoutY() const { return m_LayoutPos[1]; }
    bool HasCharacterSheetMarker() const { return m_bCharacterSheetMarker; }
    bool HasSkillsMarker() const { return m_bSkillsMarker; }
    bool HasPerksMarker() const { return m_bPerksMarker; }
    bool HasInventoryMarker() const { return m_bInventoryMarker; }

private:
    void SetShown(uint32_t index, bool shown);
    // Sets the marker unless the window is open; a window that does not exist sets none.
    void SetMarkerUnlessOpen(bool& marker, uint32_t windowId);

    int32_t m_nSlideState = kSlideOpen;
    float m_fSlideTime = 0.0f;
    uint32_t m_nLastUpdateTime = 0;
    bool m_bCharacterSheetMarker = false;
    bool m_bSkillsMarker = false;
    bool m_bPerksMarker = false;
    bool m_bInventoryMarker = false;
};
