#pragma once
// Background music: one source voice of its own, no instances, a fixed
// speaker layout. Loaded whole (CAudioNonStreamedMusic) or decoded while it
// plays into three rotating buffers (CAudioStreamedMusic).
#include "audio/CAudioFileBase.h"
#include "audio/CAudioSoundBase.h"
#include "platform/XAudio2.h"

#include <cstdint>
#include <memory>
#include <vector>

class CAudioMusic : public CAudioSoundBase
{
public:
    ~CAudioMusic() override { CAudioMusic::Unload(); }

    void Unload() override;
    bool Load(const C2String& name, int32_t category, bool allowPackage) override;
    void Update(uint32_t elapsedMs) override;
    void Stop() override;
    void ReleaseVoices() override;
    void RecreateVoices() override;
    // Restarts from the beginning.
    virtual bool Play(bool loop);
    // Something queued, or played since the voice started or its last end of stream.
    virtual bool IsPlaying();

    platform::IXAudio2SourceVoice* GetVoice() const { return m_pVoice; }

protected:
    explicit CAudioMusic(int32_t kind) : CAudioSoundBase(kind) {}
    bool UpdateOutputMatrix(float left, float right);
    uint32_t QueuedBuffers() const;
    void DestroyVoice();

    std::unique_ptr<CAudioFileBase> m_pReader;
    platform::IXAudio2SourceVoice* m_pVoice = nullptr;

private:
    bool CreateVoice();

    std::vector<float> m_matrix;
};

class CAudioNonStreamedMusic final : public CAudioMusic
{
public:
    CAudioNonStreamedMusic() : CAudioMusic(kKindMusic) {}
    ~CAudioNonStreamedMusic() override { CAudioNonStreamedMusic::Unload(); }

    void Unload() override;
    bool Load(const C2String& name, int32_t category, bool allowPackage) override;
    bool Play(bool loop) override;

    uint32_t GetDataSize() const { return m_nDataSize; }

private:
    uint32_t m_nDataSize = 0;
    std::unique_ptr<uint8_t[]> m_pData;
};

class CAudioStreamedMusic final : public CAudioMusic
{
public:
    static constexpr uint32_t kBufferCapacity = 0x200000;
    static constexpr int32_t kBufferCount = 3;

    CAudioStreamedMusic() : CAudioMusic(kKindStreamedMusic) {}
    ~CAudioStreamedMusic() override { CAudioStreamedMusic::Unload(); }

    void Unload() override;
    bool Load(const C2String& name, int32_t category, bool allowPackage) override;
    void Update(uint32_t elapsedMs) override;
    // Also ends the streaming: a stopped music stays stopped.
    void Stop() override;
    bool Play(bool loop) override;

    bool IsStreaming() const { return m_bStreaming; }
    uint32_t GetBufferFilled(int32_t index) const { return m_buffers[index].nFilled; }
    const uint8_t* GetBufferData(int32_t index) const { return m_buffers[index].pData.get(); }
    int32_t GetNextBuffer() const { return m_nNextBuffer; }

private:
    struct SStreamBuffer
    {
        uint32_t nCapacity = 0;
        std::unique_ptr<uint8_t[]> pData;
        uint32_t nFilled = 0;
    };

    // Reads and queues the next buffer; false when this fill reached the end
    // of the file (or read nothing at all).
    bool FillNextBuffer();
    // One fill when fewer than two buffers are queued; the streaming goes on
    // while there is more to read, or while looping over a file that has data.
    void FillIfDrained();

    SStreamBuffer m_buffers[kBufferCount];
    int32_t m_nNextBuffer = 0;
    bool m_bStreaming = false;
    bool m_bLoop = false;
    bool m_bEmptyFile = false; // a rewound read found nothing: never read again until replayed
};
