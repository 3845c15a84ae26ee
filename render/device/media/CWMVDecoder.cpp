/*
 * Turns a Windows Media video into three plane textures, one picture per call. Both ways of
 * opening first close what was open, create a sync reader and hand over to OpenReader, which takes
 * the first video stream and its first YV12 format and creates the textures. DecodeNextFrame then
 * pulls a sample, keeps it in m_pSample and passes its bytes to UploadFrame. The kept sample lets
 * OnResetDevice fill the textures again without moving the reader. Close returns every field to
 * its default and may be called at any time.
 */
#include "render/device/media/CWMVDecoder.h"

#include "foundation/BaseDirectory.h"
#include "foundation/PathUtils.h"
#include "platform/WMSyncReader.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace platform;

namespace
{
// Keeps the video's planes in video memory ahead of other textures.
constexpr uint32_t kVideoTexturePriority = 0x50000000u;

// Takes the pointer by reference and nulls it, so releasing the same variable twice does nothing
// the second time.
template <class T> void ReleaseWM(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}

std::unique_ptr<CGFXTexture2D> CreatePlane(CDevice& device, uint32_t width, uint32_t height)
{
    SGFXTextureDesc desc;
    desc.Width = width;
    desc.Height = height;
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    // One byte per texel, so a row of a plane is exactly as many bytes as it has pixels.
    desc.Format = D3DFMT_A8;
    desc.SampleCount = 1;
    desc.SampleQuality = 0;
    desc.Usage = GFXUSAGE_DYNAMIC;
    desc.BindFlags = GFXBIND_SHADER_RESOURCE;
    desc.CPUAccess = 2;
    desc.MiscFlags = 0;
    CGFXTexture2D* texture = nullptr;
    if (device.CreateTexture2D(&desc, nullptr, &texture) != D3D_OK)
    {
        // A failed call may still have handed back an object; deleting null is harmless.
        delete texture;
        return nullptr;
    }
    return std::unique_ptr<CGFXTexture2D>(texture);
}

// Copies `rows` rows of `width` bytes into a locked level 0.
void CopyPlane(CGFXTexture2D& texture, const uint8_t* source, uint32_t width, uint32_t rows)
{
    void* bits = nullptr;
    int32_t pitch = 0;
    if (texture.LockLevel(0, 0, &bits, &pitch) != D3D_OK || bits == nullptr)
        return;
    // The texture's rows can be longer than the picture's, so each row is copied on its own: with
    // width 100 and pitch 128, row 2 goes from source byte 200 to texture byte 256. A pitch below
    // the width copies nothing, but the level is still unlocked.
    if (pitch >= static_cast<int32_t>(width))
        for (uint32_t i = 0; i < rows; ++i)
            std::memcpy(static_cast<uint8_t*>(bits) + static_cast<size_t>(i) * static_cast<uint32_t>(pitch),
                        source + static_cast<size_t>(i) * width, width);
    texture.UnlockLevel(0);
}
} // namespace

CWMVDecoder::CWMVDecoder() = default;

CWMVDecoder::~CWMVDecoder()
{
    Close();
}

bool CWMVDecoder::Open(const C2String& fileName)
{
    Close();
    // Names come from level and menu descriptions and window files. Their
    // senders put the base directory (a host path) in front: the check is for
    // what follows it.
    const C2String& base = GetBaseDirectory();
    // The base is cut off only when something follows it; a name no longer than the base is
    // checked whole.
    const bool belowBase = base.GetLength() > 0 && fileName.GetLength() > base.GetLength() &&
                           fileName.StartsWith(base, true);
    if (!IsSafeGamePath(belowBase ? fileName.Mid(base.GetLength()) : fileName))
        return false;
    // The second call runs only if the first one delivered a reader. Close in the failure branch
    // also releases a reader that was created but could not open the file.
    if (WMCreateSyncReader(nullptr, 0, &m_pReader) != WM_S_OK || m_pReader->Open(std::u16string_view(fileName.GetBuffer(), static_cast<size_t>(fileName.GetLength()))) != WM_S_OK)
    {
        Close();
        return false;
    }
    return OpenReader();
}

bool CWMVDecoder::OpenMemory(const uint8_t* data, size_t size)
{
    Close();
    if (WMCreateSyncReader(nullptr, 0, &m_pReader) != WM_S_OK || m_pReader->OpenMemory(data, size) != WM_S_OK)
    {
        Close();
        return false;
    }
    return OpenReader();
}

