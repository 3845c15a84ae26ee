/*
 * Keeps one bolt as a list of straight segments and redraws it every frame with fresh jitter.
 * NewBolt fills m_bolt; each Update then refines a throwaway copy through m_passA and m_passB,
 * turns that into sprite records and lets the parameters size and colour them. PrepareRender
 * uploads the records and Render draws them, so Render depends on an upload that covers the
 * current sprite count. When the bolt's lifetime runs out the sprite count drops to 0, which hides
 * the old records and makes PrepareRender release the buffer.
 */
#include "render/effects/CEmitterLightning.h"

#include "foundation/HashName.h"
#include "render/deferred/CPrimitiveQueue.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEffectManager.h"
#include "render/effects/CEmitterKindData.h"
#include "render/effects/CGeneratorBase.h"
#include "render/effects/CPSBBRenderContainer.h"
#include "render/effects/CPSBillboard.h"
#include "render/effects/CParamBase.h"
#include "render/effects/CParams.h"
#include "render/effects/EmitterKindShared.h"

#include <cmath>
#include <cstdint>
#include <cstring>

using platform::D3D_OK;

namespace
{

// Shared by all lightning emitters, so Render sets both again before each draw.
CShaderParamHandle g_boltTexture("g_tSlot0");
CShaderParamHandle g_boltWorldView("g_matLWorldView");

// The noise runs at this share of the particle system's frame time.
constexpr float kBoltNoiseTimeScale = 0.03f;
constexpr float kBoltPi = 3.14159265358979f;

using SPass = CEmitterLightning::SPass;
using SStyle = CEmitterLightning::SStyle;

// The subdivision tables: a new bolt's passes from its single segment, then
// every frame's passes from the stored bolt.
constexpr SPass kStyle1New[] = {{0.05f, 100}, {0.05f, 80}, {0.1f, 40}, {0.1f, 40}, {0.2f, 7}, {0.3f, 6}};
// Each pair is offset scale, then branch divisor: {0.2f, 4} branches at about one segment in four.
// A pass at least doubles the list, so these four passes multiply the stored bolt by 16 or more.
constexpr SPass kStyle1Frame[] = {{0.2f, 4}, {0.1f, 3}, {0.1f, 3}, {0.1f, 4}};
constexpr SPass kStyle2New[] = {{0.2f, 10}, {0.4f, 8}, {0.6f, 4}, {0.5f, 4}};
// The costliest frame table: six passes on top of the four for a new bolt give at least 1024
// segments, hence 2048 sprites. Adding a pass here doubles that at least.
constexpr SPass kStyle2Frame[] = {{0.4f, 4}, {0.3f, 2}, {0.2f, 8}, {0.1f, 18}, {0.1f, 40}, {0.1f, 50}};
constexpr SPass kStyle3New[] = {{0.02f, 1000}, {0.02f, 500}, {0.05f, 200}, {0.05f, 100}, {0.3f, 100}, {0.4f, 100}};
constexpr SPass kStyle3Frame[] = {{0.4f, 100}, {0.4f, 100}, {0.4f, 100}, {0.2f, 100}};
constexpr SPass kStyle4New[] = {{0.3f, 1000}, {0.3f, 500}, {0.5f, 200}, {0.6f, 100}, {0.5f, 100}, {0.4f, 100}};
constexpr SPass kStyle4Frame[] = {{0.4f, 100}, {0.5f, 100}, {0.4f, 100}, {0.2f, 100}};
constexpr SPass kStyle5New[] = {{0.1f, 10}, {0.3f, 8}, {0.2f, 4}, {0.2f, 4}};
constexpr SPass kStyle5Frame[] = {{0.2f, 4}, {0.1f, 5}, {0.1f, 6}};
constexpr SPass kDefaultNew[] = {{0.1f, 10}, {0.3f, 8}, {0.2f, 4}, {0.2f, 4}, {0.3f, 7}, {0.3f, 6}};
constexpr SPass kDefaultFrame[] = {{0.2f, 4}, {0.1f, 5}, {0.1f, 6}, {0.1f, 7}};

// The pass counts come from the array types, so they follow the tables when entries are added or
// removed. The style keeps bare pointers, so the arrays must outlive it, as the constants above
// do.
template <size_t N, size_t M> constexpr SStyle BoltStyle(const SPass (&first)[N], const SPass (&frame)[M])
{
    return SStyle{first, static_cast<int32_t>(N), frame, static_cast<int32_t>(M)};
}

// The position in this array is the style number, with the default at 0. GetStyle indexes it
// directly, so the order must not change.
constexpr SStyle kBoltStyles[6] = {
    BoltStyle(kDefaultNew, kDefaultFrame), BoltStyle(kStyle1New, kStyle1Frame), BoltStyle(kStyle2New, kStyle2Frame),
    BoltStyle(kStyle3New, kStyle3Frame),   BoltStyle(kStyle4New, kStyle4Frame), BoltStyle(kStyle5New, kStyle5Frame),
};

// Makes a vertex buffer already filled with data and passes ownership to the caller. The result is
// null when there is no device, nothing to store or the creation fails.
std::unique_ptr<CGFXVertexBuffer> BoltBuffer(uint32_t bytes, const void* data)
{
    CDevice* device = GetDevice();
    if (!device || bytes == 0)
        return nullptr;
    SGFXBufferDesc desc;
    desc.ByteWidth = bytes;
    desc.BindFlags = GFXBIND_VERTEX_BUFFER;
    CGFXBuffer* buffer = nullptr;
    if (device->CreateBuffer(&desc, data, platform::D3DFMT_VERTEXDATA, CEmitterLightning::kRecordBytes, &buffer) !=
        D3D_OK)
    {
        // The pointer starts as null, so deleting it is harmless when the device set nothing.
        delete buffer;
        return nullptr;
    }
    return std::unique_ptr<CGFXVertexBuffer>(static_cast<CGFXVertexBuffer*>(buffer));
}

float BoltFinite(float v)
{
    return std::isfinite(v) ? v : 0.0f;
}

// The particle noise sums with one phase in place of each random term.
D3DXVECTOR3 BoltNoise(float e, float phi, float b)
{
    // The weights of each axis add up to 0.6, so no component goes beyond plus or minus 0.6.
    // Because b multiplies the whole argument, a frame time of 0 makes every sine 0.
    const auto s = [b, phi](float k, float c) { return std::sin((k + c + phi) * b); };
    const float x = 0.2f * s(5.0f * e, 1.8f) + 0.2f * s(13.0f * e, 2.7f) + 0.1f * s(3.0f * e, 0.0f) +
                    0.1f * s(17.0f * e, 3.0f);
    const float y = 0.2f * s(5.0f * e, 3.8f) + 0.2f * s(3.0f * e, 1.0f) + 0.1f * s(13.0f * e, 2.7f) +
                    0.1f * s(17.0f * e, 3.0f);
    const float z = 0.2f * s(5.0f * e, 1.8f) + 0.2f * s(17.0f * e, 3.0f) + 0.1f * s(3.0f * e, 1.0f) +
                    0.1f * s(13.0f * e, 0.0f);
    return D3DXVECTOR3(x, y, z);
}

} // namespace

