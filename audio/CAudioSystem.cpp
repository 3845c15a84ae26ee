/*
 * Owns the XAudio2 engine and the sounds and music the game addresses by 16-bit id. Both kinds
 * share one id space, and an object deleted with a fade moves to a third map, where it plays on
 * until its fade ends. Update is the heartbeat: it advances the volumes, updates the objects,
 * frees those that have faded out and posts a reply naming what has ended. Many calls quietly do
 * nothing without an engine, so Init has to succeed first. Losing the device is handled by
 * dropping the voices, rebuilding the engine and making the voices again.
 */
#include "audio/CAudioSystem.h"

#include "audio/CAudioMusic.h"
#include "audio/CAudioSound.h"
#include "app/core/GameCorePost.h"
#include "foundation/HashName.h"

#include <vector>

using namespace platform;

CAudioSystem* CAudioSystem::s_pInstance = nullptr;

namespace
{
// Deletes the objects the map owns, then empties it so that no dangling pointers stay behind.
template <class MAP> void DeleteValues(MAP& map)
{
    for (auto& entry : map)
        delete entry.second;
    map.Clear();
}
} // namespace

CAudioSystem* CAudioSystem::GetInstance()
{
    if (s_pInstance == nullptr)
        s_pInstance = new CAudioSystem();
    return s_pInstance;
}

// The pointer is cleared only after the delete, so code that calls GetInstance during destruction
// still gets this object instead of creating a second one.
void CAudioSystem::DestroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

CAudioSystem::CAudioSystem()
{
    D3DXMatrixIdentity(&m_listener);
}

CAudioSystem::~CAudioSystem()
{
    Clear();
}

// Returns the system to its state before Init. It also serves as the clean-up after a failed
// start, so each step has to cope with things that were never created.
void CAudioSystem::Clear()
{
    delete m_pPendingReply;
    m_pPendingReply = nullptr;
    m_deviceDetails = {};
    // The objects go before the engine, because their voices belong to it and must be destroyed
    // while it still exists.
    DeleteValues(m_sounds);
    DeleteValues(m_music);
    DeleteValues(m_fadingOut);
    m_soundNames.Clear();
    for (CAudioVolume& volume : m_categoryVolumes)
        volume.SetTarget(1.0f, 0);
    m_fMasterVolume = 1.0f;
    m_nNextId = 1;
    ReleaseEngine();
    // COM wants one CoUninitialize for each successful CoInitializeEx, hence a counter rather than
    // a flag.
    for (; m_nComInitializations > 0; --m_nComInitializations)
        CoUninitialize();
    D3DXMatrixIdentity(&m_listener);
}

// Can be called again: whatever an earlier call set up is cleared first. The game is told the
// outcome in both cases, with true in the message meaning failure.
bool CAudioSystem::Init()
{
    Clear();
    m_pPendingReply = new CCTID_AS_Ret_Sync();
    // A result of S_FALSE, meaning COM was already initialized on this thread, also passes this
    // test and is counted, since it too needs its CoUninitialize.
    bool started = CoInitializeEx(nullptr, COINIT_MULTITHREADED) >= 0;
    if (started)
    {
        ++m_nComInitializations;
        started = CreateEngine();
    }
    if (!started)
        Clear();
    PostToGameCore(new CCTID_AS_Ret_InitializationError(!started));
    return started;
}

// May return false with the engine made but no mastering voice. Both callers answer a failure with
// Clear, which releases what is left.
bool CAudioSystem::CreateEngine()
{
    if (XAudio2Create(&m_pXAudio2, 0, XAUDIO2_ANY_PROCESSOR) < 0)
    {
        m_pXAudio2 = nullptr;
        return false;
    }
    if (m_pXAudio2->CreateMasteringVoice(&m_pMasteringVoice, XAUDIO2_DEFAULT_CHANNELS, XAUDIO2_DEFAULT_SAMPLERATE, 0,
                                         0, nullptr) < 0)
    {
        m_pMasteringVoice = nullptr;
        return false;
    }
    m_pMasteringVoice->SetVolume(1.0f);
    m_pXAudio2->GetDeviceDetails(0, &m_deviceDetails);
    return true;
}

