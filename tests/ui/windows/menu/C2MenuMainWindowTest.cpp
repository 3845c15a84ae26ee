// The main menu window on the harness, with the saves of a temporary profile
// folder written by the character profile: the first frames' set-up, the
// character list, the pages, the start of a game and the customisation page.
#include "ui/windows/menu/C2MenuMainWindow.h"

#include "app/main/CGraphicsCoreThread.h"
#include "app/core/CCoreThreadInterchangeData.h"
#include "app/core/GameCorePost.h"
#include "app/main/CMainCore.h"
#include "foundation/EscapeMarkup.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CEventHandler.h"
#include "foundation/PathUtils.h"
#include "gamedata/state/C2GameStateData.h"
#include "net/CSteamHolder.h"
#include "profile/character/CCharacterProfile.h"
#include "profile/options/C2Options.h"
#include "render/device/RenderCoreCommands.h"
#include "tests/foundation/TempFolder.h"
#include "tests/support/UIHarness.h"
#include "ui/C2UIIcon.h"
#include "ui/C2UIImage.h"
#include "ui/C2UIText.h"
#include "ui/windows/menu/CMenuGameListWindow.h"
#include "ui/windows/menu/CMenuNewsWindow.h"
#include "ui/windows/menu/CMenuProfileListWindow.h"
#include "ui/windows/menu/CMenuServerCreatorWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
// Keeps ASCII and turns each other UTF-16 unit into one '?', so a name marked with a dagger
// compares as "?Dan" and failures print readably.
std::string MainMenuNarrow(const C2String& text)
{
    std::string out;
    for (int32_t i = 0; i < text.GetLength(); ++i)
    {
        const char16_t unit = text.GetAt(i);
        out += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return out;
}

// Takes ownership of what the options send to the renderer and frees it without running it.
void DropMainMenuTestCommand(CCoreThreadInterchangeData* command) { delete command; }

SYSTEMTIME MainMenuTime(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
                        uint16_t second = 0)
{
    SYSTEMTIME time;
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    return time;
}

// The tests fill this by position, so the order of the fields matters: {u"Ann", time, 7, false,
// false, 12} is difficulty 7, alive and level 12. The name is a bare pointer and must outlive the
// WriteSave call.
struct SMainMenuSave
{
    const char16_t* name;
    SYSTEMTIME time;
    int32_t difficulty = 1;
    bool hardcore = false;
    bool dead = false;
    int32_t level = 1;
};

// Windows post render commands while they live: the queue is emptied after
// the harness (and its windows) are gone, and the main core with it.
struct MainMenuTestGuard
{
    // Drops commands that an earlier test may have left in the shared queue.
    MainMenuTestGuard() { CGraphicsCoreThread::DiscardQueue(); }
    ~MainMenuTestGuard()
    {
        // The queue is emptied last, so anything posted while the two singletons are destroyed
        // goes with it.
        CSteamHolder::DestroyInstance();
        CMainCore::DestroyInstance();
        CGraphicsCoreThread::DiscardQueue();
    }
};

// Gives each test its own home folder, options, harness and character profile. A test first makes
// its profiles and saves, then calls MakeWindow, and the first Frame reads them. The options,
// constants, event handlers and HOME are shared by the whole process, so TearDown puts them back
// or clears them.
class MainMenuTest : public testing::Test
{
protected:
    void SetUp() override
    {
        C2ConstArray::RegisterGameConstants();
        CEventHandler::ClearAll();
        // The value is copied before setenv replaces it, and the optional keeps an unset HOME
        // apart from an empty one, so TearDown can restore either.
        if (const char* home = std::getenv("HOME"))
            m_oldHome = home;
        // HOME must point to the temporary folder before the options are created again, because
        // the save folder lies below it.
        setenv("HOME", m_folder.Root().c_str(), 1);
        // Set before the options are made anew, so whatever they send is already caught.
        C2Options::SetRenderCommandSink(&DropMainMenuTestCommand);
        // An instance left from earlier would keep the settings of another home; GetInstance below
        // then builds a fresh one.
        DeleteOptionsInstance();
        m_harness = std::make_unique<UIHarness>();
        m_profile = new CCharacterProfile();
        CMainCore::GetInstance()->SetProfile(m_profile);
        m_options = C2Options::GetInstance();
    }

    void TearDown() override
    {
        // The windows go first, while the options and the main core they use still exist.
        m_harness.reset();
        DeleteOptionsInstance();
        C2Options::SetRenderCommandSink(nullptr);
        if (m_oldHome)
            setenv("HOME", m_oldHome->c_str(), 1);
        else
            unsetenv("HOME");
        // Handlers and changed constants would leak into the next test, for instance the
        // multiplayer switch that some tests set.
        CEventHandler::ClearAll();
        C2ConstArray::RegisterGameConstants();
    }

    // Profiles "p0" .. "p<count-1>"; the last one added stays selected unless another index is given.
    void MakeProfiles(int32_t count, int32_t selected)
    {
        // The options start with a profile of their own.
        m_options->Profiles.Clear();
        // A count of 3 gives the ids p0, p1 and p2 with the names Player 0 to Player 2.
        for (int32_t i = 0; i < count; ++i)
            m_options->AddProfile(C2String::FromFormat(u"p%d", i), C2String::FromFormat(u"Player %d", i));
        // Written after the loop because adding a profile moves the selection; -1 leaves none
        // selected.
        m_options->SelectedProfileIndex = selected;
    }

    // The save folder of a profile id, as the options name it.
    C2String SaveFolder(const char16_t* profileId) const
    {
        // This is the game's spelling with backslashes; WriteRawSave names the same folder of p0
        // in the host's spelling.
        return m_options->GetSaveGameFolder(false) + profileId + u"\\";
    }

    // A save written by the character profile, as the game writes one.
    static void WriteSave(const C2String& folder, const SMainMenuSave& save)
    {
        // A separate profile does the writing, so the main core's profile and its game state stay
        // untouched.
        CCharacterProfile source;
        auto* state = new C2GameStateData();
        state->dataVersion = static_cast<int32_t>(C2Archive::CurrentVersion);
        state->characterName = save.name;
        state->currentMap = u"Village";
        state->saveTime = save.time;
        state->difficulty = save.difficulty;
        state->hardcore = save.hardcore;
        state->hardcoreDead = save.dead;
        state->hero.level = save.level;
        source.SetGameState(state);
        C2Archive archive;
        // The archive has to be switched to storing before Serialize, which otherwise has no
        // direction to write in.
        archive.RewindForStore();
        source.Serialize(archive);
        const C2String path = folder + save.name + u".sav";
        // The folder of a fresh profile does not exist yet and has to be there before the file is
        // saved.
        CreateDirectoryPath(path, true);
        // ASSERT_TRUE returns from the function it stands in, which is why this helper returns
        // void.
        ASSERT_TRUE(archive.SaveToFile(path, false, true));
    }

    // A file in the save folder of "p0" on the host.
    void WriteRawSave(const char* file, const std::string& bytes) const
    {
        m_folder.WriteFile(std::string("Documents/BrastilGames/Zad Kelmoth/SaveGame/p0/") + file, bytes);
    }

    C2MenuMainWindow* MakeWindow()
    {
        // Made by the test and not by SetUp, because the profiles, saves and constants have to be
        // ready before the first frame.
        m_window = new C2MenuMainWindow(&m_harness->UI(), 4);
        return m_window;
    }

    C2UIElement* Control(uint32_t index) const { return m_harness->Element(m_window, index); }
    // A missing element counts as not visible, so a false result does not prove that the element
    // exists.
    bool Visible(uint32_t index) const { return Control(index) != nullptr && Control(index)->IsVisible(); }
    bool Enabled(uint32_t index) const { return Control(index) != nullptr && Control(index)->IsEnabled(); }
    // The text of a text element, or the caption of an icon.
    C2String Text(uint32_t index) const
    {
        C2UIElement* element = Control(index);
        if (auto* icon = dynamic_cast<C2UIIcon*>(element))
            element = icon->GetLabel();
        // Null texts become empty strings, so a check on a missing control fails on its value.
        const char16_t* text = element != nullptr ? element->GetText() : nullptr;
        return C2String(text != nullptr ? text : u"");
    }
    // One frame of the window.
    void Frame() { m_window->Update(16.0f, nullptr, nullptr); }
    // Addresses the control by its index, so no pointer position or layout is involved.
    void Click(uint32_t index) { m_harness->Send(m_window, index, UIMSG_LEFT_CLICK); }

    // The display names, a dagger as '?'.
    std::vector<std::string> ListedNames() const
    {
        std::vector<std::string> names;
        for (const C2MenuMainWindow::SSavedCharacterData& entry : m_window->GetCharacterList())
            names.push_back(MainMenuNarrow(entry.displayName));
        return names;
    }

    // Members are destroyed in reverse order, so the guard, declared first, cleans up after all
    // the others. The registry file is built from the folder and has to follow it.
    MainMenuTestGuard m_guard;
    TempFolder m_folder;
    ScopedRegistryFile m_registry{m_folder};
    std::optional<std::string> m_oldHome;
    std::unique_ptr<UIHarness> m_harness;
    CCharacterProfile* m_profile = nullptr; // the main core's
    C2Options* m_options = nullptr;
    C2MenuMainWindow* m_window = nullptr; // the manager's
};
} // namespace

