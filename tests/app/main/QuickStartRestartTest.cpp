// The program started straight into the game: the quick start chooses the
// player profile, makes and saves its character; the program ends; the next
// start does the same into the same folder, and a start loads that save back.
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/state/C2GameStateData.h"
#include "platform/FileSystem.h"
#include "platform/LocalTime.h"
#include "profile/options/C2Options.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/app/main/MainCoreTestSupport.h"
#include "tests/foundation/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using namespace maincoretest;

namespace
{
// The documents folder of the saves is a temporary one.
class QuickStartRestartTest : public DataFolderFixture
{
protected:
    void SetUp() override
    {
        DataFolderFixture::SetUp();
        m_homeVariable.PointAt(m_documents.Root());
    }
    void TearDown() override
    {
        CMainCore::DestroyInstance();
        m_homeVariable.Restore();
        DataFolderFixture::TearDown();
    }

    TempFolder m_documents;
    TempFolder m_elsewhere;

private:
    ScopedHome m_homeVariable;
};
} // namespace

static platform::LocalTime FixedQuickStartTime()
{
    platform::LocalTime time;
    time.year = 2024;
    time.month = 3;
    time.day = 5;
    time.hour = 7;
    time.minute = 9;
    return time;
}

TEST_F(QuickStartRestartTest, EveryQuickStartSavesIntoTheStoredProfileAndTheNextStartLoadsItBackToTheSameBytes)
{
    platform::SetLocalTimeSource(&FixedQuickStartTime);
    // A player profile stored by an earlier start, beside the first start's "Default".
    C2Options* options = C2Options::GetInstance();
    ASSERT_TRUE(options->AddProfile(u"Stored", u"Stored player"));
    // What a new start of the program reads: the list and the stored index, nothing selected.
    auto restart = [options] {
        options->SelectedProfileIndex = -1;
        options->LoadProfiles();
    };
    restart();
    ASSERT_EQ(options->StoredProfileIndex, 1);
    const C2String save = options->GetSaveGameFolder(false) + u"Stored\\Zad Kelmoth.sav";

    std::string runs[2];
    for (std::string& run : runs)
    {
        CMainCore* core = CMainCore::GetInstance(true);
        core->Initialize(nullptr, 800, 600);
        // What the game thread does when the program starts straight into the game.
        core->GetProfile()->CreateQuickStartCharacter();
        EXPECT_EQ(options->GetSelectedProfileIndex(), 1);
        ASSERT_NE(core->GetProfile()->GetGameState(), nullptr);
        EXPECT_TRUE(core->GetProfile()->CurrentMapPath.Equals(u"terep"));
        EXPECT_NE(core->GetGameControl()->GetLocalServer(), nullptr);
        EXPECT_EQ(core->GetGameControl()->GetOwnUserId(), 1u);
        run = ReadGameFile(save);
        ASSERT_FALSE(run.empty());
        core->Shutdown();
        CMainCore::DestroyInstance();
        restart();
    }
    EXPECT_EQ(runs[1], runs[0]) << "the second start writes the same save to the same place";
    EXPECT_FALSE(GameFileExists(options->GetSaveGameFolder(false) + u"Zad Kelmoth.sav"));

    CMainCore* core = CMainCore::GetInstance(true);
    core->Initialize(nullptr, 800, 600);
    options->SelectProfile(1);
    EXPECT_EQ(core->GetProfile()->GetGameState(), nullptr);
    ASSERT_TRUE(core->GetProfile()->StartGame(u"Zad Kelmoth", u"", false, false));
    EXPECT_TRUE(core->GetProfile()->GetGameState()->characterName.Equals(u"Zad Kelmoth"));
    // The loaded profile, written again, is the first run's file byte for byte.
    ASSERT_TRUE(core->SaveProfile(m_elsewhere.GamePath(u"again.sav")));
    EXPECT_EQ(m_elsewhere.ReadFile("again.sav"), runs[0]);
    EXPECT_EQ(ReadGameFile(save), runs[0]) << "a start does not write the save";
    platform::SetLocalTimeSource(nullptr);
}

TEST_F(QuickStartRestartTest, TheGameThreadMakesTheQuickStartCharacterOnceWhileTheGameStarts)
{
    C2ConstArray::SetInt(ConstId::NO_MENU, 1);
    StartGameCoreThread();
    CGameCoreThread::Tick();
    CCharacterProfile* profile = CMainCore::GetInstance(false)->GetProfile();
    ASSERT_NE(profile->GetGameState(), nullptr);
    EXPECT_TRUE(GameFileExists(CCharacterProfile::GetSaveFolder() + u"Zad Kelmoth.sav"));
    // Gold earned after the start stays: later frames do not make the character anew.
    profile->GetGameState()->gold = 77;
    for (int32_t frame = 0; frame < 3; ++frame)
        CGameCoreThread::Tick();
    ASSERT_NE(profile->GetGameState(), nullptr);
    EXPECT_EQ(profile->GetGameState()->gold, 77);
    // The start's map change takes the game to the level, never to the menu.
    EXPECT_NE(CMainCore::GetCoreMode(), CMainCore::kModeMenu) << "the menu was not chosen";

    CGameCoreThread::RequestQuit();
    CGameCoreThread::Tick();
}
