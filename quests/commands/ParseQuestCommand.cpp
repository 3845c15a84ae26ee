// The argument table of the quest command lines. The quest loader has split
// the value text at "," into trimmed, non-empty values; a line whose values do
// not fit its command gives no command and the loader drops it silently.
#include "foundation/HashName.h"
#include "quests/CQuestCommand.h"
#include "quests/QuestKeywords.h"
#include "quests/commands/CQuestCommandsMap.h"
#include "quests/commands/CQuestCommandsProfile.h"
#include "quests/commands/CQuestCommandsQuest.h"
#include "quests/commands/CQuestCommandsUnits.h"
#include "scripts/framework/TriggerParameterNumber.h"

namespace
{
// Lower-casing first lets quest lines spell unit names in mixed case and still give the same key.
uint32_t HashLower(const C2String& text) { return HashNameLower(text.GetBuffer()); }

// Object kinds of the marker's fourth value, matched exactly; anything else is a soldier.
int32_t MarkObjectKind(const C2String& word)
{
    struct SKind
    {
        const char16_t* word;
        int32_t kind;
    };
    // Comparison is exact, so npc gives 4 but NPC falls through to 3, the same number a marker
    // without a fourth value gets.
    static const SKind kKinds[] = {{u"npc", 4},       {u"dummy", 30},  {u"entrance", 11},
                                   {u"waypoint", 25}, {u"critter", 28}, {u"object", 22}};
    for (const SKind& entry : kKinds)
        if (word == entry.word)
            return entry.kind;
    return 3;
}
} // namespace

