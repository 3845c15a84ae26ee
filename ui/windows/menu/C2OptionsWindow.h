#pragma once
// The options window (window 6 in the menu, 55 in a level): a frame with tabs
// over the gameplay, audio, video and controls pages. Every control writes its
// setting at once through the settings' own setter; settings that need a
// restart ask first and put the control back on No.
#include "ui/C2Window.h"
#include "ui/CommandKeys.h"

#include <cstdint>

class C2UIComboBox;
class C2UIElement;

class C2OptionsWindow : public C2Window
{
public:
    static constexpr int32_t kPageGameplay = 0;
    static constexpr int32_t kPageAudio = 1;
    static constexpr int32_t kPageVideo = 2;
    static constexpr int32_t kPageControls = 3;

    // Frame elements.
    static constexpr uint32_t kBackground = 1;
    static constexpr uint32_t kClose = 2;
    static constexpr uint32_t kConnector = 3;
    static constexpr uint32_t kTitle = 6;
    static constexpr uint32_t kAccept = 7;
    static constexpr uint32_t kFirstTab = 9;
    // Gameplay page.
    static constexpr uint32_t kLanguageLabel = 14;
    static constexpr uint32_t kLanguageCombo = 15;
    static constexpr uint32_t kMapOpacityLabel = 16;
    static constexpr uint32_t kMapOpacitySlider = 17;
    static constexpr uint32_t kHideHelmetBox = 21;
    static constexpr uint32_t kFloatingTextBox = 31;
    static constexpr uint32_t kFloatingSizeLabel = 32;
    static constexpr uint32_t kFloatingSizeSlider = 33;
    static constexpr uint32_t kCharacterLabel = 34;
    static constexpr uint32_t kAutoPowerupBox = 36;
    static constexpr uint32_t kAutoPotionBox = 37;
    static constexpr uint32_t kAutoEquipChangeBox = 38;
    // Audio page: labels 40, 42, 44, 46, 48, 50 beside sliders one index up.
    static constexpr uint32_t kMasterSlider = 41;
    static constexpr uint32_t kMusicSlider = 43;
    static constexpr uint32_t kSoundSlider = 45;
    static constexpr uint32_t kTerrainSlider = 47;
    static constexpr uint32_t kSpeechSlider = 49;
    static constexpr uint32_t kBattleSlider = 51;
    static constexpr uint32_t kHighAudioBox = 52;

    C2OptionsWindow(C2UI* manager, uint32_t windowId);
    // A control's position as a whole level within the bounds; NaN gives the lower one.
    static int32_t TruncatedLevel(float value, int32_t lowest, int32_t highest);
    ~C2OptionsWindow() override;

    bool OnEscape() override;
    // The menu's no-audio step reaches every window through this slot.
    void OnWindowMessage5(EUIMsgType type, float value, const char16_t* text, uint64_t intValue) override;
    void ApplyTexts() override;
    void OnShow() override;
    void OnHide() override;

    void ShowCurrentPage();
    void ShowGameplayPage(bool show);
    void ShowAudioPage(bool show);
    void ShowVideoPage(bool show);
    void ShowControlsPage(bool show);
    void FillLanguageList();

    // Frame handlers.
    void OnTabClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnCloseClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    // Gameplay handlers.
    void OnGameplayBoxChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnFloatingBattleTextChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text,
                                     uint64_t intValue);
    void OnCharacterBoxChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnMapOpacityChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnFloatingTextSizeChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    // Built for settings no control of the window shows.
    void OnLootVisibilityToggleChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text,
                                       uint64_t intValue);
    void OnShowHitChancesChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnLanguageSelected(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnLanguageAnswered(uint64_t value, bool answer);
    // Audio handlers.
    void OnVolumeChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnHighAudioChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnHighAudioAnswered(uint64_t value, bool answer);

    int32_t GetPage() const { return m_nPage; }
    bool IsAdvanced() const { return m_bAdvanced; }
    uint32_t GetSpeechTestSound() const { return m_nSpeechTestSound; }
    C2UIComboBox* GetLanguageCombo() const { return m_pLanguageCombo; }

private:
    void BuildFrame();
    void BuildGameplayPage();
    void BuildAudioPage();
    void ApplyGameplayTexts();
    void ApplyAudioTexts();
    void SetVisible(uint32_t index, bool visible);
    void SetEnabled(uint32_t index, bool enabled);
    void SetChecked(uint32_t index, bool checked);
    void SetSliderValue(uint32_t index, int32_t value);
    void SetTooltipText(uint32_t index, const char16_t* text);
    void StopSpeechTestSound();
    // The restart question; the answer goes to the method with the value.
    void AskRestart(void (C2OptionsWindow::*answer)(uint64_t, bool), uint64_t value);

    int32_t m_nPage = kPageGameplay;
    int32_t m_nBaseFontSize = 11;
    bool m_bSuppressChanges = false;
    bool m_bAudioReady = false;
    int32_t m_nFirstKeyRow = 0;
    int32_t m_nFocusedKeyRow = -1;
    bool m_bScrolling = false;
    uint32_t m_nSpeechTestSound = 0;
    bool m_bRefreshing = false;
    SCmdKeyReg m_PendingKey;
    bool m_bAdvanced = false;
    int32_t m_nPageCount = 4;
    C2UIComboBox* m_pLanguageCombo = nullptr; // the window's
    C2UIComboBox* m_pResolutionCombo = nullptr;
    C2UIComboBox* m_pFpsLimitCombo = nullptr;
};
