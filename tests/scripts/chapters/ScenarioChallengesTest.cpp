// The scenario maps' challenges: the cave, Fenyves, Nagyerdo and the purifier
// with its outflow. This machine is the realm master of users 1-3; a hostile
// and a friendly computer player hold the map's monsters.
#include "scripts/chapters/CScriptOutflowInteract.h"
#include "scripts/chapters/CScript_Scenario_Cave.h"
#include "scripts/chapters/CScript_Scenario_Fenyves.h"
#include "scripts/chapters/CScript_Scenario_Nagyerdo.h"
#include "scripts/chapters/CScript_Scenario_Viztisztito_1.h"

#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamedata/map/C2MapObjectData.h"
#include "gamelogic/GameEvents.h"
#include "items/CChestPropertiesMap.h"
#include "scripts/framework/StrongMonsterCount.h"
#include "units/components/CComponent_Effect.h"
#include "tests/scripts/chapters/support/ChapterTwoPlaces.h"
#include "units/registry/CEntityManager.h"
#include "world/objects/CTerrainGameObject.h"
#include "world/objects/CTreasureChest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using side_quest_world::ScriptBlock;

namespace
{
// The map: a hostile and a friendly computer player beside the users' heroes.
struct SScenarioMap
{
    // Builds a map where the local side has one enemy and one neutral computer player. `world` is
    // handed to `places` here, so it must be complete before `places` is constructed.
    SScenarioMap() : world({}, {u"Rusty_bomb"}), places(world)
    {
        hostile = world.battle.AddPlayer(true);
        // Both computer players are added the same way. This call alone sets them apart, and the
        // monster counts below rest on it: the same boss counts under `hostile` and not under
        // `friendly`.
        CBattleFixture::MakeEnemies(world.local, hostile);
        friendly = world.battle.AddPlayer(true);
    }
    // A soldier of the unit type, its quality set on the type.
    CSoldier* Monster(CPlayer* player, const char16_t* type, ESoldierQuality quality, float x = 400.0f)
    {
        // The quality is written to the type, not to the single soldier, and before the soldier is
        // made. A second call with the same type name and another quality would overwrite it, so
        // each type name keeps one quality throughout a test.
        world.battle.SoldierType(type).quality = quality;
        CBattleFixture::SSoldierOptions options;
        options.typeName = type;
        return world.battle.AddSoldier(player, D3DXVECTOR3(x, 400.0f, 0.0f), options);
    }
    // Raises the damage event by itself; no health changes, so a test that needs a wounded victim
    // sets the health first.
    void Hit(CSoldier* victim, CSoldier* attacker)
    {
        // The event argument packs two ids: the attacker in the upper 32 bits, the victim in the
        // lower. Attacker 7 and victim 12 give (7 << 32) | 12; a null attacker leaves the upper
        // half 0. The cast has to come before the shift, since shifting a 32-bit value by 32 is
        // undefined.
        CEventHandler::RaiseEvent(E2EVENT_DAMAGE_TAKEN,
                                  (static_cast<uint64_t>(attacker != nullptr ? attacker->id : 0) << 32) | victim->id);
    }
    // Moves the battle's game clock alone. Real time is advanced separately through the world,
    // which lets a test have one run while the other stands.
    void SetGameTime(int32_t ms) { world.battle.Battle()->SetGameTimeMs(ms); }

    // Members are constructed in declaration order and `places` is built from `world`, so `world`
    // has to stay ahead of it.
    SideQuestWorld world;
    ChapterTwoPlaces places;
    CPlayer* hostile = nullptr;
    CPlayer* friendly = nullptr;
};

// The takes of a step, as (user, amount).
std::vector<std::pair<uint32_t, int32_t>> ScenarioTakes(SideQuestWorld& world)
{
    // Collects from the calls recorded so far, in the order they were sent. A test that wants the
    // takes of one step clears the recorded calls before that step.
    std::vector<std::pair<uint32_t, int32_t>> out;
    for (const auto& call : world.Calls("SendToPeer", EGCM_GIVE_REWARD))
    {
        SGCM_GiveReward reward;
        // `Read` comes first in the condition so that the kind is looked at only in a record that
        // was decoded. Rewards of other kinds are passed over, so the result can be empty although
        // rewards were sent.
        if (SGCM_GiveReward::Read(call.block.data(), static_cast<uint32_t>(call.block.size()), reward) &&
            reward.m_Kind == 5)
            out.emplace_back(call.user, reward.m_Amount);
    }
    return out;
}

// User's answer to the master's question about its bombs.
void AnswerBombs(SideQuestWorld& world, uint32_t user, int32_t scriptType, uint32_t count)
{
    // The script type in the block names the script that asked. The purifier challenge and the
    // outflow script put the same question, so the answer must carry the type of the one being
    // tested. A count of 0 is a full answer too, meaning that the user has none.
    world.FromUser(user, ScriptBlock(scriptType, u"InventoryCount", {HashName(u"Rusty_bomb"), count}));
}
} // namespace

