// The options window on the harness with a temporary HOME (the settings
// store), a two-language text table and the recording audio manager: the
// frame's pages and opening, the gameplay switches and the audio sliders.
#include "ui/windows/menu/C2OptionsWindow.h"

#include "app/main/CGraphicsCoreThread.h"
#include "app/main/CMainCore.h"
#include "foundation/C2TextTable.h"
#include "foundation/CEventHandler.h"
#include "foundation/GetText.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamelogic/GameEvents.h"
#include "platform/KeyState.h"
#include "platform/Registry.h"
#include "platform/VirtualKeys.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "tests/audio/AudioCommandRecorder.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UIComboBox.h"
#include "ui/C2UIHotKeyCtrl.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIImageArray.h"
#include "ui/C2UIRadioGroup.h"
#include "ui/C2UISlider.h"
#include "ui/WindowIds.h"
#include "ui/windows/menu/C2MsgBoxWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace optionswindowtest
{
using audiotest::CCommandRecorder;

// Stands in as the sink for render commands. It takes ownership of each command and frees it at
// once, so option setters can post freely without anything piling up or leaking. The fixture
// installs it in SetUp and takes it out again in TearDown.
void DropOptionsTestCommand(CCoreThreadInterchangeData* command)
{
    delete command;
}

// Returns a std::string copy, so the result does not depend on the C2String parameter, which is
// gone once the call returns.
std::string Narrow(C2String text)
{
    return std::string(text.GetNarrow());
}

// Builds a complete small game environment for each test and puts the process-wide state back
// afterwards: the HOME variable, the registry path, the base directory, the audio poster and the
// command sink. The helpers address controls by their index in the window and either read
// properties back or send the same messages a control would, so the tests can follow a change from
// the control to the stored option.
class OptionsWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Commands queued by an earlier test would otherwise still be waiting when this one
        // starts.
        CGraphicsCoreThread::DiscardQueue();
        if (const char* home = std::getenv("HOME"))
            m_oldHome = home;
        // The last argument makes setenv overwrite an existing HOME; with 0 the real home folder
        // would stay in use.
        setenv("HOME", m_folder.Root().c_str(), 1);
        // Each test starts from an empty settings store.
        m_savedRegistry = platform::GetRegistryFilePath();
        // The registry file lives in the temporary folder, so nothing a test stores reaches the
        // previous file, whose path is kept for TearDown.
        platform::SetRegistryFilePath((m_folder.Root() / "registry.reg").string());
        m_savedBase = GetBaseDirectory();
        // GetBaseDirectory returns a reference, so this assignment redirects every later lookup
        // that goes through it. The old value has to be saved first.
        GetBaseDirectory() = m_folder.GamePath(u"");
        // The order of the languages matters: the language test expects English as the selected
        // entry and picks ger through index 1.
        m_folder.WriteFile("Strings/Lang.xml", "<?xml version=\"1.0\"?>\n<L><Languages>eng;ger</Languages>"
                                               "<LanguageName><eng>English</eng><ger>Deutsch</ger></LanguageName></L>");
        // Just two texts are supplied. The %s takes the name of the command that holds the key, so
        // for the inventory the question reads "Inventory has this key. Move it?", which the key
        // capture test compares word for word.
        m_folder.WriteFile("Strings/Options.xml",
                           "<?xml version=\"1.0\"?>\n<T><common.options.ControlsExceptionMsg><eng>%s has this key. "
                           "Move it?</eng></common.options.ControlsExceptionMsg><common.options.controls.inventory>"
                           "<eng>Inventory</eng></common.options.controls.inventory></T>");
        // A short wave of 64 zero bytes at 22050 Hz gives the speech sample a real file to load,
        // while the recorder only notes the resulting audio commands.
        audiotest::SWaveSpec spec;
        spec.nRate = 22050;
        spec.data = std::vector<uint8_t>(64, 0);
        const std::vector<uint8_t> wave = audiotest::MakeWave(spec);
        m_folder.WriteFile("sounds/options/Speech.wav", std::string(wave.begin(), wave.end()));
        // This has to follow both the new base directory and the written files, or a path looked
        // up earlier could still be answered from the cache.
        platform::ClearPathCache();
        C2Options::SetRenderCommandSink(&DropOptionsTestCommand);
        // A main core left by an earlier test holds the options about to be replaced.
        CMainCore::DestroyInstance();
        DeleteOptionsInstance();
        // The recorder goes in before the harness, core and windows exist, so that audio commands
        // posted while they are built land there too.
        CAudioSystemHandler::SetPoster(&CCommandRecorder::Post);
        m_harness = std::make_unique<UIHarness>();
        m_core = CMainCore::GetInstance(true);
        m_core->SetTextTable(new C2TextTable(m_folder.GamePath(u"Strings\\Lang.xml"), C2String(u"eng")));
        m_profile = new CCharacterProfile();
        m_core->SetProfile(m_profile);
        // The old instance was deleted above, so this call yields a new one that works with the
        // empty store.
        m_options = C2Options::GetInstance();
        // The switches are stored per player profile.
        m_options->AddProfile(u"p0", u"Player");
        // The store was empty, so the profile just added is the one at index 0.
        m_options->SelectProfile(0);
        m_options->Language = u"eng";
        // The message box must be registered under this id, because Answer and Asked fetch it from
        // the UI by id and use the result without a null check.
        new C2MsgBoxWindow(&m_harness->UI(), WindowId::MessageBox);
        m_window = new C2OptionsWindow(&m_harness->UI(), WindowId::MenuOptions);
        // Empties the recorder, so a test sees only the commands it causes itself.
        CCommandRecorder::Take();
    }

    // Takes things down in roughly the reverse order of SetUp. The windows go with the harness
    // while the core and options still exist, and the options go only after the core that holds
    // them.
    void TearDown() override
    {
        CMainCore::SetCoreModeForTest(0);
        m_harness.reset();
        CMainCore::DestroyInstance();
        CGraphicsCoreThread::DiscardQueue();
        // Drops whatever the teardown itself posted, before the poster is removed, so the next
        // test does not find it.
        CCommandRecorder::Take();
        CAudioSystemHandler::SetPoster(nullptr);
        DeleteOptionsInstance();
        C2Options::SetRenderCommandSink(nullptr);
        GetBaseDirectory() = m_savedBase;
        // The base directory has just changed back, so paths cached under the temporary folder
        // must not be reused.
        platform::ClearPathCache();
        if (m_oldHome)
            setenv("HOME", m_oldHome->c_str(), 1);
        else
            unsetenv("HOME");
        platform::SetRegistryFilePath(m_savedRegistry);
    }

    // This property answers through the 64-bit output, not the float. The value starts at 0, so a
    // query that writes nothing reads as hidden.
    bool Visible(uint32_t index)
    {
        float unused = 0.0f;
        uint64_t value = 0;
        m_harness->Get(m_window, index, UIProp::IsVisible, &unused, nullptr, 0, &value);
        return value != 0;
    }
    // Works like Visible: the answer is in the 64-bit output and starts out as false.
    bool Enabled(uint32_t index)
    {
        float unused = 0.0f;
        uint64_t value = 0;
        m_harness->Get(m_window, index, UIProp::IsEnabled, &unused, nullptr, 0, &value);
        return value != 0;
    }
    // Reads the state number from the 64-bit output. In these tests the tab of the shown page
    // reports 7 and a tab that is not chosen reports 0.
    int32_t State(uint32_t index)
    {
        float value = 0.0f;
        uint64_t state = 0;
        m_harness->Get(m_window, index, UIProp::GetState, &value, nullptr, 0, &state);
        return static_cast<int32_t>(state);
    }
    // GetValue answers through the float output, unlike the state queries above. The cast drops
    // any fraction, which is harmless for a box that holds 0 or 1; SliderValue is the one to use
    // for sliders.
    int32_t Checked(uint32_t index)
    {
        float value = 0.0f;
        m_harness->Get(m_window, index, UIProp::GetValue, &value);
        return static_cast<int32_t>(value);
    }
    // A check box clicked to the state, as the box reports it.
    void Check(uint32_t index, int32_t state)
    {
        // The new state travels in the 64-bit argument and the float stays 0. Sliders report the
        // other way round, with their position in the float.
        m_harness->Send(m_window, index, UIMSG_VALUE_CHANGED, 0.0f, nullptr, static_cast<uint64_t>(state));
    }
    // Sets the slider's own value property instead of sending the window a message, so the
    // slider's limits and its report to the window are exercised as well. Sliding the map opacity
    // to 0, for example, ends at 15.
    void Slide(uint32_t index, float value) { m_harness->Set(m_window, index, UIProp::Value, value); }
    std::string Tooltip(uint32_t index)
    {
        auto* slider = dynamic_cast<C2UISlider*>(m_harness->Element(m_window, index));
        return slider != nullptr ? Narrow(slider->GetTooltipTitle()) : std::string("<none>");
    }
    // Presses Yes or No in the open message box. A failed ASSERT_TRUE leaves only this helper, not
    // the calling test, so the test runs on and its later checks may fail as a consequence.
    void Answer(bool yes)
    {
        C2UIHandler* box = m_harness->UI().GetHandler(WindowId::MessageBox);
        ASSERT_TRUE(box->IsVisible());
        m_harness->Send(static_cast<C2Window*>(box), yes ? C2MsgBoxWindow::kYesButton : C2MsgBoxWindow::kNoButton,
                        UIMSG_LEFT_CLICK);
    }
    bool Asked() { return m_harness->UI().GetHandler(WindowId::MessageBox)->IsVisible(); }
    // The item comes back as an unsigned 64-bit number. Going through int64_t first keeps the
    // sign, so a stored -1 arrives as -1.
    int32_t ShownItem(uint32_t index)
    {
        float value = 0.0f;
        uint64_t item = 0;
        m_harness->Get(m_window, index, UIProp::ShownItem, &value, nullptr, 0, &item);
        return static_cast<int32_t>(static_cast<int64_t>(item));
    }
    // The quality rows whose marker shows the full look.
    std::vector<int32_t> HighlightedRows()
    {
        // Collects the rows whose marker shows item 1, in ascending order, so the result can be
        // compared directly with a list such as {0, 3}. A hovered row counts as well as the chosen
        // one.
        std::vector<int32_t> rows;
        for (int32_t row = 0; row < C2OptionsWindow::kQualityRowCount; ++row)
            if (ShownItem(C2OptionsWindow::kFirstQualityMarker + static_cast<uint32_t>(row)) == 1)
                rows.push_back(row);
        return rows;
    }
    float SliderValue(uint32_t index)
    {
        float value = 0.0f;
        m_harness->Get(m_window, index, UIProp::GetValue, &value);
        return value;
    }
    void OpenVideoTab()
    {
        // The window is shown before the tab click; the audio tests do it the other way round,
        // choosing the page while the window is still hidden.
        m_window->Show(true);
        m_harness->Send(m_window, C2OptionsWindow::kFirstTab + C2OptionsWindow::kPageVideo, UIMSG_LEFT_CLICK);
    }
    void OpenControlsTab()
    {
        m_window->Show(true);
        m_harness->Send(m_window, C2OptionsWindow::kFirstTab + C2OptionsWindow::kPageControls, UIMSG_LEFT_CLICK);
    }
    // Takes a row on the screen, not an index into the key list; the two differ as soon as the
    // list is scrolled. The result is null when the element is not a key slot.
    C2UIHotKeyCtrl* Slot(int32_t row)
    {
        return dynamic_cast<C2UIHotKeyCtrl*>(
            m_harness->Element(m_window, C2OptionsWindow::kFirstKeySlot + static_cast<uint32_t>(row)));
    }
    // Focuses the row's key slot and presses the key with the modifiers held.
    void PressInRow(int32_t row, uint64_t key, std::initializer_list<uint32_t> held = {})
    {
        // The focus has to come first, since the slot takes a key as a new binding only while it
        // has been chosen for editing.
        m_harness->Set(m_window, C2OptionsWindow::kFirstKeySlot + static_cast<uint32_t>(row), UIProp::TakeInputFocus);
        PressInFocusedSlot(row, key, held);
    }
    void PressInFocusedSlot(int32_t row, uint64_t key, std::initializer_list<uint32_t> held = {})
    {
        // Clearing before and after the key press keeps modifiers from leaking between presses, so
        // only the keys listed in held count for this one.
        platform::ResetKeyState();
        for (uint32_t down : held)
            platform::SetKeyDown(down, true);
        Slot(row)->HandleKey(256, key, 0);
        platform::ResetKeyState();
    }
    // Returns the stored binding of a command. A keyCode of 0 means that the command has no key.
    SCmdKeyReg KeyOf(int32_t command) { return m_options->FindCommandKey(command, 256); }
    // Looks through the waiting events without removing them, so an old event would still be found
    // later. Tests clear the queue before the step they want to observe.
    static bool KeyEvent()
    {
        for (const auto& entry : CEventHandler::DelayedEvents())
            if (entry.first.event == E2EVENT_KEY_BINDINGS_CHANGED)
                return true;
        return false;
    }
    // The row of the page that lists the command; -1 when it is not listed.
    int32_t RowOf(int32_t command)
    {
        // Turns the list index into a screen row by subtracting the first shown row: index 3 in a
        // list scrolled by 2 is row 1. A command scrolled out above gives a negative row and one
        // further down can lie beyond the last slot, so callers check the range before using it.
        const auto& pairs = m_window->GetKeyPairs();
        for (size_t i = 0; i < pairs.size(); ++i)
            if (pairs[i].command.command == command)
                return static_cast<int32_t>(i) - m_window->GetFirstKeyRow();
        return -1;
    }
    static bool HasCommand(const std::vector<std::string>& lines, uint32_t type)
    {
        // The recorded lines begin with the command's type number. The trailing space makes the
        // match exact, so type 1 does not match a line starting with "12 ". A search with rfind
        // from position 0 tests the beginning of the line only.
        const std::string prefix = std::to_string(type) + " ";
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0)
                return true;
        return false;
    }

    // Members are destroyed in reverse order after TearDown has run, so the folder declared first
    // outlives the rest.
    TempFolder m_folder;
    // Stays empty when HOME was not set at all, which lets TearDown unset it again instead of
    // leaving an empty value behind.
    std::optional<std::string> m_oldHome;
    std::string m_savedRegistry;
    C2String m_savedBase;
    std::unique_ptr<UIHarness> m_harness;
    // These plain pointers are for access only; TearDown deletes nothing through them, and they
    // must not be used once the harness, core and options are gone.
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

    // The second tab is the audio page, as the next check confirms.
    m_harness->Send(m_window, C2OptionsWindow::kFirstTab + 1, UIMSG_LEFT_CLICK);
    EXPECT_EQ(m_window->GetPage(), C2OptionsWindow::kPageAudio);
    EXPECT_EQ(State(C2OptionsWindow::kFirstTab), 0);
    EXPECT_EQ(State(C2OptionsWindow::kFirstTab + 1), 7);
    EXPECT_FALSE(Visible(C2OptionsWindow::kMapOpacitySlider));
    EXPECT_TRUE(Visible(C2OptionsWindow::kMasterSlider));

    // True reports that the window handled the key; hiding it must not reset the page, which the
    // second opening then shows.
    EXPECT_TRUE(m_window->OnEscape());
    EXPECT_FALSE(m_window->IsVisible());
    m_window->Show(true);
    EXPECT_EQ(m_window->GetPage(), C2OptionsWindow::kPageAudio);
    EXPECT_TRUE(Visible(C2OptionsWindow::kMasterSlider));

    // The no-audio step's window message refreshes the page instead of stopping the start.
    m_options->MasterVolume = 3;
    // The volume was written straight into the options, so the slider can only show 3 if this
    // message makes the page read its values again.
    m_harness->UI().SendWindowMessage(WindowId::MenuOptions, UIMSG_WINDOW_MESSAGE, 0.0f, nullptr, 0);
    float level = 0.0f;
    m_harness->Get(m_window, C2OptionsWindow::kMasterSlider, UIProp::GetValue, &level);
    EXPECT_EQ(level, 3.0f);
}

