#pragma once
// Makes Ogg Vorbis files in memory for tests and benchmarks, so that no
// sample file has to be shipped. Header-only: each test program that needs it
// links libvorbisenc.
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace testsupport
{

// Encodes interleaved 16-bit frames; zero frames give a stream with headers only.
inline std::vector<uint8_t> EncodeVorbis(const std::vector<int16_t>& interleaved, int channels, int rate,
                                         float quality = 0.4f)
{
    std::vector<uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0)
    {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    auto append = [&out](const ogg_page& page) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0)
        append(page);

    const size_t frames = channels > 0 ? interleaved.size() / static_cast<size_t>(channels) : 0;
    constexpr size_t kChunk = 4096;
    size_t done = 0;
    bool ended = false;
    while (!ended)
    {
        const size_t count = std::min(kChunk, frames - done);
        if (count == 0)
        {
            vorbis_analysis_wrote(&dsp, 0);
        }
        else
        {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (size_t f = 0; f < count; ++f)
                for (int c = 0; c < channels; ++c)
                    buffer[c][f] = static_cast<float>(interleaved[(done + f) * channels + c]) / 32768.0f;
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            done += count;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0)
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                {
                    append(page);
                    if (ogg_page_eos(&page))
                        ended = true;
                }
            }
        }
        if (count == 0)
            ended = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        append(page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// A sine of the given frequency and amplitude on every channel.
inline std::vector<int16_t> MakeSine(int channels, int rate, int frames, double frequency, double amplitude)
{
    std::vector<int16_t> samples(static_cast<size_t>(frames) * channels);
    for (int f = 0; f < frames; ++f)
    {
        const double value = amplitude * std::sin(2.0 * M_PI * frequency * f / rate);
        for (int c = 0; c < channels; ++c)
            samples[static_cast<size_t>(f) * channels + c] = static_cast<int16_t>(std::lround(value));
    }
    return samples;
}

} // namespace testsupport
