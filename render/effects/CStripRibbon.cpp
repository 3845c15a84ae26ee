/*
 * Turns a list of particles into a strip of vertex pairs and draws it. Prepare has to run before
 * Render: it builds the vertices in the staging vector, then copies them into the existing buffer
 * or creates a new one from them. Render reads only that buffer and its vertex count, and draws
 * nothing when either is missing. DebugDraw does not depend on Prepare; it works from the
 * particles and shares just the world matrix with Render.
 */
#include "render/effects/CStripRibbon.h"

#include "app/core/C2PrimitiveRenderData.h"
#include "render/deferred/CPrimitiveQueue.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/effects/CEmitterBase.h"
#include "render/effects/CPSBBRenderContainer.h"
#include "render/effects/CPSBillboard.h"
#include "render/effects/EmitterKindShared.h"

#include <cmath>
#include <cstring>

using platform::D3D_OK;

namespace
{

constexpr int32_t kRibbonLineList = 5;
// The debug primitive's flag for a depth-tested line list.
constexpr int32_t kRibbonDepthTest = 1;

uint32_t RibbonColorByte(float product)
{
    if (product >= 1.0f)
        return 255u;
    // Written as a negation so that NaN, which fails every comparison, ends here too and never
    // reaches the integer cast.
    if (!(product > 0.0f))
        return 0u;
    // Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<uint32_t>(product * 255.0f + 0.5f);
}

uint16_t RibbonHalf(float value)
{
    // A value that is not finite would reach the shader as such: it becomes 0.
    const float safe = std::isfinite(value) ? value : 0.0f;
    uint16_t half = 0;
    D3DXFloat32To16Array(&half, &safe, 1);
    return half;
}

D3DXVECTOR3 RibbonNormalized(const D3DXVECTOR3& v)
{
    D3DXVECTOR3 out;
    D3DXVec3Normalize(&out, &v);
    return out;
}

void RibbonPutVertex(SStripVertex& out, const D3DXVECTOR3& position, uint32_t color, uint16_t u, uint16_t v)
{
    // A position that fails the test moves to the origin as a whole, rather than keeping some of
    // its components.
    const bool finite = EmitterKind::IsFinite(position);
    out.x = finite ? position.x : 0.0f;
    out.y = finite ? position.y : 0.0f;
    out.z = finite ? position.z : 0.0f;
    out.nColor = color;
    out.nU = u;
    out.nV = v;
}

} // namespace

CStripRibbon::CStripRibbon() = default;

CStripRibbon::~CStripRibbon() = default;

void CStripRibbon::Release()
{
    m_nVertexCount = 0;
    m_pBuffer.reset();
}

uint32_t CStripRibbon::PackColor(const D3DXVECTOR4& c)
{
    // Colour is multiplied by alpha, and alpha by itself. The colour (1, 0.5, 0) with alpha 0.5
    // gives the products 0.25, 0.5, 0.25 and 0, packed as 0x40804000. Each byte is at most 255, so
    // none spills into its neighbour.
    return RibbonColorByte(c.w * c.w) << 24 | RibbonColorByte(c.x * c.w) << 16 | RibbonColorByte(c.y * c.w) << 8 | RibbonColorByte(c.z * c.w);
}

D3DXVECTOR3 CStripRibbon::SideVector(SStripeParticle* const* particles, uint32_t count, uint32_t i, int32_t mode,
                                     const D3DXVECTOR3& viewDirection)
{
    const D3DXVECTOR3 zero(0.0f, 0.0f, 0.0f);
    if (mode == kModeFaceCamera)
    {
        // The direction is the segment that leads to the particle. The first particle borrows the
        // segment after it, and a lone one uses the z axis. Crossed with the view direction this
        // gives a side at right angles to both: (1, 0, 0) with view (0, 0, 1) gives (0, -1, 0).
        D3DXVECTOR3 d;
        if (i > 0)
            d = particles[i]->vPosition - particles[i - 1]->vPosition;
        else if (count > 1)
            d = particles[1]->vPosition - particles[0]->vPosition;
        else
            d = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
        D3DXVECTOR3 side;
        D3DXVec3Cross(&side, &d, &viewDirection);
        return RibbonNormalized(side);
    }
    if (mode == kModeCrossNeighbours)
    {
        // The side is the normal of the bend between the segments before and after the particle.
        // The first particle has no segment before it, so of five particles only 1 and 2 have two
        // segments to cross. On a straight run the product is zero.
        const D3DXVECTOR3 a = i > 0 ? particles[i]->vPosition - particles[i - 1]->vPosition : zero;
        // Two following particles, not one: the last two get no side.
        const D3DXVECTOR3 b = i + 2 < count ? particles[i + 1]->vPosition - particles[i]->vPosition : zero;
        D3DXVECTOR3 side;
        D3DXVec3Cross(&side, &a, &b);
        return RibbonNormalized(side);
    }
    // Other modes take the stored cross-section as it is, without normalizing it.
    return particles[i]->vCrossSection;
}

void CStripRibbon::GetWorld(const CEmitterBase& emitter, const SPSInstance& instance, D3DXMATRIX& out)
{
    emitter.GetRenderWorld(instance, out);
}