namespace
{
struct SMainMenuSetupCase
{
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    bool steamRunning;
    int32_t profiles;
    int32_t selected;
    int32_t expectSelected;
    const char16_t* listedFrom; // the profile whose save is listed
    bool hidesProfileList;      // a selected profile closes the profile list
};

class MainMenuSetupTest : public MainMenuTest, public testing::WithParamInterface<SMainMenuSetupCase>
{
};

// Between them the rows show that a selected profile closes the profile list only without Steam,
// and that a single profile is taken without asking: -1 becomes 0.
const SMainMenuSetupCase kMainMenuSetupCases[] = {
    {"SteamRunning", true, 3, 1, 1, u"p1", false},
    {"ProfileOneOfThreeSelected", false, 3, 1, 1, u"p1", true},
    {"OneProfileNoneSelected", false, 1, -1, 0, u"p0", false},
    {"LocalSavesEmptyCloudList", false, 1, 0, 0, u"p0", true},
};
} // namespace

TEST_P(MainMenuSetupTest, FirstFrameSettlesTheProfileAndBuildsTheLists)
{
    const SMainMenuSetupCase& c = GetParam();
    MakeProfiles(c.profiles, c.selected);
    // Each profile gets a hero named after it, so the one entry listed shows which folder was
    // read: Hero_p1 can only come from p1.
    for (int32_t i = 0; i < c.profiles; ++i)
    {
        const C2String id = C2String::FromFormat(u"p%d", i);
        const C2String hero = C2String(u"Hero_") + id;
        WriteSave(SaveFolder(id.GetBuffer()), {hero.GetBuffer(), MainMenuTime(2024, 1, 1, 10, 0)});
    }
    CSteamHolder::GetInstance()->SetSteamRunningForTest(c.steamRunning);
    // A plain test window takes the profile list's id, so the main window can find and hide it
    // while only its visibility is checked.
    auto* profileList = new CTestWindow(&m_harness->UI(), 9);
    profileList->Show(false);
    MakeWindow();
    // Building the window settles nothing; the set-up waits for the first Update.
    EXPECT_FALSE(m_window->IsSetupDone());

    Frame();
    EXPECT_TRUE(m_window->IsSetupDone());
    EXPECT_EQ(m_options->GetSelectedProfileIndex(), c.expectSelected);
    EXPECT_FALSE(m_window->IsCloudShown());
    ASSERT_EQ(m_window->GetCharacterList().GetCount(), 1);
    EXPECT_EQ(MainMenuNarrow(m_window->GetCharacterList()[0].displayName), MainMenuNarrow(C2String(u"Hero_") + c.listedFrom));
    EXPECT_EQ(profileList->IsVisible(), !c.hidesProfileList);
}

