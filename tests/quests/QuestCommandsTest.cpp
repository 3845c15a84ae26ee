// The quest commands: their argument table, and what each does to the quest,
// the profile, the stored descriptions of other maps and the battle.
#include "quests/CQuestCommand.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "quests/CQuest.h"
#include "quests/commands/CQuestCommandsMap.h"
#include "quests/commands/CQuestCommandsProfile.h"
#include "quests/commands/CQuestCommandsQuest.h"
#include "quests/commands/CQuestCommandsUnits.h"
#include "quests/commands/QuestCommandWorld.h"
#include "scripts/chapters/CScriptMoveAndDestroySoldier.h"
#include "scripts/framework/CScriptingModule.h"
#include "tests/gamecontrol/support/RecordingNetwork.h"
#include "tests/quests/support/QuestMapWorld.h"
#include "tests/scripts/support/RecordingScript.h"
#include "units/players/CPlayer.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "render/models/E2AnimationType.h"
#include "world/objects/CWaypointObject.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The command type is passed in as its number, so the word lookup of quest files plays no part
// here. The caller owns the result, and a null pointer means that the parser refused the line;
// tests that expect a command check for this before they use it.
std::unique_ptr<CQuestCommand> Parse(int32_t type, std::initializer_list<const char16_t*> values)
{
    A2Array<C2String> list;
    for (const char16_t* value : values)
        list.Add(C2String(value));
    return std::unique_ptr<CQuestCommand>(ParseQuestCommand(type, list));
}

// Gives null both for a refused line and for a command of another class, so one ASSERT_NE on the
// result covers the two cases.
template <class T> T* As(const std::unique_ptr<CQuestCommand>& command) { return dynamic_cast<T*>(command.get()); }

// What the Mark command handed on, one line per marker.
std::vector<std::u16string> g_marks;

// A free function, because the marker sink is installed as a plain function pointer and cannot
// carry the fixture with it. What it sees therefore goes into the file-level g_marks.
void RecordMark(const C2String& word, CQuest*, int kind, const C2String& map, const C2String& name,
                const C2String& task)
{
    // Only the last digit of the kind is written, to keep it to one character. Kind 3 shows as "3"
    // and kind 22 shows as "2", so an expected line does not hold the full number.
    g_marks.push_back(std::u16string(word.GetBuffer()) + u"|" + std::u16string(1, char16_t(u'0' + kind % 10)) + u"|" +
                      map.GetBuffer() + u"|" + name.GetBuffer() + u"|" + task.GetBuffer());
}

// Runs commands against one quest and the map world of the base fixture. Markers are caught by
// RecordMark instead of reaching the game, so a test can compare them as text.
class QuestCommandsTest : public QuestMapWorld
{
protected:
    void SetUp() override
    {
        QuestMapWorld::SetUp();
        quest.SetId(C2String(u"Q1"));
        // The list outlives each fixture object, so lines from an earlier test in the same process
        // would otherwise be counted in this one.
        g_marks.clear();
        quest_world::SetQuestMarkerSink(&RecordMark);
    }
    // The sink is shared by the whole process. Taking it out again keeps later tests that place
    // markers from writing into g_marks.
    void TearDown() override { quest_world::SetQuestMarkerSink(nullptr); }

    // Binds the command to the fixture's quest and then executes it; the quest has to be set first
    // because the command works on it. The command stays with the caller, so the same object can
    // be run twice to test repetition. ASSERT_NE leaves only this helper: a refused line marks the
    // test as failed, but the test itself goes on with its next statement.
    void Run(const std::unique_ptr<CQuestCommand>& command)
    {
        ASSERT_NE(command, nullptr);
        command->SetQuest(&quest);
        command->Execute();
    }

    // The module is handed to the battle's core, and the returned pointer is only borrowed.
    // Setting another module or null on the core ends its use, so a test must not touch the
    // pointer after that.
    CScriptingModule* UseScripts()
    {
        auto* module = new CScriptingModule();
        battle.Core()->SetScriptingModule(module);
        return module;
    }

    CQuest quest;
};
} // namespace