void CStripRibbon::Prepare(SStripeParticle* const* particles, uint32_t count, const float* u, int32_t mode,
                           const D3DXVECTOR3& viewDirection)
{
    if (count == 0)
    {
        // The capacity survives, so the next call with particles finds no buffer and creates one
        // of at least the old size.
        Release();
        return;
    }
    const uint32_t vertices = 2 * count;
    m_nVertexCount = vertices;
    bool recreate = false;
    if (m_nVertexCapacity < vertices)
    {
        // Twice what is needed now, so that a growing ribbon does not create a buffer every frame.
        // Ten particles need 20 vertices and get room for 40, which lasts until there are more
        // than 20 particles.
        m_nVertexCapacity = 4 * count;
        recreate = true;
    }
    if (!m_pBuffer)
        recreate = true;
    // Sized by capacity, not by the vertices in use, because CreateBuffer below gets this memory
    // as the source for a ByteWidth that covers the whole capacity. A shorter vector would be read
    // past its end.
    if (m_staging.size() < m_nVertexCapacity)
        m_staging.resize(m_nVertexCapacity);
    SStripVertex* out = m_staging.data();
    const uint16_t one = RibbonHalf(1.0f);
    for (uint32_t i = 0; i < count; ++i)
    {
        const SStripeParticle& p = *particles[i];
        const D3DXVECTOR3 side = SideVector(particles, count, i, mode, viewDirection) * p.vSize.x;
        const uint32_t color = PackColor(p.vColor);
        const uint16_t hu = RibbonHalf(u[i] + p.vTextureOffset.x);
        // Both edges share u; v runs from the particle's texture offset on one edge to 1 on the
        // other. The edges lie at the position minus and plus the side, so a side of length 1
        // makes a ribbon of twice vSize.x.
        RibbonPutVertex(out[2 * i], p.vPosition - side, color, hu, RibbonHalf(p.vTextureOffset.y));
        RibbonPutVertex(out[2 * i + 1], p.vPosition + side, color, hu, one);
    }

    CDevice* device = GetDevice();
    if (!recreate)
    {
        void* locked = nullptr;
        if (m_pBuffer->Lock(&locked, vertices * kVertexBytes) == D3D_OK && locked)
        {
            // Only the vertices in use are copied; what lies behind them in the buffer is stale
            // but outside the drawn count.
            std::memcpy(locked, out, size_t{vertices} * kVertexBytes);
            m_pBuffer->Unlock();
        }
        return;
    }
    // The old buffer goes before the new one is requested, so the two are not held at once.
    m_pBuffer.reset();
    CGFXBuffer* buffer = nullptr;
    SGFXBufferDesc desc;
    desc.ByteWidth = m_nVertexCapacity * kVertexBytes;
    desc.BindFlags = GFXBIND_VERTEX_BUFFER;
    if (device && device->CreateBuffer(&desc, out, platform::D3DFMT_VERTEXDATA, kVertexBytes, &buffer) == D3D_OK &&
        buffer)
    {
        m_pBuffer.reset(static_cast<CGFXVertexBuffer*>(buffer));
        return;
    }
    delete buffer;
    // Nothing to draw from; the next frame creates the buffer again.
    m_nVertexCapacity = 0;
    m_nVertexCount = 0;
}

void CStripRibbon::Render(const CEmitterBase& emitter, const SPSInstance& instance, int32_t pass,
                          const CPSBillboard* billboard, const SStripDrawHandles& handles) const
{
    CDevice* device = GetDevice();
    if (!device || !billboard || billboard->m_nRenderGroup != pass || billboard->GetTextures().IsEmpty() ||
        !m_pBuffer || m_nVertexCount == 0)
        return;
    D3DXMATRIX world;
    GetWorld(emitter, instance, world);
    CPSBillboard::SFrame frame;
    // The whole ribbon shows one texture frame, chosen by the emitter's phase and not by the
    // particles' own frame values.
    billboard->GetFrame(emitter.m_fPhaseFraction, frame);

    EmitterKind::SetParticleDrawStates(*device, *billboard);

    CGFXVertexBuffer* streams[1] = {m_pBuffer.get()};
    const uint32_t strides[1] = {kVertexBytes};
    const uint32_t offsets[1] = {0};
    device->SetStreamSources(0, 1, streams, strides, offsets);
    device->SetPrimitiveType(platform::D3DPT_TRIANGLESTRIP);
    CDevice::SetTexture(handles.Texture, frame.pTexture);
    CDevice::SetMatrix(handles.World, world);
    // Without the technique the strip would draw with whatever program was bound last.
    if (device->ApplyShaderPass(CPSBBRenderContainer::kShaderGroup, handles.nTechnique, kVertexType, false) == D3D_OK)
        device->DrawPrimitive(m_nVertexCount, 0);
}

void CStripRibbon::DebugDraw(const CEmitterBase& emitter, const SPSInstance& instance,
                             SStripeParticle* const* particles, uint32_t count) const
{
    const CRenderCore* core = CRenderCore::PeekInstance();
    CPrimitiveQueue* queue = core ? core->GetPrimitiveQueue() : nullptr;
    if (!queue || count == 0)
        return;
    D3DXMATRIX world;
    GetWorld(emitter, instance, world);
    auto* block = new uint8_t[size_t{count} * 2 * sizeof(D3DXVECTOR3)];
    auto* out = reinterpret_cast<D3DXVECTOR3*>(block);
    for (uint32_t i = 0; i < count; ++i)
    {
        const SStripeParticle& p = *particles[i];
        // Uses the stored cross-section in every mode, so in the two modes that compute a side the
        // lines can differ from the drawn edges.
        const D3DXVECTOR3 half = p.vCrossSection * p.vSize.x;
        out[2 * i] = EmitterKind::TransformPoint(p.vPosition - half, world);
        out[2 * i + 1] = EmitterKind::TransformPoint(p.vPosition + half, world);
    }
    // The points are already in world space, two per line, and the count passed is that of lines.
    // Nothing here frees the block or the primitive; both are handed on.
    queue->Add(new C2PrimitiveRenderData(kRibbonLineList, block, static_cast<int32_t>(count), kDebugColor,
                                         kRibbonDepthTest, nullptr));
}
