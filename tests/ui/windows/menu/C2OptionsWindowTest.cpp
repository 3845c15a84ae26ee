// The options window on the harness with a temporary HOME (the settings
// store), a two-language text table and the recording audio manager: the
// frame's pages and opening, the gameplay switches and the audio sliders.
#include "ui/windows/menu/C2OptionsWindow.h"

#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "foundation/C2TextTable.h"
#include "foundation/GetText.h"
#include "gamedata/state/C2GameStateData.h"
#include "platform/Registry.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "tests/audio/AudioCommandRecorder.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UIComboBox.h"
#include "ui/C2UISlider.h"
#include "ui/WindowIds.h"
#include "ui/windows/menu/C2MsgBoxWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace optionswindowtest
{
using audiotest::CCommandRecorder;

void DropOptionsTestCommand(CCoreThreadInterchangeData* command)
{
    delete command;
}

std::string Narrow(C2String text)
{
    return std::string(text.GetNarrow());
}

class OptionsWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CGraphicsCoreThread::DiscardQueue();
        if (const char* home = std::getenv("HOME"))
            m_oldHome = home;
        setenv("HOME", m_folder.Root().c_str(), 1);
        // Each test starts from an empty settings store.
        m_savedRegistry = platform::GetRegistryFilePath();
        platform::SetRegistryFilePath((m_folder.Root() / "registry.reg").string());
        m_savedBase = GetBaseDirectory();
        GetBaseDirectory() = m_folder.GamePath(u"");
        m_folder.WriteFile("Strings/Lang.xml", "<?xml version=\"1.0\"?>\n<L><Languages>eng;ger</Languages>"
                                               "<LanguageName><eng>English</eng><ger>Deutsch</ger></LanguageName></L>");
        audiotest::SWaveSpec spec;
        spec.nRate = 22050;
        spec.data = std::vector<uint8_t>(64, 0);
        const std::vector<uint8_t> wave = audiotest::MakeWave(spec);
        m_folder.WriteFile("sounds/options/Speech.wav", std::string(wave.begin(), wave.end()));
        platform::ClearPathCache();
        C2Options::SetRenderCommandSink(&DropOptionsTestCommand);
        // A main core left by an earlier test holds the options about to be replaced.
        CMainCore::DestroyInstance();
        DeleteOptionsInstance();
        CAudioSystemHandler::SetPoster(&CCommandRecorder::Post);
        m_harness = std::make_unique<UIHarness>();
        m_core = CMainCore::GetInstance(true);
        m_core->SetTextTable(new C2TextTable(m_folder.GamePath(u"Strings\\Lang.xml"), C2String(u"eng")));
        m_profile = new CCharacterProfile();
        m_core->SetProfile(m_profile);
        m_options = C2Options::GetInstance();
        // The switches are stored per player profile.
        m_options->AddProfile(u"p0", u"Player");
        m_options->SelectProfile(0);
        m_options->Language = u"eng";
        new C2MsgBoxWindow(&m_harness->UI(), WindowId::MessageBox);
        m_window = new C2OptionsWindow(&m_harness->UI(), WindowId::MenuOptions);
        CCommandRecorder::Take();
    }

    void TearDown() override
    {
        CMainCore::SetCoreModeForTest(0);
        m_harness.reset();
        CMainCore::DestroyInstance();
        CGraphicsCoreThread::DiscardQueue();
        CCommandRecorder::Take();
        CAudioSystemHandler::SetPoster(nullptr);
        DeleteOptionsInstance();
        C2Options::SetRenderCommandSink(nullptr);
        GetBaseDirectory() = m_savedBase;
        platform::ClearPathCache();
        if (m_oldHome)
            setenv("HOME", m_oldHome->c_str(), 1);
        else
            unsetenv("HOME");
        platform::SetRegistryFilePath(m_savedRegistry);
    }

    bool Visible(uint32_t index)
    {
        float unused = 0.0f;
        uint64_t value = 0;
        m_harness->Get(m_window, index, UIProp::IsVisible, &unused, nullptr, 0, &value);
        return value != 0;
    }
    bool Enabled(uint32_t index)
    {
        float unused = 0.0f;
        uint64_t value = 0;
        m_harness->Get(m_window, index, UIProp::IsEnabled, &unused, nullptr, 0, &value);
        return value != 0;
    }
    int32_t State(uint32_t index)
    {
        float value = 0.0f;
        uint64_t state = 0;
        m_harness->Get(m_window, index, UIProp::GetState, &value, nullptr, 0, &state);
        return static_cast<int32_t>(state);
    }
    int32_t Checked(uint32_t index)
    {
        float value = 0.0f;
        m_harness->Get(m_window, index, UIProp::GetValue, &value);
        return static_cast<int32_t>(value);
    }
    // A check box clicked to the state, as the box reports it.
    void Check(uint32_t index, int32_t state)
    {
        m_harness->Send(m_window, index, UIMSG_VALUE_CHANGED, 0.0f, nullptr, static_cast<uint64_t>(state));
    }
    void Slide(uint32_t index, float value) { m_harness->Set(m_window, index, UIProp::Value, value); }
    std::string Tooltip(uint32_t index)
    {
        auto* slider = dynamic_cast<C2UISlider*>(m_harness->Element(m_window, index));
        return slider != nullptr ? Narrow(slider->GetTooltipTitle()) : std::string("<none>");
    }
    void Answer(bool yes)
    {
        C2UIHandler* box = m_harness->UI().GetHandler(WindowId::MessageBox);
        ASSERT_TRUE(box->IsVisible());
        m_harness->Send(static_cast<C2Window*>(box), yes ? C2MsgBoxWindow::kYesButton : C2MsgBoxWindow::kNoButton,
                        UIMSG_LEFT_CLICK);
    }
    bool Asked() { return m_harness->UI().GetHandler(WindowId::MessageBox)->IsVisible(); }
    static bool HasCommand(const std::vector<std::string>& lines, uint32_t type)
    {
        const std::string prefix = std::to_string(type) + " ";
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0)
                return true;
        return false;
    }

    TempFolder m_folder;
    std::optional<std::string> m_oldHome;
    std::string m_savedRegistry;
    C2String m_savedBase;
    std::unique_ptr<UIHarness> m_harness;
    CMainCore* m_core = nullptr;
    CCharacterProfile* m_profile = nullptr;
    C2Options* m_options = nullptr;
    C2OptionsWindow* m_window = nullptr;
};