// Checks which value counts each command accepts and whether the resulting command may run again.
// Nothing is executed, so no quest, profile or battle is needed.
TEST(QuestCommandParse, TheArgumentTable)
{
    struct Case
    {
        int32_t type;
        std::initializer_list<const char16_t*> values;
        bool made;
        // Compared only when the line is accepted. In rows with made == false this entry has no
        // effect, whatever it says.
        bool repeatable;
    };
    // The accepted counts are not always a simple minimum. MoveNPC takes two or four values but
    // not three, CountSoldiers takes three or four but not five, and Mark needs three and ignores
    // a sixth. Repeatability can depend on the words as well: SetVariable repeats with exactly
    // "x", "5", "add", but not with "Add" and not when a fourth value follows.
    const Case cases[] = {
        {QUEST_COMMAND_SETSTAGE, {u"10"}, true, false},
        {QUEST_COMMAND_SETSTAGE, {u"10", u"20"}, false, false},
        {QUEST_COMMAND_MARK, {u"new", u"Map"}, false, false},
        {QUEST_COMMAND_MARK, {u"new", u"Map", u"Obj", u"npc", u"task", u"ignored"}, true, false},
        {QUEST_COMMAND_ADDSTORYDATA, {u"a", u"b"}, false, false},
        {QUEST_COMMAND_REMOVESTORYDATA, {u"a"}, true, false},
        {QUEST_COMMAND_SETTASKSTATE, {u"t", u"Completed"}, true, false},
        {QUEST_COMMAND_SETTASKSTATE, {u"t", u"bogus"}, false, false},
        {QUEST_COMMAND_RUNSCRIPT, {}, false, false},
        {QUEST_COMMAND_RUNSCRIPT, {u"s", u"p1", u"p2"}, true, false},
        {QUEST_COMMAND_SPAWNMONSTER, {u"Type", u"n", u"Map"}, false, true},
        {QUEST_COMMAND_SPAWNMONSTER, {u"Type", u"n", u"Map", u"d"}, true, true},
        {QUEST_COMMAND_SETVARIABLE, {u"x", u"5", u"add"}, true, true},
        {QUEST_COMMAND_SETVARIABLE, {u"x", u"5", u"Add"}, true, false},
        {QUEST_COMMAND_SETVARIABLE, {u"x", u"5", u"add", u"1"}, true, false},
        {QUEST_COMMAND_SETVARIABLE, {u"x"}, false, false},
        {QUEST_COMMAND_COUNTSOLDIERS, {u"Map", u"T"}, false, true},
        {QUEST_COMMAND_COUNTSOLDIERS, {u"Map", u"T", u"v", u"name", u"x"}, false, true},
        {QUEST_COMMAND_MOVENPC, {u"Map", u"n"}, true, false},
        {QUEST_COMMAND_MOVENPC, {u"Map", u"n", u"To"}, false, false},
        {QUEST_COMMAND_ENABLEENTRANCE, {u"Map", u"e"}, false, false},
        {QUEST_COMMAND_ENABLEMULTIENTRANCE, {u"Map", u"o", u"t", u"true"}, true, false},
        {QUEST_COMMAND_ENABLETRIGGER, {u"Map", u"t", u"true"}, true, false},
        {QUEST_COMMAND_ADDLOOT, {u"loot", u"Map", u"o", u"npc"}, true, true},
        {QUEST_COMMAND_SETADVANCELEVEL, {u"3"}, true, false},
        {QUEST_COMMAND_SETLAIR, {}, false, false},
        {QUEST_COMMAND_ENABLEWAYPOINT, {u"Map;wp", u"true", u"x"}, false, false},
        {QUEST_COMMAND_SETENTRANCETARGET, {u"Map", u"e", u"T;x"}, true, false},
        {QUEST_COMMAND_CHANGEMAP, {u"Map"}, false, false},
        {QUEST_COMMAND_ADDTROPHYSLOT, {u"any", u"values"}, true, false},
        {QUEST_COMMAND_UNKNOWN, {u"x"}, false, false},
    };
    for (const Case& c : cases)
    {
        auto command = Parse(c.type, c.values);
        EXPECT_EQ(command != nullptr, c.made) << c.type << " with " << c.values.size() << " values";
        // A refused line has no object to ask for its type, so the remaining checks are left out
        // for it.
        if (command == nullptr)
            continue;
        EXPECT_EQ(command->GetType(), c.type);
        EXPECT_EQ(command->IsRepeatable(), c.repeatable) << c.type;
    }
}

