// Reading one quest from its section of a quest file.
#include "quests/CQuest.h"

#include "foundation/HashName.h"
#include "gamedata/keywords/UnitItemKeywords.h"
#include "quests/CQuestCommand.h"

#include "platform/TextNumbers.h"

namespace
{
int32_t QuestLoadParseInt(const C2String& text)
{
    return platform::ParseLong(UnitsOf(text));
}

// Upper and lower case count in this hash. CQuestManager raises map and item events with the same
// kind of hash, so those names must be spelled in the quest file exactly as the game has them.
int32_t QuestLoadHash(const C2String& text)
{
    return static_cast<int32_t>(HashName(UnitsOf(text), static_cast<size_t>(text.GetLength())));
}

// For names that match in any letter case: skills, quest ids, and killed units, soldiers and
// groups. CQuestManager hashes soldier names, group names and quest ids through HashNameLower as
// well, so switching one side alone would stop the matches.
int32_t QuestLoadHashLower(const C2String& text)
{
    return static_cast<int32_t>(HashNameLower(UnitsOf(text)));
}

int32_t QuestLoadMarkKind(const C2String& word)
{
    if (word.EqualsNoCase(u"new"))
        return 0;
    if (word.EqualsNoCase(u"completed"))
        return 1;
    if (word.EqualsNoCase(u"target"))
        return 2;
    if (word.EqualsNoCase(u"target_pos"))
        return 3;
    return SQuestStage::kNoMarker;
}

// Object kinds of a marker's target (EID_HOLDER_TYPE); the words match in exact case only.
int32_t QuestLoadMarkObjectKind(const C2String& word)
{
    if (word == u"npc")
        return 4;
    if (word == u"dummy")
        return 30;
    if (word == u"entrance")
        return 11;
    if (word == u"waypoint")
        return 25;
    if (word == u"critter")
        return 28;
    if (word == u"object")
        return 22;
    // Any other word ends here, "NPC" in capitals included. LoadFromSection uses the same 3 when a
    // mark names no kind.
    return 3;
}

// A RandomItem reward's loot entry from its "key:text" parts.
SLootItem QuestLoadRandomItem(const A2Array<C2String>& parts)
{
    SLootItem loot;
    loot.kind = LOOT_ARTIFACT_NEW;
    uint32_t type = 0, subType = 0;
    // The parts may come in any order, and a repeated key overwrites the earlier one. A part
    // without a colon or with an unknown key is passed over, leaving that field at its default.
    for (const C2String& part : parts)
    {
        const int32_t colon = part.Find(u':');
        if (colon < 0)
            continue;
        const C2String key = part.Left(colon);
        const C2String text = part.Mid(colon + 1);
        if (key.EqualsNoCase(u"name"))
            loot.value = QuestLoadHash(text);
        else if (key.EqualsNoCase(u"rarity"))
            loot.rarity = StringToEArtifactRarityType(text);
        else if (key.EqualsNoCase(u"type"))
            type = static_cast<uint32_t>(StringToEARTIFACT_TYPE(text));
        else if (key.EqualsNoCase(u"subtype"))
            subType = static_cast<uint32_t>(StringToEArtifactSubType(text));
    }
    // Type goes in the high half and subtype in the low half: type 2 with subtype 5 gives
    // 0x00020005. The mask keeps a negative subtype from spilling its sign bits into the type.
    loot.typeWord = static_cast<int32_t>((type << 16) | (subType & 0xFFFFu));
    return loot;
}
} // namespace

// Commands are held as raw pointers in two places, the stages and the quest's own triggers, so
// both must be walked here.
CQuest::~CQuest()
{
    for (auto& entry : m_stages)
        entry.second.DeleteCommands();
    for (SQuestEventCommand& trigger : m_eventCommands)
        trigger.DeleteCommands();
}

