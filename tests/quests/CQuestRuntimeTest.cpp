// The running quest on trees built by hand: stages and catch-up, the run-once
// rule, quest events, conditions, placeholders, rewards and saved progress.
#include "quests/CQuest.h"

#include "foundation/C2CfgLoader.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamelogic/GameEvents.h"
#include "quests/CQuestCommand.h"
#include "quests/CQuestManager.h"
#include "tests/profile/character/support/ProfileWorld.h"
#include "tests/support/RecordingQuestCommand.h"
#include "world/CRandomLootLists.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace
{
using QuestRuntimeLog = CRecordingQuestCommand::Log;

// Numbers passed as the type of the recording commands. A normal SetStage runs them all; catch-up
// leaves out types 0 and 6, and the replay in LoadState also leaves out 5 and 18. Type 7 passes
// both filters, which makes it the default for a plain command.
constexpr int32_t kQuestRuntimeTestSetStage = 0;
constexpr int32_t kQuestRuntimeTestRunScript = 5;
constexpr int32_t kQuestRuntimeTestSpawnMonster = 6;
constexpr int32_t kQuestRuntimeTestSetVariable = 7;
constexpr int32_t kQuestRuntimeTestChangeMap = 18;

// One recording command in short form. The id does double duty: it is what the log receives when
// the command runs and what the quest remembers for the run-once rule.
struct QuestRuntimeCommandLine
{
    uint32_t id;
    int32_t type = kQuestRuntimeTestSetVariable;
    bool repeatable = false;
};

// Builds a node whose condition fields stay at their defaults, which hold, so its commands are
// collected whenever the walk reaches the node. Tests that need a real condition set the four
// condition fields on the returned node.
SQuestConditionalCommand QuestRuntimeRoot(QuestRuntimeLog& log, std::initializer_list<QuestRuntimeCommandLine> lines)
{
    SQuestConditionalCommand root;
    for (const QuestRuntimeCommandLine& line : lines)
        root.commands.Add(new CRecordingQuestCommand(&log, line.id, line.type, line.repeatable));
    return root;
}

// Defines a stage and returns the quest's own entry rather than the local one, so that a test can
// go on adding triggers to it. The default state 1 makes the quest active when the stage is
// entered; 2 completes it.
SQuestStage& QuestRuntimeAddStage(CQuest& quest, QuestRuntimeLog& log, int32_t number,
                                  std::initializer_list<QuestRuntimeCommandLine> onSet, bool optional = false,
                                  int32_t state = 1)
{
    SQuestStage stage;
    stage.number = number;
    stage.optional = optional;
    stage.state = state;
        // An empty list adds no root at all, so conditionalCommands[0] exists only for stages made
        // with at least one command.
        if (onSet.size() > 0)
        stage.conditionalCommands.Add(QuestRuntimeRoot(log, onSet));
    quest.EditStages().Set(number, stage);
    return quest.EditStages().Get(number);
}

// Makes a trigger with a single command. It is one-shot by default, so a test that fires the
// trigger more than once passes repeatable, or the second event would leave no trace in the log.
SQuestEventCommand QuestRuntimeTrigger(QuestRuntimeLog& log, int32_t type, int32_t p1, int32_t p2, uint32_t commandId,
                                       bool repeatable = false)
{
    SQuestEventCommand trigger;
    trigger.eventType = type;
    trigger.firstParameter = p1;
    trigger.secondParameter = p2;
    trigger.commands.Add(QuestRuntimeRoot(log, {{commandId, kQuestRuntimeTestSetVariable, repeatable}}));
    return trigger;
}

// The quest starts with one active task at index 0. Tasks added by a test therefore begin at index
// 1, which the index checks below rely on.
std::unique_ptr<CQuest> QuestRuntimeMake(const char16_t* id)
{
    auto quest = std::make_unique<CQuest>();
    quest->SetId(id);
    SQuestTask main;
    main.id = u"main";
    main.state = 1;
    quest->EditTasks().Add(main);
    return quest;
}

// Trigger and event parameters are signed, so the hash is cast once here and both sides of a
// comparison get the same bit pattern.
int32_t QuestRuntimeHash(const char16_t* text)
{
    return static_cast<int32_t>(HashName(text));
}
} // namespace

class QuestRuntimeTest : public ProfileWorld
{
};

// Falling back to a lower stage works only between defined stages. With 10, 20 and 30 defined, 25
// becomes 20, but 5 has nothing below it and 35 lies past the last one, so both leave the quest at
// stage 0 and state 0 with nothing run.
TEST_F(QuestRuntimeTest, SetStageOfAnUndefinedNumberTakesTheHighestDefinedStageBelowIt)
{
    struct Case
    {
        int32_t requested;
        int32_t expected;
    };
    for (const Case& c : {Case{25, 20}, Case{5, 0}, Case{35, 0}, Case{20, 20}, Case{10, 10}, Case{2147483646, 0}})
    {
        QuestRuntimeLog log;
        auto quest = QuestRuntimeMake(u"Rows");
        // Each stage's command takes the stage number as its id, so the log tells which stage was
        // really entered.
        for (int32_t number : {10, 20, 30})
            QuestRuntimeAddStage(*quest, log, number, {{static_cast<uint32_t>(number)}});
        quest->SetStage(c.requested, false);
        EXPECT_EQ(quest->GetCurrentStage(), c.expected) << c.requested;
        EXPECT_EQ(quest->GetState(), c.expected != 0 ? 1 : 0) << c.requested;
        EXPECT_EQ(log, c.expected != 0 ? QuestRuntimeLog{static_cast<uint32_t>(c.expected)} : QuestRuntimeLog{})
            << c.requested;
    }
}

