/*
 * Turns play, stop, fade and music requests into calls on the audio system handler and follows
 * each started sound until it ends. A start gives a handle and a record in m_startedSounds;
 * Update, called each frame, drops the records of finished sounds and then posts the gathered
 * commands. Two counters nest the ducking of the music and of the started sounds, and the volumes
 * come back when a counter falls to 0. The play calls that take a hash look it up in the tables
 * the loaders fill, so loading comes first.
 */
#include "audio/CAudioManager.h"

#include "audio/CAudioSystemHandler.h"
#include "audio/AudioMapLookup.h"
#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "platform/Clock.h"

namespace
{
constexpr uint8_t kMaxLevel = 10;
constexpr float kDuckedMusicVolume = 0.55f;
constexpr float kDuckedSoundVolume = 0.5f;
constexpr uint32_t kDuckMusicFadeTime = 2000;
constexpr uint32_t kDuckSoundFadeTime = 500;
constexpr float kSpeechBoost = 1.1f;

// The destructor clears this only while it still names that manager, so the end of an older one
// does not hide a newer one.
CAudioManager* g_pCurrentAudioManager = nullptr;
// One value for the process: the housekeeping is timed across managers.
uint32_t g_nLastFullUpdate = 0;

uint8_t ClampLevel(uint8_t level)
{
    return level > kMaxLevel ? kMaxLevel : level;
}

float LevelVolume(uint8_t level)
{
    return static_cast<float>(level) * 0.1f;
}

// Fade times below 0 mean at once, except where -1 stands for the music fade.
uint32_t FadeOf(int32_t fadeTime)
{
    return fadeTime > 0 ? static_cast<uint32_t>(fadeTime) : 0;
}
} // namespace

CAudioManager::CAudioManager()
{
    m_fDefaultMinimumDistance =
        static_cast<float>(C2ConstArray::GetInt(ConstId::SOUND_FORM_CSILLAPODAS_MINIMALIS_TAVOLSAG));
    m_pHandler = CAudioSystemHandler::GetInstance();
    m_pHandler->Init();
    g_pCurrentAudioManager = this;
}

CAudioManager::~CAudioManager()
{
    CAudioSystemHandler::DestroyInstance();
    m_pHandler = nullptr;
    if (g_pCurrentAudioManager == this)
        g_pCurrentAudioManager = nullptr;
}

CAudioManager* CAudioManager::GetCurrent()
{
    return g_pCurrentAudioManager;
}

void CAudioManager::ResetLastFullUpdate()
{
    // With the time at 0, the next Update does its housekeeping as soon as the clock reads more
    // than 500.
    g_nLastFullUpdate = 0;
}

void CAudioManager::SetLanguage(const C2String& language, bool hasVoiceLanguage)
{
    m_sLanguage = language;
    m_bHasVoiceLanguage = hasVoiceLanguage;
}

void CAudioManager::SetListenerCamera(const S2CameraParams& camera, bool ready)
{
    m_camera = camera;
    m_bMainCoreReady = ready;
}

// ---- levels ----

void CAudioManager::SetMasterVolume(uint8_t level)
{
    m_nMaster = ClampLevel(level);
    Handler()->SetMasterVolume(LevelVolume(m_nMaster));
}

void CAudioManager::SetMusicVolume(uint8_t level)
{
    m_nMusic = ClampLevel(level);
    Handler()->SetCategoryVolume(kCategoryMusic, LevelVolume(m_nMusic), 0);
}

void CAudioManager::SetSoundVolume(uint8_t level)
{
    m_nSound = ClampLevel(level);
    Handler()->SetCategoryVolume(kCategorySound, LevelVolume(m_nSound), 0);
}

void CAudioManager::SetTerrainSoundVolume(uint8_t level)
{
    // Kept as well as sent: SetWorldSoundsMuted needs the level to bring the category back.
    m_nTerrainSound = ClampLevel(level);
    Handler()->SetCategoryVolume(kCategoryTerrain, LevelVolume(m_nTerrainSound), 0);
}