// Expects a newly made quest: rewards, stages and triggers are added to whatever is already there,
// and only the tasks are cleared first. The id is set before the stages are read because each
// marker copies it.
void CQuest::LoadFromSection(const C2CfgLoader::CSection& section)
{
    m_id = section.m_name;
    m_level = QuestLoadParseInt(section.GetValue(u"Level"));
    m_bMainQuest = QuestLoadParseInt(section.GetValue(u"MainQuest")) == 1;
    if (section.HasKey(u"Chapter"))
        m_chapter = QuestLoadParseInt(section.GetValue(u"Chapter"));

    for (const C2String& reward : section.GetValues(u"Rewards"))
    {
        const int32_t open = reward.Find(u'(');
        const EQuestRewardType type = QuestRewardFromName(open < 0 ? C2String() : reward.Left(open));
        if (type == QUEST_REWARD_UNKNOWN)
            continue;
        // The closing parenthesis is taken to be the last unit; "XP(" has no argument at all.
        A2Array<C2String> parts;
        // "XP(500)" has 7 units and its parenthesis at 2, so the length is 7 - 1 - 3 = 3 and the
        // argument is "500". "XP()" gives 0 and "XP(" gives -1; both leave parts empty.
        const int32_t argumentLength = reward.GetLength() - 1 - (open + 1);
        if (argumentLength > 0)
            reward.Split(parts, u';', false, open + 1, argumentLength);
        // Handled before the count check below, since a random item may have several parts while
        // the other rewards take exactly one.
        if (type == QUEST_REWARD_RANDOMITEM)
        {
            m_rewardLoot.Add(QuestLoadRandomItem(parts));
            continue;
        }
        if (parts.GetCount() != 1)
            continue;
        SQuestReward entry;
        entry.type = type;
        switch (type)
        {
        case QUEST_REWARD_SPECIFICITEM:
            entry.value = QuestLoadHash(parts[0]);
            break;
        case QUEST_REWARD_STORYDATA:
        case QUEST_REWARD_INFO:
            entry.text = parts[0];
            break;
        case QUEST_REWARD_SKILL:
            entry.value = QuestLoadHashLower(parts[0]);
            break;
        default: // XP, Gold and the points
            entry.value = QuestLoadParseInt(parts[0]);
            break;
        }
        m_rewards.Add(entry);
    }

    // Held back until the end so that the built-in "main" task comes first in m_tasks, ahead of
    // those from the file.
    A2Array<SQuestTask> fileTasks;
    for (const C2CfgLoader::CSection& child : section.m_children)
    {
        if (child.m_name.EqualsNoCase(u"Task"))
        {
            SQuestTask task;
            task.id = child.GetValue(u"TaskID");
            const EQuestState state = QuestStateFromName(child.GetValue(u"State"));
            // A task with an unknown state is kept as active, whereas a stage with an unknown
            // state is dropped.
            task.state = state == QUEST_STATE_UNKNOWN ? QUEST_STATE_ACTIVE : state;
            fileTasks.Add(task);
            continue;
        }
        // Whatever is neither a task nor a stage is tried as a trigger of the quest itself, which
        // CQuestManager checks whatever the current stage is.
        if (!child.m_name.StartsWith(u"Stage", false))
        {
            ParseEventSection(child, m_eventCommands, child.m_name);
            continue;
        }

        // Only "Stage" in this exact case is taken out: "stage20" reads as stage 0.
        C2String numberText = child.m_name;
        numberText.Remove(u"Stage");
        const int32_t number = QuestLoadParseInt(numberText);
        // Tested before any block is parsed, so a duplicate creates no commands. A stage dropped
        // for its state was never stored and does not block a later one with the same number.
        if (m_stages.Contains(number))
            continue; // the first definition wins
        const EQuestState state = QuestStateFromName(child.GetValue(u"State"));
        if (state == QUEST_STATE_UNKNOWN)
            continue;
        SQuestStage stage;
        stage.number = number;
        stage.optional = QuestLoadParseInt(child.GetValue(u"Optional")) == 1;
        stage.state = state;
        const A2Array<C2String> mark = child.GetValues(u"Mark");
        // With fewer than three values the marker keeps its defaults. The fourth value, the object
        // kind, and the fifth, the task name, are optional.
        if (mark.GetCount() >= 3)
        {
            stage.marker.questName = m_id;
            stage.marker.markKind = QuestLoadMarkKind(mark[0]);
            stage.marker.mapName = mark[1];
            stage.marker.targetName = mark[2];
            stage.marker.targetKind = mark.GetCount() >= 4 ? QuestLoadMarkObjectKind(mark[3]) : 3;
            stage.marker.taskName = mark.GetCount() >= 5 ? mark[4] : C2String();
            stage.marker.textKey = C2String();
            stage.marker.keep = false;
        }
        for (const C2CfgLoader::CSection& block : child.m_children)
        {
            // The stage name is part of the prefix, so the same line under Stage10 and Stage20
            // hashes different text, such as "Stage10OnSet" and "Stage20OnSet". Renaming a stage
            // or block therefore changes the ids of its commands.
            const C2String prefix = child.m_name + block.m_name;
            if (block.m_name.EqualsNoCase(u"OnSet"))
                ParseCommandBlock(block, stage.conditionalCommands, prefix);
            else
                ParseEventSection(block, stage.eventCommands, prefix);
        }
        m_stages.Set(number, std::move(stage));
    }

    m_tasks.Clear();
    m_tasks.Add(SQuestTask{C2String(u"main"), QUEST_STATE_ACTIVE});
    for (const SQuestTask& task : fileTasks)
        m_tasks.Add(task);
}

// Works in turn with ParseConditions: the block becomes a root without a test, holding its
// commands and its conditions as children. Each condition gets its own block as another such root,
// so a condition's commands sit one level below it, not in the condition itself.
void CQuest::ParseCommandBlock(const C2CfgLoader::CSection& section, A2Array<SQuestConditionalCommand>& target,
                               const C2String& prefix)
{
    SQuestConditionalCommand root; // no test: type 0, operator 6
    ParseConditions(section, root.children, prefix);

    A2Array<C2CfgLoader::CSection::SSectionLine> lines;
    section.CopyLinesTo(lines);
    const QuestCommandParser parse = GetQuestCommandParser();
    for (const C2CfgLoader::CSection::SSectionLine& line : lines)
    {
        const EQuestCommandType type = QuestCommandFromName(line.key);
        if (type == QUEST_COMMAND_UNKNOWN)
            continue;
        CQuestCommand* command = parse(type, line.values);
        // Only this line is lost when its values do not fit; the rest of the block still loads.
        if (command == nullptr)
            continue;
        command->SetId(MakeQuestCommandId(prefix, line.key, line.values));
        // From here the tree holds the only pointer, which CQuest's destructor frees through
        // DeleteCommands.
        root.commands.Add(command);
    }

    if (root.commands.GetCount() > 0 || root.children.GetCount() > 0)
        target.Add(std::move(root));
}

