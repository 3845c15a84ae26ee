// The sounds the game plays by a small key: preloaded interface sounds,
// feedback voice lines, ambient sounds, terrain loops and animation-event sounds.
#include "audio/CAudioManager.h"

#include "audio/CAudioSystemHandler.h"
#include "audio/AudioMapLookup.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2RandomGenerator.h"
#include "platform/Clock.h"

namespace
{
// Gives the pause in milliseconds that PlayFeedbackSound keeps between two lines of one type.
// Types not named here get 2000, so FEEDBACK_HERO_CANT_USE may repeat sooner than
// FEEDBACK_HERO_CANT_DO with its 5000.
uint32_t CooldownOf(EFeedbackSoundType type)
{
    switch (type)
    {
    case FEEDBACK_COMPANION_HEALING_POTIONS:
        return 30000;
    case FEEDBACK_HERO_NOT_ENOUGH_RAGE:
    case FEEDBACK_HERO_NOT_ENOUGH_MANA:
    case FEEDBACK_HERO_CANT_DO:
        return 5000;
    case FEEDBACK_HERO_NEED_HEALING:
        return 10000;
    default:
        return 2000;
    }
}

int32_t TerrainFadeIn()
{
    return C2ConstArray::GetInt(ConstId::BATTLE_SOUND_TERRAIN_SOUND_FADEIN_TIMEMSEC);
}
} // namespace

// The cooldown is fixed here from the type. The entry stays silent until RegisterFeedbackSound has
// added at least one sound to it.
SFeedbackSound::SFeedbackSound(EFeedbackSoundType type) : eType(type), nCooldown(CooldownOf(type)) {}

// ---- registration ----

bool CAudioManager::RegisterPreloadedSound(const C2String& path, uint32_t id, bool allowOverlap)
{
    // With the manager disabled no entry is written, and a later play of this id finds nothing and
    // returns 0.
    if (!m_bEnabled)
        return false;
    const uint16_t sound = Handler()->CreateSound(path, kCategorySound);
    if (sound == 0)
        return false;
    m_preloadedSounds.Set(id, SPreloadedSoundProp{sound, allowOverlap});
    return true;
}

// Adds one more recording to a type. The entry has to be there already, as LoadSoundTables creates
// it before it registers files; otherwise the file is not even opened as a sound.
bool CAudioManager::RegisterFeedbackSound(const C2String& path, EFeedbackSoundType type)
{
    SFeedbackSound* entry = FindIn(m_feedbackSounds, type);
    if (entry == nullptr)
        return false;
    const uint16_t sound = Handler()->CreateSound(path, kCategoryBattle);
    if (sound == 0)
        return false;
    entry->aSoundIds.Add(sound);
    return true;
}

// For callers that know just the path, with no folder listing behind it.
bool CAudioManager::RegisterAmbientSound(const C2String& path, uint32_t key)
{
    return RegisterAmbientSound(path, key, EFileCheck::LookUp);
}

bool CAudioManager::RegisterAmbientSound(const C2String& path, uint32_t key, EFileCheck check)
{
    if (!m_bEnabled)
        return false;
    const uint16_t sound = Handler()->CreateSound(path, kCategoryTerrain, check);
    if (sound == 0)
        return false;
    // One key holds one sound here, while terrain and animation-event types hold a list to draw
    // from.
    m_ambientSounds.Set(key, sound);
    return true;
}

bool CAudioManager::RegisterTerrainSound(const C2String& path, ETerrainSoundType type)
{
    return RegisterTerrainSound(path, type, EFileCheck::LookUp);
}

bool CAudioManager::RegisterTerrainSound(const C2String& path, ETerrainSoundType type, EFileCheck check)
{
    if (!m_bEnabled)
        return false;
    const uint16_t sound = Handler()->CreateSound(path, kCategoryTerrain, check);
    if (sound == 0)
        return false;
    // The index operator creates the list with the first sound that could be created, so a type
    // whose files all failed has no entry and the play methods return early.
    m_terrainSounds[type].Add(sound);
    return true;
}

// Takes the type first and the path second, the other way round from RegisterTerrainSound.
bool CAudioManager::RegisterAnimEventSound(eAnimEventSoundType type, const C2String& path)
{
    return RegisterAnimEventSound(type, path, EFileCheck::LookUp);
}

bool CAudioManager::RegisterAnimEventSound(eAnimEventSoundType type, const C2String& path, EFileCheck check)
{
    // A missing file is kept as 0; a play that picks it starts nothing.
    m_animEventSounds[type].Add(Handler()->CreateSound(path, kCategoryBattle, check));
    return true;
}

// ---- preloaded sounds ----

