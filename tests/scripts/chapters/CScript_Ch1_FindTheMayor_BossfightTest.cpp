// The werewolf leader's fight: the low-health hits that end each fight, the
// fog of war kept aside in the ink world and its record, the sigil hunt, the
// sigil messages between two machines, the loot of a destroyed obstacle and
// the saved record.
#include "scripts/chapters/CScript_Ch1_FindTheMayor_Bossfight.h"

#include "ai/CSoldierAIBase.h"
#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "foundation/SIDHolder.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "gamedata/keywords/SkillEnums.h"
#include "gamedata/map/C2MapData.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamedata/state/C2GameStateData.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "scripts/framework/ScriptFactory.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/support/BattleFixture.h"
#include "tests/support/TestUnitTypes.h"
#include "units/hero/CHero.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/CGameObjectManager.h"
#include "world/objects/CObstacleObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using CMayorFight = CScript_Ch1_FindTheMayor_Bossfight;

// The village's edge on the realm master of two users: the werewolf leader,
// two sigil places, the ink world 1000 units east and its rally point.
struct SMayorVillage
{
    // The steps depend on each other: the unit types are registered before anything is spawned,
    // and the dummies are in the map before the battle receives it. Passing false leaves out the
    // server control, and the loot test needs that for its blocks to reach the recording network.
    explicit SMayorVillage(bool withServer = true)
    {
        types.Attach(battle);
        types.Add(u"werewolf", 500, 20.0f, SOLDIER_BEHAVIOUR_BASE);
        types.Add(u"vrikolak_ink", 30, 10.0f, SOLDIER_BEHAVIOUR_BASE);
        battle.UseOpenNet(40, 40, 50.0f);
        local = battle.AddPlayer();
        battle.SetLocalPlayer(local);
        battle.BecomeRealmMaster({1, 2});
        battle.Control()->SetNetwork(&network);
        if (withServer)
            battle.Control()->CreateServerControl(); // story data is kept where the server runs
        hero = battle.AddHero(local, D3DXVECTOR3(600.0f, 1500.0f, 0.0f));
        // The record ties user 1, one of the two ids given to BecomeRealmMaster, to the spawned
        // hero. It takes the hero's id, so it has to follow AddHero.
        SUser record;
        record.m_UserId = 1;
        record.m_UserState = SUser::kStatePlaying;
        record.m_HeroId = static_cast<int32_t>(hero->id);
        battle.Control()->GetUsers().Set(1, record);
        battle.Battle()->SetLocalHeroId(static_cast<int32_t>(hero->id));
        profile = battle.UseProfile();
        profile->SetCurrentMapPath(C2String(u"Maps\\Terep_Falu"));

        // These two points differ by 1000 in x and by nothing in y. That difference is the ink
        // offset the script is expected to work out, 1100 - 100 = 1000.
        AddDummy(u"PointOriginal", 100.0f, 100.0f);
        AddDummy(u"PointInk", 1100.0f, 100.0f);
        // Two dummies share this name and each gives a sigil place. Together with the sigil at the
        // boss that makes three, at x 200, 400 and 800.
        AddDummy(u"SummonerSigil", 400.0f, 400.0f);
        AddDummy(u"SummonerSigil", 800.0f, 400.0f);
        battle.Battle()->SetMapDescription(&map);

        hostile = FindOrCreateScriptPlayer(true);
        // The boss is never handed to the script, which has to find this soldier itself. The tests
        // therefore build the village before they build the script.
        boss = SpawnScriptSoldier(CTestUnitTypes::Id(u"werewolf"), C2String(u"vrikolak_boss"),
                                  D3DXVECTOR2(200.0f, 200.0f), D3DXVECTOR2(1.0f, 0.0f), hostile, false, 0, false);
        // With the clock at 100000 ms a test can set a time well in the past, such as 50000, and
        // still expect new times from 108000 upwards.
        battle.Battle()->SetGameTimeMs(100000);
    }
    // Members are destroyed in reverse order, so network goes before battle. Taking the pointer
    // back first keeps the control from holding a dead network while battle is torn down.
    ~SMayorVillage() { battle.Control()->SetNetwork(nullptr); }