// The test is in the child section's name: a value type, a colon, then a text, optionally followed
// by a number or by an operator and a number. Children that do not read as a test are skipped with
// everything inside them.
void CQuest::ParseConditions(const C2CfgLoader::CSection& section, A2Array<SQuestConditionalCommand>& target,
                             const C2String& prefix)
{
    for (const C2CfgLoader::CSection& child : section.m_children)
    {
        const int32_t colon = child.m_name.Find(u':');
        if (colon < 0)
            continue;
        const EQuestConditionValueType type = QuestConditionValueTypeFromName(child.m_name.Left(colon));
        if (type == QUEST_CONDITION_UNKNOWN)
            continue;
        A2Array<C2String> parts;
        child.m_name.Split(parts, u',', true, colon + 1);
        if (parts.IsEmpty())
            continue;

        SQuestConditionalCommand condition;
        condition.valueType = type;
        condition.text = parts[0];
        // Three parts are text, operator and number; two are text and number, compared for
        // equality. With any other count only the text is set, and operator and value keep their
        // defaults.
        if (parts.GetCount() == 3)
        {
            condition.operatorType = QuestConditionOperatorFromName(parts[1]);
            if (condition.operatorType == QUEST_OPERATOR_NONE)
                continue;
            condition.value = QuestLoadParseInt(parts[2]);
        }
        else if (parts.GetCount() == 2)
        {
            condition.operatorType = QUEST_OPERATOR_EQUAL;
            condition.value = QuestLoadParseInt(parts[1]);
        }
        // The prefix is passed on unchanged, so nesting does not alter a command's id.
        ParseCommandBlock(child, condition.children, prefix);
        target.Add(std::move(condition));
    }
}

// Each rejection returns before ParseCommandBlock runs, so a refused trigger leaves no commands to
// free.
void CQuest::ParseEventSection(const C2CfgLoader::CSection& section, A2Array<SQuestEventCommand>& target,
                               const C2String& prefix)
{
    const int32_t colon = section.m_name.Find(u':');
    if (colon < 0)
        return;
    const EQuestEventType type = QuestEventFromName(section.m_name.Left(colon));
    if (type == QUEST_EVENT_UNKNOWN)
        return;
    C2String parameters = section.m_name.Mid(colon + 1);
    parameters.Trim();
    A2Array<C2String> parts;
    parameters.Split(parts, u',', false);
    const int32_t count = parts.GetCount();

    SQuestEventCommand trigger;
    trigger.eventType = type;
    switch (type)
    {
    case QUEST_EVENT_ONSTORYDATA:
        if (count < 1 || count > 2)
            return;
        trigger.firstParameter = QuestLoadHash(parts[0]);
        // A second word other than "keep" does not reject the trigger; it just gives 0.
        trigger.secondParameter = count == 2 && parts[1].EqualsNoCase(u"keep") ? 1 : 0;
        break;
    case QUEST_EVENT_ONQUESTSTATECHANGED:
    {
        if (count != 2)
            return;
        const EQuestState state = QuestStateFromName(parts[1]);
        if (state == QUEST_STATE_UNKNOWN)
            return;
        trigger.firstParameter = QuestLoadHashLower(parts[0]);
        trigger.secondParameter = state;
        break;
    }
    case QUEST_EVENT_ONMAPCHANGED:
        if (count != 1)
            return;
        trigger.firstParameter = QuestLoadHash(parts[0]);
        break;
    case QUEST_EVENT_ONITEMGOT:
        if (count < 1 || count > 2)
            return;
        trigger.firstParameter = QuestLoadHash(parts[0]);
        trigger.secondParameter = count == 2 ? QuestLoadParseInt(parts[1]) : 0;
        break;
    case QUEST_EVENT_ONSOLDIERKILLED:
    case QUEST_EVENT_ONSOLDIERKILLEDNAME:
    case QUEST_EVENT_ONSOLDIERGROUPKILLED:
        if (count != 1)
            return;
        trigger.firstParameter = QuestLoadHashLower(parts[0]);
        break;
    case QUEST_EVENT_ONVARIABLECHANGED:
        if (count < 1 || count > 2)
            return;
        trigger.firstParameter = QuestLoadHash(parts[0]);
        // A missing number becomes -1 here but 0 for items, so a written 0 stays distinct from
        // none.
        trigger.secondParameter = count == 2 ? QuestLoadParseInt(parts[1]) : -1;
        break;
    default:
        return;
    }
    ParseCommandBlock(section, trigger.commands, prefix);
    // Added even when its block produced no commands, unlike an empty command block.
    target.Add(std::move(trigger));
}
