/*
 * Wraps FAudio objects in classes that carry XAudio2's interfaces, refusing malformed arguments
 * before they reach the mixer. XAudio2Create starts SDL audio and builds the engine; the engine
 * must then make its mastering voice before source voices, because a source voice is refused while
 * there is none. The wrappers share the engine's pointer to that mastering voice, which also
 * decides which output matrices are accepted. Callbacks travel the other way: FAudio calls a C
 * function table inside the source voice wrapper, which forwards to the caller's object. Voices
 * delete themselves in DestroyVoice and have to be gone before the engine's last Release.
 */
#include "platform/XAudio2.h"

#include <FAudio.h>
#include <SDL.h>

#include <atomic>
#include <cstring>
#include <new>

namespace platform
{
namespace
{
// CreateSourceVoice copies the caller's format with one memcpy, so the two records must agree in
// size.
static_assert(sizeof(FAudioWaveFormatEx) == sizeof(WAVEFORMATEX));
// Buffer flags are handed to FAudio untranslated, which is right only while the two constants are
// equal.
static_assert(XAUDIO2_END_OF_STREAM == FAUDIO_END_OF_STREAM);
static_assert(XAUDIO2_ANY_PROCESSOR == FAUDIO_DEFAULT_PROCESSOR);

// The interface version whose behaviour the callers expect.
constexpr uint8_t kXAudio2Version = 7;

// Atomic, so threads may initialise and uninitialise at the same time without losing a count.
std::atomic<int32_t> g_comInitializeCount{0};

// Declared early because CVoice holds a pointer to the engine; the CVoice bodies that call into it
// stand after the full class for the same reason.
class CEngine;

// FAudio calls a C record of function pointers; the record leads this bridge,
// so each entry finds the callback object it stands for.
struct SCallbackBridge
{
    // Must stay the first member: TargetOf turns the table's address straight into the bridge's
    // address.
    FAudioVoiceCallback table;
    // Borrowed from the caller of CreateSourceVoice, who keeps it alive as long as the voice can
    // call back.
    IXAudio2VoiceCallback* target;
};
// A pointer to the first member may be cast to its struct only for standard-layout types, so a
// virtual method added to the bridge fails here. Reordering the fields would still pass this check
// and break the cast.
static_assert(std::is_standard_layout_v<SCallbackBridge>);

// Valid only for tables that sit inside an SCallbackBridge; CreateSourceVoice registers no other
// kind.
IXAudio2VoiceCallback* TargetOf(FAudioVoiceCallback* callback)
{
    return reinterpret_cast<SCallbackBridge*>(callback)->target;
}

void FAUDIOCALL BridgeBufferEnd(FAudioVoiceCallback* callback, void* context)
{
    TargetOf(callback)->OnBufferEnd(context);
}
void FAUDIOCALL BridgeBufferStart(FAudioVoiceCallback* callback, void* context)
{
    TargetOf(callback)->OnBufferStart(context);
}
void FAUDIOCALL BridgeLoopEnd(FAudioVoiceCallback* callback, void* context)
{
    TargetOf(callback)->OnLoopEnd(context);
}
void FAUDIOCALL BridgeStreamEnd(FAudioVoiceCallback* callback)
{
    TargetOf(callback)->OnStreamEnd();
}
void FAUDIOCALL BridgeVoiceError(FAudioVoiceCallback* callback, void* context, uint32_t error)
{
    // FAudio reports the code unsigned; as an HRESULT a failure such as 0x88960001 becomes
    // negative, the form callers test for.
    TargetOf(callback)->OnVoiceError(context, static_cast<HRESULT>(error));
}
void FAUDIOCALL BridgePassEnd(FAudioVoiceCallback* callback)
{
    TargetOf(callback)->OnVoiceProcessingPassEnd();
}
void FAUDIOCALL BridgePassStart(FAudioVoiceCallback* callback, uint32_t bytesRequired)
{
    TargetOf(callback)->OnVoiceProcessingPassStart(bytesRequired);
}

// What every voice kind does the same way, over the FAudio voice it wraps.
template <class INTERFACE> class CVoice : public INTERFACE
{
public:
    // A source voice passes null here and gets its FAudio voice later through Attach; its channel
    // count is 0 until then.
    CVoice(CEngine* engine, FAudioVoice* voice) : m_pEngine(engine), m_pVoice(voice) { CacheChannels(); }
    virtual ~CVoice() = default;

    void GetVoiceDetails(XAUDIO2_VOICE_DETAILS* details) override
    {
        // Copied field by field, since FAudio's record follows a later XAudio2 and has an extra
        // ActiveFlags member that the 2.7 record lacks.
        FAudioVoiceDetails inner = {};
        FAudioVoice_GetVoiceDetails(m_pVoice, &inner);
        details->CreationFlags = inner.CreationFlags;
        details->InputChannels = inner.InputChannels;
        details->InputSampleRate = inner.InputSampleRate;
    }

    HRESULT SetOutputMatrix(IXAudio2Voice* destination, uint32_t sourceChannels, uint32_t destinationChannels,
                            const float* levelMatrix, uint32_t operationSet) override;
    void GetOutputMatrix(IXAudio2Voice* destination, uint32_t sourceChannels, uint32_t destinationChannels,
                         float* levelMatrix) override;

    // The range test is written as a negated "inside" so that NaN, for which each comparison is
    // false, is refused too.
    HRESULT SetVolume(float volume, uint32_t operationSet) override
    {
        // XAudio2 refuses levels outside +-2^24; FAudio would mix them.
        if (!(volume >= -FAUDIO_MAX_VOLUME_LEVEL && volume <= FAUDIO_MAX_VOLUME_LEVEL))
            return XAUDIO2_E_INVALID_CALL;
        return static_cast<HRESULT>(FAudioVoice_SetVolume(m_pVoice, volume, operationSet));
    }

    void GetVolume(float* volume) override { FAudioVoice_GetVolume(m_pVoice, volume); }

    void DestroyVoice() override
    {
        // The FAudio voice goes first: its callbacks point into the bridge stored in this wrapper,
        // so the wrapper has to outlive it. The caller's pointer is dead after the return.
        FAudioVoice_DestroyVoice(m_pVoice);
        delete this;
    }

    FAudioVoice* Inner() const { return m_pVoice; }
    // Fixed for the voice's life; kept, since every 3D update checks its matrix against it.
    uint32_t InputChannels() const { return m_nInputChannels; }

protected:
    // Checks the matrix against both voices and finds the FAudio destination.
    FAudioVoice* MatrixDestination(IXAudio2Voice* destination, uint32_t sourceChannels,
                                   uint32_t destinationChannels) const;

    void CacheChannels()
    {
        // Zeroed first, so that a wrapper without a voice reads as 0 channels.
        FAudioVoiceDetails inner = {};
        if (m_pVoice != nullptr)
            FAudioVoice_GetVoiceDetails(m_pVoice, &inner);
        m_nInputChannels = inner.InputChannels;
    }

    // Not owned and not reference counted; the engine has to outlive its voices.
    CEngine* m_pEngine;
    FAudioVoice* m_pVoice;
    uint32_t m_nInputChannels = 0;
};

// Adds to the common voice only that the engine must forget it when it is destroyed.
class CMasteringVoice final : public CVoice<IXAudio2MasteringVoice>
{
public:
    using CVoice::CVoice;
    void DestroyVoice() override;
};

// A voice that plays queued PCM buffers. It keeps the block size of its format to check each
// buffer, and holds the callback bridge so that both share one lifetime.
class CSourceVoice final : public CVoice<IXAudio2SourceVoice>
{
public:
    CSourceVoice(CEngine* engine, uint16_t blockAlign) : CVoice(engine, nullptr), m_nBlockAlign(blockAlign) {}