INSTANTIATE_TEST_SUITE_P(Start, MainMenuSetupTest, testing::ValuesIn(kMainMenuSetupCases),
                         [](const testing::TestParamInfo<SMainMenuSetupCase>& info) { return info.param.name; });

TEST_F(MainMenuTest, SeveralProfilesShowTheProfileListOnceAndBuildAfterItCloses)
{
    MakeProfiles(3, -1);
    // The stored index only proposes a row. The selected index stays -1, so the window still has
    // to ask.
    m_options->StoredProfileIndex = 2;
    // Only p2 has a save, so finding "Picked" later proves that the chosen profile's folder was
    // read.
    WriteSave(SaveFolder(u"p2"), {u"Picked", MainMenuTime(2024, 2, 2, 2, 2)});
    auto* profileList = new CMenuProfileListWindow(&m_harness->UI(), 9);
    MakeWindow();

    // It opens once, on the stored profile's row, and Escape does not close it.
    Frame();
    ASSERT_TRUE(profileList->IsVisible());
    int32_t row = -1;
    ASSERT_TRUE(profileList->GetChosenRow(row));
    EXPECT_EQ(row, 2);
    profileList->OnEscape();
    // Further frames must neither finish the set-up nor build a list while the question is still
    // open.
    Frame();
    Frame();
    EXPECT_TRUE(profileList->IsVisible());
    EXPECT_FALSE(m_window->IsSetupDone());
    EXPECT_EQ(m_window->GetCharacterList().GetCount(), 0);

    // The player takes the row: the next frame builds that profile's lists.
    profileList->OnProfileChosen(MakeControlKey(9, CMenuProfileListWindow::kSelectButton), UIMSG_LEFT_CLICK, 0.0f,
                                 nullptr, 0);
    EXPECT_FALSE(profileList->IsVisible());
    EXPECT_EQ(m_options->GetSelectedProfileIndex(), 2);
    Frame();
    EXPECT_TRUE(m_window->IsSetupDone());
    ASSERT_EQ(m_window->GetCharacterList().GetCount(), 1);
    EXPECT_EQ(MainMenuNarrow(m_window->GetCharacterList()[0].displayName), "Picked");
    // One more frame shows that the list does not open again once the set-up is done.
    Frame();
    EXPECT_FALSE(profileList->IsVisible());
}

