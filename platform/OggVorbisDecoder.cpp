/*
 * Wraps one libvorbisfile stream behind an open flag. Open hands the caller's callbacks to the
 * library, the other methods work on the stream while the flag is set, and Clear ends both stream
 * and source.
 */
#include "platform/OggVorbisDecoder.h"

#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <type_traits>

namespace platform
{

struct OggVorbisDecoder::SState
{
    OggVorbis_File file = {};
};

OggVorbisDecoder::OggVorbisDecoder() : m_pState(std::make_unique<SState>()) {}

OggVorbisDecoder::~OggVorbisDecoder()
{
    Clear();
}

bool OggVorbisDecoder::Open(void* source, const OggSourceCallbacks& callbacks)
{
    // A stream already open is closed first, even if the new one then fails to open.
    Clear();
    ov_callbacks inner = {};
    inner.read_func = callbacks.read;
    // The seek callback is assigned without a cast, which needs both integer types to be the same.
    static_assert(std::is_same_v<ogg_int64_t, int64_t>);
    inner.seek_func = callbacks.seek;
    inner.close_func = callbacks.close;
    inner.tell_func = callbacks.tell;
    // On failure libvorbisfile leaves the source unclosed.
    if (ov_open_callbacks(source, &m_pState->file, nullptr, 0, inner) < 0)
    {
        m_pState->file = {};
        return false;
    }
    m_bOpen = true;
    return true;
}

void OggVorbisDecoder::Clear()
{
    // Keeps ov_clear, and with it the close callback, to once per opened stream.
    if (!m_bOpen)
        return;
    ov_clear(&m_pState->file);
    m_pState->file = {};
    m_bOpen = false;
}

int32_t OggVorbisDecoder::GetChannels() const
{
    if (!m_bOpen)
        return 0;
    const vorbis_info* info = ov_info(&m_pState->file, -1);
    return info != nullptr ? info->channels : 0;
}

int32_t OggVorbisDecoder::GetRate() const
{
    if (!m_bOpen)
        return 0;
    const vorbis_info* info = ov_info(&m_pState->file, -1);
    // The library's rate is a long; one that is not positive or does not fit 32 bits is given as
    // 0.
    return info != nullptr && info->rate > 0 && info->rate <= INT32_MAX ? static_cast<int32_t>(info->rate) : 0;
}

int64_t OggVorbisDecoder::GetPcmTotal()
{
    return m_bOpen ? ov_pcm_total(&m_pState->file, -1) : -1;
}

int32_t OggVorbisDecoder::Read(void* buffer, int32_t bytes)
{
    if (!m_bOpen || bytes <= 0)
        return 0;
    int bitstream = 0;
    // The arguments ask for little-endian, 2-byte, signed samples. One call may fill less than the
    // buffer, so callers repeat it until 0.
    return static_cast<int32_t>(ov_read(&m_pState->file, static_cast<char*>(buffer), bytes, 0, 2, 1, &bitstream));
}

int32_t OggVorbisDecoder::SeekPcm(int64_t frame)
{
    return m_bOpen ? ov_pcm_seek(&m_pState->file, frame) : -1;
}

} // namespace platform