    // Second half of construction, called once FAudio has made the voice. The channel count is
    // read again because the constructor had no voice to ask.
    void Attach(FAudioVoice* voice)
    {
        m_pVoice = voice;
        CacheChannels();
    }
    SCallbackBridge* Bridge() { return &m_bridge; }

    HRESULT Start(uint32_t flags, uint32_t operationSet) override
    {
        return static_cast<HRESULT>(FAudioSourceVoice_Start(m_pVoice, flags, operationSet));
    }
    HRESULT Stop(uint32_t flags, uint32_t operationSet) override
    {
        return static_cast<HRESULT>(FAudioSourceVoice_Stop(m_pVoice, flags, operationSet));
    }

    // Translates the record field by field after the checks. Only the pointers pAudioData and
    // pContext are passed on; pContext comes back unchanged in the buffer callbacks and in
    // GetState. WMA data is refused, as only PCM formats are accepted at creation.
    HRESULT SubmitSourceBuffer(const XAUDIO2_BUFFER* buffer, const XAUDIO2_BUFFER_WMA* wma) override
    {
        if (buffer == nullptr || wma != nullptr || !IsPlayableBuffer(*buffer))
            return XAUDIO2_E_INVALID_CALL;
        FAudioBuffer inner = {};
        inner.Flags = buffer->Flags;
        inner.AudioBytes = buffer->AudioBytes;
        inner.pAudioData = buffer->pAudioData;
        inner.PlayBegin = buffer->PlayBegin;
        inner.PlayLength = buffer->PlayLength;
        inner.LoopBegin = buffer->LoopBegin;
        inner.LoopLength = buffer->LoopLength;
        inner.LoopCount = buffer->LoopCount;
        inner.pContext = buffer->pContext;
        return static_cast<HRESULT>(FAudioSourceVoice_SubmitSourceBuffer(m_pVoice, &inner, nullptr));
    }