TEST_F(MainMenuTest, NewsOfNewContentAreQueuedOnce)
{
    MakeProfiles(1, 0);
    // Makes the news due. Three frames follow, so a window that queued them on every frame would
    // leave three entries.
    m_options->ContentVersion = 0;
    auto* news = new CMenuNewsWindow(&m_harness->UI(), 16);
    MakeWindow();
    for (int32_t frame = 0; frame < 3; ++frame)
        Frame();
    ASSERT_EQ(news->GetQueue().GetCount(), 1);
    EXPECT_EQ(news->GetQueue()[0].id, 1);
}

TEST_F(MainMenuTest, TheListIsNewestFirstWithUnreadableFilesLast)
{
    MakeProfiles(1, 0);
    const C2String folder = SaveFolder(u"p0");
    // Each save covers one rule: Ann has an odd difficulty and a level, Bob and Cid share a time,
    // Dan is a dead hardcore character, and Eve is the oldest readable one.
    WriteSave(folder, {u"Ann", MainMenuTime(2024, 3, 5, 7, 9), 7, false, false, 12});
    WriteSave(folder, {u"Bob", MainMenuTime(2024, 1, 1, 10, 0)});
    WriteSave(folder, {u"Cid", MainMenuTime(2024, 1, 1, 10, 0)});
    WriteSave(folder, {u"Dan", MainMenuTime(2023, 6, 1, 12, 0), 2, true, true});
    WriteSave(folder, {u"Eve", MainMenuTime(2022, 6, 1, 12, 0)});
    // Two different kinds of bad content, text and a few raw bytes, must both end up as unreadable
    // entries instead of being dropped.
    WriteRawSave("Xa.sav", "not a save");
    WriteRawSave("Yb.sav", std::string("\x01\x02\x03", 3));
    MakeWindow();
    Frame();

    // Equal times: the one listed later comes first. Unreadable files: the one found last first.
    const std::vector<std::string> expected = {"Ann", "Cid", "Bob", "?Dan", "Eve", "Yb", "Xa"};
    EXPECT_EQ(ListedNames(), expected);
    ASSERT_EQ(m_window->GetCharacterList().GetCount(), 7);
    // Checks the dagger itself, because the narrowed name shows any foreign character as '?'.
    EXPECT_EQ(m_window->GetCharacterList()[3].displayName.GetAt(0), u'\u2020');
    const C2MenuMainWindow::SSavedCharacterData& ann = m_window->GetCharacterList()[0];
    EXPECT_EQ(MainMenuNarrow(ann.fileName), "Ann");
    EXPECT_EQ(ann.level, 12);
    // Entry 5 is Yb, the first after the five readable ones.
    EXPECT_FALSE(m_window->GetCharacterList()[5].IsReadable());

    Click(2);
    ASSERT_EQ(m_window->GetPage(), C2MenuMainWindow::kPageCharacters);
    // Row texts: the time to the minute, difficulty 7 as normal, the level.
    EXPECT_EQ(MainMenuNarrow(Text(56)), "2024-03-05 07:09");
    EXPECT_EQ(MainMenuNarrow(Text(46)), "menu.main.character.difficulty menu.difficulty.normal.name");
    EXPECT_EQ(MainMenuNarrow(Text(41)), "common.labels.level: 12");
    // The page shows five rows, so seven entries need the scroll bar.
    EXPECT_TRUE(Visible(66));

    // The dead hardcore character cannot be played but can be customised and deleted.
    Click(29);
    // Control 26 + n is the n-th visible row: 29 is row 3 while the list starts at 0, which is
    // Dan.
    EXPECT_EQ(m_window->GetSelectedRow(), 3);
    EXPECT_FALSE(Enabled(70));
    EXPECT_TRUE(Enabled(68));
    EXPECT_TRUE(Enabled(69));
    EXPECT_TRUE(Visible(39));
    // Resume follows the selected character too, so it is disabled along with play.
    EXPECT_FALSE(Enabled(1));

    // Deleting the unreadable "Xa" (by its listed name) leaves six entries: the scroll bar reaches 1.
    m_harness->Send(m_window, 24, UIMSG_WHEEL_DOWN);
    m_harness->Send(m_window, 24, UIMSG_WHEEL_DOWN);
    EXPECT_EQ(m_window->GetFirstRow(), 2);
    Click(30);
    // The list now starts at 2, so the fifth visible row is 2 + 4 = 6, the last entry, Xa.
    ASSERT_EQ(m_window->GetSelectedRow(), 6);
    EXPECT_TRUE(Visible(65));
    EXPECT_EQ(MainMenuNarrow(Text(65)), "menu.loadsave.file_too_old");
    // Called directly, without going through the delete button.
    m_window->DeleteSelectedCharacter();
    EXPECT_FALSE(m_folder.Exists("Documents/BrastilGames/Zad Kelmoth/SaveGame/p0/Xa.sav"));
    ASSERT_EQ(m_window->GetCharacterList().GetCount(), 6);
    float maximum = 0.0f;
    m_harness->Get(m_window, 66, UIProp::GetMaximum, &maximum);
    EXPECT_EQ(maximum, 1.0f);
    EXPECT_TRUE(Visible(66));
    // The first row is pulled back from 2 to 6 - 5 = 1, so no empty row shows at the end.
    EXPECT_EQ(m_window->GetFirstRow(), 1);

    // Five entries: no scroll bar and the first row is 0.
    m_window->DeleteSelectedCharacter();
    // The selection had moved up to the new last entry, so this second call removed Yb and now
    // rests on Eve in row 4.
    ASSERT_EQ(m_window->GetCharacterList().GetCount(), 5);
    EXPECT_FALSE(Visible(66));
    EXPECT_EQ(m_window->GetFirstRow(), 0);
    EXPECT_EQ(m_window->GetSelectedRow(), 4);

    // A file that is already gone cannot be deleted: its entry stays.
    std::filesystem::remove(m_folder.Root() / "Documents/BrastilGames/Zad Kelmoth/SaveGame/p0/Eve.sav");
    // Eve's file was removed behind the window's back, so the deletion fails and the list must not
    // lose the entry.
    m_window->DeleteSelectedCharacter();
    EXPECT_EQ(m_window->GetCharacterList().GetCount(), 5);
}