void CAudioManager::SetSpeechVolume(uint8_t level)
{
    m_nSpeech = ClampLevel(level);
    // Speech is lifted a little above the others: level 10 gives 1.1.
    Handler()->SetCategoryVolume(kCategorySpeech, LevelVolume(m_nSpeech) * kSpeechBoost, 0);
}

void CAudioManager::SetBattleSoundVolume(uint8_t level)
{
    m_nBattleSound = ClampLevel(level);
    Handler()->SetCategoryVolume(kCategoryBattle, LevelVolume(m_nBattleSound), 0);
}

void CAudioManager::SetWorldSoundsMuted(bool muted)
{
    // A repeated call would send the same fade again, so it ends here. Muting moves the category
    // volumes alone and keeps the levels, from which unmuting restores them: level 7 comes back as
    // 0.7.
    if (muted == m_bWorldSoundsMuted)
        return;
    if (muted)
    {
        Handler()->SetCategoryVolume(kCategoryBattle, 0.0f, m_nMusicFadeTime);
        Handler()->SetCategoryVolume(kCategoryTerrain, 0.0f, m_nMusicFadeTime);
    }
    else
    {
        Handler()->SetCategoryVolume(kCategoryBattle, LevelVolume(m_nBattleSound), m_nMusicFadeTime);
        Handler()->SetCategoryVolume(kCategoryTerrain, LevelVolume(m_nTerrainSound), m_nMusicFadeTime);
    }
    m_bWorldSoundsMuted = muted;
}

// ---- loading by name ----

uint32_t CAudioManager::LoadIntoTable(SoundTable& table, const C2String& name, int32_t category)
{
    // 0 stands for no name. Otherwise a key is returned even when no sound could be created; the 0
    // stored under it makes StartSound refuse later.
    if (name.GetLength() == 0)
        return 0;
    const uint32_t key = HashName(name.GetBuffer());
    if (table.Contains(key))
        return key;
    // A missing file is stored as 0 too, so that it is tried once.
    table.Set(key, Handler()->CreateSound(name, category));
    return key;
}

uint32_t CAudioManager::LoadSound(const C2String& name)
{
    return LoadIntoTable(m_sounds3D, name, kCategoryBattle);
}

uint32_t CAudioManager::LoadSound2D(const C2String& name)
{
    return LoadIntoTable(m_sounds2D, name, kCategorySound);
}

uint32_t CAudioManager::LoadDialogueSound(const C2String& name)
{
    return LoadIntoTable(m_dialogueSounds, name, kCategorySpeech);
}

// Gives the sound's own id, not a hash, and enters it in no table. UnloadSoundSets therefore does
// not reach it, and the caller has to pass it to DeleteSound.
uint16_t CAudioManager::LoadSpeechSound(const C2String& name)
{
    if (!m_bEnabled || name.GetLength() == 0)
        return 0;
    return Handler()->CreateSound(name, kCategorySound);
}

uint16_t CAudioManager::CreateBattleSound(const C2String& name)
{
    if (!m_bEnabled || name.GetLength() == 0)
        return 0;
    return Handler()->CreateSound(name, kCategoryBattle);
}

void CAudioManager::DeleteSound(uint16_t sound)
{
    if (sound != 0)
        Handler()->DeleteSound(sound, 0);
}

// Deletes the unit sounds and the four name tables, but not the preloaded, feedback, terrain or
// animation-event sounds. Each table is cleared along with its deletions, so that no later lookup
// finds a deleted id; the names must then be loaded again.
void CAudioManager::UnloadSoundSets()
{
    for (const auto& entry : m_soldierAnimSounds)
        for (const SSoldierAnimSoundDesc& variant : entry.second)
            if (variant.nSoundId != 0)
                Handler()->DeleteSound(variant.nSoundId, 0);
    m_soldierAnimSounds.Clear();
    m_loadedSoldierSets.Clear();
    for (SoundTable* table : {&m_ambientSounds, &m_sounds2D, &m_sounds3D, &m_dialogueSounds})
    {
        for (const auto& entry : *table)
            if (entry.second != 0)
                Handler()->DeleteSound(static_cast<uint16_t>(entry.second), 0);
        table->Clear();
    }
}

// ---- playing ----

