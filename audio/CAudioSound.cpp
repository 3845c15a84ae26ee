/*
 * Holds one fully decoded sound and the instances that play it, known by 16-bit ids. LoadSound
 * fills m_pData, AddInstance creates an instance with a voice, and PlayInstance gives it a raw
 * pointer to the shared data, so instances must be deleted before that data. An instance sits in
 * m_instances, where the setters find it, or in m_fadingOut after a removal with a fade, until
 * Update deletes it at the fade's end. Report tells CAudioSystem about ids that have ended or
 * failed.
 */
#include "audio/CAudioSound.h"

#include "audio/AudioFileOpen.h"
#include "audio/CAudioSystem.h"

#include <new>
#include <vector>

using namespace platform;

namespace
{
// The maps own their instances through raw pointers, so erasing or clearing entries alone would
// leak them.
void DeleteAll(CAudioSound::InstanceMap& instances)
{
    for (auto& entry : instances)
        delete entry.second;
    instances.Clear();
}
} // namespace

bool CAudioSound::LoadSound(const C2String& name, int32_t category, bool allowPackage, uint32_t nameHash)
{
    Unload();
    m_nNameHash = nameHash;
    CAudioSoundBase::Load(name, category, allowPackage);

    bool isOgg = false;
    std::unique_ptr<CAudioFileBase> reader = OpenAudioFile(name, allowPackage, u".xwma", isOgg);
    if (reader == nullptr)
    {
        Unload();
        return false;
    }
    const uint32_t size = reader->GetSize();
    // A sound is decoded whole: a stated size beyond the limit is refused before allocating.
    if (size == 0 || size > CAudioFileBase::kMaxWholeFileBytes)
    {
        Unload();
        return false;
    }
    const WAVEFORMATEX* format = reader->GetFormat();
    if (format == nullptr || (!isOgg && format->wFormatTag != WAVE_FORMAT_PCM))
    {
        Unload();
        return false;
    }
    std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[size]);
    if (data == nullptr)
    {
        Unload();
        return false;
    }
    m_format = *format;
    uint32_t read = 0;
    if (reader->Read(data.get(), size, &read) < 0 || read == 0)
    {
        Unload();
        return false;
    }
    // A file shorter than it said may end inside a frame; voices play whole frames only.
    if (m_format.nBlockAlign != 0)
        read -= read % m_format.nBlockAlign;
    if (read == 0)
    {
        Unload();
        return false;
    }
    // Set last, because AddInstance takes a non-null m_pData as the sign of a loaded sound.
    m_pData = std::move(data);
    m_nDataSize = read;
    return true;
}

void CAudioSound::Unload()
{
    // Unlike RemoveAllInstances, this deletes the instances without reporting their ids.
    DeleteAll(m_instances);
    DeleteAll(m_fadingOut);
    m_format = {};
    m_nDataSize = 0;
    m_pData.reset();
    m_nNextInstanceId = 1;
    CAudioSoundBase::Reset();
}

uint16_t CAudioSound::AddInstance(uint16_t id)
{
    // A counter at 0 has run through its ids. New instances are then refused, even with an id
    // given by the caller, until Unload or RemoveAllInstances sets it back to 1.
    if (m_pData == nullptr || m_nNextInstanceId == 0)
    {
        Report(id);
        return 0;
    }
    auto* instance = new CAudioSoundInstance();
    if (!instance->CreateVoice(m_format))
    {
        Report(id);
        delete instance;
        return 0;
    }
    // An id of 0 asks for the next free number; an id from the caller is used as it is and does
    // not advance the counter.
    if (id == 0)
        id = m_nNextInstanceId++;
    // The game never reuses a live id; should it, the old voice must not play on unowned.
    if (CAudioSoundInstance* old = m_instances.FindValue(id))
    {
        Report(id);
        delete old;
    }
    // An instance the game removed with a fade gives its id back at once: its
    // fade is cut short, so that one id never names two voices.
    if (CAudioSoundInstance* fading = m_fadingOut.FindValue(id))
    {
        m_fadingOut.Erase(id);
        delete fading;
    }
    m_instances.Set(id, instance);
    return id;
}