    // Only map is changed here. A test that adds dummies after construction passes the map to
    // SetMapDescription again, as the ink world test does.
    void AddDummy(const char16_t* name, float x, float y)
    {
        C2DummyData dummy;
        dummy.name = name;
        dummy.position = D3DXVECTOR2(x, y);
        dummy.orient = D3DXVECTOR2(1.0f, 0.0f);
        map.dummy.Add(dummy);
    }
    CGameObjectManager* Objects() { return battle.Battle()->GetGameObjectManager(); }
    // An obstacle gone from the level, as after its sinking.
    void RemoveObstacle(uint32_t id)
    {
        CObstacleObject* obstacle = Objects()->FindObstacle(id);
        // ASSERT_NE leaves only this helper, not the calling test: an unknown id marks the test as
        // failed and nothing is erased.
        ASSERT_NE(obstacle, nullptr);
        // The entry leaves the container before the object is deleted, so no lookup by id can
        // return a freed obstacle. The tests then run an Update, in which the script notices that
        // the id is gone.
        Objects()->GetObstacles().Erase(id);
        delete obstacle;
    }
    // Gives the damage event straight to the script and takes no health itself, so a test sets the
    // target's health or hit points before the call. The target travels in the first slot and the
    // second stays empty.
    void Hit(CMayorFight& script, const SIDHolder& target)
    {
        SIDHolder pair[2] = {target, SIDHolder()};
        script.OnEvent(E2EVENT_DAMAGE_TAKEN, 0, pair);
    }
    int32_t LivingInkWolves()
    {
        // Every unit here but the hero and the boss is an ink wolf.
        int32_t count = 0;
        for (const auto& entry : battle.Entities()->GetSoldiers())
            if (entry.second->IsAlive() && !entry.second->IsHero() && entry.second != boss)
                ++count;
        return count;
    }
    // The script messages sent to the realm's users.
    std::vector<CBattleFixture::SSentBlock> TakeScriptMessages()
    {
        // The blocks of other kinds taken along with these are dropped, so a test that wants both
        // kinds has to call TakeSent itself.
        std::vector<CBattleFixture::SSentBlock> out;
        for (const CBattleFixture::SSentBlock& block : battle.TakeSent())
            if (block.Id() == EGCM_SCRIPT_MESSAGE)
                out.push_back(block);
        return out;
    }

    CTestUnitTypes types;
    CBattleFixture battle;
    CRecordingNetwork network;
    C2MapData map;
    // The pointers below are borrowed: the fixture and the spawn functions create these objects,
    // and this struct's destructor deletes none of them.
    CPlayer* local = nullptr;
    CPlayer* hostile = nullptr;
    CHero* hero = nullptr;
    CSoldier* boss = nullptr;
    CCharacterProfile* profile = nullptr;
};

// Goes through the script factory, so each test also depends on the type being registered. If the
// factory returned a script of another type the cast would give null, which the first test asserts
// against.
std::unique_ptr<CMayorFight> MakeMayorFight()
{
    std::unique_ptr<CScriptBase> script(CreateScriptOfType(CMayorFight::kTypeId));
    return std::unique_ptr<CMayorFight>(dynamic_cast<CMayorFight*>(script.release()));
}

// A failed save is reported by the EXPECT but does not stop the test, which goes on with whatever
// the record holds.
C2ScriptData MayorSaved(CMayorFight& script)
{
    C2ScriptData data;
    EXPECT_TRUE(script.SaveState(data));
    return data;
}

C2ScriptData MayorStateRecord(int32_t state)
{
    C2ScriptData data;
    data.ints.Set(C2String(u"State"), state);
    return data;
}

// The script with the boss found (state 1 waits for events), then put in
// the state through its entry actions.
std::unique_ptr<CMayorFight> MayorFightIn(int32_t state)
{
    std::unique_ptr<CMayorFight> script = MakeMayorFight();
    script->LoadState(MayorStateRecord(1));
    // The boss is looked up in this update, so a village must already stand. Going straight to the
    // wanted state would run its entry actions without a boss id.
    EXPECT_TRUE(script->Update());
    script->SetState(state);
    return script;
}
} // namespace

TEST(FindTheMayorBossfight, TheFactoryMakesItForItsTypeAndName)
{
    std::unique_ptr<CMayorFight> script = MakeMayorFight();
    ASSERT_NE(script, nullptr);
    // The same number opens the script messages as their type, as the sigil message test reads it
    // back.
    EXPECT_EQ(script->GetTypeId(), 2018);
    EXPECT_EQ(script->GetSide(), 0);
    EXPECT_EQ(ScriptNameToTypeId(C2String(u"battle_ch1_find_the_mayor_bossfight")), 2018);
}