    HRESULT FlushSourceBuffers() override
    {
        return static_cast<HRESULT>(FAudioSourceVoice_FlushSourceBuffers(m_pVoice));
    }

    void GetState(XAUDIO2_VOICE_STATE* state) override
    {
        FAudioVoiceState inner = {};
        // Flags of 0 ask for the full state, including the count of samples played.
        FAudioSourceVoice_GetState(m_pVoice, &inner, 0);
        state->pCurrentBufferContext = inner.pCurrentBufferContext;
        state->BuffersQueued = inner.BuffersQueued;
        state->SamplesPlayed = inner.SamplesPlayed;
    }

private:
    // What XAudio2 accepts of a PCM buffer: some bytes, not too many, whole
    // blocks, play and loop regions inside the data, a loop count it knows.
    bool IsPlayableBuffer(const XAUDIO2_BUFFER& buffer) const
    {
        if (buffer.pAudioData == nullptr || buffer.AudioBytes == 0 || buffer.AudioBytes > XAUDIO2_MAX_BUFFER_BYTES)
            return false;
        // The block size cannot be zero here: CreateSourceVoice requires it to be twice a channel
        // count of at least 1. For 16-bit stereo it is 4, so 4002 bytes are refused.
        if (buffer.AudioBytes % m_nBlockAlign != 0)
            return false;
        if ((buffer.Flags & ~XAUDIO2_END_OF_STREAM) != 0)
            return false;
        // Play and loop regions count in frames, not bytes: 4000 bytes of 16-bit stereo are 1000
        // frames. A PlayBegin of 900 with a PlayLength of 100 fits exactly, and 101 is refused.
        // The sum is made in 64 bits, because in 32 bits 0xFFFFFFFF + 2 would wrap to 1 and pass.
        const uint64_t frames = buffer.AudioBytes / m_nBlockAlign;
        if (uint64_t{buffer.PlayBegin} + buffer.PlayLength > frames)
            return false;
        // Counts 0 to 254 are literal and 255 means endless; 256 and above are refused.
        if (buffer.LoopCount > XAUDIO2_MAX_LOOP_COUNT && buffer.LoopCount != XAUDIO2_LOOP_INFINITE)
            return false;
        // Without looping, a loop region has no meaning, so both fields must be zero.
        if (buffer.LoopCount == 0)
            return buffer.LoopBegin == 0 && buffer.LoopLength == 0;
        return uint64_t{buffer.LoopBegin} + buffer.LoopLength <= frames;
    }

