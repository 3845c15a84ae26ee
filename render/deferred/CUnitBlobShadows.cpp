/*
 * Draws a soft shadow for each queued unit as one textured quad, instanced over all of them.
 * AddShadow collects positions, Render turns the sun's direction into the shared quad and copies
 * the queue into an instance buffer, and RenderToScene draws the result. Render has to run before
 * RenderToScene, which uses the buffers and the instance count it left behind.
 */
#include "render/deferred/CUnitBlobShadows.h"

#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "render/deferred/C2GBuffer.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/device/resources/CGFXResource.h"
#include "render/environment/S2WeatherSetting.h"
#include "render/environment/WeatherDraw.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr int32_t kBlobVertexType = 48;
// The object built last, or null. It is not owned here: the constructor and destructor maintain
// it.
CUnitBlobShadows* g_pBlobShadows = nullptr;

CShaderParamHandle g_blobSlot0("g_tSlot0");
CShaderParamHandle g_blobDepth("g_tG_Depth");
CShaderParamHandle g_blobScene("g_tScene");

uint32_t BlobTechnique()
{
    static const uint32_t key = HashName(u"SoldierPlaneShadow");
    return key;
}

// IEEE half of a value in [0, 1] (the texture coordinates used are 0 and 1).
uint16_t Half(float value)
{
    return value >= 1.0f ? 0x3C00 : 0x0000;
}

// A zero vector comes back unchanged instead of being divided by its zero length.
D3DXVECTOR3 Normalised(const D3DXVECTOR3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? D3DXVECTOR3(v.x / length, v.y / length, v.z / length) : v;
}
} // namespace

CUnitBlobShadows::CUnitBlobShadows() : m_queue(std::make_unique<S2BlobShadow[]>(kQueueSize))
{
    // Two triangles sharing the diagonal between corners 0 and 2, in the corner order that
    // BuildQuad writes.
    static const uint32_t indices[6] = {0, 1, 2, 0, 2, 3};
    m_pIndexBuffer = CreateWeatherIndexBuffer(indices, 6);
    // A failed load leaves the texture null and does not stop the construction.
    if (C2TextureLoader* loader = C2TextureLoader::PeekInstance())
        if (loader->LoadTexture2D(GetBaseDirectory() + u"UI\\unitshadow.tga", &m_pShadowTexture, true) < 0)
            m_pShadowTexture = nullptr;
    g_pBlobShadows = this;
}

CUnitBlobShadows::~CUnitBlobShadows()
{
    // Cleared only if it still points here, so that destroying an older object does not unregister
    // a newer one.
    if (g_pBlobShadows == this)
        g_pBlobShadows = nullptr;
    DeleteWeatherBuffer(m_pQuadBuffer);
    DeleteWeatherBuffer(m_pInstanceBuffer);
    DeleteWeatherBuffer(m_pIndexBuffer);
}

CUnitBlobShadows* CUnitBlobShadows::GetInstance()
{
    return g_pBlobShadows;
}

// Silently ignores the shadow when disabled or when the queue is full. Of the extent, Render
// passes only z on to the shader.
void CUnitBlobShadows::AddShadow(const D3DXVECTOR3& position, const D3DXVECTOR3& extent)
{
    if (!m_bEnabled || m_nQueueCount >= kQueueSize)
        return;
    m_queue[m_nQueueCount++] = S2BlobShadow{position, extent};
}

// Lengthens the vertical part by 0.4 in the direction it already has, which makes the horizontal
// part smaller and the shadows shorter. A sun of (0.6, 0, -0.8) becomes (0.6, 0, -1.2) and,
// normalised, about (0.447, 0, -0.894).
D3DXVECTOR3 CUnitBlobShadows::TiltSun(const D3DXVECTOR3& sun)
{
    const D3DXVECTOR3 l = Normalised(sun);
    // A sun on the horizon has no side to tilt towards.
    const float tilt = l.z != 0.0f ? 0.4f * l.z / std::fabs(l.z) : 0.0f;
    return Normalised(D3DXVECTOR3(l.x, l.y, l.z + tilt));
}

