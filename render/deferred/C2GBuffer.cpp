#include "render/deferred/C2GBuffer.h"

#include "render/device/core/RenderCoreShared.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"

#include <utility>

namespace
{
struct SQualityLevel
{
    int32_t anMode[3];
    int32_t anSize[3];
};

// Only cascade 0 is ever active with the built-in table.
constexpr SQualityLevel kQuality[5] = {
    {{2, 2, 2}, {0, 0, 0}},    {{0, 2, 2}, {512, 0, 0}},  {{0, 2, 2}, {1024, 0, 0}},
    {{0, 2, 2}, {2048, 0, 0}}, {{0, 2, 2}, {4096, 0, 0}},
};

bool InRange(int32_t level, int32_t cascade)
{
    return level >= 0 && level < 5 && cascade >= 0 && cascade < 3;
}

CGFXTexture2D* MakeTarget(int32_t width, int32_t height, uint32_t format)
{
    CDevice* device = GetDevice();
    if (!device || width <= 0 || height <= 0)
        return nullptr;
    SGFXTextureDesc desc;
    desc.Width = static_cast<uint32_t>(width);
    desc.Height = static_cast<uint32_t>(height);
    desc.Format = format;
    desc.BindFlags = GFXBIND_SHADER_RESOURCE | GFXBIND_RENDER_TARGET;
    CGFXTexture2D* texture = nullptr;
    if (device->CreateTexture2D(&desc, nullptr, &texture) != platform::D3D_OK)
    {
        delete texture;
        return nullptr;
    }
    return texture;
}
} // namespace

int32_t GetShadowQualityValue(int32_t level, int32_t cascade)
{
    return InRange(level, cascade) ? kQuality[level].anMode[cascade] : 2;
}

int32_t GetShadowQualityValue2(int32_t level, int32_t cascade)
{
    return InRange(level, cascade) ? kQuality[level].anSize[cascade] : 0;
}

C2GBuffer::~C2GBuffer()
{
    for (CGFXTexture2D* texture : m_pScene)
        delete texture;
    delete m_pDepth;
    for (CGFXTexture2D* texture : m_pShadowMaps)
        delete texture;
}

int32_t C2GBuffer::CreateTargets(int32_t, const int32_t* size, bool& hdr, bool& created)
{
    created = false;
    CDevice* device = GetDevice();
    if (!device)
        return -1;
    const int32_t width = size ? size[0] : device->GetBackBufferSize()[0];
    const int32_t height = size ? size[1] : device->GetBackBufferSize()[1];
    const uint32_t format = hdr ? platform::D3DFMT_A16B16G16R16F : platform::D3DFMT_A8R8G8B8;
    CGFXTexture2D* made[3] = {MakeTarget(width, height, format), MakeTarget(width, height, format),
                              MakeTarget(width, height, platform::D3DFMT_R32F)};
    if (!made[0] || !made[1] || !made[2])
    {
        for (CGFXTexture2D* texture : made)
            delete texture;
        return -1;
    }
    for (int i = 0; i < 2; ++i)
    {
        delete m_pScene[i];
        m_pScene[i] = made[i];
    }
    delete m_pDepth;
    m_pDepth = made[2];
    m_anSize[0] = width;
    m_anSize[1] = height;
    m_bHDR = hdr;
    created = true;
    return 0;
}

int32_t C2GBuffer::CreateShadowMaps(int32_t shadowDetail)
{
    CGFXTexture2D* made[kShadowMapCount] = {nullptr, nullptr, nullptr};
    for (int32_t i = 0; i < kShadowMapCount; ++i)
    {
        const int32_t edge = GetShadowQualityValue2(shadowDetail, i);
        if (edge == 0)
            continue;
        made[i] = MakeTarget(edge, edge, platform::D3DFMT_R32F);
        if (!made[i])
        {
            for (CGFXTexture2D* texture : made)
                delete texture;
            return -1;
        }
    }
    for (int32_t i = 0; i < kShadowMapCount; ++i)
    {
        delete m_pShadowMaps[i];
        m_pShadowMaps[i] = made[i];
        m_abShadowRendered[i] = false;
    }
    return 0;
}

void C2GBuffer::InvalidateShadowMaps()
{
    for (bool& rendered : m_abShadowRendered)
        rendered = false;
}

void C2GBuffer::SwapSceneTargets()
{
    std::swap(m_pScene[0], m_pScene[1]);
}

bool C2GBuffer::BeginShadowCascade(const SShadowCascadeSet&)
{
    const int32_t cascade = RenderShared().nShadowCascade;
    if (cascade < 0 || cascade >= kShadowMapCount || !m_pShadowMaps[cascade])
        return false;
    // A whole-level map is drawn once until invalidated; a camera-following one every frame.
    if (RenderShared().nShadowCascadeMode == 1 && m_abShadowRendered[cascade])
        return false;
    m_abShadowRendered[cascade] = false;
    return true;
}

void C2GBuffer::BindShadowMap()
{
    const int32_t cascade = RenderShared().nShadowCascade;
    if (cascade >= 0 && cascade < kShadowMapCount && m_pShadowMaps[cascade])
        m_abShadowRendered[cascade] = true;
}

CGFXTexture2D* C2GBuffer::GetShadowMap(int32_t cascade) const
{
    return cascade >= 0 && cascade < kShadowMapCount ? m_pShadowMaps[cascade] : nullptr;
}

bool C2GBuffer::IsShadowMapRendered(int32_t cascade) const
{
    return cascade >= 0 && cascade < kShadowMapCount && m_abShadowRendered[cascade];
}
