// Chapter-3 map devices: the lightning collectors, the two riddle wisps, the
// Tetok bridge, the inventor's guards and the allied wolf pack; and the
// factory's rows for them.
#include "scripts/chapters/CScript_Ch3_Lightning_Collectors.h"
#include "scripts/chapters/CScript_Ch3_Riddle_Wisp_Ink.h"
#include "scripts/chapters/CScript_Ch3_Riddle_Wisp_Urban.h"
#include "scripts/chapters/CScript_Ch3_Tetok_Bridge.h"
#include "scripts/chapters/CScript_Ch3_The_Inventor.h"
#include "scripts/chapters/CScript_Ch3_Werewolf_Company.h"

#include "ai/CSoldierAIBase.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamedata/keywords/SkillEnums.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "navigation/regions/C2Obstacle.h"
#include "scripts/framework/ScriptFactory.h"
#include "scripts/framework/ScriptTypeIds.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "tests/scripts/chapters/support/ChapterTwoPlaces.h"
#include "tests/support/TestAnimationClips.h"
#include "units/components/CComponent.h"
#include "units/components/CComponent_Effect.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/objects/CTerrainGameObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// The tests send this event with the acting hero's id as the number and the used object as the
// pointer.
constexpr E2Event kDevicesInteractionUsed = static_cast<E2Event>(43);

// Hands the script the event alone and leaves the profile untouched, so a test whose script also
// reads the datum from the profile has to add it there itself.
void DevicesStory(CScriptBase& script, const char16_t* name)
{
    script.OnEvent(E2EVENT_STORY_DATA_ADDED, HashName(name), nullptr);
}

// The effects the object shows that are not fading out.
int32_t DevicesShownEffects(CActor& object)
{
    // A null component stays null through the cast, so an object without an effect component
    // counts as showing 0 effects.
    const auto* effects = static_cast<const CComponent_Effect*>(object.GetComponent(COMPONENT_EFFECT));
    int32_t count = 0;
    if (effects != nullptr)
        for (const auto& entry : effects->GetEffects())
            count += entry.second.fadingOut ? 0 : 1;
    return count;
}

bool DevicesHasStory(SideQuestWorld& world, const char16_t* name)
{
    return world.profile->HasStoryDataByHash(HashName(name));
}
} // namespace

TEST(ChapterThreeMapDevices, TheFactoryMakesEachClassByItsIdAndName)
{
    // Each row is checked both ways, from name to id and from id to an object that reports the
    // same id, so a class registered under a neighbour's number fails here.
    const struct
    {
        int32_t id;
        const char16_t* name;
    } rows[] = {{2057, u"battle_ch3_the_inventor"},      {2058, u"battle_ch3_riddle_wisp_ink"},
                {2064, u"battle_ch3_werewolf_company"},  {2066, u"battle_ch3_lightning_collectors"},
                {2067, u"battle_ch3_riddle_wisp_urban"}, {2070, u"battle_ch3_tetok_bridge"},
                {2083, u"battle_scenario_scarecrow"}};
    for (const auto& row : rows)
    {
        EXPECT_EQ(ScriptNameToTypeId(C2String(row.name)), row.id);
        std::unique_ptr<CScriptBase> script(CreateScriptOfType(row.id));
        // Asserted rather than expected, because the next line calls through the pointer.
        ASSERT_NE(script, nullptr) << row.id;
        EXPECT_EQ(script->GetTypeId(), row.id);
    }
}