// Going from 10 to 40 with catch-up passes 20 and 30. Stage 20 gives 21, while 22 and 23 are
// dropped for their types; 30 is optional and is skipped whole; then the target runs 41. Without
// catch-up only 41 runs.
TEST_F(QuestRuntimeTest, CatchUpRunsTheMandatoryStagesBetweenWithoutTheirStageOrSpawnCommands)
{
    struct Case
    {
        bool catchUp;
        int32_t from;
        QuestRuntimeLog expected;
    };
    const Case cases[] = {
        {true, 10, {21, 41}},
        {false, 10, {41}},
        // Nothing is caught up from a stage without a record, nor backwards.
        {true, 0, {41}},
    };
    for (const Case& c : cases)
    {
        QuestRuntimeLog log;
        auto quest = QuestRuntimeMake(u"CatchUp");
        QuestRuntimeAddStage(*quest, log, 10, {{11}});
        QuestRuntimeAddStage(*quest, log, 20,
                             {{21}, {22, kQuestRuntimeTestSetStage}, {23, kQuestRuntimeTestSpawnMonster}});
        QuestRuntimeAddStage(*quest, log, 30, {{31}}, true);
        QuestRuntimeAddStage(*quest, log, 40, {{41}});
        // A from of 0 means that no stage was entered before, which is the case of a current stage
        // without a record.
        if (c.from != 0)
            quest->SetStage(c.from, false);
        // Entering stage 10 has logged 11; clearing leaves just what the move to 40 runs.
        log.clear();
        quest->SetStage(40, c.catchUp);
        EXPECT_EQ(log, c.expected) << c.catchUp << " from " << c.from;
        EXPECT_EQ(quest->GetCurrentStage(), 40);
        // Setting the current stage again does nothing, even with catch-up.
        log.clear();
        quest->SetStage(40, true);
        EXPECT_TRUE(log.empty());
    }
}

// A one-shot id is recorded after the first round and blocks the second. Forcing makes a
// repeatable command behave the same way: it runs once and its id is recorded. Forcing does not
// make a one-shot command run again.
TEST_F(QuestRuntimeTest, RunCommandsRunsOneShotCommandsOnceAndRecordsTheirIdsSorted)
{
    struct Case
    {
        const char* what;
        bool repeatable;
        bool force;
        int32_t runsAfterTwoRounds;
    };
    const Case cases[] = {
        {"one-shot", false, false, 1},
        {"repeatable", true, false, 2},
        {"repeatable, forced", true, true, 1},
        {"one-shot, forced", false, true, 1},
    };
    for (const Case& c : cases)
    {
        QuestRuntimeLog log;
        auto quest = QuestRuntimeMake(u"Runs");
        SQuestStage& stage = QuestRuntimeAddStage(*quest, log, 10, {{900, kQuestRuntimeTestSetVariable, c.repeatable}});
        A2Array<CQuestCommand*> list;
        // The list receives pointers to commands that the stage's tree holds, so the quest has to
        // stay alive while the list is used.
        stage.conditionalCommands[0].CollectCommands(quest.get(), list);
        quest->RunCommands(list, c.force);
        quest->RunCommands(list, c.force);
        EXPECT_EQ(static_cast<int32_t>(log.size()), c.runsAfterTwoRounds) << c.what;
        // An id is recorded for every case except the repeatable command that is not forced; that
        // missing record is what lets it run twice.
        EXPECT_EQ(quest->GetExecutedCommandIds().Contains(900), !c.repeatable || c.force) << c.what;
    }

    // Two commands of one id in one list both run; ids end sorted.
    QuestRuntimeLog log;
    // Ids are recorded when the list is done, not command by command, so the second 7 is not
    // blocked by the first. The record then holds 3 and 7 once each, although three commands ran.
    auto quest = QuestRuntimeMake(u"Twins");
    SQuestStage& stage = QuestRuntimeAddStage(*quest, log, 10, {{7}, {3}, {7}});
    A2Array<CQuestCommand*> list;
    stage.conditionalCommands[0].CollectCommands(quest.get(), list);
    quest->RunCommands(list, false);
    EXPECT_EQ(log, (QuestRuntimeLog{7, 3, 7}));
    ASSERT_EQ(quest->GetExecutedCommandIds().GetCount(), 2);
    EXPECT_EQ(quest->GetExecutedCommandIds()[0], 3u);
    EXPECT_EQ(quest->GetExecutedCommandIds()[1], 7u);
    EXPECT_TRUE(quest->GetExecutedCommandIds().IsSorted());
}