CEmitterLightning::CEmitterLightning(CParticleSystem* system) : CEmitterBase(system)
{
    m_nBoltCursor = m_nWorkingCursor = CEffectManager::GetInstance()->NextRandomWord();
}

CEmitterLightning::~CEmitterLightning() = default;

void CEmitterLightning::InitFromData(const CEmitterLightningData& data)
{
    CEmitterBase::InitFromData(data);
    m_nBillboardId = data.m_nBillboardId;
    m_nBoltStyle = data.m_nBoltStyle;
}

bool CEmitterLightning::IsFinished() const
{
    // The last bolt may outlive the base emitter, so its sprites must be gone too.
    return CEmitterBase::IsFinished() && m_nSpriteCount == 0;
}

const CEmitterLightning::SStyle& CEmitterLightning::GetStyle(int32_t style)
{
    return kBoltStyles[style >= 1 && style <= 5 ? style : 0];
}

// Source and target must be different lists, because target is cleared before source is read. Each
// segment yields its two halves in order, then perhaps a branch, so the result is two to three
// times as long.
void CEmitterLightning::SubdivideBolt(const std::vector<SNode>& source, std::vector<SNode>& target, float x, int32_t m)
{
    CEffectManager* manager = CEffectManager::GetInstance();
    target.clear();
    x -= 0.1f;
    for (const SNode& n : source)
    {
        // The split lies 70% of the way from start to end. Progress and parameter are blended with
        // the same weights: 0 to 1 splits at 0.7, and the next pass splits the halves at 0.49 and
        // 0.91.
        D3DXVECTOR3 p = n.vStart * 0.3f + n.vEnd * 0.7f;
        const float up = 0.3f * n.fStartProgress + 0.7f * n.fEndProgress;
        const float tp = 0.3f * n.fStartParameter + 0.7f * n.fEndParameter;
        const D3DXVECTOR3 along = n.vStart - n.vEnd;
        const float length = D3DXVec3Length(&along);
        const D3DXVECTOR3& r = manager->NextRandomDirection();
        D3DXVECTOR3 d;
        // The cross product is at right angles to the segment, so the split point moves only
        // sideways.
        D3DXVec3Cross(&d, &r, &along);
        D3DXVec3Normalize(&d, &d);
        // The draw blends between 0.1 and the pass's offset scale. With scale 0.4 and a draw of
        // 0.5, h is 0.5 * 0.3 + 0.1 = 0.25; on a segment of length 10, a second draw of 0.5 then
        // moves the point by 0.6 * 0.25 * 10 = 1.5. Offsets follow the length, so later passes add
        // ever finer detail.
        const float h = manager->NextRandomFloat() * x + 0.1f;
        p += d * ((manager->NextRandomFloat() + 0.1f) * h * length);
        target.push_back(SNode{n.vStart, p, n.fWidth, n.fStartProgress, up, n.fStartParameter, tp, n.bBranch});
        target.push_back(SNode{p, n.vEnd, n.fWidth, up, n.fEndProgress, tp, n.fEndParameter, n.bBranch});
        // The divisor must not be 0. A divisor of 1 would branch at every segment.
        if (manager->NextRandomWord() % m != 0)
            continue;
        const D3DXVECTOR3& r2 = manager->NextRandomDirection();
        // The branch ends half a segment from the midpoint, in a random direction.
        const D3DXVECTOR3 end = n.vStart + (r2 * length - along) * 0.5f;
        // A branch halves its width only while that is 2 or more: the first width of 3.8 becomes
        // 1.9, and branches of that branch stay at 1.9. Its progress runs to 1 at the tip,
        // wherever on the bolt it starts.
        target.push_back(SNode{n.vStart, end, n.fWidth >= 2.0f ? n.fWidth / 2.0f : n.fWidth, n.fStartProgress, 1.0f,
                               n.fStartParameter, n.fEndParameter, true});
    }
}

