// Professor Toad's question: the answer follows the bag of the hero who asked,
// another user's bag is asked of that user's machine, and only its answer counts.
#include "scripts/chapters/CScript_Ch1_ProfessorToadInteract.h"

#include "scripts/framework/ActingUserInventory.h"
#include "tests/scripts/chapters/support/ChapterObjects.h"
#include "tests/scripts/chapters/support/SideQuestWorld.h"

#include <gtest/gtest.h>

using side_quest_world::ScriptBlock;

namespace
{
// Runs the professor's script inside the script module and reads its answer from the log of used
// menu entries, where a line is the entry's name, a colon and the id of the hero who asked.
// ToadPlaceToad puts an object with both possible answers on the map, ToadAsk creates the script
// and names the two actors, and the module's Update then runs it, so the actors have to be set
// before that call. A hero of the local user is answered within one update, while the hero of user
// 2 keeps the script running until a script message from that user has come in.
CInteractableObject* ToadPlaceToad(SideQuestWorld& world)
{
    CInteractableObject* toad = chapter_objects::AddInteractable(world.battle.Battle(), u"Professor_Toad", 10.0f, 10.0f);
    toad->SetInteraction(chapter_objects::MakeMenu({u"Has_Bone_Relic", u"No_Bone_Relic"}));
    return toad;
}

// The script is created in the module, so Module().Update drives it and GetRunningCount counts it;
// a caller has no need to keep the returned pointer.
CScriptBase* ToadAsk(SideQuestWorld& world, CSoldier* hero, CInteractableObject* toad)
{
    CScriptBase* script = world.Module().CreateScript(SCRIPTTYPE_CH1_PROFESSOR_TOAD_INTERACT);
    script->Activator = hero;
    script->SourceActor = toad;
    return script;
}
} // namespace

TEST(CScript_Ch1_ProfessorToadInteract, TheMastersOwnHeroIsAnsweredFromItsOwnBag)
{
    // Naming Bone_Relic here puts none into the hero's bag: the first question below is still
    // answered with No_Bone_Relic.
    SideQuestWorld world({}, {u"Bone_Relic"});
    CInteractableObject* toad = ToadPlaceToad(world);
    ToadAsk(world, world.own, toad);
    world.Module().Update(5);
    EXPECT_EQ(world.Module().GetRunningCount(), 0);
    ASSERT_EQ(chapter_objects::EntryUses().size(), 1u);
    EXPECT_EQ(chapter_objects::EntryUses()[0], "No_Bone_Relic:" + std::to_string(world.own->id));

    world.GiveOwnItems(u"Bone_Relic", 3);
    // The log is shared by both questions, so it is emptied first; otherwise the second answer
    // would stand at index 1 and the size would be 2.
    chapter_objects::EntryUses().clear();
    ToadAsk(world, world.own, toad);
    world.Module().Update(5);
    ASSERT_EQ(chapter_objects::EntryUses().size(), 1u);
    EXPECT_EQ(chapter_objects::EntryUses()[0], "Has_Bone_Relic:" + std::to_string(world.own->id)) << "any stack size";
}

TEST(CScript_Ch1_ProfessorToadInteract, AnotherUsersHeroIsAnsweredFromThatUsersAnswerAlone)
{
    SideQuestWorld world({}, {u"Bone_Relic"});
    CInteractableObject* toad = ToadPlaceToad(world);
    ToadAsk(world, world.second, toad);
    world.Module().Update(5);
    EXPECT_EQ(world.Module().GetRunningCount(), 1) << "waits for user 2's answer";
    const auto questions = world.Calls("SendToPeer", EGCM_SCRIPT_MESSAGE);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].user, 2u);

    // An answer from a user that was not asked changes nothing.
    world.FromUser(3, ScriptBlock(9, u"InventoryCount", {HashName(u"Bone_Relic"), 1}));
    world.Module().Update(5);
    EXPECT_TRUE(chapter_objects::EntryUses().empty());
    // This is the same block that had no effect when user 3 sent it, so the sender alone decides
    // whether it counts. The count of 1 selects Has_Bone_Relic.
    world.FromUser(2, ScriptBlock(9, u"InventoryCount", {HashName(u"Bone_Relic"), 1}));
    world.Module().Update(5);
    EXPECT_EQ(world.Module().GetRunningCount(), 0);
    ASSERT_EQ(chapter_objects::EntryUses().size(), 1u);
    EXPECT_EQ(chapter_objects::EntryUses()[0], "Has_Bone_Relic:" + std::to_string(world.second->id));
}

TEST(CScript_Ch1_ProfessorToadInteract, AProfessorWhoIsAUnitIsFoundAgainWhenTheAnswerComes)
{
    SideQuestWorld world({}, {u"Bone_Relic"});
    CSoldier* toad = world.battle.AddSoldier(world.battle.AddPlayer(), D3DXVECTOR3(10.0f, 10.0f, 0.0f));
    toad->SetInteraction(chapter_objects::MakeMenu({u"Has_Bone_Relic", u"No_Bone_Relic"}));
    CScriptBase* script = world.Module().CreateScript(SCRIPTTYPE_CH1_PROFESSOR_TOAD_INTERACT);
    script->Activator = world.second;
    script->SourceActor = toad;
    world.Module().Update(5);
    ASSERT_EQ(world.Module().GetRunningCount(), 1);
    // A count of 0 is a full answer as well: it ends the wait and selects No_Bone_Relic, rather
    // than leaving the script running.
    world.FromUser(2, ScriptBlock(9, u"InventoryCount", {HashName(u"Bone_Relic"), 0}));
    world.Module().Update(5);
    EXPECT_EQ(world.Module().GetRunningCount(), 0);
    ASSERT_EQ(chapter_objects::EntryUses().size(), 1u);
    EXPECT_EQ(chapter_objects::EntryUses()[0], "No_Bone_Relic:" + std::to_string(world.second->id));
}
