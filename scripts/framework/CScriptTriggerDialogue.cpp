#include "scripts/framework/CScriptTriggerDialogue.h"

#include "app/main/CMainCore.h"
#include "foundation/PathUtils.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "quests/CConversation.h"
#include "quests/CConversationRunner.h"
#include "scripts/framework/ScriptCutsceneWindow.h"
#include "scripts/framework/SharedScriptFunctions.h"
#include "units/actors/CUnitActor.h"
#include "units/registry/CEntityManager.h"
#include "units/soldier/CSoldier.h"
#include "world/objects/CTrigger.h"

namespace
{
CConversationRunner* DialogueRunner()
{
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    return battle != nullptr ? battle->GetConversationRunner() : nullptr;
}
} // namespace

SDialogueTriggerParameter ParseDialogueTriggerParameter(const C2String& parameter)
{
    SDialogueTriggerParameter parsed;
    parameter.SplitAt(u';', parsed.unitName, &parsed.conversationName);
    return parsed;
}

C2String DialogueTriggerConversationFile(const C2String& conversationName)
{
    if (conversationName.GetLength() == 0)
        return C2String();
    // The name comes from map data or an interaction: one that could lead
    // out of the game's folders starts nothing.
    const C2String file = conversationName + u".cfg";
    return IsSafeGamePath(file) ? file : C2String();
}

CScriptTriggerDialogue::~CScriptTriggerDialogue()
{
    if (Conversation == nullptr)
        return;
    // The runner plays the conversation without owning it: it lets go first,
    // or it would go on with a freed conversation.
    CConversationRunner* runner = DialogueRunner();
    if (runner != nullptr && runner->GetConversation() == Conversation)
        runner->Reset();
    delete Conversation;
    Conversation = nullptr;
}

bool CScriptTriggerDialogue::Update()
{
    if (Conversation != nullptr)
        return IsScriptCutsceneWindowOpen();
    if (Trigger != nullptr)
        Trigger->SetActive(false);
    const SDialogueTriggerParameter parameter = ParseDialogueTriggerParameter(TriggerParameter);
    // The unit name is looked up, never used as a path.
    CUnitActor* unit = FindUnitByName(parameter.unitName);
    if (unit == nullptr)
        return false;
    const C2String file = DialogueTriggerConversationFile(parameter.conversationName);
    if (file.GetLength() == 0)
        return false;
    auto* conversation = new CConversation(file, false);
    // A file the loader did not find leaves no lines.
    if (conversation->GetNodeCount() == 0)
    {
        delete conversation;
        return false;
    }
    Conversation = conversation;
    CSoldier* soldier = Trigger != nullptr ? Trigger->GetSoldier() : nullptr;
    CEntityManager* entities = CMainCore::FindEntityManager();
    CHero* hero = soldier != nullptr && soldier->IsHero() && entities != nullptr ? entities->GetHero(soldier->id) : nullptr;
    if (CConversationRunner* runner = DialogueRunner())
        runner->StartConversation(unit, Conversation, hero);
    return true;
}