void CEmitterLightning::Update(CParticleSystem* system, const D3DXMATRIX& target)
{
    if (BeginKindUpdate(system, target))
        NewBolt(target);
    m_fBoltAge += m_fFrameTime;
    // The records stay in memory, but a sprite count of 0 keeps them from being uploaded, drawn or
    // reported as particles.
    if (m_fBoltAge > m_fBoltLifetime)
    {
        m_bolt.clear();
        m_nSpriteCount = 0;
        m_fBoltRelativeAge = 1.0f;
        return;
    }
    m_fBoltRelativeAge = m_fBoltAge / m_fBoltLifetime;
    // BuildFrame must come first, since it recreates the records that ApplyParams fills in. Noise
    // moves the stored bolt after the records are made, so its drift shows from the next frame on.
    BuildFrame();
    ApplyParams();
    // The noise phase is read at this cursor, so returning it to the bolt's own cursor keeps the
    // phase steady from frame to frame.
    m_nWorkingCursor = m_nBoltCursor;
}

void CEmitterLightning::BuildFrame()
{
    const SStyle& style = GetStyle(m_nBoltStyle);
    const std::vector<SNode>* from = &m_bolt;
    // The passes alternate between the two lists, so none reads the list it writes: the first goes
    // from m_bolt to A, the second from A to B, the third from B to A. m_bolt itself is never
    // refined here, or it would grow every frame.
    std::vector<SNode>* lists[2] = {&m_passA, &m_passB};
    for (int32_t i = 0; i < style.nFramePasses; ++i)
    {
        std::vector<SNode>* into = lists[i & 1];
        SubdivideBolt(*from, *into, style.pFrame[i].fOffsetScale, style.pFrame[i].nBranchDivisor);
        from = into;
    }
    BuildInstances(*from);
}

