// Two machines in a multiplayer match: the host holds a deathmatch on a mode
// map of the test's own; the second machine joins the lobby, both enter the
// map when the match starts, and a kill, its line and the victim's return
// reach both machines through the real rows.
#include "GameSourceDir.h"
#include "foundation/C2Archive.h"
#include "gamecontrol/CClientGameModeInfo.h"
#include "gamecontrol/CGameModeBase.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameModeType.h"
#include "gamecontrol/protocol/SGameModeSettings.h"
#include "skills/SActionContext.h"
#include "tests/gamecontrol/support/TwoMachineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace two_machine_modes
{
using two_machines::CGameFolderWithMaps;
using two_machines::CTwoMachines;
using two_machines::SMachine;

constexpr const char16_t* kArena = u"GameMode\\Arena";
// The mode's entrance, two respawn points and nothing else.
constexpr const char* kArenaMap = "terrainpath=Terrains\\terep\\terep.QZT\n"
                                  "localplayer=0\n"
                                  "playercount=1\n"
                                  "player[0].name=Fighters\n"
                                  "dummycount=3\n"
                                  "dummy[0].name=Entrance_from_fields\n"
                                  "dummy[0].position=200;200\n"
                                  "dummy[0].orient=1;0\n"
                                  "dummy[1].name=Respawn\n"
                                  "dummy[1].position=400;420\n"
                                  "dummy[1].orient=1;0\n"
                                  "dummy[2].name=Respawn\n"
                                  "dummy[2].position=640;300\n"
                                  "dummy[2].orient=-1;0\n";
const D3DXVECTOR2 kRespawnPoints[] = {{400.0f, 420.0f}, {640.0f, 300.0f}};

// The game folder comes before the machines, which read it.
struct SArenaFolder
{
    SArenaFolder() { folder.WriteMap("GameMode/Arena", kArenaMap); }
    CGameFolderWithMaps folder;
};

TEST(GameFolderWithMaps, AMapWrittenIntoALinkedFolderStaysOutOfTheData)
{
    namespace fs = std::filesystem;
    const fs::path data = fs::path(GAME_SOURCE_DIR) / "data" / "Cfg" / "Map" / "GameMode";
    ASSERT_TRUE(fs::is_directory(data));
    {
        CGameFolderWithMaps folder;
        folder.WriteMap("GameMode/FolderTestOnly", "dummycount=0\n");
    }
    EXPECT_FALSE(fs::exists(data / "FolderTestOnly.cfg"));
    EXPECT_TRUE(fs::exists(data / "GameMode.cfg"));
}

// The GAME_MODE_MESSAGE blocks a machine's client took, then handled as its
// own row does.
struct SModeLines
{
    std::vector<std::vector<uint8_t>> blocks;
};
SModeLines g_modeLines[3]; // by user id

void HearModeMessage(CClientGameControl& self, uint32_t, const uint8_t* block, uint32_t length)
{
    g_modeLines[self.GetOwnUserId() % 3].blocks.emplace_back(block, block + length);
    if (CClientGameModeInfo* info = self.GetGameModeInfo())
    {
        C2Archive archive;
        UnpackGameMessageArchive(block, length, archive);
        info->OnGameModeMessage(archive, self);
    }
}

class TwoMachineModes : private SArenaFolder, public CTwoMachines
{
protected:
    TwoMachineModes() : CTwoMachines(kArena, &folder)
    {
        for (SModeLines& lines : g_modeLines)
            lines.blocks.clear();
    }

    // The blocks of the id the host's transport sent to the user.
    int32_t SentToUser(uint32_t user, int32_t id) const
    {
        int32_t count = 0;
        for (const CTestNetwork::SCall& call : a.network->m_Calls)
            count += std::string(call.what) == "SendToUser" && call.user == user &&
                             GetGameMessageBlockId(call.block.data(), static_cast<uint32_t>(call.block.size())) == id
                         ? 1
                         : 0;
        return count;
    }

    CGameModeBase* Mode() const { return a.control->GetLocalServer()->GetGameMode(); }

    // The chat lines the kill messages a machine took make.
    static std::vector<std::u16string> KillLines(SMachine& machine)
    {
        std::vector<std::u16string> lines;
        CMachineTurn turn(machine.world);
        CClientGameModeInfo* info = machine.control->GetGameModeInfo();
        for (const std::vector<uint8_t>& block : g_modeLines[machine.control->GetOwnUserId() % 3].blocks)
        {
            C2Archive archive;
            UnpackGameMessageArchive(block.data(), static_cast<uint32_t>(block.size()), archive);
            int32_t kind = -1;
            archive.ReadInt32(kind);
            C2String line;
            if (kind == CGameModeBase::kMessageKilled && info != nullptr &&
                info->BuildChatLine(kind, archive, *machine.control, line))
                lines.emplace_back(line.GetBuffer());
        }
        return lines;
    }

    static bool AtARespawnPoint(const D3DXVECTOR3& at)
    {
        for (const D3DXVECTOR2& point : kRespawnPoints)
            if (std::hypot(at.x - point.x, at.y - point.y) < 25.0f)
                return true;
        return false;
    }
};

TEST_F(TwoMachineModes, ADeathmatchFromTheLobbyToAKillAndTheVictimsReturn)
{
    {
        // A hosts a deathmatch; its own user joins the mode's lobby.
        CMachineTurn turn(a.world);
        CServerGameControl* server = a.control->CreateServerControl();
        SGameModeSettings settings;
        settings.m_Type = GAME_MODE_DEATHMATCH;
        settings.m_Map = kArena;
        settings.m_PlayerLimit = 4;
        server->EnsureGameMode(settings);
        ASSERT_NE(Mode(), nullptr);
        a.control->ConnectToLocalServer();
        EXPECT_TRUE(a.control->HasGameModeLobby());
        EXPECT_EQ(a.control->GetPendingMapChange(), nullptr) << "the lobby, not a map";
        ASSERT_TRUE(server->SetNetworkGameOpen(true));
        for (SMachine* machine : {&a, &b})
            machine->control->GetMessageTable().Set(EGCM_GAME_MODE_MESSAGE,
                                                    CGameMessageTable<CClientGameControl>::kArchivePayload,
                                                    GAME_MESSAGE_FROM_SERVER, HearModeMessage);
    }
    ASSERT_EQ(hub.Join(b.network), 2u);
    ASSERT_TRUE(hub.Pump());
    {
        CMachineTurn turn(b.world);
        EXPECT_TRUE(b.control->HasGameModeLobby()) << "INIT_LOBBY reached B";
        EXPECT_EQ(b.control->GetPendingMapChange(), nullptr);
    }
    {
        CMachineTurn turn(a.world);
        EXPECT_EQ(SentToUser(2, EGCM_INIT_LOBBY), 1);
        EXPECT_GE(SentToUser(2, EGCM_REFRESH_LOBBY), 1) << "the lobby's members with B";
        EXPECT_EQ(Mode()->GetState(), CGameModeBase::kStateLobby);
        Mode()->StartMatch();
    }
    ASSERT_TRUE(hub.Pump());
    // Both change map: the host first, whose realm the map becomes.
    for (SMachine* machine : {&a, &b})
    {
        {
            CMachineTurn turn(machine->world);
            ASSERT_NE(machine->control->GetPendingMapChange(), nullptr);
            machine->control->UpdateMapChange(16.0f);
        }
        ASSERT_TRUE(hub.Pump());
        {
            CMachineTurn turn(machine->world);
            LoadPendingMap(*machine);
        }
        ASSERT_TRUE(hub.Pump());
        ClientFrame(a, 16.0f);
        ASSERT_TRUE(hub.Pump());
    }
    uint32_t heroA = 0;
    uint32_t heroB = 0;
    {
        CMachineTurn turn(a.world);
        ASSERT_NE(a.LocalHero(), nullptr);
        heroA = a.LocalHero()->id;
        const SUser* guest = a.control->FindUser(2);
        ASSERT_NE(guest, nullptr);
        heroB = static_cast<uint32_t>(guest->m_HeroId);
        ASSERT_NE(a.Entities()->GetHero(heroB), nullptr) << "B's hero stands on A";
        EXPECT_EQ(Mode()->GetState(), CGameModeBase::kStateStarting);
    }
    {
        CMachineTurn turn(b.world);
        ASSERT_NE(b.LocalHero(), nullptr);
        EXPECT_EQ(b.LocalHero()->id, heroB);
        EXPECT_NE(b.Entities()->GetHero(heroA), nullptr) << "A's hero stands on B";
    }
    // Running 5000 ms after both play, not before.
    RunFrames(300, 16.0f);
    {
        CMachineTurn turn(a.world);
        EXPECT_EQ(Mode()->GetState(), CGameModeBase::kStateStarting) << "4800 ms";
    }
    RunFrames(20, 16.0f);
    {
        CMachineTurn turn(a.world);
        EXPECT_EQ(Mode()->GetState(), CGameModeBase::kStateRunning) << "5120 ms";
    }

    // B's hero deals A's hero its death blow.
    {
        CMachineTurn turn(a.world);
        CHero* victim = a.Entities()->GetHero(heroA);
        A2Array<SDamage> blow;
        blow.Add(SDamage{DAMAGE_TYPE_PHYSICAL, 1000.0f});
        victim->ApplyDamage(blow, a.Entities()->GetHero(heroB), false, true, 3, nullptr, 0, 1.0f);
        EXPECT_FALSE(victim->IsAlive());
    }
    ASSERT_TRUE(hub.Pump());
    // The host hears of a hero's death 2000 ms after it fell.
    RunFrames(132, 16.0f);
    for (SMachine* machine : {&a, &b})
    {
        EXPECT_EQ(KillLines(*machine), std::vector<std::u16string>{u"Bo killed Ann."})
            << "user " << machine->control->GetOwnUserId();
        CMachineTurn turn(machine->world);
        EXPECT_FALSE(machine->Entities()->GetHero(heroA)->IsAlive());
    }
    // 5000 ms after the kill line A's hero is back, at a respawn point on
    // both machines (the other hero, near, may push it a little aside).
    RunFrames(300, 16.0f);
    {
        CMachineTurn turn(a.world);
        EXPECT_FALSE(a.Entities()->GetHero(heroA)->IsAlive()) << "4800 ms";
    }
    RunFrames(20, 16.0f);
    for (SMachine* machine : {&a, &b})
    {
        CMachineTurn turn(machine->world);
        CHero* hero = machine->Entities()->GetHero(heroA);
        ASSERT_NE(hero, nullptr);
        EXPECT_TRUE(hero->IsAlive()) << "user " << machine->control->GetOwnUserId();
        EXPECT_TRUE(AtARespawnPoint(hero->GetPosition())) << "user " << machine->control->GetOwnUserId() << " at "
                                                          << hero->GetPosition().x << ", " << hero->GetPosition().y;
    }
    EXPECT_EQ(KillLines(a).size(), 1u) << "one kill, one line";
}
} // namespace two_machine_modes
