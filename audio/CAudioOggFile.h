#pragma once
// Ogg Vorbis files, from disk or from the package files, decoded to 16-bit PCM.
// The decoder reads the file through a C2Archive that it owns while open.
#include "audio/CAudioFileBase.h"
#include "platform/OggVorbisDecoder.h"

class C2Archive;

class CAudioOggFile final : public CAudioFileBase
{
public:
    ~CAudioOggFile() override { Close(); }

    platform::HRESULT Open(const C2String& name, platform::WAVEFORMATEX* format, bool allowPackage) override;
    // Opens over an archive already filled; takes it (deleted on failure too).
    platform::HRESULT OpenArchive(C2Archive* archive, platform::WAVEFORMATEX* format);
    platform::HRESULT Close() override;
    platform::HRESULT Read(uint8_t* buffer, uint32_t count, uint32_t* delivered) override;
    uint32_t GetSize() override { return m_bOpen ? m_nSize : 0; }
    platform::HRESULT Reset() override;
    platform::WAVEFORMATEX* GetFormat() override { return m_bOpen ? &m_format : nullptr; }

    // The decoder's view of the archive.
    static size_t OggReadCallback(void* destination, size_t size, size_t count, void* archive);
    static int OggSeekCallback(void* archive, int64_t offset, int whence);
    static int OggCloseCallback(void* archive);
    static long OggTellCallback(void* archive);

private:
    uint32_t m_nDelivered = 0;
    uint32_t m_nSize = 0;
    platform::WAVEFORMATEX m_format = {};
    bool m_bOpen = false;
    platform::OggVorbisDecoder m_decoder;
};
