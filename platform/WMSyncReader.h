#pragma once
// A Windows-Media-shaped synchronous reader: the interface the video decoder
// calls (a sync reader, its profile and streams, output media types and
// samples). Behind it FFmpeg demuxes and decodes; every video picture comes out
// whole, converted to YV12 (Y plane, then V, then U, rows packed without gaps).
// Audio streams are listed by the profile but never decoded.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/D3D9Types.h" // HRESULT, E_FAIL, S_FALSE

namespace platform
{

inline constexpr HRESULT WM_S_OK = 0;
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT NS_E_NO_MORE_SAMPLES = static_cast<HRESULT>(0xC00D0BCFu);
inline constexpr HRESULT NS_E_INVALID_STREAM = static_cast<HRESULT>(0xC00D0BC8u);
inline constexpr HRESULT NS_E_INVALID_OUTPUT_FORMAT = static_cast<HRESULT>(0xC00D0BB9u);
inline constexpr HRESULT NS_E_FILE_OPEN_FAILED = static_cast<HRESULT>(0xC00D001Du);

// The type identifiers the decoder compares; plain numbers stand for the GUIDs.
using WMGUID = uint32_t;
inline constexpr WMGUID WMMEDIATYPE_Video = 0x73646976u; // "vids"
inline constexpr WMGUID WMMEDIATYPE_Audio = 0x73647561u; // "auds"
inline constexpr WMGUID MEDIASUBTYPE_YV12 = 0x32315659u; // "YV12"
inline constexpr WMGUID FORMAT_VideoInfo = 0x05589F80u;
inline constexpr WMGUID FORMAT_None = 0;

inline constexpr uint32_t WM_SF_CLEANPOINT = 0x1;

struct WMRECT
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct BITMAPINFOHEADER
{
    uint32_t biSize = 40;
    int32_t biWidth = 0;
    // Negative for a top-down picture: the height is its absolute value.
    int32_t biHeight = 0;
    uint16_t biPlanes = 1;
    uint16_t biBitCount = 12;
    uint32_t biCompression = 0;
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
};

struct VIDEOINFOHEADER
{
    WMRECT rcSource;
    WMRECT rcTarget;
    uint32_t dwBitRate = 0;
    uint32_t dwBitErrorRate = 0;
    // 100 ns units per frame.
    int64_t AvgTimePerFrame = 0;
    BITMAPINFOHEADER bmiHeader;
};

// A media type with its format block following it in the same buffer:
// GetMediaType reports the whole size when asked with no buffer.
struct WM_MEDIA_TYPE
{
    WMGUID majortype = 0;
    WMGUID subtype = 0;
    bool bFixedSizeSamples = false;
    bool bTemporalCompression = false;
    uint32_t lSampleSize = 0;
    WMGUID formattype = FORMAT_None;
    uint32_t cbFormat = 0;
    uint8_t* pbFormat = nullptr;
};

// Reference counting shared by every interface of the reader.
class IWMUnknown
{
public:
    uint32_t AddRef();
    uint32_t Release();

protected:
    IWMUnknown() = default;
    virtual ~IWMUnknown() = default;
    IWMUnknown(const IWMUnknown&) = delete;
    IWMUnknown& operator=(const IWMUnknown&) = delete;

private:
    std::atomic<uint32_t> m_refs{1};
};

class INSSBuffer : public IWMUnknown
{
public:
    virtual HRESULT GetBufferAndLength(uint8_t** buffer, uint32_t* length) = 0;
};

class IWMOutputMediaProps : public IWMUnknown
{
public:
    // With type null, size receives the bytes needed; else size is the
    // buffer's size and type receives the media type and its format block.
    virtual HRESULT GetMediaType(WM_MEDIA_TYPE* type, uint32_t* size) = 0;
};

class IWMStreamConfig : public IWMUnknown
{
public:
    virtual HRESULT GetStreamNumber(uint16_t* streamNumber) = 0;
    virtual HRESULT GetStreamType(WMGUID* type) = 0;
};

class IWMProfile : public IWMUnknown
{
public:
    virtual HRESULT GetStreamCount(uint32_t* count) = 0;
    virtual HRESULT GetStream(uint32_t index, IWMStreamConfig** config) = 0;
};

class IWMSyncReader : public IWMUnknown
{
public:
    // A game path (backslashes, found without regard to case).
    virtual HRESULT Open(std::u16string_view gamePath) = 0;
    // The same reading over bytes in memory, which the caller keeps alive
    // until Close (fuzzing and tests).
    virtual HRESULT OpenMemory(const uint8_t* data, size_t size) = 0;
    virtual HRESULT Close() = 0;
    // The profile of the open file (one new reference).
    virtual HRESULT QueryProfile(IWMProfile** profile) = 0;
    virtual HRESULT GetOutputNumberForStream(uint16_t streamNumber, uint32_t* output) = 0;
    virtual HRESULT GetOutputFormatCount(uint32_t output, uint32_t* count) = 0;
    virtual HRESULT GetOutputFormat(uint32_t output, uint32_t format, IWMOutputMediaProps** props) = 0;
    virtual HRESULT SetOutputProps(uint32_t output, IWMOutputMediaProps* props) = 0;
    // The next sample of the stream (times in 100 ns units); NS_E_NO_MORE_SAMPLES
    // at the end of the file and after a decode error. Any out pointer may be null.
    virtual HRESULT GetNextSample(uint16_t streamNumber, INSSBuffer** sample, uint64_t* sampleTime,
        uint64_t* duration, uint32_t* flags, uint32_t* output, uint16_t* streamOut) = 0;
    // Start 0 and duration 0: the whole file from its start (the decoders flushed).
    virtual HRESULT SetRange(uint64_t start, int64_t duration) = 0;
};

// certificate and rights are not read.
HRESULT WMCreateSyncReader(void* certificate, uint32_t rights, IWMSyncReader** reader);

// Bounds of what a file may describe.
inline constexpr int32_t kWMMinVideoSize = 2;
inline constexpr int32_t kWMMaxVideoSize = 8192;
inline constexpr int64_t kWMProbeBytes = 5 * 1024 * 1024;
inline constexpr int64_t kWMProbeSeconds = 5;

} // namespace platform
