#pragma once
// The lair siege window (window 12): the wave line, the progress bar, the
// countdown to the next wave, the wave banner and the host's two buttons.
// The siege scripts show, hide and feed it; it only animates what they set.
#include "gamelogic/GameWindows.h"
#include "ui/C2Window.h"

#include <cstdint>

class CBattleLairSiegeWindow : public C2Window, public ILairSiegeWindow
{
public:
    // Control indices of the children.
    static constexpr uint32_t kBanner = 0;
    static constexpr uint32_t kWaves = 1;
    static constexpr uint32_t kProgressLabel = 2;
    static constexpr uint32_t kBarEmpty = 3;
    static constexpr uint32_t kBarFull = 4;
    static constexpr uint32_t kCountdown = 5;
    static constexpr uint32_t kTrapShop = 6;
    static constexpr uint32_t kCallWave = 7;

    CBattleLairSiegeWindow(C2UI* manager, uint32_t windowId);
    ~CBattleLairSiegeWindow() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;

    // duration 0 stops the countdown; start 0 starts it at the game clock's now.
    void SetCountdown(uint32_t durationMs, uint32_t start) override;
    void SetProgress(int32_t value, int32_t maximum) override;
    void SetWave(int32_t index, int32_t count) override;
    // kind 0 "wave_start", 1 "wave_clear".
    void ShowBanner(int32_t kind) override;
    void ShowHostButtons(bool on) override;

    int32_t GetCountdownStart() const { return m_nCountdownStart; }
    int32_t GetCountdownDuration() const { return m_nCountdownDuration; }
    float GetShownProgress() const { return m_fShownProgress; }
    uint32_t GetBannerStart() const { return m_nBannerStart; }

private:
    void OnTrapShopClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnCallWaveClick(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);

    int32_t m_nCountdownStart = 0; // game clock ms; 0 = no countdown
    int32_t m_nCountdownDuration = 0;
    float m_fShownProgress = 0.0f;
    int32_t m_nTargetProgress = 0;
    int32_t m_nMaxProgress = 0; // 0 keeps the bar still
    int32_t m_nWaveIndex = 0;
    int32_t m_nWaveCount = 0;
    uint32_t m_nBannerStart = 0; // TimeGetTime ms; 0 = no banner
};