// Follows single values into the fields of the parsed commands: default words, letter case, number
// limits and the special word "None".
TEST(QuestCommandParse, WordsAndNumbers)
{
    struct MarkCase
    {
        std::initializer_list<const char16_t*> values;
        int32_t kind;
        const char16_t* task;
    };
    // The fourth value picks the object kind and is matched in exact case: "npc" gives 4, while
    // "Npc" is not recognised and gives 3, the same as leaving the value out. A fifth value
    // becomes the task name, which otherwise stays empty.
    for (const MarkCase& c : {MarkCase{{u"target", u"M", u"o"}, 3, u""}, MarkCase{{u"target", u"M", u"o", u"npc"}, 4, u""},
                              MarkCase{{u"target", u"M", u"o", u"Npc"}, 3, u""},
                              MarkCase{{u"target", u"M", u"o", u"dummy", u"t"}, 30, u"t"},
                              MarkCase{{u"target", u"M", u"o", u"entrance"}, 11, u""},
                              MarkCase{{u"target", u"M", u"o", u"waypoint"}, 25, u""},
                              MarkCase{{u"target", u"M", u"o", u"critter"}, 28, u""},
                              MarkCase{{u"target", u"M", u"o", u"object"}, 22, u""}})
    {
        auto command = Parse(QUEST_COMMAND_MARK, c.values);
        ASSERT_NE(As<CQuestCommand_Mark>(command), nullptr);
        EXPECT_EQ(As<CQuestCommand_Mark>(command)->m_ObjectKind, c.kind) << c.kind;
        EXPECT_EQ(As<CQuestCommand_Mark>(command)->m_TaskName, C2String(c.task));
    }

    struct CountCase
    {
        std::initializer_list<const char16_t*> values;
        bool byType;
    };
    // Counting goes by unit type unless the fourth value is "name" in any case. Another word
    // there, such as "other", does not make the line invalid; it leaves the count by type.
    for (const CountCase& c : {CountCase{{u"M", u"Wolf", u"v"}, true}, CountCase{{u"M", u"Wolf", u"v", u"NAME"}, false},
                               CountCase{{u"M", u"Wolf", u"v", u"other"}, true}})
    {
        auto command = Parse(QUEST_COMMAND_COUNTSOLDIERS, c.values);
        ASSERT_NE(As<CQuestCommand_CountSoldiers>(command), nullptr);
        EXPECT_EQ(As<CQuestCommand_CountSoldiers>(command)->m_ByType, c.byType);
        // The line says "Wolf" and the expected hash is made from "wolf", so this also holds the
        // rule that keys ignore case.
        EXPECT_EQ(As<CQuestCommand_CountSoldiers>(command)->m_Key, HashName(u"wolf"));
    }

    struct NumberCase
    {
        const char16_t* text;
        int32_t value;
    };
    // Reading stops at the first character that is not part of a number, so "-7x" gives -7 and
    // "x7" gives 0. Values outside the range are clamped to the int32 limits. The lower limit is
    // written as a subtraction because 2147483648 alone does not fit into an int32.
    for (const NumberCase& c : {NumberCase{u"12", 12}, NumberCase{u"-7x", -7}, NumberCase{u"x7", 0},
                                NumberCase{u"99999999999", 2147483647}, NumberCase{u"-99999999999", -2147483647 - 1}})
    {
        auto command = Parse(QUEST_COMMAND_SETSTAGE, {c.text});
        ASSERT_NE(As<CQuestCommand_SetStage>(command), nullptr);
        EXPECT_EQ(As<CQuestCommand_SetStage>(command)->m_Stage, c.value) << std::u16string(c.text).size();
    }

    // "None" is stored as an empty map name, and executing such a command clears the lair in the
    // profile.
    auto lair = Parse(QUEST_COMMAND_SETLAIR, {u"None"});
    EXPECT_EQ(As<CQuestCommand_SetLair>(lair)->m_Map, C2String());
    auto state = Parse(QUEST_COMMAND_SETTASKSTATE, {u"t", u"HIDDEN"});
    EXPECT_EQ(As<CQuestCommand_SetTaskState>(state)->m_State, QUEST_STATE_HIDDEN);
    auto monster = Parse(QUEST_COMMAND_SPAWNMONSTER, {u"Big_Wolf", u"Alpha", u"M", u"d"});
    EXPECT_EQ(As<CQuestCommand_SpawnMonster>(monster)->m_UnitType, HashName(u"big_wolf"));
    // Only lower-case "true" switches something on; "True" is accepted as a value but reads as
    // off. The expected result is taken from the first letter, so 't' expects true and 'T' expects
    // false.
    for (const char16_t* flag : {u"true", u"True"})
    {
        auto waypoint = Parse(QUEST_COMMAND_ENABLEWAYPOINT, {u"M;wp", flag});
        EXPECT_EQ(As<CQuestCommand_EnableWaypoint>(waypoint)->m_Enabled, flag[0] == u't');
        auto entrance = Parse(QUEST_COMMAND_ENABLEENTRANCE, {u"M", u"e", flag});
        EXPECT_EQ(As<CQuestCommand_EnableEntrance>(entrance)->m_Enabled, flag[0] == u't');
    }
    auto script = Parse(QUEST_COMMAND_RUNSCRIPT, {u"s", u"p1", u"p2"});
    // The first value names the script and the rest are its parameters: three values leave two
    // parameters, with "p2" at index 1.
    ASSERT_EQ(As<CQuestCommand_RunScript>(script)->m_Parameters.GetCount(), 2);
    EXPECT_EQ(As<CQuestCommand_RunScript>(script)->m_Parameters[1], C2String(u"p2"));
}

