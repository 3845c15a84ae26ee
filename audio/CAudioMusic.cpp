/*
 * Plays background music on one XAudio2 source voice, fed from a single decoded block or from
 * three buffers refilled in turn. Load opens a reader and creates a voice for its format, Play
 * clears the queue and submits data from the start, and Update applies the volume and, for
 * streamed music, tops up the queue. XAudio2 reads submitted memory in place, so the voice must be
 * destroyed before its buffers are freed or handed on, and the Unload methods keep that order. The
 * base Load and Play call Unload and Stop virtually, so the derived state is cleared too.
 */
#include "audio/CAudioMusic.h"

#include "audio/AudioFileOpen.h"
#include "audio/AudioSpeakerMatrix.h"
#include "audio/CAudioSystem.h"

#include <mutex>
#include <new>
#include <vector>

using namespace platform;

namespace
{
// Stream buffers of unloaded music, handed to the next music that loads: a
// track's three 2 MB buffers were otherwise allocated and freed whenever one
// track replaced another. At most one track's worth is kept. Created once and
// never freed, so that music unloaded while the process ends can still give
// its buffers back.
struct SSpareStreamBuffers
{
    std::mutex lock;
    std::vector<std::unique_ptr<uint8_t[]>> buffers;
};

SSpareStreamBuffers& SpareStreamBuffers()
{
    static auto* spare = new SSpareStreamBuffers();
    return *spare;
}

std::unique_ptr<uint8_t[]> TakeStreamBuffer()
{
    SSpareStreamBuffers& spare = SpareStreamBuffers();
    {
        const std::lock_guard<std::mutex> hold(spare.lock);
        if (!spare.buffers.empty())
        {
            std::unique_ptr<uint8_t[]> buffer = std::move(spare.buffers.back());
            spare.buffers.pop_back();
            return buffer;
        }
    }
    // Allocated after the lock is released. The bytes are not cleared, whether new or reused;
    // AudioBytes tells the voice how much of them is valid. Null on failure, which Load checks.
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[CAudioStreamedMusic::kBufferCapacity]);
}

void GiveBackStreamBuffer(std::unique_ptr<uint8_t[]> buffer)
{
    SSpareStreamBuffers& spare = SpareStreamBuffers();
    const std::lock_guard<std::mutex> hold(spare.lock);
    // With the list full, the buffer is freed as the parameter goes out of scope.
    if (spare.buffers.size() < CAudioStreamedMusic::kBufferCount)
        spare.buffers.push_back(std::move(buffer));
}
} // namespace

// ---- CAudioMusic ----

void CAudioMusic::Unload()
{
    CAudioMusic::Stop();
    DestroyVoice();
    m_pReader.reset();
    CAudioSoundBase::Reset();
}

bool CAudioMusic::Load(const C2String& name, int32_t category, bool allowPackage)
{
    // Reaches the derived Unload, so the sample data or stream buffers of the previous track go as
    // well.
    Unload();
    CAudioSoundBase::Load(name, category, allowPackage);
    bool isOgg = false;
    m_pReader = OpenAudioFile(name, allowPackage, u".xwm", isOgg);
    if (m_pReader == nullptr)
    {
        Unload();
        return false;
    }
    const WAVEFORMATEX* format = m_pReader->GetFormat();
    // The Ogg reader already delivers PCM. Other files must state PCM themselves, because the
    // bytes read are submitted to the voice unchanged.
    if (format == nullptr || (!isOgg && format->wFormatTag != WAVE_FORMAT_PCM) || !CreateVoice())
    {
        Unload();
        return false;
    }
    return true;
}

bool CAudioMusic::CreateVoice()
{
    IXAudio2* engine = CAudioSystem::GetInstance()->GetXAudio2();
    const WAVEFORMATEX* format = m_pReader != nullptr ? m_pReader->GetFormat() : nullptr;
    if (engine == nullptr || format == nullptr)
        return false;
    IXAudio2SourceVoice* voice = nullptr;
    if (engine->CreateSourceVoice(&voice, format, 0, XAUDIO2_DEFAULT_FREQ_RATIO, nullptr) < 0)
        return false;
    m_pVoice = voice;
    return true;
}

void CAudioMusic::DestroyVoice()
{
    if (m_pVoice == nullptr)
        return;
    m_pVoice->DestroyVoice();
    m_pVoice = nullptr;
}

