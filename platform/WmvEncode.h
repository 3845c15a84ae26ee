#pragma once
// Encodes pictures into a WMV2 video in an ASF container in memory, the form
// the game's video reader plays, for the tool that writes the sample game's
// videos. Header-only, so the game itself does not link the encoders: each
// program that includes it links FFmpeg.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace platform
{

// One picture in 4:2:0: the luma plane is width x height, the two chroma
// planes half that each way. Row r of a plane starts at r times its pitch.
struct SWmvPicture
{
    uint8_t* planes[3];
    int pitches[3];
};

namespace wmvdetail
{
struct Sink
{
    std::vector<uint8_t> bytes;
    int64_t pos = 0;

    static int Write(void* opaque, uint8_t* buf, int size)
    {
        auto* self = static_cast<Sink*>(opaque);
        if (size <= 0)
            return 0;
        const size_t end = static_cast<size_t>(self->pos) + static_cast<size_t>(size);
        if (end > self->bytes.size())
            self->bytes.resize(end);
        std::memcpy(self->bytes.data() + self->pos, buf, static_cast<size_t>(size));
        self->pos = static_cast<int64_t>(end);
        return size;
    }
    static int64_t Seek(void* opaque, int64_t offset, int whence)
    {
        auto* self = static_cast<Sink*>(opaque);
        whence &= ~AVSEEK_FORCE;
        if (whence == AVSEEK_SIZE)
            return static_cast<int64_t>(self->bytes.size());
        const int64_t target = whence == SEEK_SET   ? offset
                               : whence == SEEK_CUR ? self->pos + offset
                               : whence == SEEK_END ? static_cast<int64_t>(self->bytes.size()) + offset
                                                    : -1;
        if (target < 0)
            return -1;
        self->pos = target;
        return target;
    }
};

inline bool Drain(AVCodecContext* codec, AVFormatContext* format, AVStream* stream, AVPacket* packet)
{
    for (;;)
    {
        const int got = avcodec_receive_packet(codec, packet);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return true;
        if (got < 0)
            return false;
        av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
        packet->stream_index = stream->index;
        if (av_interleaved_write_frame(format, packet) < 0)
            return false;
    }
}
} // namespace wmvdetail

// `draw` fills picture k of `frames` (k from 0). Even sizes only; a key frame
// every `keyInterval` pictures. The encoders run bit-exact on one thread, so
// the same pictures give the same bytes. Empty when the libraries refuse.
inline std::vector<uint8_t> EncodeWmv(int width, int height, int fps, int frames, int keyInterval,
                                      const std::function<void(int, const SWmvPicture&)>& draw)
{
    std::vector<uint8_t> result;
    if (width <= 0 || height <= 0 || (width | height) & 1 || fps <= 0 || frames <= 0)
        return result;
    av_log_set_level(AV_LOG_QUIET);
    wmvdetail::Sink sink;
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, "asf", nullptr) < 0 || format == nullptr)
        return result;
    format->flags |= AVFMT_FLAG_BITEXACT;
    auto* ioBuffer = static_cast<uint8_t*>(av_malloc(4096));
    format->pb = ioBuffer != nullptr ? avio_alloc_context(ioBuffer, 4096, 1, &sink, nullptr, &wmvdetail::Sink::Write,
                                                          &wmvdetail::Sink::Seek)
                                     : nullptr;
    if (format->pb == nullptr)
        av_free(ioBuffer);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMV2);
    AVCodecContext* video = codec != nullptr ? avcodec_alloc_context3(codec) : nullptr;
    AVStream* stream = nullptr;
    bool ok = format->pb != nullptr && packet != nullptr && frame != nullptr && video != nullptr;
    if (ok)
    {
        video->width = width;
        video->height = height;
        video->pix_fmt = AV_PIX_FMT_YUV420P;
        video->time_base = AVRational{1, fps};
        video->framerate = AVRational{fps, 1};
        video->gop_size = keyInterval;
        video->thread_count = 1;
        video->flags |= AV_CODEC_FLAG_QSCALE | AV_CODEC_FLAG_BITEXACT;
        video->global_quality = FF_QP2LAMBDA * 6;
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = avcodec_open2(video, codec, nullptr) >= 0;
        stream = ok ? avformat_new_stream(format, nullptr) : nullptr;
        ok = stream != nullptr && avcodec_parameters_from_context(stream->codecpar, video) >= 0;
        if (ok)
        {
            stream->time_base = video->time_base;
            stream->avg_frame_rate = video->framerate;
        }
    }
    ok = ok && avformat_write_header(format, nullptr) >= 0;
    for (int k = 0; ok && k < frames; ++k)
    {
        av_frame_unref(frame);
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = width;
        frame->height = height;
        ok = av_frame_get_buffer(frame, 0) >= 0;
        if (!ok)
            break;
        draw(k, SWmvPicture{{frame->data[0], frame->data[1], frame->data[2]},
                            {frame->linesize[0], frame->linesize[1], frame->linesize[2]}});
        frame->pts = k;
        frame->quality = video->global_quality;
        ok = avcodec_send_frame(video, frame) >= 0 && wmvdetail::Drain(video, format, stream, packet);
    }
    ok = ok && avcodec_send_frame(video, nullptr) >= 0 && wmvdetail::Drain(video, format, stream, packet);
    ok = ok && av_write_trailer(format) >= 0;
    if (format->pb != nullptr)
    {
        avio_flush(format->pb);
        av_freep(&format->pb->buffer);
        avio_context_free(&format->pb);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avformat_free_context(format);
    if (ok)
        result = std::move(sink.bytes);
    return result;
}

} // namespace platform