void CUnitBlobShadows::BuildQuad(const D3DXVECTOR3& t, SQuadVertex out[4])
{
    // The quad's reach away from the unit: 1 for a sun straight above, close to 2 for a very low
    // one. A tilted sun of (0.447, 0, -0.894) gives 1.447, so the quad runs from about -0.145 to
    // 1.447 along the heading and is 1 wide.
    const float c = std::sqrt(t.x * t.x + t.y * t.y) + 1.0f;
    const float corners[4][4] = {
        {-0.1f * c, 0.5f, 0.0f, 1.0f}, {-0.1f * c, -0.5f, 1.0f, 1.0f}, {c, -0.5f, 1.0f, 0.0f}, {c, 0.5f, 0.0f, 0.0f}};
    // The rotation about z by the sun's heading, as a row vector times the rotation matrix.
    const float angle = std::atan2(t.y, t.x);
    const float cosine = std::cos(angle);
    const float sine = std::sin(angle);
    for (int32_t i = 0; i < 4; ++i)
    {
        const float x = corners[i][0];
        const float y = corners[i][1];
        out[i].Position = D3DXVECTOR3(x * cosine - y * sine, x * sine + y * cosine, 0.0f);
        // Set because the vertex is copied to the buffer as a whole.
        out[i].Unused = 0;
        out[i].U = Half(corners[i][2]);
        out[i].V = Half(corners[i][3]);
    }
}

void CUnitBlobShadows::Render()
{
    if (!m_bEnabled)
        return;
    // Light from straight above, used when there is no core or no weather setting.
    D3DXVECTOR3 sun(0.0f, 0.0f, -1.0f);
    if (const CRenderCore* core = CRenderCore::PeekInstance())
        if (const S2WeatherSetting* setting = core->GetCurrentWeatherSetting())
            sun = setting->Sun.Direction;
    const D3DXVECTOR3 t = TiltSun(sun);
    // True on the first call only, as the capacity is never lowered here; later calls reuse the
    // buffer and just rewrite its four vertices for the current sun.
    if (m_nQuadCapacity < 4)
    {
        DeleteWeatherBuffer(m_pQuadBuffer);
        m_nQuadCapacity = 4;
        m_pQuadBuffer = CreateWeatherVertexBuffer(nullptr, 4 * sizeof(SQuadVertex), sizeof(SQuadVertex), true);
    }
    m_nQuadVertexCount = 4;
    SQuadVertex quad[4];
    BuildQuad(t, quad);
    WriteWeatherBuffer(m_pQuadBuffer, quad, sizeof quad);

    // The queue stays as it is while the records are written.
    struct SHold
    {
        CUnitBlobShadows& blobs;
        explicit SHold(CUnitBlobShadows& b) : blobs(b) { blobs.Lock(); }
        ~SHold() { blobs.Unlock(); }
    } hold(*this);
    m_nInstanceCount = m_nQueueCount;
    // An empty queue gives the memory back, and the capacity of 0 makes the next shadow create a
    // new buffer.
    if (m_nInstanceCount == 0)
    {
        DeleteWeatherBuffer(m_pInstanceBuffer);
        m_nInstanceCapacity = 0;
    }
    // Grows to the exact count and otherwise keeps its size: after 40 and then 60 shadows it holds
    // 60, and a following 50 reuses it.
    if (m_nInstanceCount > m_nInstanceCapacity)
    {
        m_nInstanceCapacity = m_nInstanceCount;
        DeleteWeatherBuffer(m_pInstanceBuffer);
        m_pInstanceBuffer = CreateWeatherVertexBuffer(nullptr, static_cast<uint32_t>(m_nInstanceCapacity) * 16u, 16, true);
    }
    void* data = nullptr;
    if (m_pInstanceBuffer && m_pInstanceBuffer->Lock(&data, 0) >= 0 && data)
    {
        auto* record = static_cast<float*>(data);
        for (int32_t i = 0; i < m_nInstanceCount; ++i, record += 4)
        {
            const S2BlobShadow& shadow = m_queue[i];
            // One instance is 16 bytes: the position and the z of the size. The stride in
            // RenderToScene has to match.
            const float values[4] = {shadow.vPosition.x, shadow.vPosition.y, shadow.vPosition.z, shadow.vSize.z};
            std::memcpy(record, values, sizeof values);
        }
        ZeroNonFinite(static_cast<float*>(data), static_cast<size_t>(m_nInstanceCount) * 4);
        m_pInstanceBuffer->Unlock();
    }
    else
        m_nInstanceCount = 0; // nothing written, nothing drawn
}

