/*
 * Translates between the key words of quest files and the numbers the quest code works with. Six
 * tables list pairs of number and word; a definition adds the range of numbers to build from and
 * the value for a word not found, and a CKeywordTable made from that definition does the lookup in
 * both directions. The public functions pick the table and cast the result. The numbers stand here
 * and again in the enums of the header, so both must change together.
 */
#include "quests/QuestKeywords.h"

#include "gamedata/keywords/CKeywordTable.h"

namespace
{
// A parsed number is cast to EQuestState without a further check, so each row must carry the
// number of its enumerator: "failed" gives 3, which is QUEST_STATE_FAILED.
constexpr SKeyword kQuestStateKeywords[] = {
    {0, u"inactive"}, {1, u"active"}, {2, u"completed"}, {3, u"failed"}, {4, u"hidden"},
};
// The range runs from the first to the last number of the rows. The unknown value, 5, lies just
// past it and so cannot be confused with a listed state.
constexpr SKeywordTableDef kQuestState{kQuestStateKeywords, kKeywordEmpty, SKeywordBuildSequence::Range(0, 4),
                                       QUEST_STATE_UNKNOWN};
using TQuestState = CKeywordTable<kQuestState>;

constexpr SKeyword kQuestCommandKeywords[] = {
    {0, u"SetStage"},           {1, u"Mark"},           {2, u"AddStoryData"},       {3, u"RemoveStoryData"},
    {4, u"SetTaskState"},       {5, u"RunScript"},      {6, u"SpawnMonster"},       {7, u"SetVariable"},
    {8, u"CountSoldiers"},      {9, u"MoveNPC"},        {10, u"EnableEntrance"},    {11, u"EnableMultiEntrance"},
    {12, u"EnableTrigger"},     {13, u"AddLoot"},       {14, u"SetAdvanceLevel"},   {15, u"SetLair"},
    {16, u"EnableWaypoint"},    {17, u"SetEntranceTarget"}, {18, u"ChangeMap"},     {19, u"AddTrophySlot"},
};
// A new command needs a row above, an enumerator and a higher range end. QUEST_COMMAND_UNKNOWN,
// now 20, has to move up with them, or it would share its number with the new command.
constexpr SKeywordTableDef kQuestCommand{kQuestCommandKeywords, kKeywordEmpty, SKeywordBuildSequence::Range(0, 19),
                                         QUEST_COMMAND_UNKNOWN};
using TQuestCommand = CKeywordTable<kQuestCommand>;

constexpr SKeyword kQuestEventKeywords[] = {
    {0, u"OnStoryData"},     {1, u"OnQuestStateChanged"}, {2, u"OnMapChanged"},         {3, u"OnItemGot"},
    {4, u"OnSoldierKilled"}, {5, u"OnSoldierKilledName"}, {6, u"OnSoldierGroupKilled"}, {7, u"OnVariableChanged"},
};
constexpr SKeywordTableDef kQuestEvent{kQuestEventKeywords, kKeywordEmpty, SKeywordBuildSequence::Range(0, 7),
                                       QUEST_EVENT_UNKNOWN};
using TQuestEvent = CKeywordTable<kQuestEvent>;

constexpr SKeyword kQuestRewardKeywords[] = {
    {0, u"RandomItem"}, {1, u"SpecificItem"}, {2, u"XP"},         {3, u"Gold"},
    {4, u"StoryData"},  {5, u"Info"},         {6, u"AbilityPoint"}, {7, u"SkillPoint"},
    {8, u"ViravezeSkillPoint"}, {9, u"Skill"},
};
constexpr SKeywordTableDef kQuestReward{kQuestRewardKeywords, kKeywordEmpty, SKeywordBuildSequence::Range(0, 9),
                                        QUEST_REWARD_UNKNOWN};
using TQuestReward = CKeywordTable<kQuestReward>;

// Value 0 has no word of its own: built from 0, the empty text reads as 0.
constexpr SKeyword kQuestConditionValueTypeKeywords[] = {
    {1, u"Variable"}, {2, u"ItemCount"}, {3, u"HasStoryData"}, {4, u"HasClass"},
};
// The range starts at 0 although the rows start at 1. An unlisted word gives 5, so a condition
// left empty and one with an unreadable type stay distinguishable.
constexpr SKeywordTableDef kQuestConditionValueType{kQuestConditionValueTypeKeywords, kKeywordEmpty,
                                                    SKeywordBuildSequence::Range(0, 4), QUEST_CONDITION_UNKNOWN};
using TQuestConditionValueType = CKeywordTable<kQuestConditionValueType>;

constexpr SKeyword kQuestConditionOperatorKeywords[] = {
    {0, u"equal"}, {1, u"not_equal"}, {2, u"smaller"}, {3, u"smaller_equal"}, {4, u"greater"}, {5, u"greater_equal"},
};
// The fallback 6 is also the default operator of a condition record, so a caller cannot tell an
// unlisted operator word from an absent one.
constexpr SKeywordTableDef kQuestConditionOperator{kQuestConditionOperatorKeywords, kKeywordEmpty,
                                                   SKeywordBuildSequence::Range(0, 5), QUEST_OPERATOR_NONE};
using TQuestConditionOperator = CKeywordTable<kQuestConditionOperator>;
} // namespace

// Takes a plain int32_t because the records store their states and types as such; 5 or any other
// number without a row gives an empty text.
C2String QuestStateName(int32_t value)
{
    return TQuestState::KeywordString(value);
}

C2String QuestCommandName(int32_t value)
{
    return TQuestCommand::KeywordString(value);
}

C2String QuestEventName(int32_t value)
{
    return TQuestEvent::KeywordString(value);
}

C2String QuestRewardName(int32_t value)
{
    return TQuestReward::KeywordString(value);
}

C2String QuestConditionValueTypeName(int32_t value)
{
    return TQuestConditionValueType::KeywordString(value);
}

C2String QuestConditionOperatorName(int32_t value)
{
    return TQuestConditionOperator::KeywordString(value);
}

// The cast always lands on a named enumerator: the table gives back either the number of a row or
// its unknown value, and EQuestState has both.
EQuestState QuestStateFromName(const C2String& text)
{
    return static_cast<EQuestState>(TQuestState::Parse(text));
}

EQuestCommandType QuestCommandFromName(const C2String& text)
{
    return static_cast<EQuestCommandType>(TQuestCommand::Parse(text));
}

EQuestEventType QuestEventFromName(const C2String& text)
{
    return static_cast<EQuestEventType>(TQuestEvent::Parse(text));
}

EQuestRewardType QuestRewardFromName(const C2String& text)
{
    return static_cast<EQuestRewardType>(TQuestReward::Parse(text));
}

EQuestConditionValueType QuestConditionValueTypeFromName(const C2String& text)
{
    return static_cast<EQuestConditionValueType>(TQuestConditionValueType::Parse(text));
}

EQuestConditionOperandType QuestConditionOperatorFromName(const C2String& text)
{
    return static_cast<EQuestConditionOperandType>(TQuestConditionOperator::Parse(text));
}

// Each table has its own map and needs its own line here; a table added above without one would
// keep its map after the clearing.
void ClearQuestKeywordTables()
{
    TQuestState::Clear();
    TQuestCommand::Clear();
    TQuestEvent::Clear();
    TQuestReward::Clear();
    TQuestConditionValueType::Clear();
    TQuestConditionOperator::Clear();
}
