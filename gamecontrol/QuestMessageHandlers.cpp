#include "gamecontrol/QuestMessageHandlers.h"

#include "app/main/CMainCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/QuestMessageRecords.h"
#include "gamelogic/cores/CGLBattleCore.h"
#include "profile/character/CCharacterProfile.h"
#include "quests/CQuestManager.h"

namespace
{
// Quests hear events only while a level runs here; the block that arrives
// before the local hero exists is not applied.
void ClientOnQuestEvent(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    SGCM_OnQuestEvent message;
    if (!SGCM_OnQuestEvent::Read(block, length, message))
        return;
    CGLBattleCore* battle = CMainCore::FindBattleCore();
    CCharacterProfile* profile = CMainCore::FindProfile();
    if (battle == nullptr || battle->GetLocalHero() == nullptr || profile == nullptr ||
        profile->QuestManager == nullptr)
        return;
    profile->QuestManager->RaiseQuestEvent(message.m_Type, message.m_First, message.m_Second, true);
}
} // namespace

void RegisterQuestClientMessageRows(CGameMessageTable<CClientGameControl>& table)
{
    table.Set(EGCM_ON_QUEST_EVENT, SGCM_OnQuestEvent::kSize, GAME_MESSAGE_FROM_SERVER, &ClientOnQuestEvent);
}