TEST_F(OptionsWindowTest, CharacterSwitchesShowOnlyInALevelAndPotionFollowsTheDifficulty)
{
    // The test keeps the pointer after handing the state to the profile, so it can change the
    // difficulty later and read back what the page writes. The power-up switch is set before the
    // page opens to show that the box is filled from the state.
    auto* state = new C2GameStateData();
    state->autoPowerup = true;
    m_profile->SetGameState(state);
    m_window->Show(true);
    // With a game state present but the core not yet in mode 1, the character switches must stay
    // hidden: the state alone is not enough.
    for (uint32_t index : {34u, 36u, 37u, 38u})
        EXPECT_FALSE(Visible(index)) << index;

    CMainCore::SetCoreModeForTest(1);
    // The potion switch is usable on difficulties 0 and 1 and greyed from 2 upwards, yet it stays
    // visible in all four cases.
    const struct
    {
        int32_t difficulty;
        bool potionEnabled;
    } cases[] = {{0, true}, {1, true}, {2, false}, {3, false}};
    for (const auto& c : cases)
    {
        state->difficulty = c.difficulty;
        // The difficulty was changed behind the page's back, so the page has to be shown again to
        // pick it up.
        m_window->ShowGameplayPage(true);
        for (uint32_t index : {34u, 36u, 37u, 38u})
            EXPECT_TRUE(Visible(index)) << index;
        EXPECT_EQ(Enabled(C2OptionsWindow::kAutoPotionBox), c.potionEnabled) << c.difficulty;
    }
    EXPECT_EQ(Checked(C2OptionsWindow::kAutoPowerupBox), 1);
    // This switch writes to the character's game state rather than to the options.
    Check(C2OptionsWindow::kAutoEquipChangeBox, 1);
    EXPECT_TRUE(state->autoEquipChange);
}