uint32_t CAudioManager::PlayPreloaded(int32_t id, bool ducks, bool loop)
{
    // A negative id turns into a large unsigned key, -1 into 4294967295, which none of the
    // start-up ids uses, so it is simply not found.
    const SPreloadedSoundProp* entry = FindIn(m_preloadedSounds, static_cast<uint32_t>(id));
    if (entry == nullptr)
        return 0;
    const uint16_t sound = static_cast<uint16_t>(entry->nSoundId);
    // Sent also when the manager is disabled; the play below then gives 0.
    Handler()->SetSoundCategory(sound, kCategorySound);
    // Must come before the start below, or it would stop the new instance as well.
    if (!entry->bAllowOverlap)
        Handler()->StopAllInstancesOfSound(sound);
    return loop ? PlaySound2DLooped(sound, kCategorySound, ducks) : PlaySound2D(sound, kCategorySound, ducks);
}

uint32_t CAudioManager::PlayPreloadedSound(int32_t id, bool ducks, bool /*unused*/)
{
    return PlayPreloaded(id, ducks, false);
}

uint32_t CAudioManager::PlayPreloadedSoundLooped(int32_t id, bool ducks)
{
    return PlayPreloaded(id, ducks, true);
}

// Shared by the single and the looped 3D play. It does not look at bAllowOverlap, so instances at
// different positions can sound together even for an id that the 2D play restarts.
uint32_t CAudioManager::PlayPreloaded3D(int32_t id, const D3DXVECTOR3& position, float minimumDistance,
                                        float maximumDistance, bool loop)
{
    const SPreloadedSoundProp* entry = FindIn(m_preloadedSounds, static_cast<uint32_t>(id));
    if (!m_bEnabled || entry == nullptr)
        return 0;
    // StartSound takes the maximum distance before the minimum, the reverse of this method's own
    // parameters.
    return StartSound(kCategorySound, static_cast<uint16_t>(entry->nSoundId), true, loop, position, maximumDistance,
                      minimumDistance, 0, false, 0.0f, 1.0f);
}

uint32_t CAudioManager::PlayPreloadedSound3D(int32_t id, const D3DXVECTOR3& position, float minimumDistance,
                                             float maximumDistance)
{
    return PlayPreloaded3D(id, position, minimumDistance, maximumDistance, false);
}

uint32_t CAudioManager::PlayPreloadedSound3DLooped(int32_t id, const D3DXVECTOR3& position, float minimumDistance,
                                                   float maximumDistance)
{
    return PlayPreloaded3D(id, position, minimumDistance, maximumDistance, true);
}

// ---- feedback voice lines ----

uint32_t CAudioManager::PlayFeedbackSound(EFeedbackSoundType type)
{
    SFeedbackSound* entry = FindIn(m_feedbackSounds, type);
    // The test for an empty list also protects the draw below, which needs at least one index to
    // choose from.
    if (!m_bEnabled || entry == nullptr || entry->aSoundIds.IsEmpty())
        return 0;
    // Compared as a difference, so that the wrap of the millisecond clock cannot block a type for weeks.
    const uint32_t now = platform::TimeGetTime();
    // Unsigned subtraction stays right across the wrap: with a last start at 4294967000 and now at
    // 1704 the difference is 2000. That still blocks a cooldown of 2000, because the comparison
    // includes equality; one millisecond later the line may play.
    if (now - entry->nLastStartTime <= entry->nCooldown)
        return 0;
    // Voice lines draw from RG_SOUNDS, while the ambient, terrain and animation-event plays draw
    // from RG_BATTLE_SYSTEM.
    const int32_t index = DrawInt(RG_SOUNDS, entry->aSoundIds.GetCount());
    const uint16_t sound = static_cast<uint16_t>(entry->aSoundIds[index]);
    entry->nLastHandle = StartSound(kCategoryBattle, sound, false, false, kOrigin, 0.0f, 0.0f, 0, true, 0.0f, 1.0f);
    // A failed play does not start the cooldown.
    if (entry->nLastHandle != 0)
        entry->nLastStartTime = platform::TimeGetTime();
    return entry->nLastHandle;
}

// ---- ambient and terrain sounds ----

uint32_t CAudioManager::PlayAmbientSound(uint32_t key, const D3DXVECTOR3& position, float minimumDistance,
                                         float maximumDistance, bool replacesMusic, float volume, bool loop)
{
    // The key must have been registered before, for instance through LoadAmbientSound; nothing is
    // loaded at this point.
    const uint32_t* sound = FindIn(m_ambientSounds, key);
    if (sound == nullptr)
        return 0;
    const float startValue = DrawFloatRange(RG_BATTLE_SYSTEM, 0.0f, 1.0f);
    // A sound that stands in for the music is started in the music category, the others in the
    // terrain category. The fade-in is the terrain one in both cases.
    return StartSound(replacesMusic ? kCategoryMusic : kCategoryTerrain, static_cast<uint16_t>(*sound), true, loop,
                      position, maximumDistance, minimumDistance, TerrainFadeIn(), false, startValue, volume);
}

