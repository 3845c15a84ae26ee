// The boss fight rows of the client: the host copy's messages to the local copy.
#include "ai/CBossfight.h"
#include "ai/CBossfightManager.h"
#include "app/main/CMainCore.h"
#include "gamecontrol/BossfightMessageRows.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/BossfightMessages.h"
#include "gamecontrol/protocol/GameMessageRecords.h"
#include "profile/character/CCharacterProfile.h"

namespace client_bossfight_rows
{
// Turns each incoming boss fight message into one call on the boss fight objects of the character
// profile. The registration function at the end ties message ids to handlers. A handler reads its
// block first and returns with no effect if that fails, then looks its target up afresh, so no
// pointer is kept between messages. Enter and leave go to the manager, while state, variable and
// task changes go to the manager's current fight and are dropped, not queued, when there is none.
CBossfightManager* Bossfights()
{
    CCharacterProfile* profile = CMainCore::FindProfile();
    return profile != nullptr ? profile->BossfightManager : nullptr;
}

// A message for the local copy; ignored while there is none.
CBossfight* LocalCopy()
{
    CBossfightManager* manager = Bossfights();
    return manager != nullptr ? manager->GetCurrentBossfight() : nullptr;
}

// BOSSFIGHT_ENTER (643).
void OnEnter(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    SGCM_BossfightEnter enter;
    if (!SGCM_BossfightEnter::Read(block, length, enter))
        return;
    // Asks for the manager and not for LocalCopy(), because a start has to work while no fight is
    // current.
    if (CBossfightManager* manager = Bossfights())
        manager->StartBossfight(enter.m_Key);
}

// BOSSFIGHT_LEAVE (644).
void OnLeave(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    // The message yields no fields to use, so Read serves only to check the block before the fight
    // is left.
    if (!SGCM_BossfightLeave::Read(block, length))
        return;
    if (CBossfightManager* manager = Bossfights())
        manager->LeaveBossfight();
}

// BOSSFIGHT_SET_STATE (645).
void OnSetState(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    SGCM_BossfightSetState message;
    if (!SGCM_BossfightSetState::Read(block, length, message))
        return;
    if (CBossfight* fight = LocalCopy())
        fight->SetState(message.m_State);
}

// BOSSFIGHT_SET_VARIABLE (646): the value the host now stores.
void OnSetVariable(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    SGCM_BossfightSetVariable message;
    if (!SGCM_BossfightSetVariable::Read(block, length, message))
        return;
    if (CBossfight* fight = LocalCopy())
        fight->SetVariable(message.m_Name, message.m_Value, false);
}

// BOSSFIGHT_SET_TASK_STATE (647).
void OnSetTaskState(CClientGameControl&, uint32_t, const uint8_t* block, uint32_t length)
{
    SGCM_BossfightSetTaskState message;
    if (!SGCM_BossfightSetTaskState::Read(block, length, message))
        return;
    // The task is picked by its hash, and the received state is handed over as the task's value.
    if (CBossfight* fight = LocalCopy())
        fight->SetTaskValue(message.m_TaskHash, message.m_State);
}
} // namespace client_bossfight_rows

// The handlers leave their sender argument unused, so the rule that these messages come from the
// server is stated only in these rows. A new row needs the same mark, or its handler must check
// the sender itself.
void RegisterBossfightClientMessageRows(CGameMessageTable<CClientGameControl>& table)
{
    namespace rows = client_bossfight_rows;
    using ClientTable = CGameMessageTable<CClientGameControl>;
    table.Set(EGCM_BOSSFIGHT_ENTER, SGCM_BossfightEnter::kSize, GAME_MESSAGE_FROM_SERVER, &rows::OnEnter);
    table.Set(EGCM_BOSSFIGHT_LEAVE, SGCM_BossfightLeave::kSize, GAME_MESSAGE_FROM_SERVER, &rows::OnLeave);
    table.Set(EGCM_BOSSFIGHT_SET_STATE, SGCM_BossfightSetState::kSize, GAME_MESSAGE_FROM_SERVER, &rows::OnSetState);
    // Unlike the other four rows, this one is registered as an archive payload and not with a
    // fixed kSize, so its handler depends on the length passed to Read.
    table.Set(EGCM_BOSSFIGHT_SET_VARIABLE, ClientTable::kArchivePayload, GAME_MESSAGE_FROM_SERVER,
              &rows::OnSetVariable);
    table.Set(EGCM_BOSSFIGHT_SET_TASK_STATE, SGCM_BossfightSetTaskState::kSize, GAME_MESSAGE_FROM_SERVER,
              &rows::OnSetTaskState);
}
