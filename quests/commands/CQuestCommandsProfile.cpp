/*
 * Carries out the quest commands that act on the character profile, the scripts or the current
 * map. Each looks up its target when it runs and does nothing if there is none; the story-data
 * commands also require the host. The script command has a second path that creates a script just
 * to ask for its preloads.
 */
#include "quests/commands/CQuestCommandsProfile.h"

#include "app/main/CMainCore.h"
#include "foundation/PathUtils.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamedata/state/C2GameStateData.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/commands/QuestCommandWorld.h"
#include "scripts/framework/CScriptBase.h"
#include "scripts/framework/CScriptingModule.h"

void CQuestCommand_AddStoryData::Execute()
{
    CCharacterProfile* profile = quest_world::Profile();
    if (profile != nullptr && quest_world::IsHost())
        profile->AddStoryData(m_Name, true, false);
}

void CQuestCommand_RemoveStoryData::Execute()
{
    CCharacterProfile* profile = quest_world::Profile();
    if (profile != nullptr && quest_world::IsHost())
        profile->DeleteStoryData(m_Name, false);
}

void CQuestCommand_RunScript::Execute()
{
    CMainCore* core = CMainCore::FindInstance();
    CScriptingModule* module = core != nullptr ? core->GetScriptingModule() : nullptr;
    CScriptBase* script = module != nullptr ? module->CreateScriptByName(m_Script) : nullptr;
    if (script == nullptr)
        return;
    // The parameters must be set before the first update, which runs inside this call.
    script->Parameters = m_Parameters;
    // A script whose update returns false ends here and is deleted. One that returns true stays
    // registered with the module, so it must not be deleted.
    if (!script->Update())
    {
        module->RemoveScript(script);
        delete script;
    }
}

void CQuestCommand_RunScript::CollectPreloads(A2Array<int32_t>& unitTypes, A2Array<C2String>& names) const
{
    CMainCore* core = CMainCore::FindInstance();
    CScriptingModule* module = core != nullptr ? core->GetScriptingModule() : nullptr;
    CScriptBase* script = module != nullptr ? module->CreateScriptByName(m_Script) : nullptr;
    if (script == nullptr)
        return;
    script->CollectPreloads(unitTypes, names);
    // This script is never updated and gets no parameters. It leaves the module before the delete,
    // so that the module does not keep a pointer to freed memory.
    module->RemoveScript(script);
    delete script;
}

void CQuestCommand_SetAdvanceLevel::Execute()
{
    CCharacterProfile* profile = quest_world::Profile();
    C2GameStateData* state = profile != nullptr ? profile->GetGameState() : nullptr;
    // The campaign's advance level never goes down.
    if (state != nullptr && state->advanceLevel < m_Level)
        profile->SetAdvanceLevel(m_Level);
}

void CQuestCommand_SetLair::Execute()
{
    if (CCharacterProfile* profile = quest_world::Profile())
        profile->SetLair(m_Map);
}

void CQuestCommand_ChangeMap::Execute()
{
    // A map name from a quest file never leads out of the map folder.
    if (quest_world::IsCurrentMap(m_Map) || !IsSafeGamePath(m_Map))
        return;
    if (CClientGameControl* control = CMainCore::FindGameControl())
        control->ChangeMap(m_Map, m_Entrance, D3DXVECTOR2(3.4028235e38f, 3.4028235e38f), 0.0f);
}

void CQuestCommand_AddTrophySlot::Execute()
{
    if (CCharacterProfile* profile = quest_world::Profile())
        profile->AddTrophySlot();
}
