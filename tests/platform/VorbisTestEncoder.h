#pragma once
// Makes Ogg Vorbis files in memory for tests and benchmarks, so that no
// sample file has to be shipped. Each test program that needs it links
// libvorbisenc.
#include "platform/OggVorbisEncode.h"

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
    return platform::EncodeOggVorbis(interleaved, channels, rate, quality, 1);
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