// The mastering voice is destroyed before the engine that made it is released. Null checks and
// resets allow repeated calls and half-built engines.
void CAudioSystem::ReleaseEngine()
{
    if (m_pMasteringVoice != nullptr)
    {
        m_pMasteringVoice->DestroyVoice();
        m_pMasteringVoice = nullptr;
    }
    if (m_pXAudio2 != nullptr)
    {
        m_pXAudio2->Release();
        m_pXAudio2 = nullptr;
    }
}

// An unknown category is ignored here, whereas reading one falls back to category 1. Only the
// volume state changes; voices pick it up when their objects next update.
void CAudioSystem::SetCategoryVolume(int32_t category, float volume, uint32_t fadeMs)
{
    if (category < 0 || category >= CAudioSoundBase::kCategoryCount)
        return;
    m_categoryVolumes[category].SetTarget(volume, fadeMs);
}

const CAudioVolume& CAudioSystem::GetCategoryVolumeState(int32_t category) const
{
    return m_categoryVolumes[CAudioSoundBase::ValidCategory(category)];
}

float CAudioSystem::GetCategoryVolume(int32_t category) const
{
    return GetCategoryVolumeState(category).Get() * m_fMasterVolume;
}

// Turns a world position into one relative to the listener, the form the 3D panning works with.
// While m_listener is the identity, the position comes back unchanged.
D3DXVECTOR3 CAudioSystem::TransformToListener(const D3DXVECTOR3& position) const
{
    D3DXVECTOR3 out;
    D3DXVec3TransformCoord(&out, &position, &m_listener);
    return out;
}

// Made on demand, since Clear leaves no reply behind and an end may be reported before the next
// Update. The system owns the reply until Update posts it.
CCTID_AS_Ret_Sync* CAudioSystem::PendingReply()
{
    if (m_pPendingReply == nullptr)
        m_pPendingReply = new CCTID_AS_Ret_Sync();
    return m_pPendingReply;
}

// Finds the id by searching for the object's address. A sound already moved to the fading map is
// not found, so nothing is reported for it.
void CAudioSystem::ReportEndedInstance(const CAudioSound* sound, uint16_t instanceId)
{
    for (const auto& entry : m_sounds)
    {
        if (entry.second == sound)
        {
            if (entry.first != 0)
                PendingReply()->AddEndedInstance(entry.first, instanceId);
            return;
        }
    }
}

// Covers only objects the game can still reach by id; one that is fading out after its deletion
// does not count.
bool CAudioSystem::IsIdAddressed(uint16_t id) const
{
    return m_sounds.Contains(id) || m_music.Contains(id);
}

// Stricter than IsIdAddressed: ids of objects still fading out count as taken too, so TakeNextId
// does not cut a fade short.
bool CAudioSystem::IsIdInUse(uint16_t id) const
{
    return IsIdAddressed(id) || m_fadingOut.Contains(id);
}

void CAudioSystem::EndFadeOut(uint16_t id)
{
    // The game's counter has come round to the id of an object deleted with a
    // fade: the fade is cut short rather than the new object refused.
    if (CAudioSoundBase* fading = m_fadingOut.FindValue(id))
    {
        m_fadingOut.Erase(id);
        delete fading;
    }
}

// The counter wraps from 65535 to 0, and 0 is skipped because it means "no id". After 65535 the
// next candidate is therefore 1. The loop makes 65536 tries, one full round of the counter, and
// returns 0 if all ids are taken.
uint16_t CAudioSystem::TakeNextId()
{
    for (int32_t tries = 0; tries <= UINT16_MAX; ++tries)
    {
        const uint16_t id = m_nNextId++;
        if (id != 0 && !IsIdInUse(id))
            return id;
    }
    return 0;
}