// Walks four collectors through use, repeated use, completion and a save. The uses come in the
// order 3, 1, 4, 2, so numbering by name and numbering by order of use give different results.
TEST(CScript_Ch3_Lightning_Collectors, UsesSetTheNumberedDataOnceEachAndTheEffectsFollow)
{
    SideQuestWorld world;
    ChapterTwoPlaces places(world);
    std::vector<CInteractableObject*> collectors;
    // Index i holds collector i + 1, so collectors[2] is "Lightning_collector_3" at x = 300.
    for (int32_t n = 1; n <= 4; ++n)
        collectors.push_back(
            places.Interactable(UnitsOf(C2String::FromFormat(u"Lightning_collector_%d", n)), 100.0f * n, 300.0f));
    CInteractableObject* lever = places.Interactable(u"Other_lever", 600.0f, 300.0f);
    CScript_Ch3_Lightning_Collectors script;
    EXPECT_EQ(script.GetSide(), 1);
    EXPECT_TRUE(script.Update());
    for (CInteractableObject* collector : collectors)
        EXPECT_EQ(DevicesShownEffects(*collector), 1) << "every collector on carries its lightning";

    // The event's pointer is untyped, so the object is converted to CActor* first; with several
    // base classes the address of that part can differ from the address of the whole object.
    script.OnEvent(kDevicesInteractionUsed, world.own->id, static_cast<CActor*>(lever));
    EXPECT_FALSE(script.IsRefreshPending()) << "a non-collector causes no refresh";
    EXPECT_TRUE(script.GetTurnedOff().IsEmpty());
    script.OnEvent(kDevicesInteractionUsed, world.own->id, static_cast<CActor*>(collectors[2]));
    EXPECT_TRUE(DevicesHasStory(world, u"Collector3_turnoff")) << "numbered by the list, not the order of use";
    script.OnEvent(kDevicesInteractionUsed, world.own->id, static_cast<CActor*>(collectors[2]));
    EXPECT_EQ(script.GetTurnedOff().GetCount(), 1) << "the same collector twice counts once";
    // The effects are read after Update, because a refresh that an event asks for is carried out
    // there.
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(DevicesShownEffects(*collectors[2]), 0);
    EXPECT_EQ(DevicesShownEffects(*collectors[0]), 1);

    script.OnEvent(kDevicesInteractionUsed, world.own->id, static_cast<CActor*>(collectors[0]));
    script.OnEvent(kDevicesInteractionUsed, world.own->id, static_cast<CActor*>(collectors[3]));
    // Collectors 3, 1 and 4 are off at this point, three of four; the common datum may come with
    // the last one and not before.
    EXPECT_FALSE(DevicesHasStory(world, u"All_collektor_turnoff"));
    script.OnEvent(kDevicesInteractionUsed, world.own->id, static_cast<CActor*>(collectors[1]));
    EXPECT_TRUE(DevicesHasStory(world, u"All_collektor_turnoff"));

    C2ScriptData saved;
    EXPECT_TRUE(script.SaveState(saved));
    CScript_Ch3_Lightning_Collectors loaded;
    loaded.LoadState(saved);
    EXPECT_EQ(loaded.GetTurnedOff().GetCount(), 4);
    // The saved list keeps the order of use, so entry 0 is collector 3, the first one turned off.
    EXPECT_EQ(loaded.GetTurnedOff()[0], HashName(u"Lightning_collector_3"));
    // The first script had no Update after the last three uses, so the zero counts below are read
    // after the loaded script's own first pass over the collectors.
    loaded.Update();
    for (CInteractableObject* collector : collectors)
        EXPECT_EQ(DevicesShownEffects(*collector), 0);
}

// Feeds LoadState records that no normal game would write. No collector object stands in this
// world, so entries are judged by their name hash and not by what the map holds.
TEST(CScript_Ch3_Lightning_Collectors, ALoadedListKeepsOnlyCollectorsOnceAndNoMoreThanFour)
{
    SideQuestWorld world;
    const struct
    {
        // The stored count need not match the entries: -3 keeps nothing, and 2147483647 with one
        // real entry keeps just that one.
        int32_t count;
        std::vector<uint32_t> entries;
        int32_t kept;
    } rows[] = {
        {2, {HashName(u"Lightning_collector_2"), HashName(u"Lightning_collector_2")}, 1},
        {2, {HashName(u"Other_lever"), HashName(u"Lightning_collector_4")}, 1},
        {-3, {HashName(u"Lightning_collector_1")}, 0},
        {2147483647, {HashName(u"Lightning_collector_1")}, 1},
    };
    for (const auto& row : rows)
    {
        C2ScriptData record;
        record.ints.Set(C2String(u"TurnedOffCount"), row.count);
        // The keys count from 0, "TurnedOff_0" and on, and each unsigned hash is stored as a
        // signed int with the same bits.
        for (size_t i = 0; i < row.entries.size(); ++i)
            record.ints.Set(C2String::FromFormat(u"TurnedOff_%d", static_cast<int32_t>(i)),
                            static_cast<int32_t>(row.entries[i]));
        CScript_Ch3_Lightning_Collectors script;
        script.LoadState(record);
        EXPECT_EQ(script.GetTurnedOff().GetCount(), row.kept) << row.count;
        // Holds for the row that keeps nothing too: after a load the effects have to be matched to
        // the list, even to an empty one.
        EXPECT_TRUE(script.IsRefreshPending());
    }
}