void CUnitBlobShadows::RenderToScene(CGFXTexture2D* target)
{
    CDevice* device = GetDevice();
    platform::D3D9Device* d3d = GetD3DDevice();
    if (!device || !d3d)
        return;
    // With nothing to draw the shader pass is still applied, but the target and the render states
    // are left alone.
    if (!m_bEnabled || !m_pQuadBuffer || !m_pIndexBuffer || !m_pInstanceBuffer || m_nInstanceCapacity == 0 ||
        m_nInstanceCount == 0)
    {
        device->ApplyShaderPass(0, BlobTechnique(), kBlobVertexType, false);
        return;
    }
    CRenderCore* core = CRenderCore::PeekInstance();
    C2GBuffer* gbuffer = core ? &core->GetGBuffer() : nullptr;
    // A null target means the first scene target of the G-buffer, if there is a core.
    if (!target && gbuffer)
        target = gbuffer->GetSceneTarget(0);
    if (target)
    {
        CGFXTextureBase* targets[1] = {target};
        device->SetRenderTargets(1, targets, device->GetDefaultDepthStencil());
    }
    using namespace platform;
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetAlphaTest(false);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Shadows blend over the scene without writing depth, so they do not hide what is drawn after
    // them.
    d3d->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    const bool highShaders = core && core->GetOptions().HighShaders;
    // With high shaders the fixed depth test is off; otherwise it decides what is covered.
    d3d->SetRenderState(D3DRS_ZENABLE, highShaders ? 0 : 1);
    d3d->SetRenderState(D3DRS_STENCILENABLE, 0);
    CDevice::SetTexture(g_blobSlot0, m_pShadowTexture);
    if (gbuffer)
        CDevice::SetTexture(g_blobDepth, gbuffer->GetDepthTarget());
    CDevice::SetTexture(g_blobScene, target);

    // Stream 0 has the four corners shared by all shadows, and stream 1 advances by one 16-byte
    // record for each instance.
    CGFXVertexBuffer* streams[2] = {m_pQuadBuffer, m_pInstanceBuffer};
    const uint32_t strides[2] = {sizeof(SQuadVertex), 16};
    const uint32_t offsets[2] = {0, 0};
    device->SetStreamSources(0, 2, streams, strides, offsets);
    // The records written, not the queue: the buffer holds no more.
    device->SetInstancing(1, static_cast<uint32_t>(m_nInstanceCount));
    device->SetIndexBuffer(m_pIndexBuffer, D3DFMT_INDEX32);
    device->SetPrimitiveType(D3DPT_TRIANGLELIST);
    // Four vertices make 4 / 2 * 3 = 6 indices, the two triangles of the index buffer.
    if (device->ApplyShaderPass(0, BlobTechnique(), kBlobVertexType, false) >= 0)
        device->DrawIndexedPrimitive(static_cast<uint32_t>(m_nQuadVertexCount / 2 * 3), 0, 0, 0, 0);
    // Runs even when the pass failed, so that later draws are not instanced by mistake.
    device->ResetInstancing();

    // Goes back to fixed values for opaque drawing, not to the states found on entry. The blend
    // factors stay as set, which has no effect while blending is off.
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    device->SetAlphaTest(true);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    d3d->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    d3d->SetRenderState(D3DRS_ZENABLE, 1);
    d3d->SetRenderState(D3DRS_STENCILENABLE, 0);
}