// Failing turns the active task from 1 to 3 but leaves the finished one at 2. The second Fail must
// neither post events nor lengthen the history.
TEST_F(QuestRuntimeTest, FailClosesActiveTasksPostsEventsAndHappensOnce)
{
    QuestRuntimeLog log;
    auto quest = QuestRuntimeMake(u"Doomed");
    SQuestTask done;
    done.id = u"Done";
    done.state = 2;
    quest->EditTasks().Add(done);
    QuestRuntimeAddStage(*quest, log, 10, {});
    quest->SetStage(10, false);
    // SetStage posts events of its own; they are dropped here so that the check below sees those
    // of Fail alone.
    CEventHandler::DelayedEvents().Clear();

    quest->Fail();
    EXPECT_EQ(quest->GetState(), 3);
    EXPECT_EQ(quest->GetCurrentStage(), CQuest::kFailedStage);
    EXPECT_EQ(quest->GetTasks()[0].state, 3);
    EXPECT_EQ(quest->GetTasks()[1].state, 2);
    EXPECT_EQ(ProfileWorld::PostedEvents(), (std::vector<int32_t>{32, 33}));
    // The events carry the hash of the quest id, and the id Doomed has to match the lower-case
    // spelling.
    for (const auto& entry : CEventHandler::DelayedEvents())
        EXPECT_EQ(entry.first.parameter, HashName(u"doomed"));
    // The failed stage counts as an entered stage: the history holds 10 and then kFailedStage.
    EXPECT_EQ(quest->GetStageHistory().GetCount(), 2);

    CEventHandler::DelayedEvents().Clear();
    quest->Fail();
    EXPECT_TRUE(ProfileWorld::PostedEvents().empty());
    EXPECT_EQ(quest->GetStageHistory().GetCount(), 2);
}

// The first parameter has to be equal for each type tried here; the second is read by type. For an
// item it is a minimum, with 0 accepting any count, so a minimum of 3 takes stacks of 3 and 5 but
// not 2. For a state change it must be equal.
TEST_F(QuestRuntimeTest, QuestEventsMatchTheirTriggersParameters)
{
    const int32_t item = QuestRuntimeHash(u"Ring");
    const int32_t variable = QuestRuntimeHash(u"count");
    struct Case
    {
        const char* what;
        int32_t type, p1, p2; // the trigger
        int32_t eventP1, eventP2;
        bool fires;
    };
    const Case cases[] = {
        {"item, minimum 3, stack 5", 3, item, 3, item, 5, true},
        {"item, minimum 3, stack 2", 3, item, 3, item, 2, false},
        {"item, minimum 3, stack 3", 3, item, 3, item, 3, true},
        {"item, any count", 3, item, 0, item, 1, true},
        {"item, another item", 3, item, 0, item + 1, 9, false},
        {"state changed, same state", 1, 77, 2, 77, 2, true},
        {"state changed, other state", 1, 77, 2, 77, 3, false},
        {"variable, any value", 7, variable, -1, variable, 0, true},
        {"variable, value 4 held", 7, variable, 4, variable, 0, true},
        {"variable, value 5 not held", 7, variable, 5, variable, 0, false},
        {"soldier killed", 4, 55, 0, 55, 0, true},
        {"squad, another name", 6, 55, 0, 56, 0, false},
    };
    for (const Case& c : cases)
    {
        QuestRuntimeLog log;
        auto quest = QuestRuntimeMake(u"Events");
        // The variable cases send 0 as the event's second parameter, yet the trigger for 4 fires
        // and the one for 5 does not. The value is thus compared with the variable the quest
        // holds, not with the event; -1 accepts any value.
        quest->SetVariable(u"count", 4, false);
        quest->EditEventCommands().Add(QuestRuntimeTrigger(log, c.type, c.p1, c.p2, 500));
        quest->OnQuestEvent(c.type, c.eventP1, c.eventP2);
        EXPECT_EQ(log.size(), c.fires ? 1u : 0u) << c.what;
    }
}

// Both triggers listen for the same event and are repeatable, so stage 10's silence after the move
// to 20 comes from the stage check and not from the run-once rule.
TEST_F(QuestRuntimeTest, StageTriggersWorkOnlyWhileTheirStageIsCurrent)
{
    QuestRuntimeLog log;
    auto quest = QuestRuntimeMake(u"Staged");
    QuestRuntimeAddStage(*quest, log, 10, {}).eventCommands.Add(QuestRuntimeTrigger(log, 4, 9, 0, 10, true));
    QuestRuntimeAddStage(*quest, log, 20, {}).eventCommands.Add(QuestRuntimeTrigger(log, 4, 9, 0, 20, true));
    quest->SetStage(10, false);
    quest->OnQuestEvent(4, 9, 0);
    quest->SetStage(20, false);
    quest->OnQuestEvent(4, 9, 0);
    quest->OnQuestEvent(4, 9, 0);
    EXPECT_EQ(log, (QuestRuntimeLog{10, 20, 20}));
}

// An event of type 2 runs its commands the way a forced RunCommands does, so 600 appears once in
// two rounds. The type 4 trigger is the control: equally repeatable, it runs in both rounds.
TEST_F(QuestRuntimeTest, MapChangedTriggersRunTheirCommandsOnceEvenWhenRepeatable)
{
    QuestRuntimeLog log;
    auto quest = QuestRuntimeMake(u"Maps");
    quest->EditEventCommands().Add(QuestRuntimeTrigger(log, 2, 31, 0, 600, true));
    quest->EditEventCommands().Add(QuestRuntimeTrigger(log, 4, 31, 0, 601, true));
    for (int32_t i = 0; i < 2; ++i)
    {
        quest->OnQuestEvent(2, 31, 0);
        quest->OnQuestEvent(4, 31, 0);
    }
    EXPECT_EQ(log, (QuestRuntimeLog{600, 601, 601}));
}