    uint16_t m_nBlockAlign;
    SCallbackBridge m_bridge = {};
};

// Owns the FAudio engine and one reference on SDL's audio subsystem, and gives up both at the last
// Release. It makes the voices but does not own them.
class CEngine final : public IXAudio2
{
public:
    explicit CEngine(FAudio* audio) : m_pAudio(audio) {}

    uint32_t AddRef() override { return ++m_nReferences; }

    uint32_t Release() override
    {
        // The order matters: FAudio plays through SDL, so it is released while the subsystem still
        // runs, and the object is deleted last because m_pAudio is read from it. The count is kept
        // in a local since the member is gone by the return.
        const uint32_t left = --m_nReferences;
        if (left == 0)
        {
            FAudio_Release(m_pAudio);
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            delete this;
        }
        return left;
    }

    HRESULT GetDeviceCount(uint32_t* count) override
    {
        if (count == nullptr)
            return XAUDIO2_E_INVALID_CALL;
        return static_cast<HRESULT>(FAudio_GetDeviceCount(m_pAudio, count));
    }

    HRESULT GetDeviceDetails(uint32_t index, XAUDIO2_DEVICE_DETAILS* details) override
    {
        if (details == nullptr)
            return XAUDIO2_E_INVALID_CALL;
        FAudioDeviceDetails inner = {};
        const uint32_t result = FAudio_GetDeviceDetails(m_pAudio, index, &inner);
        // On failure the caller's record is left untouched.
        if (result != 0)
            return static_cast<HRESULT>(result);
        std::memset(details, 0, sizeof(*details));
        // Stops one short of the 256 elements, so the last one keeps the zero from the memset and
        // both strings end even when the source fills its array.
        for (size_t i = 0; i < 255; ++i)
        {
            details->DeviceID[i] = static_cast<char16_t>(inner.DeviceID[i]);
            details->DisplayName[i] = static_cast<char16_t>(inner.DisplayName[i]);
        }
        details->Role = static_cast<XAUDIO2_DEVICE_ROLE>(inner.Role);
        static_assert(sizeof(inner.OutputFormat) == sizeof(details->OutputFormat));
        std::memcpy(&details->OutputFormat, &inner.OutputFormat, sizeof(details->OutputFormat));
        return S_OK;
    }

    HRESULT Initialize(uint32_t flags, uint32_t processor) override
    {
        // Only FAudio's own choice of processor exists.
        if (processor != XAUDIO2_ANY_PROCESSOR)
            return XAUDIO2_E_INVALID_CALL;
        return static_cast<HRESULT>(FAudio_Initialize(m_pAudio, flags, FAUDIO_DEFAULT_PROCESSOR));
    }

