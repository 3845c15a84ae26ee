// Two machines, each with a world of its own, joined by the test transport:
// host A (user 1: server and realm master of the sample map) and client B.
// B joins and both load the sample map the way the game does; then what one
// machine does reaches the other's world through the real rows.
#include "GameSourceDir.h"
#include "app/main/CMainCore.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2Archive.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/CServerGameControl.h"
#include "gamecontrol/CServerRealm.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamecontrol/protocol/GameSlice.h"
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
#include "skills/SActionContext.h"
#include "tests/gamecontrol/support/TestNetwork.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/HostGamePath.h"
#include "tests/support/MachineWorlds.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr const char16_t* kReplicationMap = u"terep";
constexpr const char16_t* kReplicationHeroType = u"TwoMachinesHero";

struct SReplicationHeard
{
    uint32_t sender;
    std::vector<uint8_t> block;
};
// What A's realm heard of the row a test watches.
std::vector<SReplicationHeard> g_replicationHeard;

void ReplicationRealmHears(CRealmControl&, uint32_t sender, const uint8_t* block, uint32_t length)
{
    g_replicationHeard.push_back({sender, std::vector<uint8_t>(block, block + length)});
}

// One machine: its world, the unit types its entity manager makes units of,
// its battle and its game control (the main core's).
struct SReplicationMachine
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
void AddReplicationTypes(CSoldierPropertiesMap& types)
{
    struct Type
    {
        const char16_t* name;
        bool hero;
        int32_t hitPoints;
        int32_t experience; // what a kill of one is worth
    };
    const Type kinds[] = {
        {u"Reed_Stalker", false, 40, 20}, {u"Terep_Pedlar", false, 40, 0}, {kReplicationHeroType, true, 100, 0}};
    for (const Type& kind : kinds)
    {
        CUnitProperties unit;
        unit.ishero = kind.hero;
        unit.issoldier = true;
        unit.size = D3DXVECTOR3(10.0f, 10.0f, 20.0f);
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

class TwoMachineReplication : public ::testing::Test
{
protected:
    TwoMachineReplication() : m_savedBase(GetBaseDirectory())
    {
        // Both machines read one clock, which moves only with the frames:
        // every stamp and every run is the same.
        platform::SetClockSource(&m_clock);
        GetBaseDirectory() = HostGamePath(std::string(GAME_SOURCE_DIR) + "/data/");
        g_replicationHeard.clear();
        MakeMachine(a, u"Ann");
        MakeMachine(b, u"Bo");
        // Heroes enter without companions: the test's types have none.
        C2ConstArray::SetInt(ConstId::NO_SZELLEM_CSAJ, 1);
        // Heroes run their frame while a level is the mode; a new battle resets it.
        m_level = std::make_unique<CScopedLevelMode>();
    }
    ~TwoMachineReplication() override
    {
        for (SReplicationMachine* machine : {&a, &b})
        {
            CMachineTurn turn(machine->world);
            machine->battle.reset();
        }
        GetBaseDirectory() = m_savedBase;
        C2ConstArray::RegisterGameConstants();
        platform::SetClockSource(nullptr);
    }

    void MakeMachine(SReplicationMachine& machine, const char16_t* character)
    {
        CMachineTurn turn(machine.world);
        machine.battle = std::make_unique<CBattleFixture>();
        AddReplicationTypes(machine.types);
        machine.Entities()->m_SoldierPropertiesMap = &machine.types;
        auto* state = new C2GameStateData();
        state->characterName = character;
        state->currentMap = kReplicationMap;
        state->hero.unitType = HashNameLower(kReplicationHeroType);
        auto* profile = new CCharacterProfile();
        profile->SetGameState(state);
        profile->SetCurrentMapPath(C2String(kReplicationMap));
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
    static void LoadPendingMap(SReplicationMachine& machine)
    {
        CGLBattleCore* battle = machine.battle->Battle();
        const C2MapData* pending = machine.battle->Core()->GetPendingMapDescription();
        ASSERT_NE(pending, nullptr);
        battle->SetMapDescription(pending);
        battle->LoadLevel();
        CBattleFixture::DiscardRenderCommands();
        machine.control->OnMapLoaded();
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
            // The server's realm of the host's map: the host's own change of
            // map does not make it yet, so the host's start does.
            a.control->GetLocalServer()->ResetForLocalGame();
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
        {
            // A remote user that loaded the map is asked for its character
            // by CRealmControl::UpdateReplication, which is not built yet:
            // A's realm asks as that step will.
            CMachineTurn turn(a.world);
            const uint16_t id = EGCM_REQUEST_CHARACTER_INFO;
            const uint8_t request[2] = {static_cast<uint8_t>(id & 0xFF), static_cast<uint8_t>(id >> 8)};
            a.control->GetLocalRealm()->SendToUser(2, request, sizeof(request), true, true, 0);
        }
        ASSERT_TRUE(hub.Pump());
        {
            // B's characters were made for everybody. The realm tells B of
            // A's character as CRealmControl::SendCharacterTo will once built.
            CMachineTurn turn(a.world);
            const SUser* host = a.control->FindUser(1);
            ASSERT_NE(host, nullptr);
            C2GameStateData state = host->m_GameState;
            const D3DXVECTOR3& at = a.LocalHero()->GetPosition();
            state.hero.position = D3DXVECTOR2(at.x, at.y);
            C2Archive archive;
            archive.WriteInt16(static_cast<uint16_t>(1));
            archive.WriteInt16(static_cast<uint16_t>(a.LocalHero()->id));
            archive.WriteInt16(static_cast<uint16_t>(0));
            archive.WriteInt32(0);
            state.SerializeShortForm(archive);
            a.control->GetLocalRealm()->SendArchiveToUser(2, EGCM_CREATE_CHARACTER, archive, true, true, 0);
        }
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

    // Runs frames of both battles; the transport delivers in between.
    void RunFrames(int32_t frames, float ms)
    {
        for (int32_t i = 0; i < frames; ++i)
        {
            for (SReplicationMachine* machine : {&a, &b})
            {
                CMachineTurn turn(machine->world);
                machine->battle->RunUnitFrame(ms);
                CBattleFixture::DiscardRenderCommands();
            }
            m_clock.AdvanceMilliseconds(static_cast<int64_t>(ms));
            ASSERT_TRUE(hub.Pump());
        }
    }

    // The order to walk that a click gives the machine's own hero.
    static bool Walk(SReplicationMachine& machine, const D3DXVECTOR2& to)
    {
        CMachineTurn turn(machine.world);
        CHero* hero = machine.LocalHero();
        SBattleCommand walk(SBattleCommand::KIND_MOVE, 0);
        walk.UnitId = static_cast<int32_t>(hero->id);
        walk.Point = to;
        return hero->GiveCommand(walk);
    }

    platform::SteppedClock m_clock{60'000'000};
    CTestNetworkHub hub;
    SReplicationMachine a;
    SReplicationMachine b;
    uint32_t m_heroA = 0;
    uint32_t m_heroB = 0;
    std::unique_ptr<CScopedLevelMode> m_level;
    C2String m_savedBase;
};

// The units both machines list, by id: name, 2D place, hit points and the
// flags that are up.
struct SReplicationUnit
{
    std::u16string name;
    D3DXVECTOR2 at;
    float health = 0.0f;
    std::vector<int32_t> flags;
};

std::map<uint32_t, SReplicationUnit> ReplicationLivingUnits(const SReplicationMachine& machine)
{
    std::map<uint32_t, SReplicationUnit> units;
    for (const auto& entry : machine.Entities()->GetSoldiers())
    {
        CSoldier* unit = entry.second;
        if (!unit->IsAlive())
            continue;
        SReplicationUnit& view = units[entry.first];
        view.name = unit->GetName().GetBuffer();
        view.at = D3DXVECTOR2(unit->GetPosition().x, unit->GetPosition().y);
        view.health = unit->GetHealth();
        for (int32_t flag = 0; flag < CSoldier::kFlagCount; ++flag)
            if (unit->GetFlag(flag).on)
                view.flags.push_back(flag);
    }
    return units;
}

TEST_F(TwoMachineReplication, BJoinsAndBothMachinesLoadTheSampleMapWithTheSameUnits)
{
    JoinAndLoad();
    if (HasFatalFailure())
        return;
    std::map<uint32_t, std::u16string> unitsA;
    {
        CMachineTurn turn(a.world);
        for (const auto& entry : a.Entities()->GetSoldiers())
            unitsA[entry.first] = entry.second->GetName().GetBuffer();
    }
    CMachineTurn turn(b.world);
    std::map<uint32_t, std::u16string> unitsB;
    for (const auto& entry : b.Entities()->GetSoldiers())
        unitsB[entry.first] = entry.second->GetName().GetBuffer();
    EXPECT_EQ(unitsA, unitsB);
    ASSERT_EQ(unitsA.size(), 4u) << "two stalkers and the two heroes";
    EXPECT_EQ(unitsB[m_heroA], u"Ann");
    EXPECT_EQ(unitsB[m_heroB], u"Bo");
    EXPECT_TRUE(b.SoldierNamed(u"stalker_left") != nullptr && b.SoldierNamed(u"stalker_right") != nullptr);
}

// A player's order to walk goes from B's hero as SOLDIER_COMMAND to the
// realm on A, from B with B's hero and the point. Moving B's hero on A (and
// the rebroadcast) is the realm's own row for that block, which
// RegisterRealmMessageRows does not register yet: the test stops where the
// block reaches the realm. Once the row is there, the test's row below goes
// and B's hero on A is checked instead.
TEST_F(TwoMachineReplication, BsHeroWalksAndItsCommandReachesTheRealmOnA)
{
    JoinAndLoad();
    if (HasFatalFailure())
        return;
    {
        // The realm has no row of its own for the block yet: the test's row hears it.
        CMachineTurn turn(a.world);
        a.control->GetLocalRealm()->GetMessageTable().Set(EGCM_SOLDIER_COMMAND,
                                                          CGameMessageTable<CRealmControl>::kArchivePayload,
                                                          CRealmControl::kFromRealmUser, ReplicationRealmHears);
    }
    const D3DXVECTOR2 target(320.0f, 260.0f);
    ASSERT_TRUE(Walk(b, target));
    ASSERT_TRUE(hub.Pump());
    ASSERT_EQ(g_replicationHeard.size(), 1u);
    EXPECT_EQ(g_replicationHeard[0].sender, 2u);
    C2Archive archive;
    UnpackGameMessageArchive(g_replicationHeard[0].block.data(),
                             static_cast<uint32_t>(g_replicationHeard[0].block.size()), archive);
    SBattleCommand heard;
    heard.Serialize(archive);
    ASSERT_FALSE(archive.HasOverrun());
    EXPECT_EQ(heard.Kind, SBattleCommand::KIND_MOVE);
    EXPECT_EQ(heard.UnitId, static_cast<int32_t>(m_heroB));
    EXPECT_EQ(heard.Point, target);

    // The other way the realm's own rows are built: A's hero walks, and
    // the realm's SOLDIER_COMMAND moves A's hero on B along with it.
    const D3DXVECTOR2 targetA(150.0f, 420.0f);
    ASSERT_TRUE(Walk(a, targetA));
    RunFrames(200, 16.0f);
    D3DXVECTOR3 heroAOnA;
    {
        CMachineTurn turn(a.world);
        heroAOnA = a.LocalHero()->GetPosition();
    }
    // A walker stops a few units short of its point at most.
    EXPECT_LT(std::hypot(heroAOnA.x - targetA.x, heroAOnA.y - targetA.y), 5.0f) << "A's hero walked on A";
    CMachineTurn turn(b.world);
    const D3DXVECTOR3& at = b.LocalHero()->GetPosition();
    EXPECT_LT(std::hypot(at.x - target.x, at.y - target.y), 5.0f) << "B's hero walked on B";
    const D3DXVECTOR3& heroAOnB = b.Entities()->GetHero(m_heroA)->GetPosition();
    EXPECT_LT(std::hypot(heroAOnB.x - heroAOnA.x, heroAOnB.y - heroAOnA.y), 1.0f) << "A's hero walked on B";
}

// A's soldier is struck and killed on A; B hears of its death. A's full
// slice then leaves both worlds with the same living units, in the same
// places (within a unit), with the same hit points and flags.
TEST_F(TwoMachineReplication, ASoldierKilledOnAIsDeadOnBAndAFullSliceLeavesBothWorldsAlike)
{
    JoinAndLoad();
    if (HasFatalFailure())
        return;
    uint32_t struck = 0;
    uint32_t killed = 0;
    float fullHealth = 0.0f;
    float lastDamage = 0.0f;
    int32_t experience = 0;
    {
        CMachineTurn turn(a.world);
        CSoldier* left = a.SoldierNamed(u"stalker_left");
        CSoldier* right = a.SoldierNamed(u"stalker_right");
        ASSERT_TRUE(left != nullptr && right != nullptr);
        struck = right->id;
        killed = left->id;
        fullHealth = right->GetHealth();
        A2Array<SDamage> blow;
        blow.Add(SDamage{DAMAGE_TYPE_PHYSICAL, 15.0f});
        EXPECT_GT(right->ApplyDamage(blow, a.LocalHero(), false, true, 3, nullptr, 0, 1.0f), 0.0f);
        EXPECT_TRUE(right->IsAlive());
        blow[0].value = 1000.0f;
        left->ApplyDamage(blow, a.LocalHero(), false, true, 3, nullptr, 0, 1.0f);
        EXPECT_FALSE(left->IsAlive());
        lastDamage = left->GetLastDamage();
        experience = a.LocalHero()->GetExperience();
        EXPECT_GT(experience, 0) << "the kill is A's hero's";
    }
    ASSERT_TRUE(hub.Pump());
    {
        CMachineTurn turn(b.world);
        CSoldier* left = b.Entities()->GetSoldier(killed);
        ASSERT_NE(left, nullptr);
        EXPECT_FALSE(left->IsAlive()) << "the death reached B";
        EXPECT_EQ(left->GetLastDamage(), lastDamage) << "and the blow that caused it";
        // A hit's own SOLDIER_STAT_CHANGED comes from
        // CRealmControl::UpdateReplication, not built yet; the one the kill
        // sends, the hero's experience, is checked here.
        CHero* heroA = b.Entities()->GetHero(m_heroA);
        ASSERT_NE(heroA, nullptr);
        EXPECT_EQ(heroA->GetExperience(), experience) << "the hero's stat change reached B";
    }

    // The slice is built a while after the kill. No frame runs between: the
    // two heroes entered on one point, and each machine's separation pass
    // would push the other machine's hero, which no slice takes back.
    m_clock.AdvanceMilliseconds(100);
    // A stalker steps aside on A without a word to B: only the slice tells.
    const D3DXVECTOR3 aside(700.0f, 640.0f, 0.0f);
    {
        CMachineTurn turn(a.world);
        a.Entities()->GetSoldier(struck)->SetPosition(aside);
    }
    // CRealmControl::SendGameSlice is a least form: A builds the slice and
    // its realm sends it to B as the sender will.
    {
        CMachineTurn turn(a.world);
        SGameSlice slice;
        a.control->BuildGameSlice(slice, true);
        C2Archive archive;
        slice.Serialize(archive);
        a.control->GetLocalRealm()->SendArchiveToUser(2, EGCM_GAME_SLICE, archive, true, true, 0);
    }
    b.network->m_Calls.clear();
    ASSERT_TRUE(hub.Pump());

    std::map<uint32_t, SReplicationUnit> onA;
    {
        CMachineTurn turn(a.world);
        onA = ReplicationLivingUnits(a);
    }
    CMachineTurn turn(b.world);
    EXPECT_TRUE(b.network->m_Calls.empty()) << "B asked the realm for units it lacked";
    const std::map<uint32_t, SReplicationUnit> onB = ReplicationLivingUnits(b);
    ASSERT_EQ(onA.size(), 3u) << "the struck stalker and the two heroes";
    ASSERT_EQ(onB.size(), onA.size());
    for (const auto& [id, unitA] : onA)
    {
        const auto found = onB.find(id);
        ASSERT_NE(found, onB.end()) << "unit " << id << " is missing on B";
        const SReplicationUnit& unitB = found->second;
        EXPECT_EQ(unitB.name, unitA.name) << id;
        EXPECT_LT(std::hypot(unitB.at.x - unitA.at.x, unitB.at.y - unitA.at.y), 1.0f) << id;
        EXPECT_EQ(unitB.health, unitA.health) << id;
        EXPECT_EQ(unitB.flags, unitA.flags) << id;
    }
    EXPECT_LT(onB.at(struck).health, fullHealth) << "the blow's hit points came with the slice";
    EXPECT_LT(std::hypot(onB.at(struck).at.x - aside.x, onB.at(struck).at.y - aside.y), 1.0f)
        << "the stalker's place came with the slice";
}

// B loses its connection and answers yes to going on alone: B is user 1,
// hosts the server and the realm of its map, and its hero stands where it stood.
TEST_F(TwoMachineReplication, BLosesTheConnectionAndGoesOnAsHostOfItsMap)
{
    JoinAndLoad();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(Walk(b, D3DXVECTOR2(260.0f, 330.0f)));
    RunFrames(60, 16.0f);
    D3DXVECTOR3 stood;
    {
        CMachineTurn turn(b.world);
        stood = b.LocalHero()->GetPosition();
        EXPECT_GT(stood.y, 210.0f) << "B's hero is on its way";
    }
    hub.Drop(b.network);
    ASSERT_TRUE(hub.Pump());
    {
        CMachineTurn turn(a.world);
        EXPECT_EQ(a.control->GetLocalServer()->FindUser(2), nullptr) << "A's server let B go";
        EXPECT_FALSE(a.control->GetLocalRealm()->IsRealmUser(2));
        EXPECT_EQ(a.Entities()->GetHero(m_heroB), nullptr) << "B's hero left A's map";
        EXPECT_NE(a.LocalHero(), nullptr);
    }
    {
        CMachineTurn turn(b.world);
        EXPECT_EQ(b.control->GetOwnUserId(), 2u) << "B waits for its player's answer";
        EXPECT_EQ(b.control->GetLocalServer(), nullptr);
        EXPECT_EQ(b.control->FindUser(1), nullptr) << "the host left B's game";
        EXPECT_EQ(b.Entities()->GetHero(m_heroA), nullptr) << "and took its hero along";
        // The question the lost connection raises; the player answers yes.
        b.control->OnDisconnectAnswer(0, true);
        EXPECT_EQ(b.control->GetOwnUserId(), 1u);
        CServerGameControl* server = b.control->GetLocalServer();
        ASSERT_NE(server, nullptr);
        EXPECT_TRUE(server->IsUserAccepted(1));
        ASSERT_NE(server->FindRealmOfUser(1), nullptr);
        EXPECT_EQ(server->FindRealmOfUser(1)->GetMaster(), 1u);
        ASSERT_NE(b.control->GetLocalRealm(), nullptr);
        EXPECT_TRUE(b.control->GetLocalRealm()->GetMapName().EqualsNoCase(kReplicationMap));
        EXPECT_TRUE(b.control->GetLocalRealm()->IsRealmUser(1));
        EXPECT_EQ(b.control->GetRealmMasterId(), 1u);
        ASSERT_NE(b.control->FindUser(1), nullptr);
        EXPECT_EQ(b.control->FindUser(1)->m_HeroId, static_cast<int32_t>(m_heroB));
        ASSERT_NE(b.LocalHero(), nullptr);
        EXPECT_EQ(b.LocalHero()->id, m_heroB);
        EXPECT_EQ(b.LocalHero()->GetPosition(), stood);
    }
    // B's game goes on alone: its hero finishes its walk.
    RunFrames(100, 16.0f);
    CMachineTurn turn(b.world);
    ASSERT_NE(b.LocalHero(), nullptr);
    const D3DXVECTOR3& at = b.LocalHero()->GetPosition();
    EXPECT_LT(std::hypot(at.x - 260.0f, at.y - 330.0f), 5.0f);
}
} // namespace
