// The cutscenes at the end of chapter 2: Videv and Gaspar in the lair (and a
// user's skip through the realm master), the soldiers at the second water
// purifier, the orichalcum shipment, the shopkeeper and Vlados's visit.
#include "scripts/chapters/CScript_Ch2_Soldiers_Cutscene.h"
#include "scripts/chapters/CScript_Ch2_TheOrichalcumShipment.h"
#include "scripts/chapters/CScript_Ch2_The_Shopkeeper.h"
#include "scripts/chapters/CScript_Ch2_Videv_and_Gaspar.h"
#include "scripts/chapters/CScript_Ch2_VisitorInLair.h"

#include "ai/CAISquad.h"
#include "ai/CSoldierAIBase.h"
#include "gamedata/state/C2ScriptData.h"
#include "gamelogic/GameEvents.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "tests/scripts/chapters/support/ChapterTwoPlaces.h"
#include "tests/scripts/chapters/support/RecordingCutscene.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using side_quest_world::ScriptBlock;

namespace
{
// The scripts look their actors up by name, so a unit without the right name stays out of the
// scene.
CSoldier* ScenesNamed(SideQuestWorld& world, CPlayer* player, const char16_t* name, float x, float y)
{
    CSoldier* unit = world.battle.AddSoldier(player, D3DXVECTOR3(x, y, 0.0f));
    unit->SetName(C2String(name));
    return unit;
}

// Looks at the unit's present command, so a later order replaces an earlier one. The coordinates
// are compared exactly, which suits the whole numbers used for the marks.
bool ScenesMovedTo(CSoldier* unit, float x, float y)
{
    return unit->GetCommand().Kind == SBattleCommand::KIND_MOVE && unit->GetCommand().Point.x == x &&
           unit->GetCommand().Point.y == y;
}

// Blocks on their way whose bytes carry the key.
int32_t ScenesCarrying(SideQuestWorld& world, const char16_t* key)
{
    // The key is searched as raw UTF-16 bytes, two for each character, as it lies in memory. A
    // block counts once however often it holds the key, and a longer name that contains the key
    // counts too.
    const std::u16string text = key;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    int32_t count = 0;
    for (const auto& call : world.network.calls)
        if (std::search(call.block.begin(), call.block.end(), bytes, bytes + text.size() * 2) != call.block.end())
            ++count;
    return count;
}
} // namespace