// Each row puts one soldier on the map, counts and removes it again. The two results are
// independent: the common axe lesovik gives 0 strong and 1 of the types, the champion one gives 1
// and 1, and the same champion under the friendly player gives 0 and 0.
TEST(StrongMonsterCount, CountsTheLivingStrongSoldiersOfTheHostilePlayersAndTheNamedTypes)
{
    SScenarioMap map;
    struct Case
    {
        const char16_t* type;
        ESoldierQuality quality;
        bool hostile;
        bool alive;
        int32_t strong;
        int32_t ofTypes;
    };
    const Case cases[] = {
        {u"test_common", SOLDIER_QUALITY_COMMON, true, true, 0, 0},
        {u"test_veteran", SOLDIER_QUALITY_VETERAN, true, true, 0, 0},
        {u"test_minion", SOLDIER_QUALITY_MINION, true, true, 0, 0},
        {u"test_champion", SOLDIER_QUALITY_CHAMPION, true, true, 1, 0},
        {u"test_elite", SOLDIER_QUALITY_ELITE, true, true, 1, 0},
        {u"test_boss", SOLDIER_QUALITY_BOSS, true, true, 1, 0},
        {u"test_boss_friend", SOLDIER_QUALITY_BOSS, false, true, 0, 0},
        {u"test_boss_dead", SOLDIER_QUALITY_BOSS, true, false, 0, 0},
        {u"scen2_lesovik_axe", SOLDIER_QUALITY_COMMON, true, true, 0, 1},
        {u"scen2_veteran_lesovik_axe", SOLDIER_QUALITY_CHAMPION, true, true, 1, 1},
        {u"scen2_veteran_lesovik_axe", SOLDIER_QUALITY_CHAMPION, false, true, 0, 0},
    };
    const uint32_t types[] = {HashName(u"scen2_lesovik_axe"), HashName(u"scen2_veteran_lesovik_axe")};
    for (const Case& c : cases)
    {
        CSoldier* soldier = map.Monster(c.hostile ? map.hostile : map.friendly, c.type, c.quality);
        // The soldier is dead but not yet deleted when the count runs, so the zero expected for
        // the dead boss comes from its being dead, not from its absence.
        if (!c.alive)
            soldier->Die(nullptr, 0);
        const SStrongMonsterCount count = CountHostileStrongMonsters(types, 2);
        EXPECT_EQ(count.strong, c.strong) << static_cast<int>(c.quality) << " hostile " << c.hostile;
        EXPECT_EQ(count.ofTypes, c.ofTypes) << " hostile " << c.hostile;
        // Without this the rows would add up: the champion left standing would make the elite's
        // row count 2 instead of 1.
        map.world.battle.Entities()->DeleteSoldier(soldier);
    }
    // Called without a type list, the count still works and finds nothing once the last row's
    // soldier is gone.
    EXPECT_EQ(CountHostileStrongMonsters().strong, 0);
}

