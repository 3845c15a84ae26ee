/*
 * Feeds short quest file texts through the section parser and CQuest::LoadFromSection and checks
 * the resulting quest: header, tasks, rewards, stages, markers, conditions, events and command
 * ids. Tests that look into commands install a stand-alone parser first, whose command objects
 * keep their values and count how many are alive. The others use the loader's own parser. The
 * parser has to be installed before the text is loaded, because the commands are made during
 * loading.
 */
#include "quests/CQuest.h"

#include "foundation/C2CfgLoader.h"
#include "foundation/HashName.h"
#include "gamedata/keywords/UnitItemEnums.h"
#include "quests/CQuestCommand.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// A command that only remembers its line; counts the live ones so that a test
// sees the quest delete what its parser made.
class QuestLoadTestCommand : public CQuestCommand
{
public:
    // Keeps its own copy of the values, so a test can read them after loading has finished.
    QuestLoadTestCommand(int32_t type, const A2Array<C2String>& values) : m_type(type), m_values(values) { ++s_live; }
    ~QuestLoadTestCommand() override { --s_live; }
    void Execute() override {}
    int32_t GetType() const override { return m_type; }

    int32_t m_type;
    A2Array<C2String> m_values;
    // Shared by all tests of the process, so a test compares it with the value it had before
    // loading and does not expect zero.
    static inline int s_live = 0;
};

// Refuses a line whose first value is "reject".
CQuestCommand* QuestLoadTestParser(int32_t type, const A2Array<C2String>& values)
{
    // Null is the parser's way to refuse a line; the loader then leaves it out of its block.
    if (values.GetCount() > 0 && values[0] == u"reject")
        return nullptr;
    return new QuestLoadTestCommand(type, values);
}

// Replaces the command parser for the length of a test. Setting null brings back the loader's own
// parser, so the tests do not affect each other, even when an assertion leaves one early.
struct QuestLoadParserScope
{
    QuestLoadParserScope() { SetQuestCommandParser(&QuestLoadTestParser); }
    ~QuestLoadParserScope() { SetQuestCommandParser(nullptr); }
};

// The quest of the first section of a quest file text, read in line order as the quest folder is.
std::unique_ptr<CQuest> QuestLoadFromText(const std::string& text)
{
    A2Array<C2CfgLoader::CSection> sections;
    C2CfgLoader::ParseSections(reinterpret_cast<const uint8_t*>(text.data()), text.size(), sections, true);
    auto quest = std::make_unique<CQuest>();
    // A text without any section gives a quest that nothing was loaded into.
    if (sections.GetCount() > 0)
        quest->LoadFromSection(sections[0]);
    return quest;
}

// The static cast holds only for quests loaded while a QuestLoadParserScope was active. Commands
// from the loader's own parser are of other classes and must not be read through this function.
const QuestLoadTestCommand& QuestLoadCommandAt(const SQuestConditionalCommand& node, int32_t index)
{
    return static_cast<const QuestLoadTestCommand&>(*node.commands[index]);
}
} // namespace

TEST(QuestLoad, EmptySectionGivesTheDefaults)
{
    const auto quest = QuestLoadFromText("Q_Empty\n{\n}\n");
    EXPECT_EQ(quest->GetId(), u"Q_Empty");
    EXPECT_EQ(quest->GetLevel(), 0);
    EXPECT_EQ(quest->GetChapter(), 1);
    EXPECT_FALSE(quest->IsMainQuest());
    // The task "main" is there without being written in the file, so tasks from the file start at
    // index 1.
    ASSERT_EQ(quest->GetTasks().GetCount(), 1);
    EXPECT_EQ(quest->GetTasks()[0].id, u"main");
    EXPECT_EQ(quest->GetTasks()[0].state, QUEST_STATE_ACTIVE);
    EXPECT_TRUE(quest->GetRewards().IsEmpty());
    EXPECT_TRUE(quest->GetRewardLoot().IsEmpty());
    EXPECT_TRUE(quest->GetStages().IsEmpty());
    EXPECT_TRUE(quest->GetEventCommands().IsEmpty());
    EXPECT_EQ(quest->GetState(), QUEST_STATE_INACTIVE);
    EXPECT_EQ(quest->GetCurrentStage(), 0);
}