// Covers the hostile outcome. The datum that comes first decides: once the attack has begun, the
// reward datum sends no drop and the wisp stays on the map.
TEST(CScript_Ch3_Riddle_Wisp, TheAttackTurnsTheWispAndEndsAndALaterRewardIsIgnored)
{
    SideQuestWorld world;
    CPlayer* neutral = world.battle.AddPlayer(true);
    CSoldier* wisp = world.battle.AddSoldier(neutral, D3DXVECTOR3(400.0f, 400.0f, 0.0f));
    wisp->SetName(C2String(u"Ridle_wisp_ink4"));
    CScript_Ch3_Riddle_Wisp_Ink script;
    EXPECT_EQ(script.GetTypeId(), SCRIPTTYPE_BATTLE_CH3_RIDDLE_WISP_INK);
    DevicesStory(script, u"Wisp3_attack"); // the other wisp's datum
    EXPECT_TRUE(script.Update());
    DevicesStory(script, u"Whisp_2_harc");
    // The player is read from the wisp again instead of through neutral, so the check holds
    // whether the wisp changes owner or its owner changes side.
    EXPECT_TRUE(wisp->GetPlayer()->IsEnemy(world.local)) << "hostile";
    EXPECT_TRUE(wisp->HasSoldierFlag(SOLDIERFLAG_HOLD));
    EXPECT_TRUE(wisp->HasSoldierFlag(SOLDIERFLAG_UNATTACKABLE));
    EXPECT_EQ(DevicesShownEffects(*wisp), 1) << "the fight effect";
    // Dropping the earlier calls makes the empty list below speak for the reward datum alone.
    world.network.calls.clear();
    DevicesStory(script, u"Whisp_2_loot");
    EXPECT_TRUE(world.Calls("Send", EGCM_ADD_LOOT_TO_MAP).empty()) << "the reward after the attack";
    EXPECT_NE(FindPlayerSoldierByName(C2String(u"Ridle_wisp_ink4")), nullptr);
    // A false return from Update means that the script has ended.
    EXPECT_FALSE(script.Update());
}

TEST(CScript_Ch3_Riddle_Wisp, TheRewardDropsOneItemAtTheWispAndRemovesItAndAMissingWispOnlyEnds)
{
    SideQuestWorld world;
    // Set before the datum arrives, because the drop message carries a hash of this path.
    world.profile->CurrentMapPath = C2String(u"Maps\\Urban");
    CPlayer* neutral = world.battle.AddPlayer(true);
    CSoldier* wisp = world.battle.AddSoldier(neutral, D3DXVECTOR3(400.0f, 420.0f, 0.0f));
    wisp->SetName(C2String(u"Ridle_urban_wisp"));
    CScript_Ch3_Riddle_Wisp_Urban script;
    EXPECT_EQ(script.GetTypeId(), SCRIPTTYPE_BATTLE_CH3_RIDDLE_WISP_URBAN);
    world.network.calls.clear();
    DevicesStory(script, u"Wisp3_loot");
    // The drop is expected as soon as the event has been handled; no Update has run yet.
    const auto drops = world.Calls("Send", EGCM_ADD_LOOT_TO_MAP);
    ASSERT_EQ(drops.size(), 1u);
    SGCM_AddLootToMap drop;
    // Reading the message back from its bytes checks what really goes over the network, and the
    // assert keeps the field checks below from running on a record that was not read.
    ASSERT_TRUE(SGCM_AddLootToMap::Read(drops[0].block.data(), static_cast<uint32_t>(drops[0].block.size()), drop));
    EXPECT_EQ(drop.m_Loot.m_Kind, 4);
    // The value field is signed and holds the item's name hash, so it is cast back to unsigned for
    // the comparison.
    EXPECT_EQ(static_cast<uint32_t>(drop.m_Loot.m_Value), HashName(u"galaxis_utikalauz"));
    EXPECT_EQ(drop.m_Position[0], 400.0f);
    // The coordinates differ, 400 and 420, so swapping them would show.
    EXPECT_EQ(drop.m_Position[1], 420.0f);
    EXPECT_EQ(drop.m_MapHash, HashNameLower(u"Maps\\Urban")) << "the map the server finds the realm by";
    EXPECT_EQ(FindPlayerSoldierByName(C2String(u"Ridle_urban_wisp")), nullptr) << "removed";
    // The reward path leaves the sides alone: the wisp's player must not turn hostile.
    EXPECT_FALSE(neutral->IsEnemy(world.local));
    EXPECT_FALSE(script.Update());

    CScript_Ch3_Riddle_Wisp_Ink missing; // no "Ridle_wisp_ink4" on this map
    world.network.calls.clear();
    DevicesStory(missing, u"Whisp_2_loot");
    EXPECT_TRUE(world.Calls("Send", EGCM_ADD_LOOT_TO_MAP).empty());
    EXPECT_FALSE(missing.Update()) << "ends without effect";
}

