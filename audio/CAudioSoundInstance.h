#pragma once
// One playback of a sound: a source voice that plays straight from the
// sound's samples, its own fading volume and, for 3D instances, a world
// position panned and attenuated by the audio core itself.
#include "audio/CAudioVolume.h"
#include "platform/D3DXMath.h"
#include "platform/XAudio2.h"

#include <atomic>
#include <cstdint>
#include <vector>

class CAudioSoundInstance : public platform::IXAudio2VoiceCallback
{
public:
    static constexpr float kDefaultMaximumDistance = 5000.0f;
    static constexpr float kDefaultMinimumDistance = 10.0f;
    static constexpr float kDefaultFourthValue = 0.004f;

    CAudioSoundInstance() { Reset(); }
    CAudioSoundInstance(const CAudioSoundInstance&) = delete;
    CAudioSoundInstance& operator=(const CAudioSoundInstance&) = delete;

    // The mixer's calls: only the end of the stream matters (SDL's audio thread).
    void OnVoiceProcessingPassStart(uint32_t /*bytesRequired*/) override {}
    void OnVoiceProcessingPassEnd() override {}
    void OnStreamEnd() override { m_bPlaying.store(false); }
    void OnBufferStart(void* /*context*/) override {}
    void OnBufferEnd(void* /*context*/) override {}
    void OnLoopEnd(void* /*context*/) override {}
    void OnVoiceError(void* /*context*/, platform::HRESULT /*error*/) override {}
    // The voice goes first, so no callback reaches a deleted instance.
    virtual ~CAudioSoundInstance() { Reset(); }

    bool CreateVoice(const platform::WAVEFORMATEX& format);
    void ReleaseVoice();
    bool RecreateVoice(const platform::WAVEFORMATEX& format);

    // Restarts from the first sample; the data must outlive the playback.
    bool Play(const uint8_t* data, uint32_t size, bool loop);
    void Stop();
    bool IsPlaying() const { return m_pVoice != nullptr && (m_bLooping || m_bPlaying.load()); }

    void Update(uint32_t elapsedMs, float gain);
    bool UpdateOutputMatrix(float left, float right);

    void SetVolume(float volume, uint32_t fadeMs) { m_volume.SetTarget(volume, fadeMs); }
    float GetVolume() const { return m_volume.Get(); }
    bool IsFading() const { return m_volume.IsFading(); }
    void SetPosition(float x, float y, float z) { m_position = D3DXVECTOR3(x, y, z); }
    void Set3DParams(bool is3D, float maximumDistance, float minimumDistance, float fourthValue);
    void Reset();

    bool Is3D() const { return m_b3D; }
    const D3DXVECTOR3& GetPosition() const { return m_position; }
    float GetMaximumDistance() const { return m_fMaximumDistance; }
    float GetMinimumDistance() const { return m_fMinimumDistance; }
    platform::IXAudio2SourceVoice* GetVoice() const { return m_pVoice; }

private:
    void DestroyVoice();

    platform::IXAudio2SourceVoice* m_pVoice = nullptr;
    uint32_t m_nSourceChannels = 0; // of the voice, read when it is made
    CAudioVolume m_volume;
    bool m_b3D = false;
    D3DXVECTOR3 m_position;
    float m_fMaximumDistance = kDefaultMaximumDistance;
    float m_fMinimumDistance = kDefaultMinimumDistance;
    float m_fFourthValue = kDefaultFourthValue; // carried by the command, read by nothing
    bool m_bLooping = false;
    std::atomic<bool> m_bPlaying{false}; // cleared on the mixer's thread
    std::vector<float> m_matrix;          // kept to spare an allocation per update
};