TEST(QuestLoad, HeaderKeys)
{
    const auto quest = QuestLoadFromText("Q\n{\nLevel=12\nMainQuest=1\nChapter=3\n}\n");
    EXPECT_EQ(quest->GetLevel(), 12);
    EXPECT_TRUE(quest->IsMainQuest());
    EXPECT_EQ(quest->GetChapter(), 3);

    // Values that do not fit are not refused. "high" has no digits and gives 0, and MainQuest is
    // on for 1 but not for 2.
    const auto lenient = QuestLoadFromText("Q\n{\nLevel=high\nMainQuest=2\nChapter=99999999999\n}\n");
    EXPECT_EQ(lenient->GetLevel(), 0);
    EXPECT_FALSE(lenient->IsMainQuest());
    EXPECT_EQ(lenient->GetChapter(), 2147483647); // numbers clamp to int32
}

TEST(QuestLoad, RewardsLine)
{
    const auto quest = QuestLoadFromText("Q\n{\nRewards=XP(150),Gold(20),RandomItem(rarity:rare)\n}\n");
    // Three rewards are written but only two arrive here, because RandomItem goes into the
    // separate loot list.
    ASSERT_EQ(quest->GetRewards().GetCount(), 2);
    EXPECT_EQ(quest->GetRewards()[0].type, QUEST_REWARD_XP);
    EXPECT_EQ(quest->GetRewards()[0].value, 150);
    EXPECT_EQ(quest->GetRewards()[1].type, QUEST_REWARD_GOLD);
    EXPECT_EQ(quest->GetRewards()[1].value, 20);
    ASSERT_EQ(quest->GetRewardLoot().GetCount(), 1);
    const SLootItem& loot = quest->GetRewardLoot()[0];
    EXPECT_EQ(loot.kind, LOOT_ARTIFACT_NEW);
    EXPECT_EQ(loot.value, 0);
    EXPECT_EQ(loot.rarity, 2); // rare
    EXPECT_EQ(loot.category, 0);
    EXPECT_EQ(loot.typeWord, 0);
}

