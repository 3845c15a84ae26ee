/*
 * Steps a wind simulation held in three square float textures, drawing everything with one
 * full-screen quad. Emitters queue splats between steps; Update blends them into two textures at
 * once, runs two shader passes over the result and rotates the texture pointers so that nothing is
 * copied. Create must have made the textures before a step can draw into them. Update changes
 * shared device state and puts back fixed values at its end, so it has to run between other
 * drawing and not in the middle of it.
 */
#include "render/device/media/CWindField.h"

#include "foundation/HashName.h"
#include "render/deferred/FullScreenQuad.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/media/FrameTime.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace platform;

constexpr int32_t kPostProcessGroup = 2;
// Splat strengths are given per 1/33 s frame.
constexpr float kSplatTimeFactor = 30.30303f;

CShaderParamHandle g_resHalfRecip("g_vWF_ResHalfRecip");
CShaderParamHandle g_centerPrev("g_vWF_CenterPrev");
CShaderParamHandle g_center("g_vWF_Center");
CShaderParamHandle g_size("g_vWF_Size");
CShaderParamHandle g_burnDiv("g_vWF_BurnDiv");
CShaderParamHandle g_movDiv("g_vWF_MovDiv");
CShaderParamHandle g_elapsed("g_fWF_ElapsedTimeSec");
CShaderParamHandle g_noise("g_vWF_FFT_Size_Intensity");
CShaderParamHandle g_splatPos("g_vWF_SplatPos");
CShaderParamHandle g_splatSize("g_fWF_SplatSize");
CShaderParamHandle g_splatPower("g_fWF_SplatPower");
CShaderParamHandle g_splatImpulse("g_vWF_SplatImpulse");
CShaderParamHandle g_splatBurn("g_fWF_SplatBurn");
CShaderParamHandle g_scene("g_tScene");
CShaderParamHandle g_postProcessSrc("g_tPostProcessSrc");
CShaderParamHandle g_alphaRef("g_fAlphaRef");

// Binds colour targets without a depth surface; a null `second` means a single target.
void BindTargets(CDevice* device, CGFXTextureBase* first, CGFXTextureBase* second)
{
    CGFXTextureBase* targets[2] = {first, second};
    const int32_t count = second ? 2 : 1;
    // A missing texture binds nothing: the draws then have no effect.
    if (!first || (count == 2 && !second))
        return;
    device->SetRenderTargets(count, targets, nullptr);
}

// Brings back the default depth surface too, which the off-screen passes unbind.
void BindBackBuffer(CDevice* device)
{
    CGFXTextureBase* target = device->GetBackBufferTexture();
    device->SetRenderTargets(1, &target, device->GetDefaultDepthStencil());
}

// Zero in all four channels is still air for the additive splats to build on; depth and stencil
// are not touched.
void ClearTarget(CDevice* device)
{
    device->Clear(D3DCLEAR_TARGET, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0);
}

// The result depends on the first texture alone; a slot whose creation failed is left null.
bool CreateTextures(CDevice* device, CGFXTexture2D* (&textures)[3], uint32_t resolution, uint32_t format)
{
    SGFXTextureDesc desc;
    desc.Width = resolution;
    desc.Height = resolution;
    desc.MipLevels = 1;
    desc.ArraySize = 1;
    desc.Format = format;
    desc.SampleCount = 1;
    desc.BindFlags = GFXBIND_SHADER_RESOURCE | GFXBIND_RENDER_TARGET;
    for (CGFXTexture2D*& texture : textures)
    {
        texture = nullptr;
        if (device->CreateTexture2D(&desc, nullptr, &texture) != D3D_OK)
            texture = nullptr;
    }
    return textures[0] != nullptr;
}
} // namespace

CWindField::CWindField()
{
    // Paired with the release in the destructor; Update draws with this shared quad.
    AcquireFullScreenQuad();
}

CWindField::~CWindField()
{
    Release();
    ReleaseFullScreenQuad();
}

