#pragma once
// The options window (window 6 in the menu, 55 in a level): a frame with tabs
// over the gameplay, audio, video and controls pages. Every control writes its
// setting at once through the settings' own setter; settings that need a
// restart ask first and put the control back on No.
#include "ui/C2Window.h"
#include "ui/CommandKeys.h"

#include <cstdint>
#include <vector>

class C2UICheckBox;
class C2UIComboBox;
class C2UIIcon;
class C2Rect;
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
    // Video pages: the view toggle, the basic view's picture sliders, display
    // switches, quality rows and Direct3D choice, the advanced view's details.
    static constexpr uint32_t kAdvancedToggle = 53;
    static constexpr int32_t kAdvancedToggleLeft = 560;
    static constexpr uint32_t kBrightnessSlider = 55;
    static constexpr uint32_t kContrastSlider = 57;
    static constexpr uint32_t kGammaSlider = 59;
    static constexpr uint32_t kSaturationSlider = 61;
    static constexpr uint32_t kFirstQualityMarker = 63;
    static constexpr uint32_t kFirstQualityText = 69;
    static constexpr int32_t kQualityRowCount = 6;
    static constexpr int32_t kCustomQualityRow = 5;
    static constexpr uint32_t kAffectGuiBox = 75;
    static constexpr uint32_t kWindowedStyleBox = 76;
    static constexpr uint32_t kResolutionCombo = 78;
    static constexpr uint32_t kFpsLimitCombo = 80;
    static constexpr uint32_t kCharacterDetailSlider = 86;
    static constexpr uint32_t kShadowDetailSlider = 88;
    static constexpr uint32_t kPhysicsDetailSlider = 90;
    static constexpr uint32_t kTextureGroup = 92;
    static constexpr uint32_t kFirstTextureOption = 93;
    static constexpr uint32_t kHDRBox = 96;
    static constexpr uint32_t kDetailedEnvironmentBox = 99;
    static constexpr uint32_t kMultiGpuBox = 107;
    static constexpr uint32_t kVSyncBox = 108;
    static constexpr uint32_t kDirect3DGroup = 111;
    static constexpr uint32_t kFirstDirect3DOption = 112;
    // Controls page: the wheel area, the scroll bar, 11 rows of name and key
    // slot, the defaults button.
    static constexpr uint32_t kKeyListWheelArea = 116;
    static constexpr uint32_t kKeyListScrollBar = 115;
    static constexpr uint32_t kFirstKeyLabel = 117;
    static constexpr uint32_t kFirstKeySlot = 128;
    static constexpr int32_t kKeyRowCount = 11;
    static constexpr uint32_t kDefaultControlsButton = 139;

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
    void FillFpsLimitList();
    // The display table's row nearest the back buffer, entries up to the desktop size.
    void FillResolutionList(bool supportedOnly);
    void HighlightQualityLevel(int32_t row, bool on);
    void RefreshVideoControls();
    void RefreshKeyBindings();
    SCmdKeyReg ReadKeySlot(uint32_t controlIndex, const SCmdKeyReg& target) const;

    // A gamma factor in [1/2.2, 2.2] and a slider position in [0, 100], 50 for 1.0.
    static float GammaToSliderPosition(float gamma);
    static float SliderPositionToGamma(float position);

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
    // Video handlers.
    void OnAdvancedVideoClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnDetailBoxChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnMultiGpuChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnPictureSliderChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnCharacterDetailChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnShadowDetailChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnPhysicsDetailChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnTextureDetailChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnFpsLimitSelected(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnResolutionSelected(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnResolutionAnswered(uint64_t value, bool answer);
    void OnDisplayBoxChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnAffectGuiResolutionAnswered(uint64_t value, bool answer);
    void OnWindowedStyleAnswered(uint64_t value, bool answer);
    void OnDirect3DChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnDirect3DAnswered(uint64_t value, bool answer);
    void OnVSyncChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnVSyncAnswered(uint64_t value, bool answer);
    void OnQualityMarkerClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnQualityLevelAnswered(uint64_t value, bool answer);
    void OnQualityMarkerEntered(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnQualityMarkerLeft(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    // Built for settings no control of the window shows.
    void OnGrassBorderChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnBillboardDistanceChanged(uint32_t key, EUIMsgType type, float value, const char16_t* text,
                                    uint64_t intValue);
    void OnHighShadersAnswered(uint64_t value, bool answer);
    void OnHighEffectsAnswered(uint64_t value, bool answer);
    void OnDetailedEnvironmentAnswered(uint64_t value, bool answer);
    // Controls handlers.
    void OnKeySlotFocusGained(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnKeySlotFocusLost(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnKeyListScrolled(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void ForwardWheelToKeyList(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnKeyCaptured(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnKeyConflictAnswered(uint64_t value, bool answer);
    void OnDefaultControlsClicked(uint32_t key, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnDefaultControlsAnswered(uint64_t value, bool answer);

    int32_t GetPage() const { return m_nPage; }
    bool IsAdvanced() const { return m_bAdvanced; }
    uint32_t GetSpeechTestSound() const { return m_nSpeechTestSound; }
    C2UIComboBox* GetLanguageCombo() const { return m_pLanguageCombo; }
    C2UIComboBox* GetResolutionCombo() const { return m_pResolutionCombo; }
    C2UIComboBox* GetFpsLimitCombo() const { return m_pFpsLimitCombo; }
    int32_t GetFirstKeyRow() const { return m_nFirstKeyRow; }
    int32_t GetFocusedKeyRow() const { return m_nFocusedKeyRow; }
    // The shown commands with their keys, as the controls page last listed them.
    struct SKeyPair
    {
        SCmdKeyReg key;
        SCmdKeyRegType command;
    };
    const std::vector<SKeyPair>& GetKeyPairs() const { return m_KeyPairs; }

private:
    void BuildFrame();
    void BuildGameplayPage();
    void BuildAudioPage();
    using ControlHandler = void (C2OptionsWindow::*)(uint32_t, EUIMsgType, float, const char16_t*, uint64_t);
    // A check box of the pages' look (label font, the options' box images, a tooltip), bound to the handler.
    C2UICheckBox* AddCheckBox(uint32_t index, const C2Rect& rect, ControlHandler handler);
    // The small captioned button of the video toggle and the default controls.
    C2UIIcon* AddSmallButton(uint32_t index, const C2Rect& rect);
    void BuildVideoPage();
    void BuildControlsPage();
    void ApplyGameplayTexts();
    void ApplyAudioTexts();
    void ApplyVideoTexts();
    void ApplyControlsTexts();
    // The quality row of the stored level: level - 1, the custom row for 0.
    int32_t CurrentQualityRow() const;
    // A detail changed while a preset is active turns the preset into custom.
    void ApplyPresetRule(bool testSuppress);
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
    std::vector<SKeyPair> m_KeyPairs;
};