// Picks the command class by type, checks the number of values and returns a newly allocated
// command that the caller then owns, or null for an unknown type or unfit values. Nothing is
// allocated before the checks pass, so a rejected line leaves nothing to free. Execute is not
// called and m_pQuest is not set here.
CQuestCommand* ParseQuestCommand(int32_t type, const A2Array<C2String>& values)
{
    const int32_t count = values.GetCount();
    // Returns a reference into values without a range check of its own, so a case must test count
    // before using an index.
    auto value = [&](int32_t index) -> const C2String& { return values[index]; };
    switch (type)
    {
    case QUEST_COMMAND_SETSTAGE:
        if (count != 1)
            return nullptr;
        return new CQuestCommand_SetStage(TriggerParameterNumber(value(0)));
    case QUEST_COMMAND_MARK:
    {
        if (count < 3)
            return nullptr;
        auto* command = new CQuestCommand_Mark();
        command->m_MarkerWord = value(0);
        command->m_Map = value(1);
        command->m_ObjectName = value(2);
        // The fourth and fifth values are optional; more than five are accepted and the rest
        // ignored.
        command->m_ObjectKind = count >= 4 ? MarkObjectKind(value(3)) : 3;
        if (count >= 5)
            command->m_TaskName = value(4);
        return command;
    }
    case QUEST_COMMAND_ADDSTORYDATA:
        return count == 1 ? new CQuestCommand_AddStoryData(value(0)) : nullptr;
    case QUEST_COMMAND_REMOVESTORYDATA:
        return count == 1 ? new CQuestCommand_RemoveStoryData(value(0)) : nullptr;
    case QUEST_COMMAND_SETTASKSTATE:
    {
        if (count != 2)
            return nullptr;
        // The state name is resolved before allocating, so an unknown name rejects the whole line.
        const EQuestState state = QuestStateFromName(value(1));
        if (state == QUEST_STATE_UNKNOWN)
            return nullptr;
        return new CQuestCommand_SetTaskState(value(0), state);
    }
    case QUEST_COMMAND_RUNSCRIPT:
    {
        if (count < 1)
            return nullptr;
        auto* command = new CQuestCommand_RunScript();
        command->m_Script = value(0);
        // Parameters start at index 1: three values give the script name and two parameters.
        for (int32_t i = 1; i < count; ++i)
            command->m_Parameters.Add(value(i));
        return command;
    }
    case QUEST_COMMAND_SPAWNMONSTER:
    {
        if (count != 4)
            return nullptr;
        auto* command = new CQuestCommand_SpawnMonster();
        // The type is kept as a hash while the soldier's name stays text, since it is given to the
        // soldier later.
        command->m_UnitType = HashLower(value(0));
        command->m_Name = value(1);
        command->m_Map = value(2);
        command->m_Dummy = value(3);
        return command;
    }
    case QUEST_COMMAND_SETVARIABLE:
        if (count < 2)
            return nullptr;
        // The add flag needs exactly three values with add in lower case last: x,5,add sets it,
        // while x,5 and x,5,ADD do not. The flag also makes the command repeatable.
        return new CQuestCommand_SetVariable(value(0), TriggerParameterNumber(value(1)),
                                             count == 3 && value(2) == u"add");
    case QUEST_COMMAND_COUNTSOLDIERS:
    {
        if (count != 3 && count != 4)
            return nullptr;
        auto* command = new CQuestCommand_CountSoldiers();
        command->m_Map = value(0);
        command->m_Key = HashLower(value(1));
        command->m_Variable = value(2);
        // Counts by type unless a fourth value says name, in whichever case; another fourth word
        // still means by type.
        command->m_ByType = !(count == 4 && value(3).EqualsNoCase(u"name"));
        return command;
    }
    case QUEST_COMMAND_MOVENPC:
    {
        // A target map without a dummy, three values, is refused; two values leave the target
        // empty, which means removal.
        if (count != 2 && count != 4)
            return nullptr;
        auto* command = new CQuestCommand_MoveNPC();
        command->m_SourceMap = value(0);
        command->m_Name = value(1);
        if (count == 4)
        {
            command->m_TargetMap = value(2);
            command->m_TargetDummy = value(3);
        }
        return command;
    }
    case QUEST_COMMAND_ENABLEENTRANCE:
    {
        if (count != 3)
            return nullptr;
        auto* command = new CQuestCommand_EnableEntrance();
        command->m_Map = value(0);
        command->m_Entrance = value(1);
        // Only true in lower case enables; another word, True included, disables.
        command->m_Enabled = value(2) == u"true";
        return command;
    }
    case QUEST_COMMAND_ENABLEMULTIENTRANCE:
    {
        if (count != 4)
            return nullptr;
        auto* command = new CQuestCommand_EnableMultiEntrance();
        command->m_Map = value(0);
        command->m_Object = value(1);
        command->m_Target = value(2);
        command->m_Enabled = value(3) == u"true";
        return command;
    }
    case QUEST_COMMAND_ENABLETRIGGER:
    {
        if (count != 3)
            return nullptr;
        auto* command = new CQuestCommand_EnableTrigger();
        command->m_Map = value(0);
        command->m_Trigger = value(1);
        command->m_Active = value(2) == u"true";
        return command;
    }
    case QUEST_COMMAND_ADDLOOT:
    {
        if (count != 4)
            return nullptr;
        auto* command = new CQuestCommand_AddLoot();
        command->m_Loot = value(0);
        command->m_Map = value(1);
        command->m_Object = value(2);
        command->m_ObjectKind = value(3);
        return command;
    }
    case QUEST_COMMAND_SETADVANCELEVEL:
        return count == 1 ? new CQuestCommand_SetAdvanceLevel(TriggerParameterNumber(value(0))) : nullptr;
    case QUEST_COMMAND_SETLAIR:
        if (count != 1)
            return nullptr;
        // The word none becomes an empty string, the form in which m_Map says no lair.
        return new CQuestCommand_SetLair(value(0).EqualsNoCase(u"none") ? C2String() : value(0));
    case QUEST_COMMAND_ENABLEWAYPOINT:
    {
        if (count != 1 && count != 2)
            return nullptr;
        auto* command = new CQuestCommand_EnableWaypoint();
        command->m_Key = value(0);
        // A lone key enables the waypoint; a second value must be exactly true to do so.
        command->m_Enabled = count == 1 || value(1) == u"true";
        return command;
    }
    case QUEST_COMMAND_SETENTRANCETARGET:
    {
        if (count != 3)
            return nullptr;
        auto* command = new CQuestCommand_SetEntranceTarget();
        command->m_Map = value(0);
        command->m_Entrance = value(1);
        command->m_Target = value(2);
        return command;
    }
    case QUEST_COMMAND_CHANGEMAP:
        return count == 2 ? new CQuestCommand_ChangeMap(value(0), value(1)) : nullptr;
    case QUEST_COMMAND_ADDTROPHYSLOT:
        // Takes no values and does not check the count.
        return new CQuestCommand_AddTrophySlot();
    default:
        return nullptr;
    }
}