// Only the two fights end at low health: a beaten boss hit again, or a hit
// during the transformation, must not restart the return.
TEST(FindTheMayorBossfight, ALowHealthHitEndsOnlyTheFightItFallsIn)
{
    struct Case
    {
        int32_t state;
        float health;
        int32_t expected;
    };
    // At health 1.0 state 1 goes to 2 and state 10 goes to 11, while 9, 11 and 15 stay as they
    // are. Health 1.5 leaves state 1 alone, so the limit lies somewhere from 1.0 up to just under
    // 1.5.
    const Case cases[] = {{1, 1.0f, 2}, {10, 1.0f, 11}, {11, 1.0f, 11}, {15, 1.0f, 15},
                          {9, 1.0f, 9}, {1, 1.5f, 1},   {10, 0.5f, 11}};
    for (const Case& c : cases)
    {
        // Each case gets its own village, because a hit that ends a fight also changes the boss:
        // the first defeat heals it.
        SMayorVillage village;
        std::unique_ptr<CMayorFight> script = MayorFightIn(c.state);
        // Without a found boss a hit would change nothing, and the rows that expect an unchanged
        // state would pass for the wrong reason.
        ASSERT_EQ(script->GetBossId(), village.boss->id);
        village.boss->SetHealth(c.health);
        village.Hit(*script, SIDHolder(village.boss));
        EXPECT_EQ(script->GetState(), c.expected) << "state " << c.state << " at " << c.health;
    }
}

TEST(FindTheMayorBossfight, TheFirstDefeatHealsTheBossAndTheFirstFightKeepsItAlive)
{
    SMayorVillage village;
    std::unique_ptr<CMayorFight> script = MayorFightIn(1);
    // The flag lets the first fight end through the hit at low health and not through the boss's
    // death.
    EXPECT_TRUE(village.boss->HasSoldierFlag(SOLDIERFLAG_UNKILLABLE));
    village.boss->SetHealth(1.0f);
    village.Hit(*script, SIDHolder(village.boss));
    EXPECT_EQ(script->GetState(), 2);
    // No Update runs between the hit and this check, so the healing has to happen while the event
    // is handled.
    EXPECT_EQ(village.boss->GetHealth(), static_cast<float>(village.boss->GetMaxHealth(false)));
}