// Takes over the object, which the caller has already removed from its own map. From here Update
// owns its end: it deletes the object once the fade to silence is over.
void CAudioSystem::StartFadeOut(uint16_t id, CAudioSoundBase* object, uint32_t fadeMs)
{
    // The map holds one object per id, so an earlier one under the same id is deleted before its
    // pointer is overwritten.
    delete m_fadingOut.FindValue(id);
    m_fadingOut.Set(id, object);
    object->SetVolume(0.0f, fadeMs);
}

// Returns the id of the sound, or 0 on failure. A file is loaded once: asking for a name already
// held returns the existing id, and the category and id passed in are then ignored, so callers
// must use the returned id.
uint16_t CAudioSystem::CreateSound(const C2String& name, int32_t category, uint16_t id)
{
    if (!HasEngine())
        return 0;
    // Only the hash is taken from the lower-case copy, so "Door.wav" and "DOOR.WAV" are one sound;
    // loading still uses the name as given.
    C2String lower(name);
    lower.MakeLower();
    const uint32_t hash = HashName(lower.GetBuffer());
    if (m_soundNames.Contains(hash))
        return m_soundNames.Get(hash);
    // The game hands out ids nothing it can address holds; a used one must
    // not lose the object that holds it.
    if (id != 0 && IsIdAddressed(id))
        return 0;
    auto* sound = new CAudioSound();
    if (!sound->LoadSound(name, CAudioSoundBase::ValidCategory(category), true, hash))
    {
        delete sound;
        return 0;
    }
    // An id is drawn only after loading has succeeded, so a failed load does not use one up.
    if (id == 0 && (id = TakeNextId()) == 0)
    {
        delete sound;
        return 0;
    }
    // Matters for ids chosen by the caller: the check above lets through an id whose old object is
    // still fading.
    EndFadeOut(id);
    m_sounds.Set(id, sound);
    m_soundNames.Set(hash, id);
    return id;
}

void CAudioSystem::DeleteSound(uint16_t id, uint32_t fadeMs)
{
    CAudioSound* sound = m_sounds.FindValue(id);
    if (sound == nullptr)
        return;
    // The name is forgotten even if the sound goes on fading. Creating the same file again then
    // loads a new object instead of returning an id that is no longer addressed.
    m_soundNames.Erase(sound->GetNameHash());
    m_sounds.Erase(id);
    if (fadeMs > 0)
        StartFadeOut(id, sound, fadeMs);
    else
        delete sound;
}

void CAudioSystem::SetSoundCategory(uint16_t id, int32_t category)
{
    if (!HasEngine())
        return;
    if (CAudioSound* sound = FindSound(id))
        sound->SetCategory(category);
}

void CAudioSystem::SetSoundVolume(uint16_t id, float volume, uint32_t fadeMs)
{
    if (!HasEngine())
        return;
    if (CAudioSound* sound = FindSound(id))
        sound->SetVolume(volume, fadeMs);
}

void CAudioSystem::StopAllInstanceOfSound(uint16_t id)
{
    if (!HasEngine())
        return;
    if (CAudioSound* sound = FindSound(id))
        sound->Stop();
}

// Returns the instance's id, or 0 if there is none. For an unknown nonzero sound, the instance is
// reported as ended, so the game does not wait for it.
uint16_t CAudioSystem::AddNewSoundInstance(uint16_t soundId, uint16_t instanceId)
{
    if (!HasEngine())
        return 0;
    if (CAudioSound* sound = FindSound(soundId))
    {
        // Only one line of speech at a time.
        if (sound->GetCategory() == CAudioSoundBase::kSpeechCategory)
            sound->RemoveAllInstances();
        return sound->AddInstance(instanceId);
    }
    if (soundId != 0)
        PendingReply()->AddEndedInstance(soundId, instanceId);
    return 0;
}

