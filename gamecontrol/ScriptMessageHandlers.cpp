/*
 * Hands received script message blocks to the scripting module and collects script records for the
 * realm control. The client's row delivers with false, the realm's row with true and the sender's
 * id. Both look the module up for each message and drop the block when there is no core or module.
 */
#include "gamecontrol/ScriptMessageHandlers.h"

#include "app/main/CMainCore.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamedata/state/C2ScriptData.h"
#include "scripts/framework/CScriptingModule.h"

namespace
{
CScriptingModule* ScriptMessageModule()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetScriptingModule() : nullptr;
}
} // namespace

void RegisterScriptClientMessageRows(CGameMessageTable<CClientGameControl>& table)
{
    table.Set(EGCM_SCRIPT_MESSAGE, CGameMessageTable<CClientGameControl>::kArchivePayload,
              GAME_MESSAGE_FROM_SERVER_OR_MASTER,
              [](CClientGameControl&, uint32_t, const uint8_t* block, uint32_t length) {
                  if (CScriptingModule* module = ScriptMessageModule())
                      module->DeliverScriptMessage(block, length, false);
              });
}

void RegisterScriptMessageRows(CGameMessageTable<CRealmControl>& table)
{
    // Unlike the client's row, this one passes the sender on, so the module knows which user the
    // block came from.
    table.Set(EGCM_SCRIPT_MESSAGE, CGameMessageTable<CRealmControl>::kArchivePayload, CRealmControl::kFromRealmUser,
              [](CRealmControl&, uint32_t sender, const uint8_t* block, uint32_t length)
              {
                  if (CScriptingModule* module = ScriptMessageModule())
                      module->DeliverScriptMessage(block, length, true, sender);
              });
}

void CRealmControl::CaptureScriptStates(A2Array<C2ScriptData>& records)
{
    // Cleared before the lookup, so without a module the caller gets an empty list instead of
    // leftover records.
    records.Clear();
    if (CScriptingModule* module = ScriptMessageModule())
        module->CaptureScriptRecords(records);
}