TEST_F(OptionsWindowTest, GameplaySwitchesStoreTheirSettings)
{
    m_window->Show(true);
    // Pairs each box index with a pointer to the option it controls, so one loop can check them
    // all. A box wired to the wrong option fails with its index in the message.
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
        // Going to 1 and then to 0 proves that the box drives the option both ways, whatever value
        // it started with.
        Check(c.index, 1);
        EXPECT_TRUE(m_options->*c.field) << c.index;
        Check(c.index, 0);
        EXPECT_FALSE(m_options->*c.field) << c.index;
    }
    // A fresh options object reads what the setters stored.
    Check(28, 1);
    // A second object shares nothing in memory with the first. As the test never asks for a save,
    // the value can only arrive here if the click stored it at once.
    C2Options fresh;
    fresh.LoadProfiles();
    fresh.SelectProfile(0);
    EXPECT_TRUE(fresh.NoBlood);
}

TEST_F(OptionsWindowTest, SlidersStoreAndTooltipsShowThePercentage)
{
    m_window->Show(true);
    // The bottom of the slider is not zero: asking for 0 ends at 15, and the tooltip shows the
    // limited value, not the requested one.
    Slide(C2OptionsWindow::kMapOpacitySlider, 0.0f);
    EXPECT_EQ(m_options->MapOpacity, 15);
    // The small text table has no entry for this label, so the expected string is built with the
    // same GetText call the comparison needs, whatever that returns.
    EXPECT_EQ(Tooltip(C2OptionsWindow::kMapOpacitySlider), Narrow(GetText(u"common.options.mapopacity")) + ": 15%");
    Slide(C2OptionsWindow::kFloatingSizeSlider, 55.0f);
    EXPECT_EQ(m_options->FloatingTextSize, 55);

    // The size controls depend on the floating text switch: both are disabled with it and come
    // back with it.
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

    // The combo only changes its selection here; the list message on the next line is what tells
    // the window about it.
    combo->SetSelectedIndex(1);
    m_harness->Send(m_window, C2OptionsWindow::kLanguageCombo, UIMSG_LIST_SELECTION);
    // The setting already holds the new language while the question is still open, so No has to
    // put back both the option and the combo entry, and Yes merely keeps what is there.
    EXPECT_EQ(Narrow(m_options->Language), "ger");
    Answer(false);
    EXPECT_EQ(Narrow(m_options->Language), "eng");
    EXPECT_EQ(Narrow(combo->GetItemText(combo->GetSelectedIndex())), "English");

    // The same choice again, now confirmed, which also shows that the refusal left the combo able
    // to ask a second time.
    combo->SetSelectedIndex(1);
    m_harness->Send(m_window, C2OptionsWindow::kLanguageCombo, UIMSG_LIST_SELECTION);
    Answer(true);
    EXPECT_EQ(Narrow(m_options->Language), "ger");
}