TEST_F(QuestCommandsTest, QuestStateCommands)
{
    // Adding runs every time; setting gives the value.
    auto add = Parse(QUEST_COMMAND_SETVARIABLE, {u"x", u"5", u"add"});
    // Each run adds 5 to a variable that starts at 0, so two runs give 10.
    Run(add);
    Run(add);
    EXPECT_EQ(quest.GetVariable(C2String(u"x")), 10);
    auto set = Parse(QUEST_COMMAND_SETVARIABLE, {u"x", u"5", u"Add"});
    // "Add" is not the adding word, so the command assigns instead. The variable goes from 10 to 5
    // and the second run leaves it at 5.
    Run(set);
    Run(set);
    EXPECT_EQ(quest.GetVariable(C2String(u"x")), 5);

    Run(Parse(QUEST_COMMAND_MARK, {u"Target", u"There", u"Guard"}));
    // A marker word that is not known is dropped when the command runs, not when it is parsed,
    // which is why Run accepts this line and g_marks still gets no entry for it.
    Run(Parse(QUEST_COMMAND_MARK, {u"somewhere", u"There", u"Guard"}));
    Run(Parse(QUEST_COMMAND_MARK, {u"none", u"There", u"Gate", u"object", u"open"}));
    // The word arrives as it was written, here "Target" with its capital. The 2 in the second line
    // is the last digit of kind 22, which "object" stands for.
    EXPECT_EQ(g_marks, (std::vector<std::u16string>{u"Target|3|There|Guard|", u"none|2|There|Gate|open"}));
    // Without a quest a marker goes nowhere.
    auto orphan = Parse(QUEST_COMMAND_MARK, {u"new", u"There", u"Guard"});
    // Executed directly, because Run would set the quest. The count must stay at the two markers
    // from above.
    orphan->Execute();
    EXPECT_EQ(g_marks.size(), 2u);
}