TEST_F(MainMenuTest, PagesFollowTheButtonsAndEscape)
{
    MakeProfiles(1, 0);
    MakeWindow();
    Frame();
    EXPECT_EQ(m_window->GetPage(), C2MenuMainWindow::kPageMain);

    // No playable character: resume is disabled and the name is hidden.
    EXPECT_FALSE(Enabled(1));
    EXPECT_FALSE(Visible(8));

    struct Case
    {
        const char* step;
        uint32_t button; // 0: Escape
        int32_t page;
    };
    // The steps build on each other, each starting from the page the last one left. Pressing the
    // button of the open page returns to the main page.
    const Case cases[] = {
        {"escape on the main page", 0, C2MenuMainWindow::kPageMain},
        {"local characters", 2, C2MenuMainWindow::kPageCharacters},
        {"local characters again", 2, C2MenuMainWindow::kPageMain},
        {"local characters once more", 2, C2MenuMainWindow::kPageCharacters},
        {"escape on the list", 0, C2MenuMainWindow::kPageMain},
        {"options", 4, C2MenuMainWindow::kPageOptions},
        {"options again", 4, C2MenuMainWindow::kPageMain},
    };
    for (const Case& c : cases)
    {
        // Escape counts as handled even on the main page, where nothing changes.
        if (c.button == 0)
            EXPECT_TRUE(m_window->OnEscape()) << c.step;
        else
            Click(c.button);
        EXPECT_EQ(m_window->GetPage(), c.page) << c.step;
    }
}

TEST_F(MainMenuTest, GameModeEntriesFollowTheirTuningConstants)
{
    // Both constants are set before the window is built; TearDown registers the defaults again.
    C2ConstArray::SetInt(ConstId::IS_MULTIPLAYER_ENABLED, 0);
    C2ConstArray::SetInt(ConstId::SHOW_SCENARIOS, 0);
    MakeProfiles(1, 0);
    MakeWindow();
    m_window->SetPage(C2MenuMainWindow::kPageGameMode);
    EXPECT_TRUE(Visible(85));
    // Switched-off multiplayer stays on the page as a disabled entry, while switched-off scenarios
    // vanish.
    EXPECT_FALSE(Enabled(85));
    EXPECT_EQ(MainMenuNarrow(Text(85)), "menu.main.gamemode.multi");
    m_window->SetPage(C2MenuMainWindow::kPageSinglePlayer);
    // Control 85 is reused: it was the multiplayer entry on the last page and belongs to the
    // scenarios on this one, so SetPage has to set its visibility again.
    EXPECT_FALSE(Visible(85));
    EXPECT_TRUE(Visible(84));
}

