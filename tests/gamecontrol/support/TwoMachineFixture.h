#pragma once
// Two machines, each with a world of its own, joined by the test transport
// and read by one stepped clock: host A (user 1) and client B (user 2), with
// characters "Ann" and "Bo" whose heroes are of a hero type made here. The
// machines' game folder is the game's data, or a copy of its layout that
// links the data and adds maps of a test's own.
#include "GameSourceDir.h"
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/CEventHandler.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/units/CHeroProperties.h"
#include "gamedata/units/CSoldierProperties.h"
#include "gamedata/units/CSoldierPropertiesMap.h"
#include "gamedata/units/CUnitProperties.h"
#include "gamedata/units/CUnitSoldierHeroProperties.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "platform/Clock.h"
#include "profile/character/CCharacterProfile.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "tests/foundation/TempFolder.h"
#include "tests/gamecontrol/support/TestNetwork.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/HostGamePath.h"
#include "tests/support/MachineWorlds.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <numbers>
#include <string>

namespace two_machines
{
constexpr const char16_t* kHeroType = u"TwoMachinesHero";

// One machine: its world, the unit types its entity manager makes units of,
// its battle and its game control (the main core's).
struct SMachine
{
    CMachineWorld world;
    CSoldierPropertiesMap types{C2String()};
    std::unique_ptr<CBattleFixture> battle;
    CClientGameControl* control = nullptr;
    CTestNetwork* network = nullptr;

    CEntityManager* Entities() const { return battle->Entities(); }
    CHero* LocalHero() const { return battle->Battle()->GetLocalHero(); }
    CSoldier* SoldierNamed(const char16_t* name) const
    {
        for (const auto& entry : Entities()->GetSoldiers())
            if (entry.second->GetName().Equals(name))
                return entry.second;
        return nullptr;
    }
};

// The sample map's unit types by name, and the heroes' type; no model is loaded.
inline void AddTypes(CSoldierPropertiesMap& types)
{
    struct Type
    {
        const char16_t* name;
        bool hero;
        int32_t hitPoints;
        int32_t experience; // what a kill of one is worth
    };
    // The ink monster a summon brings is a soldier of the map's own type.
    const Type kinds[] = {{u"Reed_Stalker", false, 40, 20},
                          {u"Terep_Pedlar", false, 40, 0},
                          {kHeroType, true, 100, 0},
                          {u"ink_monster", false, 60, 0}};
    for (const Type& kind : kinds)
    {
        CUnitProperties unit;
        unit.ishero = kind.hero;
        unit.issoldier = true;
        unit.size = D3DXVECTOR3(10.0f, 10.0f, 20.0f);
        // What the unit reader gives a type without a turn speed (the data's
        // 20, in multiples of pi per second): a unit that cannot turn never
        // faces what it is to use.
        unit.maxrotatepipersec = 20.0f * std::numbers::pi_v<float>;
        CSoldierProperties soldier;
        soldier.HP = kind.hitPoints;
        soldier.HPMax = kind.hitPoints;
        soldier.movementspeed = 100.0f;
        soldier.xpvalue = kind.experience;
        soldier.behaviourtype = kind.hero ? soldier.behaviourtype : SOLDIER_BEHAVIOUR_BASE;
        CHeroProperties hero;
        CUnitSoldierHeroProperties templ(&unit, &soldier, kind.hero ? &hero : nullptr, nullptr);
        types.CreateByName(C2String(kind.name), &templ);
    }
}

// A game folder laid like the data, whose entries link the data's, with the
// maps a test writes beside the data's own in Cfg/Map.
class CGameFolderWithMaps
{
public:
    CGameFolderWithMaps()
    {
        namespace fs = std::filesystem;
        const fs::path data = fs::path(GAME_SOURCE_DIR) / "data";
        const auto linkEntries = [](const fs::path& from, const fs::path& to, const char* except) {
            fs::create_directories(to);
            for (const fs::directory_entry& entry : fs::directory_iterator(from))
                if (entry.path().filename() != except)
                    fs::create_symlink(entry.path(), to / entry.path().filename());
        };
        linkEntries(data, m_folder.Root() / "game", "Cfg");
        linkEntries(data / "Cfg", m_folder.Root() / "game" / "Cfg", "Map");
        linkEntries(data / "Cfg" / "Map", m_folder.Root() / "game" / "Cfg" / "Map", "");
    }
    // A folder on the way that is a link into the data becomes a folder of
    // its own first, its entries linked: the map is never written into the
    // data through the link.
    void WriteMap(const std::string& name, const std::string& text) const
    {
        namespace fs = std::filesystem;
        fs::path folder = m_folder.Root() / "game" / "Cfg" / "Map";
        for (const fs::path& part : fs::path(name).parent_path())
        {
            folder /= part;
            if (!fs::is_symlink(folder))
                continue;
            const fs::path target = fs::read_symlink(folder);
            fs::remove(folder);
            fs::create_directory(folder);
            for (const fs::directory_entry& entry : fs::directory_iterator(target))
                fs::create_symlink(entry.path(), folder / entry.path().filename());
        }
        m_folder.WriteFile("game/Cfg/Map/" + name + ".cfg", text);
    }
    C2String GamePath() const { return m_folder.GamePath(u"game\\"); }

private:
    TempFolder m_folder;
};

class CTwoMachines : public ::testing::Test
{
protected:
    // The characters' profiles name the map they are on; the game folder is
    // the data's, or the given one.
    explicit CTwoMachines(const char16_t* map, const CGameFolderWithMaps* folder = nullptr)
        : m_map(map), m_savedBase(GetBaseDirectory())
    {
        // Both machines read one clock, which moves only with the frames:
        // every stamp and every run is the same.
        platform::SetClockSource(&m_clock);
        GetBaseDirectory() =
            folder != nullptr ? folder->GamePath() : HostGamePath(std::string(GAME_SOURCE_DIR) + "/data/");
        MakeMachine(a, u"Ann");
        MakeMachine(b, u"Bo");
        // Heroes enter without companions: the test's types have none.
        C2ConstArray::SetInt(ConstId::NO_SZELLEM_CSAJ, 1);
        // Heroes run their frame while a level is the mode; a new battle resets it.
        m_level = std::make_unique<CScopedLevelMode>();
    }
    ~CTwoMachines() override
    {
        for (SMachine* machine : {&a, &b})
        {
            CMachineTurn turn(machine->world);
            machine->battle.reset();
        }
        GetBaseDirectory() = m_savedBase;
        C2ConstArray::RegisterGameConstants();
        platform::SetClockSource(nullptr);
    }

