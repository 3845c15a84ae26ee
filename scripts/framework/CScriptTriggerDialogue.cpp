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
    // A script interaction splits its own text at ';' and hands only the
    // first part as the trigger text: "unit;conversation" comes back whole
    // from its arguments.
    C2String text = TriggerParameter;
    if (Trigger == nullptr && Parameters.GetCount() >= 2)
        text = Parameters[0] + u";" + Parameters[1];
    const SDialogueTriggerParameter parameter = ParseDialogueTriggerParameter(text);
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
    // The partner is the hero in the trigger, or the hero who used the
    // interaction that started the script: the runner plays nothing without
    // a hero, whose user answers for the conversation.
    CEntityManager* entities = CMainCore::FindEntityManager();
    CHero* hero = nullptr;
    if (entities != nullptr && Trigger != nullptr)
    {
        CSoldier* soldier = Trigger->GetSoldier();
        if (soldier != nullptr && soldier->IsHero())
            hero = entities->GetHero(soldier->id);
    }
    else if (entities != nullptr && Activator != nullptr)
    {
        // The acting soldier is not owned: it is only compared with the
        // registered heroes, never followed, since it may have gone since the use.
        for (const auto& [id, soldier] : entities->GetSoldiers())
            if (soldier == Activator)
                hero = entities->GetHero(id);
    }
    if (CConversationRunner* runner = DialogueRunner())
        runner->StartConversation(unit, Conversation, hero);
    return true;
}