// Starts a new loop on each call and leaves the handle to the caller. UpdateTerrainSound is the
// one that keeps a running loop going.
uint32_t CAudioManager::PlayTerrainSound(ETerrainSoundType type)
{
    const A2Array<uint32_t>* sounds = FindIn(m_terrainSounds, type);
    if (sounds == nullptr || sounds->IsEmpty())
        return 0;
    const int32_t index = DrawIntRange(RG_BATTLE_SYSTEM, 0, sounds->GetCount());
    const float startValue = DrawFloatRange(RG_BATTLE_SYSTEM, 0.0f, 1.0f);
    return StartSound(kCategoryTerrain, static_cast<uint16_t>((*sounds)[index]), false, true, kOrigin, 0.0f, 0.0f,
                      TerrainFadeIn(), false, startValue, 1.0f);
}

// Keeps one loop per caller-owned handle. The handle is passed by reference: it is read to see
// whether the loop still runs and overwritten when a new one is started, so the caller must keep
// it between calls.
void CAudioManager::UpdateTerrainSound(ETerrainSoundType type, uint32_t& handle, float weight)
{
    const A2Array<uint32_t>* sounds = FindIn(m_terrainSounds, type);
    if (sounds == nullptr || sounds->IsEmpty())
        return;
    if (!IsSoundPlaying(handle))
    {
        // A silent terrain does not start a loop; one begins when the weight first rises above 0.
        if (weight <= 0.0f)
            return;
        const int32_t index = DrawIntRange(RG_BATTLE_SYSTEM, 0, sounds->GetCount());
        handle = StartSound(kCategoryTerrain, static_cast<uint16_t>((*sounds)[index]), false, true, kOrigin, 0.0f,
                            0.0f, TerrainFadeIn(), false, 0.0f, 1.0f);
    }
    if (weight > 0.0f)
    {
        // The weight only switches the loop on; its volume is always full.
        const int32_t fade = C2ConstArray::GetInt(ConstId::BATTLE_SOUND_TERRAIN_SOUND_FADE_TIMEMSEC);
        // The handle packs the sound id in its upper 16 bits and the instance in its lower 16:
        // 0x00070003 is instance 3 of sound 7. A handle of 0 means the start above failed, so
        // there is no volume to set.
        if (handle != 0)
            Handler()->SetSoundInstanceVolume(static_cast<uint16_t>(handle >> 16), static_cast<uint16_t>(handle),
                                              1.0f, fade > 0 ? static_cast<uint32_t>(fade) : 0);
        return;
    }
    if (handle == 0)
        return;
    const int32_t fadeOut = C2ConstArray::GetInt(ConstId::BATTLE_SOUND_TERRAIN_SOUND_FADEOUT_TIMEMSEC);
    // A setting of -1 borrows the music fade time. Other values below 1 give 0, which also keeps a
    // negative number from becoming a huge unsigned time.
    const uint32_t fade = fadeOut == -1 ? m_nMusicFadeTime : (fadeOut > 0 ? static_cast<uint32_t>(fadeOut) : 0);
    // The loop plays on at volume 0.
    Handler()->SetSoundInstanceVolume(static_cast<uint16_t>(handle >> 16), static_cast<uint16_t>(handle), 0.0f, fade);
}

// ---- animation-event sounds ----

void CAudioManager::PlayAnimEventTypeSound(eAnimEventSoundType type, const D3DXVECTOR3& position)
{
    const A2Array<uint32_t>* sounds = FindIn(m_animEventSounds, type);
    if (sounds == nullptr || sounds->IsEmpty())
        return;
    // Used twice: as the cut-off for the camera distance and as the maximum distance given to
    // StartSound.
    const float range = C2ConstArray::GetFloat(ConstId::BATTLE_SOUND_ANIM_EVENT_SOUND_RANGE);
    const float attenuation = C2ConstArray::GetFloat(ConstId::BATTLE_SOUND_ANIM_EVENT_SOUND_ATTEN);
    const D3DXVECTOR3 offset = position - m_camera.vEye;
    // Compares squares and so needs no square root. With a range of 50 the limit is 2500, and a
    // position exactly at the limit still plays.
    if (D3DXVec3LengthSq(&offset) > range * range)
        return;
    // Collects the sounds whose last instance started here has ended. With three step files, up to
    // three can ring at once through this method; a fourth step meanwhile stays silent.
    A2Array<uint32_t> candidates;
    for (uint32_t sound : *sounds)
    {
        const uint32_t* last = FindIn(m_animEventLastHandles, sound);
        if (last == nullptr ||
            !Handler()->IsSoundInstanceAlive(static_cast<uint16_t>(sound), static_cast<uint16_t>(*last & 0xFFFF)))
            candidates.Add(sound);
    }
    if (candidates.IsEmpty())
        return;
    const uint32_t sound = candidates[DrawIntRange(RG_BATTLE_SYSTEM, 0, candidates.GetCount())];
    const uint32_t handle = StartSound(kCategoryBattle, static_cast<uint16_t>(sound), true, false, position, range,
                                       attenuation, 0, false, 0.0f, 1.0f);
    // Kept by sound id and not by type, so two types that share a sound also share this record.
    // The next call takes the instance from the lower 16 bits.
    m_animEventLastHandles.Set(sound, handle);
}
