/*
 * Drives the audio core with posted commands and judges it by three kinds of evidence: the state
 * of CAudioSystem after a frame, the replies gathered by CReplyRecorder, and the samples SDL's
 * disk driver writes. The suite shares one core and one stepped clock, so a test posts its
 * commands, calls Tick to have them run, and undoes what would disturb the next test. The speaker
 * test leaves that pattern: it runs the core from the scheduler in real time, posts from a second
 * thread, and then puts the stepped clock and the dummy driver back. The last test builds a
 * separate core and has to stay after the suite.
 */
#include "audio/AudioCommands.h"
#include "audio/CAudioSound.h"
#include "tests/audio/AudioTestSupport.h"

#include "app/core/CThreadScheduler.h"
#include "platform/Clock.h"
#include "platform/VideoSystem.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

using namespace audiotest;

namespace
{
using Core = CAudioSystemThread;

// The counts live outside the commands because the core deletes each command, after which the
// object can no longer be asked anything.
struct SCommandLog
{
    int nExecuted = 0;
    int nDeleted = 0;
};
SCommandLog g_log;

class CCountedCommand : public CCoreThreadInterchangeData
{
public:
    // The caller picks the type, so the same class can pose as a reply, a foreign command or an
    // audio command.
    explicit CCountedCommand(int32_t type) { SetType(type); }
    ~CCountedCommand() override { ++g_log.nDeleted; }
    void Execute() override { ++g_log.nExecuted; }
};

// One audio core for the whole suite: a core that has quit cannot start again.
class CAudioSystemThreadTest : public ::testing::Test
{
protected:
    // The clock and the reply poster are installed before Start, so that the first frame already
    // uses them. Init is an ordinary command and takes effect only in the second Tick.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(platform::InitVideo(platform::VideoBackendKind::Headless));
        platform::SetClockSource(&s_clock);
        SetGameCorePoster(&CReplyRecorder::Post);
        Core::SetInitializeData(new Core::CInitializeData());
        Core::Start();
        Tick(0);
        Core::PostCommand(new CCTID_AS_Init());
        Tick(0);
    }
    // The quit request needs one more frame to be carried out. The poster is removed before the
    // final Take, so no reply can arrive after the recorder has been emptied.
    static void TearDownTestSuite()
    {
        Core::RequestQuit();
        Tick(0);
        SetGameCorePoster(nullptr);
        CReplyRecorder::Get().Take();
        platform::SetClockSource(nullptr);
        CThreadScheduler::DestroyInstance();
        platform::ShutdownVideo();
    }
    // Drops the replies of earlier tests, since the recorder is shared and a test that counts
    // replies must start from none.
    void SetUp() override { CReplyRecorder::Get().Take(); }

    // The clock moves first, so the frame that follows sees exactly this much time as elapsed.
    // Tick(0) runs the queued commands without advancing any fade.
    static void Tick(int64_t microseconds)
    {
        s_clock.AdvanceMicroseconds(microseconds);
        CCoreThread<Core>::Tick();
    }

    // Static like the core it feeds: time runs on from test to test and never jumps back between
    // fixtures.
    static inline platform::SteppedClock s_clock{1000000};
    TempFolder m_folder;
};

TEST_F(CAudioSystemThreadTest, TheEngineStartsFromTheInitCommand)
{
    EXPECT_TRUE(CAudioSystem::GetInstance()->HasEngine());
}

// A fade from 1 to 0 over 1000 ms loses 0.001 per whole millisecond, which makes the milliseconds
// handed to each update readable from the volume.
TEST_F(CAudioSystemThreadTest, SubMillisecondFramesCarryTheirFraction)
{
    Core::PostCommand(new CCTID_AS_SetCategoryVolume(4, 0.0f, 1000));
    // With 0.9 ms per frame the running sums are 0.9, 1.8, 1.7 and 1.6, giving 0, 1, 1 and 1 whole
    // milliseconds with 0.9, 0.8, 0.7 and 0.6 carried on. Were the fraction dropped, the volume
    // would stay at 1. The row assumes that no fraction is pending at the start.
    const float expected[] = {1.0f, 0.999f, 0.998f, 0.997f}; // Update (0), (1), (1), (1)
    for (float volume : expected)
    {
        Tick(900);
        EXPECT_FLOAT_EQ(CAudioSystem::GetInstance()->GetCategoryVolume(4), volume);
    }
    // The category belongs to the shared core, so it is set back at once with a length of 0, and
    // the Tick makes sure the command has run before the test ends.
    Core::PostCommand(new CCTID_AS_SetCategoryVolume(4, 1.0f, 0));
    Tick(0);
}