TEST_F(QuestCommandsTest, ProfileCommands)
{
    profile->GetGameState()->lair.lairMapName = u"Old";
    Run(Parse(QUEST_COMMAND_SETLAIR, {u"None"}));
    EXPECT_EQ(profile->GetGameState()->lair.lairMapName, C2String());

    // The advance level can only rise. With 3 stored, a request for 2 changes nothing and a
    // request for 4 is taken over.
    profile->GetGameState()->advanceLevel = 3;
    Run(Parse(QUEST_COMMAND_SETADVANCELEVEL, {u"2"}));
    EXPECT_EQ(profile->GetGameState()->advanceLevel, 3);
    Run(Parse(QUEST_COMMAND_SETADVANCELEVEL, {u"4"}));
    EXPECT_EQ(profile->GetGameState()->advanceLevel, 4);

    C2WaypointData& waypoint = Map(u"There").waypoint.AddInPlace();
    waypoint.instanceid = u"wp";
    waypoint.enabled = false;
    // With nothing after the semicolon there is no waypoint to find. The map has a record called
    // "wp", which must stay disabled, and the profile must not gain the incomplete name.
    Run(Parse(QUEST_COMMAND_ENABLEWAYPOINT, {u"There;"}));
    EXPECT_FALSE(Map(u"There").waypoint[0].enabled);
    EXPECT_FALSE(profile->HasWaypoint(C2String(u"There;")));
    // "WP" finds the record named "wp", so the lookup ignores case. Both places change together:
    // the map's record is enabled and the profile knows the waypoint.
    Run(Parse(QUEST_COMMAND_ENABLEWAYPOINT, {u"There;WP"}));
    EXPECT_TRUE(Map(u"There").waypoint[0].enabled);
    EXPECT_TRUE(profile->HasWaypoint(C2String(u"There;WP")));
    // No description: neither the map nor the profile changes.
    Run(Parse(QUEST_COMMAND_ENABLEWAYPOINT, {u"Gone;wp"}));
    EXPECT_FALSE(profile->HasWaypoint(C2String(u"Gone;wp")));

    CClientGameControl* control = battle.PlayAsLocalUser(nullptr);
    // "here" is the map being played, in other letter case, so no change of map is requested. The
    // checks run before the successful request below, since a pending change would hide a wrong
    // one.
    Run(Parse(QUEST_COMMAND_CHANGEMAP, {u"here", u"in"}));
    EXPECT_EQ(control->GetPendingMapChange(), nullptr);
    Run(Parse(QUEST_COMMAND_CHANGEMAP, {u"..\\x", u"in"}));
    EXPECT_EQ(control->GetPendingMapChange(), nullptr);
    Run(Parse(QUEST_COMMAND_CHANGEMAP, {u"There", u"in"}));
    ASSERT_NE(control->GetPendingMapChange(), nullptr);
    EXPECT_EQ(control->GetPendingMapChange()->m_Map, C2String(u"There"));
    // The request names a place by word, and its position carries the largest finite float instead
    // of real coordinates.
    EXPECT_EQ(control->GetPendingMapChange()->m_Position.x, 3.4028235e38f);
}

TEST_F(QuestCommandsTest, OtherMapsChangeInTheirDescriptions)
{
    // The commands edit the stored description itself, so this reference shows their effects
    // without loading the map.
    C2MapData& there = Map(u"There");
    AddMultiEntrance(there, u"Gate", u"a,,b");
    AddEntrance(there, u"Old;in", false, u"Door");
    AddTrigger(there, u"trigger_change_map", u"X;y");
    struct Case
    {
        std::initializer_list<const char16_t*> values;
        const char16_t* parameter;
    };
    // The rows build on each other, so their order matters. Enabling "a", which is already there,
    // only rewrites "a,,b" without its empty part. Disabling the absent "c" changes nothing,
    // enabling it appends it, and disabling "a" leaves "b,c". The object is named "Gate" and is
    // also found as "gate".
    for (const Case& c : {Case{{u"There", u"gate", u"a", u"true"}, u"a,b"}, Case{{u"There", u"Gate", u"c", u"false"}, u"a,b"},
                          Case{{u"There", u"Gate", u"c", u"true"}, u"a,b,c"},
                          Case{{u"There", u"Gate", u"a", u"false"}, u"b,c"}})
    {
        Run(Parse(QUEST_COMMAND_ENABLEMULTIENTRANCE, c.values));
        EXPECT_EQ(there.interactableobject[0].interaction[0].param, C2String(c.parameter));
    }
    // The entrance was stored as "Door" and is addressed as "door" and "DOOR", so both commands
    // must reach the same record whatever the case.
    Run(Parse(QUEST_COMMAND_ENABLEENTRANCE, {u"There", u"door", u"true"}));
    Run(Parse(QUEST_COMMAND_SETENTRANCETARGET, {u"There", u"DOOR", u"New;in"}));
    Run(Parse(QUEST_COMMAND_ENABLETRIGGER, {u"There", u"Edge", u"false"}));
    EXPECT_TRUE(there.entrance[0].enabled);
    EXPECT_EQ(there.entrance[0].target, C2String(u"New;in"));
    EXPECT_FALSE(there.trigger[0].active);

    // All players on the hero's side: one "Enemy" player takes every spawn.
    there.player.AddInPlace().ally.Add(-1);
    C2DummyData& dummy = there.dummy.AddInPlace();
    dummy.name = u"Lair_Spot";
    dummy.position = D3DXVECTOR2(40.0f, 50.0f);
    auto spawn = Parse(QUEST_COMMAND_SPAWNMONSTER, {u"Wolf", u"Alpha", u"There", u"lair_spot"});
    Run(spawn);
    // The second run must reuse the player that the first one added. The description then has two
    // players, not three, and the new player holds two soldiers.
    Run(spawn);
    ASSERT_EQ(there.player.GetCount(), 2);
    EXPECT_EQ(there.player[1].name, C2String(u"Enemy"));
    ASSERT_EQ(there.player[1].soldier.GetCount(), 2);
    EXPECT_EQ(there.player[1].soldier[1].type, HashName(u"wolf"));
    EXPECT_EQ(there.player[1].soldier[1].name, C2String(u"Alpha"));
    // The spawn position comes from the dummy, which is named "Lair_Spot" and looked up as
    // "lair_spot".
    EXPECT_EQ(there.player[1].soldier[1].position.y, 50.0f);
    EXPECT_TRUE(there.player[0].soldier.IsEmpty());
}