uint32_t CAudioManager::StartSound(int32_t category, uint16_t sound, bool positional, bool loop,
                                   const D3DXVECTOR3& position, float maximumDistance, float minimumDistance,
                                   int32_t fadeIn, bool ducks, float startValue, float volume)
{
    // m_bEnabled is not tested here: the caller has to do it, as PlaySound2D does.
    if (sound == 0)
        return 0;
    CAudioSystemHandler* handler = Handler();
    // Set at each start, so it overrides the category the sound was created with: LoadSound2D
    // creates in the sound category, yet PlayLoadedSound2D plays in the battle one.
    handler->SetSoundCategory(sound, category);
    const uint16_t instance = handler->AddNewSoundInstance(sound);
    if (instance == 0)
        return 0;
    handler->SetSoundInstance3DParams(sound, instance, positional, maximumDistance, minimumDistance, 0.0f);
    handler->SetSoundInstancePosition(sound, instance, position);
    // Silence first, then the target, so that a fade-in rises from 0; without a fade the volume
    // applies at once. Both come before the play call, so the sound does not begin at another
    // level.
    handler->SetSoundInstanceVolume(sound, instance, 0.0f, 0);
    handler->SetSoundInstanceVolume(sound, instance, volume, FadeOf(fadeIn));
    handler->PlaySoundInstance(sound, instance, loop, startValue);
    // The ducking comes before the record joins the list, so the sound does not duck itself.
    if (ducks)
    {
        // A ducking sound raises both counters by one, but only while there is a music handle;
        // without one the other sounds keep their level too.
        if (m_nMusicHandle != 0)
        {
            ++m_nMusicDuckCount;
            handler->SetMusicVolume(SoundOf(m_nMusicHandle), kDuckedMusicVolume, m_nMusicFadeTime);
            DuckStartedSounds(true, -1.0f);
        }
    }
    else if (m_nSoundDuckCount > 0)
    {
        // The listed sounds were lowered before this one existed, so a newcomer is brought to the
        // ducked level by itself, without a fade.
        handler->SetSoundVolume(sound, kDuckedSoundVolume, 0);
    }
    // Sound 3 with instance 7 gives 0x00030007. Both halves are non-zero here, so a handle of 0
    // can mean that nothing started.
    const uint32_t handle = (static_cast<uint32_t>(sound) << 16) | instance;
    m_startedSounds.PushBack(SStartedSoundDesc{handle, platform::TimeGetTime(), ducks});
    return handle;
}

uint32_t CAudioManager::PlaySound2D(uint16_t sound, int32_t category, bool ducks)
{
    if (!m_bEnabled)
        return 0;
    return StartSound(category, sound, false, false, kOrigin, 0.0f, 0.0f, 0, ducks, 0.0f, 1.0f);
}

uint32_t CAudioManager::PlaySound2DLooped(uint16_t sound, int32_t category, bool ducks)
{
    if (!m_bEnabled)
        return 0;
    return StartSound(category, sound, false, true, kOrigin, 0.0f, 0.0f, 0, ducks, 0.0f, 1.0f);
}

uint32_t CAudioManager::PlayLoadedSound2D(uint32_t hash, bool loop)
{
    const uint32_t* sound = FindIn(m_sounds2D, hash);
    if (!m_bEnabled || sound == nullptr)
        return 0;
    return StartSound(kCategoryBattle, static_cast<uint16_t>(*sound), false, loop, kOrigin, 0.0f, 0.0f, 0, false, 0.0f,
                      1.0f);
}

// A negative distance selects the default (callers pass -1): the manager's
// least distance, and ten times the least for the greatest.
void CAudioManager::ApplyDefaultDistances(float& minimumDistance, float& maximumDistance) const
{
    if (minimumDistance < 0.0f)
        minimumDistance = m_fDefaultMinimumDistance;
    // This comes second because the greatest distance is derived from the least one settled above:
    // 20 and -1 become 20 and 200.
    if (maximumDistance < 0.0f)
        maximumDistance = 10.0f * minimumDistance;
}

