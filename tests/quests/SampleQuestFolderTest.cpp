// A new game started on the sample map reads the sample quest folder that
// ships in data/, headless, as a player's first start does.
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/CEventHandler.h"
#include "gamecontrol/CClientGameControl.h"
#include "platform/Registry.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CQuest.h"
#include "quests/CQuestManager.h"
#include "tests/foundation/TempFolder.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "GameSourceDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
// The shipped map and quest folder, copied into a game folder of the test's
// own so that the start writes nothing into the source tree.
class SampleQuestFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        C2ConstArray::RegisterGameConstants();
        // The handler list is shared by the whole process, so it is cleared here and again in
        // TearDown; a registration left by one test would otherwise reach the next.
        CEventHandler::ClearAll();
        const std::filesystem::path data = std::filesystem::path(GAME_SOURCE_DIR) / "data" / "Cfg";
        const std::filesystem::path game = m_folder.Root() / "game" / "Cfg";
        // Makes game/Cfg as well. Copying a single file creates no folders, and the recursive copy
        // creates Quests but not the folders above it.
        std::filesystem::create_directories(game / "Map");
        std::filesystem::copy(data / "Map" / "Millbrook.cfg", game / "Map" / "Millbrook.cfg");
        std::filesystem::copy(data / "Quests", game / "Quests", std::filesystem::copy_options::recursive);
        m_folder.MakeFolder("game/Logs");
        // GetBaseDirectory returns a reference to the shared path, so the old value must be saved
        // before the next line overwrites it.
        m_savedBase = GetBaseDirectory();
        GetBaseDirectory() = m_folder.GamePath(u"game\\");
        m_savedRegistry = platform::GetRegistryFilePath();
        platform::SetRegistryFilePath((m_folder.Root() / "registry.reg").string());
        m_folder.MakeFolder("home");
        m_homeVariable.PointAt(m_folder.Root() / "home");

        // Created only after the base folder, registry file and home have been redirected, so that
        // its start already sees the test's paths.
        CMainCore* core = CMainCore::GetInstance(true);
        m_profile = new CCharacterProfile();
        core->SetProfile(m_profile);
        auto* control = new CClientGameControl();
        // The network is a fixture member passed by address, so it must outlive its use by the
        // core; TearDown destroys the core before the members go.
        control->SetNetwork(&m_network);
        core->SetGameControl(control);
    }
    void TearDown() override
    {
        // Goes first, while the paths still point into the temporary folder, so that its shutdown
        // works on the test's own files.
        CMainCore::DestroyInstance();
        CEventHandler::ClearAll();
        m_homeVariable.Restore();
        platform::SetRegistryFilePath(m_savedRegistry);
        GetBaseDirectory() = m_savedBase;
    }

    TempFolder m_folder;
    CRecordingNetwork m_network;
    CCharacterProfile* m_profile = nullptr; // the main core's

private:
    C2String m_savedBase;
    std::string m_savedRegistry;
    ScopedHome m_homeVariable;
};
} // namespace

TEST_F(SampleQuestFolder, ANewGameOnTheSampleMapReadsItsQuests)
{
    ASSERT_TRUE(m_profile->CreateNewCharacter(u"Ayla", DIFFICULTY_NORMAL, false, false));
    ASSERT_TRUE(m_profile->StartGame(u"Ayla", u"Millbrook", false, false));

    const CQuestManager& quests = *m_profile->QuestManager;
    ASSERT_EQ(quests.GetQuests().GetCount(), 2);
    const CQuest* mill = quests.FindQuestByName(u"millbrook_mill");
    // Ends the test on a missing quest, since the checks below dereference the pointer.
    ASSERT_NE(mill, nullptr);
    EXPECT_EQ(mill->GetStageIds().GetCount(), 3);
    EXPECT_EQ(mill->GetTasks().GetCount(), 3) << "main and the file's two";
    EXPECT_FALSE(mill->IsStarted());
    EXPECT_NE(quests.FindQuestByName(u"Millbrook_Well"), nullptr);
}