void CEmitterLightning::NewBolt(const D3DXMATRIX& target)
{
    // A new bolt replaces the old one: no maximum, no movement term.
    const int32_t n = ComputeSpawnCount(m_fSpawnRate, m_nParticlesPerStep, INT32_MAX, 0.0f, 0);
    CGeneratorBase* first = FindGenerator(m_nGeneratorId);
    if (!first)
        return;
    // Any positive count makes exactly one bolt.
    if (n > 0)
    {
        D3DXVECTOR3 start, end;
        GenerateEnds(*first, FindGenerator(m_nSecondGeneratorId), target, start, end);
        // Ends that are not finite make no bolt: the old one lives on.
        if (EmitterKind::IsFinite(start) && EmitterKind::IsFinite(end))
        {
            CEffectManager* manager = CEffectManager::GetInstance();
            // Starts from a single segment that covers the full 0 to 1 of progress and parameter;
            // the passes below divide that range.
            m_bolt.assign(1, SNode{start, end, kFirstWidth, 0.0f, 1.0f, 0.0f, 1.0f, false});
            const SStyle& style = GetStyle(m_nBoltStyle);
            // The frame passes' first list serves as the other half of each step.
            for (int32_t i = 0; i < style.nNewBoltPasses; ++i)
            {
                SubdivideBolt(m_bolt, m_passA, style.pNewBolt[i].fOffsetScale, style.pNewBolt[i].nBranchDivisor);
                // Swapping hands over the storage without copying and leaves the result of each
                // step in m_bolt. What remains in m_passA is cleared by the next subdivision.
                m_bolt.swap(m_passA);
            }
            // Picks a point between the two limits: 0.2 and 0.6 with a draw of 0.5 give 0.4.
            m_fBoltLifetime = m_fMinLifetime + (m_fMaxLifetime - m_fMinLifetime) * manager->NextRandomFloat();
            // Update adds the frame time right after this, so a new bolt is first shown at age 0.
            m_fBoltAge = -m_fFrameTime;
            m_nBoltCursor = manager->GetRandomWord(m_nRandomCursor);
        }
    }
    // Also reached when no bolt was due or its ends were refused, but not when the first generator
    // is missing.
    EndSpawning();
}

void CEmitterLightning::BuildInstances(const std::vector<SNode>& segments)
{
    if (segments.empty())
    {
        m_nSpriteCount = 0;
        return;
    }
    // Every segment owns two neighbouring records, so 10 segments make 20 sprites.
    m_nSpriteCount = static_cast<uint32_t>(2 * segments.size());
    m_records.resize(m_nSpriteCount);
    SLightningInstance* out = m_records.data();
    for (const SNode& n : segments)
    {
        const D3DXVECTOR3 along = n.vStart - n.vEnd;
        // Sprites grow with their segment: length 2 at width 3.8 gives 7.6. A branch segment shows
        // only its midpoint sprite; its start record stays in the list with size 0 to keep two
        // records per segment.
        const float size = D3DXVec3Length(&along) * n.fWidth;
        // Records start white: without a Colour parameter nothing else writes them.
        out[0] = SLightningInstance{n.vStart, n.fStartProgress, n.bBranch ? 0.0f : size, 0.0f, {1, 1, 1, 1}};
        out[1] = SLightningInstance{(n.vStart + n.vEnd) * 0.5f, n.fEndProgress, size, 0.0f, {1, 1, 1, 1}};
        out += 2;
    }
}