TEST_F(QuestCommandsTest, RunScriptKeepsAScriptThatIsStillRunning)
{
    CRecordingScriptFactory factory;
    CScriptingModule* module = UseScripts();
    CRecordingScript::SSpec done;
    done.name = "done";
    // This script is over after one step, while the other spec sets no such limit and keeps
    // running. The two show both ways RunScript can end.
    done.finishAfter = 1;
    CRecordingScript::SSpec going;
    going.name = "going";
    factory.Add(SCRIPTTYPE_STONE_IDOL, done);
    factory.Add(SCRIPTTYPE_FROG_STATUE_INTERACT, going);

    Run(Parse(QUEST_COMMAND_RUNSCRIPT, {u"Stone_Idol", u"a"}));
    // No module update lies between Run and this check. The command itself therefore gives the
    // script its first step, and a script that finishes in it is deleted at once.
    EXPECT_EQ(factory.Log.Take(), (std::vector<std::string>{"done", "done:deleted"}));
    EXPECT_EQ(module->GetRunningCount(), 0);
    Run(Parse(QUEST_COMMAND_RUNSCRIPT, {u"frog_statue_interact", u"p", u"q"}));
    EXPECT_EQ(factory.Log.Take(), (std::vector<std::string>{"going"}));
    ASSERT_EQ(module->GetRunningCount(), 1);
    EXPECT_EQ(module->GetRunningScripts()[0]->Parameters.GetCount(), 2);
    // An unknown script name still parses, because the name is only looked up later. Running it
    // starts nothing and leaves the running script alone.
    Run(Parse(QUEST_COMMAND_RUNSCRIPT, {u"no_such_script"}));
    EXPECT_EQ(module->GetRunningCount(), 1);

    // Preloads: the script is made, asked and deleted again.
    auto preload = Parse(QUEST_COMMAND_RUNSCRIPT, {u"stone_idol"});
    A2Array<int32_t> types;
    A2Array<C2String> names;
    preload->CollectPreloads(types, names);
    EXPECT_EQ(factory.Log.Take(), (std::vector<std::string>{"done:preloads", "done:deleted"}));
    ASSERT_EQ(types.GetCount(), 1);
    EXPECT_EQ(types[0], SCRIPTTYPE_STONE_IDOL);
    // The running script logs its end while the factory's log still lives.
    battle.Core()->SetScriptingModule(nullptr);
}