TEST_F(OptionsWindowTest, TabsSwitchPagesAndReopeningShowsTheLastPage)
{
    EXPECT_FALSE(m_window->IsVisible());
    m_window->Show(true);
    EXPECT_FALSE(Visible(C2OptionsWindow::kConnector));
    EXPECT_EQ(State(C2OptionsWindow::kFirstTab), 7);
    EXPECT_TRUE(Visible(C2OptionsWindow::kMapOpacitySlider));
    EXPECT_FALSE(Visible(C2OptionsWindow::kMasterSlider));

    m_harness->Send(m_window, C2OptionsWindow::kFirstTab + 1, UIMSG_LEFT_CLICK);
    EXPECT_EQ(m_window->GetPage(), C2OptionsWindow::kPageAudio);
    EXPECT_EQ(State(C2OptionsWindow::kFirstTab), 0);
    EXPECT_EQ(State(C2OptionsWindow::kFirstTab + 1), 7);
    EXPECT_FALSE(Visible(C2OptionsWindow::kMapOpacitySlider));
    EXPECT_TRUE(Visible(C2OptionsWindow::kMasterSlider));

    EXPECT_TRUE(m_window->OnEscape());
    EXPECT_FALSE(m_window->IsVisible());
    m_window->Show(true);
    EXPECT_EQ(m_window->GetPage(), C2OptionsWindow::kPageAudio);
    EXPECT_TRUE(Visible(C2OptionsWindow::kMasterSlider));

    // The no-audio step's window message refreshes the page instead of stopping the start.
    m_options->MasterVolume = 3;
    m_harness->UI().SendWindowMessage(WindowId::MenuOptions, UIMSG_WINDOW_MESSAGE, 0.0f, nullptr, 0);
    float level = 0.0f;
    m_harness->Get(m_window, C2OptionsWindow::kMasterSlider, UIProp::GetValue, &level);
    EXPECT_EQ(level, 3.0f);
}

