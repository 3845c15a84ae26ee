// Chapter-2 cutscenes: the bridge controller machine (its scenery after a
// load, its skip on every machine, its outposts), the behemoths' march and
// the electriferous behemoth's fight.
#include "scripts/chapters/CScript_Ch2_Behemots_Cutscene.h"
#include "scripts/chapters/CScript_Ch2_Kill_the_Beast.h"
#include "scripts/chapters/CScript_Ch2_Kill_the_Beast_Bridge.h"

#include "ai/CAISquad.h"
#include "ai/CSoldierAIBase.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "navigation/regions/C2Obstacle.h"
#include "tests/scripts/chapters/support/ChapterTwoPlaces.h"
#include "tests/scripts/chapters/support/RecordingCutscene.h"
#include "ui/CPoiData.h"
#include "units/hero/CHero.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/objects/CTerrainGameObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

using side_quest_world::ScriptBlock;

namespace
{
// A terrain object of the name with one clip of type 0 (500 frames).
CTerrainGameObject* CutscenePlaceBridge(ChapterTwoPlaces& places, CAnimActor::AnimationSet& set, const char16_t* name)
{
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // The same hash names the object itself and serves as its key among the terrain objects, so a
    // lookup by name finds it either way.
    const uint32_t hash = HashName(name);
    auto* bridge = new CTerrainGameObject(0, 0, hash, 0, identity, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(1, 1, 1));
    bridge->SetModel(0, &set);
    places.Objects().GetTerrainObjects().Set(hash, bridge);
    return bridge;
}

// Adds a square of 10 by 10 units starting at x, so two obstacles with different x do not overlap.
// It is named and switchable, so that a script can find it and turn it off.
C2Obstacle* CutscenePlaceObstacle(SideQuestWorld& world, const char16_t* name, float x)
{
    C2Obstacle* obstacle =
        world.battle.AddObstacle({D3DXVECTOR2(x, 0), D3DXVECTOR2(x + 10, 0), D3DXVECTOR2(x + 10, 10), D3DXVECTOR2(x, 10)});
    obstacle->m_nNameHash = static_cast<int32_t>(HashName(name));
    obstacle->m_bSwitchable = true;
    return obstacle;
}

// Builds a saved game that holds nothing but the state; whatever else a script loads falls back to
// its defaults.
C2ScriptData CutsceneStateRecord(int32_t state)
{
    C2ScriptData record;
    record.ints.Set(C2String(u"ScriptState"), state);
    return record;
}

// The squad records the unit by its id. The AI controller is set before that, so the unit joins
// ready to take orders.
CSoldier* CutsceneSquadMember(SideQuestWorld& world, CPlayer* player, CAISquad& squad, float x, float y)
{
    CSoldier* unit = world.battle.AddSoldier(player, D3DXVECTOR3(x, y, 0.0f));
    unit->SetAIController(new CSoldierAIBase(unit));
    squad.AddSoldier(unit->id);
    return unit;
}
} // namespace