TEST_F(QuestCommandsTest, CountSoldiersSendsTheCountToTheHost)
{
    // Lives on the test's stack, so the control has to let go of it at the end of the test, before
    // it is destroyed.
    CRecordingNetwork network;
    CClientGameControl* control = battle.PlayAsLocalUser(nullptr);
    control->SetNetwork(&network);
    battle.BecomeRealmMaster({1});
    CPlayer* wolves = battle.AddPlayer();
    battle.AddSoldier(wolves, D3DXVECTOR3(100.0f, 100.0f, 0.0f))->SetName(C2String(u"Alpha"));
    battle.AddSoldier(wolves, D3DXVECTOR3(200.0f, 100.0f, 0.0f));
    battle.AddSoldier(wolves, D3DXVECTOR3(300.0f, 100.0f, 0.0f));
    CBattleFixture::SSoldierOptions dead;
    dead.alive = false;
    battle.AddSoldier(wolves, D3DXVECTOR3(400.0f, 100.0f, 0.0f), dead);

    struct Case
    {
        std::initializer_list<const char16_t*> values;
        int32_t count; // -1: nothing sent
    };
    // Three of the four soldiers are alive, so the type gives 3. With "name", only the one called
    // Alpha counts. Without it, "alpha" is read as a type that no soldier has, and the count of 0
    // is still sent. A line for a map other than the one being played sends nothing.
    const Case cases[] = {
        {{u"Here", u"TestSoldier", u"kills"}, 3},
        {{u"HERE", u"alpha", u"kills", u"name"}, 1},
        {{u"Here", u"alpha", u"kills"}, 0},
        {{u"There", u"TestSoldier", u"kills"}, -1},
    };
    for (const Case& c : cases)
    {
        // Calls of the previous row would otherwise add to the single Send that this row expects.
        network.calls.clear();
        Run(Parse(QUEST_COMMAND_COUNTSOLDIERS, c.values));
        const auto sends = network.CallsOf("Send");
        if (c.count < 0)
        {
            EXPECT_TRUE(sends.empty());
            continue;
        }
        ASSERT_EQ(sends.size(), 1u);
        const std::vector<uint8_t>& block = sends[0].block;
        EXPECT_EQ(GetGameMessageBlockId(block.data(), static_cast<uint32_t>(block.size())), EGCM_SET_QUEST_VARIABLE);
        C2Archive archive;
        UnpackGameMessageArchive(block.data(), static_cast<uint32_t>(block.size()), archive);
        int32_t questHash = 0, count = 0;
        C2String name;
        // Starts as true so that the check for false below proves that the flag was really read
        // from the archive.
        bool added = true;
        // The reads must follow the order in which the message was written: quest hash, variable
        // name, count, flag. A different order would shift every later field.
        archive.ReadInt32(questHash);
        archive.SerializeString(name);
        archive.ReadInt32(count);
        archive.ReadBool(added);
        EXPECT_FALSE(archive.HasOverrun());
        EXPECT_EQ(static_cast<uint32_t>(questHash), HashName(u"q1"));
        EXPECT_EQ(name, C2String(u"kills"));
        EXPECT_EQ(count, c.count);
        EXPECT_FALSE(added);
    }
    control->SetNetwork(nullptr);
}

