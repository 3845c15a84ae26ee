/*
 * Fills the mip chain of one texture from another on the GPU: level 0 of the destination is drawn
 * from the source, then the destination is bound as its own source and each lower level is drawn
 * from the level above. Values go into shader parameters first and reach the device when the pass
 * is applied, so they have to be written before ApplyShaderPass. Render targets are saved and put
 * back, while the render states switched off at the start stay off on return.
 */
#include "render/device/d3d/CDevice.h"

#include "foundation/HashName.h"
#include "platform/D3D9DeviceState.h"
#include "render/device/resources/CGFXResource.h"

namespace
{
// The post-process group holds both mip techniques; the full-screen quad's layout is vertex type 0.
constexpr int32_t kMipGroup = 2;
constexpr int32_t kMipVertexType = 0;

CShaderParamHandle g_mipResRecip("g_vMipResRecip");
CShaderParamHandle g_mipSource("g_tMipSrc");
CShaderParamHandle g_mipSourceLevel("g_iSrcMipInd");

uint32_t MipCopyKey()
{
    static const uint32_t key = HashName(u"MIP_Copy");
    return key;
}

uint32_t MipLevelKey()
{
    static const uint32_t key = HashName(u"MIP_GenMipLevelWrap");
    return key;
}

void WriteResRecip(uint32_t width, uint32_t height)
{
    // A size of 256 by 128 gives 0.00390625 and 0.0078125; a zero size counts as 1, so there is no
    // division by zero.
    CDevice::SetVector4(g_mipResRecip, D3DXVECTOR4(1.0f / static_cast<float>(width ? width : 1),
                                                   1.0f / static_cast<float>(height ? height : 1), 0.0f, 0.0f));
}
} // namespace

platform::HRESULT CDevice::GenerateMipmaps(CGFXTexture2D* source, CGFXTexture2D* destination)
{
    using namespace platform;
    D3D9Texture* from = source ? source->GetTexture() : nullptr;
    D3D9Texture* to = destination ? destination->GetTexture() : nullptr;
    if (!from || !to || !m_d3d)
        return D3D_OK;

    m_d3d->BeginScene();
    for (D3DRENDERSTATETYPE state :
         {D3DRS_ZENABLE, D3DRS_ZWRITEENABLE, D3DRS_STENCILENABLE, D3DRS_ALPHATESTENABLE, D3DRS_ALPHABLENDENABLE})
        m_d3d->SetRenderState(state, 0);

    // The caller's targets come back at the end, slots 1-3 included.
    D3DRef<D3D9Surface> saved[kMaxRenderTargets];
    for (uint32_t slot = 0; slot < kMaxRenderTargets; ++slot)
    {
        D3D9Surface* surface = nullptr;
        // GetRenderTarget adds a reference, which Adopt takes over so that it is released with the
        // array.
        if (m_d3d->GetRenderTarget(slot, &surface) == D3D_OK)
            saved[slot] = D3DRef<D3D9Surface>::Adopt(surface);
        // Slot 0 cannot be set to null in Direct3D 9, so only the further slots are emptied.
        if (slot > 0 && saved[slot].Get())
            m_d3d->SetRenderTarget(slot, nullptr);
    }

    m_d3d->SetStreamSourceFreq(0, 1);
    m_d3d->SetStreamSourceFreq(1, 1);
    if (m_pFullScreenQuad)
        m_d3d->SetStreamSource(0, m_pFullScreenQuad->GetBuffer(), 0, 16);
    m_d3d->SetIndices(nullptr);

    // Level 0: a copy of the source.
    D3DSURFACE_DESC desc;
    from->GetLevelDesc(0, &desc);
    WriteResRecip(desc.Width, desc.Height);
    SetTexture(g_mipSource, source);
    D3D9Surface* level = nullptr;
    if (to->GetSurfaceLevel(0, &level) == D3D_OK)
    {
        D3DRef<D3D9Surface> target = D3DRef<D3D9Surface>::Adopt(level);
        m_d3d->SetRenderTarget(0, target.Get());
        if (ApplyShaderPass(kMipGroup, MipCopyKey(), kMipVertexType, false) >= 0)
            m_d3d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    }

    // Each further level from the one above it.
    const uint32_t levels = to->GetLevelCount();
    // Written as j + 1 < levels so that a count of 0 does not wrap. With 4 levels, j runs 0, 1, 2
    // and draws into levels 1, 2, 3.
    for (uint32_t j = 0; j + 1 < levels; ++j)
    {
        D3DSURFACE_DESC next;
        to->GetLevelDesc(j + 1, &next);
        WriteResRecip(next.Width, next.Height);
        SetTexture(g_mipSource, destination);
        SetInt(g_mipSourceLevel, static_cast<int32_t>(j));
        level = nullptr;
        if (to->GetSurfaceLevel(j + 1, &level) != D3D_OK)
            continue;
        D3DRef<D3D9Surface> target = D3DRef<D3D9Surface>::Adopt(level);
        m_d3d->SetRenderTarget(0, target.Get());
        // With the cache on, later rounds keep the shaders and upload only the parameters written
        // since the last draw.
        if (ApplyShaderPass(kMipGroup, MipLevelKey(), kMipVertexType, true) >= 0)
            m_d3d->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    }

    for (uint32_t slot = 0; slot < kMaxRenderTargets; ++slot)
        if (slot == 0 ? saved[0].Get() != nullptr : m_d3d->RenderTarget(slot) != saved[slot].Get())
            m_d3d->SetRenderTarget(slot, saved[slot].Get());
    // The next ApplyShaderPass then sets its declaration and shaders afresh.
    ForgetShaderPass();
    m_d3d->EndScene();
    return D3D_OK;
}