// State 12 lies after the whole scene, so a single Update must set up the finished scenery. A
// second script on the same map then has to put everything back for a new game.
TEST(CScript_Ch2_Kill_the_Beast_Bridge, AGameLoadedInState12ShowsTheEndAtOnce)
{
    SideQuestWorld world;
    ChapterTwoPlaces places(world);
    CAnimActor::AnimationSet set;
    S2AnimationDescriptor clip;
    clip.nAnimationType = static_cast<E2AnimationType>(0);
    clip.nLength = 100;
    set[static_cast<E2AnimationType>(0)].Add(clip);
    CTerrainGameObject* bridges[] = {CutscenePlaceBridge(places, set, u"Enemy_bridge_1_1"),
                                     CutscenePlaceBridge(places, set, u"Enemy_bridge_1_2"),
                                     CutscenePlaceBridge(places, set, u"Enemy_bridge_2")};
    // One obstacle, "Enemy_bridge_1", stands for the two animated halves 1_1 and 1_2, while the
    // second bridge uses the same name for its object and its obstacle.
    C2Obstacle* first = CutscenePlaceObstacle(world, u"Enemy_bridge_1", 0.0f);
    C2Obstacle* second = CutscenePlaceObstacle(world, u"Enemy_bridge_2", 50.0f);
    CInteractableObject* good = places.Interactable(u"Bridge_machine_good", 100.0f, 100.0f, false);
    CInteractableObject* wreck = places.Interactable(u"Bridge_machine_wreck", 100.0f, 100.0f, false);
    // The wreck begins hidden and the whole machine visible, the opposite of the end state, so
    // both have to be switched by the script.
    wreck->SetVisible(false);
    places.Interactable(u"Bridge_machine_controller", 100.0f, 120.0f);

    CScript_Ch2_Kill_the_Beast_Bridge script;
    script.LoadState(CutsceneStateRecord(12));
    EXPECT_EQ(script.GetState(), 12);
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetSceneryStage(), 2);
    for (CTerrainGameObject* bridge : bridges)
    {
        EXPECT_EQ(bridge->GetFrame(), 499.0f) << "the end pose without playing";
        // Time passes and the frame stays at 499, the last of 500 counted from 0: the pose is
        // held, and no clip is running.
        bridge->Update(1000.0f);
        EXPECT_EQ(bridge->GetFrame(), 499.0f);
    }
    EXPECT_FALSE(first->m_bActive);
    EXPECT_FALSE(second->m_bActive);
    EXPECT_FALSE(good->IsVisible());
    EXPECT_TRUE(wreck->IsVisible());

    // A fresh game: first pose, obstacles on, the machine whole.
    CScript_Ch2_Kill_the_Beast_Bridge fresh;
    // The fresh script runs on the scenery the first one left open, so its first Update must also
    // close the bridges instead of assuming that they are closed.
    EXPECT_TRUE(fresh.Update());
    EXPECT_EQ(fresh.GetSceneryStage(), 0);
    EXPECT_EQ(bridges[0]->GetFrame(), 0.0f);
    EXPECT_TRUE(first->m_bActive);
    EXPECT_TRUE(good->IsVisible());
    EXPECT_FALSE(wreck->IsVisible());
}

// States 0 to 12 are in range, and 1 is the one inside that range that may not be resumed. 13 is
// the first value past the end, while -1 and 0x7FFFFFFF test both far sides.
TEST(CScript_Ch2_Kill_the_Beast_Bridge, LoadedStatesOutsideTheTableAndTheUnusedOneStartOver)
{
    struct Case
    {
        int32_t saved;
        int32_t loaded;
    };
    const Case cases[] = {{0, 0}, {1, 0}, {5, 5}, {12, 12}, {13, 0}, {-1, 0}, {0x7FFFFFFF, 0}};
    for (const Case& c : cases)
    {
        CScript_Ch2_Kill_the_Beast_Bridge script;
        script.LoadState(CutsceneStateRecord(c.saved));
        EXPECT_EQ(script.GetState(), c.loaded) << c.saved;
    }
}