TEST(CScript_Ch2_Videv_and_Gaspar, TheRomanisWalkToTheirMarksAndEscapeEndsOnlyTheBanter)
{
    SideQuestWorld world({"Videv_and_Gaspar"});
    ChapterTwoPlaces places(world);
    CRecordingCutscene window(*world.battle.Battle());
    places.Dummy(u"Romanis_cutscene_Kelmoth", 400.0f, 400.0f);
    places.Dummy(u"Romanis_cutscene_Videv", 440.0f, 400.0f);
    // No mark for Gaspar: he stays, the banter plays all the same.
    CSoldier* videv = ScenesNamed(world, world.local, u"Videv_in_lair", 600.0f, 600.0f);
    CSoldier* gaspar = ScenesNamed(world, world.local, u"Gaspar_in_Lair", 620.0f, 600.0f);
    auto trigger = places.Trigger(u"Meet_with_romanis", world.second);
    // The module creates and owns this script, so the test holds a plain pointer and must not use
    // it after the Clear at the end.
    world.Module().Clear();
    auto* script =
        static_cast<CScript_Ch2_Videv_and_Gaspar*>(world.Module().CreateScript(SCRIPTTYPE_BATTLE_CH2_VIDEV_AND_GASPAR));
    ASSERT_NE(script, nullptr);
    // Drops what creating the script may have sent, so that the HeroID found below comes from the
    // trigger.
    world.network.calls.clear();
    script->OnEvent(E2EVENT_TRIGGER_ENTERED, HashName(u"Meet_with_romanis"), trigger.get());
    EXPECT_EQ(script->GetState(), 2);
    EXPECT_EQ(script->GetHeroId(), world.second->id);
    EXPECT_GE(ScenesCarrying(world, u"HeroID"), 1) << "the other users learn whose scene it is";
    EXPECT_EQ(window.owner, script);
    EXPECT_FALSE(script->SkipCutscene()) << "nothing to skip during the fade";
    script->Update();
    EXPECT_EQ(script->GetState(), 2) << "the fade runs";
    // The recording window leaves its fade standing until the test sets mode 0. Each fade of the
    // scene needs this once, here for the opening and further down for the closing.
    window.fadeMode = 0;
    script->Update();
    EXPECT_EQ(script->GetState(), 3);
    // The second user's hero takes the mark because he entered the trigger. The master's own hero
    // has no part in it.
    EXPECT_TRUE(ScenesMovedTo(world.second, 400.0f, 400.0f));
    EXPECT_TRUE(ScenesMovedTo(videv, 440.0f, 400.0f));
    EXPECT_NE(gaspar->GetCommand().Kind, SBattleCommand::KIND_MOVE);
    EXPECT_TRUE(world.Banters().IsBanterRunning(HashName(u"Videv_and_Gaspar")));
    script->Update();
    EXPECT_EQ(script->GetState(), 3) << "the banter runs";

    // A user's skip reaches the master only in the banter's state, as Escape does.
    const auto skip = ScriptBlock(SCRIPTTYPE_BATTLE_CH2_VIDEV_AND_GASPAR, u"SkipCutscene", {});
    // State 5 is the end of the scene. Were the block obeyed, a user could finish it for everybody
    // without the banter or the story data.
    world.FromUser(2, ScriptBlock(SCRIPTTYPE_BATTLE_CH2_VIDEV_AND_GASPAR, u"ScriptState", {5}));
    EXPECT_EQ(script->GetState(), 3) << "a user may not set the state";
    // The skip is taken in state 3 and ends the banter alone. The manager's update removes it, and
    // the script's next Update moves to 4, the same way as after a banter that ran out.
    world.FromUser(2, skip);
    world.Banters().Update(16.0f);
    EXPECT_FALSE(world.Banters().HasRunningBanters());
    script->Update();
    EXPECT_EQ(script->GetState(), 4);
    EXPECT_FALSE(world.profile->HasStoryData(C2String(u"Romanis_in_Lair"))) << "black until the window goes";
    window.fadeMode = 0;
    script->Update();
    EXPECT_EQ(script->GetState(), 5);
    EXPECT_FALSE(window.IsVisible());
    EXPECT_TRUE(world.profile->HasStoryData(C2String(u"Romanis_in_Lair")));
    C2ScriptData saved;
    script->SaveState(saved);
    // The end state is saved as it is, and the loading test below keeps a saved 5, so a finished
    // scene does not play again.
    EXPECT_EQ(saved.GetInt(u"ScriptState", -1), 5);
    EXPECT_FALSE(script->Update());
    // The module's scripts go before the window they were shown in.
    world.Module().Clear();
}

TEST(CScript_Ch2_Videv_and_Gaspar, AUsersEscapeInTheBanterGoesToTheMasterAndALoadedOneStartsOver)
{
    // This world is set up as a user's machine and not as the realm master's.
    SideQuestWorld world({}, {}, false);
    CScript_Ch2_Videv_and_Gaspar script;
    struct Case
    {
        int32_t state;
        bool consumed;
    };
    // Of the three states only 3, the banter's, uses up the key press and sends one block to the
    // master. In 2 and 4 nothing is sent. The user's own state stays put in each case.
    for (const Case& c : {Case{2, false}, Case{3, true}, Case{4, false}})
    {
        script.SetState(c.state);
        world.network.calls.clear();
        EXPECT_EQ(script.SkipCutscene(), c.consumed) << c.state;
        EXPECT_EQ(ScenesCarrying(world, u"SkipCutscene"), c.consumed ? 1 : 0) << c.state;
        EXPECT_EQ(script.GetState(), c.state) << "the master moves on and tells everyone";
    }
    struct Load
    {
        int32_t saved;
        int32_t loaded;
    };
    // A saved 1 goes back to 0, so a scene that had barely begun starts over, while 3 and 5 are
    // kept. Values outside the range, such as 6 and -2, also load as 0.
    for (const Load& l : {Load{0, 0}, Load{1, 0}, Load{3, 3}, Load{5, 5}, Load{6, 0}, Load{-2, 0}})
    {
        C2ScriptData record;
        record.ints.Set(C2String(u"ScriptState"), l.saved);
        CScript_Ch2_Videv_and_Gaspar loaded;
        loaded.LoadState(record);
        EXPECT_EQ(loaded.GetState(), l.loaded) << l.saved;
    }
}