// Shared second half of both ways of opening; it needs m_pReader to be open. Every failure ends in
// Close, so the caller gets either a decoder with all its textures or one back at its defaults.
bool CWMVDecoder::OpenReader()
{
    IWMProfile* profile = nullptr;
    if (m_pReader->QueryProfile(&profile) != WM_S_OK || profile == nullptr)
    {
        Close();
        return false;
    }
    uint32_t streams = 0;
    profile->GetStreamCount(&streams);
    for (uint32_t i = 0; i < streams; ++i)
    {
        IWMStreamConfig* config = nullptr;
        uint16_t number = 0;
        WMGUID type = 0;
        const bool readable = profile->GetStream(i, &config) == WM_S_OK && config != nullptr &&
                              config->GetStreamNumber(&number) == WM_S_OK && config->GetStreamType(&type) == WM_S_OK;
        // Number and type are already copied out, so the configuration can go before either is
        // looked at.
        ReleaseWM(config);
        if (!readable)
            break;
        if (type != WMMEDIATYPE_Video)
            continue;
        // The first video stream ends the walk, whatever follows.
        m_nStream = number;
        uint32_t output = 0;
        uint32_t formats = 0;
        if (m_pReader->GetOutputNumberForStream(number, &output) != WM_S_OK ||
            m_pReader->GetOutputFormatCount(output, &formats) != WM_S_OK)
            break;
        for (uint32_t f = 0; f < formats && !m_bOpen; ++f)
        {
            IWMOutputMediaProps* props = nullptr;
            uint32_t size = 0;
            // Called with null, GetMediaType only reports the size needed; the second call below
            // fills the buffer. A format that cannot be read is skipped and the next one is tried.
            if (m_pReader->GetOutputFormat(output, f, &props) != WM_S_OK || props == nullptr ||
                props->GetMediaType(nullptr, &size) != WM_S_OK || size < sizeof(WM_MEDIA_TYPE))
            {
                ReleaseWM(props);
                continue;
            }
            // Elements of 8 bytes give the alignment WM_MEDIA_TYPE needs. The size is rounded up:
            // 90 bytes become 12 elements, or 96 bytes.
            std::vector<uint64_t> buffer((size + 7) / 8);
            auto* mediaType = reinterpret_cast<WM_MEDIA_TYPE*>(buffer.data());
            const bool got = props->GetMediaType(mediaType, &size) == WM_S_OK;
            if (got && mediaType->subtype == MEDIASUBTYPE_YV12)
            {
                m_pReader->SetOutputProps(output, props);
                VIDEOINFOHEADER info;
                // The format block lies in the same buffer as the media type, so its end is
                // checked against the buffer's end before anything is copied from it.
                const auto* formatEnd = reinterpret_cast<const uint8_t*>(buffer.data()) + buffer.size() * 8;
                if (mediaType->formattype == FORMAT_VideoInfo && mediaType->cbFormat >= sizeof(info) &&
                    mediaType->pbFormat != nullptr && mediaType->pbFormat + sizeof(info) <= formatEnd)
                {
                    std::memcpy(&info, mediaType->pbFormat, sizeof(info));
                    // A top-down picture gives a negative height; 0 per frame
                    // would make the rate infinite.
                    const int64_t width = info.bmiHeader.biWidth;
                    // Widened to 64 bits first, because the lowest 32-bit height has no positive
                    // counterpart in 32 bits.
                    const int64_t height = std::llabs(static_cast<int64_t>(info.bmiHeader.biHeight));
                    // The frame time counts units of 100 nanoseconds, ten million to a second:
                    // 400000 gives 25 frames per second.
                    const double rate =
                        info.AvgTimePerFrame > 0 ? 10000000.0 / static_cast<double>(info.AvgTimePerFrame) : 0.0;
                    if (width >= kWMMinVideoSize && width <= kWMMaxVideoSize && height >= kWMMinVideoSize &&
                        height <= kWMMaxVideoSize && std::isfinite(rate) && rate > 0.0)
                    {
                        m_nWidth = static_cast<uint32_t>(width);
                        m_nHeight = static_cast<uint32_t>(height);
                        m_fFrameRate = static_cast<float>(rate);
                        // Width and height must be set before this call, which sizes the planes
                        // from them.
                        m_bOpen = CreateTextures();
                    }
                }
                ReleaseWM(props);
                break; // the first YV12 format decides
            }
            ReleaseWM(props);
        }
        break;
    }
    // Registered even if nothing was opened; the Close that follows in that case takes the
    // registration back.
    CGFXDeviceObject::Register(this);
    ReleaseWM(profile);
    if (!m_bOpen)
        Close();
    return m_bOpen;
}