// Checks the two roles apart: the realm master changes the state itself, while a user's machine
// can do no more than ask for it.
TEST(CScript_Ch2_Kill_the_Beast_Bridge, OnlyTheFirstCameraPathIsSkippedAndAUsersSkipGoesToTheMaster)
{
    // The realm master: Escape in state 3 moves on to 4; in 5 it is not consumed.
    {
        SideQuestWorld world({"Bridge_controller_machine"});
        CRecordingCutscene window(*world.battle.Battle());
        // Empties the module first, so the script created next is the one that a user's message
        // reaches.
        world.Module().Clear();
        auto* script = static_cast<CScript_Ch2_Kill_the_Beast_Bridge*>(
            world.Module().CreateScript(SCRIPTTYPE_BATTLE_CH2_KILL_THE_BEAST_BRIDGE));
        ASSERT_NE(script, nullptr);
        script->SetState(3);
        EXPECT_TRUE(script->SkipCutscene());
        EXPECT_EQ(script->GetState(), 4);
        script->SetState(5);
        // The return value tells whether the key was consumed; false leaves Escape to others and
        // must go with an unchanged state.
        EXPECT_FALSE(script->SkipCutscene());
        EXPECT_EQ(script->GetState(), 5);

        // A user's skip arrives: taken in state 3 only.
        const auto skip = ScriptBlock(SCRIPTTYPE_BATTLE_CH2_KILL_THE_BEAST_BRIDGE, u"SkipCutscene", {});
        world.FromUser(2, skip);
        EXPECT_EQ(script->GetState(), 5) << "refused outside the skippable state";
        script->SetState(3);
        world.FromUser(2, skip);
        EXPECT_EQ(script->GetState(), 4);
        // A user may not set the state or the hero itself.
        world.FromUser(2, ScriptBlock(SCRIPTTYPE_BATTLE_CH2_KILL_THE_BEAST_BRIDGE, u"ScriptState", {12}));
        world.FromUser(2, ScriptBlock(SCRIPTTYPE_BATTLE_CH2_KILL_THE_BEAST_BRIDGE, u"HeroID", {77}));
        // Both messages would be valid coming from the master. From a user they are dropped, so
        // the state stays at 4 and the hero does not become 77.
        EXPECT_EQ(script->GetState(), 4);
        EXPECT_NE(script->GetHeroId(), 77u);
    }
    // A user's machine: the skip is consumed and sent to the realm master.
    {
        // The third argument makes this machine an ordinary user's instead of the realm master's.
        SideQuestWorld world({}, {}, false);
        CScript_Ch2_Kill_the_Beast_Bridge script;
        script.SetState(3);
        world.network.calls.clear();
        EXPECT_TRUE(script.SkipCutscene());
        EXPECT_EQ(script.GetState(), 3) << "the master moves on and tells everyone";
        // On its way to the realm master (directly or through the server).
        const std::u16string key = u"SkipCutscene";
        // The text is searched as raw bytes, two for each char16_t, so the message is found
        // whatever header a route puts in front of it.
        const auto* keyBytes = reinterpret_cast<const uint8_t*>(key.data());
        int32_t carrying = 0;
        for (const auto& call : world.network.calls)
            if (std::search(call.block.begin(), call.block.end(), keyBytes, keyBytes + key.size() * 2) !=
                call.block.end())
                ++carrying;
        // Exactly one call may carry the request: none would lose the skip, and a second one would
        // be a repeat.
        EXPECT_EQ(carrying, 1);
    }
}

// Fixes the byte layout of a script message by hand, independent of the helper the other tests
// use. The whole message has 28 bytes, 24 up to the terminator and 4 for the value.
TEST(CScript_Ch2_Kill_the_Beast_Bridge, AMessageWrittenByteByByteSetsTheHeroAndCutOnesChangeNothing)
{
    SideQuestWorld world;
    CScript_Ch2_Kill_the_Beast_Bridge script;
    // {int16 537, int32 2039, C2String "HeroID" (int32 length 6, six UTF-16
    // units and a 0 unit), int32 41}
    std::vector<uint8_t> block = {0x19, 0x02, 0xF7, 0x07, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00};
    for (char16_t unit : std::u16string(u"HeroID"))
    {
        // The low byte comes first, so 'H' becomes 0x48 0x00.
        block.push_back(static_cast<uint8_t>(unit & 0xFF));
        block.push_back(static_cast<uint8_t>(unit >> 8));
    }
    block.push_back(0x00); // the terminator of the wide text
    block.push_back(0x00);
    const std::vector<uint8_t> value = {0x29, 0x00, 0x00, 0x00};
    // Runs over each length from 0 to 27, so it cuts inside every field, including the last byte
    // of the value. The full 28 bytes are sent after the loop.
    for (size_t cut = 0; cut < block.size() + value.size(); ++cut)
    {
        std::vector<uint8_t> whole = block;
        whole.insert(whole.end(), value.begin(), value.end());
        whole.resize(cut);
        script.OnScriptMessage(whole.data(), static_cast<uint32_t>(whole.size()));
        // The script is reused for every cut, so a single partly applied message would also show
        // in the checks that follow.
        EXPECT_EQ(script.GetHeroId(), 0u) << "cut at " << cut;
        EXPECT_EQ(script.GetState(), 0);
    }
    block.insert(block.end(), value.begin(), value.end());
    script.OnScriptMessage(block.data(), static_cast<uint32_t>(block.size()));
    EXPECT_EQ(script.GetHeroId(), 41u);
}

