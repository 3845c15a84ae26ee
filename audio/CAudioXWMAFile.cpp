/*
 * Answers each call with E_FAIL and leaves the arguments alone, so Read does not even report a
 * count of zero.
 */
#include "audio/CAudioXWMAFile.h"

using platform::E_FAIL;
using platform::HRESULT;

HRESULT CAudioXWMAFile::Open(const C2String& /*name*/, platform::WAVEFORMATEX* /*format*/, bool /*allowPackage*/)
{
    return E_FAIL;
}

HRESULT CAudioXWMAFile::Close()
{
    return E_FAIL;
}

HRESULT CAudioXWMAFile::Read(uint8_t* /*buffer*/, uint32_t /*count*/, uint32_t* /*delivered*/)
{
    return E_FAIL;
}

HRESULT CAudioXWMAFile::Reset()
{
    return E_FAIL;
}