void CWindField::Release()
{
    for (CGFXTexture2D*& texture : m_pTextures)
    {
        delete texture;
        texture = nullptr;
    }
    // Queued splats go with the textures, so a field built afterwards starts without old impulses.
    ClearSplats();
    Resolution = kDefaultResolution;
    Center = D3DXVECTOR2(0.0f, 0.0f);
    PreviousCenter = D3DXVECTOR2(0.0f, 0.0f);
    Size = D3DXVECTOR2(kDefaultSize, kDefaultSize);
}

void CWindField::Create()
{
    // Release also resets the resolution, so the textures made below are 256 x 256.
    Release();
    CDevice* device = GetDevice();
    if (!device)
        return;
    if (!CreateTextures(device, m_pTextures, Resolution, D3DFMT_A16B16G16R16F))
    {
        // Whatever the half-float attempt did make is deleted first, because CreateTextures
        // overwrites the pointers.
        for (CGFXTexture2D*& texture : m_pTextures)
        {
            delete texture;
            texture = nullptr;
        }
        CreateTextures(device, m_pTextures, Resolution, D3DFMT_A32B32G32R32F);
    }
    // New render targets have undefined contents, and Update reads the old field before it has
    // ever written one, so each texture starts at zero.
    for (CGFXTexture2D* texture : m_pTextures)
    {
        if (!texture)
            continue;
        CGFXTextureBase* target = texture;
        device->SetRenderTargets(1, &target, nullptr);
        ClearTarget(device);
    }
    BindBackBuffer(device);
}

// A one-shot splat is drawn by the next Update that has a device and is then deleted. A null splat
// is ignored.
void CWindField::AddSplat(SWindSplat*& splat)
{
    if (!splat)
        return;
    m_oneShot.Add(splat);
    splat = nullptr;
}

// Stays queued and is drawn again at each step until ClearSplats or Release deletes it.
void CWindField::AddPersistentSplat(SWindSplat*& splat)
{
    if (!splat)
        return;
    m_persistent.Add(splat);
    splat = nullptr;
}

void CWindField::ClearSplats()
{
    m_persistent.DeleteAll();
    m_oneShot.DeleteAll();
}


