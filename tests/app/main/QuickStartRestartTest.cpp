// The program started straight into the game: the quick start makes and saves
// its character; the program ends; the next start loads that save back.
#include "app/main/CMainCore.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "gamelogic/cores/CGameCoreThread.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/state/C2GameStateData.h"
#include "platform/FileSystem.h"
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
        const char* home = std::getenv("HOME");
        m_hadHome = home != nullptr;
        m_savedHome = home != nullptr ? home : "";
        setenv("HOME", m_documents.Root().c_str(), 1);
    }
    void TearDown() override
    {
        CMainCore::DestroyInstance();
        if (m_hadHome)
            setenv("HOME", m_savedHome.c_str(), 1);
        else
            unsetenv("HOME");
        DataFolderFixture::TearDown();
    }

    TempFolder m_documents;
    TempFolder m_elsewhere;

private:
    std::string m_savedHome;
    bool m_hadHome = false;
};
} // namespace

TEST_F(QuickStartRestartTest, ANewCharacterStartedHeadlessIsSavedAndTheNextStartLoadsItBackToTheSameBytes)
{
    const C2String save = CCharacterProfile::GetSaveFolder() + u"Zad Kelmoth.sav";
    std::string firstRun;
    {
        CMainCore* core = CMainCore::GetInstance(true);
        core->Initialize(nullptr, 800, 600);
        // What the game thread does when the program starts straight into the game.
        core->GetProfile()->CreateQuickStartCharacter();
        ASSERT_NE(core->GetProfile()->GetGameState(), nullptr);
        EXPECT_TRUE(core->GetProfile()->CurrentMapPath.Equals(u"terep"));
        EXPECT_NE(core->GetGameControl()->GetLocalServer(), nullptr);
        EXPECT_EQ(core->GetGameControl()->GetOwnUserId(), 1u);
        firstRun = ReadGameFile(save);
        ASSERT_FALSE(firstRun.empty());
        core->Shutdown();
        CMainCore::DestroyInstance();
    }

    CMainCore* core = CMainCore::GetInstance(true);
    core->Initialize(nullptr, 800, 600);
    EXPECT_EQ(core->GetProfile()->GetGameState(), nullptr);
    ASSERT_TRUE(core->GetProfile()->StartGame(u"Zad Kelmoth", u"", false, false));
    EXPECT_TRUE(core->GetProfile()->GetGameState()->characterName.Equals(u"Zad Kelmoth"));
    // The loaded profile, written again, is the first run's file byte for byte.
    ASSERT_TRUE(core->SaveProfile(m_elsewhere.GamePath(u"again.sav")));
    EXPECT_EQ(m_elsewhere.ReadFile("again.sav"), firstRun);
    EXPECT_EQ(ReadGameFile(save), firstRun) << "a start does not write the save";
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
    EXPECT_EQ(CMainCore::GetCoreMode(), CMainCore::kModeNone) << "the menu was not chosen";

    CGameCoreThread::RequestQuit();
    CGameCoreThread::Tick();
}
