// Reads the input as a sequence of audio operations, run through the game
// side's handler and the audio core on SDL's dummy driver, and checks after
// each one that no id is held twice and that every name maps to a live id
// (tests/audio/AudioIdRules.h). The first two bytes move both counters close
// to the end of their range, so that they wrap within a few operations.
#include "foundation/BaseDirectory.h"
#include "platform/FileSystem.h"
#include "tests/audio/AudioIdRules.h"
#include "tests/fuzz/FuzzTempFolder.h"
#include "tests/support/HostGamePath.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// Sound names 0-4 are files on disk (4 is read as speech), 5 is missing; music
// name 0 loads, 1 is missing.
constexpr int kAudioIdsSoundNames = 6;
constexpr int kAudioIdsSpeechName = 4;
constexpr int kAudioIdsMusicNames = 2;
constexpr size_t kAudioIdsMaxHandles = 64;

void AudioIdsPut16(std::string& out, uint32_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void AudioIdsPut32(std::string& out, uint32_t value)
{
    AudioIdsPut16(out, value & 0xFFFF);
    AudioIdsPut16(out, value >> 16);
}

// One second of 8 kHz 16-bit mono silence: long enough not to end by itself
// while an input runs, so that what ends is what the sequence stopped.
std::string AudioIdsWave()
{
    constexpr uint32_t kBytes = 16000;
    std::string out = "RIFF";
    AudioIdsPut32(out, 36 + kBytes);
    out += "WAVEfmt ";
    AudioIdsPut32(out, 16);
    AudioIdsPut16(out, 1);    // PCM
    AudioIdsPut16(out, 1);    // channels
    AudioIdsPut32(out, 8000); // samples per second
    AudioIdsPut32(out, 16000);
    AudioIdsPut16(out, 2);  // block align
    AudioIdsPut16(out, 16); // bits
    out += "data";
    AudioIdsPut32(out, kBytes);
    out.append(kBytes, '\0');
    return out;
}

// The base directory holding the files, made once per process.
void AudioIdsPrepare()
{
    static const bool prepared = [] {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        const std::string& folder = FuzzTempFolder();
        const std::string wave = AudioIdsWave();
        for (const char* name : {"s0.wav", "s1.wav", "s2.wav", "s3.wav", "s4.wav", "m0.wav"})
            FuzzPutFile(folder + "/" + name, reinterpret_cast<const uint8_t*>(wave.data()), wave.size());
        C2String base = HostGamePath(folder);
        base.AppendChar(u'\\');
        GetBaseDirectory() = base;
        platform::ClearPathCache();
        return true;
    }();
    (void)prepared;
}

C2String AudioIdsSoundName(int index)
{
    std::string name = "s" + std::to_string(index) + ".wav";
    return C2String(name.c_str());
}

class CAudioIdsReader
{
public:
    CAudioIdsReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool AtEnd() const { return m_pos >= m_size; }
    uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

// What the game side holds: the ids it was given, and handles of instances.
struct SAudioIdsGame
{
    std::vector<uint16_t> sounds;
    std::vector<uint16_t> music;
    std::vector<std::pair<uint16_t, uint16_t>> handles;
    std::set<uint16_t> loadableMusic;

    // Mostly an id the game was given; now and then one it invents or kept too long.
    static uint16_t Pick(const std::vector<uint16_t>& ids, uint8_t choice)
    {
        if (ids.empty() || choice >= 0xF0)
            return static_cast<uint16_t>(choice < 0xF8 ? choice & 0x07 : 0xFFFF - (choice & 0x07));
        return ids[choice % ids.size()];
    }
    std::pair<uint16_t, uint16_t> PickHandle(uint8_t choice) const
    {
        if (handles.empty() || choice >= 0xF0)
            return {static_cast<uint16_t>(1 + (choice & 0x03)), static_cast<uint16_t>(1 + ((choice >> 2) & 0x03))};
        return handles[choice % handles.size()];
    }
    void AddHandle(uint16_t sound, uint16_t instance)
    {
        if (handles.size() >= kAudioIdsMaxHandles)
            handles.erase(handles.begin());
        handles.emplace_back(sound, instance);
    }
};

uint32_t AudioIdsFade(uint8_t choice)
{
    return (choice & 1) != 0 ? 20u * (choice >> 1) : 0u;
}

bool AudioIdsStart(CAudioSystemHandler* handler)
{
    handler->Init();
    audiotest::CAudioLoop::Deliver();
    return !handler->HasInitializationError();
}

// False when the audio core could not start again.
bool AudioIdsRun(CAudioIdsReader& in, SAudioIdsGame& game)
{
    using audiotest::CAudioLoop;
    CAudioSystemHandler* handler = CAudioLoop::Handler();
    const uint8_t op = in.Byte();
    const uint8_t a = in.Byte();
    const uint8_t b = in.Byte();
    // Starting the audio core again takes a few hundred milliseconds: only
    // operation 19 itself does it, other bytes that fold onto it run a frame.
    const int kind = op == 19 ? 19 : (op % 20 == 19 ? 15 : op % 20);
    switch (kind)
    {
    case 0:
    {
        const int name = a % kAudioIdsSoundNames;
        const uint16_t id = handler->CreateSound(AudioIdsSoundName(name), name == kAudioIdsSpeechName ? 3 : 1);
        if (id != 0)
            game.sounds.push_back(id);
        break;
    }
    case 1:
        handler->DeleteSound(SAudioIdsGame::Pick(game.sounds, a), AudioIdsFade(b));
        break;
    case 2:
    case 3:
    {
        const uint16_t sound = SAudioIdsGame::Pick(game.sounds, a);
        const uint16_t instance = handler->AddNewSoundInstance(sound);
        if (instance != 0)
        {
            game.AddHandle(sound, instance);
            if (kind == 3)
            {
                handler->SetSoundInstance3DParams(sound, instance, (b & 1) != 0, 5000.0f, 10.0f, 0.0f);
                handler->PlaySoundInstance(sound, instance, (b & 2) != 0, 0.0f);
            }
        }
        break;
    }
    case 4:
    {
        const auto [sound, instance] = game.PickHandle(a);
        handler->PlaySoundInstance(sound, instance, (b & 1) != 0, 0.0f);
        break;
    }
    case 5:
    {
        const auto [sound, instance] = game.PickHandle(a);
        handler->StopSoundInstance(sound, instance);
        break;
    }
    case 6:
    {
        const auto [sound, instance] = game.PickHandle(a);
        handler->RemoveSoundInstance(sound, instance, AudioIdsFade(b));
        break;
    }
    case 7:
        handler->RemoveAllSoundInstances();
        break;
    case 8:
        handler->StopAllInstancesOfSound(SAudioIdsGame::Pick(game.sounds, a));
        break;
    case 9:
    {
        const auto [sound, instance] = game.PickHandle(a);
        handler->SetSoundInstanceVolume(sound, instance, 0.5f, AudioIdsFade(b));
        break;
    }
    case 10:
    {
        const auto [sound, instance] = game.PickHandle(a);
        handler->ResetSoundFading(sound, instance);
        break;
    }
    case 11:
    {
        const int name = a % kAudioIdsMusicNames;
        const C2String file(name == 0 ? u"m0.wav" : u"m1.wav");
        const uint16_t id = handler->CreateMusic(file, 0, (b & 1) != 0);
        if (id != 0)
        {
            game.music.push_back(id);
            if (name == 0)
                game.loadableMusic.insert(id);
        }
        break;
    }
    case 12:
        handler->PlayMusic(SAudioIdsGame::Pick(game.music, a), (b & 1) != 0);
        break;
    case 13:
        handler->StopMusic(SAudioIdsGame::Pick(game.music, a));
        break;
    case 14:
    {
        const uint16_t music = SAudioIdsGame::Pick(game.music, a);
        handler->DeleteMusic(music, AudioIdsFade(b));
        game.loadableMusic.erase(music);
        break;
    }
    case 15:
    case 16:
        CAudioLoop::Frame(a);
        break;
    case 17:
        handler->SetSoundCategory(SAudioIdsGame::Pick(game.sounds, a), (b & 1) != 0 ? 3 : 1);
        break;
    case 18:
        // The counters come round again past what lives now.
        if ((a & 1) != 0)
            handler->SetNextSoundId(static_cast<uint16_t>(0xFFFF - (b & 0x07)));
        else
            handler->SetNextInstanceId(static_cast<uint16_t>(0xFFFF - (b & 0x0F)));
        break;
    default:
        // The audio manager goes and comes back: everything starts again.
        CAudioSystemHandler::DestroyInstance();
        game = SAudioIdsGame();
        return AudioIdsStart(CAudioLoop::Handler());
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AudioIdsPrepare();
    CAudioIdsReader in(data, size);
    // One loop for the process: each input starts on an empty audio core
    // (CAudioLoop::Recycle), and the engine starts only when it is not up.
    static audiotest::CAudioLoop* loop = new audiotest::CAudioLoop();
    (void)loop;
    CAudioSystemHandler* handler = audiotest::CAudioLoop::Handler();
    if (!audiotest::CAudioLoop::Core()->HasEngine() && !AudioIdsStart(handler))
    {
        audiotest::CAudioLoop::Recycle();
        return 0;
    }
    handler->SetNextSoundId(static_cast<uint16_t>(0xFFFF - (in.Byte() & 0x07)));
    handler->SetNextInstanceId(static_cast<uint16_t>(0xFFFF - (in.Byte() & 0x0F)));
    SAudioIdsGame game;
    for (int step = 0; !in.AtEnd() && step < 2000; ++step)
    {
        if (!AudioIdsRun(in, game))
            break;
        const std::string broken = audiotest::CheckAudioIdRules(*audiotest::CAudioLoop::Handler(),
                                                                *audiotest::CAudioLoop::Core(), game.loadableMusic);
        if (!broken.empty())
        {
            std::fprintf(stderr, "audio_ids: after step %d: %s\n", step, broken.c_str());
            __builtin_trap();
        }
    }
    audiotest::CAudioLoop::Recycle();
    return 0;
}
