/*
 * Sends a player's cutscene skip to the realm master and recognises such a message when it
 * arrives.
 */
#include "scripts/framework/ScriptSkipForwarding.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2String.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "scripts/framework/CScriptBase.h"

bool ForwardSkipToRealmMaster(int32_t scriptTypeId)
{
    CClientGameControl* control = CMainCore::FindGameControl();
    // In these cases nothing is sent, and the caller has to handle the skip itself.
    if (control == nullptr || control->GetLocalRealm() != nullptr || control->GetRealmMasterId() == 0)
        return false;
    C2Archive archive;
    archive.WriteInt32(scriptTypeId);
    archive.WriteString(C2String(kSkipCutsceneKey));
    control->SendArchiveMessage(0, EGCM_SCRIPT_MESSAGE, archive, true, 0);
    return true;
}

// The key is compared only after OpenScriptMessage accepts the block; which script type it names
// is not checked here.
bool IsForwardedSkip(const uint8_t* block, uint32_t length)
{
    C2Archive archive;
    C2String key;
    return CScriptBase::OpenScriptMessage(block, length, archive, key) && key.EqualsNoCase(kSkipCutsceneKey);
}