// The end is reported at once, even when a fade is requested and the instance can still be heard.
void CAudioSystem::RemoveSoundInstance(uint16_t soundId, uint16_t instanceId, uint32_t fadeMs)
{
    if (!HasEngine())
        return;
    if (CAudioSound* sound = FindSound(soundId))
    {
        sound->RemoveInstance(instanceId, fadeMs);
        ReportEndedInstance(sound, instanceId);
    }
}

void CAudioSystem::RemoveAllSoundInstance()
{
    if (!HasEngine())
        return;
    for (auto& entry : m_sounds)
        entry.second->RemoveAllInstances();
    // The fading map mixes sounds and music, so the kind is checked before the cast.
    for (auto& entry : m_fadingOut)
        if (entry.second->GetKind() == CAudioSoundBase::kKindSound)
            static_cast<CAudioSound*>(entry.second)->RemoveAllInstances();
}

// Once the sound is found, its own result is returned. The report below is reached only without an
// engine or without the sound, and sound id 0 is never reported.
bool CAudioSystem::PlaySoundInstance(uint16_t soundId, uint16_t instanceId, bool loop, float /*startValue*/)
{
    if (HasEngine())
        if (CAudioSound* sound = FindSound(soundId))
            return sound->PlayInstance(instanceId, loop);
    if (soundId != 0)
        PendingReply()->AddEndedInstance(soundId, instanceId);
    return false;
}

void CAudioSystem::StopSoundInstance(uint16_t soundId, uint16_t instanceId)
{
    if (!HasEngine())
        return;
    if (CAudioSound* sound = FindSound(soundId))
        sound->StopInstance(instanceId);
}

void CAudioSystem::SetSoundInstanceVolume(uint16_t soundId, uint16_t instanceId, float volume, uint32_t fadeMs)
{
    if (!HasEngine())
        return;
    if (CAudioSound* sound = FindSound(soundId))
        sound->SetInstanceVolume(instanceId, volume, fadeMs);
}

void CAudioSystem::SetSoundInstancePosition(uint16_t soundId, uint16_t instanceId, const D3DXVECTOR3& position)
{
    if (!HasEngine())
        return;
    if (CAudioSound* sound = FindSound(soundId))
        sound->SetInstancePosition(instanceId, position);
}

void CAudioSystem::SetSoundInstance3DParams(uint16_t soundId, uint16_t instanceId, bool is3D, float maximumDistance,
                                            float minimumDistance, float fourthValue)
{
    if (!HasEngine())
        return;
    if (CAudioSound* sound = FindSound(soundId))
        sound->SetInstance3DParams(instanceId, is3D, maximumDistance, minimumDistance, fourthValue);
}

bool CAudioSystem::ResetSoundFading(uint16_t soundId, uint16_t instanceId)
{
    if (!HasEngine())
        return false;
    CAudioSound* sound = FindSound(soundId);
    return sound != nullptr && sound->ResetFading(instanceId);
}

// Unlike sounds, music is not shared by name: two calls with the same file make two objects with
// their own ids. Returns 0 on failure.
uint16_t CAudioSystem::CreateMusic(const C2String& name, int32_t category, bool streamed, uint16_t id)
{
    if (!HasEngine())
        return 0;
    // Checked before loading, so a refused id costs no file access and the music holding it stays
    // untouched.
    if (id != 0 && IsIdAddressed(id))
        return 0;
    CAudioMusic* music = streamed ? static_cast<CAudioMusic*>(new CAudioStreamedMusic())
                                  : static_cast<CAudioMusic*>(new CAudioNonStreamedMusic());
    // Streamed music is read only from a file on disk.
    if (!music->Load(name, CAudioSoundBase::ValidCategory(category), !streamed))
    {
        delete music;
        return 0;
    }
    if (id == 0 && (id = TakeNextId()) == 0)
    {
        delete music;
        return 0;
    }
    EndFadeOut(id);
    m_music.Set(id, music);
    return id;
}

// The id stops being addressed at once, so later volume, play and stop calls for it do nothing to
// a music that is still fading.
void CAudioSystem::DeleteMusic(uint16_t id, uint32_t fadeMs)
{
    CAudioMusic* music = m_music.FindValue(id);
    if (music == nullptr)
        return;
    m_music.Erase(id);
    if (fadeMs > 0)
        StartFadeOut(id, music, fadeMs);
    else
        delete music;
}