TEST_F(OptionsWindowTest, CharacterSwitchesShowOnlyInALevelAndPotionFollowsTheDifficulty)
{
    auto* state = new C2GameStateData();
    state->autoPowerup = true;
    m_profile->SetGameState(state);
    m_window->Show(true);
    for (uint32_t index : {34u, 36u, 37u, 38u})
        EXPECT_FALSE(Visible(index)) << index;

    CMainCore::SetCoreModeForTest(1);
    const struct
    {
        int32_t difficulty;
        bool potionEnabled;
    } cases[] = {{0, true}, {1, true}, {2, false}, {3, false}};
    for (const auto& c : cases)
    {
        state->difficulty = c.difficulty;
        m_window->ShowGameplayPage(true);
        for (uint32_t index : {34u, 36u, 37u, 38u})
            EXPECT_TRUE(Visible(index)) << index;
        EXPECT_EQ(Enabled(C2OptionsWindow::kAutoPotionBox), c.potionEnabled) << c.difficulty;
    }
    EXPECT_EQ(Checked(C2OptionsWindow::kAutoPowerupBox), 1);
    Check(C2OptionsWindow::kAutoEquipChangeBox, 1);
    EXPECT_TRUE(state->autoEquipChange);
}

TEST_F(OptionsWindowTest, GameplaySwitchesStoreTheirSettings)
{
    m_window->Show(true);
    const struct
    {
        uint32_t index;
        bool COptionParams::*field;
    } cases[] = {
        {19, &COptionParams::LootVisibility},  {20, &COptionParams::AutoLootPotions},
        {21, &COptionParams::HideHelmet},      {22, &COptionParams::ShowEnemyHitPoints},
        {23, &COptionParams::ShowEnemyHPCsik}, {24, &COptionParams::ShowAlliedHPCsik},
        {25, &COptionParams::ShowTutorial},    {26, &COptionParams::ShowAdvancedTutorial},
        {27, &COptionParams::AutoEquip},       {28, &COptionParams::NoBlood},
        {29, &COptionParams::AllMessages},     {31, &COptionParams::FloatingBattleText},
    };
    for (const auto& c : cases)
    {
        Check(c.index, 1);
        EXPECT_TRUE(m_options->*c.field) << c.index;
        Check(c.index, 0);
        EXPECT_FALSE(m_options->*c.field) << c.index;
    }
    // A fresh options object reads what the setters stored.
    Check(28, 1);
    C2Options fresh;
    fresh.LoadProfiles();
    fresh.SelectProfile(0);
    EXPECT_TRUE(fresh.NoBlood);
}

TEST_F(OptionsWindowTest, SlidersStoreAndTooltipsShowThePercentage)
{
    m_window->Show(true);
    Slide(C2OptionsWindow::kMapOpacitySlider, 0.0f);
    EXPECT_EQ(m_options->MapOpacity, 15);
    EXPECT_EQ(Tooltip(C2OptionsWindow::kMapOpacitySlider), Narrow(GetText(u"common.options.mapopacity")) + ": 15%");
    Slide(C2OptionsWindow::kFloatingSizeSlider, 55.0f);
    EXPECT_EQ(m_options->FloatingTextSize, 55);

    Check(C2OptionsWindow::kFloatingTextBox, 0);
    EXPECT_FALSE(Enabled(C2OptionsWindow::kFloatingSizeLabel));
    EXPECT_FALSE(Enabled(C2OptionsWindow::kFloatingSizeSlider));
    Check(C2OptionsWindow::kFloatingTextBox, 1);
    EXPECT_TRUE(Enabled(C2OptionsWindow::kFloatingSizeLabel));
    EXPECT_TRUE(Enabled(C2OptionsWindow::kFloatingSizeSlider));
}