void CAudioMusic::Update(uint32_t elapsedMs)
{
    // The volume fade advances even without a voice, so music whose voices were released has the
    // right level once they are recreated.
    m_volume.Advance(elapsedMs);
    if (m_pVoice == nullptr)
        return;
    const float volume = GetGain();
    UpdateOutputMatrix(1.0f, 1.0f);
    m_pVoice->SetVolume(volume);
}

void CAudioMusic::Stop()
{
    if (m_pVoice == nullptr)
        return;
    // Stop must come first: on a running voice, FlushSourceBuffers leaves the buffer being played
    // in the queue, and the next Play would be heard after the rest of it.
    m_pVoice->Stop();
    m_pVoice->FlushSourceBuffers();
}

void CAudioMusic::ReleaseVoices()
{
    DestroyVoice();
}

// The reader stays open, so its format is still at hand. The new voice is stopped and its queue is
// empty; music still marked as streaming is refilled from the reader's current position by its
// next Update.
void CAudioMusic::RecreateVoices()
{
    DestroyVoice();
    CreateVoice();
}

// The base part just empties the queue and rejects a missing voice; the derived classes submit the
// data and start the voice.
bool CAudioMusic::Play(bool /*loop*/)
{
    if (m_pVoice == nullptr)
        return false;
    Stop();
    return true;
}

bool CAudioMusic::IsPlaying()
{
    if (m_pVoice == nullptr)
        return false;
    XAUDIO2_VOICE_STATE state = {};
    m_pVoice->GetState(&state);
    return state.BuffersQueued >= 1 || state.SamplesPlayed >= 1;
}

bool CAudioMusic::UpdateOutputMatrix(float left, float right)
{
    XAUDIO2_VOICE_DETAILS details = {};
    m_pVoice->GetVoiceDetails(&details);
    // XAudio2 expects one matrix entry per pair of input and output channels, so stereo music on
    // six speakers needs 2 * 6 = 12.
    const uint32_t outputs = CAudioSystem::GetInstance()->GetDeviceDetails().OutputFormat.Format.nChannels;
    if (!BuildMusicSpeakerMatrix(details.InputChannels, outputs, left, right, m_matrix))
        return false;
    return m_pVoice->SetOutputMatrix(nullptr, details.InputChannels, outputs, m_matrix.data()) >= 0;
}

uint32_t CAudioMusic::QueuedBuffers() const
{
    if (m_pVoice == nullptr)
        return 0;
    XAUDIO2_VOICE_STATE state = {};
    m_pVoice->GetState(&state);
    return state.BuffersQueued;
}

// ---- CAudioNonStreamedMusic ----

void CAudioNonStreamedMusic::Unload()
{
    CAudioMusic::Unload();
    m_pData.reset();
    m_nDataSize = 0;
}

bool CAudioNonStreamedMusic::Load(const C2String& name, int32_t category, bool allowPackage)
{
    if (!CAudioMusic::Load(name, category, allowPackage))
        return false;
    const uint32_t size = m_pReader->GetSize();
    // Decoded whole: a stated size beyond the limit is refused before allocating.
    if (size == 0 || size > CAudioFileBase::kMaxWholeFileBytes)
    {
        Unload();
        return false;
    }
    m_pData.reset(new (std::nothrow) uint8_t[size]);
    uint32_t read = 0;
    if (m_pData == nullptr || m_pReader->Read(m_pData.get(), size, &read) < 0)
    {
        Unload();
        return false;
    }
    const uint16_t blockAlign = m_pReader->GetFormat()->nBlockAlign;
    // A buffer has to hold whole frames: with 16-bit stereo (nBlockAlign 4), 10003 bytes read
    // become 10000.
    read -= read % blockAlign;
    if (read == 0)
    {
        Unload();
        return false;
    }
    m_nDataSize = read;
    return true;
}

bool CAudioNonStreamedMusic::Play(bool loop)
{
    if (!CAudioMusic::Play(loop))
        return false;
    XAUDIO2_BUFFER buffer = {};
    buffer.Flags = XAUDIO2_END_OF_STREAM;
    buffer.AudioBytes = m_nDataSize;
    buffer.pAudioData = m_pData.get();
    // The voice repeats the block by itself, so looping needs no further submits.
    buffer.LoopCount = loop ? XAUDIO2_LOOP_INFINITE : 0;
    if (m_pVoice->SubmitSourceBuffer(&buffer) < 0)
    {
        // Without a voice, later calls of Play and IsPlaying return false until RecreateVoices or
        // a new Load creates one.
        DestroyVoice();
        return false;
    }
    return m_pVoice->Start() >= 0;
}

// ---- CAudioStreamedMusic ----

