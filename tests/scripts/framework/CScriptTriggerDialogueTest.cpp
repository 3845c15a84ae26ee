// The dialogue trigger: its parameter, the names it refuses, and the
// conversation it keeps while the cutscene window shows it.
#include "scripts/framework/CScriptTriggerDialogue.h"

#include "quests/CConversation.h"
#include "quests/CConversationRunner.h"
#include "tests/scripts/chapters/support/ChapterTwoPlaces.h"
#include "tests/scripts/chapters/support/RecordingCutscene.h"
#include "units/soldier/CSoldier.h"
#include "world/interactions/CInteraction_Script.h"

#include <gtest/gtest.h>

#include <string>

// The parser is called on its own, without a battle. A missing part comes back as an empty string,
// not as a failure. The messages show a length because a narrow stream prints no UTF-16 text.
TEST(ParseDialogueTriggerParameter, SplitsAtTheFirstSemicolon)
{
    struct Case
    {
        const char16_t* parameter;
        const char16_t* unit;
        const char16_t* conversation;
    };
    const Case cases[] = {
        {u"Innkeeper;Inn_talk", u"Innkeeper", u"Inn_talk"},
        {u"Innkeeper", u"Innkeeper", u""},                  // no ';': no conversation
        {u"Innkeeper;a;b", u"Innkeeper", u"a;b"},           // only the first ';' splits
        {u";Inn_talk", u"", u"Inn_talk"},
        {u"Innkeeper;", u"Innkeeper", u""},
        {u"", u"", u""},
        {u" Old man ;Sub\\Talk", u" Old man ", u"Sub\\Talk"}, // kept letter for letter
    };
    for (const Case& c : cases)
    {
        const SDialogueTriggerParameter parsed = ParseDialogueTriggerParameter(C2String(c.parameter));
        EXPECT_EQ(parsed.unitName, C2String(c.unit)) << std::u16string(c.parameter).size();
        EXPECT_EQ(parsed.conversationName, C2String(c.conversation)) << std::u16string(c.parameter).size();
    }
}