TEST(CScript_Ch2_Soldiers_Cutscene, TheLivingSoldiersMarchInShapeWithoutAPathAndTheStoryRestartsIt)
{
    SideQuestWorld world;
    ChapterTwoPlaces places(world);
    CRecordingCutscene window(*world.battle.Battle());
    places.Dummy(u"Ide_gyertek_katonak", 500.0f, 500.0f);
    CPlayer* soldiers = world.battle.AddPlayer(true);
    CAISquad* squad = CMainCore::FindEntityManager()->CreateSquad();
    squad->SetName(C2String(u"katonak"));
    CSoldier* members[3] = {};
    // The two living soldiers have their centre at 105, so they stand 5 to either side of it and
    // keep that distance around the mark at 500: 495 and 505. Counting the dead one at 300 would
    // move the centre to 170 and send them to 430 and 440.
    const float xs[3] = {100.0f, 110.0f, 300.0f};
    for (int32_t i = 0; i < 3; ++i)
    {
        members[i] = world.battle.AddSoldier(soldiers, D3DXVECTOR3(xs[i], 100.0f, 0.0f));
        // The march is also given to the AI controller as a forced target, which is checked below,
        // so each soldier needs one.
        members[i]->SetAIController(new CSoldierAIBase(members[i]));
        squad->AddSoldier(members[i]->id);
    }
    // Dies after joining the squad. The script must therefore look at who is alive and not just at
    // who was added.
    members[2]->Die(nullptr, 0);

    CScript_Ch2_Soldiers_Cutscene script;
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), 1);
    // Only the event is raised and nothing is put in the profile, so the script has to act on the
    // name in the event.
    script.OnEvent(E2EVENT_STORY_DATA_ADDED, HashName(u"Most_gyertek_katonak"), nullptr);
    EXPECT_EQ(script.GetState(), 2);
    window.fadeMode = 0;
    script.Update();
    // No camera path file here: the closing fade at once, and the soldiers go all the same.
    EXPECT_EQ(script.GetState(), 4);
    EXPECT_TRUE(ScenesMovedTo(members[0], 495.0f, 500.0f)) << "the dead one does not count towards the centre";
    EXPECT_TRUE(ScenesMovedTo(members[1], 505.0f, 500.0f));
    EXPECT_TRUE(members[1]->GetAIController()->HasForcedMoveTarget());
    EXPECT_NE(members[2]->GetCommand().Kind, SBattleCommand::KIND_MOVE);
    EXPECT_FALSE(script.SkipCutscene()) << "only the path is skipped";
    // Comes in state 4, in the middle of the closing fade. The story event starts the scene over
    // even then.
    script.OnEvent(E2EVENT_STORY_DATA_ADDED, HashName(u"Most_gyertek_katonak"), nullptr);
    EXPECT_EQ(script.GetState(), 2) << "again from the start";
    window.fadeMode = 0;
    script.Update();
    // The second run needs both fades ended by hand: the first takes it from 2 to 4, this one from
    // 4 to 5.
    window.fadeMode = 0;
    script.Update();
    EXPECT_EQ(script.GetState(), 5);
    EXPECT_FALSE(window.IsVisible());
    EXPECT_FALSE(script.Update());
}

