#pragma once
// The main menu (window 4): the main buttons over the menu scene, the pages
// of the characters (list, new character, customisation, game mode) and the
// scenario list. Its first frames settle the player profile, which list of
// characters is shown and which news are queued.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "foundation/CEventHandler.h"
#include "platform/SystemTime.h"
#include "ui/C2Window.h"

#include <cstdint>

class C2MenuMainWindow : public C2Window, public CEventHandler
{
public:
    // One saved character of a list.
    struct SSavedCharacterData
    {
        // Without ".sav" and "Steam:\"; a dead hardcore character's starts with U+2020.
        C2String displayName;
        // What loads the save: without ".sav", "Steam:\" in front for a cloud
        // file; empty when the file could not be loaded.
        C2String fileName;
        C2String thirdText; // always empty
        int32_t level = 0;
        int32_t difficulty = 1; // 0 casual, 1 normal, 2 hard, 3 heroic
        C2String map;
        bool hardcore = false;
        bool dead = false;
        SYSTEMTIME saveTime{};
        int32_t gameStateVersion = 0;

        bool IsReadable() const { return fileName.GetLength() > 0; }
        bool IsPlayable() const { return IsReadable() && !dead; }
    };

    struct SScenarioData
    {
        C2String fileName; // empty for the main story
        C2String displayText;
    };

    // The pages.
    static constexpr int32_t kPageMain = 0;
    static constexpr int32_t kPageOptions = 1;
    static constexpr int32_t kPageCustomise = 2;
    static constexpr int32_t kPageCharacters = 3;
    static constexpr int32_t kPageNewCharacter = 4;
    static constexpr int32_t kPageGameMode = 5;
    static constexpr int32_t kPageMultiplayer = 6;
    static constexpr int32_t kPageSinglePlayer = 7;
    static constexpr int32_t kPageConstruction = 8;

    // The longest name the new-character box takes, and the characters it refuses.
    static constexpr int32_t kMaxNameLength = 15;
    static constexpr const char16_t* kRefusedNameCharacters = u";:,/\\.?*|\"<>";

    C2MenuMainWindow(C2UI* manager, uint32_t windowId);
    ~C2MenuMainWindow() override;

    // Virtual operations.
    bool OnEscape() override;
    void Update(float frameTime, C2MouseParams* mouse, const C2MouseParams* previous) override;
    void ApplyTexts() override;
    void OnEvent(E2Event event, uint64_t parameter, void* pointer) override;
    bool IsEventEnabled() override { return true; }

