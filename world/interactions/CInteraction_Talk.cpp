#include "world/interactions/CInteraction_Talk.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "foundation/BaseDirectory.h"
#include "foundation/PathUtils.h"
#include "gamedata/map/C2MapUnitData.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "quests/CConversation.h"
#include "quests/CConversationRunner.h"
#include "units/hero/CHero.h"
#include "world/interactions/InteractionKinds.h"
#include "world/interactions/ServiceWindows.h"

CInteraction_Talk::CInteraction_Talk(const C2String& conversationName)
    : CInteraction(INTERACTION_TALK, GetInteractionKindRange(INTERACTION_TALK)), m_ConversationName(conversationName)
{
    // The name comes from a map record: one that could leave the game's
    // folders is refused, and the talk stays without a conversation.
    const C2String fileName = conversationName + u".cfg";
    if (conversationName.GetLength() > 0 && IsSafeGamePath(fileName))
        m_Conversation = new CConversation(fileName, false);
}

CInteraction_Talk::~CInteraction_Talk()
{
    // A talk that goes while its conversation runs takes it from the runner
    // first, which would otherwise go on with a freed conversation.
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CConversationRunner* runner = battle != nullptr ? battle->GetConversationRunner() : nullptr;
    if (runner != nullptr && m_Conversation != nullptr && runner->GetConversation() == m_Conversation)
        runner->Reset();
    delete m_Conversation;
}

void CInteraction_Talk::Interact(CSoldier* user)
{
    if (AsSoldierUser(user) == nullptr || m_Conversation == nullptr)
        return;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CConversationRunner* runner = battle != nullptr ? battle->GetConversationRunner() : nullptr;
    if (runner != nullptr)
        runner->StartConversation(m_Owner, m_Conversation, AsHeroUser(user));
}

void CInteraction_Talk::Preload(A2Array<int32_t>&, void*)
{
    CMainCore* core = CMainCore::FindInstance();
    CAudioManager* audio = core != nullptr ? core->GetAudioManager() : nullptr;
    if (m_Conversation == nullptr || audio == nullptr)
        return;
    const C2String language = core->HasVoiceLanguage() ? core->GetLanguage() : C2String(u"ENG");
    const C2String folder = C2String(u"Sounds\\Languages\\") + language + u"\\ConvAudio\\";
    const int32_t nodes = m_Conversation->GetNodeCount();
    for (int32_t node = 0; node < nodes; ++node)
    {
        const CConversationNode* line = m_Conversation->GetNode(node);
        if (line == nullptr)
            continue;
        const C2String& audioFile = line->GetAudio();
        // The voice file name comes from the conversation file.
        if (audioFile.GetLength() == 0 || !IsSafeGamePath(audioFile))
            continue;
        // The separators are made one backslash in the game part only: the
        // base directory is a host path here and keeps its own.
        C2String path = folder + audioFile;
        path.Replace(u"/", u"\\");
        path.Replace(u"\\\\", u"\\");
        audio->LoadDialogueSound(GetBaseDirectory() + path);
    }
}

void CInteraction_Talk::StoreState(C2InteractionData& record)
{
    if (m_Conversation == nullptr)
        return;
    auto* state = new C2ConversationStateData();
    state->conversation = m_ConversationName;
    state->values = m_Conversation->GetVariables();
    record.conversationstate.reset(state);
}

void CInteraction_Talk::RestoreState(const C2InteractionData& record)
{
    if (m_Conversation == nullptr || !record.conversationstate)
        return;
    if (record.conversationstate->conversation.CompareNoCase(m_ConversationName) != 0)
        return;
    m_Conversation->GetVariables() = record.conversationstate->values;
}