// Runs twice: once with the datum already in the profile, where the open pose must show at once,
// and once closed, where the opening has to play.
TEST(CScript_Ch3_Tetok_Bridge, TheBridgeFollowsTheDatumFromTheFirstUpdate)
{
    for (const bool openAtLoad : {true, false})
    {
        // Built anew for each pass, so the datum added in one pass cannot reach the next.
        SideQuestWorld world;
        ChapterTwoPlaces places(world);
        CAnimActor::AnimationSet set = TestClips({ANIM_IDLE});
        std::vector<CTerrainGameObject*> parts;
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        for (const char16_t* name : {u"Tetok_hid", u"BridgeAnim"})
        {
            auto* part =
                new CTerrainGameObject(0, 0, HashName(name), 0, identity, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
            part->SetModel(0, &set);
            places.Objects().GetTerrainObjects().Set(HashName(name), part);
            parts.push_back(part);
        }
        C2Obstacle* bridge = world.battle.AddObstacle({{300.0f, 300.0f}, {320.0f, 300.0f}, {320.0f, 320.0f}});
        // The obstacle and the two animated objects are separate things under different names, and
        // the script has to keep them in step.
        bridge->m_nNameHash = static_cast<int32_t>(HashName(u"Bridge"));
        bridge->m_bSwitchable = true;
        // The profile alone gets the datum here, with no event, so the script has to look it up
        // itself at its first Update.
        if (openAtLoad)
            world.profile->AddStoryData(C2String(u"tetok_hid_open"), false, true);

        CScript_Ch3_Tetok_Bridge script;
        // The record is empty: what the bridge shows is derived from the story datum and needs no
        // saved value.
        script.LoadState(C2ScriptData());
        EXPECT_TRUE(script.Update());
        EXPECT_EQ(script.GetShownState(), openAtLoad ? 1 : 0);
        // The obstacle is active exactly while the bridge is closed.
        EXPECT_EQ(bridge->m_bActive, !openAtLoad);
        const float end = parts[0]->GetFrame();
        if (openAtLoad)
        {
            EXPECT_GT(end, 0.0f) << "the end pose at once";
            EXPECT_EQ(parts[1]->GetFrame(), end);
            // The steps below start from a closed bridge, so the open pass stops here.
            continue;
        }
        EXPECT_EQ(end, 0.0f) << "closed: the first frame";
        DevicesStory(script, u"another_datum");
        EXPECT_FALSE(script.IsRefreshPending()) << "other data cause no work";
        // The profile holds the datum and the event tells the script of it; the helper does not
        // add it to the profile, so both calls are made.
        world.profile->AddStoryData(C2String(u"tetok_hid_open"), false, true);
        DevicesStory(script, u"tetok_hid_open");
        EXPECT_TRUE(script.Update());
        // Unlike the loaded case, which jumps to the end pose, a datum that arrives during play
        // starts the clip at frame 0, and the call below moves it on.
        EXPECT_EQ(parts[1]->GetFrame(), 0.0f) << "the opening plays from its start";
        parts[1]->Update(100.0f);
        EXPECT_GT(parts[1]->GetFrame(), 0.0f);
        EXPECT_FALSE(bridge->m_bActive);
    }
}

// The guards are reached through their player's name, and a guard that died before the fight has
// to be left out of the release.
TEST(CScript_Ch3_The_Inventor, TheFightReleasesTheLivingGuardsOnly)
{
    SideQuestWorld world;
    CScript_Ch3_The_Inventor script;
    // Comes before the player exists and must leave the script able to act on the same datum
    // later.
    DevicesStory(script, u"Inventor_fight"); // no guards' player: nothing
    CPlayer* guards = world.battle.AddPlayer(true);
    guards->SetName(C2String(u"INACTIVE_guards"));
    std::vector<CSoldier*> guard;
    for (float x : {300.0f, 340.0f})
    {
        guard.push_back(world.battle.AddSoldier(guards, D3DXVECTOR3(x, 300.0f, 0.0f)));
        guard.back()->SetSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE, true, -1.0f, false);
        guard.back()->SetSoldierFlag(SOLDIERFLAG_UNTARGETTABLE, true, -1.0f, false);
    }
    guard[1]->Die(nullptr, 0);
    DevicesStory(script, u"Another_fight");
    EXPECT_TRUE(guard[0]->HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE));
    for (int32_t pass = 0; pass < 2; ++pass) // a second time repeats harmlessly
    {
        DevicesStory(script, u"Inventor_fight");
        EXPECT_FALSE(guard[0]->HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE));
        EXPECT_FALSE(guard[0]->HasSoldierFlag(SOLDIERFLAG_UNTARGETTABLE));
        EXPECT_TRUE(guard[1]->HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE)) << "a dead guard keeps its flags";
    }
    EXPECT_TRUE(script.Update());
}

