/*
 * Decodes Ogg Vorbis to 16-bit PCM, with a C2Archive as the decoder's source of bytes. Open
 * creates the archive and passes it to OpenArchive, which connects the static callbacks and works
 * out the format and the decoded size; Read and Reset then work through the decoder. Once the
 * decoder has opened, it owns the archive and deletes it through OggCloseCallback when cleared; if
 * it fails to open, OpenArchive deletes the archive itself.
 */
#include "audio/CAudioOggFile.h"

#include "foundation/C2Archive.h"

#include <algorithm>
#include <climits>

using platform::E_FAIL;
using platform::HRESULT;
using platform::S_FALSE;
using platform::S_OK;

// Counts like fread, in whole elements rather than bytes. With size 1, count 8192 and 100 bytes
// left it returns 100; at the end it returns 0.
size_t CAudioOggFile::OggReadCallback(void* destination, size_t size, size_t count, void* archive)
{
    auto* source = static_cast<C2Archive*>(archive);
    if (source == nullptr || size == 0)
        return 0;
    const uint32_t position = source->GetPosition();
    const uint32_t end = source->GetSize();
    // The comparison keeps the unsigned subtraction from wrapping when the position is at or past
    // the end.
    const size_t available = position < end ? (end - position) / size : 0;
    const size_t elements = std::min(count, available);
    if (elements == 0)
        return 0;
    source->Read(destination, static_cast<uint32_t>(elements * size));
    // A read the archive could not serve moved nothing.
    return (source->GetPosition() - position) / size;
}

int CAudioOggFile::OggSeekCallback(void* archive, int64_t offset, int whence)
{
    auto* source = static_cast<C2Archive*>(archive);
    if (source == nullptr)
        return -1;
    int64_t target = 0;
    // The cases are the values of SEEK_SET, SEEK_CUR and SEEK_END. The target is signed and 64
    // bits wide, so a negative or oversized result is still visible to the range check before the
    // cast.
    switch (whence)
    {
    case 0:
        target = offset;
        break;
    case 1:
        target = static_cast<int64_t>(source->GetPosition()) + offset;
        break;
    case 2:
        target = static_cast<int64_t>(source->GetSize()) + offset;
        break;
    default:
        break;
    }
    // Offsets come from the stream's own page data: a place outside the file is refused.
    if (target < 0 || target > static_cast<int64_t>(source->GetSize()))
        return -1;
    source->Seek(static_cast<uint32_t>(target));
    return 0;
}

int CAudioOggFile::OggCloseCallback(void* archive)
{
    delete static_cast<C2Archive*>(archive);
    return 0;
}

long CAudioOggFile::OggTellCallback(void* archive)
{
    auto* source = static_cast<C2Archive*>(archive);
    return source != nullptr ? static_cast<long>(source->GetPosition()) : -1;
}

HRESULT CAudioOggFile::Open(const C2String& name, platform::WAVEFORMATEX* format, bool allowPackage)
{
    Close();
    auto* archive = new C2Archive();
    if (!archive->OpenRead(name, allowPackage))
    {
        delete archive;
        return E_FAIL;
    }
    return OpenArchive(archive, format);
}

HRESULT CAudioOggFile::OpenArchive(C2Archive* archive, platform::WAVEFORMATEX* format)
{
    Close();
    platform::OggSourceCallbacks callbacks;
    callbacks.read = &OggReadCallback;
    callbacks.seek = &OggSeekCallback;
    callbacks.close = &OggCloseCallback;
    callbacks.tell = &OggTellCallback;
    if (!m_decoder.Open(archive, callbacks))
    {
        delete archive;
        return E_FAIL;
    }
    const int32_t channels = m_decoder.GetChannels();
    const int32_t rate = m_decoder.GetRate();
    const int64_t frames = m_decoder.GetPcmTotal();
    // A stream without a length or a sane layout cannot be sized.
    if (channels <= 0 || channels > 255 || rate <= 0 || frames < 0)
    {
        // The decoder owns the archive by now, so Clear deletes it and a delete here would free it
        // twice. Close would do nothing, as m_bOpen is still false.
        m_decoder.Clear();
        return E_FAIL;
    }
    m_bOpen = true;
    m_format = {};
    m_format.wFormatTag = platform::WAVE_FORMAT_PCM;
    m_format.nChannels = static_cast<uint16_t>(channels);
    m_format.nSamplesPerSec = static_cast<uint32_t>(rate);
    m_format.wBitsPerSample = 16;
    // Two bytes per sample and channel: 4 for stereo, and 510 for the 255 channels allowed above,
    // which fits 16 bits.
    m_format.nBlockAlign = static_cast<uint16_t>(channels * 2);
    m_format.nAvgBytesPerSec = static_cast<uint32_t>(uint64_t{m_format.nSamplesPerSec} * m_format.nBlockAlign);
    m_nDelivered = 0;
    // Lengths beyond 32 bits stop at the largest size (whole-file readers refuse far less).
    const uint64_t bytes = static_cast<uint64_t>(frames) <= UINT32_MAX / m_format.nBlockAlign
                               ? static_cast<uint64_t>(frames) * m_format.nBlockAlign
                               : UINT32_MAX;
    // Three minutes of 44.1 kHz stereo are 7938000 frames, or 31752000 bytes. The limit is tested
    // by division, so the test itself cannot overflow.
    m_nSize = static_cast<uint32_t>(bytes);
    if (format != nullptr)
        *format = m_format;
    return S_OK;
}

HRESULT CAudioOggFile::Close()
{
    if (!m_bOpen)
        return S_FALSE;
    m_decoder.Clear(); // deletes the archive
    m_nDelivered = 0;
    m_nSize = 0;
    m_format = {};
    m_bOpen = false;
    return S_OK;
}

HRESULT CAudioOggFile::Read(uint8_t* buffer, uint32_t count, uint32_t* delivered)
{
    // S_FALSE is not negative, so a caller testing for less than 0 goes on, and *delivered is left
    // untouched. Callers therefore start their count at 0.
    if (!m_bOpen)
        return S_FALSE;
    uint32_t sum = 0;
    HRESULT result = S_OK;
    // One decoder call may give less than asked, so it is repeated until the buffer is full, the
    // stream ends (0) or a page is damaged.
    while (sum < count)
    {
        const int32_t ask = static_cast<int32_t>(std::min<uint32_t>(count - sum, INT32_MAX));
        const int32_t n = m_decoder.Read(buffer + sum, ask);
        if (n < 0)
        {
            result = S_FALSE; // a damaged page ends this read early
            break;
        }
        if (n == 0)
            break;
        sum += static_cast<uint32_t>(n);
    }
    m_nDelivered += sum;
    if (delivered != nullptr)
        *delivered = sum;
    return result;
}

HRESULT CAudioOggFile::Reset()
{
    if (!m_bOpen)
        return S_FALSE;
    m_nDelivered = 0;
    m_decoder.SeekPcm(0);
    return S_OK;
}
