/*
 * Keeps the running shots in a map by id, ages them in Update and draws each one in Render as a
 * blended pass over the shared full-screen quad. Update drops a shot once its time is over, so its
 * id may be gone before anyone calls Remove. Render leaves the map alone, which means that a
 * shot's progress moves only with Update. The quad and the texture are taken in the constructor
 * and given back in the destructor.
 */
#include "render/effects/CShotEffects.h"

#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "render/deferred/FullScreenQuad.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"

namespace
{
CShaderParamHandle g_shotSlot0("g_tSlot0");
CShaderParamHandle g_shotStart("g_vShotStart");
CShaderParamHandle g_shotEnd("g_vShotEnd");
CShaderParamHandle g_shotTimer("g_fShotTimer");

uint32_t ShotTechnique()
{
    // The name is hashed on the first call only; later draws reuse the key.
    static const uint32_t key = HashNameA("ShotEffect");
    return key;
}
} // namespace

CShotEffects::CShotEffects()
{
    AcquireFullScreenQuad();
    // A texture that fails to load is not fatal: the pointer goes back to null, and shots are
    // still added, aged and removed.
    if (C2TextureLoader* loader = C2TextureLoader::GetInstance())
        if (loader->LoadTexture2D(GetBaseDirectory() + u"Textures\\shot.bmp", &m_pTexture, true) < 0)
            m_pTexture = nullptr;
    // Kept through texture-quality reloads.
    if (m_pTexture != nullptr)
        m_pTexture->SetPersistent(true);
}

CShotEffects::~CShotEffects()
{
    // A scene clear may have dropped the texture from the loader's cache since
    // it was loaded (every render core teardown does): then it is ours to free.
    C2TextureLoader::ReleaseHeld(m_pTexture);
    m_pTexture = nullptr;
    m_shots.Clear();
    // Balances the acquire in the constructor; copying is deleted, so each container does both
    // exactly once.
    ReleaseFullScreenQuad();
}

uint32_t CShotEffects::Add(const CShotEffectParams& shot)
{
    // Counting up before use makes 1 the first id, so 0 is not handed out unless the counter
    // wraps.
    ++m_nCounter;
    m_shots.Set(m_nCounter, shot);
    return m_nCounter;
}

void CShotEffects::Remove(uint32_t id)
{
    m_shots.Erase(id);
}

void CShotEffects::Clear()
{
    m_shots.Clear();
    // Numbering starts again at 1, so ids from before a Clear must be dropped: they could name
    // newer shots.
    m_nCounter = 0;
}

float CShotEffects::ShotTimer(const CShotEffectParams& shot)
{
    // A shot of duration 0 has run its course: 1 rather than 0 / 0 before its first update.
    return shot.fDuration > 0.0f ? shot.fElapsed / shot.fDuration : 1.0f;
}

void CShotEffects::Update(float dt)
{
    for (auto it = m_shots.begin(); it != m_shots.end();)
    {
        it->second.fElapsed += dt;
        // The comparison is strict. With a duration of 200 and steps of 50, the fourth update
        // reaches 200 and the shot stays, with a timer of 1; the fifth reaches 250 and erases it.
        // Erase returns the next entry, so only the other branch advances.
        if (it->second.fDuration < it->second.fElapsed)
            it = m_shots.Erase(it);
        else
            ++it;
    }
}

void CShotEffects::Render(int32_t pass)
{
    CDevice* device = GetDevice();
    if (pass != 0 || m_shots.IsEmpty() || device == nullptr)
        return;
    platform::D3D9Device* d3d = device->GetD3D();
    d3d->SetRenderState(platform::D3DRS_ALPHABLENDENABLE, 1);
    d3d->SetRenderState(platform::D3DRS_SRCBLEND, platform::D3DBLEND_SRCALPHA);
    // The source, weighted by its alpha, is added to the picture, so overlapping shots brighten
    // each other. Depth writes are off below, so no shot can hide another.
    d3d->SetRenderState(platform::D3DRS_DESTBLEND, platform::D3DBLEND_ONE);
    d3d->SetRenderState(platform::D3DRS_CULLMODE, platform::D3DCULL_NONE);
    d3d->SetRenderState(platform::D3DRS_FILLMODE, platform::D3DFILL_SOLID);
    d3d->SetRenderState(platform::D3DRS_ZENABLE, 1);
    d3d->SetRenderState(platform::D3DRS_ZWRITEENABLE, 0);
    CGFXVertexBuffer* quad = GetFullScreenQuad();
    const uint32_t stride = kFullScreenQuadStride;
    const uint32_t offset = 0;
    device->SetStreamSources(0, 1, &quad, &stride, &offset);
    device->SetPrimitiveType(platform::D3DPT_TRIANGLESTRIP);
    CDevice::SetTexture(g_shotSlot0, m_pTexture);
    for (const auto& [id, shot] : m_shots)
    {
        CDevice::SetVector4(g_shotStart, D3DXVECTOR4(shot.vStart.x, shot.vStart.y, shot.vStart.z, 0.0f));
        CDevice::SetVector4(g_shotEnd, D3DXVECTOR4(shot.vEnd.x, shot.vEnd.y, shot.vEnd.z, 0.0f));
        CDevice::SetFloat(g_shotTimer, ShotTimer(shot));
        // The full-screen quad is a "VITX_P2_T1" buffer of 16-byte vertices.
        if (quad != nullptr && device->ApplyShaderPass(4, ShotTechnique(), VITX_P2_T1, false) >= 0)
            device->DrawPrimitive(4);
    }
}
