/*
 * Drives an XAudio2 implementation through its interfaces and checks device details, refused
 * arguments, the end-of-stream callbacks, engine creation and the COM counter. The fixture creates
 * an engine and then its mastering voice, and takes them down in the opposite order. Source voices
 * belong to the test that creates them and are destroyed before the fixture's teardown. Tests that
 * change SDL's environment variables or expect no engine stand outside the fixture, because the
 * variables must be set before XAudio2Create is called.
 */
#include "platform/XAudio2.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace platform;

namespace
{
// Gives a consistent 16-bit format, which a test can spoil in one field. Stereo at 44,100 Hz has
// blocks of 2 * 2 = 4 bytes and 44,100 * 4 = 176,400 bytes per second.
WAVEFORMATEX Pcm(uint16_t channels, uint32_t rate)
{
    WAVEFORMATEX format = {};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = channels;
    format.nSamplesPerSec = rate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = static_cast<uint16_t>(channels * 2);
    format.nAvgBytesPerSec = rate * format.nBlockAlign;
    return format;
}

// Counts the ends of streams and buffers. The counters are atomic because XAudio2 makes its
// callbacks from its own thread while the test reads them. The object must outlive the voice it is
// given to.
class CEndCounter final : public IXAudio2VoiceCallback
{
public:
    std::atomic<int> nStreamEnds{0};
    std::atomic<int> nBufferEnds{0};
    void OnVoiceProcessingPassStart(uint32_t) override {}
    void OnVoiceProcessingPassEnd() override {}
    void OnStreamEnd() override { ++nStreamEnds; }
    void OnBufferStart(void*) override {}
    void OnBufferEnd(void*) override { ++nBufferEnds; }
    void OnLoopEnd(void*) override {}
    void OnVoiceError(void*, HRESULT) override {}
};

// An engine and its mastering voice on the driver the environment names.
class CXAudio2Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An HRESULT of 0 or more is a success, a negative one a failure.
        ASSERT_GE(XAudio2Create(&m_pEngine), 0);
        ASSERT_GE(m_pEngine->CreateMasteringVoice(&m_pMaster), 0);
    }
    void TearDown() override
    {
        // The voice goes before the engine that made it. Either pointer is null if SetUp stopped
        // early.
        if (m_pMaster != nullptr)
            m_pMaster->DestroyVoice();
        if (m_pEngine != nullptr)
            m_pEngine->Release();
    }

    IXAudio2* m_pEngine = nullptr;
    IXAudio2MasteringVoice* m_pMaster = nullptr;
};

TEST_F(CXAudio2Test, DefaultDeviceIsStereoAt48k)
{
    XAUDIO2_DEVICE_DETAILS details = {};
    ASSERT_EQ(m_pEngine->GetDeviceDetails(0, &details), S_OK);
    EXPECT_EQ(details.OutputFormat.Format.nChannels, 2);
    // Bits 0 and 1 are the front left and front right speakers.
    EXPECT_EQ(details.OutputFormat.dwChannelMask, 0x3u);
    EXPECT_EQ(details.OutputFormat.Format.nSamplesPerSec, 48000u);
    XAUDIO2_VOICE_DETAILS master = {};
    m_pMaster->GetVoiceDetails(&master);
    EXPECT_EQ(master.InputChannels, 2u);
    // One quantum is 10 ms: 48,000 / 100 = 480 frames.
    EXPECT_EQ(XAudio2GetQuantumFrames(m_pEngine), 480u);
}