uint32_t CAudioManager::PlaySound3D(uint32_t hash, bool loop, const D3DXVECTOR3& position, float minimumDistance,
                                    float maximumDistance)
{
    const uint32_t* sound = FindIn(m_sounds3D, hash);
    if (!m_bEnabled || sound == nullptr)
        return 0;
    ApplyDefaultDistances(minimumDistance, maximumDistance);
    // StartSound takes the greatest distance before the least, the reverse of this method's own
    // order.
    return StartSound(kCategoryBattle, static_cast<uint16_t>(*sound), true, loop, position, maximumDistance,
                      minimumDistance, 0, false, 0.0f, 1.0f);
}

uint32_t CAudioManager::PlaySpeech(uint16_t sound)
{
    Handler()->SetSoundCategory(sound, kCategorySpeech);
    if (!m_bEnabled)
        return 0;
    return StartSound(kCategorySpeech, sound, false, false, kOrigin, 0.0f, 0.0f, 0, true, 0.0f, 1.0f);
}

uint32_t CAudioManager::PlaySpeechLooped(uint16_t sound, bool ducks)
{
    Handler()->SetSoundCategory(sound, kCategorySpeech);
    if (!m_bEnabled)
        return 0;
    return StartSound(kCategorySpeech, sound, false, true, kOrigin, 0.0f, 0.0f, 0, ducks, 0.0f, 1.0f);
}

uint32_t CAudioManager::PlayDialogueSound3D(uint32_t hash, bool loop, const D3DXVECTOR3& position,
                                            float minimumDistance, float maximumDistance)
{
    const uint32_t* sound = FindIn(m_dialogueSounds, hash);
    if (!m_bEnabled || sound == nullptr)
        return 0;
    ApplyDefaultDistances(minimumDistance, maximumDistance);
    return StartSound(kCategorySpeech, static_cast<uint16_t>(*sound), true, loop, position, maximumDistance,
                      minimumDistance, 0, true, 0.0f, 1.0f);
}

// ---- one sound by handle ----

void CAudioManager::StopSound(uint32_t handle, bool remove, int32_t fadeTime)
{
    if (handle == 0)
        return;
    const uint32_t fade = FadeOf(fadeTime);
    // A fade above 0 goes through removal whatever remove says; only an immediate stop can keep
    // the instance. Here -1 counts as no fade, not as the music fade.
    if (fade != 0)
    {
        Handler()->RemoveSoundInstance(SoundOf(handle), InstanceOf(handle), fade);
        return;
    }
    Handler()->StopSoundInstance(SoundOf(handle), InstanceOf(handle));
    if (remove)
        Handler()->RemoveSoundInstance(SoundOf(handle), InstanceOf(handle), 0);
}

uint32_t CAudioManager::MusicFade(int32_t fadeTime) const
{
    // With the default music fade time, -1 gives 2000, -5 gives 0 and 300 stays 300.
    return fadeTime == -1 ? m_nMusicFadeTime : FadeOf(fadeTime);
}

void CAudioManager::FadeOutSound(uint32_t handle, int32_t fadeTime, bool remove)
{
    if (handle == 0)
        return;
    // Without remove the instance is only turned down to 0, and FadeInSound can bring it back.
    if (remove)
        Handler()->RemoveSoundInstance(SoundOf(handle), InstanceOf(handle), MusicFade(fadeTime));
    else
        Handler()->SetSoundInstanceVolume(SoundOf(handle), InstanceOf(handle), 0.0f, MusicFade(fadeTime));
}

void CAudioManager::FadeInSound(uint32_t handle, int32_t fadeTime)
{
    if (handle == 0)
        return;
    // Starts the rise at 0 even if the sound was part way through another fade. It ends at 1, not
    // at the volume the sound was started with.
    Handler()->SetSoundInstanceVolume(SoundOf(handle), InstanceOf(handle), 0.0f, 0);
    Handler()->SetSoundInstanceVolume(SoundOf(handle), InstanceOf(handle), 1.0f, MusicFade(fadeTime));
}

void CAudioManager::SetSoundPosition(uint32_t handle, const D3DXVECTOR3& position)
{
    if (handle != 0)
        Handler()->SetSoundInstancePosition(SoundOf(handle), InstanceOf(handle), position);
}

