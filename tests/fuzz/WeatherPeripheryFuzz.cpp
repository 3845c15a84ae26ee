// Loads a level file's weather section (archive version from the first two
// bytes, as the weather section target does), then builds the ocean, the
// clouds and the sky dome from its records on the recording device and runs
// ten frames of their updates and draws. No input may crash, and no value
// that is not finite may reach the cloud instances, the ocean's wave texture
// or the dome's mesh. The textures point at one small picture the target
// writes, so that the parts build; cloud counts within the limit are folded
// down and the ocean's own grid kept at one unit, so that an input runs in
// milliseconds (counts above the limit stay, to be refused). The frames run
// these parts' own updates, not the whole weather's.
#include "foundation/C2Archive.h"
#include "platform/D3D9Objects.h"
#include "platform/D3DXTexture.h"
#include "render/device/resources/CGFXResource.h"
#include "render/environment/C2WeatherSystem.h"
#include "tests/fuzz/FuzzArchive.h"
#include "tests/fuzz/FuzzGreyPicture.h"
#include "tests/fuzz/FuzzRenderDevice.h"
#include "tests/fuzz/FuzzTempFolder.h"
#include "tests/support/FuzzUntraced.h"
#include "tests/support/HostGamePath.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr uint32_t kPeripheryNewestVersion = 721;
constexpr int32_t kPeripheryCloudFold = 256;

const C2String& PeripheryPicture()
{
    static const C2String path = FuzzWriteGreyPicture("periphery.tga");
    return path;
}

// Infinity or NaN times zero is NaN, every finite value times zero is zero.
FUZZ_UNTRACED float PeripheryNonFiniteSum(const uint8_t* bytes, size_t size, size_t stride, size_t used)
{
    float sum = 0.0f;
    for (size_t at = 0; at + stride <= size; at += stride)
        for (size_t b = 0; b + 4 <= used; b += 4)
        {
            float value = 0.0f;
            std::memcpy(&value, bytes + at + b, 4);
            sum += value * 0.0f;
        }
    return sum;
}

void PeripheryCheckBuffer(const CGFXVertexBuffer* buffer)
{
    platform::D3D9VertexBuffer* platformBuffer = buffer ? buffer->GetBuffer() : nullptr;
    void* data = nullptr;
    if (!platformBuffer || platformBuffer->Lock(0, 0, &data, platform::D3DLOCK_READONLY) != platform::D3D_OK || !data)
        return;
    const float sum = PeripheryNonFiniteSum(static_cast<const uint8_t*>(data), platformBuffer->GetSize(), 4, 4);
    platformBuffer->Unlock();
    if (sum != 0.0f)
        std::abort();
}

// The written channels of the wave texture (red, green and alpha; blue is never written).
void PeripheryCheckWaves(const CGFXTexture2D* texture)
{
    if (!texture || !texture->GetTexture())
        return;
    platform::D3D9Surface* surface = nullptr;
    if (texture->GetTexture()->GetSurfaceLevel(0, &surface) != platform::D3D_OK || !surface)
        return;
    std::vector<uint8_t> bytes;
    uint32_t width = 0, height = 0;
    platform::D3DFORMAT format = platform::D3DFMT_UNKNOWN;
    const bool read = FuzzRenderDevice()->ReadSurface(surface, bytes, width, height, format);
    surface->Release();
    if (!read)
        return;
    float sum = PeripheryNonFiniteSum(bytes.data(), bytes.size(), 16, 8);
    sum += PeripheryNonFiniteSum(bytes.data() + 12, bytes.size() >= 12 ? bytes.size() - 12 : 0, 16, 4);
    if (sum != 0.0f)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    CFuzzDeviceScope scope;
    C2TextureLoader::GetInstance();
    uint16_t selector = 0;
    std::memcpy(&selector, data, 2);
    const uint32_t version = selector % (kPeripheryNewestVersion + 1);
    data += 2;
    size -= 2;

    auto weather = std::make_unique<C2WeatherSystem>();
    {
        C2Archive archive;
        OpenForLoad(archive, data, size, version);
        if (!weather->Serialize(archive))
            return 0;
    }
    const C2String& picture = PeripheryPicture();
    S2CloudsSettings clouds = weather->m_cloudSettings;
    clouds.TextureName = picture;
    clouds.ShadowTextureName = picture;
    if (clouds.Count > 0 && clouds.Count <= C2Clouds::kMaxCount)
        clouds.Count %= kPeripheryCloudFold;
    weather->m_clouds.Build(clouds);
    // The load applied the dome's settings already (a fixed sphere): it is not built a second time.
    // The ocean is enabled and made without the wave generator (it is lent it in the frames).
    auto ocean = std::make_unique<COldFFTWater>();
    S2FFTWaterSettings sea = weather->m_fftWaterSettings;
    sea.Enabled = true;
    sea.FoamTextureName = picture;
    if (sea.InnerSize > 1)
        sea.InnerSize = 1;
    ocean->Init(sea);

    // The frame's steps for these parts alone: the wave generator, fogs, rain,
    // mists and lightning that the weather's whole update also runs are the
    // visuals target's, and cost this one most of its time (wave fields up to
    // 1024 x 1024 transformed every frame). Nothing changes the weather, so the
    // loaded current setting is the blended one.
    const S2WeatherSetting& current = weather->GetCurrentSetting();
    for (int32_t frame = 0; frame < 10; ++frame)
    {
        if (weather->m_pFFTWater)
            weather->m_pFFTWater->Update(16.0f, current.FFTWater);
        weather->m_clouds.Update(16.0f, current.Clouds);
        // The ocean's own transforms on the first and the last frame; in
        // between it is lent the weather's wave generator, whose texture sends
        // it down the path that only uploads its tables (each path still runs).
        ocean->Waves = frame == 0 || frame == 9 ? nullptr : &weather->m_waveTextures;
        ocean->Update(16.0f, current.FFTWater);
        ocean->Render(current.FFTWater);
        weather->RenderClouds();
        weather->RenderSkyDome();
        weather->RenderWater();
        PeripheryCheckBuffer(weather->m_clouds.InstanceBuffer);
    }
    // Each frame of its own writes the whole field anew: the last one stands for all.
    PeripheryCheckWaves(ocean->WaveTexture);
    PeripheryCheckBuffer(weather->m_skyDome.Mesh.m_pVertexBuffer);
    return 0;
}