// Each command depends on an earlier one: the instance needs its sound, and the settings need the
// instance. All of them run in a single frame.
TEST_F(CAudioSystemThreadTest, CommandsOfOneFrameApplyInPostingOrder)
{
    SWaveSpec spec;
    spec.data = CountingSamples(48000, 1);
    m_folder.WriteFile("order.wav", AsString(MakeWave(spec)));
    C2String name(m_folder.Root().string().c_str());
    name += u"/order.wav";
    Core::PostCommand(new CCTID_AS_CreateSound(name, 4, 30));
    Core::PostCommand(new CCTID_AS_AddNewSoundInstance(30, 1));
    Core::PostCommand(new CCTID_AS_SetSoundInstance3DParams(30, 1, true, 800.0f, 20.0f, 0.0f));
    Core::PostCommand(new CCTID_AS_SetSoundInstancePosition(30, 1, D3DXVECTOR3(5.0f, 6.0f, 7.0f)));
    // Two jumps of the same volume reveal the order: 0.25 stands at the end only if the later
    // command was applied last.
    Core::PostCommand(new CCTID_AS_SetSoundInstanceVolume(30, 1, 0.5f, 0));
    Core::PostCommand(new CCTID_AS_SetSoundInstanceVolume(30, 1, 0.25f, 0));
    Core::PostCommand(new CCTID_AS_PlaySoundInstance(30, 1, true, 0.0f));
    Tick(1000);
    CAudioSound* sound = CAudioSystem::GetInstance()->FindSound(30);
    ASSERT_NE(sound, nullptr);
    CAudioSoundInstance* instance = sound->FindInstance(1);
    ASSERT_NE(instance, nullptr);
    EXPECT_TRUE(instance->IsPlaying());
    EXPECT_TRUE(instance->Is3D());
    EXPECT_FLOAT_EQ(instance->GetPosition().y, 6.0f);
    EXPECT_FLOAT_EQ(instance->GetMaximumDistance(), 800.0f);
    EXPECT_FLOAT_EQ(instance->GetMinimumDistance(), 20.0f);
    EXPECT_FLOAT_EQ(instance->GetVolume(), 0.25f);
    // Sound 30 lives in the shared core and not in the fixture, so it must be removed here.
    Core::PostCommand(new CCTID_AS_DeleteSound(30, 0));
    Tick(0);
}

TEST_F(CAudioSystemThreadTest, RepliesAndOtherTypesAreDeletedUnexecuted)
{
    // The log is global, and commands of an earlier run would otherwise be counted too.
    g_log = {};
    for (int32_t type : {CoreCommandType::kAudioInitializationError, CoreCommandType::kAudioSync, 100})
        Core::PostCommand(new CCountedCommand(type));
    // The only one of the four whose Execute runs. All four are deleted, so a command that is
    // skipped still does not leak.
    Core::PostCommand(new CCountedCommand(CoreCommandType::kFirstAudio + 3));
    Tick(0);
    EXPECT_EQ(g_log.nExecuted, 1);
    EXPECT_EQ(g_log.nDeleted, 4);
}

TEST_F(CAudioSystemThreadTest, OneEndReportPerAudioFrame)
{
    for (int i = 0; i < 3; ++i)
        Tick(1000);
    int syncs = 0;
    // Replies of other types may be mixed in and are passed over.
    for (auto& reply : CReplyRecorder::Get().Take())
        syncs += reply->GetType() == CoreCommandType::kAudioSync ? 1 : 0;
    EXPECT_EQ(syncs, 3);
}

// ---- what comes out of the speakers (SDL's disk driver records the mix) ----

struct SSoundRow
{
    const char* szName;
    // Chooses the SDL channel variable for the row and also splits the recorded samples into
    // channels, so a filled expectedRms needs exactly this many entries.
    int nChannels;
    bool b3D;
    D3DXVECTOR3 position;
    bool bLookAtListener;
    float fCategoryVolume;
    float fMasterVolume;
    std::vector<double> expectedRms; // per channel; empty: silence throughout
};