TEST_F(CXAudio2Test, RefusesWhatXAudio2Refuses)
{
    struct SFormatCase
    {
        const char* szName;
        WAVEFORMATEX format;
    };
    // One fault per entry. Entries that still look right here are spoiled by index below, so keep
    // those indices in step with the order of this list.
    std::vector<SFormatCase> formats = {
        {"float tag", Pcm(1, 44100)}, {"8 bits", Pcm(1, 44100)},       {"0 channels", Pcm(1, 44100)},
        {"65 channels", Pcm(65, 44100)}, {"999 Hz", Pcm(1, 999)},     {"200,001 Hz", Pcm(1, 200001)},
        {"block align", Pcm(2, 44100)},
    };
    formats[0].format.wFormatTag = 3;
    formats[1].format.wBitsPerSample = 8;
    formats[2].format.nChannels = 0;
    // A stereo frame of 16-bit samples takes 4 bytes, so 2 contradicts the other fields.
    formats[6].format.nBlockAlign = 2;
    for (const SFormatCase& c : formats)
    {
        // The pointer starts as a value that is not null, to show that a refused call clears it.
        // It is never dereferenced.
        IXAudio2SourceVoice* voice = reinterpret_cast<IXAudio2SourceVoice*>(1);
        EXPECT_EQ(m_pEngine->CreateSourceVoice(&voice, &c.format), XAUDIO2_E_INVALID_CALL) << c.szName;
        EXPECT_EQ(voice, nullptr) << c.szName;
    }

    const WAVEFORMATEX stereo = Pcm(2, 44100);
    IXAudio2SourceVoice* voice = nullptr;
    ASSERT_EQ(m_pEngine->CreateSourceVoice(&voice, &stereo), S_OK);
    std::vector<uint8_t> data(400);
    struct SBufferCase
    {
        const char* szName;
        uint32_t nBytes;
        uint32_t nLoopCount;
        HRESULT expected;
    };
    // A block is 4 bytes. 399 is no multiple of 4, while 0x80000004 is one, so there only the size
    // is at fault. Finite loop counts end at 254, and 255 means for ever.
    const SBufferCase buffers[] = {
        {"empty", 0, 0, XAUDIO2_E_INVALID_CALL},
        {"too large", 0x80000004u, 0, XAUDIO2_E_INVALID_CALL},
        {"part of a block", 398 + 1, 0, XAUDIO2_E_INVALID_CALL},
        {"loop count 256", 400, 256, XAUDIO2_E_INVALID_CALL},
        {"whole blocks", 400, 0, S_OK},
        {"looping for ever", 400, XAUDIO2_LOOP_INFINITE, S_OK},
    };
    for (const SBufferCase& c : buffers)
    {
        XAUDIO2_BUFFER buffer = {};
        buffer.AudioBytes = c.nBytes;
        buffer.pAudioData = data.data();
        buffer.LoopCount = c.nLoopCount;
        EXPECT_EQ(voice->SubmitSourceBuffer(&buffer), c.expected) << c.szName;
    }
    XAUDIO2_VOICE_STATE state = {};
    voice->GetState(&state);
    // Just the last two buffers were accepted, and the voice was not started, so both are still
    // queued.
    EXPECT_EQ(state.BuffersQueued, 2u);

    // The matrix must match both voices.
    const float levels[6] = {1, 0, 0, 1, 0, 0};
    EXPECT_EQ(voice->SetOutputMatrix(nullptr, 2, 3, levels), XAUDIO2_E_INVALID_CALL);
    EXPECT_EQ(voice->SetOutputMatrix(nullptr, 1, 2, levels), XAUDIO2_E_INVALID_CALL);
    EXPECT_EQ(voice->SetOutputMatrix(m_pMaster, 2, 2, levels), S_OK);
    float read[4] = {};
    // The matrix was set with the mastering voice named; null must find it too, as that is the
    // voice's only destination.
    voice->GetOutputMatrix(nullptr, 2, 2, read);
    EXPECT_FLOAT_EQ(read[0], 1.0f);
    EXPECT_FLOAT_EQ(read[1], 0.0f);
    EXPECT_FLOAT_EQ(read[3], 1.0f);
    voice->DestroyVoice();
}

TEST_F(CXAudio2Test, StreamEndArrivesThroughTheCallback)
{
    const WAVEFORMATEX mono = Pcm(1, 48000);
    CEndCounter counter;
    IXAudio2SourceVoice* voice = nullptr;
    ASSERT_EQ(m_pEngine->CreateSourceVoice(&voice, &mono, 0, 2.0f, &counter), S_OK);
    std::vector<uint8_t> data(960 * 2); // 20 ms
    XAUDIO2_BUFFER buffer = {};
    buffer.Flags = XAUDIO2_END_OF_STREAM;
    buffer.AudioBytes = static_cast<uint32_t>(data.size());
    buffer.pAudioData = data.data();
    ASSERT_EQ(voice->SubmitSourceBuffer(&buffer), S_OK);
    ASSERT_EQ(voice->Start(), S_OK);
    // A callback that never comes makes the checks fail after a minute instead of hanging the
    // test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (counter.nStreamEnds.load() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(counter.nStreamEnds.load(), 1);
    // The loop waits for the stream end alone, so this check relies on the buffer end having been
    // reported by then.
    EXPECT_EQ(counter.nBufferEnds.load(), 1);
    XAUDIO2_VOICE_STATE state = {};
    voice->GetState(&state);
    EXPECT_EQ(state.BuffersQueued, 0u);
    // The voice must go while counter, which it calls, is still in scope.
    voice->DestroyVoice(); // no callback after this
}

TEST(XAudio2EngineTest, ChannelCountComesFromTheEnvironment)
{
    setenv("SDL_AUDIO_CHANNELS", "6", 1);
    IXAudio2* engine = nullptr;
    ASSERT_GE(XAudio2Create(&engine), 0);
    XAUDIO2_DEVICE_DETAILS details = {};
    EXPECT_EQ(engine->GetDeviceDetails(0, &details), S_OK);
    EXPECT_EQ(details.OutputFormat.Format.nChannels, 6);
    // Six bits, one for each speaker of a 5.1 layout.
    EXPECT_EQ(details.OutputFormat.dwChannelMask, 0x3Fu);
    engine->Release();
    unsetenv("SDL_AUDIO_CHANNELS");
}

TEST(XAudio2EngineTest, NoEngineWithoutADriver)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    IXAudio2* engine = reinterpret_cast<IXAudio2*>(1);
    EXPECT_LT(XAudio2Create(&engine), 0);
    EXPECT_EQ(engine, nullptr);
    // Leaves a driver selected that needs no sound hardware, for engines created later in this
    // process.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// The fixture creates its engine without naming a processor. Here the third argument names one,
// which is refused, and no engine is handed out.
TEST(XAudio2EngineTest, OnlyTheDefaultProcessor)
{
    IXAudio2* engine = nullptr;
    EXPECT_EQ(XAudio2Create(&engine, 0, 1), XAUDIO2_E_INVALID_CALL);
    EXPECT_EQ(engine, nullptr);
}

// Compares with the count found at the start, so the test does not depend on what ran before it.
TEST(XAudio2EngineTest, ComCallsCount)
{
    const int32_t before = GetComInitializeCount();
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    EXPECT_EQ(GetComInitializeCount(), before + 1);
    CoUninitialize();
    EXPECT_EQ(GetComInitializeCount(), before);
}
} // namespace