bool CWMVDecoder::CreateTextures()
{
    CDevice* device = GetDevice();
    if (device == nullptr)
        return false;
    m_pY = CreatePlane(*device, m_nWidth, m_nHeight);
    // The colour planes have half the size in each direction, rounded down: a width of 641 gives
    // 320.
    m_pV = CreatePlane(*device, m_nWidth / 2, m_nHeight / 2);
    m_pU = CreatePlane(*device, m_nWidth / 2, m_nHeight / 2);
    // Planes that did get created stay in their members until OpenReader, seeing m_bOpen still
    // false, calls Close.
    if (!m_pY || !m_pV || !m_pU)
        return false;
    m_pY->SetPriority(kVideoTexturePriority);
    m_pV->SetPriority(kVideoTexturePriority);
    m_pU->SetPriority(kVideoTexturePriority);
    return true;
}

void CWMVDecoder::Close()
{
    m_bOpen = false;
    // A size of 1 by 1 and a rate of 30 rather than zeros keep divisions by height or frame rate
    // valid on a closed decoder.
    m_nWidth = 1;
    m_nHeight = 1;
    m_fFrameRate = 30.0f;
    m_nStream = 0;
    m_pY.reset();
    m_pV.reset();
    m_pU.reset();
    ReleaseWM(m_pReader);
    ReleaseWM(m_pSample);
    CGFXDeviceObject::Unregister(this);
}

bool CWMVDecoder::DecodeNextFrame()
{
    if (!m_bOpen)
        return false;
    INSSBuffer* sample = nullptr;
    uint32_t flags = 0;
    uint16_t stream = 0;
    if (m_pReader->GetNextSample(m_nStream, &sample, nullptr, nullptr, &flags, nullptr, &stream) != WM_S_OK ||
        sample == nullptr)
    {
        ReleaseWM(sample);
        return false;
    }
    // The old sample is released only once a new one has arrived, so at the end of the file the
    // last picture stays available to OnResetDevice.
    ReleaseWM(m_pSample);
    m_pSample = sample;
    if (stream != m_nStream || (flags & WM_SF_CLEANPOINT) == 0)
        return false;
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    if (m_pSample->GetBufferAndLength(&bytes, &length) != WM_S_OK || bytes == nullptr)
        return false;
    UploadFrame(bytes, length);
    return true;
}

// The planes lie back to back. For 640 by 480, Y takes 307200 bytes, V starts at 307200, U starts
// at 384000, and the picture needs 460800 bytes in all.
void CWMVDecoder::UploadFrame(const uint8_t* bytes, uint32_t count)
{
    if (!m_pY || !m_pV || !m_pU || bytes == nullptr)
        return;
    const uint32_t w = m_nWidth;
    const uint32_t h = m_nHeight;
    // Computed in 64 bits so that the product cannot wrap and let a short buffer through the size
    // check.
    const uint64_t luma = uint64_t{w} * h;
    const uint64_t chroma = uint64_t{w / 2} * (h / 2);
    // A picture that is too short leaves the textures as they were; surplus bytes at the end are
    // ignored.
    if (count < luma + 2 * chroma)
        return;
    CopyPlane(*m_pY, bytes, w, h);
    CopyPlane(*m_pV, bytes + luma, w / 2, h / 2);
    CopyPlane(*m_pU, bytes + luma + chroma, w / 2, h / 2);
}

void CWMVDecoder::Rewind()
{
    // A duration of 0 means up to the end of the file. The kept sample and the textures stay, so
    // the old picture remains visible until the next decode.
    if (m_pReader)
        m_pReader->SetRange(0, 0);
}

void CWMVDecoder::OnResetDevice()
{
    // Before the first decoded picture there is nothing to restore.
    if (m_pSample == nullptr)
        return;
    uint8_t* bytes = nullptr;
    uint32_t length = 0;
    if (m_pSample->GetBufferAndLength(&bytes, &length) == WM_S_OK && bytes != nullptr)
        UploadFrame(bytes, length);
}