// Two of the six outposts have squads. They are wiped out one after the other to show that each
// loses its own point, and that the story datum waits for the second.
TEST(CScript_Ch2_Kill_the_Beast_Bridge, AWipedOutpostLosesItsPointAndTheLastSetsTheStoryData)
{
    SideQuestWorld world;
    ChapterTwoPlaces places(world);
    CPlayer* enemies = world.battle.AddPlayer(true);
    CEntityManager* entities = CMainCore::FindEntityManager();
    CAISquad* first = entities->CreateSquad();
    first->SetName(C2String(u"Outpost_1"));
    CAISquad* second = entities->CreateSquad();
    // Written in capitals although the point is looked up under the hash of the lower-case name,
    // so the outpost must be matched without regard to case.
    second->SetName(C2String(u"OUTPOST_2"));
    CSoldier* a = CutsceneSquadMember(world, enemies, *first, 100.0f, 100.0f);
    CSoldier* b = CutsceneSquadMember(world, enemies, *first, 200.0f, 300.0f);
    CSoldier* c = CutsceneSquadMember(world, enemies, *second, 500.0f, 500.0f);
    CScript_Ch2_Kill_the_Beast_Bridge script;
    script.LoadState(CutsceneStateRecord(12));
    script.Update();
    EXPECT_FALSE(script.GetOutpostCheck());
    const uint32_t keyOne = HashNameLower(u"Outpost_1");
    const uint32_t keyTwo = HashNameLower(u"Outpost_2");
    // Asserted before Get is called for the key. The reference taken from it is used before the
    // point is removed further down.
    ASSERT_TRUE(world.profile->GetPois().Contains(keyOne));
    ASSERT_TRUE(world.profile->GetPois().Contains(keyTwo));
    const CPoiData& point = world.profile->GetPois().Get(keyOne);
    EXPECT_EQ(point.Type, 13u);
    // The members stand at (100, 100) and (200, 300), so the average is (300 / 2, 400 / 2) = (150,
    // 200).
    EXPECT_EQ(point.Position.x, 150.0f) << "the members' average";
    EXPECT_EQ(point.Position.y, 200.0f);
    // Indices 0 and 1 are the outposts with squads; 2 to 5 have none and must not hold up the
    // story datum.
    for (int32_t n = 0; n < 6; ++n)
        EXPECT_EQ(script.GetOutposts()[n].done, n >= 2) << "outposts without a squad are done at once";

    a->Die(nullptr, 0);
    b->Die(nullptr, 0);
    script.OnEvent(E2EVENT_SQUAD_GONE, first->id, nullptr);
    // The event merely notes that a check is due; the point is removed in the Update that follows.
    EXPECT_TRUE(script.GetOutpostCheck());
    script.Update();
    EXPECT_FALSE(world.profile->GetPois().Contains(keyOne));
    EXPECT_TRUE(world.profile->GetPois().Contains(keyTwo));
    EXPECT_FALSE(world.profile->HasStoryData(C2String(u"Kill_the_beast_outpost_killed")));

    c->Die(nullptr, 0);
    script.OnEvent(E2EVENT_SQUAD_GONE, second->id, nullptr);
    script.Update();
    EXPECT_FALSE(world.profile->GetPois().Contains(keyTwo));
    EXPECT_TRUE(world.profile->HasStoryData(C2String(u"Kill_the_beast_outpost_killed")));
    // With every outpost done the same event no longer asks for a check.
    script.OnEvent(E2EVENT_SQUAD_GONE, second->id, nullptr);
    EXPECT_FALSE(script.GetOutpostCheck()) << "later squad ends are ignored";
}