// Follows the pack through its start, growth, territory and the boss's death. Growth needs the
// start datum and a living boss besides the elapsed time, and each condition is taken away once.
TEST(CScript_Ch3_Werewolf_Company, ThePackFollowsTheTerritoryAndGrowsEveryThreeMinutesWhileTheBossLives)
{
    SideQuestWorld world;
    ChapterTwoPlaces places(world);
    places.Dummy(u"spawn_werewolf", 800.0f, 800.0f);
    world.types.Add(u"ally_werewolf");
    CPlayer* pack = world.battle.AddPlayer(true);
    pack->SetName(C2String(u"allyfarkasok"));
    std::vector<CSoldier*> wolves;
    for (int32_t i = 0; i < 4; ++i)
    {
        wolves.push_back(world.battle.AddMelee(pack, D3DXVECTOR3(600.0f + 30.0f * i, 600.0f, 0.0f)));
        // The checks below read the follow target from the AI controller, so each wolf needs one.
        SetSoldierAI(wolves.back(), 24);
        ASSERT_NE(wolves.back()->GetAIController(), nullptr);
        wolves.back()->SetSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE, true, -1.0f, false);
    }
    wolves[0]->SetName(C2String(u"Ally_Wolf_Boss"));

    CScript_Ch3_Werewolf_Company script;
    // 181000 ms is one second more than three minutes, so the unchanged count below is due to the
    // missing start datum and not to the clock.
    world.battle.RunUnitFrame(181000.0f);
    const int32_t before = world.battle.Entities()->GetSoldiers().GetCount();
    script.Update();
    EXPECT_EQ(world.battle.Entities()->GetSoldiers().GetCount(), before) << "nothing before \"Attack_together\"";

    DevicesStory(script, u"Attack_together");
    EXPECT_FALSE(wolves[1]->HasSoldierFlag(SOLDIERFLAG_UNCONTROLLABLE));
    // The boss counts as a member, which is why his death later brings the pack from 5 back to 4.
    EXPECT_EQ(script.GetPack().GetCount(), 4);
    // The events below pass the bare pointer, so this local keeps the trigger alive until the
    // leaving event has been handled.
    const auto territory = places.Trigger(u"Werewolf_territory", world.second);
    script.OnEvent(E2EVENT_TRIGGER_ENTERED, HashName(u"Werewolf_territory"), territory.get());
    // One Update has two results here: the due wolf joins, and the pack gets the hero in the
    // territory as its follow target.
    script.Update();
    // Asserted because entry 4 is read below.
    ASSERT_EQ(script.GetPack().GetCount(), 5) << "four members at more than three minutes: one joins";
    EXPECT_EQ(world.battle.Entities()->GetSoldiers().GetCount(), before + 1);
    CSoldier* joined = world.battle.Entities()->GetSoldier(script.GetPack()[4]);
    ASSERT_NE(joined, nullptr);
    // The wolf need not stand exactly on the dummy, hence the 60 units of room.
    EXPECT_NEAR(joined->GetPosition().x, 800.0f, 60.0f) << "at \"spawn_werewolf\"";
    EXPECT_TRUE(joined->GetName() == C2String(u"ally_werewolf")) << "named by its type";
    EXPECT_EQ(joined->GetPlayer(), pack);
    EXPECT_EQ(wolves[2]->GetAIController()->GetFollowId(), world.second->id);
    script.OnEvent(E2EVENT_TRIGGER_LEFT, HashName(u"Werewolf_territory"), territory.get());
    script.Update();
    EXPECT_EQ(wolves[2]->GetAIController()->GetFollowId(), 0u) << "leaving clears the target";

    wolves[0]->Die(nullptr, 0); // the boss: its death event reaches the script
    EXPECT_FALSE(script.AreReinforcementsOn());
    EXPECT_EQ(script.GetPack().GetCount(), 4);
    // Another 181 seconds pass, enough for a further wolf if the boss lived. The soldiers are
    // counted after this frame, so a difference could come from the script's Update alone.
    world.battle.RunUnitFrame(181000.0f);
    const int32_t later = world.battle.Entities()->GetSoldiers().GetCount();
    script.Update();
    EXPECT_EQ(world.battle.Entities()->GetSoldiers().GetCount(), later) << "none after the boss";

    C2ScriptData saved;
    script.SaveState(saved);
    CScript_Ch3_Werewolf_Company loaded;
    loaded.LoadState(saved);
    EXPECT_TRUE(loaded.IsStarted());
    EXPECT_FALSE(loaded.AreReinforcementsOn());
    EXPECT_EQ(loaded.GetLastReinforcement(), script.GetLastReinforcement());
    // The two flags and the time survive the save, while the member list does not: a loaded pack
    // begins empty.
    EXPECT_TRUE(loaded.GetPack().IsEmpty());
}

