#include "tools/build_ui_art/SoundRecipes.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <system_error>

namespace UiArt
{
namespace
{
// The interface tones beside them use the same rate; the music is short and
// mono at this rate to keep the repository small.
constexpr uint32_t kSoundRate = 22050;
// Vorbis's lowest quality setting: the tracks are a few seconds of soft tones.
constexpr float kSoundOggQuality = -0.1f;
// Fixed, so that two runs give the same stream.
constexpr int kSoundOggSerial = 0x5A4B0001;

// The program's rand()-compatible sequence, seeded per sound.
class SoundNoise
{
public:
    explicit SoundNoise(uint32_t seed) : m_state(seed) {}
    // -32768..32766
    int32_t Next()
    {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int32_t>((m_state >> 16) & 0x7FFF) * 2 - 32768;
    }

private:
    uint32_t m_state;
};

// sin(2 pi phase / 2^32) in Q15 from a corrected parabola (within 0.1 %):
// integer only, so the samples do not depend on the C library's sine.
int32_t SoundSine(uint32_t phase)
{
    const int64_t x = (phase >> 15) & 0xFFFF; // position within the half cycle
    const int64_t p = (x * (65536 - x)) >> 15; // 4x(1 - x), 0..32768
    int64_t y = p + ((p * p) / 32768 - p) * 7373 / 32768; // + 0.225 (p^2 - p)
    y = std::min<int64_t>(y, 32767);
    return static_cast<int32_t>((phase & 0x80000000u) != 0 ? -y : y);
}

// The phase step of a frequency given in thousandths of a hertz.
uint32_t SoundStep(int64_t milliHertz)
{
    return static_cast<uint32_t>((static_cast<uint64_t>(milliHertz) << 32) / (uint64_t{kSoundRate} * 1000u));
}

uint32_t SoundFrames(uint32_t milliseconds)
{
    return kSoundRate * milliseconds / 1000u;
}

// value x gain, gain in Q16.
int32_t SoundScale(int64_t value, int64_t gainQ16)
{
    return static_cast<int32_t>(value * gainQ16 / 65536);
}

int16_t SoundClip(int64_t value)
{
    return static_cast<int16_t>(std::clamp<int64_t>(value, -32767, 32767));
}

// A one-pole low-pass filter with its coefficient in Q16 (65536 passes all).
class SoundLowPass
{
public:
    int32_t Run(int32_t input, int64_t coefficientQ16)
    {
        m_value += (static_cast<int64_t>(input) - m_value) * coefficientQ16 / 65536;
        return static_cast<int32_t>(m_value);
    }

private:
    int64_t m_value = 0;
};

// 0 at the ends, 65536 at the peak frame, rising and falling as squares.
int64_t SoundSwell(uint32_t frame, uint32_t peak, uint32_t count)
{
    int64_t t = frame < peak ? int64_t{frame} * 65536 / std::max<uint32_t>(peak, 1)
                             : int64_t{count - frame} * 65536 / std::max<uint32_t>(count - peak, 1);
    return t * t / 65536;
}

// Linear fade in and out over the given frames, Q16.
int64_t SoundFade(uint32_t frame, uint32_t count, uint32_t in, uint32_t out)
{
    int64_t gain = 65536;
    if (frame < in)
        gain = int64_t{frame} * 65536 / in;
    if (count - frame < out)
        gain = std::min<int64_t>(gain, int64_t{count - frame} * 65536 / out);
    return gain;
}

// A blow landing: a pitch falling from 180 Hz to 55 Hz under a short cracking noise.
std::vector<int16_t> SoundHit(uint32_t seed)
{
    const uint32_t count = SoundFrames(220);
    std::vector<int16_t> out(count);
    SoundNoise noise(seed);
    SoundLowPass crackFilter;
    int64_t sweep = 65536, body = 65536, crack = 65536;
    uint32_t phase = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        phase += SoundStep(55000 + 125000 * sweep / 65536);
        const int32_t tone = SoundScale(SoundSine(phase), body * 5 / 8);
        const int32_t grit = SoundScale(crackFilter.Run(noise.Next(), 24000), crack / 2);
        out[i] = SoundClip(tone + grit);
        sweep = sweep * 65470 / 65536;
        body = body * 65474 / 65536; // -40 dB at the end
        crack = crack * 65274 / 65536;
    }
    return out;
}

// A weapon cutting the air: noise in a band that opens and closes with the swell.
std::vector<int16_t> SoundSwing(uint32_t seed, uint32_t milliseconds, int64_t brightness)
{
    const uint32_t count = SoundFrames(milliseconds);
    const uint32_t peak = count * 2 / 5;
    std::vector<int16_t> out(count);
    SoundNoise noise(seed);
    SoundLowPass upper, lower;
    for (uint32_t i = 0; i < count; ++i)
    {
        const int64_t swell = SoundSwell(i, peak, count);
        const int32_t x = noise.Next();
        const int32_t band = upper.Run(x, 2000 + brightness * swell / 65536) - lower.Run(x, 1200);
        out[i] = SoundClip(SoundScale(band, swell * 5 / 4));
    }
    return out;
}

// A spell rising: a major chord gliding up a fifth with a fast tremolo and a glitter of noise.
std::vector<int16_t> SoundCast(uint32_t seed)
{
    const uint32_t count = SoundFrames(700);
    std::vector<int16_t> out(count);
    constexpr int64_t kFrom[3] = {392000, 493883, 587330};
    constexpr int64_t kTo[3] = {587330, 739989, 880000};
    uint32_t phases[3] = {0, 0, 0};
    uint32_t tremolo = 0;
    SoundNoise noise(seed);
    SoundLowPass smooth;
    for (uint32_t i = 0; i < count; ++i)
    {
        int64_t chord = 0;
        for (int n = 0; n < 3; ++n)
        {
            phases[n] += SoundStep(kFrom[n] + (kTo[n] - kFrom[n]) * i / count);
            chord += SoundSine(phases[n]);
        }
        tremolo += SoundStep(8000);
        const int64_t wobble = 49152 + SoundSine(tremolo) / 2; // 0.75 +- 0.25
        const int32_t x = noise.Next();
        const int32_t glitter = (x - smooth.Run(x, 20000)) / 6;
        const int64_t gain = SoundFade(i, count, SoundFrames(50), count * 2 / 5);
        out[i] = SoundClip(SoundScale(SoundScale(chord / 4, wobble) + glitter, gain));
    }
    return out;
}

// Twelve notes from C4, in thousandths of a hertz.
constexpr int64_t kSoundOctave[12] = {261626, 277183, 293665, 311127, 329628, 349228,
                                      369994, 391995, 415305, 440000, 466164, 493883};

// MIDI note number to thousandths of a hertz.
int64_t SoundNote(int note)
{
    const int octave = note / 12 - 5; // 60 is C4
    const int64_t base = kSoundOctave[note % 12];
    return octave >= 0 ? base << octave : base >> -octave;
}

// Adds a note: a sine with its octave, shaped by attack and exponential decay.
void SoundAddNote(std::vector<int32_t>& mix, uint32_t start, uint32_t length, int note, int64_t level,
                  uint32_t attack, int64_t decayQ16)
{
    const uint32_t step = SoundStep(SoundNote(note));
    uint32_t phase = 0;
    int64_t decay = 65536;
    const uint32_t end = std::min<uint32_t>(start + length, static_cast<uint32_t>(mix.size()));
    for (uint32_t i = start; i < end; ++i)
    {
        const uint32_t t = i - start;
        phase += step;
        const int64_t tone = SoundSine(phase) + SoundSine(phase * 2) / 4;
        const int64_t gain = SoundFade(t, length, attack, SoundFrames(30)) * decay / 65536;
        mix[i] += SoundScale(SoundScale(tone, gain), level);
        decay = decay * decayQ16 / 65536;
    }
}

std::vector<int16_t> SoundMix(const std::vector<int32_t>& mix)
{
    std::vector<int16_t> out(mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
        out[i] = SoundClip(mix[i]);
    return out;
}

// A slow theme for the menu: four sustained chords with a falling tune above.
std::vector<int16_t> SoundMenuTheme()
{
    const uint32_t bar = SoundFrames(2000);
    std::vector<int32_t> mix(bar * 4);
    // A minor, F major, C major, G major; the tune note over each.
    constexpr int kChords[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};
    constexpr int kTune[4][2] = {{76, 74}, {72, 69}, {67, 71}, {74, 71}};
    for (uint32_t b = 0; b < 4; ++b)
    {
        const uint32_t at = b * bar;
        SoundAddNote(mix, at, bar, kChords[b][0] - 12, 14000, SoundFrames(300), 65534);
        for (int note : kChords[b])
            SoundAddNote(mix, at, bar, note, 8000, SoundFrames(400), 65535);
        for (uint32_t h = 0; h < 2; ++h)
            SoundAddNote(mix, at + h * bar / 2, bar / 2, kTune[b][h], 10000, SoundFrames(120), 65530);
    }
    return SoundMix(mix);
}

// The sample level's music: a plucked arpeggio over a walking bass.
std::vector<int16_t> SoundLevelMusic()
{
    const uint32_t beat = SoundFrames(250);
    std::vector<int32_t> mix(beat * 32);
    // C major, A minor, F major, G major, two bars of four beats each.
    constexpr int kRoots[4] = {48, 45, 41, 43};
    constexpr int kShape[4][3] = {{0, 4, 7}, {0, 3, 7}, {0, 4, 7}, {0, 4, 7}};
    for (uint32_t b = 0; b < 32; ++b)
    {
        const uint32_t chord = b / 8;
        const int root = kRoots[chord];
        const int step = static_cast<int>(b % 4);
        const int arpeggio = root + 24 + (step == 3 ? 12 : kShape[chord][step]);
        SoundAddNote(mix, b * beat, beat, arpeggio, 12000, SoundFrames(5), 65500);
        if (b % 2 == 0)
            SoundAddNote(mix, b * beat, beat * 2, root + (b % 4 == 0 ? 0 : 7), 16000, SoundFrames(10), 65520);
    }
    return SoundMix(mix);
}

// The interface's sounds, in the preloaded table's order, then one English
// line per feedback type 1 to 9. These few keep the floating-point sine they
// were first made with, so that the kept files stay byte for byte the same.
constexpr const char* kSoundInterfaceNames[] = {
    "General/Button_Click", "General/Click_forbidden", "General/Button_hover", "General/WindowOpenClose",
    "General/WindowSlide", "General/DrinkPotion", "General/GearRotation", "General/PowerupActivate",
    "General/PowerupUse", "General/PowerupCancel", "General/SwitchWeapon1", "General/SwitchWeapon2",
    "General/LevelUp", "General/SkillPointDistribute", "General/LearnPowerup", "General/ReorganizeItems",
    "General/GoldPickup", "General/ItemFly", "General/Respawn", "General/ItemDrag", "General/ItemDrop",
    "General/ItemDropPotion", "General/ItemDropHat", "General/ItemDropCloak", "General/ItemDropGloves",
    "General/ItemDropBelt", "General/ItemDropBoots", "General/ItemDropPistol", "General/ItemDropSword",
    "General/ItemDropArmour", "General/ItemDropRing", "General/ItemDropTrophy", "General/ItemDropEssence",
    "General/ItemDropAmulet", "General/ItemDropGold", "General/ItemDropEgg", "General/ItemBuy",
    "General/Enchant_Item", "General/Buy_Skill", "General/Alchemy_Combine", "General/Alchemy_Enhance",
    "General/Alchemy_Enchant", "General/Alchemy_Dismantle", "Misc/szivdobogas_gyors_st_02",
    "Misc/reszfeladat_teljesul_01",
};

constexpr const char* kSoundFeedbackNames[] = {
    "KAT_I_cant_use_that", "KAT_inventory_is_full", "KAT_Some_healing_poitions", "ZK_dont_have_enough_rage",
    "ZK_I_dont_have_enough_mana", "ZK_I_need_healing", "ZK_I_cant_do_that", "ZK_I_cant_use_that",
    "ZK_inventory_is_full",
};

// A sine at 8000 with 5 ms linear ends, rising by sweep hertz over its length.
void SoundAddTone(std::vector<int16_t>& out, double frequency, double seconds, double sweep)
{
    const double rate = kSoundRate;
    const int count = static_cast<int>(rate * seconds);
    const int fade = std::max(1, static_cast<int>(rate * 0.005));
    double phase = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const double envelope = std::min({1.0, static_cast<double>(i) / fade, static_cast<double>(count - 1 - i) / fade});
        phase += 2.0 * M_PI * (frequency + sweep * i / count) / rate;
        // Halves round to even.
        out.push_back(static_cast<int16_t>(std::nearbyint(8000.0 * envelope * std::sin(phase))));
    }
}

void SoundPut16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void SoundPut32(std::vector<uint8_t>& out, uint32_t value)
{
    SoundPut16(out, value & 0xFFFF);
    SoundPut16(out, value >> 16);
}

void SoundPutTag(std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(tag[i]));
}

