#pragma once
// The sound engine in the shape the audio core calls it: an engine, a mastering
// voice on output device 0, source voices with queued buffers, volumes, output
// matrices and voice callbacks, with XAudio2 2.7's names, records and results.
// FAudio does the mixing and SDL's audio output plays it; which SDL driver
// plays is chosen by SDL_AUDIODRIVER, once, when the engine is made ("dummy"
// discards the mix, "disk" writes it as raw float32 frames to SDL_DISKAUDIOFILE).
//
// FAudio trusts what it is given; XAudio2 refuses malformed formats, buffers and
// matrices. This layer refuses them the same way (XAUDIO2_E_INVALID_CALL, nothing
// passed on), so a corrupt sound file can never make the mixer read outside a
// buffer.
#include "platform/D3D9Types.h" // HRESULT, E_FAIL, S_FALSE

#include <cstdint>

namespace platform
{

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT XAUDIO2_E_INVALID_CALL = static_cast<HRESULT>(0x88960001u);
inline constexpr HRESULT XAUDIO2_E_DEVICE_INVALIDATED = static_cast<HRESULT>(0x88960004u);

inline constexpr uint32_t COINIT_MULTITHREADED = 0;

inline constexpr uint32_t XAUDIO2_ANY_PROCESSOR = 0xFFFFFFFFu;
inline constexpr uint32_t XAUDIO2_DEFAULT_PROCESSOR = XAUDIO2_ANY_PROCESSOR;
inline constexpr uint32_t XAUDIO2_DEFAULT_CHANNELS = 0;
inline constexpr uint32_t XAUDIO2_DEFAULT_SAMPLERATE = 0;
inline constexpr uint32_t XAUDIO2_COMMIT_NOW = 0;
inline constexpr uint32_t XAUDIO2_END_OF_STREAM = 0x40;
inline constexpr uint32_t XAUDIO2_LOOP_INFINITE = 255;
inline constexpr uint32_t XAUDIO2_MAX_LOOP_COUNT = 254;
inline constexpr uint32_t XAUDIO2_MAX_BUFFER_BYTES = 0x80000000u;
inline constexpr uint32_t XAUDIO2_MAX_AUDIO_CHANNELS = 64;
inline constexpr uint32_t XAUDIO2_MIN_SAMPLE_RATE = 1000;
inline constexpr uint32_t XAUDIO2_MAX_SAMPLE_RATE = 200000;
inline constexpr float XAUDIO2_DEFAULT_FREQ_RATIO = 2.0f;
inline constexpr uint16_t WAVE_FORMAT_PCM = 1;

#pragma pack(push, 1)
struct WAVEFORMATEX
{
    uint16_t wFormatTag;
    uint16_t nChannels;
    uint32_t nSamplesPerSec;
    uint32_t nAvgBytesPerSec;
    uint16_t nBlockAlign;
    uint16_t wBitsPerSample;
    uint16_t cbSize;
};

struct XAUDIO2_GUID
{
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};

struct WAVEFORMATEXTENSIBLE
{
    WAVEFORMATEX Format;
    union
    {
        uint16_t wValidBitsPerSample;
        uint16_t wSamplesPerBlock;
        uint16_t wReserved;
    } Samples;
    uint32_t dwChannelMask;
    XAUDIO2_GUID SubFormat;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18, "WAVEFORMATEX is stored and copied as 18 bytes");
static_assert(sizeof(WAVEFORMATEXTENSIBLE) == 40);

enum XAUDIO2_DEVICE_ROLE : uint32_t
{
    NotDefaultDevice = 0x0,
    DefaultConsoleDevice = 0x1,
    DefaultMultimediaDevice = 0x2,
    DefaultCommunicationsDevice = 0x4,
    DefaultGameDevice = 0x8,
    GlobalDefaultDevice = 0xF,
};

struct XAUDIO2_DEVICE_DETAILS
{
    char16_t DeviceID[256];
    char16_t DisplayName[256];
    XAUDIO2_DEVICE_ROLE Role;
    WAVEFORMATEXTENSIBLE OutputFormat;
};

struct XAUDIO2_VOICE_DETAILS
{
    uint32_t CreationFlags;
    uint32_t InputChannels;
    uint32_t InputSampleRate;
};

struct XAUDIO2_BUFFER
{
    uint32_t Flags;
    uint32_t AudioBytes;
    const uint8_t* pAudioData;
    uint32_t PlayBegin;
    uint32_t PlayLength;
    uint32_t LoopBegin;
    uint32_t LoopLength;
    uint32_t LoopCount;
    void* pContext;
};

struct XAUDIO2_BUFFER_WMA
{
    const uint32_t* pDecodedPacketCumulativeBytes;
    uint32_t PacketCount;
};

struct XAUDIO2_VOICE_STATE
{
    void* pCurrentBufferContext;
    uint32_t BuffersQueued;
    uint64_t SamplesPlayed;
};

// Called on the mixing thread (SDL's audio thread), never on the caller's.
class IXAudio2VoiceCallback
{
public:
    virtual void OnVoiceProcessingPassStart(uint32_t bytesRequired) = 0;
    virtual void OnVoiceProcessingPassEnd() = 0;
    virtual void OnStreamEnd() = 0;
    virtual void OnBufferStart(void* bufferContext) = 0;
    virtual void OnBufferEnd(void* bufferContext) = 0;
    virtual void OnLoopEnd(void* bufferContext) = 0;
    virtual void OnVoiceError(void* bufferContext, HRESULT error) = 0;

protected:
    ~IXAudio2VoiceCallback() = default;
};

class IXAudio2Voice
{
public:
    virtual void GetVoiceDetails(XAUDIO2_VOICE_DETAILS* details) = 0;
    // Null destination: the voice's one output (the mastering voice). The matrix
    // holds destinationChannels x sourceChannels levels, output-major.
    virtual HRESULT SetOutputMatrix(IXAudio2Voice* destination, uint32_t sourceChannels,
                                    uint32_t destinationChannels, const float* levelMatrix,
                                    uint32_t operationSet = XAUDIO2_COMMIT_NOW) = 0;
    virtual void GetOutputMatrix(IXAudio2Voice* destination, uint32_t sourceChannels, uint32_t destinationChannels,
                                 float* levelMatrix) = 0;
    virtual HRESULT SetVolume(float volume, uint32_t operationSet = XAUDIO2_COMMIT_NOW) = 0;
    virtual void GetVolume(float* volume) = 0;
    // Waits until the mixer has left the voice: no callback follows the return.
    virtual void DestroyVoice() = 0;

protected:
    ~IXAudio2Voice() = default;
};

class IXAudio2SourceVoice : public IXAudio2Voice
{
public:
    virtual HRESULT Start(uint32_t flags = 0, uint32_t operationSet = XAUDIO2_COMMIT_NOW) = 0;
    virtual HRESULT Stop(uint32_t flags = 0, uint32_t operationSet = XAUDIO2_COMMIT_NOW) = 0;
    // The data is not copied: it must stay until the buffer has played or been flushed.
    virtual HRESULT SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer, const XAUDIO2_BUFFER_WMA* wma = nullptr) = 0;
    virtual HRESULT FlushSourceBuffers() = 0;
    virtual void GetState(XAUDIO2_VOICE_STATE* state) = 0;

protected:
    ~IXAudio2SourceVoice() = default;
};