// One reward value each: what it becomes, or nothing.
TEST(QuestLoad, RewardValues)
{
    struct Case
    {
        const char* value;
        int32_t type; // QUEST_REWARD_UNKNOWN: skipped
        int32_t number;
        const char16_t* text;
    };
    // A reward needs exactly one part between its brackets. "Gold(1;2)" has two and is skipped,
    // while "Gold(;7;)" has one left once the empty parts are gone. Item and skill names are
    // stored as hashes in the number, story data and info as text with its blanks kept.
    const Case cases[] = {
        {"Gold(1;2)", QUEST_REWARD_UNKNOWN, 0, u""},
        {"XP(", QUEST_REWARD_UNKNOWN, 0, u""},
        {"XP()", QUEST_REWARD_UNKNOWN, 0, u""},
        {"XP", QUEST_REWARD_UNKNOWN, 0, u""},
        {"Fame(3)", QUEST_REWARD_UNKNOWN, 0, u""},
        {"gold(7)", QUEST_REWARD_GOLD, 7, u""},
        {"Gold(;7;)", QUEST_REWARD_GOLD, 7, u""}, // empty parts are dropped
        {"XP(5]", QUEST_REWARD_XP, 5, u""},      // the last unit closes whatever it is
        {"AbilityPoint(2)", QUEST_REWARD_ABILITYPOINT, 2, u""},
        {"SkillPoint(1)", QUEST_REWARD_SKILLPOINT, 1, u""},
        {"ViravezeSkillPoint(4)", QUEST_REWARD_VIRAVEZESKILLPOINT, 4, u""},
        {"SpecificItem(Old_Key)", QUEST_REWARD_SPECIFICITEM, static_cast<int32_t>(HashName(u"Old_Key")), u""},
        {"Skill(Fire_Ball)", QUEST_REWARD_SKILL, static_cast<int32_t>(HashName(u"fire_ball")), u""},
        {"StoryData(Met_King)", QUEST_REWARD_STORYDATA, 0, u"Met_King"},
        {"Info( a note)", QUEST_REWARD_INFO, 0, u" a note"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        const auto quest = QuestLoadFromText(std::string("Q\n{\nRewards=") + c.value + "\n}\n");
        // None of these kinds may end up in the loot list, including the ones that are skipped.
        EXPECT_TRUE(quest->GetRewardLoot().IsEmpty());
        if (c.type == QUEST_REWARD_UNKNOWN)
        {
            EXPECT_TRUE(quest->GetRewards().IsEmpty());
            continue;
        }
        ASSERT_EQ(quest->GetRewards().GetCount(), 1);
        EXPECT_EQ(quest->GetRewards()[0].type, c.type);
        EXPECT_EQ(quest->GetRewards()[0].value, c.number);
        EXPECT_EQ(quest->GetRewards()[0].text, c.text);
    }
}

TEST(QuestLoad, RandomItemFields)
{
    // The keys are read in any case. "odd" has no colon and is passed over without stopping the
    // fields behind it, which the rarity after it shows.
    const auto quest =
        QuestLoadFromText("Q\n{\nRewards=RandomItem(NAME:Big Axe;type:weapon;SubType:Sword;odd;level:3;rarity:shiny)\n}\n");
    ASSERT_EQ(quest->GetRewardLoot().GetCount(), 1);
    const SLootItem& loot = quest->GetRewardLoot()[0];
    EXPECT_EQ(loot.kind, LOOT_ARTIFACT_NEW);
    EXPECT_EQ(loot.value, static_cast<int32_t>(HashName(u"Big Axe")));
    EXPECT_EQ(loot.rarity, 5); // an unknown rarity rolls one
    // The type sits in the upper 16 bits and the sub type in the lower ones: 1 * 65536 + 2 =
    // 65538.
    EXPECT_EQ(loot.typeWord, (1 << 16) | 2); // Weapon, Sword
}

TEST(QuestLoad, StageSections)
{
    // Only sections whose State is a known word become stages. " active" with its blank is not
    // one, and Stage40 has no State, so 30 and 40 are missing. In "stage20" the lower-case prefix
    // still makes a stage, but its number reads as 0 and not as 20.
    const auto quest = QuestLoadFromText("Q\n{\n"
                                         "Stage20\n{\nState=active\n}\n"
                                         "stage20\n{\nState=completed\n}\n"
                                         "Stage10\n{\nState=active\nOptional=1\n}\n"
                                         "Stage10\n{\nState=failed\n}\n"
                                         "Stage30\n{\nState= active\n}\n"
                                         "Stage40\n{\n}\n"
                                         "}\n");
    const A2Map<int32_t, SQuestStage>& stages = quest->GetStages();
    // The three are 20, 0 and 10; the second Stage10 adds nothing.
    ASSERT_EQ(stages.GetCount(), 3);
    EXPECT_EQ(stages.Get(20).state, QUEST_STATE_ACTIVE);
    EXPECT_EQ(stages.Get(0).state, QUEST_STATE_COMPLETED);
    EXPECT_EQ(stages.Get(10).state, QUEST_STATE_ACTIVE); // the first Stage10 is kept
    EXPECT_TRUE(stages.Get(10).optional);
    EXPECT_FALSE(stages.Get(20).optional);
    EXPECT_EQ(stages.Get(10).number, 10);
    EXPECT_EQ(stages.Get(20).marker.markKind, SQuestStage::kNoMarker);
}

TEST(QuestLoad, TaskSections)
{
    // Tasks are more lenient than stages: a State with a leading blank or no State at all still
    // gives an active task. A section without TaskID is kept too, with an empty id, and section
    // names match in any case.
    const auto quest = QuestLoadFromText("Q\n{\n"
                                         "Task\n{\nTaskID=find_key\nState= active\n}\n"
                                         "TASK\n{\nTaskID=Open_Door\nState=Hidden\n}\n"
                                         "task\n{\n}\n"
                                         "}\n");
    const A2Array<SQuestTask>& tasks = quest->GetTasks();
    ASSERT_EQ(tasks.GetCount(), 4);
    EXPECT_EQ(tasks[0].id, u"main");
    EXPECT_EQ(tasks[1].id, u"find_key");
    EXPECT_EQ(tasks[1].state, QUEST_STATE_ACTIVE);
    EXPECT_EQ(tasks[2].id, u"Open_Door");
    EXPECT_EQ(tasks[2].state, QUEST_STATE_HIDDEN);
    EXPECT_EQ(tasks[3].id, u"");
    EXPECT_EQ(tasks[3].state, QUEST_STATE_ACTIVE);
}

TEST(QuestLoad, StageMarkers)
{
    struct Case
    {
        const char* mark; // nullptr: no Mark line
        int32_t markKind;
        const char16_t* map;
        const char16_t* object;
        int32_t objectKind;
        const char16_t* task;
    };
    // A marker needs a word, a map and an object; with only two values the line leaves the record
    // as it was. An unknown marker word such as "somewhere" keeps kind 4, the value for no marker,
    // but the other fields are still filled in. Without a fourth value the object kind is 3.
    const Case cases[] = {
        {nullptr, 4, u"", u"", 0, u""},
        {"target,village", 4, u"", u"", 0, u""},
        {"New,village,Smith", 0, u"village", u"Smith", 3, u""},
        {"completed,village,Smith,npc", 1, u"village", u"Smith", 4, u""},
        {"TARGET_POS,cave,Gate,entrance,open_gate", 3, u"cave", u"Gate", 11, u"open_gate"},
        {"target,cave,Spot,dummy", 2, u"cave", u"Spot", 30, u""},
        {"target,cave,Wp,waypoint", 2, u"cave", u"Wp", 25, u""},
        {"target,cave,Rat,critter", 2, u"cave", u"Rat", 28, u""},
        {"target,cave,Box,object", 2, u"cave", u"Box", 22, u""},
        {"target,cave,Smith,NPC", 2, u"cave", u"Smith", 3, u""}, // object kinds match in exact case
        {"somewhere,cave,Box", 4, u"cave", u"Box", 3, u""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.mark ? c.mark : "no mark");
        std::string text = "Q7\n{\nStage10\n{\nState=active\n";
        if (c.mark)
            text += std::string("Mark=") + c.mark + "\n";
        text += "}\n}\n";
        const auto quest = QuestLoadFromText(text);
        // Asserted first, since the marker is read from the stage that Get returns.
        ASSERT_TRUE(quest->GetStages().Contains(10));
        const C2QuestMarkerData& marker = quest->GetStages().Get(10).marker;
        EXPECT_EQ(marker.markKind, c.markKind);
        if (c.objectKind == 0)
            continue; // no Mark read: the record's own values stay
        EXPECT_EQ(marker.questName, u"Q7");
        EXPECT_EQ(marker.mapName, c.map);
        EXPECT_EQ(marker.targetName, c.object);
        EXPECT_EQ(marker.targetKind, c.objectKind);
        EXPECT_EQ(marker.taskName, c.task);
        EXPECT_EQ(marker.textKey, u"");
        EXPECT_FALSE(marker.keep);
    }
}

// One condition sub-section in an OnSet block each.
TEST(QuestLoad, ConditionSections)
{
    QuestLoadParserScope parser;
    struct Case
    {
        const char* name;
        bool kept;
        int32_t valueType;
        int32_t operatorType;
        const char16_t* text;
        int32_t value;
    };
    // The number of parts decides how they are read. "x,3" is a name and a value with the operator
    // equal, "x,greater_equal,2" has the operator in the middle, and "x" alone or four parts leave
    // operator and value unset. "met," has an empty second part, which still counts and reads as
    // 0. A name without a colon or with nothing behind it is dropped.
    const Case cases[] = {
        {"Variable:x,3", true, QUEST_CONDITION_VARIABLE, QUEST_OPERATOR_EQUAL, u"x", 3},
        {"Variable:x", true, QUEST_CONDITION_VARIABLE, QUEST_OPERATOR_NONE, u"x", 0},
        {"variable:x,greater_equal,2", true, QUEST_CONDITION_VARIABLE, QUEST_OPERATOR_GREATER_EQUAL, u"x", 2},
        {"ItemCount:Old Key,Smaller,4", true, QUEST_CONDITION_ITEMCOUNT, QUEST_OPERATOR_SMALLER, u"Old Key", 4},
        {"HasClass:magus,1,2,3", true, QUEST_CONDITION_HASCLASS, QUEST_OPERATOR_NONE, u"magus", 0},
        {"HasStoryData:a,, 1", false, 0, 0, u"", 0}, // an empty operator word is an unknown one
        {"HasStoryData:met,", true, QUEST_CONDITION_HASSTORYDATA, QUEST_OPERATOR_EQUAL, u"met", 0},
        {":x,1", true, QUEST_CONDITION_NONE, QUEST_OPERATOR_EQUAL, u"x", 1},
        {"Variable:x,about,2", false, 0, 0, u"", 0},
        {"Weather:rain", false, 0, 0, u"", 0},
        {"Variable", false, 0, 0, u"", 0},
        {"Variable:", false, 0, 0, u"", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The condition guards a single SetStage line, so a dropped condition leaves the whole
        // OnSet block empty.
        const auto quest = QuestLoadFromText(std::string("Q\n{\nStage10\n{\nState=active\nOnSet\n{\n") + c.name +
                                             "\n{\nSetStage=20\n}\n}\n}\n}\n");
        const SQuestStage& stage = quest->GetStages().Get(10);
        if (!c.kept)
        {
            EXPECT_TRUE(stage.conditionalCommands.IsEmpty()); // an empty block adds no root
            continue;
        }
        ASSERT_EQ(stage.conditionalCommands.GetCount(), 1);
        const SQuestConditionalCommand& root = stage.conditionalCommands[0];
        // The block itself is an entry without a condition. The written condition is its child,
        // and commands hang one level deeper still.
        EXPECT_EQ(root.valueType, QUEST_CONDITION_NONE);
        EXPECT_EQ(root.operatorType, QUEST_OPERATOR_NONE);
        EXPECT_TRUE(root.commands.IsEmpty());
        ASSERT_EQ(root.children.GetCount(), 1);
        const SQuestConditionalCommand& condition = root.children[0];
        EXPECT_EQ(condition.valueType, c.valueType);
        EXPECT_EQ(condition.operatorType, c.operatorType);
        EXPECT_EQ(condition.text, c.text);
        EXPECT_EQ(condition.value, c.value);
        EXPECT_TRUE(condition.commands.IsEmpty());
        // The guarded lines sit in a root entry of their own under the condition.
        ASSERT_EQ(condition.children.GetCount(), 1);
        EXPECT_EQ(condition.children[0].operatorType, QUEST_OPERATOR_NONE);
        EXPECT_EQ(condition.children[0].commands.GetCount(), 1);
    }
}

// Lines run in file order; unknown keys and refused lines drop out; equal
// lines anywhere in one block tree share their id, which leaves out the quest id.
TEST(QuestLoad, CommandBlocks)
{
    QuestLoadParserScope parser;
    // Of the five plain lines in the outer block three survive: "Dance" is no command, and the
    // parser refuses the one with "reject".
    const auto quest = QuestLoadFromText("Q\n{\nStage10\n{\nState=active\nOnSet\n{\n"
                                         "SetVariable=gold_found,7\n"
                                         "Dance=all\n"
                                         "addstorydata=reject\n"
                                         "Mark=target, village ,Smith\n"
                                         "Variable:gold_found,7\n{\nSetVariable=gold_found,7\n"
                                         "HasStoryData:met\n{\nSetStage=20\n}\n}\n"
                                         "SetStage=20\n"
                                         "}\n}\n}\n");
    const SQuestStage& stage = quest->GetStages().Get(10);
    ASSERT_EQ(stage.conditionalCommands.GetCount(), 1);
    const SQuestConditionalCommand& root = stage.conditionalCommands[0];
    ASSERT_EQ(root.commands.GetCount(), 3);
    EXPECT_EQ(QuestLoadCommandAt(root, 0).GetType(), QUEST_COMMAND_SETVARIABLE);
    EXPECT_EQ(QuestLoadCommandAt(root, 1).GetType(), QUEST_COMMAND_MARK);
    EXPECT_EQ(QuestLoadCommandAt(root, 2).GetType(), QUEST_COMMAND_SETSTAGE);
    ASSERT_EQ(QuestLoadCommandAt(root, 1).m_values.GetCount(), 3);
    // Blanks around a value are removed before the parser sees it.
    EXPECT_EQ(QuestLoadCommandAt(root, 1).m_values[1], u"village");

    // The id is the hash of stage name, block name, command word and values joined together. The
    // quest's name "Q" is not part of it.
    EXPECT_EQ(root.commands[0]->GetId(), HashName(u"Stage10OnSetSetVariablegold_found7"));
    EXPECT_EQ(root.commands[1]->GetId(), HashName(u"Stage10OnSetMarktargetvillageSmith"));
    EXPECT_EQ(root.commands[2]->GetId(), HashName(u"Stage10OnSetSetStage20"));

    ASSERT_EQ(root.children.GetCount(), 1);
    // The first child is the condition, and its own first child is the entry that holds the
    // guarded lines.
    const SQuestConditionalCommand& nested = root.children[0].children[0];
    ASSERT_EQ(nested.commands.GetCount(), 1);
    // The name of the condition section does not go into the id, so the same SetVariable line has
    // one id inside and outside the condition.
    EXPECT_EQ(nested.commands[0]->GetId(), root.commands[0]->GetId());
    const SQuestConditionalCommand& deeper = nested.children[0];
    EXPECT_EQ(deeper.valueType, QUEST_CONDITION_HASSTORYDATA);
    EXPECT_EQ(deeper.children[0].commands[0]->GetId(), root.commands[2]->GetId());
}

TEST(QuestLoad, CommandIdJoinsWithoutSeparators)
{
    A2Array<C2String> values;
    EXPECT_EQ(MakeQuestCommandId(u"", u"", values), HashName(u""));
    // The comma inside a value stays, but nothing is put between values and an empty one adds
    // nothing: "a,b", "" and "c" become "a,bc".
    values.Add(u"a,b");
    values.Add(u"");
    values.Add(u"c");
    EXPECT_EQ(MakeQuestCommandId(u"OnMapChanged:cave", u"SetStage", values),
              HashName(u"OnMapChanged:caveSetStagea,bc"));
}

// The loader's own parser keeps the lines that fit their command and drops
// the others without a message.
TEST(QuestLoad, TheOwnParserKeepsTheLinesThatFit)
{
    // No parser scope here. Three of the four OnSet lines drop out: one has too many values, one
    // names an unknown state, one an unknown command.
    const auto quest = QuestLoadFromText("Q\n{\nStage10\n{\nState=active\nOnSet\n{\nSetStage=20\nSetStage=1,2\n"
                                         "SetTaskState=main,bogus\nNoSuchCommand=1\n}\n}\n"
                                         "OnMapChanged:cave\n{\nSetVariable=x,5,add\n}\n}\n");
    const A2Array<SQuestConditionalCommand>& blocks = quest->GetStages().Get(10).conditionalCommands;
    ASSERT_EQ(blocks.GetCount(), 1);
    ASSERT_EQ(blocks[0].commands.GetCount(), 1);
    EXPECT_EQ(blocks[0].commands[0]->GetType(), QUEST_COMMAND_SETSTAGE);
    EXPECT_NE(blocks[0].commands[0]->GetId(), 0u);
    ASSERT_EQ(quest->GetEventCommands().GetCount(), 1);
    ASSERT_EQ(quest->GetEventCommands()[0].commands.GetCount(), 1);
    ASSERT_EQ(quest->GetEventCommands()[0].commands[0].commands.GetCount(), 1);
    // The word "add" makes the line repeatable, which shows that the values reach the parser
    // unchanged.
    EXPECT_TRUE(quest->GetEventCommands()[0].commands[0].commands[0]->IsRepeatable());
}

TEST(QuestLoad, EventSections)
{
    QuestLoadParserScope parser;
    struct Case
    {
        const char* name;
        bool kept;
        int32_t type;
        uint32_t first;
        // Its meaning depends on the event: 1 for "keep", the number of the quest state, an item
        // count or a variable's value.
        int32_t second;
    };
    // A variable event without a value gets -1, which keeps it apart from one that asks for 0.
    // OnQuestStateChanged needs a known state, so "done" drops the section. For OnStoryData an
    // unknown second word is harmless and gives 0, but a third part is too much. For items the
    // empty part in "Old_Key,,3" vanishes and 3 becomes the second parameter.
    const Case cases[] = {
        {"OnStoryData:Met_King", true, QUEST_EVENT_ONSTORYDATA, HashName(u"Met_King"), 0},
        {"OnStoryData: Met_King,KEEP", true, QUEST_EVENT_ONSTORYDATA, HashName(u"Met_King"), 1},
        {"OnStoryData:Met_King,other", true, QUEST_EVENT_ONSTORYDATA, HashName(u"Met_King"), 0},
        {"OnStoryData:a,b,c", false, 0, 0, 0},
        {"onqueststatechanged:Q_Other,Completed", true, QUEST_EVENT_ONQUESTSTATECHANGED, HashName(u"q_other"), 2},
        {"OnQuestStateChanged:Q_Other,done", false, 0, 0, 0},
        {"OnQuestStateChanged:Q_Other", false, 0, 0, 0},
        {"OnMapChanged:Cave_1", true, QUEST_EVENT_ONMAPCHANGED, HashName(u"Cave_1"), 0},
        {"OnMapChanged:a,b", false, 0, 0, 0},
        {"OnItemGot:Old_Key", true, QUEST_EVENT_ONITEMGOT, HashName(u"Old_Key"), 0},
        {"OnItemGot:Old_Key,,3", true, QUEST_EVENT_ONITEMGOT, HashName(u"Old_Key"), 3}, // empty parts dropped
        {"OnSoldierKilled:Wolf", true, QUEST_EVENT_ONSOLDIERKILLED, HashName(u"wolf"), 0},
        {"OnSoldierKilledName:Boss_A", true, QUEST_EVENT_ONSOLDIERKILLEDNAME, HashName(u"boss_a"), 0},
        {"OnSoldierGroupKilled:Pack", true, QUEST_EVENT_ONSOLDIERGROUPKILLED, HashName(u"pack"), 0},
        {"OnSoldierGroupKilled:", false, 0, 0, 0},
        {"OnVariableChanged:Count", true, QUEST_EVENT_ONVARIABLECHANGED, HashName(u"Count"), -1},
        {"OnVariableChanged:Count, 4", true, QUEST_EVENT_ONVARIABLECHANGED, HashName(u"Count"), 4},
        {"OnSunrise:x", false, 0, 0, 0},
        {"OnMapChanged", false, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto quest = QuestLoadFromText(std::string("Q\n{\n") + c.name + "\n{\nSetStage=10\n}\n}\n");
        if (!c.kept)
        {
            EXPECT_TRUE(quest->GetEventCommands().IsEmpty());
            continue;
        }
        ASSERT_EQ(quest->GetEventCommands().GetCount(), 1);
        const SQuestEventCommand& trigger = quest->GetEventCommands()[0];
        EXPECT_EQ(trigger.eventType, c.type);
        // The hash is unsigned while the parameter is shared with other uses, so both sides are
        // compared as uint32_t.
        EXPECT_EQ(static_cast<uint32_t>(trigger.firstParameter), c.first);
        EXPECT_EQ(trigger.secondParameter, c.second);
        ASSERT_EQ(trigger.commands.GetCount(), 1);
        ASSERT_EQ(trigger.commands[0].commands.GetCount(), 1);
        // The section's name as written starts the ids of its lines.
        EXPECT_EQ(trigger.commands[0].commands[0]->GetId(), HashName((C2String(c.name) + u"SetStage10").GetBuffer()));
    }
}

TEST(QuestLoad, StageTriggersAndBlocksTakeTheStagePrefix)
{
    QuestLoadParserScope parser;
    // "onset" is recognised in any case, yet the id keeps the spelling of the file. "Bogus" is
    // neither a block nor an event, so its line is lost.
    const auto quest = QuestLoadFromText("Q\n{\nStage10\n{\nState=active\n"
                                         "onset\n{\nSetStage=20\n}\n"
                                         "OnItemGot:Key\n{\nSetStage=20\n}\n"
                                         "Bogus\n{\nSetStage=20\n}\n"
                                         "}\n}\n");
    const SQuestStage& stage = quest->GetStages().Get(10);
    ASSERT_EQ(stage.conditionalCommands.GetCount(), 1);
    EXPECT_EQ(stage.conditionalCommands[0].commands[0]->GetId(), HashName(u"Stage10onsetSetStage20"));
    ASSERT_EQ(stage.eventCommands.GetCount(), 1);
    EXPECT_EQ(stage.eventCommands[0].commands[0].commands[0]->GetId(), HashName(u"Stage10OnItemGot:KeySetStage20"));
    // A trigger written inside a stage belongs to that stage and must not appear in the quest's
    // own list as well.
    EXPECT_TRUE(quest->GetEventCommands().IsEmpty());
}

TEST(QuestLoad, QuestDeletesEveryCommandItRead)
{
    QuestLoadParserScope parser;
    const int before = QuestLoadTestCommand::s_live;
    {
        // The four commands are the lines with 20, 30, 40 and 10. The line with 50 is in a
        // repeated Stage10 and the one with 60 in a stage with an unknown state.
        const auto quest = QuestLoadFromText("Q\n{\n"
                                             "Stage10\n{\nState=active\nOnSet\n{\nSetStage=20\n"
                                             "Variable:a\n{\nSetStage=30\n}\n}\n"
                                             "OnMapChanged:x\n{\nSetStage=40\n}\n}\n"
                                             "Stage10\n{\nState=active\nOnSet\n{\nSetStage=50\n}\n}\n"
                                             "Stage20\n{\nState=nothing\nOnSet\n{\nSetStage=60\n}\n}\n"
                                             "OnItemGot:Key\n{\nSetStage=10\n}\n"
                                             "}\n");
        // Checked while the quest is still alive; the inner braces then destroy it, so that the
        // last check sees the count return to its start.
        EXPECT_EQ(QuestLoadTestCommand::s_live - before, 4); // ignored stages make no commands
    }
    EXPECT_EQ(QuestLoadTestCommand::s_live, before);
}
