#pragma once
// The commands that put characters on maps and take them off.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "quests/CQuestCommand.h"
#include "quests/QuestKeywords.h"

#include <cstdint>

class CQuestCommand_SpawnMonster : public CQuestCommand
{
public:
    void Execute() override;
    int32_t GetType() const override { return QUEST_COMMAND_SPAWNMONSTER; }
    bool IsRepeatable() const override { return true; }
    void CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& names) const override;

    uint32_t m_UnitType = 0; // HashName of the lower-cased type name
    C2String m_Name;
    C2String m_Map;
    C2String m_Dummy;
};

// Takes a character off one map and, with a target, puts it at a dummy of
// another; a soldier on the map being played first walks towards the way out.
class CQuestCommand_MoveNPC : public CQuestCommand
{
public:
    void Execute() override;
    int32_t GetType() const override { return QUEST_COMMAND_MOVENPC; }

    C2String m_SourceMap;
    C2String m_Name;
    C2String m_TargetMap;   // empty: the character is gone
    C2String m_TargetDummy;
};