TEST_F(OptionsWindowTest, SpeechSampleStopsOnOtherSlidersTabsAndCloseButNotOnMasterOrEscape)
{
    const uint32_t kStop = CCTID_AS_StopSoundInstance::kType;
    // The page is chosen while the window is still hidden, so the opening itself fills the
    // sliders. That must not count as a move by the player, or the sample would play each time.
    m_harness->Send(m_window, C2OptionsWindow::kFirstTab + 1, UIMSG_LEFT_CLICK);
    m_window->Show(true);
    // Opening the page stores nothing and plays nothing.
    EXPECT_EQ(m_options->SpeechVolume, 8);
    EXPECT_EQ(m_window->GetSpeechTestSound(), 0u);
    // The volume runs in tenths, so level 8 reads 80% and level 10 reads 100%.
    EXPECT_EQ(Tooltip(C2OptionsWindow::kSpeechSlider), Narrow(GetText(u"common.options.Speech")) + " 80%");
    CCommandRecorder::Take();

    Slide(C2OptionsWindow::kSpeechSlider, 4.0f);
    EXPECT_EQ(m_options->SpeechVolume, 4);
    const uint32_t first = m_window->GetSpeechTestSound();
    EXPECT_NE(first, 0u);
    // A second move while the first sample may still be playing must stop that one before starting
    // its own, or the two would overlap.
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
        // Escape, close and accept hide the window, so each round opens it again and returns to
        // the audio page.
        m_window->Show(true);
        m_harness->Send(m_window, C2OptionsWindow::kFirstTab + 1, UIMSG_LEFT_CLICK);
        // Drops what the tab click above posted, since changing the page can send a stop of its
        // own and would spoil the check at the end of the round.
        CCommandRecorder::Take();
        // Picks 5 or 6, whichever differs from the current volume, because setting a slider to the
        // value it already has might report no change.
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
        // No round moves the speech slider, yet the stop is expected again in each of the last
        // four, so it is posted even when an earlier round has already sent one.
        EXPECT_EQ(HasCommand(CCommandRecorder::Take(), kStop), c.stops) << action;
    }
    // Both sliders moved once in the loop and end at 5, so the moves really reached the options.
    EXPECT_EQ(m_options->MasterVolume, 5);
    EXPECT_EQ(m_options->MusicVolume, 5);
}