// The second parameter decides whether the flag survives: 1 keeps it, 0 removes it. The removal
// comes before the conditions are evaluated, so in the first round the child that asks for the
// flag is already false and 700 does not run.
TEST_F(QuestRuntimeTest, StoryDataTriggersConsumeTheirFlagUnlessKept)
{
    control->CreateServerControl();
    for (bool keep : {false, true})
    {
        QuestRuntimeLog log;
        auto quest = QuestRuntimeMake(u"Story");
        // Set anew in each round, because the round without keep removes it from the profile that
        // both rounds share.
        profile->StoryData.Set(HashName(u"Flag"), C2String(u"Flag"));
        SQuestEventCommand trigger;
        trigger.eventType = 0;
        trigger.firstParameter = QuestRuntimeHash(u"Flag");
        trigger.secondParameter = keep ? 1 : 0;
        // The condition sits in a child below an unconditional root, so the event itself is
        // accepted and only the child's commands depend on the flag.
        SQuestConditionalCommand root;
        SQuestConditionalCommand hasFlag = QuestRuntimeRoot(log, {{700}});
        hasFlag.valueType = 3;
        hasFlag.operatorType = 0;
        hasFlag.text = u"Flag";
        hasFlag.value = 1;
        root.children.Add(hasFlag);
        trigger.commands.Add(root);
        quest->EditEventCommands().Add(trigger);
        quest->OnQuestEvent(0, QuestRuntimeHash(u"Flag"), 0);
        EXPECT_EQ(profile->HasStoryData(u"Flag"), keep);
        EXPECT_EQ(log.size(), keep ? 1u : 0u) << keep;
    }
}

// Value type 0 holds whatever the operator is, while the unknown type 9 fails even on 0 against 0.
// For the others a missing subject counts as 0 and is then compared like any number.
TEST_F(QuestRuntimeTest, ConditionsCompareTheirSubjectSigned)
{
    GiveItems(u"Ring", 3);
    profile->StoryData.Set(HashName(u"Seen"), C2String(u"Seen"));
    auto quest = QuestRuntimeMake(u"Conditions");
    // With x at -2, operator 0 holds against -2 and operator 1 does not; 2 holds against -1 and 4
    // against -3. The variable X in another case is a different one and reads 0.
    quest->SetVariable(u"x", -2, false);
    struct Case
    {
        int32_t valueType;
        int32_t op;
        const char16_t* text;
        int32_t value;
        bool holds;
    };
    // Letter case matters by subject: RING and ring both count the three rings given, but the
    // story flag Seen asked for as seen reads 0, just as the variable X does.
    const Case cases[] = {
        {0, 6, u"", 0, true},      {1, 0, u"x", -2, true},   {1, 1, u"x", -2, false}, {1, 2, u"x", -1, true},
        {1, 3, u"x", -2, true},    {1, 4, u"x", -3, true},   {1, 5, u"x", -1, false}, {1, 6, u"x", -2, false},
        {1, 0, u"X", 0, true},     {2, 0, u"RING", 3, true}, {2, 4, u"ring", 3, false}, {3, 0, u"Seen", 1, true},
        {3, 0, u"seen", 0, true},  {4, 0, u"nincs", 0, true}, {9, 0, u"", 0, false},
    };
    for (const Case& c : cases)
    {
        SQuestConditionalCommand node;
        node.valueType = c.valueType;
        node.operatorType = c.op;
        node.text = c.text;
        node.value = c.value;
        EXPECT_EQ(node.Evaluate(quest.get()), c.holds)
            << c.valueType << " " << c.op << " " << C2String(c.text).GetNarrow() << " " << c.value;
        // Without a quest no condition holds, not even type 0, which needs nothing from the quest.
        EXPECT_FALSE(node.Evaluate(nullptr));
    }
}

// A node's own commands come before those of its children, and children follow in the order they
// were added. The result is 1 and then 2.
TEST_F(QuestRuntimeTest, CollectCommandsSkipsTheSubtreeOfAFalseCondition)
{
    QuestRuntimeLog log;
    auto quest = QuestRuntimeMake(u"Tree");
    quest->SetVariable(u"x", 1, false);
    SQuestConditionalCommand root = QuestRuntimeRoot(log, {{1}});
    SQuestConditionalCommand yes = QuestRuntimeRoot(log, {{2}});
    yes.valueType = 1;
    yes.operatorType = 0;
    yes.text = u"x";
    yes.value = 1;
    SQuestConditionalCommand no = QuestRuntimeRoot(log, {{3}});
    no.valueType = 1;
    no.operatorType = 0;
    no.text = u"x";
    no.value = 2;
    // Command 4 hangs on a node without a condition of its own, so only its false parent can keep
    // it out of the list.
    no.children.Add(QuestRuntimeRoot(log, {{4}}));
    root.children.Add(no);
    root.children.Add(yes);
    SQuestStage stage;
    stage.conditionalCommands.Add(root);
    quest->EditStages().Set(10, stage);
    A2Array<CQuestCommand*> list;
    quest->EditStages().Get(10).conditionalCommands[0].CollectCommands(quest.get(), list);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list[0]->GetId(), 1u);
    EXPECT_EQ(list[1]->GetId(), 2u);
}

