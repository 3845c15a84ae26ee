// Loads a level file's weather section (archive version from the first two
// bytes, as the weather section target does), builds every weather part from
// it on the recording device and runs ten frames of updates and draws. No
// input may crash, and no value that is not finite may reach a vertex buffer
// or a bolt. Every part's texture is pointed at one small picture the target
// writes, so that the parts build; wave fields above 32 x 32 and sprite,
// particle and drop counts within their limits are folded down, so that an
// input runs in milliseconds (counts above the limits stay, to be refused).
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
constexpr uint32_t kVisualsNewestVersion = 721;
// Every sprite, particle and drop takes the same path: a few hundred reach
// every branch, while thousands made each input fill and check buffers of
// hundreds of kilobytes every frame.
constexpr int32_t kVisualsCountFold = 256;

const C2String& VisualsPicture()
{
    static const C2String path = FuzzWriteGreyPicture("visuals.tga");
    return path;
}

int32_t Fold(int32_t count, int32_t limit)
{
    return count > limit || count <= 0 ? count : count % kVisualsCountFold;
}

// Infinity or NaN times zero is NaN, every finite value times zero is zero: one sum tells whether all were
// finite, without a branch per value (a bolt holds thousands, checked every frame).
FUZZ_UNTRACED float ZeroUnlessNotFinite(const float* values, size_t count)
{
    float sum = 0.0f;
    for (size_t i = 0; i < count; ++i)
        sum += values[i] * 0.0f;
    return sum;
}

// What the last write left (a discarding lock would show the other block),
// checked where it lies: a copy per check was a fresh allocation every frame.
FUZZ_UNTRACED float ZeroUnlessNotFiniteBytes(const uint8_t* bytes, size_t size)
{
    float sum = 0.0f;
    for (size_t at = 0; at + 4 <= size; at += 4)
    {
        float value = 0.0f;
        std::memcpy(&value, bytes + at, 4);
        sum += value * 0.0f;
    }
    return sum;
}

void CheckBuffer(const CGFXVertexBuffer* buffer)
{
    platform::D3D9VertexBuffer* platformBuffer = buffer ? buffer->GetBuffer() : nullptr;
    void* data = nullptr;
    if (!platformBuffer || platformBuffer->Lock(0, 0, &data, platform::D3DLOCK_READONLY) != platform::D3D_OK || !data)
        return;
    const float sum = ZeroUnlessNotFiniteBytes(static_cast<const uint8_t*>(data), platformBuffer->GetSize());
    platformBuffer->Unlock();
    if (sum != 0.0f)
        std::abort();
}

FUZZ_UNTRACED float ZeroUnlessNotFiniteNodes(const C2LightningMesh::SNode* nodes, size_t count)
{
    float sum = 0.0f;
    for (size_t i = 0; i < count; ++i)
        sum += ZeroUnlessNotFinite(&nodes[i].From.x, sizeof nodes[i] / 4);
    return sum;
}

void CheckBolt(const C2LightningMesh& bolt)
{
    const float sum = ZeroUnlessNotFiniteNodes(bolt.FinalNodes.data(), bolt.FinalNodes.size());
    if (sum != 0.0f)
        std::abort();
    CheckBuffer(bolt.SegmentBuffer);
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
    const uint32_t version = selector % (kVisualsNewestVersion + 1);
    data += 2;
    size -= 2;

    auto weather = std::make_unique<C2WeatherSystem>();
    {
        C2Archive archive;
        OpenForLoad(archive, data, size, version);
        if (!weather->Serialize(archive))
            return 0;
    }
    // Build the parts again from the loaded records, pointed at the picture.
    const C2String& picture = VisualsPicture();
    weather->m_bbFogSettings.TextureName = picture;
    weather->m_bbFogSettings.Count = Fold(weather->m_bbFogSettings.Count, C2BBFog::kMaxCount);
    weather->m_layeredFogSettings.TextureName = picture;
    weather->m_rainSettings.TextureName = picture;
    weather->m_rainSettings.Count = Fold(weather->m_rainSettings.Count, C2Rain::kMaxCount);
    if (weather->m_waveSettings.FieldSize > 32)
        weather->m_waveSettings.FieldSize = 32;
    weather->m_lightning.TextureName = picture;
    for (C2BBMist* mist : weather->m_mists)
    {
        mist->TextureName = picture;
        mist->Count = Fold(mist->Count, C2BBMist::kMaxCount);
        mist->Build();
    }
    weather->m_waveTextures.Build(weather->m_waveSettings, weather->GetSetting(weather->GetBaseWeather()).WaveSpectrum);
    weather->m_bbFog.Build(weather->m_bbFogSettings);
    weather->m_layeredFog.Build(weather->m_layeredFogSettings);
    weather->m_rain.Build(weather->m_rainSettings);
    weather->m_lightning.LoadTextures();
    weather->m_water.Settings.Enabled = true;
    weather->m_water.Grid.Build(2, 2, 2000.0f);

    for (int32_t frame = 0; frame < 10; ++frame)
    {
        weather->Update(16.0f, 1.0f, true);
        weather->RenderLightning();
        weather->RenderMists();
        weather->RenderFog();
        weather->RenderLayeredFog();
        weather->RenderRain();
        weather->m_water.Render();
        CheckBuffer(weather->m_bbFog.InstanceBuffer);
        for (C2BBMist* mist : weather->m_mists)
            CheckBuffer(mist->InstanceBuffer);
        CheckBolt(weather->m_lightning.FirstBolt);
        CheckBolt(weather->m_lightning.SecondBolt);
    }
    CheckBuffer(weather->m_rain.InstanceBuffer);
    return 0;
}