// The limit is strict and applies to the users' heroes, not to companions. Each case gets its own
// map and script, because a lost challenge does not go back to running.
TEST(CScript_Scenario_Fenyves, AHeroAtHalfHealthStaysInTheFirstBelowHalfLoses)
{
    struct Case
    {
        const char* what;
        bool companion;
        double fraction;
        int32_t state;
    };
    const Case cases[] = {
        {"hero at half", false, 0.5, CScript_Scenario_Fenyves::kStateRunning},
        {"hero just below half", false, 0.4999, CScript_Scenario_Fenyves::kStateLost},
        {"companion far below half", true, 0.1, CScript_Scenario_Fenyves::kStateRunning},
    };
    for (const Case& c : cases)
    {
        SScenarioMap map;
        CSoldier* foe = map.Monster(map.hostile, u"fenyves_champion", SOLDIER_QUALITY_CHAMPION);
        CSoldier* hurt = c.companion ? map.world.battle.AddHero(map.world.local, D3DXVECTOR3(120.0f, 120.0f, 0.0f), true)
                                     : map.world.second;
        // A maximum of 0 would make all the fractions the same health, and the cases would no
        // longer differ.
        const int32_t maximum = hurt->GetMaxHealth(false);
        ASSERT_GT(maximum, 0);
        // With a maximum of 100 the three cases set 50, 49.99 and 10. The hero stays in at 50 and
        // loses at 49.99, while the companion's 10 is ignored.
        hurt->SetHealth(static_cast<float>(c.fraction * maximum));
        CScript_Scenario_Fenyves script;
        // The first update brings the script to its running state; the hit must come after it.
        EXPECT_TRUE(script.Update());
        ASSERT_EQ(script.GetState(), CScript_Scenario_Fenyves::kStateRunning);
        map.Hit(hurt, foe);
        // Read straight after the hit with no update between, so the script has to judge the
        // health while handling the event.
        EXPECT_EQ(script.GetState(), c.state) << c.what;
        // The return value tells whether the script goes on: true while running, false once lost.
        EXPECT_EQ(script.Update(), c.state == CScript_Scenario_Fenyves::kStateRunning) << c.what;
    }
}

TEST(CScript_Scenario_Fenyves, TheHostileChampionsDeadWinsAndOpensTheScarecrowEntrance)
{
    SScenarioMap map;
    CEntranceObject* scarecrow = map.places.Entrance(u"scarecrow", 500.0f, 500.0f);
    // Switched off by hand, so that finding it enabled at the end can be put down to the win.
    scarecrow->SetInteractionEnabled(false);
    CSoldier* first = map.Monster(map.hostile, u"fenyves_champion", SOLDIER_QUALITY_CHAMPION);
    CSoldier* second = map.Monster(map.hostile, u"fenyves_champion", SOLDIER_QUALITY_CHAMPION, 420.0f);
    map.Monster(map.friendly, u"fenyves_elite", SOLDIER_QUALITY_ELITE, 300.0f);
    map.Monster(map.hostile, u"fenyves_common", SOLDIER_QUALITY_COMMON, 440.0f);
    CScript_Scenario_Fenyves script;
    script.Update();
    EXPECT_EQ(script.GetMonstersLeft(), 2) << "the friendly elite and the common monster are not counted";

    // The count must follow from the death event itself, as no update runs before it is read. The
    // first death takes it from 2 to 1 and leaves the entrance shut; the second reaches 0, wins
    // and opens it at once.
    first->Die(nullptr, 0);
    EXPECT_EQ(script.GetMonstersLeft(), 1);
    EXPECT_EQ(script.GetState(), CScript_Scenario_Fenyves::kStateRunning);
    EXPECT_FALSE(scarecrow->IsInteractionEnabled());
    second->Die(nullptr, 0);
    EXPECT_EQ(script.GetState(), CScript_Scenario_Fenyves::kStateWon);
    EXPECT_TRUE(scarecrow->IsInteractionEnabled());
    EXPECT_FALSE(script.Update());
}