// The two beasts stand at x = 100 and 110, so their middle is 105 and their offsets are -5 and +5.
// Around the dummy at 500 that gives the targets 495 and 505.
TEST(CScript_Ch2_Behemots_Cutscene, TheSquadKeepsItsShapeAroundTheDummyAndOnlyThePathIsSkipped)
{
    SideQuestWorld world;
    ChapterTwoPlaces places(world);
    CRecordingCutscene window(*world.battle.Battle());
    places.Dummy(u"idegyertek_behemotok", 500.0f, 500.0f);
    CPlayer* beasts = world.battle.AddPlayer(true);
    CAISquad* squad = CMainCore::FindEntityManager()->CreateSquad();
    squad->SetName(C2String(u"Behemotok"));
    CSoldier* left = CutsceneSquadMember(world, beasts, *squad, 100.0f, 100.0f);
    CSoldier* right = CutsceneSquadMember(world, beasts, *squad, 110.0f, 100.0f);

    CScript_Ch2_Behemots_Cutscene script;
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), 1);
    EXPECT_FALSE(script.SkipCutscene()) << "Escape outside state 3 is not consumed";
    script.OnEvent(E2EVENT_STORY_DATA_ADDED, HashName(u"most_gyertek_behemotok"), nullptr);
    EXPECT_EQ(script.GetState(), 2);
    EXPECT_EQ(window.owner, &script);
    // Asserted because back() on an empty vector is undefined.
    ASSERT_FALSE(window.fades.empty());
    EXPECT_EQ(window.fades.back().mode, 1);
    EXPECT_EQ(window.fades.back().durationMs, 500.0f);
    script.Update();
    EXPECT_EQ(script.GetState(), 2) << "the fade runs";
    // The recording window does not finish a fade by itself, so the test ends it by hand; until
    // then the script has to stay in state 2.
    window.fadeMode = 0;
    script.Update();
    // No camera path file here: the master moves on to 4 at once, and the squad marches all the same.
    EXPECT_EQ(script.GetState(), 4);
    EXPECT_EQ(left->GetCommand().Kind, SBattleCommand::KIND_MOVE);
    EXPECT_EQ(left->GetCommand().Point.x, 495.0f);
    EXPECT_EQ(right->GetCommand().Point.x, 505.0f);
    EXPECT_EQ(right->GetCommand().Point.y, 500.0f);
    EXPECT_FALSE(script.SkipCutscene());

    // A game loaded during the path (no entry actions run): Escape ends it.
    script.LoadState(CutsceneStateRecord(3));
    EXPECT_TRUE(script.SkipCutscene());
    EXPECT_EQ(script.GetState(), 4);
    window.fadeMode = 0;
    script.Update();
    EXPECT_EQ(script.GetState(), 5);
    EXPECT_FALSE(window.IsVisible());
    EXPECT_FALSE(script.Update()) << "finished";
}

// Takes the fight from the trigger to the end of the script, checking each state on the way: 2 on
// entering, then 3, 4 while the behemoth lives, 5 after its death and 6 at the finish.
TEST(CScript_Ch2_Kill_the_Beast, AHeroThatStopsAttackingIsOrderedAgainWhileTheBehemothLives)
{
    SideQuestWorld world({"Lair_is_under_attack"});
    ChapterTwoPlaces places(world);
    CPlayer* beasts = world.battle.AddPlayer(true);
    CSoldier* behemoth = world.battle.AddSoldier(beasts, D3DXVECTOR3(400.0f, 100.0f, 0.0f));
    behemoth->SetName(C2String(u"Electriferous_Behemoth"));
    CAISquad* elite = CMainCore::FindEntityManager()->CreateSquad();
    elite->SetName(C2String(u"Fulmigatis_elit_beasts"));
    // The two beasts are placed so that their nearest heroes differ, which a shared target for the
    // whole squad could not satisfy.
    CSoldier* nearSecond = CutsceneSquadMember(world, beasts, *elite, 160.0f, 120.0f);
    CSoldier* nearThird = CutsceneSquadMember(world, beasts, *elite, 210.0f, 120.0f);
    auto trigger = places.Trigger(u"Fulmigatis_beasts_location", world.own);

    CScript_Ch2_Kill_the_Beast script;
    script.OnEvent(E2EVENT_TRIGGER_ENTERED, HashName(u"Fulmigatis_beasts_location"), trigger.get());
    EXPECT_EQ(script.GetHeroId(), world.own->id);
    EXPECT_EQ(script.GetState(), 2);
    script.Update();
    EXPECT_EQ(script.GetState(), 3);
    EXPECT_TRUE(script.SkipCutscene());
    // Removes the banters before the Update that has to reach state 4, so none of them is left to
    // wait for.
    world.Banters().Clear();
    script.Update();
    EXPECT_EQ(script.GetState(), 4);
    // The behemoth is down to a health of 1 when the hero gets the attack order.
    EXPECT_EQ(behemoth->GetHealth(), 1.0f);
    EXPECT_EQ(world.own->GetCommand().Kind, SBattleCommand::KIND_ATTACK);

    *world.own->GetCurrentCommand() = SBattleCommand();
    // The hero's command was just replaced by an empty one, as if he had stopped, and one Update
    // must give the order again.
    script.Update();
    EXPECT_EQ(world.own->GetCommand().Kind, SBattleCommand::KIND_ATTACK) << "ordered again";
    EXPECT_EQ(world.own->GetCommand().Target, SIDHolder(behemoth->kind, behemoth->id));

    behemoth->Die(world.own, 0);
    script.Update();
    EXPECT_EQ(script.GetState(), 5);
    // Each elite beast attacks its own nearest hero.
    EXPECT_EQ(nearSecond->GetCommand().Target, SIDHolder(world.second->kind, world.second->id));
    EXPECT_EQ(nearThird->GetCommand().Target, SIDHolder(world.third->kind, world.third->id));
    script.Update();
    EXPECT_EQ(script.GetState(), 6);
    EXPECT_FALSE(script.Update());
}

