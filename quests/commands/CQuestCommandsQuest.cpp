/*
 * Applies quest commands to the quest in m_pQuest; with no quest they do nothing. Stage, task
 * state and variable changes go straight to it, markers go through the sink of quest_world, and
 * the soldier count leaves as a network message instead of being set here.
 */
#include "quests/commands/CQuestCommandsQuest.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/HashName.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamedata/units/CUnitProperties.h"
#include "quests/CQuest.h"
#include "quests/commands/QuestCommandWorld.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"

void CQuestCommand_SetStage::Execute()
{
    if (m_pQuest != nullptr)
        m_pQuest->SetStage(m_Stage, false);
}

void CQuestCommand_Mark::Execute()
{
    if (m_pQuest == nullptr)
        return;
    // The marker word is matched without regard to case; a word outside this list ends the command
    // without a marker.
    static const char16_t* const kWords[] = {u"new", u"completed", u"target", u"target_pos", u"none"};
    for (const char16_t* word : kWords)
        if (m_MarkerWord.EqualsNoCase(word))
        {
            quest_world::GetQuestMarkerSink()(m_MarkerWord, m_pQuest, m_ObjectKind, m_Map, m_ObjectName, m_TaskName);
            return;
        }
}

void CQuestCommand_SetTaskState::Execute()
{
    if (m_pQuest != nullptr)
        m_pQuest->SetTaskState(m_TaskName, m_State);
}

void CQuestCommand_SetVariable::Execute()
{
    if (m_pQuest != nullptr)
        m_pQuest->SetVariable(m_Name, m_Value, m_Add);
}

void CQuestCommand_CountSoldiers::Execute()
{
    // Counting needs the realm master's role and the map being played, so other machines send no
    // count.
    if (m_pQuest == nullptr || !quest_world::IsRealmMaster() || !quest_world::IsCurrentMap(m_Map))
        return;
    int32_t count = 0;
    if (CEntityManager* entities = CMainCore::FindEntityManager())
        for (const auto& entry : entities->GetSoldiers())
        {
            CSoldier* soldier = entry.second;
            if (soldier == nullptr || !soldier->IsAlive())
                continue;
            // A soldier without unit properties counts as key 0.
            uint32_t hash = 0;
            if (m_ByType)
                hash = soldier->GetUnitProperties() != nullptr ? soldier->GetUnitProperties()->namehash : 0;
            else
                hash = HashNameLower(soldier->GetName().GetBuffer());
            if (hash == m_Key)
                ++count;
        }
    CClientGameControl* control = CMainCore::FindGameControl();
    if (control == nullptr)
        return;
    C2Archive archive;
    // The receiver must read the fields in this order: quest id hash, variable name, count, one
    // zero byte.
    archive.WriteInt32(HashNameLower(m_pQuest->GetId().GetBuffer()));
    archive.WriteString(m_Variable);
    archive.WriteInt32(count);
    archive.WriteInt8(static_cast<uint8_t>(0));
    control->SendArchiveMessage(1, EGCM_SET_QUEST_VARIABLE, archive, true, 0);
}
