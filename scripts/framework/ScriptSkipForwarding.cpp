#include "scripts/framework/ScriptSkipForwarding.h"

#include "app/main/CMainCore.h"
#include "foundation/C2Archive.h"
#include "foundation/C2String.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"

bool ForwardSkipToRealmMaster(int32_t scriptTypeId)
{
    CClientGameControl* control = CMainCore::FindGameControl();
    if (control == nullptr || control->GetLocalRealm() != nullptr || control->GetRealmMasterId() == 0)
        return false;
    C2Archive archive;
    archive.WriteInt32(scriptTypeId);
    archive.WriteString(C2String(kSkipCutsceneKey));
    control->SendArchiveMessage(0, EGCM_SCRIPT_MESSAGE, archive, true, 0);
    return true;
}

bool IsForwardedSkip(const uint8_t* block, uint32_t length)
{
    if (block == nullptr || length < 6)
        return false;
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    int32_t typeId = 0;
    C2String key;
    archive.ReadInt32(typeId);
    archive.SerializeString(key);
    return !archive.HasOverrun() && key.EqualsNoCase(kSkipCutsceneKey);
}
