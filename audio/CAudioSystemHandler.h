#pragma once
// The game core's one door to the audio core. It hands out the 16-bit ids of
// sounds, music and sound instances at once, turns each request into one audio
// command and keeps mirrors of what it believes plays, so that the game asks
// without waiting; the audio core's replies correct the mirrors.
//
// Commands go to a poster. The default one gathers them and hands them to the
// audio core as one batch per game frame (PostPendingCommands): an instance
// that an audio frame meets between its creation and its play command would
// be reported ended while it plays. Tests install a recorder instead.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"

#include <cstdint>
#include <unordered_map>
#include <unordered_set>

class CCoreThreadInterchangeData;

class CAudioSystemHandler
{
public:
    using Poster = void (*)(CCoreThreadInterchangeData* command);
    using InstanceSet = A2Map<uint16_t, uint16_t>;
    using InstanceMirror = A2Map<uint16_t, InstanceSet>;

    static CAudioSystemHandler* GetInstance();
    static bool HasInstance();
    // Deletes the handler (its destructor clears the audio core's sounds).
    static void DestroyInstance();

    // Null goes back to the batched posting to the audio core.
    static void SetPoster(Poster poster);
    // Hands the commands gathered by the default poster to the audio core in one batch.
    static void PostPendingCommands();

    CAudioSystemHandler(const CAudioSystemHandler&) = delete;
    CAudioSystemHandler& operator=(const CAudioSystemHandler&) = delete;
    virtual ~CAudioSystemHandler();

    bool HasInitializationError() const { return m_bFailed != 0; }
    bool IsBusy() const { return false; }
    bool IsSoundInstanceAlive(uint16_t sound, uint16_t instance) const { return Holds(m_live, sound, instance); }
    bool IsSoundInstanceVolumeFading(uint16_t sound, uint16_t instance) const
    {
        return Holds(m_volumeFading, sound, instance);
    }
    bool IsSoundInstanceFadingOut(uint16_t sound, uint16_t instance) const
    {
        return Holds(m_fadingOut, sound, instance);
    }
    bool IsMusicAlive(uint16_t music) const { return m_liveMusic.Contains(music); }

    void Init();
    void Clear();
    void SetMasterVolume(float volume);
    void SetCategoryVolume(int32_t category, float volume, uint32_t fadeTime);
    // What a caller knows of a sound file before CreateSound would ask the disk:
    // a folder listing it has just read answers for each file it found.
    enum class EFileCheck : uint8_t
    {
        LookUp,
        ListedOnDisk,
        ListedNotOnDisk,
    };

    // 0 for a name outside the game's folders or a file not on disk.
    uint16_t CreateSound(const C2String& fileName, int32_t category, EFileCheck check = EFileCheck::LookUp);
    void DeleteSound(uint16_t sound, uint32_t fadeTime);
    void SetSoundCategory(uint16_t sound, int32_t category);
    void SetSoundVolume(uint16_t sound, float volume, uint32_t fadeTime);
    void StopAllInstancesOfSound(uint16_t sound);
    uint16_t AddNewSoundInstance(uint16_t sound);
    void PlaySoundInstance(uint16_t sound, uint16_t instance, bool loop, float startValue);
    void StopSoundInstance(uint16_t sound, uint16_t instance);
    void RemoveSoundInstance(uint16_t sound, uint16_t instance, uint32_t fadeTime);
    void RemoveAllSoundInstances();
    void SetSoundInstanceVolume(uint16_t sound, uint16_t instance, float volume, uint32_t fadeTime);
    void SetSoundInstancePosition(uint16_t sound, uint16_t instance, const D3DXVECTOR3& position);
    void SetSoundInstance3DParams(uint16_t sound, uint16_t instance, bool positional, float maximumDistance,
                                  float minimumDistance, float third);
    void ResetSoundFading(uint16_t sound, uint16_t instance);
    void SetListenerTransformationMatrix(const D3DXMATRIX& matrix);
    // 0 (nothing posted) for a name outside the game's folders.
    uint16_t CreateMusic(const C2String& fileName, int32_t category, bool streamed);
    void PlayMusic(uint16_t music, bool loop);
    void SetMusicVolume(uint16_t music, float volume, uint32_t fadeTime);
    void StopMusic(uint16_t music);
    void DeleteMusic(uint16_t music, uint32_t fadeTime);

    // The audio core's replies; every other command is ignored.
    void HandleReply(const CCoreThreadInterchangeData* command);

    // The path a sound or music name stands for: a name that already starts
    // with the base directory is checked after it and kept; another one gets
    // the base directory (a leading backslash standing for it). False for a
    // name that could leave the game's folders.
    static bool MakeAudioPath(const C2String& name, C2String& path);

    // What the handler believes the audio core holds, for whoever checks the ids.
    const std::unordered_map<uint32_t, uint16_t>& GetSoundIdsByName() const { return m_soundIdsByName; }
    bool IsMusicCreated(uint16_t music) const { return m_createdMusic.contains(music); }
    int32_t GetCreatedMusicCount() const { return static_cast<int32_t>(m_createdMusic.size()); }
    // The sound an instance id was added to, 0 when the id is free.
    uint16_t GetInstanceHolder(uint16_t instance) const
    {
        const auto held = m_instanceHolders.find(instance);
        return held != m_instanceHolders.end() ? held->second : 0;
    }

    // Where the counters stand; tests and fuzzing move them to the end of their
    // range, so that they wrap after a few ids. Ids below may then be in use.
    void SetNextSoundId(uint16_t id)
    {
        m_nNextSoundId = id;
        m_bSoundIdsWrapped = true;
    }
    void SetNextInstanceId(uint16_t id)
    {
        m_nNextInstanceId = id;
        m_bInstancesWrapped = true;
    }

private:
    CAudioSystemHandler() = default;

    static bool Holds(const InstanceMirror& mirror, uint16_t sound, uint16_t instance);
    static void Remove(InstanceMirror& mirror, uint16_t sound, uint16_t instance);
    void Post(CCoreThreadInterchangeData* command);
    uint16_t TakeSoundId();
    uint16_t TakeInstanceId();
    bool IsSoundIdInUse(uint16_t id) const;
    bool IsInstanceIdInUse(uint16_t id) const;
    void ReleaseInstance(uint16_t sound, uint16_t instance);

    uint16_t m_nNextSoundId = 1;
    uint16_t m_nNextInstanceId = 1;
    uint8_t m_bFailed = 0;
    InstanceMirror m_live;
    InstanceMirror m_volumeFading;
    InstanceMirror m_fadingOut;
    A2Map<uint16_t, uint16_t> m_liveMusic;
    // Name hash -> sound id and back; each name has its own id. Hashed: a
    // catalogue creates thousands of sounds in a row, and unloading them
    // deletes each one.
    std::unordered_map<uint32_t, uint16_t> m_soundIdsByName;
    // Also the ids a wrapped counter must skip.
    std::unordered_map<uint16_t, uint32_t> m_namesBySoundId;
    // Music from its creation until it is deleted: the audio core holds it so
    // long, playing or not, and refuses another object under its id.
    std::unordered_set<uint16_t> m_createdMusic;
    // Instance id -> the sound it was added to, from AddNewSoundInstance until
    // the instance is removed: the audio core keeps stopped and ended
    // instances, and a second instance under a held id would take its place.
    std::unordered_map<uint16_t, uint16_t> m_instanceHolders;
    // Until a counter first wraps, every id it gives is fresh: no name or
    // instance can hold it yet.
    bool m_bSoundIdsWrapped = false;
    bool m_bInstancesWrapped = false;
};