TEST(CScript_Ch2_TheOrichalcumShipment, WithoutThePathNoBanterPlaysAndAMissingRebelMovesNobody)
{
    // Both rounds have the same marks and the same companion. The rebel is the one difference, so
    // he alone decides whether the others walk.
    for (bool withRebel : {true, false})
    {
        SideQuestWorld world({"Orichalcum_shipment"});
        ChapterTwoPlaces places(world);
        CRecordingCutscene window(*world.battle.Battle());
        places.Dummy(u"Kelmoth_Orichalcum_position", 400.0f, 400.0f);
        places.Dummy(u"Viraveze_Orichalcum_position", 420.0f, 400.0f);
        places.Dummy(u"Rebel_Orichalcum_position", 440.0f, 400.0f);
        CHero* companion = world.battle.AddHero(world.local, D3DXVECTOR3(130.0f, 100.0f, 0.0f), true);
        // The companion is tied to user 1 by this id. Adding the hero to the battle does not by
        // itself make it his companion.
        world.control->GetUsers().GetOrAdd(1).m_CompanionId = static_cast<int32_t>(companion->id);
        if (withRebel)
            ScenesNamed(world, world.local, u"Rebel_1", 700.0f, 700.0f);
        auto trigger = places.Trigger(u"Orichalcum_cutscene", world.own);
        CScript_Ch2_TheOrichalcumShipment script;
        script.OnEvent(E2EVENT_TRIGGER_ENTERED, HashName(u"Orichalcum_cutscene"), trigger.get());
        EXPECT_EQ(script.GetState(), 1);
        // Stops the test here if no fade was recorded, since back() on an empty vector is
        // undefined.
        ASSERT_FALSE(window.fades.empty());
        EXPECT_EQ(window.fades.back().durationMs, 1000.0f);
        // Compared with the flag itself, so one line demands the walk with the rebel and forbids
        // it without him.
        EXPECT_EQ(ScenesMovedTo(world.own, 400.0f, 400.0f), withRebel) << withRebel;
        EXPECT_EQ(ScenesMovedTo(companion, 420.0f, 400.0f), withRebel) << withRebel;
        window.fadeMode = 0;
        script.Update();
        EXPECT_EQ(script.GetState(), 2);
        EXPECT_FALSE(world.Banters().HasRunningBanters()) << "no path file: no banter";
        // The skip is accepted in state 2 even with no banter to end. It is the Update after it
        // that moves on.
        EXPECT_TRUE(script.SkipCutscene());
        script.Update();
        EXPECT_EQ(script.GetState(), 3) << "nothing runs: on at once";
        window.fadeMode = 0;
        script.Update();
        EXPECT_EQ(script.GetState(), 4);
        // The story data is set with or without the rebel, so his absence does not hold up the
        // quest.
        EXPECT_TRUE(world.profile->HasStoryData(C2String(u"Orichalcum_shipment_begin")));
        EXPECT_FALSE(window.IsVisible());
        EXPECT_FALSE(script.Update());
    }
}

TEST(CScript_Ch2_The_Shopkeeper, TheAttackersWipedOutDuringTheSceneEndItAndCloseTheWindow)
{
    SideQuestWorld world({"Shopkeeper_cutscene"});
    ChapterTwoPlaces places(world);
    CRecordingCutscene window(*world.battle.Battle());
    places.Dummy(u"KelmothPos_ShopkeeperCS", 400.0f, 400.0f);
    CAISquad* attackers = CMainCore::FindEntityManager()->CreateSquad();
    attackers->SetName(C2String(u"Shopkeeper_Attackers"));
    // A second squad, there to show that the script compares the squad's id and does not end with
    // just any squad.
    CAISquad* others = CMainCore::FindEntityManager()->CreateSquad();
    others->SetName(C2String(u"guards"));
    auto trigger = places.Trigger(u"Shopkeeper_action", world.third);
    CScript_Ch2_The_Shopkeeper script;
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), 1);
    script.OnEvent(E2EVENT_TRIGGER_ENTERED, HashName(u"Shopkeeper_action"), trigger.get());
    EXPECT_EQ(script.GetState(), 2);
    EXPECT_EQ(script.GetHeroId(), world.third->id);
    window.fadeMode = 0;
    script.Update();
    EXPECT_EQ(script.GetState(), 3);
    EXPECT_TRUE(ScenesMovedTo(world.third, 400.0f, 400.0f));
    script.Update();
    // No path file: on to the closing fade, the banter played here all the same.
    EXPECT_EQ(script.GetState(), 5);
    EXPECT_TRUE(world.BanterAsked(u"Shopkeeper_cutscene"));
    EXPECT_TRUE(window.IsVisible());
    script.OnEvent(E2EVENT_SQUAD_GONE, others->id, nullptr);
    EXPECT_EQ(script.GetState(), 5) << "another squad";
    // The scene jumps from the closing fade in 5 straight to its end in 7. The test has not ended
    // that fade, so the script itself must close the window and set the story data.
    script.OnEvent(E2EVENT_SQUAD_GONE, attackers->id, nullptr);
    EXPECT_EQ(script.GetState(), 7);
    EXPECT_TRUE(world.profile->HasStoryData(C2String(u"Shopkeeper_action_done")));
    EXPECT_FALSE(window.IsVisible()) << "no black screen after the script";
    EXPECT_FALSE(script.Update());
}