void CAudioSystem::SetMusicVolume(uint16_t id, float volume, uint32_t fadeMs)
{
    if (!HasEngine())
        return;
    if (CAudioMusic* music = FindMusic(id))
        music->SetVolume(volume, fadeMs);
}

bool CAudioSystem::PlayMusic(uint16_t id, bool loop)
{
    if (HasEngine())
        if (CAudioMusic* music = FindMusic(id))
            return music->Play(loop);
    // A music that failed to load has ended at once, so the game moves on.
    if (id != 0)
        PendingReply()->AddEndedMusic(id);
    return false;
}

void CAudioSystem::StopMusic(uint16_t id)
{
    if (!HasEngine())
        return;
    if (CAudioMusic* music = FindMusic(id))
        music->Stop();
}

// Expects the milliseconds since the last call. Category volumes advance first, so the objects
// updated after them compute their gain from this step's values.
void CAudioSystem::Update(uint32_t elapsedMs)
{
    for (CAudioVolume& volume : m_categoryVolumes)
        volume.Advance(elapsedMs);
    for (auto& entry : m_sounds)
        entry.second->Update(elapsedMs);
    for (auto& entry : m_music)
        entry.second->Update(elapsedMs);
    // Finished ids are collected first and erased afterwards, because erasing while iterating over
    // the map could invalidate the iterator.
    std::vector<uint16_t> faded;
    for (auto& entry : m_fadingOut)
    {
        entry.second->Update(elapsedMs);
        if (!entry.second->IsFading())
            faded.push_back(entry.first);
    }
    for (uint16_t id : faded)
    {
        delete m_fadingOut.FindValue(id);
        m_fadingOut.Erase(id);
    }

    // Ends reported between updates are already in this reply; the scan adds instances no longer
    // alive and music not playing. Objects in the fading map are not scanned, as the game has
    // already deleted them.
    CCTID_AS_Ret_Sync* reply = PendingReply();
    for (const auto& sound : m_sounds)
        for (const auto& instance : sound.second->GetInstances())
            if (!sound.second->IsInstanceAlive(instance.first))
                reply->AddEndedInstance(sound.first, instance.first);
    for (const auto& music : m_music)
        if (!music.second->IsPlaying())
            reply->AddEndedMusic(music.first);

    // The pointer is dropped before posting, so the system no longer touches a message it has
    // handed over. A fresh reply then collects what happens until the next update.
    m_pPendingReply = nullptr;
    PostToGameCore(reply);
    m_pPendingReply = new CCTID_AS_Ret_Sync();
}

// Moves the loaded objects to a new engine without reloading them. If no engine can be made,
// everything is cleared, including the sounds and music, and their ids become invalid.
bool CAudioSystem::RecreateDevice()
{
    // The calls through the member pointer are still virtual, so each object runs its own version.
    // Fading objects are included, as they hold voices too.
    auto forEachObject = [this](void (CAudioSoundBase::*operation)()) {
        for (auto& entry : m_sounds)
            (entry.second->*operation)();
        for (auto& entry : m_music)
            (entry.second->*operation)();
        for (auto& entry : m_fadingOut)
            (entry.second->*operation)();
    };
    // Voices must be gone before their engine is released, and can be made again only once the new
    // one exists.
    forEachObject(&CAudioSoundBase::ReleaseVoices);
    m_deviceDetails = {};
    ReleaseEngine();
    if (!CreateEngine())
    {
        Clear();
        return false;
    }
    forEachObject(&CAudioSoundBase::RecreateVoices);
    return true;
}