void CAudioStreamedMusic::Unload()
{
    // The voice goes first, as it may still be reading these buffers, and another track can take
    // them from the spare list at once.
    CAudioMusic::Unload();
    for (SStreamBuffer& buffer : m_buffers)
    {
        // A Load that failed halfway leaves entries without memory.
        if (buffer.pData != nullptr)
            GiveBackStreamBuffer(std::move(buffer.pData));
        buffer = SStreamBuffer();
    }
    m_nNextBuffer = 0;
    m_bStreaming = false;
    m_bLoop = false;
    m_bEmptyFile = false;
}

bool CAudioStreamedMusic::Load(const C2String& name, int32_t category, bool allowPackage)
{
    if (!CAudioMusic::Load(name, category, allowPackage))
        return false;
    for (SStreamBuffer& buffer : m_buffers)
    {
        buffer.pData = TakeStreamBuffer();
        if (buffer.pData == nullptr)
        {
            Unload();
            return false;
        }
        buffer.nCapacity = kBufferCapacity;
        buffer.nFilled = 0;
    }
    return true;
}

void CAudioStreamedMusic::Stop()
{
    CAudioMusic::Stop();
    m_bStreaming = false;
}

bool CAudioStreamedMusic::Play(bool loop)
{
    if (!CAudioMusic::Play(loop) || m_pReader == nullptr)
        return false;
    m_pReader->Reset();
    m_bLoop = loop;
    // Set after the base Play, whose call of Stop clears this flag.
    m_bStreaming = true;
    m_bEmptyFile = false;
    // Two fills normally bring the queue to two buffers, and the last pass then does nothing.
    // m_nNextBuffer can stay where it was, since the flushed queue leaves all three buffers free.
    for (int32_t i = 0; i < kBufferCount; ++i)
        FillIfDrained();
    return true;
}

void CAudioStreamedMusic::Update(uint32_t elapsedMs)
{
    CAudioMusic::Update(elapsedMs);
    // At most one fill per tick: a file that decodes to nothing must not keep
    // the audio core reading.
    FillIfDrained();
}

void CAudioStreamedMusic::FillIfDrained()
{
    // Filling with at most one buffer queued means that the next one in turn is no longer being
    // read and can be overwritten. A full buffer of 2097152 bytes lasts about 11.9 s of 44.1 kHz
    // 16-bit stereo (176400 bytes a second).
    if (!m_bStreaming || m_pVoice == nullptr || QueuedBuffers() >= 2)
        return;
    const bool more = FillNextBuffer();
    // For looping music, reaching the end just means that the next fill begins at the start of the
    // file.
    m_bStreaming = more || (m_bLoop && !m_bEmptyFile);
}

bool CAudioStreamedMusic::FillNextBuffer()
{
    if (m_pReader == nullptr)
        return false;
    SStreamBuffer& buffer = m_buffers[m_nNextBuffer];
    uint32_t read = 0;
    if (m_pReader->Read(buffer.pData.get(), buffer.nCapacity, &read) < 0)
        return false;
    bool more = true;
    if (read > 0)
    {
        // A short read is taken as the end, and the rewind prepares the next loop or replay. A
        // damaged Ogg page is treated alike, because its S_FALSE is not negative.
        if (read < buffer.nCapacity)
        {
            m_pReader->Reset();
            more = false;
        }
    }
    else
    {
        // The end fell on a buffer boundary: music that does not loop has ended.
        if (!m_bLoop)
            return false;
        // Looping music refills this same buffer from the start, so that no turn is lost at the
        // seam.
        m_pReader->Reset();
        if (m_pReader->Read(buffer.pData.get(), buffer.nCapacity, &read) < 0)
            return false;
        if (read == 0)
        {
            m_bEmptyFile = true;
            return false;
        }
    }
    // A short read of a damaged file may end inside a frame.
    const uint16_t blockAlign = m_pReader->GetFormat() != nullptr ? m_pReader->GetFormat()->nBlockAlign : 1;
    buffer.nFilled = read - read % blockAlign;

    XAUDIO2_BUFFER submitted = {};
    submitted.Flags = XAUDIO2_END_OF_STREAM;
    submitted.AudioBytes = buffer.nFilled;
    submitted.pAudioData = buffer.pData.get();
    m_pVoice->SubmitSourceBuffer(&submitted);
    // Has no effect on a running voice, but sets a stopped or newly created one going.
    m_pVoice->Start();
    m_nNextBuffer = (m_nNextBuffer + 1) % kBufferCount;
    return more;
}
