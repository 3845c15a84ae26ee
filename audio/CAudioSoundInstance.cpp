/*
 * Drives one XAudio2 source voice. The owner creates the voice, starts it with Play and calls
 * Update regularly, which advances the fade and passes volume and panning to the voice. Whether it
 * still plays depends on the voice existing and on two flags: one for looping, and one that the
 * mixer's callback clears at the end of the stream. Reset returns the object to its defaults and
 * gives up the voice.
 */
#include "audio/CAudioSoundInstance.h"

#include "audio/AudioSpeakerMatrix.h"
#include "audio/CAudioSystem.h"

using namespace platform;

bool CAudioSoundInstance::CreateVoice(const WAVEFORMATEX& format)
{
    Reset();
    return RecreateVoice(format);
}

void CAudioSoundInstance::ReleaseVoice()
{
    DestroyVoice();
}

// Replaces only the voice: volume, fade, position and 3D settings stay, so an instance survives a
// change of device. CreateVoice resets those first.
bool CAudioSoundInstance::RecreateVoice(const WAVEFORMATEX& format)
{
    DestroyVoice();
    // The new voice starts stopped: the instance must not go on counting as playing.
    m_bLooping = false;
    m_bPlaying.store(false);
    IXAudio2* engine = CAudioSystem::GetInstance()->GetXAudio2();
    if (engine == nullptr)
        return false;
    IXAudio2SourceVoice* voice = nullptr;
    // Passing this registers the instance for the voice's callbacks, through which the end of the
    // stream clears m_bPlaying.
    if (engine->CreateSourceVoice(&voice, &format, 0, XAUDIO2_DEFAULT_FREQ_RATIO, this) < 0)
        return false;
    m_pVoice = voice;
    XAUDIO2_VOICE_DETAILS details = {};
    m_pVoice->GetVoiceDetails(&details);
    m_nSourceChannels = details.InputChannels;
    return true;
}

bool CAudioSoundInstance::Play(const uint8_t* data, uint32_t size, bool loop)
{
    if (m_pVoice == nullptr)
        return false;
    m_bLooping = false;
    // The voice is stopped before flushing because XAudio2 keeps the buffer a running voice is
    // playing; the old samples would then go on ahead of the new ones.
    m_pVoice->Stop();
    m_pVoice->FlushSourceBuffers();
    m_bPlaying.store(false);

    XAUDIO2_BUFFER buffer = {};
    buffer.Flags = XAUDIO2_END_OF_STREAM;
    buffer.AudioBytes = size;
    buffer.pAudioData = data;
    buffer.LoopCount = loop ? XAUDIO2_LOOP_INFINITE : 0;
    if (m_pVoice->SubmitSourceBuffer(&buffer) < 0)
    {
        // Without its voice the instance is no longer alive and is reported.
        DestroyVoice();
        return false;
    }
    if (m_pVoice->Start() < 0)
        return false;
    m_bLooping = loop;
    m_bPlaying.store(true);
    return true;
}

void CAudioSoundInstance::Stop()
{
    m_bLooping = false;
    if (m_pVoice == nullptr)
        return;
    m_pVoice->Stop();
    m_pVoice->FlushSourceBuffers();
    m_bPlaying.store(false);
}

// The fade advances even without a voice, so it stays on time. With an own volume of 0.5, a gain
// of 0.8 and a distance factor of 0.5, the voice is set to 0.2.
void CAudioSoundInstance::Update(uint32_t elapsedMs, float gain)
{
    m_volume.Advance(elapsedMs);
    if (m_pVoice == nullptr)
        return;
    float volume = m_volume.Get() * gain;
    if (m_b3D)
    {
        const D3DXVECTOR3 p = CAudioSystem::GetInstance()->TransformToListener(m_position);
        const S3DPan pan = Compute3DPan(p, m_fMinimumDistance, m_fMaximumDistance);
        volume *= pan.fVolumeFactor;
        UpdateOutputMatrix(pan.fLeft, pan.fRight);
    }
    m_pVoice->SetVolume(volume);
}

bool CAudioSoundInstance::UpdateOutputMatrix(float left, float right)
{
    if (m_pVoice == nullptr)
        return false;
    const XAUDIO2_DEVICE_DETAILS& device = CAudioSystem::GetInstance()->GetDeviceDetails();
    const uint32_t outputs = device.OutputFormat.Format.nChannels;
    // The matrix holds source channels times output channels, so a mono sound on a stereo device
    // needs two values. If none can be built, the voice keeps its previous matrix.
    if (!BuildSoundSpeakerMatrix(m_nSourceChannels, outputs, device.OutputFormat.dwChannelMask, left, right,
                                 m_matrix))
        return false;
    return m_pVoice->SetOutputMatrix(nullptr, m_nSourceChannels, outputs, m_matrix.data()) >= 0;
}

// The maximum distance comes before the minimum here, and both are floats, so swapped arguments
// compile silently. The values are heard from the next Update.
void CAudioSoundInstance::Set3DParams(bool is3D, float maximumDistance, float minimumDistance, float fourthValue)
{
    m_b3D = is3D;
    m_fMaximumDistance = maximumDistance;
    m_fMinimumDistance = minimumDistance;
    m_fFourthValue = fourthValue;
}

void CAudioSoundInstance::Reset()
{
    m_bLooping = false;
    if (m_pVoice != nullptr)
    {
        m_pVoice->Stop();
        m_pVoice->FlushSourceBuffers();
        m_bPlaying.store(false);
        DestroyVoice();
    }
    m_volume.SetTarget(1.0f, 0);
    m_b3D = false;
    m_fMaximumDistance = kDefaultMaximumDistance;
    m_position = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    m_fMinimumDistance = kDefaultMinimumDistance;
    m_fFourthValue = kDefaultFourthValue;
}

// m_bPlaying is left as it is; IsPlaying tests the voice first and so answers false from here on.
void CAudioSoundInstance::DestroyVoice()
{
    if (m_pVoice == nullptr)
        return;
    m_pVoice->DestroyVoice();
    m_pVoice = nullptr;
}
