/*
 * Turns an entrance record into an actor and back. Target, key, enabled flag and point of no
 * return live in the entrance interaction, while the object itself keeps the name, the interact
 * position and the enabling sound, which is loaded at construction so that PlayEnableSound need
 * only start it.
 */
#include "world/objects/CEntranceObject.h"

#include "audio/CAudioManager.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapObjectData.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "world/interactions/CInteraction_Entrance.h"

CEntranceObject::CEntranceObject(const C2EntranceData& record)
    : CActor(EID_ENTRANCE), m_NameHash(HashName(record.instanceid.GetBuffer())), m_Name(record.instanceid),
      m_InteractPosition(record.interactposition), m_EnableSoundName(record.opensound)
{
    if (m_EnableSoundName.GetLength() > 0)
    {
        // Without an audio manager or a sound name the handle stays 0.
        if (CAudioManager* audio = CAudioManager::GetCurrent())
            m_EnableSound = audio->LoadSound(u"Sounds\\Misc\\" + m_EnableSoundName + u".ogg");
    }
    // The key item is passed as a signed number; StoreToData casts it back, so the same bits
    // return to the record.
    SetInteraction(new CInteraction_Entrance(record.target, static_cast<int32_t>(record.requireditem),
                                             record.destroyitem, record.enabled, record.pointofnoreturn));
}

CInteraction_Entrance* CEntranceObject::GetEntranceInteraction() const
{
    return dynamic_cast<CInteraction_Entrance*>(m_Interaction);
}

void CEntranceObject::PlayEnableSound()
{
    CAudioManager* audio = CAudioManager::GetCurrent();
    if (audio == nullptr || m_EnableSoundName.GetLength() == 0)
        return;
    audio->PlaySound3D(m_EnableSound, false, GetPosition(), C2ConstArray::GetFloat(ConstId::BATTLE_SOUND_EFFECT_ATTEN),
                      C2ConstArray::GetFloat(ConstId::BATTLE_SOUND_EFFECT_RANGE));
}

void CEntranceObject::StoreToData(C2EntranceData& record)
{
    record.instanceid = m_Name;
    // Without an entrance interaction the five fields below keep what the caller had in them.
    if (CInteraction_Entrance* entrance = GetEntranceInteraction())
    {
        record.target = entrance->GetTarget();
        record.requireditem = static_cast<uint32_t>(entrance->GetKeyItem());
        record.destroyitem = entrance->GetDestroyKey();
        record.enabled = entrance->IsEnabled();
        record.pointofnoreturn = entrance->GetPointOfNoReturn();
    }
    record.interactposition = m_InteractPosition;
    record.opensound = m_EnableSoundName;
}
