#pragma once
// The sample game's own sounds: the interface's tones and feedback lines, the
// hit, weapon swing and cast sounds of the sample units' sound sets, the menu
// theme and the sample level's music. The battle sounds and the music are
// synthesised from fixed seeds with integer arithmetic only (no clock, no
// library random, no floating sine); the interface tones keep the sine they
// were first made with. So the WAV files are the same bytes on every run; the
// Ogg Vorbis files go through libvorbisenc with a fixed stream serial number,
// the same bytes within one library version.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace UiArt
{
enum class SoundFormat : uint8_t
{
    Wave, // 16-bit mono RIFF WAVE
    Ogg,  // Ogg Vorbis, mono
};

// One written file: its path below the data folder ('/'-separated, as on
// disk), its format and the synthesised samples it holds.
struct SampleSound
{
    std::string path;
    SoundFormat format;
    uint32_t rate;
    std::vector<int16_t> samples;
};

// Every sound the tool writes, synthesised (no file is touched).
std::vector<SampleSound> SynthesiseSampleSounds();

// The bytes of a 16-bit mono RIFF WAVE file holding the samples.
std::vector<uint8_t> EncodeWave(const std::vector<int16_t>& samples, uint32_t rate);

// An Ogg Vorbis stream of the mono samples; empty when the encoder refuses.
std::vector<uint8_t> EncodeOggVorbis(const std::vector<int16_t>& samples, uint32_t rate);

// Writes every sound below the data folder, creating folders as needed.
// False with a message naming the file when one cannot be written.
bool WriteSampleSounds(const std::filesystem::path& dataFolder, std::string& error);
} // namespace UiArt