// The cave asks for two things, no hostile strong monster left and no corpse left to loot, and
// then opens the door before the exit. The setup therefore needs a chest of each kind, the door
// with its animation, and monsters on both sides.
TEST(CScript_Scenario_Cave, TheRecountSkipsARemovedBossAndFriendlyChampionsAndWaitsForTheCorpses)
{
    SScenarioMap map;
    map.world.folder.WriteFile("game/ChestTypes.cfg", "Corpse\n{\nCorpse=true\n}\nCrate\n{\n}\n");
    auto* chestTypes = new CChestPropertiesMap(map.world.folder.GamePath(u"game\\ChestTypes.cfg"));
    chestTypes->Load();
    map.world.battle.Core()->SetChestPropertiesMap(chestTypes);
    CTreasureChest* chests[2] = {};
    const char16_t* chestTypeNames[] = {u"Corpse", u"Crate"};
    for (int32_t i = 0; i < 2; ++i)
    {
        C2ObjectData record;
        record.model = C2String(chestTypeNames[i]);
        record.position = D3DXVECTOR2(110.0f + 10.0f * static_cast<float>(i), 100.0f);
        // Both chests hold the same gold, so their type alone decides which of them counts as a
        // corpse.
        record.gold = 5;
        chests[i] = new CTreasureChest(record);
        map.places.Objects().GetChests().Add(chests[i]);
    }
    CEntranceObject* exit = map.places.Entrance(u"cave_exit", 50.0f, 50.0f);
    exit->SetInteractionEnabled(false);
    map.places.Interactable(u"cave_exit_door", 60.0f, 50.0f, false);
    // The door's picture: the level prop of the same name, with a 100 ms opening.
    CAnimActor::AnimationSet doorClips;
    S2AnimationDescriptor clip;
    clip.nAnimationType = static_cast<E2AnimationType>(0);
    clip.nLength = 100;
    doorClips[static_cast<E2AnimationType>(0)].Add(clip);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    auto* door = new CTerrainGameObject(0, 0, HashName(u"cave_exit_door"), 0, identity, D3DXVECTOR3(0, 0, 0),
                                        D3DXVECTOR3(1, 1, 1));
    door->SetModel(0, &doorClips);
    // The prop is stored under the hash of the same name that the interactable door has, so one
    // name leads to both.
    map.places.Objects().GetTerrainObjects().Set(HashName(u"cave_exit_door"), door);
    CSoldier* boss = map.Monster(map.hostile, u"cave_boss", SOLDIER_QUALITY_BOSS);
    CSoldier* champion = map.Monster(map.hostile, u"cave_champion", SOLDIER_QUALITY_CHAMPION, 420.0f);
    map.Monster(map.friendly, u"cave_friend", SOLDIER_QUALITY_CHAMPION, 300.0f);

    CScript_Scenario_Cave script;
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), CScript_Scenario_Cave::kStateRunning);
    // Four could be expected from a careless count: the boss and the hostile champion make 2, and
    // the friendly champion adds nothing.
    EXPECT_EQ(script.GetMonstersLeft(), 2);
    EXPECT_EQ(script.GetCorpsesLeft(), 1) << "the crate is no corpse";

    // Gone without a death event: the next death's recount leaves it out.
    map.world.battle.Entities()->DeleteSoldier(boss);
    // The count stood at 2. Subtracting one for this death would leave 1 and the cave could never
    // be finished; counting the map anew gives 0.
    champion->Die(nullptr, 0);
    EXPECT_EQ(script.GetMonstersLeft(), 0);
    EXPECT_EQ(script.GetState(), CScript_Scenario_Cave::kStateRunning) << "a corpse is still to loot";
    // The crate is opened first on purpose: if it counted as a corpse, the challenge would already
    // be met here.
    chests[1]->Interact(map.world.own);
    EXPECT_EQ(script.GetCorpsesLeft(), 1) << "a crate changes nothing";
    chests[0]->Interact(map.world.own);
    EXPECT_EQ(script.GetCorpsesLeft(), 0);
    EXPECT_EQ(script.GetState(), CScript_Scenario_Cave::kStateMet);

    // The door opens, then the exit; the update after that ends the script.
    EXPECT_TRUE(script.Update());
    EXPECT_TRUE(script.IsDoorOpening());
    // The door has not been stepped since it began to open, so this update finds it unfinished and
    // keeps the exit shut.
    EXPECT_TRUE(script.Update());
    EXPECT_FALSE(exit->IsInteractionEnabled()) << "the door is still opening";
    // A step of 1000 ms runs well past the 100 ms clip. The next update sees the door open and
    // enables the exit but still returns true; the one after it returns false.
    door->Update(1000.0f);
    EXPECT_TRUE(script.Update());
    EXPECT_TRUE(exit->IsInteractionEnabled());
    EXPECT_FALSE(script.Update());
}

