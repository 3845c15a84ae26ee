/*
 * Packs and unpacks script messages. The sending side writes type id, key and value into an
 * archive and hands it to the shared realm; the reading side takes them back in the same order.
 * BeginScriptMessage and OpenScriptMessage hold the two halves of that layout, so a change to one
 * needs the same change in the other.
 */
#include "scripts/framework/CScriptBase.h"

#include "foundation/C2Archive.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/CRealmControl.h"
#include "gamecontrol/LocalRealm.h"
#include "gamecontrol/SUser.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageBlocks.h"
#include "scripts/framework/ScriptCutsceneWindow.h"

CScriptBase::~CScriptBase()
{
    // Done here in the base, so it also runs for a derived script that has no destructor of its
    // own.
    ReleaseScriptCutsceneWindow(this);
}

void CScriptBase::BeginScriptMessage(C2Archive& archive, const char16_t* key)
{
    archive.WriteInt32(static_cast<int32_t>(GetTypeId()));
    archive.WriteString(C2String(key));
}

void CScriptBase::SendScriptMessage(C2Archive& archive)
{
    CRealmControl* realm = GetSharedRealmControl();
    if (realm == nullptr)
        return;
    // Without an owner the local id falls back to 0 and the message is still sent.
    const uint32_t local = realm->GetOwner() != nullptr ? realm->GetOwner()->GetOwnUserId() : 0;
    realm->SendArchiveToAllUsers(EGCM_SCRIPT_MESSAGE, archive, true, local, false, SUser::kStatePlaying, 0);
}

void CScriptBase::AnnounceValue(const char16_t* key, int32_t value)
{
    // Nothing is built where nothing is sent.
    if (GetSharedRealmControl() == nullptr)
        return;
    C2Archive archive;
    BeginScriptMessage(archive, key);
    archive.WriteInt32(value);
    SendScriptMessage(archive);
}

void CScriptBase::AnnounceState(int32_t state)
{
    AnnounceValue(kScriptStateKey, state);
}

bool CScriptBase::OpenScriptMessage(const uint8_t* block, uint32_t length, C2Archive& archive, C2String& key)
{
    if (block == nullptr || length < 2)
        return false;
    UnpackGameMessageArchive(block, length, archive);
    int32_t typeId = 0;
    // Read to move the archive on to the key; the id is not compared here. The overrun test below
    // answers for both reads.
    archive.ReadInt32(typeId);
    archive.SerializeString(key);
    return !archive.HasOverrun();
}

bool CScriptBase::ReadAnnouncedValue(const uint8_t* block, uint32_t length, C2String& key, int32_t& value)
{
    C2Archive archive;
    if (!OpenScriptMessage(block, length, archive, key))
        return false;
    archive.ReadInt32(value);
    return !archive.HasOverrun();
}

bool CScriptBase::ReadAnnouncedState(const uint8_t* block, uint32_t length, int32_t& state)
{
    C2String key;
    int32_t value = 0;
    // The value stays local until the key matches, so the caller's state is untouched on false.
    if (!ReadAnnouncedValue(block, length, key, value) || !key.EqualsNoCase(kScriptStateKey))
        return false;
    state = value;
    return true;
}