    // The frame and its pages.
    void SetPage(int32_t page);
    void Refresh();
    void OnButton(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void StartSelectedGame(bool host);
    void OnOptionsClosed();
    void OnLinkClicked(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void SetGearSpeed(int32_t speed);
    void ReloadCharacters();
    void OnStartAnswer(uint64_t value, bool yes);

    // The character pages.
    void RebuildCharacterLists();
    void ShowSelectedCharacter();
    bool CharacterExists(const C2String& name);
    void DeleteSelectedCharacter();
    void OnDeleteAnswer(uint64_t value, bool yes);
    void CreateCharacter();
    void OnCreateAnswer(uint64_t value, bool yes);
    void LoadScenarios();

    // Message handlers of the character pages.
    void OnListWheel(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnListGamepadKey(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                          uint64_t intValue);
    void OnSlotClicked(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnScrollBarMoved(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                          uint64_t intValue);
    void OnDifficultyClicked(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                             uint64_t intValue);
    void OnDifficultyHover(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                           uint64_t intValue);
    void OnDifficultyLeave(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                           uint64_t intValue);
    void OnHardcoreToggled(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                           uint64_t intValue);
    void OnScenarioSelected(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                            uint64_t intValue);
    void OnScenarioDoubleClicked(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                                 uint64_t intValue);
    void OnColorClicked(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text, uint64_t intValue);
    void OnUniqueSkinToggled(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                             uint64_t intValue);
    void OnColorIntensityChanged(uint32_t controlKey, EUIMsgType type, float value, const char16_t* text,
                                 uint64_t intValue);

    // Read access for the menu core and the tests.
    int32_t GetPage() const { return m_nPage; }
    const A2Array<SSavedCharacterData>& GetCharacterList() const { return m_CharacterList; }
    const A2Array<SSavedCharacterData>& GetOtherCharacterList() const { return m_OtherCharacterList; }
    const A2Array<SScenarioData>& GetScenarios() const { return m_Scenarios; }
    int32_t GetSelectedRow() const { return m_nSelectedRow; }
    int32_t GetFirstRow() const { return m_nFirstRow; }
    int32_t GetGearSpeed() const { return m_nGearSpeed; }
    bool IsCloudShown() const { return m_bCloudShown; }
    bool IsSetupDone() const { return m_bSetupDone; }
    bool IsIntroPlaying() const { return m_bIntroPlaying; }
    int32_t GetNewDifficulty() const { return m_nNewDifficulty; }
    bool GetNewHardcore() const { return m_bNewHardcore; }

    // -1, 0 or 1 as a is saved before, at or after b, to the second. The
    // lists are newest first: a readable entry goes before the first one
    // saved at or before its time, an unreadable one before the first
    // unreadable one.
    static int32_t CompareSaveTimes(const SYSTEMTIME& a, const SYSTEMTIME& b);
    // "2024-03-05 07:09".
    static C2String FormatSaveTime(const SYSTEMTIME& time);
    // The text key of a difficulty's name: normal for any value but 0, 2 and 3.
    static const char16_t* DifficultyNameKey(int32_t difficulty);
    // A name the new-character box may create: 1 to 15 characters, none of
    // the refused ones, and a name of a file in the save folder.
    static bool IsAcceptableCharacterName(const C2String& name);

private:
    void BuildFrame();
    void BuildCharacterListPanel();
    void BuildNewCharacterPanel();
    void BuildGameModePanel();
    void BuildScenarioPanel();
    void BuildCustomisationPanel();
    void BuildVersionTextsAndLinks();

    void RefreshGameModePanel();
    void RefreshCharacterPages();
    void RunSetup();
    void ChooseShownList();
    void QueueNews();
    void TakeLobbyFromStart();
    void JoinPendingLobby(bool checkResult);
    void PlayIntro();
    void RememberCustomisation();
    void RestoreCustomisation();
    void AcceptCustomisation();
    void SetDifficultyIcons(int32_t highlighted);
    bool IsGamepadLayout() const;
    void PlayInterfaceSound(int32_t id) const;
    // Shows or hides, and enables or disables, the element of a control index.
    void ShowControl(uint32_t index, bool visible);
    void EnableControl(uint32_t index, bool enabled);
    void SetControlText(uint32_t index, const char16_t* text);
    void SetControlState(uint32_t index, int32_t state);
    C2UIElement* Control(uint32_t index) const;

    // Members, in the order of the window's description.
    int32_t m_nPage = kPageConstruction;
    bool m_bScenarioListShown = false;
    A2Array<SSavedCharacterData> m_CharacterList;
    A2Array<SSavedCharacterData> m_OtherCharacterList;
    A2Array<SScenarioData> m_Scenarios;
    int32_t m_nSelectedScenario = -1;
    int32_t m_nNewDifficulty = 1;
    bool m_bNewHardcore = false;
    int32_t m_nFirstRow = 0;
    int32_t m_nSelectedRow = 0;
    int32_t m_nGearSpeed = 5;
    float m_fGearAngle = 0.0f;
    bool m_bIntroPlaying = false;
    bool m_bNewsPending = true;
    bool m_bCloudShown = false;
    bool m_bLobbyJoinPending = false;
    int32_t m_nRememberedColour = 0;
    int32_t m_nRememberedUniqueSkin = 0;
    uint8_t m_nRememberedIntensity = 0;
    bool m_bSetupDone = false;
    bool m_bProfileListShown = false;
    // The three remembered values hold what the page started with: a value
    // that started at 0 is restored too.
    bool m_bCustomisationRemembered = false;
    // Setting the scroll bar inside Refresh must not run Refresh again.
    bool m_bRefreshing = false;
    // The spelling of the existing save a confirmed overwrite writes to.
    C2String m_OverwriteName;
};