TEST(CScript_Scenario_Cave, FifteenMinutesOfGameTimeEndItRealTimeDoesNot)
{
    SScenarioMap map;
    CEntranceObject* exit = map.places.Entrance(u"cave_exit", 50.0f, 50.0f);
    exit->SetInteractionEnabled(false);
    map.Monster(map.hostile, u"cave_boss", SOLDIER_QUALITY_BOSS);
    // Set before the first update so that the timer starts from 10000 and not from 0. A script
    // that compared the bare game clock with the limit would fail the checks below.
    map.SetGameTime(10000);
    CScript_Scenario_Cave script;
    EXPECT_TRUE(script.Update());

    // Paused: real time runs on, the game clock stands.
    map.world.AdvanceMs(16 * 60 * 1000);
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetElapsed(), 0u);
    // Elapsed time is the clock minus the start: 910000 - 10000 = 900000 ms, which is 15 minutes.
    // That is still allowed; one millisecond more is over.
    map.SetGameTime(10000 + 900000);
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), CScript_Scenario_Cave::kStateRunning) << "exactly the limit is not over it";
    map.SetGameTime(10000 + 900001);
    // The update that finds the time used up still returns true, and the following one ends the
    // script. The exit stays shut all the while.
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), CScript_Scenario_Cave::kStateTimeOut);
    EXPECT_FALSE(script.Update());
    EXPECT_FALSE(exit->IsInteractionEnabled());
}

// Saved values outside 0 to 900000 are pulled to the nearer end: -5 becomes 0 and 2000000000
// becomes 900000. Since time runs out only above the limit, even the clamped value leaves the
// script running at its first update.
TEST(CScript_Scenario_Cave, ALoadedTimerIsClampedToTheLimitAndTheCountsAreTakenAgain)
{
    struct Case
    {
        int32_t saved;
        uint32_t loaded;
    };
    const Case cases[] = {{-5, 0u}, {1000, 1000u}, {900000, 900000u}, {2000000000, 900000u}};
    for (const Case& c : cases)
    {
        SScenarioMap map;
        // The exit has to be there, or the first update would end the script before the counts are
        // taken.
        map.places.Entrance(u"cave_exit", 50.0f, 50.0f)->SetInteractionEnabled(false);
        map.Monster(map.hostile, u"cave_boss", SOLDIER_QUALITY_BOSS);
        CScript_Scenario_Cave script;
        C2ScriptData record;
        record.ints.Set(C2String(u"ScriptState"), 1);
        record.ints.Set(C2String(u"Timer"), c.saved);
        script.LoadState(record);
        EXPECT_EQ(script.GetElapsed(), c.loaded) << c.saved;
        EXPECT_TRUE(script.Update());
        // The record holds a state and a timer but no monster count, so this 1 must come from the
        // map.
        EXPECT_EQ(script.GetMonstersLeft(), 1);
        EXPECT_EQ(script.GetState(), CScript_Scenario_Cave::kStateRunning) << c.saved;
    }
}

// The exit is a precondition of the whole challenge, which is why the other cave tests place it
// even where they never open it.
TEST(CScript_Scenario_Cave, AMapWithoutTheExitEndsAtTheFirstUpdate)
{
    SScenarioMap map;
    CScript_Scenario_Cave script;
    EXPECT_FALSE(script.Update());
}

// Strong monsters and axe lesoviks are counted apart and may overlap. Here three soldiers give 2
// and 2: the veteran and the harpy are strong, the axe and the veteran are lesoviks.
TEST(CScript_Scenario_Nagyerdo, OnlyAHeroHurtByAnAxeLesovikLosesAndAStrongLesovikCountsTwice)
{
    SScenarioMap map;
    CSoldier* axe = map.Monster(map.hostile, u"scen2_lesovik_axe", SOLDIER_QUALITY_COMMON);
    CSoldier* veteran = map.Monster(map.hostile, u"scen2_veteran_lesovik_axe", SOLDIER_QUALITY_CHAMPION, 420.0f);
    CSoldier* harpy = map.Monster(map.hostile, u"scen2_harpy", SOLDIER_QUALITY_ELITE, 440.0f);
    CHero* companion = map.world.battle.AddHero(map.world.local, D3DXVECTOR3(120.0f, 120.0f, 0.0f), true);
    CScript_Scenario_Nagyerdo script;
    EXPECT_TRUE(script.Update());
    ASSERT_EQ(script.GetState(), CScript_Scenario_Nagyerdo::kStateRunning);
    EXPECT_EQ(script.GetMonstersLeft(), 2);
    EXPECT_EQ(script.GetLesoviksLeft(), 2);

    // Each hit meets one half of the losing condition: a user's hero hurt by the wrong monster,
    // then the right monster hurting a companion.
    map.Hit(map.world.own, harpy);
    map.Hit(companion, axe);
    EXPECT_EQ(script.GetState(), CScript_Scenario_Nagyerdo::kStateRunning) << "another monster, or a companion";

    // One death lowers both counts, because the veteran stood in both.
    veteran->Die(nullptr, 0);
    EXPECT_EQ(script.GetMonstersLeft(), 1);
    EXPECT_EQ(script.GetLesoviksLeft(), 1);

    map.Hit(map.world.second, axe);
    EXPECT_EQ(script.GetState(), CScript_Scenario_Nagyerdo::kStateLost);
    // Losing here does not end the script: its update keeps returning true, unlike the Fenyves and
    // purifier scripts, which return false once lost.
    EXPECT_TRUE(script.Update()) << "it stays idle";
}

