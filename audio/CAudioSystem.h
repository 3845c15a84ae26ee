#pragma once
// The sound engine of the audio core: the XAudio2 engine and its mastering
// voice, the loaded sounds and music by id, the six category volumes, the
// master volume and the listener used to place 3D sounds. Every audio command
// calls one operation here; the audio core runs Update once per tick, which
// posts the frame's end report to the game core. Used on the audio core only.
#include "audio/AudioReplies.h"
#include "audio/CAudioVolume.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"
#include "platform/XAudio2.h"

#include <cstdint>

class CAudioMusic;
class CAudioSound;
class CAudioSoundBase;

class CAudioSystem
{
public:
    static CAudioSystem* GetInstance();
    static void DestroyInstance();

    virtual ~CAudioSystem();
    CAudioSystem(const CAudioSystem&) = delete;
    CAudioSystem& operator=(const CAudioSystem&) = delete;

    // ---- the commands' operations ----
    void Clear();
    bool Init();
    void SetCategoryVolume(int32_t category, float volume, uint32_t fadeMs);
    void SetMasterVolume(float volume) { m_fMasterVolume = volume; }
    void SetListenerTransformationMatrix(const D3DXMATRIX& matrix) { m_listener = matrix; }
    uint16_t CreateSound(const C2String& name, int32_t category, uint16_t id);
    void DeleteSound(uint16_t id, uint32_t fadeMs);
    void SetSoundCategory(uint16_t id, int32_t category);
    void SetSoundVolume(uint16_t id, float volume, uint32_t fadeMs);
    void StopAllInstanceOfSound(uint16_t id);
    uint16_t AddNewSoundInstance(uint16_t soundId, uint16_t instanceId);
    void RemoveSoundInstance(uint16_t soundId, uint16_t instanceId, uint32_t fadeMs);
    void RemoveAllSoundInstance();
    bool PlaySoundInstance(uint16_t soundId, uint16_t instanceId, bool loop, float startValue);
    void StopSoundInstance(uint16_t soundId, uint16_t instanceId);
    void SetSoundInstanceVolume(uint16_t soundId, uint16_t instanceId, float volume, uint32_t fadeMs);
    void SetSoundInstancePosition(uint16_t soundId, uint16_t instanceId, const D3DXVECTOR3& position);
    void SetSoundInstance3DParams(uint16_t soundId, uint16_t instanceId, bool is3D, float maximumDistance,
                                  float minimumDistance, float fourthValue);
    bool ResetSoundFading(uint16_t soundId, uint16_t instanceId);
    uint16_t CreateMusic(const C2String& name, int32_t category, bool streamed, uint16_t id);
    void DeleteMusic(uint16_t id, uint32_t fadeMs);
    void SetMusicVolume(uint16_t id, float volume, uint32_t fadeMs);
    bool PlayMusic(uint16_t id, bool loop);
    void StopMusic(uint16_t id);

    // Once per audio frame: fades, sounds, music, the fading-out objects, then the end report.
    void Update(uint32_t elapsedMs);

    // ---- operations no command calls ----
    bool RecreateDevice();
    void StopCategory(int32_t category);
    void StopAllSounds();
    bool IsAnyFading();
    bool IsAnyBusy();
    bool IsSoundInstancePlaying(uint16_t soundId, uint16_t instanceId);
    bool IsSoundInstanceFadingOut(uint16_t soundId, uint16_t instanceId);
    bool IsSoundInstanceFading(uint16_t soundId, uint16_t instanceId);
    float GetSoundVolume(uint16_t id);
    float GetSoundInstanceVolume(uint16_t soundId, uint16_t instanceId);
    float GetMusicVolume(uint16_t id);
    bool IsMusicPlaying(uint16_t id);
    bool IsSoundPlaying(uint16_t id);
    int32_t GetSoundCategory(uint16_t id);
    float GetMasterVolume() const { return m_fMasterVolume; }

    // ---- services of sounds and music ----
    platform::IXAudio2* GetXAudio2() const { return m_pXAudio2; }
    const platform::XAUDIO2_DEVICE_DETAILS& GetDeviceDetails() const { return m_deviceDetails; }
    float GetCategoryVolume(int32_t category) const;
    D3DXVECTOR3 TransformToListener(const D3DXVECTOR3& position) const;
    void ReportEndedInstance(const CAudioSound* sound, uint16_t instanceId);
    CAudioSound* FindSound(uint16_t id) const { return m_sounds.FindValue(id); }
    CAudioMusic* FindMusic(uint16_t id) const { return m_music.FindValue(id); }

    // ---- state, for whoever checks it ----
    bool HasEngine() const { return m_pXAudio2 != nullptr && m_pMasteringVoice != nullptr; }
    const CAudioVolume& GetCategoryVolumeState(int32_t category) const;
    const D3DXMATRIX& GetListenerMatrix() const { return m_listener; }
    CAudioSoundBase* FindFadingOut(uint16_t id) const { return m_fadingOut.FindValue(id); }
    const A2Map<uint16_t, CAudioSound*>& GetSounds() const { return m_sounds; }
    const A2Map<uint16_t, CAudioMusic*>& GetMusic() const { return m_music; }
    const A2Map<uint16_t, CAudioSoundBase*>& GetFadingOut() const { return m_fadingOut; }
    const A2Map<uint32_t, uint16_t>& GetSoundNames() const { return m_soundNames; }
    int32_t GetSoundCount() const { return m_sounds.GetCount(); }
    int32_t GetMusicCount() const { return m_music.GetCount(); }
    const CCTID_AS_Ret_Sync* GetPendingReply() const { return m_pPendingReply; }

private:
    CAudioSystem();

    CCTID_AS_Ret_Sync* PendingReply();
    bool IsIdInUse(uint16_t id) const;
    // Held by a sound or music that commands reach (not one fading out after its deletion).
    bool IsIdAddressed(uint16_t id) const;
    // Deletes the object fading out under the id, if any.
    void EndFadeOut(uint16_t id);
    // The next id not held by a sound, a music or a fading-out object; 0 when none is left.
    uint16_t TakeNextId();
    // Puts a deleted object into the fading-out map; one already fading under the id goes first.
    void StartFadeOut(uint16_t id, CAudioSoundBase* object, uint32_t fadeMs);
    void ReleaseEngine();
    bool CreateEngine();

    platform::IXAudio2* m_pXAudio2 = nullptr;
    platform::IXAudio2MasteringVoice* m_pMasteringVoice = nullptr;
    uint16_t m_nNextId = 1;
    A2Map<uint16_t, CAudioSound*> m_sounds;
    A2Map<uint16_t, CAudioMusic*> m_music;
    A2Map<uint16_t, CAudioSoundBase*> m_fadingOut;
    A2Map<uint32_t, uint16_t> m_soundNames; // HashName of the lower-cased file name -> sound id
    CAudioVolume m_categoryVolumes[6];
    float m_fMasterVolume = 1.0f;
    D3DXMATRIX m_listener;
    platform::XAUDIO2_DEVICE_DETAILS m_deviceDetails = {};
    CCTID_AS_Ret_Sync* m_pPendingReply = nullptr;
    int32_t m_nComInitializations = 0;

    static CAudioSystem* s_pInstance;
};