// An accepted name comes back with .cfg added, a refused one as an empty string. A backslash into
// a subfolder is accepted. In Sub\..\..\x the ".." stands behind an ordinary folder, so a look at
// the start of the name alone does not pass.
TEST(DialogueTriggerConversationFile, RefusesNamesThatCouldLeaveTheGameFolders)
{
    struct Case
    {
        const char16_t* name;
        const char16_t* file; // empty: refused
    };
    const Case cases[] = {
        {u"Inn_talk", u"Inn_talk.cfg"},
        {u"Sub\\Talk", u"Sub\\Talk.cfg"},
        {u"", u""},
        {u"..\\..\\x", u""},
        {u"Sub\\..\\..\\x", u""},
        {u"/etc/passwd", u""},
        {u"C:\\x", u""},
        {u"x:stream", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DialogueTriggerConversationFile(C2String(c.name)), C2String(c.file)) << std::u16string(c.name).size();
}

namespace
{
// What the script needs to start a dialogue: a hero, a conversation file, a soldier with the
// unit's name and a trigger. The member world stands before places, which is built from it and has
// to go first.
struct SDialogueWorld
{
    SDialogueWorld() : places(world)
    {
        world.folder.WriteFile("game/Cfg/Conversation/Inn_talk.cfg", "NodeCount=1\nOption[0].Text=hello\n");
        innkeeper = world.battle.AddSoldier(world.battle.AddPlayer(true), D3DXVECTOR3(400.0f, 400.0f, 0.0f));
        innkeeper->SetName(C2String(u"Innkeeper"));
        trigger = places.Trigger(u"Inn_door", world.own);
    }
    SideQuestWorld world;
    ChapterTwoPlaces places;
    CSoldier* innkeeper = nullptr;
    // Owned here. The tests that hand the bare pointer to a script declare that script later, so
    // it is destroyed before the trigger.
    std::unique_ptr<CTrigger> trigger;
};
} // namespace

// The four parameters fail at different places: no soldier of that name, a refused file name, an
// accepted name without a file, and no ';', which leaves the conversation name empty.
TEST(CScriptTriggerDialogue, AMissingUnitARefusedOrMissingFileDisableTheTriggerAndStartNothing)
{
    for (const char16_t* parameter : {u"Nobody;Inn_talk", u"Innkeeper;..\\..\\x", u"Innkeeper;No_such_talk",
                                      u"Innkeeper"})
    {
        // A fresh world for each parameter: a trigger left switched off by the row before would
        // satisfy the IsActive check without the script doing anything.
        SDialogueWorld place;
        CRecordingCutscene window(*place.world.battle.Battle());
        CScriptTriggerDialogue script;
        script.Trigger = place.trigger.get();
        script.TriggerParameter = C2String(parameter);
        EXPECT_FALSE(script.Update()) << std::u16string(parameter).size();
        EXPECT_FALSE(place.trigger->IsActive());
        EXPECT_EQ(script.GetConversation(), nullptr);
        EXPECT_FALSE(place.world.battle.Battle()->GetConversationRunner()->IsRunning());
    }
}

TEST(CScriptTriggerDialogue, KeepsTheConversationWhileTheWindowShowsItAndLetsTheRunnerGoWhenRemoved)
{
    SDialogueWorld place;
    CRecordingCutscene window(*place.world.battle.Battle());
    CConversationRunner* runner = place.world.battle.Battle()->GetConversationRunner();
    {
        CScriptTriggerDialogue script;
        script.Trigger = place.trigger.get();
        // The soldier is named Innkeeper and the parameter says innkeeper: the parser keeps the
        // case, the search for the unit ignores it.
        script.TriggerParameter = C2String(u"innkeeper;Inn_talk");
        EXPECT_TRUE(script.Update());
        ASSERT_NE(script.GetConversation(), nullptr);
        // The file says NodeCount=1 and the loaded conversation counts 2, one more than the number
        // in the file.
        EXPECT_EQ(script.GetConversation()->GetNodeCount(), 2);
        EXPECT_EQ(runner->GetConversation(), script.GetConversation());
        EXPECT_EQ(runner->GetHeroId(), place.world.own->id) << "with the hero in the trigger";
        window.Show(true);
        EXPECT_TRUE(script.Update());
        EXPECT_TRUE(script.Update());
        // The script goes while the conversation runs (the module is cleared).
    }
    // The runner points at the script's conversation, so the script has to stop it before that
    // conversation is deleted.
    EXPECT_FALSE(runner->IsRunning());
}

TEST(CScriptTriggerDialogue, AWindowNotShownAtTheFirstUpdateAfterTheStartEndsTheScript)
{
    SDialogueWorld place;
    CRecordingCutscene window(*place.world.battle.Battle());
    window.Hide();
    CScriptTriggerDialogue script;
    script.Trigger = place.trigger.get();
    script.TriggerParameter = C2String(u"Innkeeper;Inn_talk");
    // The start itself does not end on a hidden window, so the first Update still returns true;
    // the second one returns false.
    EXPECT_TRUE(script.Update());
    EXPECT_NE(script.GetConversation(), nullptr);
    EXPECT_FALSE(script.Update()) << "ends; its destructor deletes the conversation";
}

TEST(CScriptTriggerDialogue, StartedByAScriptInteractionItPlaysWithTheHeroWhoUsedIt)
{
    SDialogueWorld place;
    CRecordingCutscene window(*place.world.battle.Battle());
    CConversationRunner* runner = place.world.battle.Battle()->GetConversationRunner();
    // The first part names the script type, the two after it are the unit and the conversation.
    CInteraction_Script interaction(C2String(u"trigger_dialogue;Innkeeper;Inn_talk"));
    interaction.Interact(place.world.own);
    auto* script = dynamic_cast<CScriptTriggerDialogue*>(place.world.Module().FindScript(SCRIPTTYPE_TRIGGER_DIALOGUE));
    ASSERT_NE(script, nullptr);
    EXPECT_TRUE(script->Update());
    ASSERT_NE(script->GetConversation(), nullptr);
    EXPECT_EQ(runner->GetConversation(), script->GetConversation()) << "the dialogue plays";
    EXPECT_EQ(runner->GetHeroId(), place.world.own->id) << "with the hero who used the interaction";
    EXPECT_TRUE(place.trigger->IsActive()) << "no trigger of its own to disable";
}

TEST(CScriptTriggerDialogue, AnActingSoldierThatIsNoLongerAHeroOfTheBattlePlaysNothing)
{
    SDialogueWorld place;
    CScriptTriggerDialogue script;
    // Set by hand as two entries, the unit and then the conversation. There is no Trigger, so the
    // hero can come from Activator alone.
    script.Parameters.Add(C2String(u"Innkeeper"));
    script.Parameters.Add(C2String(u"Inn_talk"));
    // Compared with the registered heroes only, never followed.
    script.Activator = reinterpret_cast<CSoldier*>(static_cast<uintptr_t>(0x10));
    // The conversation is loaded and kept although no hero matches; only the runner is not
    // started.
    EXPECT_TRUE(script.Update());
    EXPECT_NE(script.GetConversation(), nullptr);
    EXPECT_FALSE(place.world.battle.Battle()->GetConversationRunner()->IsRunning());
    EXPECT_FALSE(script.Update()) << "without the window the script ends";
}