    // Checks the arguments, builds the wrapper, lets FAudio make the voice with the wrapper's
    // callback table, then joins the two. The caller's pointer is null after any refusal that
    // follows the first check.
    HRESULT CreateSourceVoice(IXAudio2SourceVoice** voice, const WAVEFORMATEX* format, uint32_t flags,
                              float maxFrequencyRatio, IXAudio2VoiceCallback* callback, const void* sendList,
                              const void* effectChain) override
    {
        if (voice == nullptr)
            return XAUDIO2_E_INVALID_CALL;
        *voice = nullptr;
        // Sends and effects are not part of this layer; the voice feeds the mastering voice.
        if (format == nullptr || !IsPlayableFormat(*format) || sendList != nullptr || effectChain != nullptr ||
            m_pMaster == nullptr)
            return XAUDIO2_E_INVALID_CALL;
        // Negated like the volume check, so a NaN ratio is refused.
        if (!(maxFrequencyRatio >= FAUDIO_MIN_FREQ_RATIO && maxFrequencyRatio <= FAUDIO_MAX_FREQ_RATIO))
            return XAUDIO2_E_INVALID_CALL;

        // Made before the FAudio voice, because creating that voice needs the final address of the
        // callback table inside the wrapper.
        auto* wrapper = new (std::nothrow) CSourceVoice(this, format->nBlockAlign);
        if (wrapper == nullptr)
            return static_cast<HRESULT>(FAUDIO_E_OUT_OF_MEMORY);
        // Stays null when the caller wants no callbacks; the bridge functions do not test their
        // target, so an empty bridge must not be registered.
        FAudioVoiceCallback* innerCallback = nullptr;
        if (callback != nullptr)
        {
            SCallbackBridge* bridge = wrapper->Bridge();
            bridge->table.OnBufferEnd = &BridgeBufferEnd;
            bridge->table.OnBufferStart = &BridgeBufferStart;
            bridge->table.OnLoopEnd = &BridgeLoopEnd;
            bridge->table.OnStreamEnd = &BridgeStreamEnd;
            bridge->table.OnVoiceError = &BridgeVoiceError;
            bridge->table.OnVoiceProcessingPassEnd = &BridgePassEnd;
            bridge->table.OnVoiceProcessingPassStart = &BridgePassStart;
            bridge->target = callback;
            innerCallback = &bridge->table;
        }
        FAudioWaveFormatEx innerFormat;
        std::memcpy(&innerFormat, format, sizeof(innerFormat));
        innerFormat.cbSize = 0; // PCM carries no extra bytes
        FAudioSourceVoice* inner = nullptr;
        const uint32_t result = FAudio_CreateSourceVoice(m_pAudio, &inner, &innerFormat, flags, maxFrequencyRatio,
                                                         innerCallback, nullptr, nullptr);
        if (result != 0 || inner == nullptr)
        {
            // Deleted directly instead of through DestroyVoice, since there is no FAudio voice to
            // destroy.
            delete wrapper;
            return result != 0 ? static_cast<HRESULT>(result) : E_FAIL;
        }
        wrapper->Attach(inner);
        *voice = wrapper;
        return S_OK;
    }

    HRESULT CreateMasteringVoice(IXAudio2MasteringVoice** voice, uint32_t inputChannels, uint32_t inputSampleRate,
                                 uint32_t flags, uint32_t deviceIndex, const void* effectChain) override
    {
        if (voice == nullptr)
            return XAUDIO2_E_INVALID_CALL;
        *voice = nullptr;
        // One mastering voice at a time: another is refused until the first is destroyed. A sample
        // rate of 0 skips the range check because it asks for the device's default, as 0 channels
        // does.
        if (m_pMaster != nullptr || effectChain != nullptr || inputChannels > XAUDIO2_MAX_AUDIO_CHANNELS ||
            (inputSampleRate != 0 &&
             (inputSampleRate < XAUDIO2_MIN_SAMPLE_RATE || inputSampleRate > XAUDIO2_MAX_SAMPLE_RATE)))
            return XAUDIO2_E_INVALID_CALL;
        FAudioMasteringVoice* inner = nullptr;
        const uint32_t result = FAudio_CreateMasteringVoice(m_pAudio, &inner, inputChannels, inputSampleRate, flags,
                                                            deviceIndex, nullptr);
        if (result != 0 || inner == nullptr)
            return result != 0 ? static_cast<HRESULT>(result) : E_FAIL;
        // The wrapper reads its channel count back from the new voice, so a request for 0 channels
        // ends up with the real number, which the matrix checks compare against.
        m_pMaster = new CMasteringVoice(this, inner);
        *voice = m_pMaster;
        return S_OK;
    }

    HRESULT StartEngine() override { return static_cast<HRESULT>(FAudio_StartEngine(m_pAudio)); }
    void StopEngine() override { FAudio_StopEngine(m_pAudio); }

