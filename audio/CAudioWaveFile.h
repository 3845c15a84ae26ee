#pragma once
// RIFF WAVE files of 16-bit PCM, read from disk only (never from the packages).
#include "audio/CAudioFileBase.h"
#include "platform/FileSystem.h"

class CAudioWaveFile final : public CAudioFileBase
{
public:
    ~CAudioWaveFile() override { Close(); }

    platform::HRESULT Open(const C2String& name, platform::WAVEFORMATEX* format, bool allowPackage) override;
    platform::HRESULT Close() override;
    platform::HRESULT Read(uint8_t* buffer, uint32_t count, uint32_t* delivered) override;
    uint32_t GetSize() override { return m_nSize; }
    platform::HRESULT Reset() override;
    platform::WAVEFORMATEX* GetFormat() override { return m_file.IsOpen() ? &m_format : nullptr; }

private:
    // Moves the file pointer past the first place at or after it that holds the
    // tag; false when the file ends first. Chunk sizes are not trusted: files
    // with odd-sized chunks rely on this byte-wise search.
    bool SkipPastTag(const char tag[4]);
    bool ReadExact(void* destination, size_t count);
    platform::HRESULT Fail();

    uint32_t m_nSize = 0;
    uint32_t m_nDelivered = 0;
    platform::WAVEFORMATEX m_format = {};
    uint32_t m_nDataOffset = 0;
    platform::File m_file;
};
