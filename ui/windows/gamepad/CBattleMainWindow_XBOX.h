#pragma once
// The gamepad HUD root (window 4): the gear-work with the health, mana and
// rage bulbs, the experience bar and the two quick potions, and the controls
// overlay: a dimmed screen with labelled popups joined by lines to what they
// explain. Opening the overlay pauses a single-player game.
#include "ui/windows/battle/CBattleMainWindow.h"

#include <cstdint>

class CBattleMainWindow_XBOX : public CBattleMainWindow
{
public:
    static constexpr uint32_t kDimLayer = 0;
    static constexpr uint32_t kExperienceFill = 13;
    static constexpr uint32_t kHealthBulb = 14;
    static constexpr uint32_t kManaBulb = 15;
    static constexpr uint32_t kRageBulb = 16;
    static constexpr uint32_t kWholeRage = 17;
    static constexpr uint32_t kPotionIcon = 20;    // + 0, 1
    static constexpr uint32_t kPotionCount = 22;   // + 0, 1
    static constexpr uint32_t kPotionCooldown = 24; // + 0, 1
    static constexpr uint32_t kBackHint = 29;
    static constexpr uint32_t kFirstPopup = 30; // + 0..10
    static constexpr uint32_t kFirstLine = 41;  // + 0..10
    static constexpr int32_t kPopupCount = 11;

    CBattleMainWindow_XBOX(C2UI* manager, uint32_t windowId);
    ~CBattleMainWindow_XBOX() override;

    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    // The bulbs and the bars.
    void UpdateSkillBar(float elapsedMs) override;
    // The first and second gear spins.
    void UpdatePotionAnimation(float elapsedMs) override;
    void UpdateLevelUpAnimation(float elapsedMs) override;
    // The overlay's popups placed at their points.
    void UpdatePopupLayout() override;

    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;

    void SetPopupOpen(bool open);
    bool IsPopupOpen() const { return m_bOverlayOpen; }
    void OnHelpButton(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void RefreshHelpOverlay();
    void UpdatePotionCounter(int32_t index);

    // The fractions the health and mana bulbs show, easing toward the real values.
    static float GetShownHealth() { return s_fShownHealth; }
    static float GetShownMana() { return s_fShownMana; }
    static void ResetShownValues()
    {
        s_fShownHealth = 0.0f;
        s_fShownMana = 0.0f;
    }

private:
    void Spin(bool& running, float& time, float elapsedMs, const uint32_t* gears, const float* turns, int32_t count);
    // Pauses or resumes with the overlay, only where the player alone may pause.
    void PauseForOverlay(bool pause);

    bool m_bOverlayOpen = false;
    bool m_bLayoutPending = true;

    static float s_fShownHealth;
    static float s_fShownMana;
};
