// The village madman: the sword is looked for in the bag of the user whose
// hero talks, the outcome's story data is removed on arrival, and the
// artifact drops at his feet.
#include "scripts/chapters/CScript_Misc_Village_Madman.h"

#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamelogic/GameEvents.h"
#include "scripts/framework/ActingUserInventory.h"
#include "tests/scripts/chapters/support/ChapterObjects.h"
#include "tests/scripts/chapters/support/VillagePlaces.h"

#include <gtest/gtest.h>

using side_quest_world::ScriptBlock;

namespace
{
// Follows the madman's talk from the creation of the script to its end, with the sword asked of
// user 2's machine or found in the master's own bag. SMadmanTalk places the madman with a menu of
// two entries and creates a new script for each talk, with activator and source actor set before
// the first Update. The script uses one entry according to the sword count; with a sword it then
// keeps running until an outcome arrives as story data, and without one it ends.
struct SMadmanTalk
{
    explicit SMadmanTalk(SideQuestWorld& world) : world(world)
    {
        madman = chapter_objects::AddInteractable(world.battle.Battle(), u"Madman", 40.0f, 60.0f);
        madman->SetInteraction(chapter_objects::MakeMenu({u"Hero_has_sword", u"Hero_no_sword"}));
    }
    CScriptBase* Talk(CSoldier* hero)
    {
        CScriptBase* script = world.Module().CreateScript(SCRIPTTYPE_BATTLE_MISC_VILLAGE_MADMAN);
        script->Activator = hero;
        script->SourceActor = madman;
        return script;
    }

    SideQuestWorld& world;
    CInteractableObject* madman = nullptr;
};
} // namespace

TEST(CScript_Misc_Village_Madman, TheTalkingUsersSwordDecidesTheAnswer)
{
    struct Case
    {
        bool answer;         // user 2's machine answers
        uint32_t swords;     // its count
        const char* entry;   // the menu entry used
        int32_t stillRunning; // after the answer
    };
    // A missing answer counts as no sword: the third row lets the time limit pass and expects the
    // same entry and the same end as a count of 0.
    const Case cases[] = {
        {true, 1, "Hero_has_sword", 1},
        {true, 0, "Hero_no_sword", 0},
        {false, 0, "Hero_no_sword", 0},
    };
    for (const Case& c : cases)
    {
        SideQuestWorld world({}, {u"gocsortos_kard"});
        world.GiveOwnItems(u"gocsortos_kard", 1); // the master's own sword is not the user's
        SMadmanTalk talk(world);
        talk.Talk(world.second);
        world.Module().Update(5);
        EXPECT_EQ(world.Module().GetRunningCount(), 1) << "waits for user 2's answer";
        EXPECT_TRUE(chapter_objects::EntryUses().empty());
        // Without an answer the clock goes one millisecond past the limit, so the wait is over
        // however the limit itself is compared.
        if (c.answer)
            world.FromUser(2, ScriptBlock(SCRIPTTYPE_BATTLE_MISC_VILLAGE_MADMAN, u"InventoryCount",
                                          {HashName(u"gocsortos_kard"), c.swords}));
        else
            world.AdvanceMs(CActingUserInventory::kAnswerTimeoutMs + 1);
        world.Module().Update(5);
        ASSERT_EQ(chapter_objects::EntryUses().size(), 1u) << c.entry;
        // The entry is used for the hero who talked, so the record ends in the id of user 2's hero
        // and not the master's.
        EXPECT_EQ(chapter_objects::EntryUses()[0], std::string(c.entry) + ":" + std::to_string(world.second->id));
        EXPECT_EQ(world.Module().GetRunningCount(), c.stillRunning) << c.entry;
    }
}

TEST(CScript_Misc_Village_Madman, TheOutcomeIsRemovedOnArrivalAndTheArtifactDropsAtHisFeet)
{
    SideQuestWorld world({}, {u"gocsortos_kard"});
    world.GiveOwnItems(u"gocsortos_kard", 1);
    world.profile->SetCurrentMapPath(u"Village");
    SMadmanTalk talk(world);
    talk.Talk(world.own);
    // The master's own bag is at hand, so one Update is enough to pick the entry and no answer has
    // to come in.
    world.Module().Update(5);
    ASSERT_EQ(chapter_objects::EntryUses().size(), 1u);
    EXPECT_EQ(chapter_objects::EntryUses()[0], "Hero_has_sword:" + std::to_string(world.own->id));
    world.Module().Update(5);
    EXPECT_EQ(world.Module().GetRunningCount(), 1) << "waits for the outcome";

    world.network.calls.clear();
    // No Update runs between this call and the checks below, so both the removal and the drop
    // happen while the story data is being added.
    world.profile->AddStoryData(C2String(u"madman_artifact_given"), true, true); // as it arrives
    EXPECT_FALSE(world.profile->HasStoryData(C2String(u"madman_artifact_given"))) << "removed again";
    const auto drops = world.Calls("Send", EGCM_ADD_LOOT_TO_MAP);
    ASSERT_EQ(drops.size(), 1u);
    SGCM_AddLootToMap drop;
    ASSERT_TRUE(SGCM_AddLootToMap::Read(drops[0].block.data(), static_cast<uint32_t>(drops[0].block.size()), drop));
    EXPECT_EQ(static_cast<uint32_t>(drop.m_Loot.m_Value), HashName(u"Irrational_Essence"));
    EXPECT_EQ(drop.m_Loot.m_Kind, 4);
    // 40 and 60 are the coordinates at which SMadmanTalk placed the madman.
    EXPECT_EQ(drop.m_Position[0], 40.0f);
    EXPECT_EQ(drop.m_Position[1], 60.0f);
    world.Module().Update(5);
    EXPECT_EQ(world.Module().GetRunningCount(), 0);

    // The other outcome drops nothing.
    talk.Talk(world.own);
    // Brings the new script past its menu entry, so that it is already waiting when the outcome is
    // added below.
    world.Module().Update(5);
    world.network.calls.clear();
    world.profile->AddStoryData(C2String(u"madman_artifact_not_given"), true, true);
    EXPECT_FALSE(world.profile->HasStoryData(C2String(u"madman_artifact_not_given")));
    EXPECT_TRUE(world.Calls("Send", EGCM_ADD_LOOT_TO_MAP).empty());
    world.Module().Update(5);
    EXPECT_EQ(world.Module().GetRunningCount(), 0);
}
