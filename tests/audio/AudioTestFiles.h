#pragma once
// RIFF WAVE files written by the tests themselves, field by field, so that
// each test states the bytes it feeds the readers.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace audiotest
{

struct SWaveSpec
{
    const char* szRiff = "RIFF";
    const char* szWave = "WAVE";
    uint16_t nTag = 1;
    uint16_t nChannels = 1;
    uint32_t nRate = 48000;
    uint16_t nBits = 16;
    uint16_t nBlockAlign = 0; // 0: channels x bits / 8
    uint32_t nFormatBytes = 16;
    std::vector<uint8_t> extra;  // after the extra size field, when the fmt chunk has more than 16 bytes
    uint32_t nLeadingChunkBytes = 0; // a "LIST" chunk of this size before "fmt "
    bool bDataChunk = true;
    int64_t nStatedDataBytes = -1; // -1: the data's own size
    std::vector<uint8_t> data;
};

inline void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Byte by byte: g++ 12 warns falsely about range inserts into byte vectors.
inline void PutBytes(std::vector<uint8_t>& out, const uint8_t* bytes, size_t count)
{
    out.reserve(out.size() + count);
    for (size_t i = 0; i < count; ++i)
        out.push_back(bytes[i]);
}
inline void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    PutBytes(out, reinterpret_cast<const uint8_t*>(tag), 4);
}

inline std::vector<uint8_t> MakeWave(const SWaveSpec& spec)
{
    std::vector<uint8_t> out;
    PutTag(out, spec.szRiff);
    Put32(out, 0); // patched below
    PutTag(out, spec.szWave);
    if (spec.nLeadingChunkBytes != 0)
    {
        PutTag(out, "LIST");
        Put32(out, spec.nLeadingChunkBytes);
        out.resize(out.size() + spec.nLeadingChunkBytes, 'x');
    }
    const uint16_t blockAlign =
        spec.nBlockAlign != 0 ? spec.nBlockAlign : static_cast<uint16_t>(spec.nChannels * spec.nBits / 8);
    PutTag(out, "fmt ");
    Put32(out, spec.nFormatBytes);
    Put16(out, spec.nTag);
    Put16(out, spec.nChannels);
    Put32(out, spec.nRate);
    Put32(out, spec.nRate * blockAlign);
    Put16(out, blockAlign);
    Put16(out, spec.nBits);
    if (spec.nFormatBytes > 16)
    {
        Put16(out, static_cast<uint16_t>(spec.extra.size()));
        PutBytes(out, spec.extra.data(), spec.extra.size());
    }
    if (spec.bDataChunk)
    {
        PutTag(out, "data");
        Put32(out, spec.nStatedDataBytes >= 0 ? static_cast<uint32_t>(spec.nStatedDataBytes)
                                              : static_cast<uint32_t>(spec.data.size()));
        PutBytes(out, spec.data.data(), spec.data.size());
    }
    const uint32_t riffSize = static_cast<uint32_t>(out.size() - 8);
    std::memcpy(out.data() + 4, &riffSize, 4);
    return out;
}

// Frames of 16-bit samples, sample i of channel c = i * (c + 1), as bytes.
inline std::vector<uint8_t> CountingSamples(uint32_t frames, uint16_t channels)
{
    std::vector<uint8_t> out;
    for (uint32_t i = 0; i < frames; ++i)
        for (uint16_t c = 0; c < channels; ++c)
            Put16(out, static_cast<uint16_t>(i * (c + 1)));
    return out;
}

// A mono sine at the rate, amplitude in sample units, as 16-bit bytes.
inline std::vector<uint8_t> SineSamples(uint32_t frames, uint32_t rate, double frequency, double amplitude)
{
    std::vector<uint8_t> out;
    for (uint32_t i = 0; i < frames; ++i)
        Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(amplitude * std::sin(2.0 * M_PI * frequency * i / rate)))));
    return out;
}

inline std::string AsString(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

} // namespace audiotest
