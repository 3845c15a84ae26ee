// Starting a game: new characters, the quick start, the start map and the
// map's checkpoints, each test with its own game folder, documents folder and
// settings store.
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/CEventHandler.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamedata/map/C2MapData.h"
#include "platform/Registry.h"
#include "profile/character/CCharacterProfile.h"
#include "tests/foundation/TempFolder.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
// Counts the save requests: every automatic save asks event 46 first.
class CSaveRequestCounter : public CEventHandler
{
public:
    int32_t requests = 0;
    void OnEvent(E2Event, uint64_t, void*) override { ++requests; }
};

// A map with a start point and two checkpoints, and one without any point.
constexpr const char* kKeepMap = "dummycount=3\n"
                                 "dummy[0].name=start\n"
                                 "dummy[0].position=100;100\n"
                                 "dummy[1].name=gate\n"
                                 "dummy[1].param=checkpoint\n"
                                 "dummy[1].position=200;100\n"
                                 "dummy[2].name=tower\n"
                                 "dummy[2].param=checkpoint\n"
                                 "dummy[2].position=300;100\n";
constexpr const char* kEmptyMap = "terrainpath=Terrains\\Empty.QZR\n";

class StartGameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        C2ConstArray::RegisterGameConstants();
        CEventHandler::ClearAll();
        m_savedBase = GetBaseDirectory();
        GetBaseDirectory() = m_folder.GamePath(u"game\\");
        m_folder.WriteFile("game/Cfg/Map/Keep.cfg", kKeepMap);
        m_folder.WriteFile("game/Cfg/Map/Empty.cfg", kEmptyMap);
        m_savedRegistry = platform::GetRegistryFilePath();
        platform::SetRegistryFilePath((m_folder.Root() / "registry.reg").string());
        const char* home = std::getenv("HOME");
        m_savedHome = home != nullptr ? home : "";
        m_hadHome = home != nullptr;
        m_folder.MakeFolder("home");
        setenv("HOME", (m_folder.Root() / "home").c_str(), 1);

        auto* control = new CClientGameControl();
        control->SetNetwork(&m_network);
        CMainCore::GetInstance(true)->SetGameControl(control);
        CEventHandler::Register(&m_saveRequests, static_cast<E2Event>(46));
    }
    void TearDown() override
    {
        CEventHandler::Unregister(&m_saveRequests, static_cast<E2Event>(46));
        CEventHandler::ClearAll();
        CMainCore::DestroyInstance();
        if (m_hadHome)
            setenv("HOME", m_savedHome.c_str(), 1);
        else
            unsetenv("HOME");
        platform::SetRegistryFilePath(m_savedRegistry);
        GetBaseDirectory() = m_savedBase;
    }

    TempFolder m_folder;
    CRecordingNetwork m_network;
    CSaveRequestCounter m_saveRequests;
    CCharacterProfile m_profile;

private:
    C2String m_savedBase;
    std::string m_savedRegistry;
    std::string m_savedHome;
    bool m_hadHome = false;
};
} // namespace

TEST_F(StartGameTest, ACheckpointActivatedTwiceTellsTheServerAndAsksForASaveEachTime)
{
    m_profile.SetCurrentMapPath(u"Keep");
    m_profile.ActivateCheckpoint(1, false);
    m_profile.ActivateCheckpoint(1, false);

    C2MapData* keep = m_profile.GetMapDescription(u"Keep", false);
    ASSERT_NE(keep, nullptr);
    ASSERT_EQ(keep->checkpoint.GetCount(), 2);
    EXPECT_FALSE(keep->checkpoint[0].reached);
    EXPECT_TRUE(keep->checkpoint[1].reached);

    const auto sent = m_network.CallsOf("Send");
    ASSERT_EQ(sent.size(), 2u);
    const std::vector<uint8_t> expected = {0x21, 0x02, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00};
    for (const auto& call : sent)
        EXPECT_EQ(call.block, expected) << "id 545, zeroed padding, index 1";
    EXPECT_EQ(m_saveRequests.requests, 2);
}

TEST_F(StartGameTest, ACheckpointFromTheNetworkOrOutOfRangeIsNotSentButStillAsksForASave)
{
    m_profile.SetCurrentMapPath(u"Keep");
    m_profile.ActivateCheckpoint(0, true);
    m_profile.ActivateCheckpoint(2, false);
    m_profile.ActivateCheckpoint(-1, false);

    EXPECT_TRUE(m_profile.GetMapDescription(u"Keep", false)->checkpoint[0].reached);
    EXPECT_TRUE(m_network.CallsOf("Send").empty());
    EXPECT_EQ(m_saveRequests.requests, 3);

    // A map without a description asks for nothing.
    m_profile.SetCurrentMapPath(u"Nowhere");
    m_profile.ActivateCheckpoint(0, false);
    EXPECT_EQ(m_saveRequests.requests, 3);
}