// Without a fade the instance is deleted at once. With one it moves to m_fadingOut, where the
// setters no longer reach it, and its id can be used again while it is still heard.
void CAudioSound::RemoveInstance(uint16_t id, uint32_t fadeMs)
{
    CAudioSoundInstance* instance = m_instances.FindValue(id);
    if (instance == nullptr)
        return;
    m_instances.Erase(id);
    if (fadeMs > 0)
    {
        // An older instance still fading under this id goes first.
        delete m_fadingOut.FindValue(id);
        m_fadingOut.Set(id, instance);
        instance->SetVolume(0.0f, fadeMs);
    }
    else
    {
        Report(id);
        delete instance;
    }
}

// Takes back an instance that is fading out. Returns true if the id is live afterwards, which
// includes one that was not fading out at all.
bool CAudioSound::ResetFading(uint16_t id)
{
    if (m_instances.Contains(id))
        return true;
    CAudioSoundInstance* instance = m_fadingOut.FindValue(id);
    if (instance == nullptr)
        return false;
    // Goes straight to full volume; the level from before the fade is not restored.
    instance->SetVolume(1.0f, 0);
    m_fadingOut.Erase(id);
    m_instances.Set(id, instance);
    return true;
}

void CAudioSound::RemoveAllInstances()
{
    for (auto& entry : m_instances)
    {
        Report(entry.first);
        delete entry.second;
    }
    m_instances.Clear();
    for (auto& entry : m_fadingOut)
    {
        Report(entry.first);
        delete entry.second;
    }
    m_fadingOut.Clear();
    m_nNextInstanceId = 1;
}

bool CAudioSound::PlayInstance(uint16_t id, bool loop)
{
    CAudioSoundInstance* instance = m_instances.FindValue(id);
    if (instance == nullptr)
    {
        Report(id);
        return false;
    }
    return instance->Play(m_pData.get(), m_nDataSize, loop);
}

void CAudioSound::StopInstance(uint16_t id)
{
    if (CAudioSoundInstance* instance = m_instances.FindValue(id))
        instance->Stop();
    // Stopping ends a fade-out: the game no longer counts the instance as
    // fading, so a take-back must not bring it back under an id it may free.
    if (CAudioSoundInstance* fading = m_fadingOut.FindValue(id))
    {
        m_fadingOut.Erase(id);
        delete fading;
    }
}

// Like the other setters, this finds live instances only, so a fade-out under the same id is not
// disturbed.
void CAudioSound::SetInstanceVolume(uint16_t id, float volume, uint32_t fadeMs)
{
    if (CAudioSoundInstance* instance = m_instances.FindValue(id))
    {
        instance->SetVolume(volume, fadeMs);
        // Applies the change now instead of at the next Update.
        RefreshInstance(instance);
    }
}

void CAudioSound::SetInstancePosition(uint16_t id, const D3DXVECTOR3& position)
{
    if (CAudioSoundInstance* instance = m_instances.FindValue(id))
    {
        instance->SetPosition(position.x, position.y, position.z);
        RefreshInstance(instance);
    }
}

void CAudioSound::SetInstance3DParams(uint16_t id, bool is3D, float maximumDistance, float minimumDistance,
                                      float fourthValue)
{
    if (CAudioSoundInstance* instance = m_instances.FindValue(id))
    {
        instance->Set3DParams(is3D, maximumDistance, minimumDistance, fourthValue);
        RefreshInstance(instance);
    }
}

// An instance removed with a fade counts as dead here, although it can still be heard.
bool CAudioSound::IsInstanceAlive(uint16_t id) const
{
    const CAudioSoundInstance* instance = m_instances.FindValue(id);
    return instance != nullptr && instance->IsPlaying();
}

float CAudioSound::GetInstanceVolume(uint16_t id) const
{
    const CAudioSoundInstance* instance = m_instances.FindValue(id);
    return instance != nullptr ? instance->GetVolume() : 0.0f;
}

