/*
 * Runs a clip held in memory through FFmpeg's demuxer, decoder and scaler, each picture
 * overwriting the last in one packed buffer. The constructor opens everything once; DecodeAll can
 * then be repeated, since it first seeks back and resets the decoder. Bytes flow from the caller's
 * vector through the SReferenceSource callbacks to the demuxer, packets of the chosen video stream
 * go to the decoder, and Drain converts the frames that come out. A failed opening drops the
 * state, and a null state is what the public methods test for.
 */
#include "bench/platform/WMVDecodeReference.h"

#include "tests/platform/VideoTestEncoder.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace
{
struct SReferenceSource
{
    const std::vector<uint8_t>* bytes = nullptr;
    int64_t pos = 0;

    static int Read(void* opaque, uint8_t* buf, int size)
    {
        auto* self = static_cast<SReferenceSource*>(opaque);
        // With 1000 bytes, pos at 900 and a request for 32768, this call returns 100 and the next
        // one AVERROR_EOF; FFmpeg expects that code at the end, not 0.
        const int64_t left = static_cast<int64_t>(self->bytes->size()) - self->pos;
        if (left <= 0)
            return AVERROR_EOF;
        const int n = static_cast<int>(left < size ? left : size);
        std::memcpy(buf, self->bytes->data() + self->pos, static_cast<size_t>(n));
        self->pos += n;
        return n;
    }
    static int64_t Seek(void* opaque, int64_t offset, int whence)
    {
        auto* self = static_cast<SReferenceSource*>(opaque);
        const int64_t size = static_cast<int64_t>(self->bytes->size());
        // AVSEEK_FORCE is a flag that may be mixed into whence, so it is cleared before the
        // comparisons. AVSEEK_SIZE asks for the total length and must not move pos.
        whence &= ~AVSEEK_FORCE;
        if (whence == AVSEEK_SIZE)
            return size;
        const int64_t target = whence == SEEK_SET ? offset : whence == SEEK_CUR ? self->pos + offset : size + offset;
        // A target equal to size is valid: the next Read then reports the end.
        if (target < 0 || target > size)
            return -1;
        self->pos = target;
        return target;
    }
};
} // namespace

struct WMVDecodeReference::SState
{
    // The I/O context keeps a pointer to this member, so the state must stay at one address once
    // opened.
    SReferenceSource source;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> picture;

    // Also runs after an opening that stopped halfway, so any pointer may still be null. The
    // format is closed before the I/O context it reads through.
    ~SState()
    {
        sws_freeContext(scaler);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        if (io)
        {
            // Custom I/O is left to its creator to free. The buffer is taken from io because
            // FFmpeg may have replaced the one first allocated.
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
        av_packet_free(&packet);
        av_frame_free(&frame);
    }

    bool Open(const std::vector<uint8_t>& clip)
    {
        source.bytes = &clip;
        constexpr int kBuffer = 32 * 1024;
        auto* buffer = static_cast<uint8_t*>(av_malloc(kBuffer));
        io = buffer ? avio_alloc_context(buffer, kBuffer, 0, &source, &SReferenceSource::Read, nullptr,
                                         &SReferenceSource::Seek)
                    : nullptr;
        format = avformat_alloc_context();
        if (!io || !format)
            return false;
        format->pb = io;
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        // Input comes through pb, so there is no file name, and naming the ASF demuxer skips
        // format probing.
        if (avformat_open_input(&format, nullptr, av_find_input_format("asf"), nullptr) < 0)
        {
            // On failure avformat_open_input has already freed the context, so the destructor must
            // not see it again.
            format = nullptr;
            return false;
        }
        if (avformat_find_stream_info(format, nullptr) < 0)
            return false;
        stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (stream < 0)
            return false;
        const AVCodecParameters* par = format->streams[stream]->codecpar;
        const AVCodec* decoder = avcodec_find_decoder(par->codec_id);
        codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
        if (!codec)
            return false;
        // One thread, as the reader decodes.
        codec->thread_count = 1;
        if (avcodec_parameters_to_context(codec, par) < 0 || avcodec_open2(codec, decoder, nullptr) < 0)
            return false;
        width = par->width;
        height = par->height;
        // One full-size luma plane and two chroma planes of half the width and height: 64 x 48
        // needs 3072 + 2 * 768 = 4608 bytes.
        picture.resize(static_cast<size_t>(width) * height + 2 * static_cast<size_t>(width / 2) * (height / 2));
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        return packet && frame;
    }

    // Straight into the packed buffer: Y, then V, then U.
    void Convert()
    {
        // Reuses the scaler while the frame's size and format stay the same and replaces it when
        // they change.
        scaler = sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                      width, height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
        uint8_t* y = picture.data();
        uint8_t* v = y + static_cast<size_t>(width) * height;
        uint8_t* u = v + static_cast<size_t>(width / 2) * (height / 2);
        // FFmpeg takes the planes as Y, U, V; the V-before-U order in memory comes from the
        // pointers alone.
        uint8_t* planes[4] = {y, u, v, nullptr};
        const int pitches[4] = {width, width / 2, width / 2, 0};
        sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, pitches);
    }

    // Takes frames until the decoder wants more input, has ended or fails; one packet may yield
    // none or several.
    int32_t Drain()
    {
        int32_t count = 0;
        while (avcodec_receive_frame(codec, frame) == 0)
        {
            Convert();
            av_frame_unref(frame);
            ++count;
        }
        return count;
    }
};

WMVDecodeReference::WMVDecodeReference(const std::vector<uint8_t>& clip) : m_state(std::make_unique<SState>())
{
    // This setting applies to the whole process, not just to this object.
    av_log_set_level(AV_LOG_QUIET);
    if (!m_state->Open(clip))
        m_state.reset();
}

// Defined here because unique_ptr needs the complete SState to delete it.
WMVDecodeReference::~WMVDecodeReference() = default;

bool WMVDecodeReference::IsOpen() const
{
    return m_state != nullptr;
}

int32_t WMVDecodeReference::DecodeAll()
{
    if (!m_state)
        return 0;
    SState& s = *m_state;
    // Stream -1 with an upper limit of 0 asks for a position no later than time 0.
    avformat_seek_file(s.format, -1, INT64_MIN, 0, 0, 0);
    // Needed for a second pass: the null packet below leaves the decoder at its end, and it takes
    // no new packets until flushed.
    avcodec_flush_buffers(s.codec);
    int32_t count = 0;
    while (av_read_frame(s.format, s.packet) >= 0)
    {
        if (s.packet->stream_index == s.stream)
            avcodec_send_packet(s.codec, s.packet);
        // Packets of other streams hold references too, so each one read is released.
        av_packet_unref(s.packet);
        count += s.Drain();
    }
    // A null packet tells the decoder that no input follows, so the last Drain gets the pictures
    // it was still holding back.
    avcodec_send_packet(s.codec, nullptr);
    count += s.Drain();
    return count;
}

// The reference shows the last converted picture and changes with the next DecodeAll; without an
// open clip it is an empty vector.
const std::vector<uint8_t>& WMVDecodeReference::Picture() const
{
    static const std::vector<uint8_t> none;
    return m_state ? m_state->picture : none;
}

std::vector<uint8_t> EncodeTexturedBenchClip(int32_t width, int32_t height, int32_t frames)
{
    testvideo::ClipOptions options;
    options.width = width;
    options.height = height;
    options.frames = frames;
    options.textured = true;
    return testvideo::EncodeClip(options);
}