    CMasteringVoice* Master() const { return m_pMaster; }
    void ForgetMaster() { m_pMaster = nullptr; }
    FAudio* Inner() const { return m_pAudio; }

    // The procedure and its user pointer are stored before the hook is installed, so the first
    // hooked pass finds them set. A null procedure takes the hook out again.
    void SetProcedure(XAudio2EngineProcedure procedure, void* user)
    {
        m_procedure = procedure;
        m_pProcedureUser = user;
        FAudio_SetEngineProcedureEXT(m_pAudio, procedure != nullptr ? &RunProcedure : nullptr, this);
    }

private:
    // Packs the arguments of one mix into a single pointer, so that the caller's procedure needs
    // to know nothing of FAudio.
    struct SPass
    {
        FAudioEngineCallEXT mix;
        FAudio* audio;
        float* output;
    };

    static void RunMix(void* pass)
    {
        auto* p = static_cast<SPass*>(pass);
        p->mix(p->audio, p->output);
    }

    // Runs on the mixing thread in place of the plain mix. The pass lives on this stack frame, so
    // the procedure must call runMix before it returns and may not keep the pointer. With no
    // procedure set it mixes directly, so the output is still filled.
    static void FAUDIOCALL RunProcedure(FAudioEngineCallEXT mix, FAudio* audio, float* output, void* user)
    {
        auto* engine = static_cast<CEngine*>(user);
        SPass pass = {mix, audio, output};
        if (engine->m_procedure != nullptr)
            engine->m_procedure(&RunMix, &pass, engine->m_pProcedureUser);
        else
            mix(audio, output);
    }

    // The PCM formats XAudio2 plays: 16-bit integer samples, 1 to 64 channels,
    // 1,000 to 200,000 frames a second, whole frames per block.
    static bool IsPlayableFormat(const WAVEFORMATEX& format)
    {
        // The block size must match the channels exactly: 2 channels of 16 bits need 4 bytes. The
        // buffer checks divide by this value.
        return format.wFormatTag == WAVE_FORMAT_PCM && format.wBitsPerSample == 16 && format.nChannels >= 1 &&
               format.nChannels <= XAUDIO2_MAX_AUDIO_CHANNELS && format.nSamplesPerSec >= XAUDIO2_MIN_SAMPLE_RATE &&
               format.nSamplesPerSec <= XAUDIO2_MAX_SAMPLE_RATE && format.nBlockAlign == format.nChannels * 2u;
    }