void CEmitterLightning::ApplyParams()
{
    const CParams* params = FindCurrentParams();
    if (!params)
        return;
    const CParticleSystem* system = GetParticleSystem();
    const float rel = m_fBoltRelativeAge;
    for (const CParamBase* param : params->GetParams())
    {
        const int32_t kind = param ? param->GetKind() : 0;
        if (kind == PARAM_NOISE)
        {
            // The stored bolt drifts; the working cursor does not move.
            const auto& noise = static_cast<const CParamNoise&>(*param);
            const float b = kBoltNoiseTimeScale * (system ? system->m_fFrameTime : m_fFrameTime);
            // The random part stays fixed for a bolt while 3 * rel moves the phase with age,
            // adding 1.5 at half its life.
            const float h = kBoltPi * CEffectManager::GetInstance()->GetRandomFloat(m_nWorkingCursor) + 3.0f * rel;
            for (SNode& n : m_bolt)
            {
                // Segments that meet share position, progress and parameter at the joint. Both
                // therefore get the same offset and the bolt does not tear; a term that differed
                // per segment would break this.
                const D3DXVECTOR2 ea = SampleParamTable(noise.m_Table, n.fStartParameter);
                const D3DXVECTOR2 eb = SampleParamTable(noise.m_Table, n.fEndParameter);
                n.vStart += BoltNoise(ea.x, n.fStartProgress + h, b) * (ea.y * b);
                n.vEnd += BoltNoise(eb.x, n.fEndProgress + h, b) * (eb.y * b);
            }
        }
        else if (kind == PARAM_SIZE)
        {
            // The curve travels along the bolt. At progress 0 it plays from 0 to 1 in the first
            // half of the life, at progress 1 in the second half. The lookup position can lie
            // anywhere from -1 to 2 and is left to SampleParamTable.
            const auto& size = static_cast<const CParamSize&>(*param);
            for (uint32_t i = 0; i < m_nSpriteCount; ++i)
                m_records[i].fSizeValue = SampleParamTable(size.m_Size, 2.0f * rel - m_records[i].fProgress).x;
        }
        else if (kind == PARAM_COLOR)
        {
            const auto& color = static_cast<const CParamColor&>(*param);
            for (uint32_t i = 0; i < m_nSpriteCount; ++i)
            {
                D3DXVECTOR4 c = SampleParamTable(color.m_Color, 2.0f * rel - m_records[i].fProgress);
                // On top of the curve, alpha fades evenly with age: at a relative age of 0.25, 75%
                // is left, and at 1 nothing.
                c.w *= 1.0f - rel;
                m_records[i].vColor = c;
            }
        }
    }
}

// The instance is not used: the records stay in emitter space, so one buffer serves every instance
// and Render applies the matrix.
void CEmitterLightning::PrepareRender(SPSInstance& /*instance*/)
{
    if (m_nSpriteCount == 0)
    {
        m_pInstanceBuffer.reset();
        m_nBufferCapacity = 0;
        return;
    }
    // No value that is not finite reaches the GPU.
    m_upload.resize(m_nSpriteCount);
    for (uint32_t i = 0; i < m_nSpriteCount; ++i)
    {
        const SLightningInstance& r = m_records[i];
        SLightningInstance& u = m_upload[i];
        u.vPosition = D3DXVECTOR3(BoltFinite(r.vPosition.x), BoltFinite(r.vPosition.y), BoltFinite(r.vPosition.z));
        u.fProgress = BoltFinite(r.fProgress);
        u.fSize = BoltFinite(r.fSize);
        u.fSizeValue = BoltFinite(r.fSizeValue);
        u.vColor = D3DXVECTOR4(BoltFinite(r.vColor.x), BoltFinite(r.vColor.y), BoltFinite(r.vColor.z),
                               BoltFinite(r.vColor.w));
    }
    // A buffer is kept while it is large enough, even if the sprite count shrinks. With room for
    // 300 records and 200 sprites, only 200 * 40 = 8000 bytes are locked and copied.
    if (m_pInstanceBuffer && m_nBufferCapacity >= m_nSpriteCount)
    {
        void* locked = nullptr;
        if (m_pInstanceBuffer->Lock(&locked, m_nSpriteCount * kRecordBytes) == D3D_OK && locked)
        {
            std::memcpy(locked, m_upload.data(), size_t{m_nSpriteCount} * kRecordBytes);
            m_pInstanceBuffer->Unlock();
        }
        return;
    }
    // The small buffer goes before the larger one is made, and capacity 0 makes Render skip the
    // bolt if that fails.
    m_pInstanceBuffer.reset();
    m_nBufferCapacity = 0;
    // Computed in 64 bits so that the product cannot wrap before the test. The limit is 107374182
    // sprites of 40 bytes.
    const uint64_t bytes = uint64_t{m_nSpriteCount} * kRecordBytes;
    if (bytes > UINT32_MAX)
        return;
    // A buffer that cannot be made leaves capacity 0: the next frame tries again.
    m_pInstanceBuffer = BoltBuffer(static_cast<uint32_t>(bytes), m_upload.data());
    if (m_pInstanceBuffer)
        m_nBufferCapacity = m_nSpriteCount;
}