// Every Take empties the recorder, so replies that are not wanted are lost, as are those behind
// the match in the same batch. A caller can therefore wait only for something still to come. The
// deadline uses the steady clock, independent of the platform clock that the tests replace.
bool WaitFor(const std::function<bool(const CCoreThreadInterchangeData&)>& wanted)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline)
    {
        for (auto& reply : CReplyRecorder::Get().Take())
            if (wanted(*reply))
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// The count is kept outside the predicate's calls, so syncs add up across batches. Other replies
// do not raise it.
bool WaitForSyncs(int count)
{
    int seen = 0;
    return WaitFor([&seen, count](const CCoreThreadInterchangeData& reply) {
        return reply.GetType() == CoreCommandType::kAudioSync && ++seen >= count;
    });
}

// Takes the file as raw floats in the machine's own byte order. Up to three bytes of an unfinished
// last sample are dropped, and a file that cannot be opened gives an empty result.
std::vector<float> ReadFloats(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

TEST_F(CAudioSystemThreadTest, SoundComesOutAtTheRightLevelAndPan)
{
    // A 1 kHz sine at half of full scale (RMS 0.35355), 0.5 s of mono 48 kHz.
    SWaveSpec spec;
    spec.data = SineSamples(24000, 48000, 1000.0, 16384.0);
    m_folder.WriteFile("sine.wav", AsString(MakeWave(spec)));
    C2String name(m_folder.Root().string().c_str());
    name += u"/sine.wav";

    // The levels follow from 0.35355. At distance 200 with limits 10 and 5000 the gain is 1 -
    // 190/4990 = 0.96192, so the right channel has 0.34009 and the left a quarter of it. The
    // look-at listener faces +Y with Z up, which puts world -X on its right, hence the same pair.
    // Category and master multiply: 0.5 * 0.5 * 0.35355 = 0.08839. Distance 5 is inside the
    // minimum and keeps full gain; distance 5000 reaches the maximum and is silent.
    const SSoundRow rows[] = {
        {"stereo, 3D at (200, 0, 0)", 2, true, {200, 0, 0}, false, 1.0f, 1.0f, {0.08502, 0.34009}},
        {"stereo, 3D at world (-200, 0, 0), look-at listener", 2, true, {-200, 0, 0}, true, 1.0f, 1.0f,
         {0.08502, 0.34009}},
        {"stereo, 2D, category and master at 0.5", 2, false, {0, 0, 0}, false, 0.5f, 0.5f, {0.08839, 0.08839}},
        {"5.1, 3D at (0, 0, 5)", 6, true, {0, 0, 5}, false, 1.0f, 1.0f,
         {0.35355, 0.35355, 0.09196, 0.0, 0.17823, 0.17823}},
        {"stereo, 3D at (0, 5000, 0)", 2, true, {0, 5000, 0}, false, 1.0f, 1.0f, {}},
    };

    // The core on its scheduler slot, in real time; the scheduler runs on this
    // thread, as in the program, and the rows are posted from another.
    platform::SetClockSource(nullptr);
    auto postRows = [&rows, &name, this] {
        // Stops the scheduler whichever way the rows end.
        struct SStop
        {
            // A failed ASSERT_TRUE only returns from the lambda. Without this destructor Run would
            // then go on forever and the join would never be reached.
            ~SStop() { CThreadScheduler::GetInstance()->Unregister(&CCoreThread<Core>::Tick); }
        } stop;
        // The file takes the number before the increment and the sound the one after it:
        // mix100.raw goes with sound 101. Each row thus has its own recording and its own sound.
        uint16_t id = 100;
        for (const SSoundRow& row : rows)
        {
            SCOPED_TRACE(row.szName);
            const std::string file = (m_folder.Root() / ("mix" + std::to_string(id) + ".raw")).string();
            // SDL reads these variables when the audio device is opened, so they must be set
            // before Init is posted.
            setenv("SDL_AUDIODRIVER", "disk", 1);
            setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
            if (row.nChannels == 6)
                setenv("SDL_AUDIO_CHANNELS", "6", 1);
            else
                unsetenv("SDL_AUDIO_CHANNELS");
            // Must come before the post: a success reply left from the previous row would end the
            // wait below too early.
            CReplyRecorder::Get().Take();
            Core::PostCommand(new CCTID_AS_Init());
            // Success is reported with the same reply type as failure, told apart by HasFailed. A
            // failure does not match, so it shows up as a timeout. The type is tested before the
            // cast, which is valid for this reply only.
            ASSERT_TRUE(WaitFor([](const CCoreThreadInterchangeData& reply) {
                return reply.GetType() == CoreCommandType::kAudioInitializationError &&
                       !static_cast<const CCTID_AS_Ret_InitializationError&>(reply).HasFailed();
            }));

            const uint16_t sound = ++id;
            const uint16_t instance = 1;
            // One game frame: the core starts no frame in its middle (an unplayed 3D
            // instance that meets an update is gone).
            A2Array<CCoreThreadInterchangeData*> frame;
            frame.Add(new CCTID_AS_CreateSound(name, 1, sound));
            frame.Add(new CCTID_AS_AddNewSoundInstance(sound, instance));
            if (row.bLookAtListener)
            {
                D3DXMATRIX listener;
                const D3DXVECTOR3 eye(0, 0, 0), at(0, 1, 0), up(0, 0, 1);
                D3DXMatrixLookAtLH(&listener, &eye, &at, &up);
                frame.Add(new CCTID_AS_SetListenerTransformationMatrixFor3DSounds(listener));
            }
            frame.Add(new CCTID_AS_SetSoundInstance3DParams(sound, instance, row.b3D, 5000.0f, 10.0f, 0.004f));
            frame.Add(new CCTID_AS_SetSoundInstancePosition(sound, instance, row.position));
            frame.Add(new CCTID_AS_SetCategoryVolume(1, row.fCategoryVolume, 0));
            frame.Add(new CCTID_AS_SetMasterVolume(row.fMasterVolume));
            frame.Add(new CCTID_AS_SetSoundInstanceVolume(sound, instance, 1.0f, 0));
            frame.Add(new CCTID_AS_PlaySoundInstance(sound, instance, false, 0.0f));
            Core::PostCommands(frame);
            // An expectation and not an assertion, so that the row still goes on to close its
            // device when the report is missing.
            EXPECT_TRUE(WaitFor([sound](const CCoreThreadInterchangeData& reply) {
                return reply.GetType() == CoreCommandType::kAudioSync &&
                       EndedInstancesOf(static_cast<const CCTID_AS_Ret_Sync&>(reply)).count({sound, 1}) != 0;
            })) << "the end report";
            // Closing the device closes the file.
            Core::PostCommand(new CCTID_AS_Clear());
            // The first sync may come from a frame that was already under way when Clear was
            // posted; the second belongs to a later one.
            ASSERT_TRUE(WaitForSyncs(2));

            const std::vector<float> samples = ReadFloats(file);
            const size_t channels = static_cast<size_t>(row.nChannels);
            const size_t frames = samples.size() / channels;
            // The value frames means that no audible sample was found. Samples are interleaved, so
            // the index is divided by the channel count: with 6 channels, sample 13 lies in frame
            // 2.
            size_t onset = frames;
            for (size_t i = 0; i < frames * channels && onset == frames; ++i)
                if (std::fabs(samples[i]) > 1e-6f)
                    onset = i / channels;
            if (row.expectedRms.empty())
            {
                EXPECT_EQ(onset, frames) << "every sample below 1e-6";
                continue;
            }
            constexpr size_t kSkip = 960;    // 20 ms for the mixer to settle
            // Whole periods make the RMS independent of the phase at which the window begins. Skip
            // and window take 10560 frames, fewer than the tone's 24000, so its end is not
            // measured.
            constexpr size_t kWindow = 9600; // 200 whole periods
            ASSERT_LE(onset + kSkip + kWindow, frames) << "the file holds the sound";
            for (size_t c = 0; c < channels; ++c)
            {
                double sum = 0.0;
                for (size_t f = onset + kSkip; f < onset + kSkip + kWindow; ++f)
                    sum += double(samples[f * channels + c]) * samples[f * channels + c];
                const double rms = std::sqrt(sum / kWindow);
                const double expected = row.expectedRms[c];
                // The tolerance is half a percent of the level, about 0.0017 for 0.34009. A silent
                // channel needs a fixed limit, as half a percent of zero would allow nothing.
                EXPECT_NEAR(rms, expected, expected > 0.0 ? expected * 0.005 : 1e-6) << "channel " << c;
            }
        }
    };
    std::thread driver(postRows);
    CThreadScheduler::GetInstance()->Run();
    // The thread uses rows, name and the fixture by reference, so it has to finish before they go
    // away and before the environment is changed again.
    driver.join();
    platform::SetClockSource(&s_clock);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_AUDIO_CHANNELS");
    // Initializes the engine again under the dummy driver, so that later frames of the shared core
    // no longer depend on this test's recording.
    Core::PostCommand(new CCTID_AS_Init());
    Tick(0);
}
} // namespace

// A core of its own, after the suite above has ended its core: a core's end
// takes the shared core's place in the scheduler with it.
TEST(CAudioSystemThreadFrameTime, CarriesTheFractionAndIgnoresNonsense)
{
    Core instance;
    // Neither a negative time nor a NaN may enter the carry: -3 would swallow the next frames, and
    // a NaN would spoil every later sum. The next two calls show it untouched: 2.5 gives 2 and
    // keeps 0.5, then 0.5 + 2.5 gives 3.
    EXPECT_EQ(instance.TakeWholeMilliseconds(-3.0f), 0u);
    EXPECT_EQ(instance.TakeWholeMilliseconds(std::nanf("")), 0u);
    EXPECT_EQ(instance.TakeWholeMilliseconds(2.5f), 2u);
    EXPECT_EQ(instance.TakeWholeMilliseconds(2.5f), 3u);
    CThreadScheduler::DestroyInstance();
}