uint32_t CAudioSound::GetDurationMs() const
{
    const uint32_t bytesPerSample = m_format.wBitsPerSample / 8u;
    if (bytesPerSample == 0 || m_format.nChannels == 0 || m_format.nSamplesPerSec == 0)
        return 0;
    // 176400 bytes of 16-bit stereo are 44100 frames, which at 44.1 kHz gives 1000 ms. The 64-bit
    // type matters: in 32 bits, frames * 1000 would overflow after about 97 s at that rate.
    const uint64_t frames = m_nDataSize / bytesPerSample / m_format.nChannels;
    return static_cast<uint32_t>(frames * 1000u / m_format.nSamplesPerSec);
}

void CAudioSound::Update(uint32_t elapsedMs)
{
    // The sound's own fade moves first, so that the instances below get this tick's gain.
    m_volume.Advance(elapsedMs);
    const float gain = GetGain();
    for (auto& entry : m_instances)
        entry.second->Update(elapsedMs, gain);
    for (auto it = m_fadingOut.begin(); it != m_fadingOut.end();)
    {
        // Updated before the test, so a fade that finishes in this tick is also cleared away in
        // it.
        it->second->Update(elapsedMs, gain);
        // Reported when it was removed.
        if (!it->second->IsFading())
        {
            delete it->second;
            it = m_fadingOut.Erase(it);
        }
        else
        {
            ++it;
        }
    }
    // Ended 3D instances go; ended 2D ones stay until the game removes them.
    std::vector<uint16_t> ended;
    for (auto it = m_instances.begin(); it != m_instances.end();)
    {
        if (it->second->Is3D() && !it->second->IsPlaying())
        {
            ended.push_back(it->first);
            delete it->second;
            it = m_instances.Erase(it);
        }
        else
        {
            ++it;
        }
    }
    // Reported after the walk, when the entries are gone and the map is no longer being iterated.
    for (uint16_t id : ended)
        Report(id);
}

// True while the sound's own volume is fading, or that of an instance in either map.
bool CAudioSound::IsFading()
{
    if (m_volume.IsFading())
        return true;
    for (const auto& entry : m_instances)
        if (entry.second->IsFading())
            return true;
    for (const auto& entry : m_fadingOut)
        if (entry.second->IsFading())
            return true;
    return false;
}

bool CAudioSound::IsInstanceFading(uint16_t id)
{
    const CAudioSoundInstance* instance = m_instances.FindValue(id);
    // Being in m_fadingOut is enough: the entry counts as fading until Update, StopInstance or
    // another removal takes it out.
    return (instance != nullptr && instance->IsFading()) || m_fadingOut.Contains(id);
}

bool CAudioSound::IsPlaying()
{
    for (const auto& entry : m_instances)
        if (entry.second->IsPlaying())
            return true;
    for (const auto& entry : m_fadingOut)
        if (entry.second->IsPlaying())
            return true;
    return false;
}

void CAudioSound::Stop()
{
    for (auto& entry : m_instances)
    {
        // Live instances are stopped but keep their entries, while those fading out are deleted
        // below.
        entry.second->Stop();
        Report(entry.first);
    }
    // As StopInstance: what was fading out is over.
    for (auto& entry : m_fadingOut)
    {
        Report(entry.first);
        delete entry.second;
    }
    m_fadingOut.Clear();
}

// Gives up just the voices. Instances, ids and sample data stay, so that RecreateVoices can build
// new voices from m_format.
void CAudioSound::ReleaseVoices()
{
    for (auto& entry : m_instances)
        entry.second->ReleaseVoice();
    for (auto& entry : m_fadingOut)
        entry.second->ReleaseVoice();
}

void CAudioSound::RecreateVoices()
{
    for (auto& entry : m_instances)
        entry.second->RecreateVoice(m_format);
    for (auto& entry : m_fadingOut)
        entry.second->RecreateVoice(m_format);
}

void CAudioSound::Report(uint16_t id)
{
    CAudioSystem::GetInstance()->ReportEndedInstance(this, id);
}

void CAudioSound::RefreshInstance(CAudioSoundInstance* instance)
{
    // Zero elapsed time leaves a running fade where it is and just applies the current settings
    // and gain.
    instance->Update(0, GetGain());
}
