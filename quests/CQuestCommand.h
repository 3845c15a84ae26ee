#pragma once
// The base of the commands that quest stages and triggers run, the parser
// that makes one from a command line, and the id that lets a quest run a
// command only once.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"

#include <cstdint>

class CQuest;

class CQuestCommand
{
public:
    CQuestCommand() = default;
    CQuestCommand(const CQuestCommand&) = delete;
    CQuestCommand& operator=(const CQuestCommand&) = delete;
    virtual ~CQuestCommand() = default;

    virtual void Execute() = 0;
    // The command's EQuestCommandType.
    virtual int32_t GetType() const = 0;
    // A repeatable command runs each time its block is reached, not only once.
    virtual bool IsRepeatable() const { return false; }
    // Adds the unit types (name hashes) and other resources the command needs on the map being loaded.
    virtual void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& names) const;

    CQuest* GetQuest() const { return m_pQuest; }
    // The quest sets itself here just before each execution.
    void SetQuest(CQuest* quest) { m_pQuest = quest; }
    uint32_t GetId() const { return m_id; }
    void SetId(uint32_t id) { m_id = id; }

protected:
    CQuest* m_pQuest = nullptr; // not owned
    uint32_t m_id = 0;
};

// A new command for a command type and the values of its line, or null when
// the values do not fit the command.
CQuestCommand* ParseQuestCommand(int32_t type, const A2Array<C2String>& values);

// The id of a command line: the name hash of the block's prefix, the line's key
// and every value, written one after another without separators. Equal lines
// anywhere in one block tree share the id, and the quest id is not part of it.
uint32_t MakeQuestCommandId(const C2String& prefix, const C2String& key, const A2Array<C2String>& values);

// The parser the quest loader calls for each command line. Tests put a parser
// of their own here; null puts ParseQuestCommand back.
using QuestCommandParser = CQuestCommand* (*)(int32_t type, const A2Array<C2String>& values);
void SetQuestCommandParser(QuestCommandParser parser);
QuestCommandParser GetQuestCommandParser();