TEST_F(MainMenuTest, GearSpeedStaysWithinItsRange)
{
    MakeProfiles(1, 0);
    MakeWindow();
    // The range is 0 to 10, so twelve steps down reach the lower end from any start and the
    // surplus clicks must not go below it.
    for (int32_t i = 0; i < 12; ++i)
        Click(21);
    EXPECT_EQ(m_window->GetGearSpeed(), 0);
    Frame();
    const auto* needle = static_cast<C2UIImage*>(Control(20));
    // Speed 0 does not put the needle at angle 0 but at -2.
    EXPECT_FLOAT_EQ(needle->GetRotation(), -2.0f);
    const auto* gear = static_cast<C2UIImage*>(Control(9));
    const float still = gear->GetRotation();
    Frame();
    // Compared exactly, because at speed 0 a frame must add nothing at all to the rotation.
    EXPECT_EQ(gear->GetRotation(), still);
    // Fifteen steps up from 0 pass 10, so the last five must be ignored.
    for (int32_t i = 0; i < 15; ++i)
        Click(22);
    EXPECT_EQ(m_window->GetGearSpeed(), 10);
}

TEST_F(MainMenuTest, ANewCharacterPlaysTheIntroAndStartsWhenItEnds)
{
    MakeProfiles(1, 0);
    MakeWindow();
    Frame();
    Click(2);
    Click(67);
    ASSERT_EQ(m_window->GetPage(), C2MenuMainWindow::kPageNewCharacter);
    // The panel proposes a name, so the character can be created without typing one.
    EXPECT_EQ(MainMenuNarrow(C2String(Control(74)->GetText())), "Corwen");
    // No save has this name yet, so creating needs no overwrite answer and leads straight back to
    // the list.
    Click(82);
    ASSERT_EQ(m_window->GetPage(), C2MenuMainWindow::kPageCharacters);
    ASSERT_EQ(m_window->GetCharacterList().GetCount(), 1);
    EXPECT_TRUE(Enabled(1));
    // Empties the queue, so that what is read below was posted by the start of the game alone.
    CGraphicsCoreThread::DiscardQueue();

    Click(1);
    EXPECT_TRUE(m_window->IsIntroPlaying());
    bool renderOff = false;
    C2String video;
    // Taking the queue hands over the commands, and each is freed at the end of its turn.
    for (CCoreThreadInterchangeData* command : CGraphicsCoreThread::TakeQueue())
    {
        std::unique_ptr<CCoreThreadInterchangeData> owned(command);
        if (auto* off = dynamic_cast<CCTID_RC_DisableRender*>(command))
            renderOff = off->GetFlag();
        if (auto* play = dynamic_cast<CCTID_RC_PlayVideo*>(command))
        {
            // These three only receive the other outputs of GetData; the test looks at the path
            // alone.
            uint8_t mode = 1;
            C2Rect rect(1, 1, 1, 1);
            bool flag = true;
            play->GetData(video, mode, rect, flag);
        }
    }
    EXPECT_TRUE(renderOff);
    // Searches for the end of the path, since the folder in front of it is not fixed.
    EXPECT_GE(video.Find(u"Videos\\ENG\\Intro.wmv"), 0);
    // No map is set while the intro plays, so the game has not started early.
    EXPECT_EQ(m_profile->GetCurrentMapPath().GetLength(), 0);

    // The end of the video starts the campaign on the character's map.
    CEventHandler::RaiseEvent(static_cast<E2Event>(53));
    ASSERT_NE(m_profile->GetGameState(), nullptr);
    EXPECT_EQ(MainMenuNarrow(m_profile->GetCurrentMapPath()), MainMenuNarrow(m_profile->GetGameState()->currentMap));
}