TEST(CScript_Scenario_Nagyerdo, MetSpawnsTheFiveElitesAtBossfightOnceEachNamedByItsType)
{
    SScenarioMap map;
    // The place and the five unit types must exist before the win, since the spawn happens within
    // the last monster's death.
    map.places.Dummy(u"bossfight", 600.0f, 600.0f);
    const char16_t* elites[] = {u"scen2_elite_lesovik_axe_b", u"scen2_elite_harpy_b", u"scen2_elite_mutant_dog_b",
                                u"scen2_elite_ruszalka_b", u"scen2_elite_vodyanoi_b"};
    for (const char16_t* type : elites)
        map.world.types.Add(type);
    CSoldier* axe = map.Monster(map.hostile, u"scen2_lesovik_axe", SOLDIER_QUALITY_COMMON);
    CSoldier* boss = map.Monster(map.hostile, u"scen2_boss", SOLDIER_QUALITY_BOSS, 420.0f);
    CScript_Scenario_Nagyerdo script;
    script.Update();
    // Brings the lesoviks to 0 while the strong boss remains. Winning needs both counts at 0, so
    // the state may not change yet.
    axe->Die(nullptr, 0);
    EXPECT_EQ(script.GetState(), CScript_Scenario_Nagyerdo::kStateRunning);
    boss->Die(nullptr, 0);
    EXPECT_EQ(script.GetState(), CScript_Scenario_Nagyerdo::kStateWon);

    // Counts the living soldiers with exactly this name, so a second spawn from either script
    // would show as 2.
    auto countNamed = [&](const char16_t* name) {
        int32_t found = 0;
        for (const auto& entry : map.world.battle.Entities()->GetSoldiers())
            if (entry.second->IsAlive() && entry.second->GetName() == C2String(name))
                ++found;
        return found;
    };
    for (const char16_t* type : elites)
        EXPECT_EQ(countNamed(type), 1) << "one of each";
    // The state once more (a peer's echo), then a load and updates: no second group.
    script.SetState(CScript_Scenario_Nagyerdo::kStateWon);
    C2ScriptData record;
    // The loaded script shares the map with the first one, so both are checked against the same
    // five elites after their updates.
    ASSERT_TRUE(script.SaveState(record));
    CScript_Scenario_Nagyerdo loaded;
    loaded.LoadState(record);
    EXPECT_TRUE(loaded.Update());
    EXPECT_TRUE(script.Update());
    for (const char16_t* type : elites)
        EXPECT_EQ(countNamed(type), 1) << "still one of each";
    EXPECT_EQ(loaded.GetState(), CScript_Scenario_Nagyerdo::kStateWon);
}