TEST(CScript_Ch2_VisitorInLair, TheVisitWaitsForItsStoryDataAndConsumesIt)
{
    SideQuestWorld world({"Visitor_in_Lair"});
    ChapterTwoPlaces places(world);
    CRecordingCutscene window(*world.battle.Battle());
    places.Dummy(u"cutscene_kelmoth_pos", 400.0f, 400.0f);
    places.Dummy(u"cutscene_viraveze_pos", 420.0f, 400.0f);
    places.Dummy(u"cutscene_vlados_pos", 440.0f, 400.0f);
    // The first three marks are for the scene. This one is where Vlados is sent once it is over.
    places.Dummy(u"Vlados_Lair_position", 800.0f, 800.0f);
    CHero* companion = world.battle.AddHero(world.local, D3DXVECTOR3(130.0f, 100.0f, 0.0f), true);
    world.control->GetUsers().GetOrAdd(1).m_CompanionId = static_cast<int32_t>(companion->id);
    CSoldier* vlados = ScenesNamed(world, world.local, u"vlados", 700.0f, 700.0f);
    // Needed for the walk at the end, which is checked through the controller's forced target.
    vlados->SetAIController(new CSoldierAIBase(vlados));
    world.battle.MarkLevelRunning();
    CScript_Ch2_VisitorInLair script;
    // The level already runs, so the missing story data is the one thing that holds the script in
    // state 0.
    for (int32_t frame = 0; frame < 3; ++frame)
        EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), 0) << "waits as long as the story data is missing";
    world.profile->AddStoryData(C2String(u"Start_Visitor_in_Lair"), false, true);
    script.Update();
    EXPECT_EQ(script.GetState(), 1);
    // Taken out of the profile in the same Update that opens the scene, so the data starts one
    // visit and not a second.
    EXPECT_FALSE(world.profile->HasStoryData(C2String(u"Start_Visitor_in_Lair")));
    EXPECT_TRUE(window.IsVisible());
    // The window is visible at once and no fade has been recorded. The walk orders are given in
    // this same Update, with no fade to wait for.
    EXPECT_TRUE(window.fades.empty()) << "the window opens without a fade";
    EXPECT_TRUE(ScenesMovedTo(world.own, 400.0f, 400.0f));
    EXPECT_TRUE(ScenesMovedTo(vlados, 440.0f, 400.0f));
    script.Update();
    EXPECT_EQ(script.GetState(), 2);
    EXPECT_TRUE(world.BanterAsked(u"Visitor_in_Lair"));
    EXPECT_TRUE(script.SkipCutscene());
    // Lets the manager drop the skipped banter. The two updates after it go from 2 to 4 with no
    // fade ended by hand between them.
    world.Banters().Update(16.0f);
    script.Update();
    script.Update();
    EXPECT_EQ(script.GetState(), 4);
    EXPECT_FALSE(window.IsVisible());
    // A new order takes the place of the one to the scene's mark at 440, so Vlados leaves when the
    // window closes.
    EXPECT_TRUE(ScenesMovedTo(vlados, 800.0f, 800.0f));
    EXPECT_TRUE(vlados->GetAIController()->HasForcedMoveTarget());
    EXPECT_FALSE(script.Update());
}
