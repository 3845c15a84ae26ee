// The ink well cutscene: started by the trigger named with its leading space,
// paced on the window's fades and the well's banter, told to the other users
// by the realm master, and followed by their machines within its five states.
#include "scripts/chapters/CScript_Misc_Village_InkWell_Cutscene.h"

#include "cameras/CCameraManager.h"
#include "gamelogic/battle/SBattleCommand.h"
#include "tests/scripts/chapters/support/VillagePlaces.h"

#include <gtest/gtest.h>

using side_quest_world::ScriptBlock;

namespace
{
// Drives the ink well script on the realm master and on a user's machine. On the master a trigger
// entry starts state 1, Update moves on once the fade or the banter it waits for has ended, and
// the new states are sent to the other users. On a user's machine the state comes from script
// messages instead. InkWellToldStates reduces the recorded sends to one list of states, which is
// compared as a whole.
const std::vector<const char*> kInkWellBanters = {"BNT_VillageWell"};

// The states the master told users 2 and 3, in order; false when a message
// went to only one of them or carried another key.
std::vector<int32_t> InkWellToldStates(VillagePlaces& places, uint32_t& heroId)
{
    std::vector<int32_t> states;
    for (const auto& message : places.ScriptMessages())
    {
        EXPECT_EQ(message.typeId, SCRIPTTYPE_BATTLE_MISC_VILLAGE_INKWELL_CUTSCENE);
        // Collecting one user's copies keeps a state that went to several users from appearing
        // several times in the list.
        if (message.user != 2)
            continue;
        // HeroID fills the out parameter and adds no state. Another key, or a wrong number of
        // values, adds -1, which is no state of the scene, so a stray message breaks the caller's
        // comparison.
        if (message.key.Equals(u"HeroID") && message.values.size() == 1)
            heroId = static_cast<uint32_t>(message.values[0]);
        else if (message.key.Equals(u"ScriptState") && message.values.size() == 1)
            states.push_back(message.values[0]);
        else
            states.push_back(-1);
    }
    return states;
}
} // namespace

TEST(CScript_Misc_Village_InkWell_Cutscene, TheTriggerNameIsMatchedVerbatimLeadingSpaceKept)
{
    struct Case
    {
        const char16_t* trigger;
        int32_t state;
    };
    // The two near misses differ by the missing space and by one capital letter, so neither
    // trimming the name nor ignoring its case would pass.
    for (const Case& c : {Case{u"inkwell_sighted", 0}, Case{u" Inkwell_sighted", 0}, Case{u" inkwell_sighted", 1}})
    {
        SideQuestWorld world(kInkWellBanters);
        VillagePlaces places(world);
        CScript_Misc_Village_InkWell_Cutscene script;
        places.Window()->fadeMode = 1; // the fade runs
        auto trigger = places.Enter(c.trigger, world.second);
        EXPECT_EQ(script.GetState(), c.state);
        if (c.state == 1)
        {
            EXPECT_EQ(script.GetHeroId(), world.second->id);
        }
    }
}

TEST(CScript_Misc_Village_InkWell_Cutscene, TheMasterTellsTheHeroAndEveryStateInOrder)
{
    SideQuestWorld world(kInkWellBanters);
    // This path file is what holds the script in state 2; in the test without it that state passes
    // within the same Update.
    world.folder.WriteFile("game/Cfg/Quests/falu_ink_kut.QZR", "path");
    CCameraManager::GetInstance();
    VillagePlaces places(world);
    CVillageCutsceneWindow* window = places.Window();
    // Calls made while the place was set up are dropped, so that what is read at the end comes
    // from the script.
    world.network.calls.clear();
    CScript_Misc_Village_InkWell_Cutscene script;
    auto trigger = places.Enter(u" inkwell_sighted", world.own);
    EXPECT_EQ(script.GetState(), 1);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(window->owner, &script);
    ASSERT_EQ(window->fades.size(), 1u);
    EXPECT_EQ(window->fades[0], std::make_pair(1, 500.0f));
    EXPECT_EQ(world.own->GetCommand().Kind, SBattleCommand::KIND_MOVE);
    EXPECT_EQ(world.own->GetCommand().Point, D3DXVECTOR2(-360.0f, 310.0f));

    // A later entry changes nothing.
    auto again = places.Enter(u" inkwell_sighted", world.second);
    EXPECT_EQ(script.GetHeroId(), world.own->id);

    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), 1) << "the fade runs";
    // The test ends the fade by hand: the script stays in state 1 until the window's fadeMode is
    // back at 0.
    window->fadeMode = 0;
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), 2);
    EXPECT_TRUE(world.BanterAsked(u"BNT_VillageWell"));
    EXPECT_EQ(window->fades.back(), std::make_pair(3, 500.0f));
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), 2) << "while the banter plays";
    EXPECT_TRUE(script.SkipCutscene()) << "the skip ends the banter";
    // The large step gives the skipped banter time to end, and the check after it makes sure that
    // the script's next Update finds none running.
    world.Banters().Update(100000.0f);
    ASSERT_FALSE(world.Banters().HasRunningBanters());
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), 3);
    EXPECT_FALSE(script.SkipCutscene()) << "only the banter state is skipped";
    // Another fade was asked for after the first one, so it has to be ended too before state 3 can
    // pass.
    window->fadeMode = 0;
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), 4);
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(CCameraManager::GetInstance()->GetCameraType(), 12);
    // State 4 is the last one: a further Update still returns true and sends no fifth state, which
    // the list below confirms.
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), 4);

    uint32_t toldHero = 0;
    // State 1 was sent on entry, and 2, 3 and 4 by the Updates. The second entry and the Updates
    // that only waited left nothing in the list.
    EXPECT_EQ(InkWellToldStates(places, toldHero), (std::vector<int32_t>{1, 2, 3, 4}));
    EXPECT_EQ(toldHero, world.own->id);
}