void SoundAppendPage(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

bool SoundWriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error)
{
    std::error_code code;
    std::filesystem::create_directories(path.parent_path(), code);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
    {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}
} // namespace

std::vector<SampleSound> SynthesiseSampleSounds()
{
    // The shared "Hit" set sounds a melee blow on any unit without its own hit
    // sound type; the sample units' own set is their model's folder, and each
    // clip sounds by its name: the attacks swing, the cast rises.
    const std::string hit = "Sounds/Soldiers/Hit/";
    const std::string unit = "Sounds/Soldiers/Wayfarer_Base/";
    std::vector<SampleSound> sounds;
    auto wave = [&sounds](std::string path, std::vector<int16_t> samples)
    { sounds.push_back({std::move(path), SoundFormat::Wave, kSoundRate, std::move(samples)}); };
    int index = 0;
    for (const char* name : kSoundInterfaceNames)
    {
        // Each a semitone above the one before, so that they can be told apart.
        std::vector<int16_t> samples;
        SoundAddTone(samples, 440.0 * std::pow(2.0, (index++ % 24) / 12.0), 0.08, 0.0);
        wave(std::string("Sounds/") + name + ".wav", std::move(samples));
    }
    index = 0;
    for (const char* name : kSoundFeedbackNames)
    {
        // A short two-part "voice": a falling then a rising sweep.
        std::vector<int16_t> samples;
        SoundAddTone(samples, 300.0 + 20 * index, 0.1, -80.0);
        SoundAddTone(samples, 260.0 + 20 * index, 0.1, 60.0);
        ++index;
        wave(std::string("Sounds/Languages/ENG/Feedback/") + name + ".wav", std::move(samples));
    }
    wave(hit + "default_hit_01.wav", SoundHit(101));
    wave(unit + "attack_01.wav", SoundSwing(201, 260, 14000));
    wave(unit + "attack_left_01.wav", SoundSwing(202, 260, 16000));
    wave(unit + "attack_right_01.wav", SoundSwing(203, 260, 12000));
    wave(unit + "attack_left_big_01.wav", SoundSwing(204, 360, 20000));
    wave(unit + "attack_right_big_01.wav", SoundSwing(205, 360, 18000));
    wave(unit + "cast_01.wav", SoundCast(301));
    sounds.push_back({"Sounds/Music/ZK Main Theme 04 slow.ogg", SoundFormat::Ogg, kSoundRate, SoundMenuTheme()});
    sounds.push_back({"Sounds/Music/terep_day.ogg", SoundFormat::Ogg, kSoundRate, SoundLevelMusic()});
    return sounds;
}