    void MakeMachine(SMachine& machine, const char16_t* character)
    {
        CMachineTurn turn(machine.world);
        machine.battle = std::make_unique<CBattleFixture>();
        AddTypes(machine.types);
        machine.Entities()->m_SoldierPropertiesMap = &machine.types;
        auto* state = new C2GameStateData();
        state->characterName = character;
        state->currentMap = m_map;
        state->hero.unitType = HashNameLower(kHeroType);
        auto* profile = new CCharacterProfile();
        profile->SetGameState(state);
        profile->SetCurrentMapPath(C2String(m_map));
        machine.battle->Core()->SetProfile(profile);
        machine.control = new CClientGameControl();
        machine.battle->Core()->SetGameControl(machine.control);
        machine.network = hub.AddMachine(machine.control);
        machine.control->SetNetwork(machine.network);
        CMachineWorld* world = &machine.world;
        machine.network->SetTurn([world](bool enter) {
            if (enter)
                world->Enter();
            else
                world->Leave();
        });
    }

    // The level build of the map description the main core was given, then
    // the report of the loaded map, as the level mode does it.
    static void LoadPendingMap(SMachine& machine)
    {
        CGLBattleCore* battle = machine.battle->Battle();
        const C2MapData* pending = machine.battle->Core()->GetPendingMapDescription();
        ASSERT_NE(pending, nullptr);
        battle->SetMapDescription(pending);
        battle->LoadLevel();
        CBattleFixture::DiscardRenderCommands();
        machine.control->OnMapLoaded();
    }

    // The game control's own frame on the machine (the realm's replication
    // on the realm master), without a frame of the battle.
    static void ClientFrame(SMachine& machine, float ms)
    {
        CMachineTurn turn(machine.world);
        machine.control->Update(ms);
        machine.control->UpdateMapChange(ms);
    }

