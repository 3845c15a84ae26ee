/*
 * Builds a clip in memory: it opens the encoders asked for, writes the header, sends the video
 * frames and then the audio frames, and ends with the trailer. One flag, ok, carries any failure
 * forward, so that later stages are skipped while the cleanup at the end still runs. Drain takes
 * the packets from an encoder to the muxer, whose output callbacks fill the Sink. Both streams
 * have to exist before the header is written, and each encoder is flushed before the trailer.
 */
#pragma once
// Encodes the small clip the video tests play, with the same libraries the
// reader decodes with: WMV2 video in an ASF container, each frame filled with
// one grey level (8 × its index), optionally with a WMA2 audio stream; or an
// audio-only file. Header-only, like the Vorbis test encoder: the test
// programs that use it link FFmpeg themselves.
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/WmvEncode.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace testvideo
{

// The number of frames over fps gives the length, by default 30 / 25 = 1.2 seconds, and it sets
// the length of the audio too, even without video. Use even sizes, because the chroma planes are
// filled as width / 2 by height / 2.
struct ClipOptions
{
    int width = 64;
    int height = 48;
    int frames = 30;
    int fps = 25;
    bool withVideo = true;
    bool withAudio = false;
    // Frames between key frames: the clip has delta frames between them.
    int gop = 10;
    // A moving gradient with some noise in place of the flat grey, so that
    // decoding costs what a real picture costs (benchmarks).
    bool textured = false;
    // The chroma of the flat pictures: grey by default.
    int u = 128;
    int v = 128;
};

namespace detail
{
// The in-memory output and the packet drain are the sample tool's own.
using platform::wmvdetail::Drain;
using platform::wmvdetail::Sink;
} // namespace detail

// The clip's bytes; empty when the libraries refuse (the test then fails).
inline std::vector<uint8_t> EncodeClip(const ClipOptions& options = {})
{
    // This sets the log level of the library for the whole process, and it stays that way after
    // the call.
    av_log_set_level(AV_LOG_QUIET);
    detail::Sink sink;
    std::vector<uint8_t> result;
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, "asf", nullptr) < 0 || !format)
        return result;
    auto* ioBuffer = static_cast<uint8_t*>(av_malloc(4096));
    // The context keeps a pointer to sink, so sink has to live until the context is freed. The
    // seek callback lets the muxer return to the header and complete it once the sizes are known.
    format->pb = avio_alloc_context(ioBuffer, 4096, 1, &sink, nullptr, &detail::Sink::Write, &detail::Sink::Seek);
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    bool ok = format->pb && packet && frame;

    if (ok && options.withVideo)
    {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMV2);
        video = codec ? avcodec_alloc_context3(codec) : nullptr;
        ok = video != nullptr;
        if (ok)
        {
            video->width = options.width;
            video->height = options.height;
            video->pix_fmt = AV_PIX_FMT_YUV420P;
            // One tick is one frame, so the frame index serves directly as the time stamp.
            video->time_base = AVRational{1, options.fps};
            video->framerate = AVRational{options.fps, 1};
            video->gop_size = options.gop;
            // Asks for a fixed quantiser in place of a bit rate. FF_QP2LAMBDA converts the
            // quantiser 2 to the units the library expects.
            video->flags |= AV_CODEC_FLAG_QSCALE;
            video->global_quality = FF_QP2LAMBDA * 2;
            // Has to be set before the encoder is opened, since opening it decides whether the
            // codec's header data goes to the container or into the packets.
            if (format->oformat->flags & AVFMT_GLOBALHEADER)
                video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
            ok = avcodec_open2(video, codec, nullptr) >= 0;
            videoStream = ok ? avformat_new_stream(format, nullptr) : nullptr;
            // Copied only after opening, which is when the encoder has filled in its header data.
            ok = videoStream && avcodec_parameters_from_context(videoStream->codecpar, video) >= 0;
            if (ok)
            {
                // Only a proposal: writing the header may replace it with a time base that suits
                // the container.
                videoStream->time_base = video->time_base;
                videoStream->avg_frame_rate = video->framerate;
            }
        }
    }
    if (ok && options.withAudio)
    {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_WMAV2);
        audio = codec ? avcodec_alloc_context3(codec) : nullptr;
        ok = audio != nullptr;
        if (ok)
        {
            audio->sample_fmt = AV_SAMPLE_FMT_FLTP;
            audio->sample_rate = 22050;
            av_channel_layout_default(&audio->ch_layout, 1);
            audio->bit_rate = 32000;
            // One tick is one sample, so the audio time stamps count samples.
            audio->time_base = AVRational{1, 22050};
            if (format->oformat->flags & AVFMT_GLOBALHEADER)
                audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
            ok = avcodec_open2(audio, codec, nullptr) >= 0;
            audioStream = ok ? avformat_new_stream(format, nullptr) : nullptr;
            ok = audioStream && avcodec_parameters_from_context(audioStream->codecpar, audio) >= 0;
            if (ok)
                audioStream->time_base = audio->time_base;
        }
    }
    ok = ok && avformat_write_header(format, nullptr) >= 0;

    if (ok && video)
    {
        for (int i = 0; ok && i < options.frames; ++i)
        {
            // Drops the last buffer instead of writing over it, as the encoder may still hold a
            // reference to it. It also resets the fields, so format and size are set again for
            // each frame.
            av_frame_unref(frame);
            frame->format = AV_PIX_FMT_YUV420P;
            frame->width = options.width;
            frame->height = options.height;
            ok = av_frame_get_buffer(frame, 0) >= 0;
            if (!ok)
                break;
            // The level wraps after 32 frames: frame 31 has 248 and frame 32 has 0 again.
            const int grey = (8 * i) & 0xFF;
            // Filled row by row, because linesize can be larger than the width.
            for (int y = 0; y < options.height; ++y)
                std::memset(frame->data[0] + y * frame->linesize[0], grey, static_cast<size_t>(options.width));
            for (int y = 0; y < options.height / 2; ++y)
            {
                std::memset(frame->data[1] + y * frame->linesize[1], options.u, static_cast<size_t>(options.width / 2));
                std::memset(frame->data[2] + y * frame->linesize[2], options.v, static_cast<size_t>(options.width / 2));
            }
            if (options.textured)
            {
                // Seeded from the frame index, so the pictures differ from frame to frame but are
                // the same in each run.
                uint32_t noise = 12345u + static_cast<uint32_t>(i);
                for (int y = 0; y < options.height; ++y)
                    for (int x = 0; x < options.width; ++x)
                    {
                        noise = noise * 1664525u + 1013904223u;
                        // The top four bits add 0 to 15 to the gradient. With x = 8, y = 4 and i =
                        // 1 the gradient is 16 / 4 = 4, so the pixel lies between 4 and 19.
                        frame->data[0][y * frame->linesize[0] + x] =
                            static_cast<uint8_t>((x + y + 4 * i) / 4 + (noise >> 28));
                    }
                for (int y = 0; y < options.height / 2; ++y)
                    for (int x = 0; x < options.width / 2; ++x)
                    {
                        frame->data[1][y * frame->linesize[1] + x] = static_cast<uint8_t>(64 + (x + 2 * i) / 8);
                        frame->data[2][y * frame->linesize[2] + x] = static_cast<uint8_t>(64 + (y + 2 * i) / 8);
                    }
            }
            frame->pts = i;
            // With a fixed quantiser the encoder takes the quality from the frame, so it is set
            // here as well as on the context.
            frame->quality = FF_QP2LAMBDA * 2;
            // Drained after each frame, because an encoder can refuse more input until its
            // finished packets are taken.
            ok = avcodec_send_frame(video, frame) >= 0 && detail::Drain(video, format, videoStream, packet);
        }
        // The null frame ends the input and makes the encoder give out the packets it was holding
        // back.
        ok = ok && avcodec_send_frame(video, nullptr) >= 0 && detail::Drain(video, format, videoStream, packet);
    }
    if (ok && audio)
    {
        // A frame_size of 0 means that the encoder accepts any length, and 1024 is used then.
        const int samples = audio->frame_size > 0 ? audio->frame_size : 1024;
        // By default 22050 * 30 / 25 = 26460 samples. Only whole frames are sent, so with 1024
        // samples each that makes 26 frames, or 26624 samples.
        const int total = audio->sample_rate * options.frames / options.fps;
        for (int at = 0; ok && at < total; at += samples)
        {
            av_frame_unref(frame);
            frame->format = audio->sample_fmt;
            frame->nb_samples = samples;
            frame->sample_rate = audio->sample_rate;
            ok = av_channel_layout_copy(&frame->ch_layout, &audio->ch_layout) >= 0 &&
                 av_frame_get_buffer(frame, 0) >= 0;
            if (!ok)
                break;
            // The format is planar, with one plane for each channel, and zero floats are silence.
            for (int c = 0; c < audio->ch_layout.nb_channels; ++c)
                std::memset(frame->data[c], 0, sizeof(float) * static_cast<size_t>(samples));
            frame->pts = at;
            ok = avcodec_send_frame(audio, frame) >= 0 && detail::Drain(audio, format, audioStream, packet);
        }
        ok = ok && avcodec_send_frame(audio, nullptr) >= 0 && detail::Drain(audio, format, audioStream, packet);
    }
    ok = ok && av_write_trailer(format) >= 0;
    if (format->pb)
    {
        // Pushes the bytes still in the buffer to the sink before they are taken from it below.
        avio_flush(format->pb);
        // Freed through the context, not through ioBuffer, because the library may have replaced
        // the buffer in the meantime. Freeing the context does not free it.
        av_freep(&format->pb->buffer);
        avio_context_free(&format->pb);
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    avformat_free_context(format);
    // After a failure the sink may hold part of a file; it is dropped, so that the caller gets
    // either a whole clip or nothing.
    if (ok)
        result = std::move(sink.bytes);
    return result;
}

} // namespace testvideo
