/*
 * Reads Windows Media files through FFmpeg behind an interface shaped like the Windows Media
 * Format reader, and hands out decoded pictures as packed YV12. Open or OpenMemory sets up a byte
 * source, OpenSource checks it, opens the ASF demuxer and tries each video stream, and
 * GetNextSample then decodes, converts and stamps one picture per call. SetRange repositions the
 * file and revives streams that had ended. The streams share one demuxer, packet and frame, so
 * reading one stream consumes the packets of the others. Close releases everything and also runs
 * before each new open and after a failed one.
 */
#include "platform/WMSyncReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "platform/FileSystem.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

namespace platform
{

// Relaxed order is enough here: the caller already holds a reference, so the object cannot go away
// during the call.
uint32_t IWMUnknown::AddRef()
{
    return m_refs.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32_t IWMUnknown::Release()
{
    // The release half publishes this thread's writes and the acquire half lets the thread that
    // drops the last reference see those of the others before it deletes. The object may be gone
    // afterwards, so the count is returned from the local copy.
    const uint32_t left = m_refs.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0)
        delete this;
    return left;
}

namespace
{
constexpr int kWMIoBufferSize = 32 * 1024;
// More streams than any Windows Media file can number (1-127).
constexpr unsigned kWMMaxStreams = 127;
// The time unit of the interface, 100 ns: one second is 10,000,000.
constexpr AVRational kWMHundredNanoseconds{1, 10000000};

// The bytes FFmpeg reads: a file or a block in memory, behind one custom I/O
// context, so that no name ever reaches FFmpeg's own protocols.
struct WMByteSource
{
    // Owned: the destructor closes it. A non-null file selects file reading in Read and Seek;
    // otherwise data, size and pos are used.
    std::FILE* file = nullptr;
    // Borrowed: the caller's block is not copied, so it must stay valid until the reader is closed
    // or opens something else.
    const uint8_t* data = nullptr;
    int64_t size = 0;
    int64_t pos = 0;

    ~WMByteSource()
    {
        if (file)
            std::fclose(file);
    }

    static int Read(void* opaque, uint8_t* buf, int bufSize)
    {
        auto* self = static_cast<WMByteSource*>(opaque);
        if (bufSize <= 0)
            return 0;
        if (self->file)
        {
            // A short read is passed on as it is. Zero bytes become AVERROR_EOF, since FFmpeg
            // expects an error code at the end and not 0; a read error ends the stream in the same
            // way.
            const size_t got = std::fread(buf, 1, static_cast<size_t>(bufSize), self->file);
            return got == 0 ? AVERROR_EOF : static_cast<int>(got);
        }
        const int64_t left = self->size - self->pos;
        if (left <= 0)
            return AVERROR_EOF;
        const int n = static_cast<int>(std::min<int64_t>(left, bufSize));
        std::memcpy(buf, self->data + self->pos, static_cast<size_t>(n));
        self->pos += n;
        return n;
    }