// A 16 x 16 explored grid goes aside in the ink world, through a save and a
// load, and comes back whole; a text of the wrong length keeps no grid.
TEST(FindTheMayorBossfight, TheFogOfWarSurvivesTheInkWorldAndARecord)
{
    SMayorVillage village;
    CCharacterProfile& profile = *village.profile;
    // Width, height, cell count and grid size have to agree: 16 x 16 = 256. Cell i holds the value
    // i, so each byte value occurs once and a shifted, swapped or shortened copy would differ from
    // the one kept in before.
    profile.ExploredWidth = 16;
    profile.ExploredHeight = 16;
    profile.ExploredCellCount = 256;
    profile.ExploredGrid.resize(256);
    for (int32_t i = 0; i < 256; ++i)
        profile.ExploredGrid[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
    const std::vector<uint8_t> before(profile.ExploredGrid.begin(), profile.ExploredGrid.end());

    std::unique_ptr<CMayorFight> script = MakeMayorFight();
    script->SwapExploredMap(true);
    EXPECT_EQ(std::count(profile.ExploredGrid.begin(), profile.ExploredGrid.end(), 0), 256)
        << "the ink world starts unexplored";
    C2ScriptData record = MayorSaved(*script);
    EXPECT_EQ(record.GetInt(u"FogOfWarSize.x", 0), 16);
    // The text holds one character per cell. Cell 0 has the value 0, so a text that ended at a
    // zero character would come out shorter than 256.
    EXPECT_EQ(record.GetString(u"FogOfWarData", u"").GetLength(), 256);

    std::unique_ptr<CMayorFight> loaded = MakeMayorFight();
    loaded->LoadState(record);
    // Asserted first, because a swap back without a kept grid leaves the profile untouched, as the
    // crafted records below show.
    ASSERT_TRUE(loaded->HasSavedFog());
    loaded->SwapExploredMap(false);
    EXPECT_EQ(std::vector<uint8_t>(profile.ExploredGrid.begin(), profile.ExploredGrid.end()), before);
    // Coming back uses up the kept grid, so the script no longer reports one.
    EXPECT_FALSE(loaded->HasSavedFog());

    struct Case
    {
        int32_t width;
        int32_t height;
        int32_t length;
    };
    // Short text; a negative size whose product matches; a product that wraps in 32 bits.
    for (const Case& c : {Case{16, 16, 255}, Case{-16, -16, 256}, Case{65536, 65536, 0 + 1}})
    {
        // 16 x 16 needs 256 characters and gets 255. -16 x -16 is 256 as well, equal to the text's
        // length, so comparing the product alone would accept it. 65536 x 65536 is 2^32, which 32
        // bits cut down to 0, far from the real cell count.
        C2ScriptData crafted;
        crafted.ints.Set(C2String(u"FogOfWarSize.x"), c.width);
        crafted.ints.Set(C2String(u"FogOfWarSize.y"), c.height);
        // The filler is not zero because the string is built from c_str(), where a zero would end
        // it early and change the length under test.
        crafted.strings.Set(C2String(u"FogOfWarData"),
                            C2String(std::u16string(static_cast<size_t>(c.length), u'\x01').c_str()));
        std::unique_ptr<CMayorFight> bad = MakeMayorFight();
        bad->LoadState(crafted);
        EXPECT_FALSE(bad->HasSavedFog()) << c.width << " x " << c.height << ", " << c.length;
        EXPECT_EQ(bad->GetSavedFogWidth(), 0);
        // The value 7 differs both from the filler 1 and from a cleared cell, so any write to cell
        // 0 by the swap would show.
        std::fill(profile.ExploredGrid.begin(), profile.ExploredGrid.end(), 7);
        bad->SwapExploredMap(false);
        EXPECT_EQ(profile.ExploredGrid[0], 7) << "no grid restored";
    }
}

TEST(FindTheMayorBossfight, TheSigilsRiseAtTheBossAndTheirPlacesWithAPointEach)
{
    SMayorVillage village;
    std::unique_ptr<CMayorFight> script = MayorFightIn(7);
    const A2Array<CMayorFight::SSigilData>& sigils = script->GetSigils();
    ASSERT_EQ(sigils.GetCount(), 3);
    // The boss's own place comes first, then the two SummonerSigil dummies in the order they were
    // added.
    const D3DXVECTOR2 places[] = {{200.0f, 200.0f}, {400.0f, 400.0f}, {800.0f, 400.0f}};
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(sigils[i].name, C2String::FromFormat(u"Sigil%d", i));
        EXPECT_EQ(sigils[i].position.x, places[i].x);
        EXPECT_NE(village.Objects()->FindObstacle(sigils[i].obstacleId), nullptr) << i;
        // The first spawn falls 8000 to just under 13000 ms after the clock's 100000, that is from
        // 108000 up to 113000 exclusive. The test checks a range because the exact time within it
        // is not fixed.
        EXPECT_GE(sigils[i].nextSpawn, 100000u + 8000u);
        EXPECT_LT(sigils[i].nextSpawn, 100000u + 13000u);
        // The point is filed under the hash of the sigil's name, and the same key is used to look
        // for it after the sigil is destroyed.
        const CPoiData* point = village.profile->GetPois().Find(HashName(sigils[i].name.GetBuffer()));
        ASSERT_NE(point, nullptr) << i;
        EXPECT_EQ(point->Type, 13u);
    }
    // The boss stays hidden while sigils stand; the last part of the hunt test sees it visible
    // again in state 10.
    EXPECT_TRUE(village.boss->HasSoldierFlag(SOLDIERFLAG_INVISIBLE));
    EXPECT_TRUE(village.profile->HasStoryData(C2String(u"werewolf_bossfight_sigil")));
}