TEST_F(OptionsWindowTest, HighAudioAsksAndNoKeepsTheStoredState)
{
    m_harness->Send(m_window, C2OptionsWindow::kFirstTab + 1, UIMSG_LEFT_CLICK);
    m_window->Show(true);
    // The test needs the high level as its starting point, otherwise clearing the box would be no
    // change to ask about.
    ASSERT_TRUE(m_options->AudioHighLevel);
    Check(C2OptionsWindow::kHighAudioBox, 0);
    Answer(false);
    EXPECT_TRUE(m_options->AudioHighLevel);
    // Refusing also has to put the tick back, so the box agrees with the option again.
    EXPECT_EQ(Checked(C2OptionsWindow::kHighAudioBox), 1);
    Check(C2OptionsWindow::kHighAudioBox, 0);
    Answer(true);
    EXPECT_FALSE(m_options->AudioHighLevel);
}
TEST_F(OptionsWindowTest, GammaPositionsMapBothWays)
{
    // The middle is neutral and the ends are reciprocal: the three points fit 2.2 raised to
    // (position - 50) / 50, so 0 gives 1 / 2.2, about 0.4545, 50 gives 1 and 100 gives 2.2. The
    // comparison is exact, so rounding in the formula would show.
    const struct
    {
        float position;
        float gamma;
    } toGamma[] = {{0.0f, 0.45454544f}, {50.0f, 1.0f}, {100.0f, 2.2f}};
    for (const auto& c : toGamma)
        EXPECT_EQ(C2OptionsWindow::SliderPositionToGamma(c.position), c.gamma) << c.position;
    // A gamma of 0 lies outside the curve and has no position of its own, so it is treated like
    // the neutral 1.0 and lands in the middle.
    const struct
    {
        float gamma;
        float position;
    } toPosition[] = {{2.2f, 100.0f}, {0.0f, 50.0f}, {1.0f, 50.0f}, {0.45454544f, 0.0f}};
    for (const auto& c : toPosition)
        EXPECT_EQ(C2OptionsWindow::GammaToSliderPosition(c.gamma), c.position) << c.gamma;

    // Through the page: the middle stores exactly 1.0, a stored 0 shows the middle.
    OpenVideoTab();
    Slide(C2OptionsWindow::kGammaSlider, 100.0f);
    EXPECT_EQ(m_options->Gamma, 2.2f);
    Slide(C2OptionsWindow::kGammaSlider, 50.0f);
    EXPECT_EQ(m_options->Gamma, 1.0f);
    // Written directly into the options, so only the refresh can bring it to the slider.
    m_options->Gamma = 0.0f;
    m_window->RefreshVideoControls();
    EXPECT_EQ(SliderValue(C2OptionsWindow::kGammaSlider), 50.0f);

    // Saturation steps by 0.02 both ways; a refresh leaves the stored value as it is.
    m_options->Saturation = 0.7f;
    m_window->RefreshVideoControls();
    EXPECT_EQ(SliderValue(C2OptionsWindow::kSaturationSlider), 35.0f);
    // 0.7 / 0.02 gives position 35. Were the refresh to store 35 * 0.02 back, the last digits
    // could change, so this check demands the identical float.
    EXPECT_EQ(m_options->Saturation, 0.7f);
    Slide(C2OptionsWindow::kSaturationSlider, 40.0f);
    // The product 40 * 0.02 may miss 0.8 by a rounding step, so this comparison tolerates one; the
    // later check against the saved copy does not.
    EXPECT_FLOAT_EQ(m_options->Saturation, 0.8f);
    const float stored = m_options->Saturation;
    m_window->RefreshVideoControls();
    EXPECT_EQ(SliderValue(C2OptionsWindow::kSaturationSlider), 40.0f);
    EXPECT_EQ(m_options->Saturation, stored);
}

TEST_F(OptionsWindowTest, QualityRowsAskOnlyAroundTheTwoLowestLevels)
{
    OpenVideoTab();
    // Rows 0 to 4 stand for levels 1 to 5 and row 5 for custom, stored as level 0. Going from 3 to
    // row 4 stores 5 without a question, while 3 to row 0 asks and, after No, stays at 3. Leaving
    // level 1 asks just as entering it does.
    const struct
    {
        int32_t from;
        int32_t row;
        bool asks;
        int32_t stored; // after No when it asks
    } cases[] = {
        {4, 5, false, 0}, // custom keeps every detail
        {3, 4, false, 5}, {5, 2, false, 3}, {3, 0, true, 3}, {1, 2, true, 1},
    };
    for (const auto& c : cases)
    {
        m_options->SetGraphicLevel(c.from);
        m_window->RefreshVideoControls();
        // Copies just the option values before the click, so the custom case can compare the
        // details afterwards.
        const COptionParams before = *m_options;
        m_harness->Send(m_window, C2OptionsWindow::kFirstQualityMarker + static_cast<uint32_t>(c.row),
                        UIMSG_LEFT_CLICK);
        EXPECT_EQ(Asked(), c.asks) << c.from << "->" << c.row;
        if (c.asks)
            Answer(false);
        EXPECT_EQ(m_options->GraphicLevel, c.stored) << c.from << "->" << c.row;
        // The expected row follows from the stored level: 0 gives row 5, and 3 gives row 2. After
        // a refusal this is the old row, so the highlight has to return as well.
        const int32_t row = c.stored == 0 ? 5 : c.stored - 1;
        EXPECT_EQ(HighlightedRows(), std::vector<int32_t>{row}) << c.from << "->" << c.row;
        if (c.stored == 0)
        {
            // Choosing custom only changes the level's label; the details of the previous preset
            // remain as the starting point.
            EXPECT_EQ(m_options->CharacterDetail, before.CharacterDetail);
            EXPECT_EQ(m_options->ShadowDetail, before.ShadowDetail);
            EXPECT_EQ(m_options->HDR, before.HDR);
        }
    }
    // The loop answered No each time, so the Yes path is checked here, and level 1 is left in
    // place for the font and hover checks below.
    m_options->SetGraphicLevel(3);
    m_harness->Send(m_window, C2OptionsWindow::kFirstQualityMarker, UIMSG_LEFT_CLICK);
    Answer(true);
    EXPECT_EQ(m_options->GraphicLevel, 1);
    // The level's own row is named in the full size and bold, the others a point smaller.
    for (int32_t row = 0; row < C2OptionsWindow::kQualityRowCount; ++row)
    {
        const uint32_t text = C2OptionsWindow::kFirstQualityText + static_cast<uint32_t>(row);
        float unused = 0.0f;
        uint64_t size = 0;
        uint64_t flags = 0;
        m_harness->Get(m_window, text, UIProp::GetFontSize, &unused, nullptr, 0, &size);
        m_harness->Get(m_window, text, UIProp::GetFontFlags, &unused, nullptr, 0, &flags);
        EXPECT_EQ(size, row == 0 ? 11u : 10u) << row;
        EXPECT_EQ(flags, row == 0 ? 1u : 0u) << row;
    }

    // A hovered row lights up; a refresh shows only the level's own row.
    m_harness->Send(m_window, C2OptionsWindow::kFirstQualityMarker + 3, UIMSG_MOUSE_HOVER);
    // The hovered row joins the chosen one instead of replacing it, and leaving removes only the
    // hovered one.
    EXPECT_EQ(HighlightedRows(), (std::vector<int32_t>{0, 3}));
    m_harness->Send(m_window, C2OptionsWindow::kFirstQualityMarker + 3, UIMSG_MOUSE_LEAVE);
    EXPECT_EQ(HighlightedRows(), std::vector<int32_t>{0});
    // No leave message follows this hover, so the refresh itself has to clear the extra highlight.
    m_harness->Send(m_window, C2OptionsWindow::kFirstQualityMarker + 4, UIMSG_MOUSE_HOVER);
    m_window->RefreshVideoControls();
    EXPECT_EQ(HighlightedRows(), std::vector<int32_t>{0});
}