class IXAudio2MasteringVoice : public IXAudio2Voice
{
protected:
    ~IXAudio2MasteringVoice() = default;
};

class IXAudio2
{
public:
    virtual uint32_t AddRef() = 0;
    // At the last reference the engine stops, its voices must be gone already.
    virtual uint32_t Release() = 0;
    virtual HRESULT GetDeviceCount(uint32_t* count) = 0;
    virtual HRESULT GetDeviceDetails(uint32_t index, XAUDIO2_DEVICE_DETAILS* details) = 0;
    virtual HRESULT Initialize(uint32_t flags = 0, uint32_t processor = XAUDIO2_DEFAULT_PROCESSOR) = 0;
    virtual HRESULT CreateSourceVoice(IXAudio2SourceVoice** voice, const WAVEFORMATEX* format, uint32_t flags = 0,
                                      float maxFrequencyRatio = XAUDIO2_DEFAULT_FREQ_RATIO,
                                      IXAudio2VoiceCallback* callback = nullptr, const void* sendList = nullptr,
                                      const void* effectChain = nullptr) = 0;
    virtual HRESULT CreateMasteringVoice(IXAudio2MasteringVoice** voice,
                                         uint32_t inputChannels = XAUDIO2_DEFAULT_CHANNELS,
                                         uint32_t inputSampleRate = XAUDIO2_DEFAULT_SAMPLERATE, uint32_t flags = 0,
                                         uint32_t deviceIndex = 0, const void* effectChain = nullptr) = 0;
    virtual HRESULT StartEngine() = 0;
    virtual void StopEngine() = 0;

protected:
    ~IXAudio2() = default;
};

// Makes and initialises an engine. Starts SDL's audio subsystem (released with
// the engine) and fails when no audio driver starts.
HRESULT XAudio2Create(IXAudio2** engine, uint32_t flags = 0, uint32_t processor = XAUDIO2_DEFAULT_PROCESSOR);

// There is no COM: these succeed and count, so that callers keep their pairs.
HRESULT CoInitializeEx(void* reserved, uint32_t coInit);
void CoUninitialize();
int32_t GetComInitializeCount();

// A hook around each mix pass, for measuring the mixer: the procedure is called
// on the mixing thread and must call runMix(pass) once to mix. Null removes it.
using XAudio2EngineProcedure = void (*)(void (*runMix)(void* pass), void* pass, void* user);
void XAudio2SetEngineProcedure(IXAudio2* engine, XAudio2EngineProcedure procedure, void* user);
// Sample frames per mix pass at the device's rate.
uint32_t XAudio2GetQuantumFrames(IXAudio2* engine);

} // namespace platform
