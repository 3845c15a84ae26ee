#pragma once
// Ogg Vorbis decoding to 16-bit little-endian signed PCM over a byte source
// the caller supplies through four callbacks (libvorbisfile's model). The
// callers keep their own file layer; the library stays behind this class.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform
{

struct OggSourceCallbacks
{
    // Reads up to count elements of size bytes; returns the elements read.
    size_t (*read)(void* destination, size_t size, size_t count, void* source) = nullptr;
    // whence: 0 from the start, 1 from the position, 2 from the end; 0 on success, -1 when refused.
    int (*seek)(void* source, int64_t offset, int whence) = nullptr;
    // Called once by Clear (never when Open fails): the source is released here.
    int (*close)(void* source) = nullptr;
    long (*tell)(void* source) = nullptr;
};

class OggVorbisDecoder
{
public:
    OggVorbisDecoder();
    ~OggVorbisDecoder(); // clears an open stream
    OggVorbisDecoder(const OggVorbisDecoder&) = delete;
    OggVorbisDecoder& operator=(const OggVorbisDecoder&) = delete;

    // False when the bytes are not an Ogg Vorbis stream; the source then stays the caller's.
    bool Open(void* source, const OggSourceCallbacks& callbacks);
    bool IsOpen() const { return m_bOpen; }
    // Closes the stream and its source.
    void Clear();

    // Of the current bitstream; 0 when not open.
    int32_t GetChannels() const;
    int32_t GetRate() const;
    // Sample frames of the whole stream; negative when unknown or not open.
    int64_t GetPcmTotal();
    // Bytes of 16-bit PCM decoded into the buffer: 0 at the end, negative on a decoding error.
    int32_t Read(void* buffer, int32_t bytes);
    // Back to a sample frame; 0 on success.
    int32_t SeekPcm(int64_t frame);

private:
    struct SState;
    std::unique_ptr<SState> m_pState;
    bool m_bOpen = false;
};

} // namespace platform