TEST(CScript_Scenario_Nagyerdo, TheFenceIsLitExceptTheSecondPoleAndItsFilesArePreloaded)
{
    SScenarioMap map;
    const char16_t* objects[] = {u"villamgep", u"villamoszlop1", u"villamoszlop2", u"villamoszlop3", u"villamoszlop4"};
    CInteractableObject* poles[5] = {};
    for (int32_t i = 0; i < 5; ++i)
        poles[i] = map.places.Interactable(objects[i], 200.0f + 20.0f * static_cast<float>(i), 300.0f, false);
    CScript_Scenario_Nagyerdo script;
    A2Array<int32_t> types;
    A2Array<C2String> files;
    script.CollectPreloads(types, files);
    // Five files are listed, so the unlit pole's effect is preloaded as well. Index 0 is
    // `villamgep`, which puts `villamoszlop2` at index 2.
    ASSERT_EQ(files.GetCount(), 5);
    EXPECT_TRUE(files[2] == C2String(u"terepek\\villamkerites_sziget\\kerites_oszlop2_3.QZE"));
    EXPECT_EQ(script.GetFenceEffects()[2].objectHash, HashName(u"villamoszlop2"));
    script.Update();
    for (int32_t i = 0; i < 5; ++i)
    {
        auto* effects = static_cast<CComponent_Effect*>(poles[i]->GetComponent(COMPONENT_EFFECT));
        ASSERT_NE(effects, nullptr);
        // -1 stands for no running effect and 0 for the object's first one. After the update index
        // 2 alone is expected to have none.
        EXPECT_EQ(effects->GetCurrentObjectEffect(), i == 2 ? -1 : 0) << i;
    }
}

TEST(CScript_Scenario_Viztisztito_1, TheLastKillWithoutABombWaitsUntilAClientsHeroCarriesOne)
{
    SScenarioMap map;
    CSoldier* champion = map.Monster(map.hostile, u"purifier_champion", SOLDIER_QUALITY_CHAMPION);
    map.SetGameTime(5000);
    CScript_Scenario_Viztisztito_1 script;
    EXPECT_TRUE(script.Update());
    ASSERT_EQ(script.GetState(), CScript_Scenario_Viztisztito_1::kStateRunning);

    // Drops what was sent while starting, so the two messages counted below belong to the
    // champion's death.
    map.world.network.calls.clear();
    champion->Die(nullptr, 0);
    EXPECT_EQ(script.GetMonstersLeft(), 0);
    EXPECT_EQ(script.GetState(), CScript_Scenario_Viztisztito_1::kStateRunning) << "no bomb";
    EXPECT_EQ(map.world.Calls("SendToPeer", EGCM_SCRIPT_MESSAGE).size(), 2u) << "users 2 and 3 are asked";
    // Both users say they have none. The script neither wins nor ends on that; it keeps running
    // with no monsters left.
    AnswerBombs(map.world, 2, SCRIPTTYPE_BATTLE_SCENARIO_VIZTISZTITO_1, 0);
    AnswerBombs(map.world, 3, SCRIPTTYPE_BATTLE_SCENARIO_VIZTISZTITO_1, 0);
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), CScript_Scenario_Viztisztito_1::kStateRunning);
    EXPECT_FALSE(map.world.profile->HasStoryData(C2String(u"bones_collected")));

    // User 2's hero picks one up on its own machine; the next question finds it.
    map.world.network.calls.clear();
    EXPECT_TRUE(script.Update());
    EXPECT_TRUE(map.world.Calls("SendToPeer", EGCM_SCRIPT_MESSAGE).empty()) << "not asked again at once";
    // A second of game time after the first question the script may ask again. A single bomb is
    // enough: user 2 answers 1, and the challenge is met without a new answer from user 3.
    map.SetGameTime(6000);
    EXPECT_TRUE(script.Update());
    AnswerBombs(map.world, 2, SCRIPTTYPE_BATTLE_SCENARIO_VIZTISZTITO_1, 1);
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), CScript_Scenario_Viztisztito_1::kStateMet);
    EXPECT_TRUE(map.world.profile->HasStoryData(C2String(u"bones_collected")));
}

// The companion belongs to the local player and dies first, so the state read after it shows that
// its death alone changes nothing.
TEST(CScript_Scenario_Viztisztito_1, AHerosDeathLosesACompanionsDoesNot)
{
    SScenarioMap map;
    map.Monster(map.hostile, u"purifier_champion", SOLDIER_QUALITY_CHAMPION);
    CHero* companion = map.world.battle.AddHero(map.world.local, D3DXVECTOR3(120.0f, 120.0f, 0.0f), true);
    CScript_Scenario_Viztisztito_1 script;
    script.Update();
    companion->Die(nullptr, 0);
    EXPECT_EQ(script.GetState(), CScript_Scenario_Viztisztito_1::kStateRunning);
    map.world.third->Die(nullptr, 0);
    EXPECT_EQ(script.GetState(), CScript_Scenario_Viztisztito_1::kStateLost);
    EXPECT_FALSE(script.Update());
}