    // Runs frames of both battles and game controls, in the order of the
    // main core's frame, the clock moving with them; the transport delivers
    // in between.
    void RunFrames(int32_t frames, float ms)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            for (SMachine* machine : {&a, &b})
            {
                CMachineTurn turn(machine->world);
                machine->control->Update(ms);
                machine->battle->RunUnitFrame(ms);
                // The world objects step with the record the frame hands the graphics core.
                CGameToGraphicsInterchangeData record;
                A2Array<S2ModelInstance> instances;
                machine->battle->Battle()->GetGameObjectManager()->Update(ms, &record, instances);
                CEventHandler::UpdateDelayedEvents(ms);
                machine->control->UpdateMapChange(ms);
                CBattleFixture::DiscardRenderCommands();
            }
            m_clock.AdvanceMilliseconds(static_cast<int64_t>(ms));
            ASSERT_TRUE(hub.Pump());
        }
    }

    // The order to walk that a click gives the machine's own hero.
    static bool Walk(SMachine& machine, const D3DXVECTOR2& to)
    {
        CMachineTurn turn(machine.world);
        CHero* hero = machine.LocalHero();
        SBattleCommand walk(SBattleCommand::KIND_MOVE, 0);
        walk.UnitId = static_cast<int32_t>(hero->id);
        walk.Point = to;
        return hero->GiveCommand(walk);
    }

    // A starts the game alone on the sample map, opens it, and B joins and
    // enters A's realm, both heroes standing on both machines.
    void JoinAndLoad()
    {
        {
            CMachineTurn turn(a.world);
            a.control->CreateServerControl();
            a.control->ConnectToLocalServer();
            a.control->UpdateMapChange(16.0f);
            ASSERT_NE(a.control->GetLocalRealm(), nullptr);
            LoadPendingMap(a);
            ASSERT_NE(a.LocalHero(), nullptr) << "A's hero stands on A's map";
            ASSERT_TRUE(a.control->GetLocalServer()->SetNetworkGameOpen(true));
        }
        ASSERT_EQ(hub.Join(b.network), 2u);
        ASSERT_TRUE(hub.Pump());
        {
            CMachineTurn turn(a.world);
            ASSERT_TRUE(a.control->GetLocalServer()->IsUserAccepted(2));
        }
        {
            // The server sent B to the host's map; B asks to go there.
            CMachineTurn turn(b.world);
            ASSERT_EQ(b.control->GetOwnUserId(), 2u);
            ASSERT_NE(b.control->GetPendingMapChange(), nullptr);
            b.control->UpdateMapChange(16.0f);
        }
        ASSERT_TRUE(hub.Pump());
        {
            // A's realm answered with its map: B loads it.
            CMachineTurn turn(b.world);
            EXPECT_EQ(b.control->GetRealmMasterId(), 1u);
            LoadPendingMap(b);
        }
        ASSERT_TRUE(hub.Pump());
        // A's next frame asks B, which loaded the map, for its character; the
        // realm makes B's characters for everybody and tells B of A's.
        ClientFrame(a, 16.0f);
        ASSERT_TRUE(hub.Pump());
        {
            CMachineTurn turn(a.world);
            const SUser* guest = a.control->FindUser(2);
            ASSERT_NE(guest, nullptr);
            ASSERT_NE(a.Entities()->GetHero(static_cast<uint32_t>(guest->m_HeroId)), nullptr) << "B's hero stands on A";
            m_heroA = a.LocalHero()->id;
            m_heroB = static_cast<uint32_t>(guest->m_HeroId);
        }
        {
            CMachineTurn turn(b.world);
            ASSERT_NE(b.LocalHero(), nullptr);
            EXPECT_EQ(b.LocalHero()->id, m_heroB) << "B's hero has the id the realm gave it";
            EXPECT_NE(b.Entities()->GetHero(m_heroA), nullptr) << "A's hero stands on B";
            EXPECT_TRUE(b.battle->Battle()->IsLevelStarted());
        }
    }

    const char16_t* m_map;
    // The heroes' ids once JoinAndLoad has stood them on both machines.
    uint32_t m_heroA = 0;
    uint32_t m_heroB = 0;
    platform::SteppedClock m_clock{60'000'000};
    CTestNetworkHub hub;
    SMachine a;
    SMachine b;
    std::unique_ptr<CScopedLevelMode> m_level;
    C2String m_savedBase;
};
} // namespace two_machines