CGFXTexture2D* CWindField::Update()
{
    CDevice* device = GetDevice();
    // Without a device no step is taken, and the one-shot splats stay queued.
    if (!device)
        return m_pTextures[1];
    CRenderCore* core = CRenderCore::PeekInstance();

    // The old centre is saved before the new one is read, so the shaders get both ends of the
    // camera's move. Without a render core the two are equal and the field does not shift.
    PreviousCenter = Center;
    if (core)
        Center = D3DXVECTOR2(core->GetCurrentCamera().vTarget.x, core->GetCurrentCamera().vTarget.y);

    device->BeginScene();
    CGFXVertexBuffer* quad = GetFullScreenQuad();
    const uint32_t stride = kFullScreenQuadStride;
    const uint32_t offset = 0;
    device->SetStreamSources(0, 1, &quad, &stride, &offset);
    device->SetPrimitiveType(D3DPT_TRIANGLESTRIP);

    // Half a texel in texture coordinates: 0.5 / 256 = 0.00195.
    const float half = 0.5f / static_cast<float>(Resolution);
    CDevice::SetVector2(g_resHalfRecip, D3DXVECTOR2(half, half));
    CDevice::SetVector2(g_centerPrev, PreviousCenter);
    CDevice::SetVector2(g_center, Center);
    CDevice::SetVector2(g_size, Size);
    const float t = GetFrameTimeMs() * 0.001f;
    // Powers of -t make the damping independent of the frame rate: two steps of 0.01 s multiply to
    // the same factor as one of 0.02 s. At t = 0 each factor is 1. For 1.1, a step of one second
    // gives 1 / 1.1 = 0.909.
    CDevice::SetVector2(g_burnDiv, D3DXVECTOR2(std::pow(1.006f, -t), std::pow(1.1f, -t)));
    CDevice::SetVector2(g_movDiv, D3DXVECTOR2(std::pow(44.7f, -t), std::pow(1.3f, -t)));
    // Capped at 0.1 s, so a long frame does not pass a huge time step to the shaders; the damping
    // above and the splat scale below use the uncapped time.
    CDevice::SetFloat(g_elapsed, std::min(t, 0.1f));
    // The weather settings carry no wind noise: the field's noise stays off.
    CDevice::SetVector2(g_noise, D3DXVECTOR2(0.0f, 0.0f));

    D3D9Device* d3d = device->GetD3D();
    device->SetAlphaTest(false);
    CDevice::SetFloat(g_alphaRef, 0.0f);
    d3d->SetRenderState(D3DRS_STENCILENABLE, 0);
    d3d->SetRenderState(D3DRS_ZENABLE, 0);
    d3d->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // One plus one blending, for colour and alpha alike, adds overlapping splats to each other and
    // to what the targets already hold.
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    d3d->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, 1);
    d3d->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_ONE);
    d3d->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_ONE);
    d3d->SetRenderState(D3DRS_COLORWRITEENABLE, 15);
    // The second target has its own write mask; splats are drawn into two targets.
    d3d->SetRenderState(D3DRS_COLORWRITEENABLE1, 15);

    CGFXTexture2D* a = m_pTextures[0];
    CGFXTexture2D* b = m_pTextures[1];
    CGFXTexture2D* c = m_pTextures[2];
    BindTargets(device, a, b);
    if (core && core->GetOptions().MGO)
        ClearTarget(device);

    static const uint32_t splatKey = HashNameA("WindFieldSplat");
    static const uint32_t pass0Key = HashNameA("WindFieldPass0");
    static const uint32_t pass1Key = HashNameA("WindFieldPass1");
    // Scales strengths to the frame's length: t = 0.033 gives about 1, t = 0.0165 about 0.5, so a
    // persistent splat adds the same amount per second at different frame rates.
    const float s = t * kSplatTimeFactor;
    auto drawSplats = [&](const A2Array<SWindSplat*>& queue) {
        for (const SWindSplat* splat : queue)
        {
            CDevice::SetVector2(g_splatPos, splat->Position);
            CDevice::SetFloat(g_splatSize, splat->Size);
            CDevice::SetFloat(g_splatPower, s * splat->Power);
            CDevice::SetVector2(g_splatImpulse, D3DXVECTOR2(s * splat->Impulse.x, s * splat->Impulse.y));
            CDevice::SetFloat(g_splatBurn, s * splat->Burn);
            device->ApplyShaderPass(kPostProcessGroup, splatKey, VITX_P2_T1, false);
            device->DrawPrimitive(4);
        }
    };
    drawSplats(m_persistent);
    drawSplats(m_oneShot);
    // Deleted only after drawing, since the queue owns the splats.
    m_oneShot.DeleteAll();

    // The two passes replace their target's contents, so blending must be off before they draw.
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    BindTargets(device, c, nullptr);
    ClearTarget(device);
    CDevice::SetTexture(g_scene, b);
    device->ApplyShaderPass(kPostProcessGroup, pass0Key, VITX_P2_T1, false);
    device->DrawPrimitive(4);

    // B can be overwritten now because pass 0 has already carried its contents into C. This pass
    // reads C and A, neither of which is bound as a target.
    BindTargets(device, b, nullptr);
    ClearTarget(device);
    CDevice::SetTexture(g_scene, c);
    CDevice::SetTexture(g_postProcessSrc, a);
    device->ApplyShaderPass(kPostProcessGroup, pass1Key, VITX_P2_T1, false);
    device->DrawPrimitive(4);

    // The back buffer is bound again before the world draws. The states below are set to fixed
    // values, not to those found on entry.
    BindBackBuffer(device);
    d3d->SetRenderState(D3DRS_ZENABLE, 1);
    d3d->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    device->SetAlphaTest(true);
    // The shader compares in the range 0 to 1: a device reference of 51 becomes 0.2.
    CDevice::SetFloat(g_alphaRef, static_cast<float>(device->GetAlphaRef()) / 255.0f);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d3d->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, 0);
    d3d->SetRenderState(D3DRS_SRCBLENDALPHA, D3DBLEND_SRCALPHA);
    d3d->SetRenderState(D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO);
    device->EndScene();

    // Pass 1's output is what the world reads now; pass 0's output takes the next splats.
    m_pTextures[0] = b;
    m_pTextures[1] = c;
    m_pTextures[2] = a;
    return m_pTextures[1];
}