TEST(FindTheMayorBossfight, TheInkWorldMovesTheAreaAndItsPointsAndBringsThemBack)
{
    SMayorVillage village;
    village.AddDummy(u"Teleport_Boss", 300.0f, 300.0f);
    village.AddDummy(u"Teleport_Hero", 350.0f, 300.0f);
    // The constructor passed the map on before these two dummies were added, so it is passed on
    // again before the script needs them.
    village.battle.Battle()->SetMapDescription(&village.map);
    std::unique_ptr<CMayorFight> script = MayorFightIn(8);
    EXPECT_EQ(script->GetInkOffset().x, 1000.0f);
    // The dummy itself is moved, from 100 to 1100, so a lookup by name during the ink world gives
    // the shifted place.
    EXPECT_EQ(village.Objects()->FindDummy(C2String(u"PointOriginal"))->position.x, 1100.0f);
    // Both units move by the offset: the hero from 600 to 1600, the boss from 200 to 1200. The
    // tolerance of 60 accepts a unit that is put down a little beside the exact point.
    EXPECT_NEAR(village.hero->GetPosition().x, 1600.0f, 60.0f);
    EXPECT_NEAR(village.boss->GetPosition().x, 1200.0f, 60.0f);
    script->SetState(14);
    EXPECT_EQ(script->GetInkOffset().x, 0.0f);
    EXPECT_EQ(village.Objects()->FindDummy(C2String(u"PointOriginal"))->position.x, 100.0f);
    // The way back does not simply subtract 1000. The hero lands on Teleport_Hero at 350 and not
    // at its old 600, and the boss on Teleport_Boss at 300 and not at 200.
    EXPECT_NEAR(village.hero->GetPosition().x, 350.0f, 60.0f);
    EXPECT_NEAR(village.boss->GetPosition().x, 300.0f, 60.0f);
}

TEST(FindTheMayorBossfight, TheHunt)
{
    // A hero within 200 of a sigil makes it spawn up to 5000 ms early.
    {
        SMayorVillage village;
        std::unique_ptr<CMayorFight> script = MayorFightIn(7);
        // State 7 has to come first, since it creates the sigils that the hunt in state 9 works
        // on.
        script->SetState(9);
        A2Array<CMayorFight::SSigilData>& sigils = script->GetSigils();
        for (CMayorFight::SSigilData& sigil : sigils)
            sigil.nextSpawn = 104000; // due in 4000 ms: only a near hero makes it due now
        // This puts the hero at x 550, 150 from sigil 1 at 400 but 250 from sigil 2 at 800. For
        // sigil 1 the due time becomes 104000 - 5000 = 99000, already past at 100000.
        village.hero->SetPosition(D3DXVECTOR3(sigils[1].position.x + 150.0f, sigils[1].position.y, 0.0f));
        // Wolves may already stand here after the two state entries, so the test compares the
        // difference and not a total.
        const int32_t before = village.LivingInkWolves();
        EXPECT_TRUE(script->Update());
        EXPECT_EQ(village.LivingInkWolves(), before + 1);
        EXPECT_EQ(sigils[1].spawned.GetCount(), 1);
        EXPECT_EQ(sigils[0].nextSpawn, 104000u) << "no hero near: not due";
        // The next time is counted from the present clock and not from the old due time of 104000.
        EXPECT_GE(sigils[1].nextSpawn, 100000u + 8000u);
    }
    // With 31 living wolves a due sigil only reschedules.
    {
        SMayorVillage village;
        std::unique_ptr<CMayorFight> script = MayorFightIn(7);
        script->SetState(9);
        A2Array<CMayorFight::SSigilData>& sigils = script->GetSigils();
        // These wolves are in no sigil's spawned list, so the limit has to look at the living
        // wolves of the level and not at the sigils' own lists.
        while (village.LivingInkWolves() < 31)
            SpawnScriptSoldier(CTestUnitTypes::Id(u"vrikolak_ink"), C2String(), D3DXVECTOR2(2000.0f, 2000.0f),
                               D3DXVECTOR2(1.0f, 0.0f), village.hostile, false, 0, false);
        // The first packs are still appearing (invisible): counted once they show.
        for (const auto& entry : village.battle.Entities()->GetSoldiers())
            entry.second->SetSoldierFlag(SOLDIERFLAG_INVISIBLE, false, -1.0f, false);
        // A time in the past makes the sigil due without any hero near it.
        sigils[0].nextSpawn = 50000;
        EXPECT_TRUE(script->Update());
        EXPECT_EQ(village.LivingInkWolves(), 31);
        // The time moves on although nothing was spawned; otherwise the sigil would be due again
        // on the very next update.
        EXPECT_GE(sigils[0].nextSpawn, 108000u);
    }
    // A sigil with 9 spawned wolves sends its 3 oldest to the rally point.
    {
        SMayorVillage village;
        std::unique_ptr<CMayorFight> script = MayorFightIn(7);
        script->SetState(9);
        A2Array<CMayorFight::SSigilData>& sigils = script->GetSigils();
        // Eight wolves here and one from the due spawn in the update make nine. Three leave, so
        // six remain in the list.
        script->SpawnInkWolves(sigils[2], 8);
        ASSERT_EQ(sigils[2].spawned.GetCount(), 8);
        // The ids are copied before the update, which takes the first three out and moves the
        // fourth to index 0.
        const int32_t oldest[3] = {sigils[2].spawned[0], sigils[2].spawned[1], sigils[2].spawned[2]};
        const int32_t fourth = sigils[2].spawned[3];
        sigils[2].nextSpawn = 50000;
        EXPECT_TRUE(script->Update());
        ASSERT_EQ(sigils[2].spawned.GetCount(), 6);
        EXPECT_EQ(sigils[2].spawned[0], fourth);
        for (int32_t id : oldest)
        {
            // A wolf that is sent off leaves the sigil's list but stays in the level, so it is
            // still found by its id.
            CSoldier* wolf = village.battle.Entities()->GetSoldier(static_cast<uint32_t>(id));
            ASSERT_NE(wolf, nullptr);
            ASSERT_NE(wolf->GetAIController(), nullptr);
            EXPECT_TRUE(wolf->GetAIController()->HasForcedMoveTarget()) << id;
        }
    }
    // The last sigil destroyed: state 10 in the same update, the boss at its place.
    {
        SMayorVillage village;
        std::unique_ptr<CMayorFight> script = MayorFightIn(7);
        script->SetState(9);
        A2Array<CMayorFight::SSigilData>& sigils = script->GetSigils();
        // Index 0 is the right one each time, because the update drops the sigil whose obstacle is
        // gone and the next one moves up. The loop depends on that to end.
        while (sigils.GetCount() > 1)
        {
            village.RemoveObstacle(sigils[0].obstacleId);
            EXPECT_TRUE(script->Update());
        }
        // This has to be a copy: the update empties the array that the position lives in.
        const D3DXVECTOR2 last = sigils[0].position;
        village.RemoveObstacle(sigils[0].obstacleId);
        village.battle.TakeSent();
        EXPECT_TRUE(script->Update());
        EXPECT_EQ(script->GetState(), 10);
        EXPECT_TRUE(sigils.IsEmpty());
        EXPECT_NEAR(village.boss->GetPosition().x, last.x, 60.0f);
        EXPECT_NEAR(village.boss->GetPosition().y, last.y, 60.0f);
        EXPECT_FALSE(village.boss->HasSoldierFlag(SOLDIERFLAG_INVISIBLE));
        EXPECT_TRUE(village.profile->GetPois().IsEmpty());
    }
}