void CAudioManager::SetSoundInstanceVolume(uint32_t handle, float volume, int32_t fadeTime)
{
    if (handle != 0)
        Handler()->SetSoundInstanceVolume(SoundOf(handle), InstanceOf(handle), volume, FadeOf(fadeTime));
}

void CAudioManager::ResetSoundFading(uint32_t handle)
{
    if (handle != 0)
        Handler()->ResetSoundFading(SoundOf(handle), InstanceOf(handle));
}

bool CAudioManager::IsSoundPlaying(uint32_t handle) const
{
    return handle != 0 && Handler()->IsSoundInstanceAlive(SoundOf(handle), InstanceOf(handle));
}

bool CAudioManager::IsSoundFadingOut(uint32_t handle) const
{
    return handle != 0 && Handler()->IsSoundInstanceFadingOut(SoundOf(handle), InstanceOf(handle));
}

// ---- music ----

void CAudioManager::PlayMusic(const C2String& name, bool streamed, bool loop, int32_t fadeTime)
{
    if (!m_bEnabled)
        return;
    const uint32_t fade = MusicFade(fadeTime);
    // A refused name is taken as none: the old music goes and nothing starts.
    const uint16_t id = name.GetLength() > 0 ? Handler()->CreateMusic(name, kCategoryMusic, streamed) : 0;
    // The new music starts before the old one is deleted over the same fade, so the two cross.
    // Under a duck it rises only to 0.55; the last release brings it to 1.
    if (id != 0)
    {
        Handler()->SetMusicVolume(id, 0.0f, 0);
        Handler()->SetMusicVolume(id, m_nMusicDuckCount != 0 ? kDuckedMusicVolume : 1.0f, fade);
        Handler()->PlayMusic(id, loop);
    }
    if (m_nMusicHandle != 0)
        Handler()->DeleteMusic(SoundOf(m_nMusicHandle), fade);
    // Music has no instance, so the low half is 0: id 5 becomes 0x00050000 and SoundOf gives 5
    // back.
    m_nMusicHandle = static_cast<uint32_t>(id) << 16;
}

void CAudioManager::StopMusic(bool fade)
{
    if (m_nMusicHandle == 0)
        return;
    Handler()->DeleteMusic(SoundOf(m_nMusicHandle), fade ? m_nMusicFadeTime : 0);
    m_nMusicHandle = 0;
}

bool CAudioManager::IsMusicPlaying()
{
    if (m_nMusicHandle == 0)
        return false;
    if (Handler()->IsMusicAlive(SoundOf(m_nMusicHandle)))
        return true;
    // Asking has a side effect: music that has ended is deleted here and its handle cleared, so
    // the next call returns at the first test.
    Handler()->DeleteMusic(SoundOf(m_nMusicHandle), 0);
    m_nMusicHandle = 0;
    return false;
}

void CAudioManager::DuckMusic(bool on, float level)
{
    const uint16_t music = SoundOf(m_nMusicHandle);
    if (on)
    {
        // Calls nest: only the first on and the last off move the volume, and a level passed with
        // the others is ignored. On, on, off, off lowers once and raises once.
        if (m_nMusicDuckCount == 0)
            Handler()->SetMusicVolume(music, level < 0.0f ? kDuckedMusicVolume : level, kDuckMusicFadeTime);
        ++m_nMusicDuckCount;
        return;
    }
    if (m_nMusicDuckCount == 0)
        return;
    if (--m_nMusicDuckCount == 0)
        Handler()->SetMusicVolume(music, level < 0.0f ? 1.0f : level, kDuckMusicFadeTime);
}

void CAudioManager::SetAllStartedSoundsVolume(float volume)
{
    // This volume is set on the sound, apart from the instance volumes that StartSound and the
    // fades use.
    for (const SStartedSoundDesc& started : m_startedSounds)
        Handler()->SetSoundVolume(SoundOf(started.nHandle), volume, kDuckSoundFadeTime);
}

