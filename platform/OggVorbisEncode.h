#pragma once
// Encodes 16-bit samples into an Ogg Vorbis stream in memory, for the tools
// that write the sample game's music and for tests that need a stream.
// Header-only, so the game itself does not link the encoder: each program
// that includes it links libvorbisenc.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform
{

// `interleaved`: frames of `channels` samples each. Zero frames give a stream
// with headers only; an encoder that refuses the settings gives no bytes.
// The same input, quality and serial number give the same bytes.
inline std::vector<uint8_t> EncodeOggVorbis(const std::vector<int16_t>& interleaved, int channels, int rate,
                                            float quality, int serial)
{
    std::vector<uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (channels <= 0 || vorbis_encode_init_vbr(&info, channels, rate, quality) != 0)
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
    ogg_stream_init(&stream, serial);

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
    // The audio starts on a page of its own, as decoders expect.
    while (ogg_stream_flush(&stream, &page) != 0)
        append(page);

    // The samples in chunks, then the end of the stream, each drained into pages.
    const size_t frames = interleaved.size() / static_cast<size_t>(channels);
    constexpr size_t kChunk = 4096;
    size_t done = 0;
    bool last = false;
    while (!last)
    {
        const size_t count = std::min(kChunk, frames - done);
        if (count == 0)
        {
            vorbis_analysis_wrote(&dsp, 0);
            last = true;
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
                    append(page);
            }
        }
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

} // namespace platform