TEST_F(OptionsWindowTest, AMouseClickOnAMarkerOrOnItsNameChoosesTheLevel)
{
    OpenVideoTab();
    ASSERT_EQ(m_options->GraphicLevel, 3);
    // The marker is drawn by its picture, which moves with the window.
    auto* marker =
        dynamic_cast<C2UIImage_Array*>(m_harness->Element(m_window, C2OptionsWindow::kFirstQualityMarker + 3));
    ASSERT_NE(marker, nullptr);
    // The click goes to the centre of the picture's rectangle, not the marker's own, so hit
    // testing has to agree with what is drawn.
    const C2Rect& picture = marker->GetDisplayImage()->GetScreenRect();
    m_harness->Click(static_cast<float>(picture.left + picture.right) * 0.5f,
                     static_cast<float>(picture.top + picture.bottom) * 0.5f);
    EXPECT_EQ(m_options->GraphicLevel, 4);
    // Row 4 stands for level 5. This click lands on the text instead of the marker and must have
    // the same effect.
    const C2Rect& name = m_harness->Element(m_window, C2OptionsWindow::kFirstQualityText + 4)->GetScreenRect();
    m_harness->Click(static_cast<float>(name.left + name.right) * 0.5f,
                     static_cast<float>(name.top + name.bottom) * 0.5f);
    EXPECT_EQ(m_options->GraphicLevel, 5);
}

// The quality names keep clear of the advanced toggle on the same page: the
// last one, chosen in bold, ran into its caption.
TEST_F(OptionsWindowTest, TheQualityNamesStayClearOfTheAdvancedToggle)
{
    OpenVideoTab();
    const C2Rect& toggle = m_harness->Element(m_window, C2OptionsWindow::kAdvancedToggle)->GetScreenRect();
    for (int32_t row = 0; row < C2OptionsWindow::kQualityRowCount; ++row)
    {
        const C2Rect& name =
            m_harness->Element(m_window, C2OptionsWindow::kFirstQualityText + static_cast<uint32_t>(row))->GetScreenRect();
        // Two rectangles overlap only if they do so both horizontally and vertically. The strict
        // comparisons let edges touch without counting as an overlap.
        const bool overlaps = name.left < toggle.right && toggle.left < name.right && name.top < toggle.bottom &&
                              toggle.top < name.bottom;
        EXPECT_FALSE(overlaps) << "row " << row << ": (" << name.left << ", " << name.top << ", " << name.right << ", "
                               << name.bottom << ") and the toggle (" << toggle.left << ", " << toggle.top << ", "
                               << toggle.right << ", " << toggle.bottom << ")";
    }
}

TEST_F(OptionsWindowTest, AdvancedDetailsTurnAPresetIntoCustomButMultiGpuNever)
{
    OpenVideoTab();
    m_harness->Send(m_window, C2OptionsWindow::kAdvancedToggle, UIMSG_LEFT_CLICK);
    ASSERT_TRUE(m_window->IsAdvanced());
    EXPECT_TRUE(Visible(C2OptionsWindow::kHDRBox));
    EXPECT_FALSE(Visible(C2OptionsWindow::kBrightnessSlider));

    for (uint32_t index : {96u, 97u, 98u, 99u, 100u, 101u, 102u, 103u, 104u, 105u, 106u, 109u, 110u})
    {
        // Each round starts again from preset 3, because the previous box has already turned the
        // level into custom. The refresh then brings the boxes in line with the preset before one
        // is read and flipped.
        m_options->SetGraphicLevel(3);
        m_window->RefreshVideoControls();
        const int32_t state = Checked(index);
        Check(index, state == 0 ? 1 : 0);
        // Flipping any one of these boxes drops the preset to 0, and the box must keep the flipped
        // state instead of being refreshed back.
        EXPECT_EQ(m_options->GraphicLevel, 0) << index;
        EXPECT_EQ(Checked(index), state == 0 ? 1 : 0) << index;
    }
    m_options->SetGraphicLevel(3);
    m_window->RefreshVideoControls();
    Check(C2OptionsWindow::kDetailedEnvironmentBox, 1);
    // This box controls a distance rather than a plain switch: ticking it stores 12.
    EXPECT_EQ(m_options->BillboardDistance, 12);
    m_options->SetGraphicLevel(3);
    Check(C2OptionsWindow::kMultiGpuBox, 1);
    EXPECT_TRUE(m_options->GetMGO());
    EXPECT_EQ(m_options->GraphicLevel, 3);

    // The shadow slider's ends snap to the whole levels.
    const struct
    {
        float position;
        int32_t stored;
    } shadows[] = {{0.39f, 0}, {3.91f, 4}, {2.5f, 2}};
    for (const auto& c : shadows)
    {
        // Sends the position to the window directly, so the window's own rounding is tested with
        // exact fractions that the slider control cannot alter first.
        m_harness->Send(m_window, C2OptionsWindow::kShadowDetailSlider, UIMSG_VALUE_CHANGED, c.position);
        EXPECT_EQ(m_options->ShadowDetail, c.stored) << c.position;
    }

    // A tab click returns to the basic view.
    m_harness->Send(m_window, C2OptionsWindow::kFirstTab + C2OptionsWindow::kPageVideo, UIMSG_LEFT_CLICK);
    EXPECT_FALSE(m_window->IsAdvanced());
    EXPECT_TRUE(Visible(C2OptionsWindow::kBrightnessSlider));
    EXPECT_FALSE(Visible(C2OptionsWindow::kHDRBox));
}

