/*
 * Builds the ids by which a quest remembers executed commands, and holds the replaceable command
 * parser, which falls back to ParseQuestCommand when none is set.
 */
#include "quests/CQuestCommand.h"

#include "foundation/HashName.h"

#include <vector>

namespace
{
QuestCommandParser s_questCommandParser = nullptr; // null: ParseQuestCommand
} // namespace

void CQuestCommand::CollectPreloads(A2Array<int32_t>& /*unitTypes*/, A2Array<C2String>& /*names*/) const {}

// Saved progress stores these ids, so joining the parts differently would make recorded commands
// count as not yet run.
uint32_t MakeQuestCommandId(const C2String& prefix, const C2String& key, const A2Array<C2String>& values)
{
    std::vector<char16_t> units(UnitsOf(prefix), UnitsOf(prefix) + prefix.GetLength());
    units.insert(units.end(), UnitsOf(key), UnitsOf(key) + key.GetLength());
    for (const C2String& value : values)
        units.insert(units.end(), UnitsOf(value), UnitsOf(value) + value.GetLength());
    return HashName(units.data(), units.size());
}

void SetQuestCommandParser(QuestCommandParser parser)
{
    s_questCommandParser = parser;
}

QuestCommandParser GetQuestCommandParser()
{
    return s_questCommandParser != nullptr ? s_questCommandParser : &ParseQuestCommand;
}