    static int64_t Seek(void* opaque, int64_t offset, int whence)
    {
        auto* self = static_cast<WMByteSource*>(opaque);
        // FFmpeg may add the force flag to whence; without it the comparisons below match.
        whence &= ~AVSEEK_FORCE;
        if (self->file)
        {
            // A size query must not move the reading position, so the position is noted, the end
            // measured and the position restored.
            if (whence == AVSEEK_SIZE)
            {
                const long here = std::ftell(self->file);
                if (here < 0 || std::fseek(self->file, 0, SEEK_END) != 0)
                    return -1;
                const long end = std::ftell(self->file);
                std::fseek(self->file, here, SEEK_SET);
                return end;
            }
            const int how = whence == SEEK_CUR ? SEEK_CUR : whence == SEEK_END ? SEEK_END : SEEK_SET;
            if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END)
                return -1;
            if (std::fseek(self->file, static_cast<long>(offset), how) != 0)
                return -1;
            return std::ftell(self->file);
        }
        int64_t target = 0;
        switch (whence)
        {
        case AVSEEK_SIZE:
            return self->size;
        case SEEK_SET:
            target = offset;
            break;
        case SEEK_CUR:
            // Tests the sum before making it, since signed overflow is undefined. A negative
            // offset cannot overflow here and is caught by the range check below.
            if (offset > std::numeric_limits<int64_t>::max() - self->pos)
                return -1;
            target = self->pos + offset;
            break;
        case SEEK_END:
            if (offset > std::numeric_limits<int64_t>::max() - self->size)
                return -1;
            target = self->size + offset;
            break;
        default:
            return -1;
        }
        // A target equal to size is allowed: it is the end, where the next Read reports
        // AVERROR_EOF. A refused seek leaves pos unchanged.
        if (target < 0 || target > self->size)
            return -1;
        self->pos = target;
        return target;
    }
};

uint64_t ReadLittle64(const uint8_t* p)
{
    uint64_t v = 0;
    // Goes from the highest byte down, so the result does not depend on the machine's byte order:
    // the bytes 2, 1 and six zeros give 0x0102, which is 258.
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// The ASF header's file properties object declares the whole file's size
// (0 for a broadcast). A file shorter than that was cut short: FFmpeg would
// play whatever pictures the cut left, so the reader refuses it instead.
// Layout: header object = GUID (16), size (u64), object count (u32), two
// reserved bytes; each child object = GUID (16), size (u64), body; the file
// properties body starts with the file id (16) and then the file size (u64).
bool IsCutShort(const uint8_t* bytes, size_t count, int64_t actualSize)
{
    static constexpr uint8_t kHeaderGuid[16] = {0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00,
        0xAA, 0x00, 0x62, 0xCE, 0x6C};
    static constexpr uint8_t kFilePropertiesGuid[16] = {0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11, 0x8E, 0xE4,
        0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65};
    constexpr size_t kHeaderHead = 30;
    constexpr size_t kObjectHead = 24;
    if (count < kHeaderHead || std::memcmp(bytes, kHeaderGuid, 16) != 0)
        return false; // not for this check to judge: the demuxer refuses it
    const uint64_t headerSize = ReadLittle64(bytes + 16);
    // The walk stays within both the declared header and the bytes at hand. If the file properties
    // object lies beyond them, the function returns false and the file is not refused here.
    const size_t end = static_cast<size_t>(std::min<uint64_t>(headerSize, count));
    size_t at = kHeaderHead;
    while (at + kObjectHead <= end)
    {
        const uint64_t objectSize = ReadLittle64(bytes + at + 16);
        // A size below the object's own head would stall the walk or send it into the middle of an
        // object, and one past the end would lead outside the buffer. The subtraction cannot wrap,
        // because the loop condition keeps at below end.
        if (objectSize < kObjectHead || objectSize > end - at)
            return false;
        if (std::memcmp(bytes + at, kFilePropertiesGuid, 16) == 0)
        {
            // The body must hold at least the 16-byte id and the 8-byte size. For an object at
            // offset 30 the declared size is read at 30 + 24 + 16 = 70.
            if (objectSize < kObjectHead + 24)
                return false;
            const uint64_t declared = ReadLittle64(bytes + at + kObjectHead + 16);
            // Extra bytes after the declared end are accepted; just a file shorter than declared
            // counts as cut.
            return declared != 0 && declared > static_cast<uint64_t>(actualSize);
        }
        at += static_cast<size_t>(objectSize);
    }
    return false;
}

// One picture in a buffer of its own, so it stays valid after the reader moves on or closes. The
// pointer given out by GetBufferAndLength lives as long as the sample.
class WMSample final : public INSSBuffer
{
public:
    // Not cleared: the conversion writes every byte.
    explicit WMSample(size_t size) : m_bytes(new uint8_t[size]), m_size(size) {}
    HRESULT GetBufferAndLength(uint8_t** buffer, uint32_t* length) override
    {
        if (buffer)
            *buffer = m_bytes.get();
        if (length)
            *length = static_cast<uint32_t>(m_size);
        return WM_S_OK;
    }
    uint8_t* Data() { return m_bytes.get(); }

private:
    std::unique_ptr<uint8_t[]> m_bytes;
    size_t m_size;
};

class WMOutputProps final : public IWMOutputMediaProps
{
public:
    explicit WMOutputProps(const VIDEOINFOHEADER& info) : m_info(info) {}
    // Works in two calls: a null type asks for the size, then the caller passes a block of at
    // least that size. A block that is too small gets the needed size back along with
    // E_INVALIDARG.
    HRESULT GetMediaType(WM_MEDIA_TYPE* type, uint32_t* size) override
    {
        if (!size)
            return E_POINTER;
        constexpr uint32_t kNeeded = sizeof(WM_MEDIA_TYPE) + sizeof(VIDEOINFOHEADER);
        if (!type)
        {
            *size = kNeeded;
            return WM_S_OK;
        }
        if (*size < kNeeded)
        {
            *size = kNeeded;
            return E_INVALIDARG;
        }
        WM_MEDIA_TYPE out;
        out.majortype = WMMEDIATYPE_Video;
        out.subtype = MEDIASUBTYPE_YV12;
        out.bFixedSizeSamples = true;
        out.bTemporalCompression = false;
        const int64_t w = m_info.bmiHeader.biWidth;
        const int64_t h = std::abs(static_cast<int64_t>(m_info.bmiHeader.biHeight));
        // A full luma plane plus two chroma planes with halves rounded down: 640x480 gives 307200
        // + 2 * 76800 = 460800, and 5x3 gives 15 + 2 * 2 * 1 = 19. GetNextSample and Convert use
        // the same sum and must stay in step with it.
        out.lSampleSize = static_cast<uint32_t>(w * h + 2 * (w / 2) * (h / 2));
        out.formattype = FORMAT_VideoInfo;
        out.cbFormat = sizeof(VIDEOINFOHEADER);
        auto* bytes = reinterpret_cast<uint8_t*>(type);
        // Points into the caller's own block, right behind the structure. The format is therefore
        // valid as long as that block, and copying the block elsewhere leaves the pointer aimed at
        // the old one.
        out.pbFormat = bytes + sizeof(WM_MEDIA_TYPE);
        std::memcpy(bytes, &out, sizeof(out));
        std::memcpy(bytes + sizeof(WM_MEDIA_TYPE), &m_info, sizeof(m_info));
        *size = kNeeded;
        return WM_S_OK;
    }

private:
    VIDEOINFOHEADER m_info;
};

class WMStreamConfig final : public IWMStreamConfig
{
public:
    WMStreamConfig(uint16_t number, WMGUID type) : m_number(number), m_type(type) {}
    HRESULT GetStreamNumber(uint16_t* number) override
    {
        if (!number)
            return E_POINTER;
        *number = m_number;
        return WM_S_OK;
    }
    HRESULT GetStreamType(WMGUID* type) override
    {
        if (!type)
            return E_POINTER;
        *type = m_type;
        return WM_S_OK;
    }

private:
    uint16_t m_number;
    WMGUID m_type;
};

// State of one stream. Its place in m_streams equals both FFmpeg's stream index and the output
// number, so entries must not be removed or reordered. The structure has no destructor: the reader
// frees codec itself.
struct StreamInfo
{
    uint16_t number = 0;
    WMGUID type = 0;
    // Video streams that decode to YV12 within the bounds.
    bool hasOutput = false;
    VIDEOINFOHEADER info;
    AVCodecContext* codec = nullptr;
    // flushed means the decoder has been told that no more packets come, though it may still hold
    // pictures. ended means nothing more will come out. SetRange clears both.
    bool flushed = false;
    bool ended = false;
};

// Holds its own copy of the stream list, so it remains usable after the reader has closed or
// opened another file.
class WMProfile final : public IWMProfile
{
public:
    explicit WMProfile(std::vector<std::pair<uint16_t, WMGUID>> streams) : m_streams(std::move(streams)) {}
    HRESULT GetStreamCount(uint32_t* count) override
    {
        if (!count)
            return E_POINTER;
        *count = static_cast<uint32_t>(m_streams.size());
        return WM_S_OK;
    }
    HRESULT GetStream(uint32_t index, IWMStreamConfig** config) override
    {
        if (!config)
            return E_POINTER;
        *config = nullptr;
        // A bad index leaves the caller's pointer null, not stale. On success the caller receives
        // a new object and has to release it.
        if (index >= m_streams.size())
            return E_INVALIDARG;
        *config = new WMStreamConfig(m_streams[index].first, m_streams[index].second);
        return WM_S_OK;
    }

private:
    std::vector<std::pair<uint16_t, WMGUID>> m_streams;
};

bool IsWindowsMediaVideo(AVCodecID id)
{
    return id == AV_CODEC_ID_WMV1 || id == AV_CODEC_ID_WMV2 || id == AV_CODEC_ID_WMV3 || id == AV_CODEC_ID_VC1;
}

void QuietWMLibraries()
{
    // A corrupt file is an expected input: its reports are not the program's.
    static const bool once = [] {
        // The level is global to FFmpeg, so this silences its log for the whole process and not
        // just for this reader.
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)once;
}

class WMSyncReader final : public IWMSyncReader
{
public:
    WMSyncReader() { QuietWMLibraries(); }
    ~WMSyncReader() override { Close(); }

    HRESULT Open(std::u16string_view gamePath) override
    {
        Close();
        // The path is resolved first; an empty result is treated like a file that cannot be
        // opened.
        const std::string path = ResolvePath(gamePath);
        std::FILE* file = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
        if (!file)
            return NS_E_FILE_OPEN_FAILED;
        m_source = std::make_unique<WMByteSource>();
        // From here the source owns the file, so each failure path in OpenSource closes it through
        // Close.
        m_source->file = file;
        return OpenSource();
    }

    HRESULT OpenMemory(const uint8_t* data, size_t size) override
    {
        Close();
        if (!data && size != 0)
            return E_POINTER;
        m_source = std::make_unique<WMByteSource>();
        m_source->data = data;
        m_source->size = static_cast<int64_t>(size);
        return OpenSource();
    }

    HRESULT Close() override
    {
        // The order follows who uses what: decoders, then the demuxer, then its I/O context, and
        // the byte source last because the I/O context holds a pointer to it. Pointers are nulled
        // on the way, so a second Close does nothing harmful.
        for (StreamInfo& stream : m_streams)
            avcodec_free_context(&stream.codec);
        m_streams.clear();
        if (m_format)
            avformat_close_input(&m_format);
        if (m_io)
        {
            // With custom I/O, avformat_close_input leaves this context alone, so it is freed
            // here. The buffer is taken from the context because FFmpeg may have replaced the one
            // first allocated.
            av_freep(&m_io->buffer);
            avio_context_free(&m_io);
        }
        av_packet_free(&m_packet);
        av_frame_free(&m_frame);
        sws_freeContext(m_scaler);
        m_scaler = nullptr;
        // av_image_alloc puts the planes in one block, so freeing the first pointer frees them
        // together. The zeroed size makes Convert allocate again.
        av_freep(&m_scratch[0]);
        m_scratchW = m_scratchH = 0;
        m_source.reset();
        m_readEnded = false;
        return WM_S_OK;
    }

    HRESULT QueryProfile(IWMProfile** profile) override
    {
        if (!profile)
            return E_POINTER;
        *profile = nullptr;
        if (!m_format)
            return E_FAIL;
        std::vector<std::pair<uint16_t, WMGUID>> list;
        // Streams that give no output are listed too; callers learn of that from
        // GetOutputFormatCount.
        for (const StreamInfo& stream : m_streams)
            list.emplace_back(stream.number, stream.type);
        *profile = new WMProfile(std::move(list));
        return WM_S_OK;
    }

    HRESULT GetOutputNumberForStream(uint16_t streamNumber, uint32_t* output) override
    {
        if (!output)
            return E_POINTER;
        // Outputs are numbered from 0 and streams from 1, so stream 2 is output 1. A stream
        // without a picture format still has an output number.
        for (size_t i = 0; i < m_streams.size(); ++i)
            if (m_streams[i].number == streamNumber)
            {
                *output = static_cast<uint32_t>(i);
                return WM_S_OK;
            }
        return NS_E_INVALID_STREAM;
    }

    HRESULT GetOutputFormatCount(uint32_t output, uint32_t* count) override
    {
        if (!count)
            return E_POINTER;
        if (output >= m_streams.size())
            return E_INVALIDARG;
        *count = m_streams[output].hasOutput ? 1 : 0;
        return WM_S_OK;
    }

    HRESULT GetOutputFormat(uint32_t output, uint32_t format, IWMOutputMediaProps** props) override
    {
        if (!props)
            return E_POINTER;
        *props = nullptr;
        if (output >= m_streams.size() || !m_streams[output].hasOutput || format != 0)
            return E_INVALIDARG;
        *props = new WMOutputProps(m_streams[output].info);
        return WM_S_OK;
    }

    HRESULT SetOutputProps(uint32_t output, IWMOutputMediaProps* props) override
    {
        // Each output has a single format, so there is nothing to choose and props is not examined
        // beyond the null test.
        if (output >= m_streams.size() || !m_streams[output].hasOutput || !props)
            return NS_E_INVALID_OUTPUT_FORMAT;
        return WM_S_OK;
    }

    HRESULT GetNextSample(uint16_t streamNumber, INSSBuffer** sample, uint64_t* sampleTime, uint64_t* duration,
        uint32_t* flags, uint32_t* output, uint16_t* streamOut) override
    {
        if (!sample)
            return E_POINTER;
        *sample = nullptr;
        size_t index = m_streams.size();
        for (size_t i = 0; i < m_streams.size(); ++i)
            if (m_streams[i].number == streamNumber)
                index = i;
        // Audio, unsupported video and streams whose trial decode failed have no codec and are
        // refused here.
        if (index == m_streams.size() || !m_streams[index].codec)
            return NS_E_INVALID_STREAM;
        StreamInfo& stream = m_streams[index];
        // The end of the file and a decoding error look the same to the caller. The stream stays
        // ended until SetRange is called.
        if (!ReceivePicture(index))
            return NS_E_NO_MORE_SAMPLES;

        const int32_t w = stream.info.bmiHeader.biWidth;
        const int32_t h = stream.info.bmiHeader.biHeight;
        auto* out = new WMSample(static_cast<size_t>(w) * h + 2 * static_cast<size_t>(w / 2) * (h / 2));
        // A picture that cannot be converted ends the stream, and the sample is released before
        // anyone else sees it.
        if (!Convert(*m_frame, w, h, out->Data()))
        {
            out->Release();
            stream.ended = true;
            return NS_E_NO_MORE_SAMPLES;
        }
        int64_t pts = m_frame->best_effort_timestamp;
        uint64_t time = 0;
        if (pts != AV_NOPTS_VALUE)
        {
            const AVStream* avStream = m_format->streams[index];
            // Times count from the stream's own start: with a time base of 1/1000, a start of 1000
            // and a timestamp of 3000, the result is 2000 ms, or 20,000,000 units. Negative
            // results become 0, and so does a missing timestamp.
            const int64_t t = av_rescale_q(pts - (avStream->start_time != AV_NOPTS_VALUE ? avStream->start_time : 0),
                avStream->time_base, kWMHundredNanoseconds);
            time = t > 0 ? static_cast<uint64_t>(t) : 0;
        }
        av_frame_unref(m_frame);
        *sample = out;
        if (sampleTime)
            *sampleTime = time;
        // The duration comes from the stream's frame rate and is the same for each picture,
        // whatever the gap to the next timestamp.
        if (duration)
            *duration = static_cast<uint64_t>(stream.info.AvgTimePerFrame);
        // Every picture handed out is whole: a player must not stop at the
        // first one the codec calls a delta frame.
        if (flags)
            *flags = WM_SF_CLEANPOINT;
        if (output)
            *output = static_cast<uint32_t>(index);
        if (streamOut)
            *streamOut = stream.number;
        return WM_S_OK;
    }

    HRESULT SetRange(uint64_t start, int64_t /*duration*/) override
    {
        if (!m_format)
            return E_FAIL;
        // Converts 100 ns units to FFmpeg's microseconds: 25,000,000 becomes 2,500,000. A very
        // large start becomes the maximum before the signed cast could turn it negative.
        const int64_t target = start > static_cast<uint64_t>(std::numeric_limits<int64_t>::max() / 10)
                                   ? std::numeric_limits<int64_t>::max()
                                   : av_rescale_q(static_cast<int64_t>(start), kWMHundredNanoseconds, AV_TIME_BASE_Q);
        // The target is also the upper limit, so the seek lands at or before it, where decoding
        // can begin. Pictures between that point and the start are not skipped: GetNextSample
        // returns them with their own times.
        int result = avformat_seek_file(m_format, -1, std::numeric_limits<int64_t>::min(), target, target, 0);
        if (result < 0)
            result = av_seek_frame(m_format, -1, target, AVSEEK_FLAG_BACKWARD);
        if (result < 0 && start == 0)
        {
            // Files without an index: back to the first data packet.
            result = avio_seek(m_format->pb, m_dataStart, SEEK_SET) < 0 ? -1 : 0;
            if (result == 0)
                avformat_flush(m_format);
        }
        // Decoders still hold pictures and references from the old position. They are flushed
        // whether or not the seek worked, and streams that had ended can be read again.
        for (StreamInfo& stream : m_streams)
        {
            if (stream.codec)
                avcodec_flush_buffers(stream.codec);
            stream.flushed = false;
            stream.ended = false;
        }
        m_readEnded = false;
        return result < 0 ? E_FAIL : WM_S_OK;
    }

private:
    HRESULT OpenSource()
    {
        // Checked before FFmpeg sees any of the data; the check leaves the source at its
        // beginning.
        if (SourceIsCutShort())
        {
            Close();
            return NS_E_FILE_OPEN_FAILED;
        }
        auto* buffer = static_cast<uint8_t*>(av_malloc(kWMIoBufferSize));
        m_io = buffer ? avio_alloc_context(buffer, kWMIoBufferSize, 0, m_source.get(), &WMByteSource::Read, nullptr,
                            &WMByteSource::Seek)
                      : nullptr;
        if (!m_io)
        {
            // Without a context the buffer still belongs to this function. Once m_io exists, Close
            // frees the buffer through it.
            av_free(buffer);
            Close();
            return E_OUTOFMEMORY;
        }
        m_format = avformat_alloc_context();
        if (!m_format)
        {
            Close();
            return E_OUTOFMEMORY;
        }
        m_format->pb = m_io;
        m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
        // These two limits bound how much avformat_find_stream_info reads and analyses, so opening
        // a large file stays quick.
        m_format->probesize = kWMProbeBytes;
        m_format->max_analyze_duration = kWMProbeSeconds * AV_TIME_BASE;
        AVDictionary* options = nullptr;
        // Windows Media files only: no other demuxer gets to read (or to
        // follow references to other files from) what a modder ships.
        av_dict_set(&options, "format_whitelist", "asf", 0);
        const AVInputFormat* asf = av_find_input_format("asf");
        int result = asf ? avformat_open_input(&m_format, nullptr, asf, &options) : -1;
        av_dict_free(&options);
        if (result < 0)
        {
            // avformat_open_input frees the context on failure.
            m_format = nullptr;
            Close();
            return NS_E_FILE_OPEN_FAILED;
        }
        if (avformat_find_stream_info(m_format, nullptr) < 0 || m_format->nb_streams > kWMMaxStreams)
        {
            Close();
            return NS_E_FILE_OPEN_FAILED;
        }
        m_dataStart = avio_tell(m_format->pb);
        m_packet = av_packet_alloc();
        m_frame = av_frame_alloc();
        if (!m_packet || !m_frame)
        {
            Close();
            return E_OUTOFMEMORY;
        }
        for (unsigned i = 0; i < m_format->nb_streams; ++i)
        {
            const AVStream* avStream = m_format->streams[i];
            StreamInfo stream;
            // The number is the position in FFmpeg's list plus one. Keeping i aligned with
            // m_streams lets packets be matched by stream_index.
            stream.number = static_cast<uint16_t>(i + 1);
            const AVCodecParameters* par = avStream->codecpar;
            if (par->codec_type == AVMEDIA_TYPE_VIDEO)
            {
                stream.type = WMMEDIATYPE_Video;
                SetUpVideo(*avStream, stream);
            }
            else if (par->codec_type == AVMEDIA_TYPE_AUDIO)
                stream.type = WMMEDIATYPE_Audio;
            // Streams of every kind are added, even those that are neither video nor audio and
            // keep type 0; leaving one out would shift the indices after it.
            m_streams.push_back(stream);
        }
        // A video stream is offered only when its first picture decodes (a
        // file cut after its header has none); then everything starts again
        // from the top, which also undoes the stream-info probe's reading.
        for (size_t i = 0; i < m_streams.size(); ++i)
        {
            if (!m_streams[i].codec)
                continue;
            // The trial of an earlier stream has used up packets and perhaps reached the end, so
            // each trial begins from the start.
            SetRange(0, 0);
            if (!ReceivePicture(i))
            {
                // The stream keeps its entry and its type, but without a codec GetNextSample
                // refuses it and the format count becomes 0.
                avcodec_free_context(&m_streams[i].codec);
                m_streams[i].hasOutput = false;
            }
            av_frame_unref(m_frame);
        }
        SetRange(0, 0);
        return WM_S_OK;
    }

    bool SourceIsCutShort()
    {
        constexpr int64_t kHeaderRead = 64 * 1024;
        if (!m_source->file)
            return IsCutShort(m_source->data, static_cast<size_t>(std::min(m_source->size, kHeaderRead)), m_source->size);
        std::vector<uint8_t> head(static_cast<size_t>(kHeaderRead));
        const size_t got = std::fread(head.data(), 1, head.size(), m_source->file);
        // Measures the whole file, not just the part read above. The rewind after it matters:
        // FFmpeg starts reading wherever the file stands.
        const int64_t size = WMByteSource::Seek(m_source.get(), 0, AVSEEK_SIZE);
        std::fseek(m_source->file, 0, SEEK_SET);
        return size >= 0 && IsCutShort(head.data(), got, size);
    }

    // Fills in the codec and the format together or leaves both unset. An early return is no
    // error: the file still opens and the stream is listed without an output.
    static void SetUpVideo(const AVStream& avStream, StreamInfo& stream)
    {
        const AVCodecParameters* par = avStream.codecpar;
        if (!IsWindowsMediaVideo(par->codec_id))
            return;
        if (par->width < kWMMinVideoSize || par->width > kWMMaxVideoSize || par->height < kWMMinVideoSize ||
            par->height > kWMMaxVideoSize)
            return;
        // The average rate is preferred, with r_frame_rate as the substitute. A stream with
        // neither is given no output, since its picture duration could not be worked out.
        AVRational rate = avStream.avg_frame_rate;
        if (rate.num <= 0 || rate.den <= 0)
            rate = avStream.r_frame_rate;
        if (rate.num <= 0 || rate.den <= 0)
            return;
        const double fps = static_cast<double>(rate.num) / rate.den;
        if (!std::isfinite(fps) || fps <= 0.0)
            return;
        // Picture duration in 100 ns units: 25 pictures a second give 400,000, and 30000/1001
        // gives 333,667 after rounding. The test below is written so that a NaN fails it as well,
        // and it keeps the later cast to int64_t in range.
        const double perFrame = std::round(10000000.0 / fps);
        if (!(perFrame >= 1.0) || perFrame > 1e15)
            return;
        const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
        if (!decoder)
            return;
        AVCodecContext* codec = avcodec_alloc_context3(decoder);
        if (!codec)
            return;
        // One thread keeps decoding on the caller's thread and avoids the extra picture delay of
        // frame threading.
        codec->thread_count = 1;
        if (avcodec_parameters_to_context(codec, par) < 0 || avcodec_open2(codec, decoder, nullptr) < 0)
        {
            avcodec_free_context(&codec);
            return;
        }
        stream.codec = codec;
        stream.hasOutput = true;
        stream.info.AvgTimePerFrame = static_cast<int64_t>(perFrame);
        stream.info.bmiHeader.biWidth = par->width;
        stream.info.bmiHeader.biHeight = par->height;
        stream.info.bmiHeader.biCompression = MEDIASUBTYPE_YV12;
        stream.info.bmiHeader.biSizeImage = static_cast<uint32_t>(
            par->width * par->height + 2 * (par->width / 2) * (par->height / 2));
        stream.info.rcSource = {0, 0, par->width, par->height};
        stream.info.rcTarget = stream.info.rcSource;
    }

    // Feeds the stream's decoder until it gives a picture; false at the end
    // of the file or after an error (which ends the stream the same way).
    bool ReceivePicture(size_t index)
    {
        StreamInfo& stream = m_streams[index];
        if (stream.ended)
            return false;
        for (;;)
        {
            // Asks for a picture before sending more, because one packet may yield several or
            // none. EAGAIN means the decoder wants input; any other error, the final end included,
            // ends the stream.
            const int got = avcodec_receive_frame(stream.codec, m_frame);
            if (got == 0)
                return true;
            if (got != AVERROR(EAGAIN))
            {
                stream.ended = true;
                return false;
            }
            // The decoder was already told that the input is over, so there is nothing left to
            // give it.
            if (stream.flushed)
            {
                stream.ended = true;
                return false;
            }
            if (m_readEnded || av_read_frame(m_format, m_packet) < 0)
            {
                // m_readEnded belongs to the file and flushed to the stream, so each decoder gets
                // its own null packet. That packet makes it give up the pictures it still holds
                // back, which the next rounds of the loop collect. A read error counts as the end
                // of the file.
                m_readEnded = true;
                stream.flushed = true;
                if (avcodec_send_packet(stream.codec, nullptr) < 0)
                {
                    stream.ended = true;
                    return false;
                }
                continue;
            }
            // Packets of other streams are dropped, not queued. To read a second stream from its
            // start, call SetRange first.
            if (m_packet->stream_index == static_cast<int>(index))
            {
                const int sent = avcodec_send_packet(stream.codec, m_packet);
                av_packet_unref(m_packet);
                if (sent < 0 && sent != AVERROR(EAGAIN))
                {
                    stream.ended = true;
                    return false;
                }
            }
            else
                av_packet_unref(m_packet);
        }
    }

    // Scales the picture to the stream's size as planar 4:2:0 into scratch
    // planes, then packs Y, V, U with the halves rounded down.
    bool Convert(const AVFrame& frame, int32_t w, int32_t h, uint8_t* out)
    {
        if (frame.width <= 0 || frame.height <= 0 || frame.width > kWMMaxVideoSize ||
            frame.height > kWMMaxVideoSize || frame.format < 0)
            return false;
        // Reuses the scaler while sizes and format stay the same and replaces it when a picture
        // differs, as can happen in the middle of a stream.
        m_scaler = sws_getCachedContext(m_scaler, frame.width, frame.height,
            static_cast<AVPixelFormat>(frame.format), w, h, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr,
            nullptr);
        if (!m_scaler)
            return false;
        const size_t cw = static_cast<size_t>(w / 2);
        const size_t ch = static_cast<size_t>(h / 2);
        uint8_t* y = out;
        // V comes before U, the order of YV12. For 640x480 V starts at 307200 and U at 384000; for
        // 5x3 they start at 15 and 17.
        uint8_t* v = out + static_cast<size_t>(w) * h;
        uint8_t* u = v + cw * ch;
        // A picture of the stream's size and format with even sides is a
        // plain row copy into the packed planes. Any other goes through
        // scratch planes: odd sides would give the chroma rows a byte more
        // than the packing keeps, and scaling may write past a row's end.
        if (frame.width == w && frame.height == h && frame.format == AV_PIX_FMT_YUV420P && w % 2 == 0 &&
            h % 2 == 0)
        {
            // The scaler expects Y, U, V, so the pointers are passed in that order although V lies
            // first in memory.
            uint8_t* planes[4] = {y, u, v, nullptr};
            const int pitches[4] = {w, w / 2, w / 2, 0};
            return sws_scale(m_scaler, frame.data, frame.linesize, 0, frame.height, planes, pitches) == h;
        }
        // The scratch planes are kept between pictures and allocated again when the size changes.
        // The old block is freed first, and a failed allocation resets the size so that the next
        // call tries again.
        if (m_scratchW != w || m_scratchH != h)
        {
            av_freep(&m_scratch[0]);
            if (av_image_alloc(m_scratch, m_scratchPitch, w, h, AV_PIX_FMT_YUV420P, 32) < 0)
            {
                m_scratchW = m_scratchH = 0;
                return false;
            }
            m_scratchW = w;
            m_scratchH = h;
        }
        if (sws_scale(m_scaler, frame.data, frame.linesize, 0, frame.height, m_scratch, m_scratchPitch) != h)
            return false;
        // Scratch rows are padded to a multiple of 32 bytes while packed rows have no gap, so each
        // row is copied on its own. At 5x3 the scaler makes 3x2 chroma planes, of which the first
        // 2 bytes of the first row are kept.
        for (int32_t row = 0; row < h; ++row)
            std::memcpy(y + static_cast<size_t>(row) * w, m_scratch[0] + static_cast<ptrdiff_t>(row) * m_scratchPitch[0],
                static_cast<size_t>(w));
        for (size_t row = 0; row < ch; ++row)
        {
            std::memcpy(u + row * cw, m_scratch[1] + static_cast<ptrdiff_t>(row) * m_scratchPitch[1], cw);
            std::memcpy(v + row * cw, m_scratch[2] + static_cast<ptrdiff_t>(row) * m_scratchPitch[2], cw);
        }
        return true;
    }

    std::unique_ptr<WMByteSource> m_source;
    AVIOContext* m_io = nullptr;
    AVFormatContext* m_format = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    SwsContext* m_scaler = nullptr;
    uint8_t* m_scratch[4] = {};
    int m_scratchPitch[4] = {};
    int32_t m_scratchW = 0;
    int32_t m_scratchH = 0;
    int64_t m_dataStart = 0;
    bool m_readEnded = false;
    std::vector<StreamInfo> m_streams;
};

} // namespace

// The certificate and rights are ignored. The caller receives a reader with nothing open and gives
// it back through Release, whose last call also closes the file.
HRESULT WMCreateSyncReader(void* /*certificate*/, uint32_t /*rights*/, IWMSyncReader** reader)
{
    if (!reader)
        return E_POINTER;
    *reader = new WMSyncReader();
    return WM_S_OK;
}

} // namespace platform
