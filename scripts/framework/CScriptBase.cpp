#include "scripts/framework/CScriptBase.h"

#include "foundation/C2Archive.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"

void CScriptBase::AnnounceState(int32_t state)
{
    CRealmControl* realm = GetSharedRealmControl();
    if (realm == nullptr)
        return;
    C2Archive archive;
    archive.WriteInt32(static_cast<int32_t>(GetTypeId()));
    archive.WriteString(C2String(kScriptStateKey));
    archive.WriteInt32(state);
    const uint32_t local = realm->GetOwner() != nullptr ? realm->GetOwner()->GetOwnUserId() : 0;
    realm->SendArchiveToAllUsers(EGCM_SCRIPT_MESSAGE, archive, true, local, false, SUser::kStatePlaying, 0);
}

bool CScriptBase::ReadAnnouncedState(const uint8_t* block, uint32_t length, int32_t& state)
{
    if (block == nullptr || length < 2)
        return false;
    C2Archive archive;
    UnpackGameMessageArchive(block, length, archive);
    int32_t typeId = 0;
    C2String key;
    int32_t value = 0;
    archive.ReadInt32(typeId);
    archive.SerializeString(key);
    archive.ReadInt32(value);
    if (archive.HasOverrun() || !key.EqualsNoCase(kScriptStateKey))
        return false;
    state = value;
    return true;
}
