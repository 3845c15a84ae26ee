// The audio core's costs: one tick of the audio system with a loaded level's
// worth of sounds, and one FAudio mix pass of the voices that tick drives,
// each against the time it has (the 1 ms audio frame, the 10 ms quantum).
#include "app/core/GameCorePost.h"
#include "audio/CAudioSound.h"
#include "audio/CAudioSystem.h"
#include "bench/foundation/BenchFolder.h"
#include "tests/audio/AudioTestFiles.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>

namespace
{
// Far more sounds exist than play, so a tick runs beside a large table of loaded but silent ones.
constexpr int kSounds = 1000;
constexpr int kInstances = 64;

// 1,000 sounds of 44.1 kHz mono, 64 instances of them looping, half of them in 3D.
class CLoadedLevel
{
public:
    CLoadedLevel()
    {
        // The last argument 0 keeps a driver already set in the environment; the dummy driver lets
        // SDL run without a sound device. It has to be set before Init.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        SetGameCorePoster(nullptr); // replies are deleted
        m_pSystem = CAudioSystem::GetInstance();
        m_pSystem->Init();
        audiotest::SWaveSpec spec;
        spec.nRate = 44100;
        spec.data = audiotest::SineSamples(4410, 44100, 440.0, 8000.0);
        const std::vector<uint8_t> bytes = audiotest::MakeWave(spec);
        for (int i = 0; i < kSounds; ++i)
        {
            const std::string name = m_folder.path + "/s" + std::to_string(i) + ".wav";
            // The stream is a temporary, so it is flushed and closed at the end of this statement,
            // before CreateSound is given the same name.
            std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            m_pSystem->CreateSound(C2String(name.c_str()), 4, 0);
        }
        for (int i = 0; i < kInstances; ++i)
        {
            // 1000 / 64 is 15 in integers, so the ids run 1, 16, 31 up to 946: no repeats, and all
            // within kSounds.
            const uint16_t sound = static_cast<uint16_t>(1 + i * (kSounds / kInstances));
            m_pSystem->AddNewSoundInstance(sound, 1);
            if (i % 2 == 0)
            {
                m_pSystem->SetSoundInstance3DParams(sound, 1, true, 5000.0f, 10.0f, 0.004f);
                m_pSystem->SetSoundInstancePosition(sound, 1, D3DXVECTOR3(i * 10.0f, 100.0f, 0.0f));
            }
            m_pSystem->PlaySoundInstance(sound, 1, true, 0.0f);
        }
    }
    // The destructor body runs before the members are destroyed, so the audio system goes before
    // m_folder removes the wave files.
    ~CLoadedLevel() { CAudioSystem::DestroyInstance(); }
    CAudioSystem* System() const { return m_pSystem; }

private:
    BenchFolder m_folder;
    CAudioSystem* m_pSystem = nullptr;
};

void BM_AudioSystemUpdate(benchmark::State& state)
{
    CLoadedLevel level;
    for (auto _ : state)
        level.System()->Update(1);
    state.counters["playing"] = kInstances;
    // The rate divides the budgeted time (iterations x 1 ms) by the measured time, and the
    // inversion turns that over. An update of 20 microseconds therefore shows as 0.02.
    state.counters["share_of_1ms_frame"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 1e-3, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AudioSystemUpdate)->Unit(benchmark::kMicrosecond);

// Times the mixer's own passes through the engine hook.
struct SPassClock
{
    std::mutex lock;
    std::condition_variable passed;
    double fLastSeconds = 0.0;
    uint64_t nPasses = 0;

    // The engine calls this in place of the mix, so runMix must be called here. The clock is read
    // before the lock is taken, which keeps waiting for the benchmark thread out of the figure.
    static void Procedure(void (*runMix)(void*), void* pass, void* user)
    {
        auto* self = static_cast<SPassClock*>(user);
        const auto start = std::chrono::steady_clock::now();
        runMix(pass);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::lock_guard<std::mutex> guard(self->lock);
        self->fLastSeconds = seconds;
        ++self->nPasses;
        self->passed.notify_all();
    }
};

void BM_MixPass64Voices(benchmark::State& state)
{
    CLoadedLevel level;
    SPassClock clock;
    platform::IXAudio2* engine = level.System()->GetXAudio2();
    const uint32_t quantum = platform::XAudio2GetQuantumFrames(engine);
    platform::XAudio2SetEngineProcedure(engine, &SPassClock::Procedure, &clock);
    double total = 0.0;
    for (auto _ : state)
    {
        std::unique_lock<std::mutex> guard(clock.lock);
        // The count is read under the lock and any change to it ends the wait, so spurious wakeups
        // are ignored and no pass is timed twice. The lock is held again after the wait, so
        // fLastSeconds matches the pass just counted.
        const uint64_t seen = clock.nPasses;
        clock.passed.wait(guard, [&] { return clock.nPasses != seen; });
        state.SetIterationTime(clock.fLastSeconds);
        total += clock.fLastSeconds;
    }
    // The engine holds a pointer to the local clock, which is destroyed before the level, so the
    // hook is taken off here.
    platform::XAudio2SetEngineProcedure(engine, nullptr, nullptr);
    // 480 frames at 48000 a second would be 0.01 s; a mean pass of 0.5 ms would then give a share
    // of 0.05.
    const double quantumSeconds = quantum / 48000.0;
    state.counters["quantum_frames"] = quantum;
    state.counters["share_of_quantum"] = total / static_cast<double>(state.iterations()) / quantumSeconds;
}
// Manual time counts the mix and not the wait for the next quantum. The fixed count bounds the
// run: 500 passes at 10 ms each take about five seconds, however cheap a pass is.
BENCHMARK(BM_MixPass64Voices)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);
} // namespace