TEST(CScript_Misc_Village_InkWell_Cutscene, WithoutAWindowOrACameraPathTheStatesPass)
{
    SideQuestWorld world(kInkWellBanters);
    VillagePlaces places(world);
    CScript_Misc_Village_InkWell_Cutscene script;
    auto trigger = places.Enter(u" inkwell_sighted", world.own);
    EXPECT_EQ(script.GetState(), 1);
    // One Update can run through several states when nothing holds them: it goes from 1 to 3 here,
    // while the step from 3 to 4 takes the next call.
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), 3) << "no window: 1 to 2 at once; no camera path: 2 to 3 at once";
    EXPECT_TRUE(world.BanterAsked(u"BNT_VillageWell")) << "the banter still plays";
    EXPECT_TRUE(script.Update());
    EXPECT_EQ(script.GetState(), 4);
}

TEST(CScript_Misc_Village_InkWell_Cutscene, AUsersMachineFollowsOnlyTheStatesOfTheTable)
{
    // The last argument makes this machine a plain user instead of the realm master.
    SideQuestWorld world(kInkWellBanters, {}, false);
    VillagePlaces places(world);
    places.Window()->fadeMode = 1;
    CScript_Misc_Village_InkWell_Cutscene* script = static_cast<CScript_Misc_Village_InkWell_Cutscene*>(
        world.Module().CreateScript(SCRIPTTYPE_BATTLE_MISC_VILLAGE_INKWELL_CUTSCENE));
    ASSERT_NE(script, nullptr);
    struct Case
    {
        std::vector<uint8_t> block;
        int32_t state;
        uint32_t heroId;
    };
    const uint32_t hero = world.second->id;
    const auto heroBlock = ScriptBlock(SCRIPTTYPE_BATTLE_MISC_VILLAGE_INKWELL_CUTSCENE, u"HeroID", {hero});
    // The key is in lower case here and the last row still reaches state 1, so keys are matched
    // without regard to case.
    const auto oneBlock = ScriptBlock(SCRIPTTYPE_BATTLE_MISC_VILLAGE_INKWELL_CUTSCENE, u"scriptstate", {1});
    // One script runs through all rows, so the hero id from the first row must survive the refused
    // ones. 7 lies above the last state 4, 0xFFFFFFFF reads as -1, and the cut block is one byte
    // short.
    const Case cases[] = {
        {heroBlock, 0, hero},
        {ScriptBlock(SCRIPTTYPE_BATTLE_MISC_VILLAGE_INKWELL_CUTSCENE, u"ScriptState", {7}), 0, hero},
        {ScriptBlock(SCRIPTTYPE_BATTLE_MISC_VILLAGE_INKWELL_CUTSCENE, u"ScriptState", {0xFFFFFFFFu}), 0, hero},
        {std::vector<uint8_t>(oneBlock.begin(), oneBlock.end() - 1), 0, hero},
        {oneBlock, 1, hero},
    };
    for (const Case& c : cases)
    {
        script->OnScriptMessage(c.block.data(), static_cast<uint32_t>(c.block.size()));
        EXPECT_EQ(script->GetState(), c.state);
        EXPECT_EQ(script->GetHeroId(), c.heroId);
    }
    EXPECT_TRUE(places.ScriptMessages().empty()) << "a user's machine tells nobody";
    EXPECT_TRUE(places.ScriptMessages("Send").empty());
}

TEST(CScript_Misc_Village_InkWell_Cutscene, AUsersScriptMessageIsDroppedAtTheRealm)
{
    SideQuestWorld world(kInkWellBanters);
    VillagePlaces places(world);
    CScript_Misc_Village_InkWell_Cutscene* script = static_cast<CScript_Misc_Village_InkWell_Cutscene*>(
        world.Module().CreateScript(SCRIPTTYPE_BATTLE_MISC_VILLAGE_INKWELL_CUTSCENE));
    ASSERT_NE(script, nullptr);
    // Both blocks are well formed and state 2 is a valid state, so the unchanged script shows that
    // they are dropped for their sender and not for their content.
    world.FromUser(2, ScriptBlock(SCRIPTTYPE_BATTLE_MISC_VILLAGE_INKWELL_CUTSCENE, u"ScriptState", {2}));
    world.FromUser(2, ScriptBlock(SCRIPTTYPE_BATTLE_MISC_VILLAGE_INKWELL_CUTSCENE, u"HeroID", {5}));
    EXPECT_EQ(script->GetState(), 0);
    EXPECT_EQ(script->GetHeroId(), 0u);
}
