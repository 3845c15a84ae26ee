#pragma once
// One sound file decoded whole into memory as 16-bit PCM, and its instances:
// every instance plays the one sample buffer directly.
#include "audio/CAudioSoundBase.h"
#include "audio/CAudioSoundInstance.h"
#include "foundation/A2Map.h"
#include "platform/XAudio2.h"

#include <cstdint>
#include <memory>

class CAudioSound : public CAudioSoundBase
{
public:
    using InstanceMap = A2Map<uint16_t, CAudioSoundInstance*>;

    CAudioSound() : CAudioSoundBase(kKindSound) {}
    ~CAudioSound() override { CAudioSound::Unload(); }

    void Unload() override;
    void Update(uint32_t elapsedMs) override;
    bool IsFading() override;
    // Stops every instance and reports each as ended; none is deleted.
    void Stop() override;
    void ReleaseVoices() override;
    void RecreateVoices() override;

    virtual bool LoadSound(const C2String& name, int32_t category, bool allowPackage, uint32_t nameHash);
    virtual bool IsInstanceFading(uint16_t id);
    virtual bool IsPlaying();

    CAudioSoundInstance* FindInstance(uint16_t id) const { return m_instances.FindValue(id); }
    // The id (the next free one for 0), or 0 when no voice could be made (the id is then reported ended).
    uint16_t AddInstance(uint16_t id);
    void RemoveInstance(uint16_t id, uint32_t fadeMs);
    bool ResetFading(uint16_t id);
    void RemoveAllInstances();
    bool PlayInstance(uint16_t id, bool loop);
    void StopInstance(uint16_t id);
    void SetInstanceVolume(uint16_t id, float volume, uint32_t fadeMs);
    void SetInstancePosition(uint16_t id, const D3DXVECTOR3& position);
    void SetInstance3DParams(uint16_t id, bool is3D, float maximumDistance, float minimumDistance, float fourthValue);
    bool IsInstanceAlive(uint16_t id) const;
    bool IsInstanceFadingOut(uint16_t id) const { return m_fadingOut.Contains(id); }
    float GetInstanceVolume(uint16_t id) const;
    uint32_t GetNameHash() const { return m_nNameHash; }
    uint32_t GetDurationMs() const;

    const platform::WAVEFORMATEX& GetFormat() const { return m_format; }
    uint32_t GetDataSize() const { return m_nDataSize; }
    const InstanceMap& GetInstances() const { return m_instances; }
    const InstanceMap& GetFadingOutInstances() const { return m_fadingOut; }

private:
    void Report(uint16_t id);
    // The instance hears a change at once.
    void RefreshInstance(CAudioSoundInstance* instance);

    uint16_t m_nNextInstanceId = 1;
    uint32_t m_nNameHash = 0;
    platform::WAVEFORMATEX m_format = {};
    uint32_t m_nDataSize = 0;
    std::unique_ptr<uint8_t[]> m_pData;
    InstanceMap m_instances;
    InstanceMap m_fadingOut;
};
