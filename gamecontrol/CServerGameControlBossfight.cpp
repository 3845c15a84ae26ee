// The host's rows for the boss fights' requests (571-573): a local copy asks
// the host copy of its fight for a change.
#include "gamecontrol/CServerGameControl.h"

#include "ai/CBossfight.h"
#include "ai/CBossfightManager.h"
#include "app/main/CMainCore.h"
#include "gamecontrol/protocol/BossfightMessages.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "profile/character/CCharacterProfile.h"

namespace server_bossfight_rows
{
using ServerTable = CGameMessageTable<CServerGameControl>;
constexpr uint8_t kUsers = GAME_MESSAGE_FROM_LOCAL_USER | GAME_MESSAGE_FROM_REMOTE_USER;

// The host copy of the key when the sender takes part in it (or is the
// host's own user): nobody else changes a fight.
CBossfight* FightOfSender(CServerGameControl& server, uint32_t sender, uint32_t key)
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    CBossfightManager* manager = profile != nullptr ? profile->BossfightManager : nullptr;
    CBossfight* fight = manager != nullptr ? manager->FindBossfight(key) : nullptr;
    if (fight == nullptr || (!fight->GetUsers().Contains(sender) && !server.IsLocalUser(sender)))
        return nullptr;
    return fight;
}

// BOSSFIGHT_CHANGE_STATE (571).
void OnChangeState(CServerGameControl& server, uint32_t sender, const uint8_t* block, uint32_t length)
{
    SGCM_BossfightChangeState request;
    if (!SGCM_BossfightChangeState::Read(block, length, request))
        return;
    if (CBossfight* fight = FightOfSender(server, sender, request.m_Key))
        fight->SetState(request.m_State);
}

// BOSSFIGHT_CHANGE_TASK_STATE (572).
void OnChangeTaskState(CServerGameControl& server, uint32_t sender, const uint8_t* block, uint32_t length)
{
    SGCM_BossfightChangeTaskState request;
    if (!SGCM_BossfightChangeTaskState::Read(block, length, request))
        return;
    if (CBossfight* fight = FightOfSender(server, sender, request.m_Key))
        fight->SetTaskValue(request.m_TaskHash, request.m_State);
}

// BOSSFIGHT_CHANGE_VARIABLE (573): a cut archive is dropped.
void OnChangeVariable(CServerGameControl& server, uint32_t sender, const uint8_t* block, uint32_t length)
{
    SGCM_BossfightChangeVariable request;
    if (!SGCM_BossfightChangeVariable::Read(block, length, request))
        return;
    if (CBossfight* fight = FightOfSender(server, sender, request.m_Key))
        fight->SetVariable(request.m_Name, request.m_Value, request.m_Add);
}
} // namespace server_bossfight_rows

void CServerGameControl::RegisterBossfightRows()
{
    namespace rows = server_bossfight_rows;
    m_MessageTable.Set(EGCM_BOSSFIGHT_CHANGE_STATE, SGCM_BossfightChangeState::kSize, rows::kUsers,
                       rows::OnChangeState);
    m_MessageTable.Set(EGCM_BOSSFIGHT_CHANGE_TASK_STATE, SGCM_BossfightChangeTaskState::kSize, rows::kUsers,
                       rows::OnChangeTaskState);
    m_MessageTable.Set(EGCM_BOSSFIGHT_CHANGE_VARIABLE, rows::ServerTable::kArchivePayload, rows::kUsers,
                       rows::OnChangeVariable);
}