// The saved time of 2000000000 ms lies far beyond a clock of about ten seconds. Kept as it is, it
// would make the elapsed time negative and hold wolves back for weeks, so the load replaces it
// with the current time.
TEST(CScript_Ch3_Werewolf_Company, ALoadedTimeAheadOfTheClockWaitsOneInterval)
{
    SideQuestWorld world;
    ChapterTwoPlaces places(world);
    places.Dummy(u"spawn_werewolf", 800.0f, 800.0f);
    world.types.Add(u"ally_werewolf");
    CPlayer* pack = world.battle.AddPlayer(true);
    pack->SetName(C2String(u"allyfarkasok"));
    world.battle.RunUnitFrame(10000.0f);
    C2ScriptData record;
    record.ints.Set(C2String(u"LastSpawnTime"), 2000000000);
    record.ints.Set(C2String(u"Started"), 1);
    record.ints.Set(C2String(u"SpawnWolfs"), 1);
    CScript_Ch3_Werewolf_Company script;
    script.LoadState(record);
    EXPECT_EQ(script.GetLastReinforcement(), ScriptGameTimeMs());
    script.Update();
    EXPECT_TRUE(script.GetPack().IsEmpty()) << "not at once";
    // With 181000 ms since the replaced time, the interval of 180000 ms is over, and one wolf
    // joins even though the pack is empty.
    world.battle.RunUnitFrame(181000.0f);
    script.Update();
    EXPECT_EQ(script.GetPack().GetCount(), 1);
}
