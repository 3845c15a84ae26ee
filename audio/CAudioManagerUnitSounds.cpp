// Unit animation sounds (recorded variants chosen at random, preferring the
// ones not playing) and the sounds of particle effects, which the graphics
// core addresses by two 16-bit ids.
#include "audio/CAudioManager.h"

#include "audio/CAudioSystemHandler.h"
#include "audio/AudioMapLookup.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2RandomGenerator.h"

namespace
{
constexpr int32_t kAnimSoundFadeIn = 500;
} // namespace

// Returns the handle of the started sound, or 0 when the key has no variants, no variant is free
// or StartSound gives none. The bookkeeping comes last, so a start that fails leaves instances and
// owners as they were.
uint32_t CAudioManager::PlayAnimEventSound(uint32_t animationHash, const D3DXVECTOR3& position, uint32_t setKey,
                                           bool loop, bool fadeIn, float range, float attenuation, uint32_t owner)
{
    A2Array<SSoldierAnimSoundDesc>* variants = FindIn(m_soldierAnimSounds, SAnimHashAndAnimSndType{setKey, animationHash});
    if (variants == nullptr || variants->IsEmpty())
        return 0;
    SSoldierAnimSoundDesc* chosen = nullptr;
    // With the constant at 0 and no owner given, the whole list takes part in the draw and repeats
    // are possible.
    if (C2ConstArray::GetInt(ConstId::DONT_PLAY_SAME_SOUNDS) == 0 && owner == 0)
    {
        chosen = &(*variants)[DrawInt(RG_SOUNDS, variants->GetCount())];
    }
    else
    {
        const bool byOwner = C2ConstArray::GetInt(ConstId::DONT_PLAY_SAME_SOUNDS) == 0;
        A2Array<SSoldierAnimSoundDesc*> candidates;
        // There are two ways to be free. With the constant at 0, a variant is barred just for the
        // owner that holds it: of A, B and C, owner 7 holding A draws from B and C, while owner 8
        // can still get A. With the constant set, a variant with a recorded instance is barred for
        // everyone.
        for (SSoldierAnimSoundDesc& variant : *variants)
            if (byOwner ? !variant.owners.Contains(owner) : variant.instances.IsEmpty())
                candidates.Add(&variant);
        // Silence is preferred to a repeat. A variant is free again once PruneSoldierAnimSounds
        // has dropped its ended instances and their owners.
        if (candidates.IsEmpty())
            return 0;
        chosen = candidates[DrawInt(RG_SOUNDS, candidates.GetCount())];
    }
    // A negative range or attenuation asks for the battle default; 0 is passed on as given.
    if (range < 0.0f)
        range = C2ConstArray::GetFloat(ConstId::BATTLE_SOUND_NORMAL_ANIM_SOUND_RANGE);
    if (attenuation < 0.0f)
        attenuation = C2ConstArray::GetFloat(ConstId::BATTLE_SOUND_NORMAL_ANIM_SOUND_ATTEN);
    // The loop wish reaches the voice: a unit's idle and walk loops must not play
    // once while their holders keep the handles.
    const uint32_t handle = StartSound(kCategoryBattle, chosen->nSoundId, true, loop, position, range, attenuation,
                                       fadeIn ? kAnimSoundFadeIn : 0, false, 0.0f, 1.0f);
    if (handle == 0)
        return 0;
    const uint16_t instance = InstanceOf(handle);
    // The variant's nSoundId already names the sound, so the instance half of the handle is
    // enough. An id is listed once, so the pruning gets rid of it with a single RemoveAt.
    if (!chosen->instances.Contains(instance))
        chosen->instances.InsertSorted(instance);
    // An owner has one entry per variant, naming its latest instance. That instance is already in
    // the list, which the pruning relies on.
    if (owner != 0)
        chosen->owners.Set(owner, instance);
    return handle;
}

bool CAudioManager::HasAnimEventSound(uint32_t animationHash, uint32_t setKey) const
{
    return m_soldierAnimSounds.Contains(SAnimHashAndAnimSndType{setKey, animationHash});
}

