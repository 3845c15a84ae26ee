// Unit and effect sounds that every user of the realm hears: played here
// first, then announced to the other playing users.
#include "gamecontrol/CRealmControl.h"

#include "app/main/CMainCore.h"
#include "audio/CAudioManager.h"
#include "gamecontrol/CClientGameControl.h"
#include "gamecontrol/protocol/EGameControlMessages.h"
#include "gamecontrol/protocol/GameMessageRecord.h"

namespace
{
// Null when there is no core or it has no audio manager. Callers treat that as silence on this
// machine and still inform the other users.
CAudioManager* RealmAudio()
{
    CMainCore* core = CMainCore::FindInstance();
    return core != nullptr ? core->GetAudioManager() : nullptr;
}
} // namespace

// The result is the handle of the sound played on this machine, or 0 when there is no audio
// manager. The announcement does not depend on it: the other users are told even if nothing could
// be played here.
uint32_t CRealmControl::PlaySoldierSound(uint32_t soundKey, const D3DXVECTOR3& position, uint32_t soundSetId, bool loop,
                                         bool fadeIn, float range, float attenuation, uint32_t value)
{
    CAudioManager* audio = RealmAudio();
    const uint32_t handle = audio != nullptr ? audio->PlayAnimEventSound(soundKey, position, soundSetId, loop, fadeIn,
                                                                         range, attenuation, value)
                                             : 0;
    // With a single user in the realm there is nobody else to tell, so no record is built.
    if (m_Users.GetCount() > 1)
    {
        CGameMessageRecord<36> record(EGCM_PLAY_SOLDIER_SOUND);
        record.Put<4>(soundKey);
        record.Put<8>(position.x);
        record.Put<12>(position.y);
        record.Put<16>(position.z);
        record.Put<20>(soundSetId);
        // The two flag bytes and the 16-bit value share the four bytes from 24 to 27, which keeps
        // range on a 4-byte boundary at 28. Only the low half of value travels: 0x10005 arrives as
        // 5, though the local call above gets it whole.
        record.Put<24>(static_cast<uint8_t>(loop ? 1 : 0));
        record.Put<25>(static_cast<uint8_t>(fadeIn ? 1 : 0));
        record.Put<26>(static_cast<uint16_t>(value & 0xFFFF));
        record.Put<28>(range);
        record.Put<32>(attenuation);
        SendToAllUsers(record.Data(), record.Size(), true, 0, false, 4, 0);
    }
    return handle;
}

uint32_t CRealmControl::Play3DEffectSound(uint32_t nameHash, bool loop, const D3DXVECTOR3& position,
                                          float minimumDistance, float maximumDistance)
{
    CAudioManager* audio = RealmAudio();
    const uint32_t handle =
        audio != nullptr ? audio->PlaySound3D(nameHash, loop, position, minimumDistance, maximumDistance) : 0;
    if (m_Users.GetCount() > 1)
    {
        CGameMessageRecord<32> record(EGCM_PLAY_3DEFFECT_SOUND);
        record.Put<4>(nameHash);
        record.Put<8>(position.x);
        record.Put<12>(position.y);
        record.Put<16>(position.z);
        // One byte at 20; the next float starts at 24, so 21 to 23 carry no field.
        record.Put<20>(static_cast<uint8_t>(loop ? 1 : 0));
        record.Put<24>(minimumDistance);
        record.Put<28>(maximumDistance);
        SendToAllUsers(record.Data(), record.Size(), true, 0, false, 4, 0);
    }
    return handle;
}

// Unlike the other sounds this one reaches a single user, the one who plays the hero. If that is
// the local user it is played directly without any message; otherwise only a record goes out and
// nothing is heard here.
void CRealmControl::PlayNon3DSound(uint8_t preloadedSoundId, uint32_t heroId)
{
    if (m_Owner == nullptr)
        return;
    const uint32_t user = m_Owner->FindUserIdByHero(heroId);
    // User 0 stands for no user found, so the sound is dropped.
    if (user == 0)
        return;
    if (user == m_Owner->GetOwnUserId())
    {
        if (CAudioManager* audio = RealmAudio())
            audio->PlayPreloadedSound(preloadedSoundId, false, true);
        return;
    }
    CGameMessageRecord<4> record(EGCM_PLAY_NON3D_SOUND);
    record.Put<2>(preloadedSoundId);
    SendToUser(user, record.Data(), record.Size(), true, false, 0);
}

// Here the announcement goes out before the local stop. Neither step depends on the other, so a
// machine without audio still passes the stop on.
void CRealmControl::StopSound(uint32_t handle, bool remove, int32_t fadeMilliseconds)
{
    if (m_Users.GetCount() > 1)
    {
        CGameMessageRecord<16> record(EGCM_STOP_SOUND);
        record.Put<4>(handle);
        record.Put<8>(static_cast<uint8_t>(remove ? 1 : 0));
        record.Put<12>(fadeMilliseconds);
        SendToAllUsers(record.Data(), record.Size(), true, 0, false, 4, 0);
    }
    if (CAudioManager* audio = RealmAudio())
        audio->StopSound(handle, remove, fadeMilliseconds);
}