    FAudio* m_pAudio;
    // Starts at 1 for the caller that receives the engine.
    uint32_t m_nReferences = 1;
    // Borrowed: the voice deletes itself and clears this pointer through ForgetMaster.
    CMasteringVoice* m_pMaster = nullptr;
    XAudio2EngineProcedure m_procedure = nullptr;
    void* m_pProcedureUser = nullptr;
};

void CMasteringVoice::DestroyVoice()
{
    // Has to come first, because the base method deletes this object. From here on matrices are
    // refused, and a new mastering voice can be made.
    m_pEngine->ForgetMaster();
    CVoice::DestroyVoice();
}

template <class INTERFACE>
FAudioVoice* CVoice<INTERFACE>::MatrixDestination(IXAudio2Voice* destination, uint32_t sourceChannels,
                                                  uint32_t destinationChannels) const
{
    // Every voice of this layer feeds the mastering voice and nothing else.
    CMasteringVoice* master = m_pEngine->Master();
    // Compared as untyped pointers because in the source voice's instantiation the two classes are
    // unrelated. The mastering voice itself has no destination voice, so it gets null.
    if (master == nullptr || static_cast<const void*>(this) == static_cast<const void*>(master))
        return nullptr;
    if (destination != nullptr && destination != static_cast<IXAudio2Voice*>(master))
        return nullptr;
    // The caller's counts must equal the real ones, as FAudio reads or writes source times
    // destination levels through the caller's pointer.
    if (sourceChannels != InputChannels() || destinationChannels != master->InputChannels())
        return nullptr;
    return master->Inner();
}

template <class INTERFACE>
HRESULT CVoice<INTERFACE>::SetOutputMatrix(IXAudio2Voice* destination, uint32_t sourceChannels,
                                           uint32_t destinationChannels, const float* levelMatrix,
                                           uint32_t operationSet)
{
    FAudioVoice* target = MatrixDestination(destination, sourceChannels, destinationChannels);
    if (target == nullptr || levelMatrix == nullptr)
        return XAUDIO2_E_INVALID_CALL;
    // A stereo source into a 6-channel mastering voice has 2 x 6 = 12 levels. They are all checked
    // before any is passed on, so one bad or NaN level leaves the old matrix in force.
    const uint32_t count = sourceChannels * destinationChannels;
    for (uint32_t i = 0; i < count; ++i)
        if (!(levelMatrix[i] >= -FAUDIO_MAX_VOLUME_LEVEL && levelMatrix[i] <= FAUDIO_MAX_VOLUME_LEVEL))
            return XAUDIO2_E_INVALID_CALL;
    return static_cast<HRESULT>(
        FAudioVoice_SetOutputMatrix(m_pVoice, target, sourceChannels, destinationChannels, levelMatrix, operationSet));
}

template <class INTERFACE>
void CVoice<INTERFACE>::GetOutputMatrix(IXAudio2Voice* destination, uint32_t sourceChannels,
                                        uint32_t destinationChannels, float* levelMatrix)
{
    FAudioVoice* target = MatrixDestination(destination, sourceChannels, destinationChannels);
    // There is no result to return, so a refused call shows only in that the caller's array stays
    // unchanged.
    if (target == nullptr || levelMatrix == nullptr)
        return;
    FAudioVoice_GetOutputMatrix(m_pVoice, target, sourceChannels, destinationChannels, levelMatrix);
}

} // namespace

HRESULT XAudio2Create(IXAudio2** engine, uint32_t flags, uint32_t processor)
{
    if (engine == nullptr)
        return XAUDIO2_E_INVALID_CALL;
    *engine = nullptr;
    // FAudio starts the subsystem too but only logs a failure; without a driver
    // there is no engine.
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return E_FAIL;
    // Until the engine object exists, a failure has to hand back the SDL reference here.
    FAudio* audio = nullptr;
    if (FAudioCOMConstructEXT(&audio, kXAudio2Version) != 0 || audio == nullptr)
    {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return E_FAIL;
    }
    auto* created = new CEngine(audio); // owns the subsystem reference from here
    const HRESULT result = created->Initialize(flags, processor);
    // Failure codes have the top bit set and so are negative. Release drops the only reference,
    // which frees the FAudio engine, the SDL reference and the object together.
    if (result < 0)
    {
        created->Release();
        return result;
    }
    *engine = created;
    return S_OK;
}

HRESULT CoInitializeEx(void* /*reserved*/, uint32_t /*coInit*/)
{
    ++g_comInitializeCount;
    return S_OK;
}

void CoUninitialize()
{
    // The count is signed and has no floor, so one call too many shows as -1.
    --g_comInitializeCount;
}

int32_t GetComInitializeCount()
{
    return g_comInitializeCount.load();
}

void XAudio2SetEngineProcedure(IXAudio2* engine, XAudio2EngineProcedure procedure, void* user)
{
    // The cast relies on the engine having come from XAudio2Create, which hands out a CEngine.
    if (engine != nullptr)
        static_cast<CEngine*>(engine)->SetProcedure(procedure, user);
}

uint32_t XAudio2GetQuantumFrames(IXAudio2* engine)
{
    if (engine == nullptr)
        return 0;
    uint32_t frames = 0;
    uint32_t rate = 0;
    // FAudio reports the rate along with the frames; only the frames are returned, and a null
    // engine gives 0.
    FAudio_GetProcessingQuantum(static_cast<CEngine*>(engine)->Inner(), &frames, &rate);
    return frames;
}

} // namespace platform