// Adding to a missing variable starts from 0, and a plain set overwrites: 5, then plus 2 is 7,
// then 1. Names are case-sensitive. An addition past the top of the range stays at 2147483647 and
// does not wrap to a negative number.
TEST_F(QuestRuntimeTest, VariablesAddCreateAndAnnounceUnlessCompleted)
{
    auto quest = QuestRuntimeMake(u"Vars");
    quest->SetVariable(u"gold_found", 5, true);
    EXPECT_EQ(quest->GetVariable(u"gold_found"), 5);
    quest->SetVariable(u"gold_found", 2, true);
    EXPECT_EQ(quest->GetVariable(u"gold_found"), 7);
    quest->SetVariable(u"gold_found", 1, false);
    EXPECT_EQ(quest->GetVariable(u"gold_found"), 1);
    EXPECT_EQ(quest->GetVariable(u"Gold_found"), 0);
    quest->SetVariable(u"big", 2147483647, false);
    quest->SetVariable(u"big", 1, true);
    EXPECT_EQ(quest->GetVariable(u"big"), 2147483647);
    // All the calls above together leave a single event 32 pending, not one for each call.
    EXPECT_EQ(ProfileWorld::PostedEvents(), (std::vector<int32_t>{32}));

    QuestRuntimeLog log;
    // Entering a stage of state 2 completes the quest. The events of that step are cleared so that
    // the last set is judged alone; it must announce nothing.
    QuestRuntimeAddStage(*quest, log, 10, {}, false, 2);
    quest->SetStage(10, false);
    CEventHandler::DelayedEvents().Clear();
    quest->SetVariable(u"gold_found", 3, false);
    EXPECT_TRUE(ProfileWorld::PostedEvents().empty());
}

// An id that matches no task changes nothing and posts nothing, while a match posts both 32 and
// 33. The added task is at index 1, after the one every test quest has.
TEST_F(QuestRuntimeTest, TaskStatesMatchIdsInAnyLetterCase)
{
    auto quest = QuestRuntimeMake(u"Tasks");
    SQuestTask task;
    task.id = u"FindKey";
    quest->EditTasks().Add(task);
    quest->SetTaskState(u"findkey", 2);
    EXPECT_EQ(quest->GetTasks()[1].state, 2);
    EXPECT_EQ(ProfileWorld::PostedEvents(), (std::vector<int32_t>{32, 33}));
    CEventHandler::DelayedEvents().Clear();
    quest->SetTaskState(u"nothing", 3);
    EXPECT_TRUE(ProfileWorld::PostedEvents().empty());
}