// The new-character panel's two titles keep inside its frame and off the
// boxes below them (they filled the frame's whole width and overlapped the
// name box and the first difficulty).
TEST_F(MainMenuTest, TheNewCharacterTitlesStayInsideTheFrameAndOffTheBoxes)
{
    MakeProfiles(1, 0);
    MakeWindow();
    Frame();
    Click(2);
    Click(67);
    ASSERT_EQ(m_window->GetPage(), C2MenuMainWindow::kPageNewCharacter);
    const C2Rect frame = Control(72)->GetScreenRect();
    // The comparisons are strict, so rectangles that only share an edge do not overlap: one ending
    // at x = 10 and one starting at 10 are apart.
    auto overlaps = [](const C2Rect& a, const C2Rect& b) {
        return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    };
    // Each title is checked against both boxes, since the second title could also reach up into
    // the name box.
    for (uint32_t title : {73u, 75u})
    {
        const C2Rect r = Control(title)->GetScreenRect();
        EXPECT_GT(r.left, frame.left) << title;
        EXPECT_LT(r.right, frame.right) << title;
        for (uint32_t box : {74u, 76u})
            EXPECT_FALSE(overlaps(r, Control(box)->GetScreenRect())) << title << " over " << box;
    }
}

TEST_F(MainMenuTest, AStartedCharacterStartsWithoutTheIntro)
{
    MakeProfiles(1, 0);
    const C2String folder = SaveFolder(u"p0");
    {
        // Written here and not by WriteSave, which fixes the map to Village and has no field for
        // the advance level.
        CCharacterProfile source;
        auto* state = new C2GameStateData();
        state->dataVersion = static_cast<int32_t>(C2Archive::CurrentVersion);
        state->characterName = u"Veteran";
        state->currentMap = u"Forest";
        // This is what sets the character apart from a new one, which would play the intro first.
        state->advanceLevel = 3;
        source.SetGameState(state);
        C2Archive archive;
        archive.RewindForStore();
        source.Serialize(archive);
        CreateDirectoryPath(folder + u"Veteran.sav", true);
        ASSERT_TRUE(archive.SaveToFile(folder + u"Veteran.sav", false, true));
    }
    MakeWindow();
    Frame();
    // The first frame has already picked the only character, so resume works from the main page.
    Click(1);
    EXPECT_FALSE(m_window->IsIntroPlaying());
    EXPECT_EQ(MainMenuNarrow(m_profile->GetCurrentMapPath()), "Forest");
}

TEST_F(MainMenuTest, CustomisationCancelRestoresAndAcceptWritesTheSave)
{
    MakeProfiles(1, 0);
    const C2String folder = SaveFolder(u"p0");
    WriteSave(folder, {u"Ann", MainMenuTime(2024, 3, 5, 7, 9)});
    MakeWindow();
    Frame();
    Click(2);
    // Opening the list loads the selected character, which gives the customisation page a state to
    // change.
    ASSERT_NE(m_profile->GetGameState(), nullptr);
    ASSERT_EQ(m_profile->GetGameState()->lookVariant, 0);

    // A colour that started at 0 comes back on Cancel.
    Click(68);
    ASSERT_EQ(m_window->GetPage(), C2MenuMainWindow::kPageCustomise);
    Click(95);
    // Controls 95 and 96 choose variants 4 and 5, and the choice shows in the game state at once,
    // before it is accepted.
    EXPECT_EQ(m_profile->GetGameState()->lookVariant, 4);
    EXPECT_TRUE(Visible(119));
    Click(143);
    EXPECT_EQ(m_window->GetPage(), C2MenuMainWindow::kPageCharacters);
    // 0 is a real variant, so Cancel has to remember it as a value and not take it for nothing to
    // restore.
    EXPECT_EQ(m_profile->GetGameState()->lookVariant, 0);

    // Accept writes the save the entry came from.
    Click(68);
    Click(96);
    Click(142);
    EXPECT_EQ(m_profile->GetGameState()->lookVariant, 5);
    // A fresh profile reads the file back, so the check cannot pass on the state still held in
    // memory.
    CCharacterProfile reader;
    ASSERT_TRUE(reader.LoadGame(u"Ann", false));
    EXPECT_EQ(reader.GetGameState()->lookVariant, 5);
}

