/*
 * Common ground of sounds and music: loading records the name and a valid category, and the gain
 * joins the object's own volume with that of its category.
 */
#include "audio/CAudioSoundBase.h"

#include "audio/CAudioSystem.h"

bool CAudioSoundBase::Load(const C2String& name, int32_t category, bool /*allowPackage*/)
{
    // Unloading comes first, so whatever a derived class held goes before the new name is stored.
    Unload();
    m_sName = name;
    SetCategory(category);
    return true;
}

void CAudioSoundBase::Reset()
{
    m_nCategory = kDefaultCategory;
    m_sName = u"";
    m_volume.SetTarget(1.0f, 0);
}

void CAudioSoundBase::SetVolume(float volume, uint32_t fadeMs)
{
    m_volume.SetTarget(volume, fadeMs);
    Update(0);
}

float CAudioSoundBase::GetGain() const
{
    return CAudioSystem::GetInstance()->GetCategoryVolume(m_nCategory) * m_volume.Get();
}