void CAudioManager::DuckStartedSounds(bool on, float level)
{
    if (on)
    {
        // Nests as in DuckMusic, but reaches only the sounds listed now; StartSound lowers the
        // later ones.
        if (m_nSoundDuckCount == 0)
            SetAllStartedSoundsVolume(level < 0.0f ? kDuckedSoundVolume : level);
        ++m_nSoundDuckCount;
        return;
    }
    if (m_nSoundDuckCount == 0)
        return;
    if (--m_nSoundDuckCount == 0)
        SetAllStartedSoundsVolume(level < 0.0f ? 1.0f : level);
}

void CAudioManager::PlayOverrideMusic(const C2String& name)
{
    if (!m_bEnabled)
        return;
    const uint16_t id = name.GetLength() > 0 ? Handler()->CreateMusic(name, kCategoryOverrideMusic, true) : 0;
    if (id != 0)
    {
        Handler()->SetMusicVolume(id, 1.0f, 0);
        Handler()->PlayMusic(id, false);
    }
    m_nOverrideMusicHandle = static_cast<uint32_t>(id) << 16;
    // A running override holds one duck on each counter until StopOverrideMusic or
    // UpdateOverrideMusic gives it back. It silences the music outright, even when that was
    // already down to 0.55.
    ++m_nMusicDuckCount;
    Handler()->SetMusicVolume(SoundOf(m_nMusicHandle), 0.0f, m_nMusicFadeTime);
    if (m_nSoundDuckCount == 0)
        SetAllStartedSoundsVolume(0.0f);
    ++m_nSoundDuckCount;
}

// The music-duck counter stops at 0: after StopAllSounds zeroed it under an
// override music, the override's end would otherwise leave it at -1 and the
// next ducking sound would keep the music down for good.
void CAudioManager::ReleaseMusicDuck(uint32_t fadeTime)
{
    if (m_nMusicDuckCount <= 0)
        return;
    if (--m_nMusicDuckCount == 0)
        Handler()->SetMusicVolume(SoundOf(m_nMusicHandle), 1.0f, fadeTime);
}

void CAudioManager::StopOverrideMusic(bool fade)
{
    if (m_nOverrideMusicHandle == 0)
        return;
    const uint32_t fadeTime = fade ? m_nMusicFadeTime : 0;
    Handler()->DeleteMusic(SoundOf(m_nOverrideMusicHandle), fadeTime);
    // Cleared at once, though the music may still be fading, so that UpdateOverrideMusic does not
    // release the same ducks again.
    m_nOverrideMusicHandle = 0;
    ReleaseMusicDuck(fadeTime);
    // StopAllSounds may have zeroed the counter meanwhile, so it is tested before it is lowered.
    if (m_nSoundDuckCount != 0 && --m_nSoundDuckCount == 0)
        SetAllStartedSoundsVolume(1.0f);
}

// ---- the whole manager ----

void CAudioManager::StopAllSounds()
{
    // Only sound instances are removed; the music and the override music keep their handles and go
    // on.
    Handler()->RemoveAllSoundInstances();
    if (m_nMusicDuckCount > 0)
    {
        m_nMusicDuckCount = 0;
        Handler()->SetMusicVolume(SoundOf(m_nMusicHandle), 1.0f, m_nMusicFadeTime);
    }
    if (m_nSoundDuckCount > 0)
    {
        m_nSoundDuckCount = 0;
        // This walks the list, so it must come before the clearing. StartSound never raises a
        // sound's volume, so a sound left ducked here would not be restored by its next start.
        SetAllStartedSoundsVolume(1.0f);
    }
    m_startedSounds.Clear();
    m_particleSounds.Clear();
}

void CAudioManager::SetListenerPosition(const D3DXVECTOR3* position)
{
    m_bListenerOverride = position != nullptr;
    if (position != nullptr)
        m_vListenerPosition = *position;
}

void CAudioManager::UpdateListener()
{
    if (!m_bListenerOverride)
    {
        Handler()->SetListenerTransformationMatrix(m_camera.mView);
        return;
    }
    D3DXVECTOR3 forward;
    D3DXVec3Normalize(&forward, &m_camera.vViewDirection);
    // The override moves the ear but keeps the camera's direction. Only the direction to the
    // target counts, so any positive length would do.
    const D3DXVECTOR3 target = m_vListenerPosition + forward * 1000.0f;
    D3DXMATRIX view;
    D3DXMatrixLookAtLH(&view, &m_vListenerPosition, &target, &m_camera.vUp);
    Handler()->SetListenerTransformationMatrix(view);
}