TEST_F(QuestCommandsTest, MoveNpcWalksASoldierOffTheMapAndItArrivesAtTheTargetDummy)
{
    CScriptingModule* module = UseScripts();
    // The script is created before the command runs, because it is the one the leaving soldier is
    // handed to; the test then looks into its list.
    auto* walker = dynamic_cast<CScriptMoveAndDestroySoldier*>(
        module->CreateScript(SCRIPTTYPE_CAMPAIGN_MOVE_AND_DESTROY_SOLDIERS));
    ASSERT_NE(walker, nullptr);
    battle.BecomeRealmMaster({1});
    CPlayer* local = battle.AddPlayer();
    battle.SetLocalPlayer(local);
    CPlayer* villagers = battle.AddPlayer();
    CSoldier* guide = battle.AddMelee(villagers, D3DXVECTOR3(100.0f, 500.0f, 0.0f));
    guide->SetName(C2String(u"Guide"));
    // Kept apart from the object, since the soldier is deleted during the test and the pointer
    // cannot be used afterwards.
    const uint32_t guideId = guide->id;
    CScopedLevelMode level;
    battle.GiveAnimations(guide, 77, {{ANIM_IDLE, 1000, {}}, {ANIM_RUN, 600, {}}, {ANIM_WALK, 600, {}}});
    guide->SetActivated(true);
    battle.Battle()->SetAlwaysActive(guideId, true);
    // The current map's description also lists the character. The command has to remove this
    // record too, not only move the living soldier.
    C2PlayerData& stored = Here().player.AddInPlace();
    stored.ally.Add(-1);
    stored.soldier.AddInPlace().name = u"guide";

    // The waypoint is 300 away, the way out 120: the soldier makes for the way out.
    C2WaypointData record;
    record.instanceid = u"wp";
    auto* waypoint = new CWaypointObject(record);
    waypoint->SetPosition(D3DXVECTOR3(400.0f, 500.0f, 0.0f));
    battle.Battle()->GetGameObjectManager()->GetWaypoints().Add(waypoint);
    AddLiveEntrance(u"There;in", 220.0f, 500.0f);
    C2DummyData& arrival = Map(u"There").dummy.AddInPlace();
    arrival.name = u"Arrive";
    arrival.position = D3DXVECTOR2(5.0f, 6.0f);

    Run(Parse(QUEST_COMMAND_MOVENPC, {u"here", u"GUIDE", u"There", u"arrive"}));

    EXPECT_TRUE(guide->HasSoldierFlag(SOLDIERFLAG_PATHFINDERPROUSER));
    EXPECT_TRUE(guide->HasSoldierFlag(SOLDIERFLAG_REFRESHPATHALWAYS));
    EXPECT_TRUE(guide->IsLeavingByMoveNPC());
    EXPECT_EQ(guide->GetInteraction(), nullptr);
    ASSERT_TRUE(walker->GetSoldiers().Contains(guideId));
    // 220 is the entrance; the waypoint would have given 400. The squared radius of 10000 below is
    // a distance of 100.
    EXPECT_EQ(walker->GetSoldiers().Get(guideId).x, 220.0f);
    EXPECT_EQ(walker->GetSoldiers().Get(guideId).radiusSquared, 10000.0f);
    EXPECT_TRUE(Here().player[0].soldier.IsEmpty());
    // The character is already recorded on the target map while the soldier is still walking. Its
    // type is the hash of its name, and its position is that of the dummy "Arrive".
    ASSERT_EQ(Map(u"There").npc.GetCount(), 1);
    const C2NPCData& npc = Map(u"There").npc[0];
    EXPECT_EQ(npc.type, HashName(u"guide"));
    EXPECT_EQ(npc.position.x, 5.0f);
    EXPECT_EQ(npc.position.y, 6.0f);
    EXPECT_TRUE(npc.issoldier);

    // It walks until it is within 100 of the way out, where the script takes it off.
    CEntityManager* entities = battle.Entities();
    // The limit of 200 frames turns a soldier that never arrives into a failed check instead of an
    // endless loop. Units move first in each frame, then the script looks at their new position.
    for (int32_t frame = 0; frame < 200 && entities->GetSoldier(guideId) != nullptr; ++frame)
    {
        battle.RunUnitFrame(50.0f);
        module->Update(module->GetRunningCount());
    }
    EXPECT_EQ(entities->GetSoldier(guideId), nullptr);
}

TEST_F(QuestCommandsTest, MoveNpcWithoutATargetOrItsDummyLosesTheCharacter)
{
    struct Case
    {
        std::initializer_list<const char16_t*> values;
    };
    // Two ways to have no place to arrive: no target given at all, and a target map that lacks the
    // named dummy. In both the character leaves its old map and appears nowhere.
    for (const Case& c : {Case{{u"There", u"Hermit"}}, Case{{u"There", u"hermit", u"Far", u"missing"}}})
    {
        // Added in each round, because the command of the round before has removed it.
        C2NPCData& hermit = Map(u"There").npc.AddInPlace();
        hermit.type = HashName(u"hermit");
        // Called only so that the description of the target map exists. The second row then fails
        // on the missing dummy and not on a missing map.
        Map(u"Far");
        Run(Parse(QUEST_COMMAND_MOVENPC, c.values));
        EXPECT_TRUE(Map(u"There").npc.IsEmpty()) << c.values.size();
        EXPECT_TRUE(Map(u"Far").npc.IsEmpty()) << c.values.size();
    }

    // A soldier of the map being played, without a target: deleted at once.
    battle.BecomeRealmMaster({1});
    battle.SetLocalPlayer(battle.AddPlayer());
    CSoldier* hermit = battle.AddMelee(battle.AddPlayer(), D3DXVECTOR3(100.0f, 100.0f, 0.0f));
    hermit->SetName(C2String(u"Hermit"));
    const uint32_t id = hermit->id;
    Run(Parse(QUEST_COMMAND_MOVENPC, {u"Here", u"hermit"}));
    // No frame is run in between: without a target there is no walk to the way out, so the soldier
    // is already gone when the command returns.
    EXPECT_EQ(battle.Entities()->GetSoldier(id), nullptr);
}
