#pragma once
// Stands for xWMA files, which this program cannot decode: it opens nothing,
// so the loaders go on to the next reader.
#include "audio/CAudioFileBase.h"

class CAudioXWMAFile final : public CAudioFileBase
{
public:
    platform::HRESULT Open(const C2String& name, platform::WAVEFORMATEX* format, bool allowPackage) override;
    platform::HRESULT Close() override;
    platform::HRESULT Read(uint8_t* buffer, uint32_t count, uint32_t* delivered) override;
    uint32_t GetSize() override { return m_nSize; }
    platform::HRESULT Reset() override;
    platform::WAVEFORMATEX* GetFormat() override { return nullptr; }

private:
    uint32_t m_nDelivered = 0;
    uint32_t m_nSize = 0;
    platform::WAVEFORMATEX m_format = {};
    bool m_bOpen = false;
};