// Until this runs, an ended sound keeps barring its variant in PlayAnimEventSound.
void CAudioManager::PruneSoldierAnimSounds()
{
    CAudioSystemHandler* handler = Handler();
    for (auto& entry : m_soldierAnimSounds)
    {
        for (SSoldierAnimSoundDesc& variant : entry.second)
        {
            // Owners are recorded together with an instance and dropped with it below, so an empty
            // list leaves no owners to look at.
            if (variant.instances.IsEmpty())
                continue;
            // Runs backwards because RemoveAt moves later elements down; a forward loop would skip
            // the one after a removed id.
            for (int32_t i = variant.instances.GetCount() - 1; i >= 0; --i)
                if (!handler->IsSoundInstanceAlive(variant.nSoundId, variant.instances[i]))
                    variant.instances.RemoveAt(i);
            // Has to follow the loop above, since an owner stays only if its instance survived
            // there.
            for (auto owner = variant.owners.begin(); owner != variant.owners.end();)
            {
                if (variant.instances.Contains(owner->second))
                    ++owner;
                else
                    owner = variant.owners.Erase(owner);
            }
        }
    }
}

void CAudioManager::PlayParticleSound(uint16_t effectId, uint16_t sourceId, uint32_t hash, bool loop,
                                      const D3DXVECTOR3& position, float minimumDistance, float maximumDistance,
                                      float volume)
{
    const uint32_t handle = PlaySound3D(hash, loop, position, minimumDistance, maximumDistance);
    if (handle == 0)
        return;
    // PlaySound3D takes no volume, so it is set right after the start, without a fade.
    Handler()->SetSoundInstanceVolume(SoundOf(handle), InstanceOf(handle), volume, 0);
    RememberParticleSound(effectId, sourceId, handle);
}

void CAudioManager::RememberParticleSound(uint16_t effectId, uint16_t sourceId, uint32_t handle)
{
    // The index creates the source's map on first use. A pair of ids holds one handle, and a later
    // sound under the same pair takes its place.
    m_particleSounds[sourceId].Set(effectId, handle);
}

// Returns 0 when nothing is remembered, and creates no entry by asking. The handle may name a
// sound that has ended, until PruneParticleSounds runs.
uint32_t CAudioManager::GetParticleSoundHandle(uint16_t effectId, uint16_t sourceId) const
{
    const A2Map<uint16_t, uint32_t>* source = FindIn(m_particleSounds, sourceId);
    if (source == nullptr)
        return 0;
    const uint32_t* handle = FindIn(*source, effectId);
    return handle != nullptr ? *handle : 0;
}

void CAudioManager::StopHandle(uint32_t handle, uint32_t fadeTime)
{
    if (handle == 0)
        return;
    if (fadeTime != 0)
        Handler()->RemoveSoundInstance(SoundOf(handle), InstanceOf(handle), fadeTime);
    else
        Handler()->StopSoundInstance(SoundOf(handle), InstanceOf(handle));
}

// An effectId of 0 stops the sounds of all effects remembered for the source.
void CAudioManager::StopParticleSound(uint16_t effectId, uint16_t sourceId, int32_t fadeTime)
{
    const A2Map<uint16_t, uint32_t>* source = FindIn(m_particleSounds, sourceId);
    if (source == nullptr)
        return;
    // A negative time means no fade; cast directly, -1 would become 4294967295.
    const uint32_t fade = fadeTime > 0 ? static_cast<uint32_t>(fadeTime) : 0;
    // The entries stay; the update drops them once their instances have ended.
    if (effectId != 0)
    {
        StopHandle(GetParticleSoundHandle(effectId, sourceId), fade);
        return;
    }
    for (const auto& effect : *source)
        StopHandle(effect.second, fade);
}

void CAudioManager::SetParticleSoundPosition(uint16_t effectId, uint16_t sourceId, const D3DXVECTOR3& position)
{
    const uint32_t handle = GetParticleSoundHandle(effectId, sourceId);
    if (handle != 0)
        Handler()->SetSoundInstancePosition(SoundOf(handle), InstanceOf(handle), position);
}

void CAudioManager::SetParticleSoundVolume(uint16_t effectId, uint16_t sourceId, float volume, int32_t fadeTime)
{
    const uint32_t handle = GetParticleSoundHandle(effectId, sourceId);
    if (handle != 0)
        Handler()->SetSoundInstanceVolume(SoundOf(handle), InstanceOf(handle), volume,
                                          fadeTime > 0 ? static_cast<uint32_t>(fadeTime) : 0);
}

void CAudioManager::PruneParticleSounds()
{
    CAudioSystemHandler* handler = Handler();
    for (auto source = m_particleSounds.begin(); source != m_particleSounds.end();)
    {
        for (auto effect = source->second.begin(); effect != source->second.end();)
        {
            if (handler->IsSoundInstanceAlive(SoundOf(effect->second), InstanceOf(effect->second)))
                ++effect;
            else
                effect = source->second.Erase(effect);
        }
        // A source goes with its last effect, so the outer map does not fill up with empty
        // entries.
        if (source->second.IsEmpty())
            source = m_particleSounds.Erase(source);
        else
            ++source;
    }
}