TEST_F(OptionsWindowTest, Direct3DChoicesFollowTheSupportedVersions)
{
    // Each supported newer version adds a choice to the base one, but with neither supported the
    // group stays empty, since a single choice would be none: hence 0, 2, 3 and 2.
    const struct
    {
        bool dx10;
        bool dx11;
        int32_t choices;
    } cases[] = {{false, false, 0}, {true, false, 2}, {true, true, 3}, {false, true, 2}};
    uint32_t windowId = 200;
    C2OptionsWindow* both = nullptr;
    for (const auto& c : cases)
    {
        // The flags must be set before the window is made: the test reads the count without ever
        // showing the window, so the choices are already in place after construction. That is why
        // each case gets its own window and id.
        m_options->DX10_Supported = c.dx10;
        m_options->DX11_Supported = c.dx11;
        auto* window = new C2OptionsWindow(&m_harness->UI(), windowId++);
        auto* group = dynamic_cast<C2UIRadioGroup*>(m_harness->Element(window, C2OptionsWindow::kDirect3DGroup));
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetOptionCount(), c.choices) << c.dx10 << c.dx11;
        // Keeps the window with all three choices for the questions below.
        if (c.choices == 3)
            both = window;
    }
    ASSERT_NE(both, nullptr);
    both->Show(true);
    m_harness->Send(both, C2OptionsWindow::kFirstTab + C2OptionsWindow::kPageVideo, UIMSG_LEFT_CLICK);
    m_options->SetGraphicLevel(3);
    both->RefreshVideoControls();
    EXPECT_FALSE(Asked()); // a refresh asks nothing
    // The choice is passed as an index in the last argument. Index 2 is the third entry, and
    // refusing it leaves version 9 in the options.
    m_harness->Set(both, C2OptionsWindow::kDirect3DGroup, UIProp::Value, 0.0f, nullptr, 2);
    Answer(false);
    EXPECT_EQ(m_options->StartingDirect3DVersion, 9);
    m_harness->Set(both, C2OptionsWindow::kDirect3DGroup, UIProp::Value, 0.0f, nullptr, 1);
    Answer(true);
    EXPECT_EQ(m_options->StartingDirect3DVersion, 10);
    // Confirming a different version also turns the preset into custom.
    EXPECT_EQ(m_options->GraphicLevel, 0);
}

TEST_F(OptionsWindowTest, ResolutionAsksOnlyWhenItAffectsTheInterface)
{
    OpenVideoTab();
    C2UIComboBox* combo = m_window->GetResolutionCombo();
    ASSERT_GE(combo->GetItemCount(), 2);
    // The 16:9 row of the table for the 1920 x 1080 back buffer.
    C2String first = combo->GetItemText(0);
    EXPECT_EQ(Narrow(first).find('x') != std::string::npos, true);
    // Picks whichever of the first two entries is not in use, so the selection is a real change.
    // Item values are compared with the option, because the index in the list need not equal the
    // stored level.
    const int32_t other = combo->GetItemValue(0) == m_options->ResolutionLevel ? 1 : 0;

    m_options->AffectGuiResolution = false;
    m_window->RefreshVideoControls();
    combo->SetSelectedIndex(other);
    m_harness->Send(m_window, C2OptionsWindow::kResolutionCombo, UIMSG_LIST_SELECTION);
    EXPECT_FALSE(Asked());
    EXPECT_EQ(m_options->ResolutionLevel, combo->GetItemValue(other));

    m_options->AffectGuiResolution = true;
    // A preset is set first, so the change to custom after Yes can be seen.
    m_options->SetGraphicLevel(4);
    // Read after the preset is applied, so it is the value that was in force when the question was
    // asked.
    const int32_t kept = m_options->ResolutionLevel;
    // The entry chosen above is the current one now, so the test switches to the other of the two.
    const int32_t next = other == 0 ? 1 : 0;
    combo->SetSelectedIndex(next);
    m_harness->Send(m_window, C2OptionsWindow::kResolutionCombo, UIMSG_LIST_SELECTION);
    Answer(false);
    EXPECT_EQ(m_options->ResolutionLevel, kept);
    // After No the combo must again show the kept resolution, not the entry that was refused.
    EXPECT_EQ(combo->GetItemValue(combo->GetSelectedIndex()), kept);
    combo->SetSelectedIndex(next);
    m_harness->Send(m_window, C2OptionsWindow::kResolutionCombo, UIMSG_LIST_SELECTION);
    Answer(true);
    EXPECT_EQ(m_options->ResolutionLevel, combo->GetItemValue(next));
    EXPECT_EQ(m_options->GraphicLevel, 0);

    // The frame-rate limit: seven entries, stored at once.
    C2UIComboBox* fps = m_window->GetFpsLimitCombo();
    ASSERT_EQ(fps->GetItemCount(), 7);
    // Index 6 is the last of the seven entries, and the option stores this index.
    fps->SetSelectedIndex(6);
    m_harness->Send(m_window, C2OptionsWindow::kFpsLimitCombo, UIMSG_LIST_SELECTION);
    EXPECT_FALSE(Asked());
    EXPECT_EQ(m_options->FPSLimit, 6);
}