std::vector<uint8_t> EncodeWave(const std::vector<int16_t>& samples, uint32_t rate)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    SoundPutTag(out, "RIFF");
    SoundPut32(out, 36 + dataBytes);
    SoundPutTag(out, "WAVE");
    SoundPutTag(out, "fmt ");
    SoundPut32(out, 16);
    SoundPut16(out, 1); // PCM
    SoundPut16(out, 1); // mono
    SoundPut32(out, rate);
    SoundPut32(out, rate * 2);
    SoundPut16(out, 2);
    SoundPut16(out, 16);
    SoundPutTag(out, "data");
    SoundPut32(out, dataBytes);
    for (int16_t sample : samples)
        SoundPut16(out, static_cast<uint16_t>(sample));
    return out;
}

std::vector<uint8_t> EncodeOggVorbis(const std::vector<int16_t>& samples, uint32_t rate)
{
    std::vector<uint8_t> out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, static_cast<long>(rate), kSoundOggQuality) != 0)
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
    ogg_stream_init(&stream, kSoundOggSerial);

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // The audio starts on a page of its own, as decoders expect.
    while (ogg_stream_flush(&stream, &page) != 0)
        SoundAppendPage(out, page);

    // The samples in chunks, then the end of the stream, each drained into pages.
    constexpr size_t kChunk = 4096;
    size_t done = 0;
    bool last = false;
    while (!last)
    {
        const size_t count = std::min(kChunk, samples.size() - done);
        if (count == 0)
        {
            vorbis_analysis_wrote(&dsp, 0);
            last = true;
        }
        else
        {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (size_t i = 0; i < count; ++i)
                buffer[0][i] = static_cast<float>(samples[done + i]) / 32768.0f;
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
                    SoundAppendPage(out, page);
            }
        }
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        SoundAppendPage(out, page);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

bool WriteSampleSounds(const std::filesystem::path& dataFolder, std::string& error)
{
    for (const SampleSound& sound : SynthesiseSampleSounds())
    {
        const std::vector<uint8_t> bytes = sound.format == SoundFormat::Wave ? EncodeWave(sound.samples, sound.rate)
                                                                             : EncodeOggVorbis(sound.samples, sound.rate);
        if (bytes.empty())
        {
            error = "the Vorbis encoder refused " + sound.path;
            return false;
        }
        if (!SoundWriteFile(dataFolder / sound.path, bytes, error))
            return false;
    }
    return true;
}
} // namespace UiArt