// An unknown name is replaced by 0, not left in the text, so colour tags need an exception: six or
// eight hex digits in brackets, opening or closing, stay as they are.
TEST_F(QuestRuntimeTest, FillPlaceholdersReplacesTokensAndLeavesColourTags)
{
    GiveItems(u"Ring", 4);
    auto quest = QuestRuntimeMake(u"Texts");
    quest->SetVariable(u"gold_found", 7, false);
    struct Case
    {
        const char16_t* text;
        const char16_t* expected;
    };
    // A token begins at the first bracket: in the case with two opening brackets the name read is
    // "[gold_found", which no variable has, hence 0. A bracket that is never closed is left as
    // plain text.
    const Case cases[] = {
        {u"[gold_found] and [gold_found]", u"7 and 7"},
        {u"[none]", u"0"},
        {u"[ffd232]x[/ffd232]", u"[ffd232]x[/ffd232]"},
        {u"[ffffd232][gold_found][/ffffd232]", u"[ffffd232]7[/ffffd232]"},
        {u"rings: [Item:ring]", u"rings: 4"},
        {u"[[gold_found]", u"0"},
        {u"open [gold_found", u"open [gold_found"},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(quest->FillPlaceholders(c.text), C2String(c.expected)) << C2String(c.text).GetNarrow();
}

// The record is checked field by field, then altered and loaded into a second quest built with the
// same stages and commands.
TEST_F(QuestRuntimeTest, SaveStateWritesTheRecordAndLoadStateSortsTheExecutedIds)
{
    QuestRuntimeLog log;
    auto quest = QuestRuntimeMake(u"Saved");
    SQuestTask task;
    task.id = u"Second";
    task.state = 3;
    quest->EditTasks().Add(task);
    QuestRuntimeAddStage(*quest, log, 10, {{30}, {10}});
    QuestRuntimeAddStage(*quest, log, 20, {{20}});
    quest->SetStage(10, false);
    quest->SetStage(20, false);
    quest->SetVariable(u"x", 5, false);
    // Has to follow the stage changes, because entering a stage switches tracking on again.
    quest->SetTracked(false);

    C2QuestData record;
    quest->SaveState(record);
    EXPECT_EQ(record.state, 1);
    EXPECT_EQ(record.stage, 20);
    EXPECT_EQ(record.savedStage, 20);
    EXPECT_FALSE(record.tracked);
    EXPECT_EQ(record.variables.Get(u"x"), 5);
    // The record's stageHistory holds the ids of executed commands, here 10, 20 and 30. The stages
    // entered are in stageList, which is why that one has two entries.
    ASSERT_EQ(record.stageHistory.GetCount(), 3);
    ASSERT_EQ(record.stageList.GetCount(), 2);
    EXPECT_EQ(record.stageList[1], 20);
    ASSERT_EQ(record.tasks.GetCount(), 2);
    EXPECT_EQ(record.tasks[0].taskId, HashName(u"main"));
    EXPECT_EQ(record.tasks[1].taskId, HashName(u"second"));
    EXPECT_EQ(record.tasks[1].value, 3);

    // A save's ids in any order: after the load every recorded command is
    // still known to have run. Saved tasks without a task are ignored.
    C2QuestData saved = record;
    saved.stageHistory.Clear();
    for (uint32_t id : {30u, 20u, 10u})
        saved.stageHistory.Add(id);
    // The loaded quest's task is added with state 3, so a saved value of 2 proves that the load
    // has overwritten it.
    saved.tasks[1].value = 2;
    saved.tasks.Add(C2QuestTaskData{HashName(u"gone"), 1});
    // The log serves both quests. Emptied here, it shows that a load whose stage and savedStage
    // agree runs no commands.
    log.clear();
    auto loaded = QuestRuntimeMake(u"Saved");
    loaded->EditTasks().Add(task);
    QuestRuntimeAddStage(*loaded, log, 10, {{30}, {10}});
    QuestRuntimeAddStage(*loaded, log, 20, {{20}});
    loaded->LoadState(saved);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(loaded->GetCurrentStage(), 20);
    EXPECT_EQ(loaded->GetState(), 1);
    EXPECT_FALSE(loaded->IsTracked());
    EXPECT_EQ(loaded->GetTasks()[1].state, 2);
    // The ids were saved as 30, 20, 10 and must come back sorted as 10, 20, 30, the order the
    // quest keeps them in.
    ASSERT_EQ(loaded->GetExecutedCommandIds().GetCount(), 3);
    EXPECT_TRUE(loaded->GetExecutedCommandIds().IsSorted());
    EXPECT_EQ(loaded->GetExecutedCommandIds()[0], 10u);
    EXPECT_EQ(loaded->GetExecutedCommandIds()[2], 30u);
    // Both stages are really entered again, but their commands are one-shot and known from the
    // save, so nothing is logged.
    loaded->SetStage(10, false);
    loaded->SetStage(20, false);
    EXPECT_TRUE(log.empty());
}

// The record stands at stage 10 with savedStage 30, so the host runs what follows 10 in stageList:
// 21 from stage 20 and 31 from stage 30. Command 11 belongs to the stage already reached. Types 0,
// 5, 6 and 18 are left out of the replay.
TEST_F(QuestRuntimeTest, LoadStateRestoresAStageByReplayingTheHistoryOnTheHostOnly)
{
    for (bool host : {false, true}) // the server, once made, stays
    {
        if (host)
            control->CreateServerControl();
        QuestRuntimeLog log;
        auto quest = QuestRuntimeMake(u"Restore");
        QuestRuntimeAddStage(*quest, log, 10, {{11}});
        QuestRuntimeAddStage(*quest, log, 20,
                             {{21},
                              {22, kQuestRuntimeTestSetStage},
                              {23, kQuestRuntimeTestRunScript},
                              {24, kQuestRuntimeTestSpawnMonster},
                              {25, kQuestRuntimeTestChangeMap}});
        QuestRuntimeAddStage(*quest, log, 30, {{31}}, false, 2);
        C2QuestData record;
        record.state = 1;
        // The gap between stage and savedStage is what asks for a replay; with equal values there
        // is nothing to restore.
        record.stage = 10;
        record.savedStage = 30;
        for (int32_t stage : {10, 20, 30})
            record.stageList.Add(stage);
        quest->LoadState(record);
        // Both sides end at stage 30. Only the host, which replays, also takes over that stage's
        // state 2; the other keeps the saved 1.
        EXPECT_EQ(quest->GetCurrentStage(), 30) << host;
        EXPECT_EQ(log, (host ? QuestRuntimeLog{21, 31} : QuestRuntimeLog{})) << host;
        // The restore changes the state without its side effects.
        EXPECT_EQ(quest->GetState(), host ? 2 : 1);
        EXPECT_FALSE(quest->IsLoading());
        if (host)
        {
            // A normal entry into a stage of state 2 lists the quest as completed. The replay must
            // not, though the state is the same afterwards.
            EXPECT_TRUE(profile->QuestManager->GetCompletedQuests().IsEmpty());
        }
    }
}

// Of the nine types, 4, 6, 7, 8 and 9 are dropped. The rest keep the order they were added in, 2,
// 3, 5, 1, and are not sorted by type.
TEST_F(QuestRuntimeTest, AlreadyRewardedDropsTheRewardsThatStayWithTheCharacter)
{
    auto quest = QuestRuntimeMake(u"Rewarded");
    for (int32_t type : {2, 4, 3, 6, 7, 8, 9, 5, 1})
        quest->EditRewards().Add(SQuestReward{type, C2String(), type * 10});
    quest->SetAlreadyRewarded(true);
    std::vector<int32_t> kept;
    for (const SQuestReward& reward : quest->GetRewards())
        kept.push_back(reward.type);
    EXPECT_EQ(kept, (std::vector<int32_t>{2, 3, 5, 1}));
    EXPECT_TRUE(quest->IsAlreadyRewarded());
}

// Type 2 is sent to the realm as experience, 3 adds gold, 6 ability points and 7 skill points.
// Each amount differs, so a mix-up between them would show.
TEST_F(QuestRuntimeTest, RewardsNeedALocalHeroAndSendExperienceToTheRealm)
{
    auto quest = QuestRuntimeMake(u"Paid");
    quest->EditRewards().Add(SQuestReward{2, C2String(), 150});
    quest->EditRewards().Add(SQuestReward{3, C2String(), 20});
    quest->EditRewards().Add(SQuestReward{6, C2String(), 2});
    quest->EditRewards().Add(SQuestReward{7, C2String(), 3});
    BecomeRealmMaster({1});
    const int32_t gold = profile->GetGold();

    // Without a local hero nothing is paid, not even the gold, which belongs to the profile. The
    // rewards are not used up either: the same quest pays in full on the next call.
    quest->GiveRewards();
    EXPECT_EQ(profile->GetGold(), gold);
    EXPECT_TRUE(profile_world::g_realmHeard.empty());

    CHero* hero = AddLocalHero(0x0123);
    const int32_t abilityPoints = hero->GetAbilityPoints();
    const int32_t skillPoints = hero->GetSkillPoints();
    quest->GiveRewards();
    EXPECT_EQ(profile->GetGold(), gold + 20);
    EXPECT_EQ(hero->GetAbilityPoints(), abilityPoints + 2);
    EXPECT_EQ(hero->GetSkillPoints(), skillPoints + 3);
    ASSERT_EQ(profile_world::g_realmHeard.size(), 1u);
    // The whole message is compared, so bytes not set here have to be zero. The experience of 150
    // is the byte at index 8.
    std::vector<uint8_t> expected(32, 0);
    expected[0] = 0x40;
    expected[1] = 0x02;
    expected[4] = 7;
    expected[8] = 150;
    EXPECT_EQ(profile_world::g_realmHeard[0], expected);
}

// Completion closes the active task with 2, where failing closes it with 3, and lists the quest
// under the hash of its id.
TEST_F(QuestRuntimeTest, CompletingAQuestClosesTasksAndListsItAsCompleted)
{
    QuestRuntimeLog log;
    auto quest = QuestRuntimeMake(u"Done");
    QuestRuntimeAddStage(*quest, log, 10, {});
    QuestRuntimeAddStage(*quest, log, 20, {}, false, 2);
    // Switched off first to show that entering stage 10 turns tracking back on.
    quest->SetTracked(false);
    quest->SetStage(10, false);
    EXPECT_TRUE(quest->IsTracked());
    quest->SetStage(20, false);
    EXPECT_EQ(quest->GetState(), 2);
    EXPECT_EQ(quest->GetTasks()[0].state, 2);
    EXPECT_TRUE(profile->QuestManager->GetCompletedQuests().Contains(HashName(u"done")));
}

// The units are numbered in the order expected: child 1 before its root 2, then the stage's
// trigger 3, then the later stage 4. Unit 99 sits in a trigger of the quest itself and must not
// turn up.
TEST_F(QuestRuntimeTest, PreloadsVisitStagesAscendingChildrenFirstAndNotQuestTriggers)
{
    QuestRuntimeLog log;
    auto quest = QuestRuntimeMake(u"Preload");
    auto add = [&](SQuestConditionalCommand& node, int32_t unit) {
        auto* command = new CRecordingQuestCommand(&log, static_cast<uint32_t>(unit));
        command->m_PreloadUnit = unit;
        node.commands.Add(command);
    };
    // Stage 20 is added before stage 10, so an ascending result can only come from the stage
    // numbers and not from the order of insertion.
    SQuestStage& later = QuestRuntimeAddStage(*quest, log, 20, {});
    SQuestStage& first = QuestRuntimeAddStage(*quest, log, 10, {});
    SQuestConditionalCommand root;
    add(root, 2);
    SQuestConditionalCommand child;
    child.valueType = 1; // never evaluated here
    add(child, 1);
    root.children.Add(child);
    first.conditionalCommands.Add(root);
    SQuestEventCommand trigger;
    SQuestConditionalCommand triggerRoot;
    add(triggerRoot, 3);
    trigger.commands.Add(triggerRoot);
    first.eventCommands.Add(trigger);
    SQuestConditionalCommand laterRoot;
    add(laterRoot, 4);
    later.conditionalCommands.Add(laterRoot);
    SQuestEventCommand questTrigger;
    SQuestConditionalCommand questRoot;
    add(questRoot, 99);
    questTrigger.commands.Add(questRoot);
    quest->EditEventCommands().Add(questTrigger);

    A2Array<int32_t> units;
    A2Array<C2String> names;
    quest->CollectPreloads(units, names);
    ASSERT_EQ(units.GetCount(), 4);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(units[i], i + 1);
    // Collecting only reads the commands; none of them may run.
    EXPECT_TRUE(log.empty());
}

// Each stage's command enters the other stage while its own list is still running. Ids are not
// recorded until the outermost list ends, so the run-once rule cannot stop this and the nesting
// limit has to.
TEST_F(QuestRuntimeTest, StagesThatSetEachOtherStopAtTheNestingLimit)
{
    QuestRuntimeLog log;
    auto quest = QuestRuntimeMake(u"Loop");
    for (int32_t number : {10, 20})
    {
        SQuestStage stage;
        stage.number = number;
        stage.state = 1;
        SQuestConditionalCommand root;
        const int32_t other = number == 10 ? 20 : 10;
        // The other stage's number is captured by value, because the command runs long after this
        // loop variable is gone.
        root.commands.Add(new CRecordingQuestCommand(&log, static_cast<uint32_t>(number), kQuestRuntimeTestSetStage,
                                                     false, [other](CQuest& q) { q.SetStage(other, false); }));
        stage.conditionalCommands.Add(root);
        quest->EditStages().Set(number, stage);
    }
    quest->SetStage(10, false);
    // The bounds leave the exact limit open: more than two runs prove that the stages did nest,
    // and at most 64 that the nesting ended.
    EXPECT_GT(log.size(), 2u);
    EXPECT_LE(log.size(), 64u);
    // Once the outermost list is done the ids are recorded: no more rounds.
    const size_t runs = log.size();
    // Picks the stage that is not current, since setting the current one does nothing and would
    // pass without testing the recorded ids.
    quest->SetStage(quest->GetCurrentStage() == 10 ? 20 : 10, false);
    EXPECT_EQ(log.size(), runs);
}

namespace
{
// While this lives, commands read from text are recording ones that write to the given log. The
// log must be declared before the scope so that it outlives the global pointer to it.
struct QuestRuntimeParserScope
{
    explicit QuestRuntimeParserScope(QuestRuntimeLog& log)
    {
        g_RecordingQuestCommandLog = &log;
        SetQuestCommandParser(&ParseRecordingQuestCommand);
    }
    // Parser and log pointer are global, so both are reset here; otherwise a later test would
    // write into a log that no longer exists.
    ~QuestRuntimeParserScope()
    {
        SetQuestCommandParser(nullptr);
        g_RecordingQuestCommandLog = nullptr;
    }
};

// Reads the first section as a quest; text without a section gives an empty quest. A
// QuestRuntimeParserScope has to be alive during the call for the commands to reach a log.
std::unique_ptr<CQuest> QuestRuntimeFromText(const std::string& text)
{
    A2Array<C2CfgLoader::CSection> sections;
    C2CfgLoader::ParseSections(reinterpret_cast<const uint8_t*>(text.data()), text.size(), sections, true);
    auto quest = std::make_unique<CQuest>();
    if (sections.GetCount() > 0)
        quest->LoadFromSection(sections[0]);
    return quest;
}
} // namespace

// The number after each command name becomes its id in the log, and "repeat" marks it repeatable.
// Catch-up from 10 to 40 behaves as with hand-built trees: 20 runs, 21 and 22 are dropped by type,
// 30 is optional.
TEST_F(QuestRuntimeTest, AQuestFileRunsItsStagesAndTriggersAsRead)
{
    QuestRuntimeLog log;
    QuestRuntimeParserScope parser(log);
    auto quest = QuestRuntimeFromText("Hunt\n{\n"
                                      "OnItemGot:Ring,3\n{\nSetVariable=5,repeat\n}\n"
                                      "Stage10\n{\nState=active\nOnSet\n{\nSetVariable=10\n}\n}\n"
                                      "Stage20\n{\nState=active\nOnSet\n{\nSetVariable=20\nSetStage=21\n"
                                      "SpawnMonster=22\n}\n}\n"
                                      "Stage30\n{\nState=active\nOptional=1\nOnSet\n{\nSetVariable=30\n}\n}\n"
                                      "Stage40\n{\nState=completed\nOnSet\n{\nSetVariable=40\n}\n}\n}\n");
    ASSERT_EQ(quest->GetStageIds().GetCount(), 4);
    quest->SetStage(10, false);
    quest->SetStage(40, true);
    EXPECT_EQ(log, (QuestRuntimeLog{10, 20, 40}));
    EXPECT_EQ(quest->GetState(), 2);
    // The text names no task, yet there is one at index 0, and completing the quest closes it.
    EXPECT_EQ(quest->GetTasks()[0].state, 2);

    log.clear();
    // Stacks of 5 and 3 reach the minimum of 3 and the stack of 2 does not, so the repeatable
    // command runs twice. The quest is already completed here, and its own triggers still work.
    for (int32_t stack : {5, 2, 3})
        quest->OnQuestEvent(3, QuestRuntimeHash(u"Ring"), stack);
    EXPECT_EQ(log, (QuestRuntimeLog{5, 5}));

    // Entered again after a save and a load, the one-shot commands stay done.
    C2QuestData record;
    quest->SaveState(record);
    // This version of the quest has only stage 10, while the record stands at 40. The load must
    // cope with that and still bring back the executed ids, among them 10.
    auto again = QuestRuntimeFromText("Hunt\n{\nStage10\n{\nState=active\nOnSet\n{\nSetVariable=10\n}\n}\n}\n");
    again->LoadState(record);
    log.clear();
    again->SetStage(10, false);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(again->GetCurrentStage(), 10);
}

// The value of a type 1 reward is the hash of an item name, not an amount.
TEST_F(QuestRuntimeTest, ItemAndGoldRewardsAreRolledIntoTheHerosBag)
{
    // Set before GiveRewards is called, since rolling the item draws on the random generator and
    // the loot lists.
    core->SetRandomGenerator(new C2RandomGenerator());
    core->SetRandomLootLists(new CRandomLootLists(C2String(u"none")));
    AddLocalHero(0x0123);
    auto quest = QuestRuntimeMake(u"Loot");
    quest->EditRewards().Add(SQuestReward{1, C2String(), QuestRuntimeHash(u"Ring")});
    const int32_t gold = profile->GetGold();
    quest->GiveRewards();
    EXPECT_EQ(quest->FillPlaceholders(u"[Item:ring]"), C2String(u"1"));
    // The bag holds it: the profile's store keeps nothing of it.
    int32_t stored = 0;
    // Counts the artifacts in the profile's store that are not in the hero's inventory as well;
    // entries without an artifact are passed over.
    for (const auto& entry : profile->Artifacts)
        stored += entry.second != nullptr && !profile->HeroInventory.Contains(entry.second) ? 1 : 0;
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(profile->GetGold(), gold);
}