// Compares the category as given, without the fallback of ValidCategory: passing 9 is not taken as
// category 1. Fading objects are stopped as well.
void CAudioSystem::StopCategory(int32_t category)
{
    for (auto& entry : m_sounds)
        if (entry.second->GetCategory() == category)
            entry.second->Stop();
    for (auto& entry : m_music)
        if (entry.second->GetCategory() == category)
            entry.second->Stop();
    for (auto& entry : m_fadingOut)
        if (entry.second->GetCategory() == category)
            entry.second->Stop();
}

// Music keeps playing, including music that is fading out, which is why the shared map is filtered
// by kind.
void CAudioSystem::StopAllSounds()
{
    for (auto& entry : m_sounds)
        entry.second->Stop();
    for (auto& entry : m_fadingOut)
        if (entry.second->GetKind() == CAudioSoundBase::kKindSound)
            entry.second->Stop();
}

// A category fade counts even if no sound or music is loaded in that category.
bool CAudioSystem::IsAnyFading()
{
    for (const CAudioVolume& volume : m_categoryVolumes)
        if (volume.IsFading())
            return true;
    for (auto& entry : m_sounds)
        if (entry.second->IsFading())
            return true;
    for (auto& entry : m_music)
        if (entry.second->IsFading())
            return true;
    for (auto& entry : m_fadingOut)
        if (entry.second->IsFading())
            return true;
    return false;
}

// Objects in the fading map are not asked, so a deleted one cannot make the system look busy.
bool CAudioSystem::IsAnyBusy()
{
    for (auto& entry : m_sounds)
        if (entry.second->IsBusy())
            return true;
    for (auto& entry : m_music)
        if (entry.second->IsBusy())
            return true;
    return false;
}

bool CAudioSystem::IsSoundInstancePlaying(uint16_t soundId, uint16_t instanceId)
{
    const CAudioSound* sound = HasEngine() ? FindSound(soundId) : nullptr;
    return sound != nullptr && sound->IsInstanceAlive(instanceId);
}

bool CAudioSystem::IsSoundInstanceFadingOut(uint16_t soundId, uint16_t instanceId)
{
    const CAudioSound* sound = HasEngine() ? FindSound(soundId) : nullptr;
    return sound != nullptr && sound->IsInstanceFadingOut(instanceId);
}

bool CAudioSystem::IsSoundInstanceFading(uint16_t soundId, uint16_t instanceId)
{
    CAudioSound* sound = HasEngine() ? FindSound(soundId) : nullptr;
    return sound != nullptr && sound->IsInstanceFading(instanceId);
}

// Gives the sound's own volume without category or master. A result of 0 can mean silence, an
// unknown id or no engine.
float CAudioSystem::GetSoundVolume(uint16_t id)
{
    const CAudioSound* sound = HasEngine() ? FindSound(id) : nullptr;
    return sound != nullptr ? sound->GetVolume() : 0.0f;
}

float CAudioSystem::GetSoundInstanceVolume(uint16_t soundId, uint16_t instanceId)
{
    const CAudioSound* sound = HasEngine() ? FindSound(soundId) : nullptr;
    return sound != nullptr ? sound->GetInstanceVolume(instanceId) : 0.0f;
}

float CAudioSystem::GetMusicVolume(uint16_t id)
{
    const CAudioMusic* music = HasEngine() ? FindMusic(id) : nullptr;
    return music != nullptr ? music->GetVolume() : 0.0f;
}

bool CAudioSystem::IsMusicPlaying(uint16_t id)
{
    CAudioMusic* music = HasEngine() ? FindMusic(id) : nullptr;
    return music != nullptr && music->IsPlaying();
}

// Needs no engine check of its own: an unknown id simply gives false.
bool CAudioSystem::IsSoundPlaying(uint16_t id)
{
    CAudioSound* sound = FindSound(id);
    return sound != nullptr && sound->IsPlaying();
}

// An unknown id gives the default category, so the result does not tell whether the sound exists.
int32_t CAudioSystem::GetSoundCategory(uint16_t id)
{
    const CAudioSound* sound = FindSound(id);
    return sound != nullptr ? sound->GetCategory() : CAudioSoundBase::kDefaultCategory;
}
