/*
 * Owns a shadow map's render target from creation to release. Create makes the texture and fills
 * it with 1, BeginPass points the device at it for a new picture, and the caller raises the
 * rendered flag once drawing is done. BeginPass does nothing while there is no device or texture.
 */
#include "render/deferred/C2ShadowMap.h"

#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"

C2ShadowMap::C2ShadowMap()
{
    CGFXDeviceObject::Register(this);
}

C2ShadowMap::~C2ShadowMap()
{
    ReleaseTexture();
    CGFXDeviceObject::Unregister(this);
}

void C2ShadowMap::ReleaseTexture()
{
    delete m_pTexture;
    m_pTexture = nullptr;
    m_nWidth = 0;
    m_nHeight = 0;
    m_bRendered = false;
}

int32_t C2ShadowMap::Create(int32_t width, int32_t height)
{
    m_nWidth = width;
    m_nHeight = height != 0 ? height : width;
    CDevice* device = GetDevice();
    if (!device || m_nWidth <= 0 || m_nHeight <= 0)
        return platform::E_FAIL;
    SGFXTextureDesc desc;
    desc.Width = static_cast<uint32_t>(m_nWidth);
    desc.Height = static_cast<uint32_t>(m_nHeight);
    desc.Format = platform::D3DFMT_R32F;
    desc.BindFlags = GFXBIND_SHADER_RESOURCE | GFXBIND_RENDER_TARGET;
    delete m_pTexture;
    m_pTexture = nullptr;
    if (device->CreateTexture2D(&desc, nullptr, &m_pTexture) != platform::D3D_OK || !m_pTexture)
        return platform::E_FAIL;
    CGFXTextureBase* target = m_pTexture;
    device->SetRenderTargets(1, &target, nullptr);
    device->Clear(platform::D3DCLEAR_TARGET, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0);
    // The map had to be bound to be cleared, so the back buffer and default depth go back in
    // place; later draws would otherwise land in the map.
    CGFXTextureBase* back = device->GetBackBufferTexture();
    device->SetRenderTargets(1, &back, device->GetDefaultDepthStencil());
    return 0;
}

void C2ShadowMap::BeginPass(CGFXDepthStencil* depthSurface)
{
    CDevice* device = GetDevice();
    if (!device || !m_pTexture)
        return;
    CGFXTextureBase* target = m_pTexture;
    device->SetRenderTargets(1, &target, depthSurface);
    device->Clear(platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER | platform::D3DCLEAR_STENCIL, 1.0f, 1.0f, 1.0f,
                  1.0f, 1.0f, 0);
    // The clear wiped the old picture, so the flag stays down until SetRendered(true).
    m_bRendered = false;
}