void CAudioManager::UpdateOverrideMusic()
{
    if (m_nOverrideMusicHandle == 0 || Handler()->IsMusicAlive(SoundOf(m_nOverrideMusicHandle)))
        return;
    // The music ended by itself, so the deletion needs no fade; both ducks are then given back as
    // in StopOverrideMusic.
    Handler()->DeleteMusic(SoundOf(m_nOverrideMusicHandle), 0);
    m_nOverrideMusicHandle = 0;
    DuckStartedSounds(false, 1.0f);
    ReleaseMusicDuck(m_nMusicFadeTime);
}

void CAudioManager::UpdateStartedSounds(uint32_t now)
{
    CAudioSystemHandler* handler = Handler();
    for (auto record = m_startedSounds.begin(); record != m_startedSounds.end();)
    {
        const uint16_t sound = SoundOf(record->nHandle);
        const uint16_t instance = InstanceOf(record->nHandle);
        // The unsigned difference keeps working when the millisecond clock wraps.
        const bool finished = now - record->nStartTime >= kHousekeepingInterval &&
                              !handler->IsSoundInstanceAlive(sound, instance) &&
                              !handler->IsSoundInstanceVolumeFading(sound, instance);
        // All three must hold: at least 500 ms old, not alive, and no volume fade running. A sound
        // started at 0xFFFFFF00 and seen at 0x00000100 is 512 ms old.
        if (!finished)
        {
            ++record;
            continue;
        }
        if (record->bDucks)
        {
            ReleaseMusicDuck(m_nMusicFadeTime);
            // The finished record is still listed and is restored with the others.
            if (m_nSoundDuckCount > 0)
                DuckStartedSounds(false, 1.0f);
        }
        // The handler has to drop the instance along with the record. Erase gives the next record,
        // so the loop must not step on by itself.
        handler->RemoveSoundInstance(sound, instance, 0);
        record = m_startedSounds.Erase(record);
    }
}

void CAudioManager::Update(uint32_t /*elapsedMs*/)
{
    // The listener follows every frame while the main core is ready. The housekeeping below waits
    // until more than 500 ms have passed: at 500 it still waits, at 501 it runs.
    if (m_bMainCoreReady)
        UpdateListener();
    const uint32_t now = platform::TimeGetTime();
    if (now - g_nLastFullUpdate > kHousekeepingInterval)
    {
        g_nLastFullUpdate = now;
        UpdateOverrideMusic();
        UpdateStartedSounds(now);
        PruneSoldierAnimSounds();
        PruneParticleSounds();
    }
    // What the game asked for since the last frame goes to the audio core as one batch.
    CAudioSystemHandler::PostPendingCommands();
}

// ---- random draws of the main core's generator ----

int32_t CAudioManager::DrawInt(uint8_t stream, int32_t n)
{
    // Without a generator the draws give a fixed value, here 0 and in the two range draws the
    // lower bound, so callers need no test of their own.
    return m_pRandom != nullptr ? m_pRandom->RandInt(stream, n) : 0;
}

int32_t CAudioManager::DrawIntRange(uint8_t stream, int32_t low, int32_t high)
{
    return m_pRandom != nullptr ? m_pRandom->RandIntRange(stream, low, high) : low;
}

float CAudioManager::DrawFloatRange(uint8_t stream, float low, float high)
{
    return m_pRandom != nullptr ? m_pRandom->RandFloatRange(stream, low, high) : low;
}

SPlayPreloadedSoundOnReturn::~SPlayPreloadedSoundOnReturn()
{
    // The manager is looked up when the scope ends, not when the guard is made; if none lives
    // then, nothing plays.
    if (bArmed)
        if (CAudioManager* audio = CAudioManager::GetCurrent())
            audio->PlayPreloadedSound(nPreloadedSoundId, false);
}