void CEmitterLightning::Render(SPSInstance& instance, int32_t pass)
{
    static const uint32_t technique = HashNameA("PSLightning");
    CDevice* device = GetDevice();
    const CPSBillboard* billboard = FindBillboard(m_nBillboardId);
    // The billboards' one-tile grid is the bolt's quad: corners at +-1, z 0,
    // 12-byte vertices, two triangles of 32-bit indices. Every bolt shares it.
    CPSBBRenderContainer& container = CEffectManager::GetInstance()->GetBBRenderContainer();
    // Must run before GetGrid, whose buffers may not exist yet.
    container.MakeGridsIfMissing();
    const CPSBBRenderContainer::SGrid& quad = container.GetGrid(0);
    // The capacity test guards against drawing more instances than the buffer holds. The render
    // group test limits the bolt to the one pass its billboard belongs to.
    if (!device || !m_pInstanceBuffer || m_nSpriteCount == 0 || m_nBufferCapacity < m_nSpriteCount ||
        !billboard || billboard->m_nRenderGroup != pass || billboard->GetTextures().IsEmpty() ||
        !quad.pVertexBuffer || !quad.pIndexBuffer)
        return;
    D3DXMATRIX t, worldView;
    GetRenderWorld(instance, t);
    const CRenderCore* core = CRenderCore::PeekInstance();
    if (core)
        D3DXMatrixMultiply(&worldView, &t, &core->GetCurrentCamera().mView);
    else
        worldView = t;
    CPSBillboard::SFrame frame;
    billboard->GetFrame(m_fPhaseFraction, frame);

    device->SetIndexBuffer(quad.pIndexBuffer.get(), platform::D3DFMT_INDEX32);
    // Stream 0 holds the quad's corners, stream 1 the records. The strides must match both
    // layouts: 12 bytes per corner and 40 per record.
    CGFXVertexBuffer* streams[2] = {quad.pVertexBuffer.get(), m_pInstanceBuffer.get()};
    const uint32_t strides[2] = {kQuadVertexBytes, kRecordBytes};
    const uint32_t offsets[2] = {0, 0};
    device->SetStreamSources(0, 2, streams, strides, offsets);
    device->SetInstancing(1, m_nSpriteCount);
    EmitterKind::SetParticleDrawStates(*device, *billboard);
    device->SetPrimitiveType(platform::D3DPT_TRIANGLELIST);
    CDevice::SetTexture(g_boltTexture, frame.pTexture);
    CDevice::SetMatrix(g_boltWorldView, worldView);
    // Without the technique the draw would use whatever program was bound last.
    if (device->ApplyShaderPass(CPSBBRenderContainer::kShaderGroup, technique, kVertexType, false) == D3D_OK)
        device->DrawIndexedPrimitive(6, 0, 0, 0, 4);
    // Runs whether or not the shader pass was applied, so the instancing set above does not carry
    // over to later draws.
    device->ResetInstancing();
}

void CEmitterLightning::DebugDraw(SPSInstance& instance)
{
    CEmitterBase::DebugDraw(instance);
    const CRenderCore* core = CRenderCore::PeekInstance();
    CPrimitiveQueue* queue = core ? core->GetPrimitiveQueue() : nullptr;
    if (!queue || m_nSpriteCount == 0)
        return;
    D3DXMATRIX t;
    GetRenderWorld(instance, t);
    // Crosses show the uploaded records' source, so the start record of a branch has size 0 here
    // too.
    queue->Add(
        EmitterKind::MakeCrosses(m_nSpriteCount, t, kDebugColor, [this](uint32_t i, D3DXVECTOR3& point, float& size) {
            point = m_records[i].vPosition;
            size = m_records[i].fSize;
        }));
}