// Each of six cutscene scripts is brought to a state in which it owns the window and is then
// deleted through the module, so its clean-up on deletion is what has to clear the owner.
TEST(ChapterTwoCutscenes, AScriptDeletedByARealmStateLeavesNoOwnerInTheWindow)
{
    // The realm state a new realm master hands over may clear a script while
    // its cutscene shows; the window's skip must not call into it afterwards.
    struct Case
    {
        int32_t typeId;
        // The state that makes this script take the window; it differs from script to script.
        uint32_t shownState;
    };
    const Case cases[] = {
        {SCRIPTTYPE_BATTLE_CH2_KILL_THE_BEAST_BRIDGE, 2}, {SCRIPTTYPE_BATTLE_CH2_INK_MONSTER, 1},
        {SCRIPTTYPE_BATTLE_CH2_BEGGAR_KING, 1},           {SCRIPTTYPE_BATTLE_CH2_BEHEMOTS_CUTSCENE, 2},
        {SCRIPTTYPE_BATTLE_CH2_FIRST_MEET_VLADOS, 1},     {SCRIPTTYPE_BATTLE_CH2_KILL_THE_BEAST, 2},
    };
    for (const Case& c : cases)
    {
        SideQuestWorld world;
        CRecordingCutscene window(*world.battle.Battle());
        // Created in the module and not as a local, because the records below act on the module's
        // scripts and delete this one.
        CScriptBase* script = world.Module().CreateScript(c.typeId);
        ASSERT_NE(script, nullptr) << c.typeId;
        const std::vector<uint8_t> block = ScriptBlock(c.typeId, u"ScriptState", {c.shownState});
        script->OnScriptMessage(block.data(), static_cast<uint32_t>(block.size()));
        // Makes sure that the window was really taken; without this the null owner at the end
        // would prove nothing.
        EXPECT_EQ(window.owner, script) << c.typeId;
        A2Array<C2ScriptData> records;
        C2ScriptData cleared;
        cleared.scriptName = ScriptTypeIdToName(static_cast<ESCRIPTTYPEID>(c.typeId));
        // A record without a state stands for a script that is no longer present in the realm,
        // which makes the module remove its own copy.
        cleared.hasState = false;
        records.Add(cleared);
        world.Module().ApplyScriptRecords(records, EScriptRecordApply::RealmState);
        // The script pointer is dangling from here on, so the check asks the module by type id,
        // and the owner is compared with null alone.
        EXPECT_EQ(world.Module().FindScript(c.typeId), nullptr) << c.typeId;
        EXPECT_EQ(window.owner, nullptr) << c.typeId;
    }
}