TEST_F(OptionsWindowTest, LanguageAsksAndNoRestoresEntryAndSetting)
{
    m_window->Show(true);
    C2UIComboBox* combo = m_window->GetLanguageCombo();
    ASSERT_EQ(combo->GetItemCount(), 2);
    EXPECT_EQ(Narrow(combo->GetItemText(combo->GetSelectedIndex())), "English");

    // The language in use asks nothing.
    m_harness->Send(m_window, C2OptionsWindow::kLanguageCombo, UIMSG_LIST_SELECTION);
    EXPECT_FALSE(Asked());

    combo->SetSelectedIndex(1);
    m_harness->Send(m_window, C2OptionsWindow::kLanguageCombo, UIMSG_LIST_SELECTION);
    EXPECT_EQ(Narrow(m_options->Language), "ger");
    Answer(false);
    EXPECT_EQ(Narrow(m_options->Language), "eng");
    EXPECT_EQ(Narrow(combo->GetItemText(combo->GetSelectedIndex())), "English");

    combo->SetSelectedIndex(1);
    m_harness->Send(m_window, C2OptionsWindow::kLanguageCombo, UIMSG_LIST_SELECTION);
    Answer(true);
    EXPECT_EQ(Narrow(m_options->Language), "ger");
}

TEST_F(OptionsWindowTest, SpeechSampleStopsOnOtherSlidersTabsAndCloseButNotOnMasterOrEscape)
{
    const uint32_t kStop = CCTID_AS_StopSoundInstance::kType;
    m_harness->Send(m_window, C2OptionsWindow::kFirstTab + 1, UIMSG_LEFT_CLICK);
    m_window->Show(true);
    // Opening the page stores nothing and plays nothing.
    EXPECT_EQ(m_options->SpeechVolume, 8);
    EXPECT_EQ(m_window->GetSpeechTestSound(), 0u);
    EXPECT_EQ(Tooltip(C2OptionsWindow::kSpeechSlider), Narrow(GetText(u"common.options.Speech")) + " 80%");
    CCommandRecorder::Take();

    Slide(C2OptionsWindow::kSpeechSlider, 4.0f);
    EXPECT_EQ(m_options->SpeechVolume, 4);
    const uint32_t first = m_window->GetSpeechTestSound();
    EXPECT_NE(first, 0u);
    Slide(C2OptionsWindow::kSpeechSlider, 10.0f);
    EXPECT_TRUE(HasCommand(CCommandRecorder::Take(), kStop)); // the first before the second
    EXPECT_EQ(Tooltip(C2OptionsWindow::kSpeechSlider), Narrow(GetText(u"common.options.Speech")) + " 100%");

    const struct
    {
        const char* action;
        bool stops;
    } cases[] = {{"master", false}, {"escape", false}, {"music", true},
                 {"tab", true},     {"close", true},   {"accept", true}};
    for (const auto& c : cases)
    {
        const std::string action = c.action;
        m_window->Show(true);
        m_harness->Send(m_window, C2OptionsWindow::kFirstTab + 1, UIMSG_LEFT_CLICK);
        CCommandRecorder::Take();
        if (action == "master")
            Slide(C2OptionsWindow::kMasterSlider, m_options->MasterVolume == 5 ? 6.0f : 5.0f);
        else if (action == "music")
            Slide(C2OptionsWindow::kMusicSlider, m_options->MusicVolume == 5 ? 6.0f : 5.0f);
        else if (action == "escape")
            m_window->OnEscape();
        else if (action == "tab")
            m_harness->Send(m_window, C2OptionsWindow::kFirstTab, UIMSG_LEFT_CLICK);
        else
            m_harness->Send(m_window, action == "close" ? C2OptionsWindow::kClose : C2OptionsWindow::kAccept,
                            UIMSG_LEFT_CLICK);
        EXPECT_EQ(HasCommand(CCommandRecorder::Take(), kStop), c.stops) << action;
    }
    EXPECT_EQ(m_options->MasterVolume, 5);
    EXPECT_EQ(m_options->MusicVolume, 5);
}

TEST_F(OptionsWindowTest, HighAudioAsksAndNoKeepsTheStoredState)
{
    m_harness->Send(m_window, C2OptionsWindow::kFirstTab + 1, UIMSG_LEFT_CLICK);
    m_window->Show(true);
    ASSERT_TRUE(m_options->AudioHighLevel);
    Check(C2OptionsWindow::kHighAudioBox, 0);
    Answer(false);
    EXPECT_TRUE(m_options->AudioHighLevel);
    EXPECT_EQ(Checked(C2OptionsWindow::kHighAudioBox), 1);
    Check(C2OptionsWindow::kHighAudioBox, 0);
    Answer(true);
    EXPECT_FALSE(m_options->AudioHighLevel);
}
} // namespace optionswindowtest