TEST(CScriptOutflowInteract, AClientsHeroBlowsTheOutflowUpWithOneOfItsOwnBombs)
{
    SScenarioMap map;
    map.world.GiveOwnItems(u"Rusty_bomb", 2); // the master's own bombs are not the user's
    CInteractableObject* outflow = map.places.Interactable(u"outflow", 300.0f, 300.0f);
    CInteractableObject* broken = map.places.Interactable(u"outflow2", 300.0f, 300.0f, false);
    // Made through the scripting module, not as a local variable, because the outflow script must
    // find the running challenge there.
    auto* challenge = static_cast<CScript_Scenario_Viztisztito_1*>(
        map.world.Module().CreateScript(SCRIPTTYPE_BATTLE_SCENARIO_VIZTISZTITO_1));
    ASSERT_NE(challenge, nullptr);
    // The first update sets the starting picture, the whole outflow shown and the broken one
    // hidden, against which the swap is checked later.
    challenge->Update();
    EXPECT_TRUE(outflow->IsVisible());
    EXPECT_FALSE(broken->IsVisible());

    CScriptOutflowInteract use;
    use.SourceActor = outflow;
    use.Activator = map.world.second;
    map.world.network.calls.clear();
    EXPECT_TRUE(use.Update()) << "waits for user 2's bag";
    // The answer carries the outflow script's type, as that script asked. With it the next update
    // can finish: one bomb is taken from user 2 and the master's two stay untouched.
    AnswerBombs(map.world, 2, SCRIPTTYPE_SCENARIO_OUTFLOW_INTERACT, 1);
    EXPECT_FALSE(use.Update());
    EXPECT_EQ(ScenarioTakes(map.world), (std::vector<std::pair<uint32_t, int32_t>>{{2u, 1}}));
    EXPECT_EQ(map.world.OwnItems(u"Rusty_bomb"), 2);
    EXPECT_EQ(outflow->GetInteraction(), nullptr) << "it cannot be used twice";
    EXPECT_TRUE(challenge->IsOutflowDestroyed());
    EXPECT_TRUE(map.world.profile->HasStoryData(C2String(u"pipe_opened")));

    // The outflow script merely reports the destruction to the challenge. The objects are swapped
    // in the challenge's own next update, which is also its last.
    EXPECT_FALSE(challenge->Update()) << "the swap, then the end";
    EXPECT_FALSE(outflow->IsVisible());
    EXPECT_TRUE(broken->IsVisible());
}

TEST(CScriptOutflowInteract, WithoutABombOrWithoutTheChallengeNothingHappensAfterOneUpdate)
{
    SScenarioMap map;
    map.world.GiveOwnItems(u"Rusty_bomb", 1);
    CInteractableObject* outflow = map.places.Interactable(u"outflow", 300.0f, 300.0f);
    {
        // The hero has a bomb here, so the missing challenge is the one reason for failing. The
        // bomb is kept and the outflow stays usable, and the script is gone before the challenge
        // is created below.
        CScriptOutflowInteract use;
        use.SourceActor = outflow;
        use.Activator = map.world.own;
        EXPECT_FALSE(use.Update()) << "no challenge script runs";
        EXPECT_NE(outflow->GetInteraction(), nullptr);
        EXPECT_EQ(map.world.OwnItems(u"Rusty_bomb"), 1);
    }
    map.world.Module().CreateScript(SCRIPTTYPE_BATTLE_SCENARIO_VIZTISZTITO_1);
    CScriptOutflowInteract use;
    use.SourceActor = outflow;
    use.Activator = map.world.second;
    EXPECT_TRUE(use.Update());
    // Now the challenge runs but the user's bag is empty. The master still owns a bomb, which must
    // not stand in for the user's: nothing is taken and the outflow can be tried again.
    AnswerBombs(map.world, 2, SCRIPTTYPE_SCENARIO_OUTFLOW_INTERACT, 0);
    EXPECT_FALSE(use.Update());
    EXPECT_NE(outflow->GetInteraction(), nullptr) << "user 2 has no bomb";
    EXPECT_TRUE(ScenarioTakes(map.world).empty());
}