TEST_F(OptionsWindowTest, KeyCapturesRebindAskOrRefuse)
{
    m_options->SetDefaultKeyBindings(false);
    OpenControlsTab();
    const int32_t sheet = RowOf(CKT_CHARACTER_SHEET);
    ASSERT_GE(sheet, 0);
    ASSERT_LT(sheet, C2OptionsWindow::kKeyRowCount);
    const SCmdKeyReg sheetKey = KeyOf(CKT_CHARACTER_SHEET);
    ASSERT_EQ(sheetKey.keyCode, uint64_t{'C'});

    // The same key changes nothing and asks nothing.
    PressInRow(sheet, 'C');
    EXPECT_FALSE(Asked());
    EXPECT_EQ(KeyOf(CKT_CHARACTER_SHEET).keyCode, uint64_t{'C'});

    // A free key is taken at once, with the modifiers held, and the HUD is told.
    CEventHandler::DelayedEvents().Clear();
    // Holds the left control key together with the general one, as a real press of the left key
    // would set both.
    PressInRow(sheet, 'Y', {platform::VK_LCONTROL, platform::VK_CONTROL});
    EXPECT_EQ(KeyOf(CKT_CHARACTER_SHEET).keyCode, uint64_t{'Y'});
    EXPECT_TRUE(KeyOf(CKT_CHARACTER_SHEET).ctrl);
    EXPECT_TRUE(KeyEvent());
    // A finished capture gives up the focus, so a further key press would not rebind the row
    // again.
    EXPECT_EQ(m_window->GetFocusedKeyRow(), -1);

    // Another rebindable command's key: the question names it; No keeps both, Yes moves the key.
    PressInRow(sheet, 'I');
    ASSERT_TRUE(Asked());
    auto* box = static_cast<C2MsgBoxWindow*>(m_harness->UI().GetHandler(WindowId::MessageBox));
    EXPECT_EQ(Narrow(box->GetText()), "Inventory has this key. Move it?");
    Answer(false);
    EXPECT_EQ(KeyOf(CKT_INVENTORY).keyCode, uint64_t{'I'});
    EXPECT_EQ(KeyOf(CKT_CHARACTER_SHEET).keyCode, uint64_t{'Y'});
    CEventHandler::DelayedEvents().Clear();
    PressInRow(sheet, 'I');
    Answer(true);
    EXPECT_EQ(KeyOf(CKT_CHARACTER_SHEET).keyCode, uint64_t{'I'});
    // Moving the key takes it away from its former owner, which is left with no key at all instead
    // of sharing it.
    EXPECT_EQ(KeyOf(CKT_INVENTORY).keyCode, uint64_t{0});
    // The unbound check takes the whole command record, not just its number, so the record is
    // searched for in the window's list. The -1 remains if the list does not hold it.
    SCmdKeyRegType inventoryCommand;
    inventoryCommand.command = -1;
    for (const auto& pair : m_window->GetKeyPairs())
        if (pair.command.command == CKT_INVENTORY)
            inventoryCommand = pair.command;
    EXPECT_TRUE(m_options->IsCommandUnbound(inventoryCommand));
    EXPECT_FALSE(KeyEvent()); // the answer's path posts nothing

    // The row left without a key takes any free key.
    const int32_t inventory = RowOf(CKT_INVENTORY);
    ASSERT_GE(inventory, 0);
    EXPECT_EQ(Slot(inventory)->GetHotKey(), 0u);
    PressInRow(inventory, 'U');
    EXPECT_EQ(KeyOf(CKT_INVENTORY).keyCode, uint64_t{'U'});

    // A key of a command the player may not change is refused.
    PressInRow(sheet, '4');
    // The box opens here only to report the refusal; the binding is unchanged before any answer is
    // given.
    EXPECT_TRUE(Asked());
    EXPECT_EQ(KeyOf(CKT_CHARACTER_SHEET).keyCode, uint64_t{'I'});
    // The slot had been given the 4, so it must show the old key again, in step with the options.
    EXPECT_EQ(Slot(sheet)->GetHotKey(), uint32_t{'I'});
}

TEST_F(OptionsWindowTest, ScrollingKeepsTheEditedCommandAndDefaultsKeepTheFirstRow)
{
    m_options->SetDefaultKeyBindings(false);
    OpenControlsTab();
    // The list must be longer than the rows on the page, or the wheel turns below would have
    // nothing to scroll.
    ASSERT_GT(m_window->GetKeyPairs().size(), 13u);
    // The list is still at its top, so entry 3 is also screen row 3 at this point.
    const int32_t command = m_window->GetKeyPairs()[3].command.command;
    m_harness->Set(m_window, C2OptionsWindow::kFirstKeySlot + 3, UIProp::TakeInputFocus);
    EXPECT_EQ(m_window->GetFocusedKeyRow(), 3);
    // Two wheel turns over a label: the list moves, the focus moves with the row.
    m_harness->Send(m_window, C2OptionsWindow::kFirstKeyLabel, UIMSG_WHEEL_DOWN);
    m_harness->Send(m_window, C2OptionsWindow::kFirstKeyLabel + 4, UIMSG_WHEEL_DOWN);
    EXPECT_EQ(m_window->GetFirstKeyRow(), 2);
    // The focused row counts entries of the whole list, so it stays 3; with the list moved by 2
    // that entry now sits in slot 3 - 2 = 1, and capturing has to move there.
    EXPECT_EQ(m_window->GetFocusedKeyRow(), 3);
    EXPECT_TRUE(Slot(1)->IsCapturing());
    EXPECT_FALSE(Slot(3)->IsCapturing());
    // Presses the key without setting the focus again, since doing so would hide a focus that had
    // failed to follow the scrolling.
    PressInFocusedSlot(1, 'Z');
    EXPECT_EQ(KeyOf(command).keyCode, uint64_t{'Z'});

    // The defaults come back; the list stays where it was.
    m_harness->Send(m_window, C2OptionsWindow::kDefaultControlsButton, UIMSG_LEFT_CLICK);
    Answer(true);
    EXPECT_NE(KeyOf(command).keyCode, uint64_t{'Z'});
    EXPECT_EQ(m_window->GetFirstKeyRow(), 2);
    float first = 0.0f;
    m_harness->Get(m_window, C2OptionsWindow::kKeyListScrollBar, UIProp::GetValue, &first);
    // The scroll bar has to agree with the list, as its value is the index of the first shown
    // entry.
    EXPECT_EQ(first, 2.0f);

    // Eight shown commands: three rows hidden, nothing to scroll.
    auto shownCount = [this] {
        int32_t shown = 0;
        for (const SCmdKeyRegType& listed : m_options->ListedCommands)
            shown += listed.listed ? 1 : 0;
        return shown;
    };
    // Removes entries from the end until eight listed ones are left. The count is taken anew each
    // time, since a removed entry may be one that was not listed.
    while (shownCount() > 8)
        m_options->ListedCommands.RemoveAt(m_options->ListedCommands.GetCount() - 1);
    m_window->RefreshKeyBindings();
    // The list stood at entry 2, which no longer makes sense when everything fits, so the refresh
    // has to bring it back to the top.
    EXPECT_EQ(m_window->GetFirstKeyRow(), 0);
    float maximum = -1.0f;
    m_harness->Get(m_window, C2OptionsWindow::kKeyListScrollBar, UIProp::GetMaximum, &maximum);
    EXPECT_EQ(maximum, 0.0f);
    // Rows 0 to 7 keep their slots and the rest are hidden, so no empty slot is left to take a
    // key.
    for (int32_t row = 0; row < C2OptionsWindow::kKeyRowCount; ++row)
        EXPECT_EQ(Visible(C2OptionsWindow::kFirstKeySlot + static_cast<uint32_t>(row)), row < 8) << row;
}
} // namespace optionswindowtest