// The realm master's sigil messages keep another machine's list in step.
TEST(FindTheMayorBossfight, SigilMessagesReachTheOtherMachinesList)
{
    SMayorVillage village;
    // Throws away what the setup sent, so that only messages from the script's own start and state
    // 7 are looked at.
    village.battle.TakeSent();
    std::unique_ptr<CMayorFight> master = MayorFightIn(7);
    const std::vector<CBattleFixture::SSentBlock> sent = village.TakeScriptMessages();

    // The other machine knows the sigils by name and place, as after its own state 7.
    std::unique_ptr<CMayorFight> client = MakeMayorFight();
    // The record holds no obstacle ids, so the ids compared further down can only have come from
    // the messages.
    C2ScriptData names;
    names.ints.Set(C2String(u"SigilCount"), master->GetSigils().GetCount());
    for (int32_t i = 0; i < master->GetSigils().GetCount(); ++i)
    {
        names.strings.Set(C2String::FromFormat(u"Sigil[%d].name", i), master->GetSigils()[i].name);
        names.floats.Set(C2String::FromFormat(u"Sigil[%d].position.x", i), master->GetSigils()[i].position.x);
    }
    client->LoadState(names);
    int32_t sigilMessages = 0;
    for (const CBattleFixture::SSentBlock& block : sent)
    {
        // A script message starts with the script type as an int32 and then a key string; what
        // follows depends on the key.
        C2Archive archive;
        UnpackGameMessageArchive(block.bytes.data(), static_cast<uint32_t>(block.bytes.size()), archive);
        int32_t type = 0;
        C2String key;
        archive.ReadInt32(type);
        archive.SerializeString(key);
        EXPECT_EQ(type, 2018);
        // The state itself is not replayed here: this process is the realm master too.
        if (key != C2String(u"Sigil"))
            continue;
        ++sigilMessages;
        client->OnScriptMessage(block.bytes.data(), static_cast<uint32_t>(block.bytes.size()));
    }
    EXPECT_EQ(sigilMessages, 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(client->GetSigils()[i].obstacleId, master->GetSigils()[i].obstacleId) << i;

    // A cut block, an unknown name, an unknown id and id 0 change nothing.
    std::vector<uint8_t> cut = sent.back().bytes;
    // The last block sent, three bytes short, ends before its archive is complete.
    cut.resize(cut.size() - 3);
    client->OnScriptMessage(cut.data(), static_cast<uint32_t>(cut.size()));
    C2Archive stranger;
    stranger.WriteInt32(2018);
    stranger.WriteString(C2String(u"DestroySigil"));
    stranger.WriteInt32(0);
    uint32_t length = 0;
    // The packed array belongs to the caller, and the array form of unique_ptr frees it with
    // delete[].
    std::unique_ptr<uint8_t[]> block(PackGameMessageArchive(EGCM_SCRIPT_MESSAGE, stranger, length));
    client->OnScriptMessage(block.get(), length);
    EXPECT_EQ(client->GetSigils().GetCount(), 3);

    // The master's hunt sees the first obstacle gone and tells the other machine.
    village.profile->SetPoi(HashName(u"Sigil0"), CPoiData(13, D3DXVECTOR2(0.0f, 0.0f), C2String(), C2String()));
    master->SetState(9);
    village.RemoveObstacle(master->GetSigils()[0].obstacleId);
    village.battle.TakeSent();
    EXPECT_TRUE(master->Update());
    bool told = false;
    for (const CBattleFixture::SSentBlock& message : village.TakeScriptMessages())
    {
        C2Archive archive;
        UnpackGameMessageArchive(message.bytes.data(), static_cast<uint32_t>(message.bytes.size()), archive);
        int32_t type = 0;
        C2String key;
        archive.ReadInt32(type);
        archive.SerializeString(key);
        if (key != C2String(u"DestroySigil"))
            continue;
        told = true;
        // Both scripts share one profile here, and the master's update has already removed this
        // point. It is put back so that its absence afterwards proves that the other script's
        // handler removes it too.
        village.profile->SetPoi(HashName(u"Sigil0"), CPoiData(13, D3DXVECTOR2(0.0f, 0.0f), C2String(), C2String()));
        client->OnScriptMessage(message.bytes.data(), static_cast<uint32_t>(message.bytes.size()));
    }
    EXPECT_TRUE(told);
    ASSERT_EQ(client->GetSigils().GetCount(), 2);
    EXPECT_EQ(client->GetSigils()[0].name, C2String(u"Sigil1"));
    EXPECT_EQ(village.profile->GetPois().Find(HashName(u"Sigil0")), nullptr);
    // The handler also keeps the place of the destroyed sigil; 200 is the boss's place, where
    // Sigil0 stood.
    EXPECT_EQ(client->GetLastDeadSigilPosition().x, 200.0f);
}

// A destroyed obstacle of the level, sigil or not, drops five loot entries:
// ADD_LOOT_TO_MAP as the server reads it, laid out here field by field.
TEST(FindTheMayorBossfight, ADestroyedObstacleDropsFiveLootEntries)
{
    SMayorVillage village(false); // without a server here the block goes out to it
    std::unique_ptr<CMayorFight> script = MayorFightIn(1);
    CObstacleObject* obstacle = village.Objects()->CreateObstacle(
        C2String(u"crate"), C2String(u"models\\crate.QZM"), 10, D3DXVECTOR3(40.0f, 60.0f, 0.0f),
        D3DXVECTOR3(0.0f, 1.0f, 0.0f), D3DXVECTOR3(1.0f, 1.0f, 1.0f));
    ASSERT_NE(obstacle, nullptr);
    // The script is to take the obstacle as destroyed from its hit points, so they are zero before
    // the event is raised.
    obstacle->SetHitPoints(0.0f);
    // Forgets the sends made during the setup, so the five counted below come from this hit alone.
    village.network.calls.clear();
    village.Hit(*script, SIDHolder(obstacle));
    const std::vector<CRecordingNetwork::SCall> sends = village.network.CallsOf("Send");
    ASSERT_EQ(sends.size(), 5u);
    const char16_t* const parts[] = {u"2", u"2", u"2g", u"2g", u"2g"};
    for (size_t i = 0; i < 5; ++i)
    {
        const std::vector<uint8_t>& bytes = sends[i].block;
        ASSERT_EQ(bytes.size(), 48u);
        // The message id is stored low byte first: 626 = 2 x 256 + 114, so byte 0 is 114 and byte
        // 1 is 2.
        EXPECT_EQ(bytes[0] | bytes[1] << 8, 626);
        EXPECT_EQ(bytes[2], 0);
        EXPECT_EQ(bytes[3], 0);
        uint32_t map = 0, kind = 0, value = 0;
        float x = 0.0f, dirY = 0.0f;
        // The fields are copied out of the byte buffer, which avoids reading through a misaligned
        // pointer. The last one starts at 44 and takes 4 bytes, which gives the block's full 48.
        std::memcpy(&map, &bytes[4], 4);
        std::memcpy(&kind, &bytes[8], 4);
        std::memcpy(&value, &bytes[12], 4);
        std::memcpy(&x, &bytes[32], 4);
        std::memcpy(&dirY, &bytes[44], 4);
        // The profile was given the path with capitals, while the expected hash is that of the
        // lower-case spelling.
        EXPECT_EQ(map, HashName(u"maps\\terep_falu"));
        EXPECT_EQ(kind, 1u);
        EXPECT_EQ(value, HashName(parts[i])) << i;
        // The entry takes over the obstacle's place, x 40, and its direction, whose y is 1 in the
        // second vector given to CreateObstacle.
        EXPECT_EQ(x, 40.0f);
        EXPECT_EQ(dirY, 1.0f);
    }
}

TEST(FindTheMayorBossfight, TheRecordSurvivesASaveAndALoad)
{
    SMayorVillage village;
    std::unique_ptr<CMayorFight> script = MayorFightIn(7);
    script->SwapExploredMap(true);
    const C2ScriptData first = MayorSaved(*script);
    EXPECT_EQ(first.GetInt(u"SigilCount", 0), 3);
    std::unique_ptr<CMayorFight> loaded = MakeMayorFight();
    loaded->LoadState(first);
    const C2ScriptData second = MayorSaved(*loaded);
    // Equal counts together with the loop below show that no number was lost and none was added by
    // the round trip.
    EXPECT_EQ(second.ints.GetCount(), first.ints.GetCount());
    for (const auto& entry : first.ints)
        EXPECT_EQ(second.GetInt(entry.first.GetBuffer(), -1), entry.second) << C2String(entry.first).GetNarrow();
    for (const auto& entry : first.floats)
        EXPECT_EQ(second.GetFloat(entry.first.GetBuffer(), -1.0f), entry.second) << C2String(entry.first).GetNarrow();
    for (const auto& entry : first.strings)
        EXPECT_EQ(second.GetString(entry.first.GetBuffer(), u"?"), entry.second) << C2String(entry.first).GetNarrow();

    // Crafted counts: negative reads none; 2^31 - 1 stops at the first missing name.
    for (int32_t count : {-5, 2147483647})
    {
        // The three sigils' names stay in the copied record, so -5 has to give an empty list
        // although there are entries to read.
        C2ScriptData crafted = first;
        crafted.ints.Set(C2String(u"SigilCount"), count);
        std::unique_ptr<CMayorFight> odd = MakeMayorFight();
        odd->LoadState(crafted);
        EXPECT_EQ(odd->GetSigils().GetCount(), count < 0 ? 0 : 3) << count;
    }
}

// Escape during the sigil tour skips it on the realm master only.
TEST(FindTheMayorBossfight, EscapeDuringTheTourStartsTheHunt)
{
    SMayorVillage village;
    std::unique_ptr<CMayorFight> script = MayorFightIn(7);
    EXPECT_TRUE(script->SkipCutscene());
    EXPECT_EQ(script->GetState(), 9);
    // The first call has already moved the script to state 9, where there is no tour left to skip,
    // so the second call reports that it did nothing.
    EXPECT_FALSE(script->SkipCutscene());
}