TEST_F(MainMenuTest, NamesAreCheckedBeforeACharacterIsCreated)
{
    struct Case
    {
        const char16_t* name;
        bool accepted;
    };
    // The length limit lies between the 15 letters that pass and the 16 that do not. Dots,
    // semicolons, slashes and bars are refused, while spaces and square brackets are allowed.
    const Case cases[] = {
        {u"Corwen", true},          {u"", false},          {u"ABCDEFGHIJKLMNO", true}, {u"ABCDEFGHIJKLMNOP", false},
        {u"a.b", false},            {u"a;b", false},       {u"a\\b", false},           {u"a/b", false},
        {u"..", false},             {u"x|y", false},       {u"Ann Lee", true},         {u"[c]", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(C2MenuMainWindow::IsAcceptableCharacterName(c.name), c.accepted) << std::u16string(c.name).size();
}

TEST_F(MainMenuTest, AnOverwriteKeepsTheExistingSpelling)
{
    MakeProfiles(1, 0);
    WriteSave(SaveFolder(u"p0"), {u"Ann", MainMenuTime(2024, 3, 5, 7, 9)});
    MakeWindow();
    Frame();
    // The lookup ignores case, so ANN finds the save of Ann.
    EXPECT_TRUE(m_window->CharacterExists(u"ANN"));
    m_harness->Set(m_window, 74, UIProp::Text, 0.0f, u"ANN");
    // Gives the answer directly, as if the player had agreed to overwrite.
    m_window->OnCreateAnswer(0, true);
    const std::vector<std::string> files =
        m_folder.ListFiles("Documents/BrastilGames/Zad Kelmoth/SaveGame/p0");
    int32_t saves = 0;
    // Counts names that end in .sav and have something before it.
    for (const std::string& file : files)
        saves += file.size() > 4 && file.substr(file.size() - 4) == ".sav" ? 1 : 0;
    // On a host that tells upper and lower case apart, saving as typed would leave ANN.sav beside
    // Ann.sav, so one file proves that the old spelling was kept.
    EXPECT_EQ(saves, 1);
}

TEST(MainMenuText, NamesFromFilesCannotOpenColourTags)
{
    A2Array<STextColor> runs;
    const C2String shown = ParseColourMarkup(EscapeMarkup(u"[cFF0000FF]x[/c]"), false, runs);
    // A name may contain square brackets, so it is escaped before the markup is parsed. No colour
    // run comes out, and the bracket stays as visible text.
    EXPECT_EQ(runs.GetCount(), 0);
    EXPECT_EQ(shown.GetAt(0), u'[');
    EXPECT_GE(shown.Find(u"x"), 0);
}

namespace
{
// A global, because the poster is a plain function pointer and cannot carry the fixture along.
std::vector<CCoreThreadInterchangeData*> g_mainMenuPosted;
void MainMenuCollectPosted(CCoreThreadInterchangeData* command) { g_mainMenuPosted.push_back(command); }
// Runs what was posted to the game core, as its next frame does.
void MainMenuRunPosted()
{
    std::vector<CCoreThreadInterchangeData*> posted;
    // The list is swapped out first, so a command that posts another one neither disturbs the loop
    // nor runs before the next call.
    posted.swap(g_mainMenuPosted);
    for (CCoreThreadInterchangeData* command : posted)
    {
        command->Execute();
        delete command;
    }
}
} // namespace

TEST_F(MainMenuTest, HostAndJoinOpenTheMultiplayerWindows)
{
    // From here on, work meant for the game core is held until MainMenuRunPosted, which lets the
    // test look at the moment in between.
    SetGameCorePoster(&MainMenuCollectPosted);
    MakeProfiles(1, 0);
    WriteSave(SaveFolder(u"p0"), {u"Ann", MainMenuTime(2024, 1, 1, 10, 0)});
    C2ConstArray::SetInt(ConstId::IS_MULTIPLAYER_ENABLED, 1);
    auto* gameList = new CMenuGameListWindow(&m_harness->UI(), 11);
    auto* creator = new CMenuServerCreatorWindow(&m_harness->UI(), 12);
    MakeWindow();
    Frame();
    // The characters, the game modes, multiplayer.
    for (uint32_t button : {2u, 70u, 85u})
        Click(button);
    ASSERT_EQ(m_window->GetPage(), C2MenuMainWindow::kPageMultiplayer);

    Click(84); // host
    ASSERT_TRUE(creator->IsVisible());
    const char16_t* name = m_harness->Element(creator, CMenuServerCreatorWindow::kName)->GetText();
    // The proposed name is made from the selected character, so Ann has to be loaded by now.
    EXPECT_EQ(std::u16string(name != nullptr ? name : u""), u"Ann's game");
    EXPECT_EQ(creator->GetMapPath(), C2String());
    creator->Hide();

    Click(85); // join: the character loads, the list opens with the game core's next frame
    EXPECT_FALSE(gameList->IsVisible());
    MainMenuRunPosted();
    // The poster is process-wide and has to be taken out again before other tests run.
    SetGameCorePoster(nullptr);
    EXPECT_TRUE(gameList->IsVisible());
    EXPECT_EQ(MainMenuNarrow(m_profile->GetGameState()->characterName), "Ann");
}
