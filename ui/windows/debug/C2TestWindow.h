#pragma once
// A window for trying out the toolkit's widgets: a framed panel with a close
// button, a scrollable pane with two pictures and a text, and operations that
// animate widgets, switch a unit picture and start and stop two clips. No
// window factory builds it.
#include "ui/C2Window.h"

#include <cstdint>

class C2TestWindow : public C2Window
{
public:
    static constexpr uint32_t kBackground = 1;
    static constexpr uint32_t kClose = 2;
    static constexpr uint32_t kPaneText = 3;
    static constexpr uint32_t kUnitPicture = 14;
    static constexpr uint32_t kFirstVideo = 28;
    static constexpr uint32_t kSecondVideo = 29;
    static constexpr uint32_t kPanePicture = 32;
    static constexpr uint32_t kPaneGear = 33;
    static constexpr uint32_t kPane = 34;
    // The clock wraps at ten seconds.
    static constexpr float kClockPeriod = 10000.0f;

    C2TestWindow(C2UI* manager, uint32_t windowId);
    ~C2TestWindow() override;

    bool OnEscape() override { return false; }
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;

    // True for the keys "F", "G" and "I".
    static bool IsFilteredKey(uint64_t keyCode);
    void NextFirstAnimation();
    void NextSecondAnimation();
    // Footmen and breakshields in turn, starting from footmen.
    void SwitchUnitPicture();
    // Each answers whether its clip plays now.
    bool ToggleFirstVideo();
    bool ToggleSecondVideo();

    float GetClock() const { return m_fClock; }
    uint32_t GetUnitPictureKey() const { return m_nUnitPictureKey; }

private:
    void OnClose(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void SetByIndex(uint32_t index, uint32_t property, float value, const char16_t* text, uint64_t intValue);
    bool ToggleVideo(uint32_t index, bool& playing, const char16_t* file, float startValue);

    int32_t m_nFirstAnimation = 0;
    int32_t m_nSecondAnimation = 0;
    uint32_t m_nUnitPictureKey = 0;
    bool m_bFirstVideoPlaying = false;
    bool m_bSecondVideoPlaying = false;
    float m_fClock = 0.0f;
};
