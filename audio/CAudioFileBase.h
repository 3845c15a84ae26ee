#pragma once
// A reader that turns one sound or music file into 16-bit PCM. Callers test
// results for failure only (negative): S_FALSE counts as success.
#include "foundation/C2String.h"
#include "platform/XAudio2.h"

#include <cstdint>

class CAudioFileBase
{
public:
    // Decoded PCM beyond this is refused by whoever reads a file whole (a sound,
    // music loaded whole): 25 minutes of 44.1 kHz stereo.
    static constexpr uint32_t kMaxWholeFileBytes = 256u * 1024u * 1024u;

    CAudioFileBase() = default;
    virtual ~CAudioFileBase() = default;
    CAudioFileBase(const CAudioFileBase&) = delete;
    CAudioFileBase& operator=(const CAudioFileBase&) = delete;

    virtual platform::HRESULT Open(const C2String& name, platform::WAVEFORMATEX* format, bool allowPackage) = 0;
    virtual platform::HRESULT Close() = 0;
    virtual platform::HRESULT Read(uint8_t* buffer, uint32_t count, uint32_t* delivered) = 0;
    // PCM bytes; 0 when not open.
    virtual uint32_t GetSize() = 0;
    // Back to the first sample.
    virtual platform::HRESULT Reset() = 0;
    // Null when not open.
    virtual platform::WAVEFORMATEX* GetFormat() = 0;
};
