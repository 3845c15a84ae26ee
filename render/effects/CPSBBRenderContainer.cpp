/*
 * Gathers the billboard particles of a frame and draws them as instanced grids. BeginFrame chooses
 * an instance buffer, AllocateVertices hands out room in a staging array, and AddGroup registers a
 * group that refers to its range there. Sort must then run before BuildDrawCalls, which merges
 * neighbouring groups, copies their vertices into the instance buffer and rewrites their ranges to
 * match. Render draws the finished calls of one render group at a time. The container owns the
 * groups until Clear deletes them.
 */
#include "render/effects/CPSBBRenderContainer.h"

#include "foundation/HashName.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"
#include "render/environment/S2TextureRing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

using platform::D3D_OK;

namespace
{

constexpr uint32_t kBBVertexBytes = sizeof(SBBParticleVertex);
// Three floats per grid vertex, as MakeGrid writes them.
constexpr uint32_t kBBGridVertexBytes = 12;

CShaderParamHandle g_bbWorld("g_matPSWorld");
CShaderParamHandle g_bbWorldView("g_matPSWorldView");
CShaderParamHandle g_bbScale("g_vPSScale");
CShaderParamHandle g_bbHelper0("g_vPSHelperVec0");
CShaderParamHandle g_bbHelper1("g_vPSHelperVec1");
CShaderParamHandle g_bbSlot0("g_tSlot0");
CShaderParamHandle g_bbSlot1D("g_t1DSlot1");

// The position in the table is the billboard mode, so entries must not be reordered. A missing
// entry would be a null pointer that BBTechniqueHash passes on for hashing. Modes 0, 16 and 17
// share one technique, yet groups of different modes are not merged.
constexpr const char* kBBTechniques[CPSBBRenderContainer::kModeCount] = {
    "BBParticle",
    "BBParticle_Soft",
    "BBParticle_DirectLight",
    "BBParticle_Distort",
    "BBParticle_TerrainAligned",
    "BBParticle_Soft_TerrainAligned",
    "BBParticle_TerrainBlended",
    "BBParticle_Soft_TerrainBlended",
    "BBParticle_Distort_TerrainBlended",
    "BBParticle_Distort_TerrainAligned",
    "BBParticle_MoveOriented",
    "BBParticle_MoveAlignedSide",
    "BBParticle_MoveAlignedFace",
    "BBParticle_TargetOriented",
    "BBParticle_AxisOriented",
    "BBParticle_Fixed",
    "BBParticle",
    "BBParticle",
    "BBParticle_Soft_AxisAlignedFace",
    "BBParticle_AxisAlignedFace",
    "BBParticle_Soft_DirectLight",
    "BBParticle_MoveAlignedFaceAbsolute",
    "BBParticle_Distort_TargetOriented",
    "BBParticle_Distort_MoveAlignedFaceAbsolute",
    "BBParticle_SplineAligned",
    "BBParticle_Soft_SplineAligned",
    "BBParticle_Distort_SplineAligned",
    "BBParticle_FixedTransformed",
    "BBParticle_Soft_Fixed",
    "BBParticle_Distort_Fixed",
    "BBParticle_TerrainAligned_Fog",
    "BBParticle_Fog",
    "BBParticle_Soft_FixedTransformed",
    "BBParticle_Distort_FixedTransformed",
    "BBParticle_Soft_Distort_FixedTransformed",
};

// The name hashes of the table, computed on first use and kept.
uint32_t BBTechniqueHash(uint32_t mode)
{
    static const auto hashes = [] {
        std::array<uint32_t, CPSBBRenderContainer::kModeCount> out{};
        for (int32_t i = 0; i < CPSBBRenderContainer::kModeCount; ++i)
            out[static_cast<size_t>(i)] = HashNameA(kBBTechniques[i]);
        return out;
    }();
    // An unknown mode falls back to entry 0, as in GetTechniqueName, so name and hash agree.
    return hashes[mode < static_cast<uint32_t>(CPSBBRenderContainer::kModeCount) ? mode : 0];
}

bool BBCompatible(const SBBRenderGroup& first, const SBBRenderGroup& other)
{
    // These are things a single draw can have only one of: blend factors, technique, textures and
    // the render group it belongs to. Matrices, scale, target and axis may differ, since they go
    // into arrays with one entry per group.
    return first.nBlendKind == other.nBlendKind && first.nBillboardMode == other.nBillboardMode &&
           first.pTexture == other.pTexture && first.nRenderGroup == other.nRenderGroup &&
           first.pSplineRing == other.pSplineRing;
}

// Returns null for zero bytes, without a device or when creation fails, so callers must test the
// result. T has to match the bind flag, because the cast to it is unchecked.
template <class T>
std::unique_ptr<T> BBCreateBuffer(uint32_t bytes, uint32_t bind, const void* data, platform::D3DFORMAT format,
                                  uint32_t stride)
{
    CDevice* device = GetDevice();
    if (device == nullptr || bytes == 0)
        return nullptr;
    SGFXBufferDesc desc;
    desc.ByteWidth = bytes;
    desc.BindFlags = bind;
    CGFXBuffer* buffer = nullptr;
    if (device->CreateBuffer(&desc, data, format, stride, &buffer) != D3D_OK)
    {
        delete buffer;
        return nullptr;
    }
    return std::unique_ptr<T>(static_cast<T*>(buffer));
}

} // namespace

CPSBBRenderContainer::CPSBBRenderContainer()
{
    // Does nothing while there is no device; BeginFrame tries again.
    BuildGrids();
}

CPSBBRenderContainer::~CPSBBRenderContainer()
{
    // The base array holds plain pointers, so the groups must be deleted here; the buffers free
    // themselves.
    Clear();
}

// Makes a flat square from -1 to 1 with n tiles per side: (n + 1) squared vertices and six indices
// per tile. For n = 2 that is 9 vertices and 24 indices. n must be at least 1, as it is a divisor.
void CPSBBRenderContainer::MakeGrid(uint32_t n, A2Array<float>& vertices, A2Array<uint32_t>& indices)
{
    vertices.Clear();
    indices.Clear();
    const float tiles = static_cast<float>(n);
    for (uint32_t k = 0; k <= n; ++k)
        for (uint32_t l = 0; l <= n; ++l)
        {
            // With n = 4, step k = 1 lies at 2 * 1 / 4 - 1 = -0.5.
            vertices.Add(2.0f * static_cast<float>(k) / tiles - 1.0f);
            vertices.Add(2.0f * static_cast<float>(l) / tiles - 1.0f);
            vertices.Add(0.0f);
        }
    for (uint32_t m = 0; m < n; ++m)
        for (uint32_t d = 0; d < n; ++d)
        {
            // Vertex (k, l) has index k * (n + 1) + l, so row and next are the starts of two
            // neighbouring rows. For n = 2 the first tile has corners 0, 1, 3 and 4 and gives the
            // triangles 0, 1, 3 and 1, 4, 3.
            const uint32_t row = m * (n + 1);
            const uint32_t next = (m + 1) * (n + 1);
            indices.Add(d + row);
            indices.Add(d + row + 1);
            indices.Add(d + next);
            indices.Add(d + row + 1);
            indices.Add(d + next + 1);
            indices.Add(d + next);
        }
}

void CPSBBRenderContainer::BuildGrids()
{
    if (GetDevice() == nullptr)
        return;
    A2Array<float> vertices;
    A2Array<uint32_t> indices;
    for (int32_t level = 0; level < kGridCount; ++level)
    {
        // Each level doubles the tiles per side: level 3 has 8, which makes 81 vertices and 128
        // triangles.
        const uint32_t n = 1u << level;
        SGrid& grid = m_Grids[level];
        MakeGrid(n, vertices, indices);
        grid.nTiles = n;
        grid.nVertexCount = (n + 1) * (n + 1);
        grid.nTriangleCount = 2 * n * n;
        grid.pVertexBuffer = BBCreateBuffer<CGFXVertexBuffer>(grid.nVertexCount * kBBGridVertexBytes,
                                                              GFXBIND_VERTEX_BUFFER, &vertices[0],
                                                              platform::D3DFMT_VERTEXDATA, kBBGridVertexBytes);
        // Three 32-bit indices make 12 bytes per triangle.
        grid.pIndexBuffer = BBCreateBuffer<CGFXIndexBuffer>(grid.nTriangleCount * 12, GFXBIND_INDEX_BUFFER,
                                                            &indices[0], platform::D3DFMT_INDEX32, 4);
    }
    m_bGridsBuilt = true;
}

bool CPSBBRenderContainer::MakeGridsIfMissing()
{
    if (!m_bGridsBuilt)
        BuildGrids();
    return m_bGridsBuilt;
}

void CPSBBRenderContainer::Clear()
{
    for (SBBRenderGroup* group : *this)
        delete group;
    // The qualified name is needed: a plain Clear() would call this method again without end. The
    // draw calls go too, because they point at the groups just deleted.
    A2Array<SBBRenderGroup*>::Clear();
    m_DrawCalls.Clear();
}

void CPSBBRenderContainer::BeginFrame()
{
    // A manager made before the device gets its grids with the first frame
    // that has one.
    MakeGridsIfMissing();
    // The buffers take turns, so a frame does not write into the one filled just before, which the
    // GPU may still be reading. With three buffers the slots would run 0, 1, 2, 0. The chosen
    // buffer can still be null; BuildDrawCalls creates it when there is something to hold.
    m_nCurrentSlot = m_nCurrentIndex;
    m_pCurrent = m_apInstanceBuffers[m_nCurrentSlot].get();
    m_nCurrentIndex = (m_nCurrentIndex + 1) % kInstanceBufferCount;
    m_nStaged = 0;
}

// The returned pointer is good only until the next call, which may move the staging array. The
// index in first survives that move and is what a group should keep. A count of 0 returns null but
// still sets first.
SBBParticleVertex* CPSBBRenderContainer::AllocateVertices(uint32_t count, int32_t& first)
{
    first = static_cast<int32_t>(m_nStaged);
    if (count == 0)
        return nullptr;
    // Computed in 64 bits so that the sum cannot wrap and pass the capacity test.
    const uint64_t wanted = uint64_t{m_nStaged} + count;
    if (wanted > m_nCapacity)
    {
        // At least doubling keeps copies rare over many small requests: with capacity 100, 90
        // staged and 20 more asked for, 110 are wanted and 200 are allocated.
        const uint64_t capacity = std::max<uint64_t>({wanted, uint64_t{m_nCapacity} * 2, 2});
        auto grown = std::make_unique<SBBParticleVertex[]>(static_cast<size_t>(capacity));
        if (m_nStaged > 0)
            std::memcpy(grown.get(), m_pStaging.get(), size_t{m_nStaged} * kBBVertexBytes);
        m_pStaging = std::move(grown);
        m_nCapacity = static_cast<uint32_t>(capacity);
    }
    SBBParticleVertex* room = m_pStaging.get() + m_nStaged;
    m_nStaged += count;
    return room;
}

// Takes ownership of a group made with new. The same pointer must not be added twice, since Clear
// would delete it twice; null is ignored.
void CPSBBRenderContainer::AddGroup(SBBRenderGroup* group)
{
    if (group)
        Add(group);
}

bool CPSBBRenderContainer::DrawsBefore(const SBBRenderGroup* a, const SBBRenderGroup* b)
{
    if (a->nRenderGroup != b->nRenderGroup)
        return a->nRenderGroup < b->nRenderGroup;
    // Farther first; a NaN depth sorts as the nearest, so that the order
    // stays strict and weak for the library sort.
    const float za = std::isnan(a->mWorldView._43) ? -INFINITY : a->mWorldView._43;
    // _43 is the z of the group's origin in view space, so groups are ordered as wholes, not by
    // their particles. Blended particles need the far ones drawn first.
    const float zb = std::isnan(b->mWorldView._43) ? -INFINITY : b->mWorldView._43;
    if (za > zb)
        return true;
    if (zb > za)
        return false;
    // Larger keys come first, compared as unsigned: a key of -1 counts as 4294967295 and precedes
    // every other key at the same depth.
    return static_cast<uint32_t>(a->nSortKey) > static_cast<uint32_t>(b->nSortKey);
}

void CPSBBRenderContainer::Sort()
{
    A2Array<SBBRenderGroup*>::Sort(&CPSBBRenderContainer::DrawsBefore);
}

void CPSBBRenderContainer::BuildDrawCalls()
{
    m_DrawCalls.Clear();
    // The number of vertices the existing buffer can hold, or 0 without one.
    const uint32_t held = m_pCurrent ? m_pCurrent->GetDesc().ByteWidth / kBBVertexBytes : 0;
    if (held < m_nStaged)
    {
        // Buffers only grow: each keeps the largest staging it has held.
        const int32_t slot = m_nCurrentSlot;
        m_apInstanceBuffers[slot].reset();
        m_pCurrent = nullptr;
        const uint64_t bytes = uint64_t{m_nStaged} * kBBVertexBytes;
        // A size beyond 32 bits gets no buffer, and the frame then ends up without draw calls.
        if (bytes <= UINT32_MAX)
            m_apInstanceBuffers[slot] = BBCreateBuffer<CGFXVertexBuffer>(
                static_cast<uint32_t>(bytes), GFXBIND_VERTEX_BUFFER, nullptr, platform::D3DFMT_VERTEXDATA,
                kBBVertexBytes);
        m_pCurrent = m_apInstanceBuffers[slot].get();
    }
    if (m_pCurrent == nullptr)
        return;

    // Batching over the sorted groups.
    const int32_t groups = GetCount();
    // Only neighbours are merged, so the sorted order survives: groups of textures A, A, B, A give
    // three calls, not two. The first group always matches itself, so i moves on in each round.
    for (int32_t i = 0; i < groups;)
    {
        SDrawCallGroups call;
        const SBBRenderGroup& first = *(*this)[i];
        while (i < groups && call.nCount < kMaxGroupsPerCall && BBCompatible(first, *(*this)[i]))
        {
            call.apGroups[call.nCount++] = (*this)[i];
            call.nTotal += (*this)[i]->nCount;
            ++i;
        }
        m_DrawCalls.Add(call);
    }
    if (m_DrawCalls.IsEmpty())
        return;

    void* locked = nullptr;
    const uint32_t lockBytes = m_pCurrent->GetDesc().ByteWidth;
    if (m_pCurrent->Lock(&locked, lockBytes) != D3D_OK || locked == nullptr)
    {
        // Without the upload the calls would draw whatever the buffer held before, so they are
        // dropped and Render finds nothing to do.
        m_DrawCalls.Clear();
        return;
    }
    auto* out = static_cast<SBBParticleVertex*>(locked);
    // b is the next free vertex in the instance buffer. Copying in call order makes the groups of
    // a call contiguous: groups of 10 and 5 vertices, staged at 40 and 0, move to 0 and 10 and can
    // be drawn as 15 instances from 0.
    uint32_t b = 0;
    for (SDrawCallGroups& call : m_DrawCalls)
        for (uint32_t j = 0; j < call.nCount; ++j)
        {
            SBBRenderGroup& group = *call.apGroups[j];
            // Groups come from the emitters of this frame; a range outside the
            // staging is drawn empty rather than read past it.
            const int64_t end = int64_t{group.nFirst} + group.nCount;
            // The last condition protects the destination: groups whose staging ranges overlap
            // could add up to more vertices than were staged.
            if (group.nFirst < 0 || group.nCount < 0 || end > int64_t{m_nStaged} || b + group.nCount > m_nStaged)
            {
                // Takes back exactly what the batching added, a negative count included.
                call.nTotal -= group.nCount;
                group.nCount = 0;
                // Still set to a proper position, because Render takes the start of the whole call
                // from its first group, even when that one is empty.
                group.nFirst = static_cast<int32_t>(b);
                continue;
            }
            SBBParticleVertex* from = m_pStaging.get() + group.nFirst;
            for (int32_t k = 0; k < group.nCount; ++k)
            {
                // The slot is the group's place in its call, the same index under which Render
                // stores its matrices and vectors. It is one byte, so kMaxGroupsPerCall must not
                // exceed 256.
                from[k].anSlot[0] = static_cast<uint8_t>(j);
                from[k].anSlot[1] = from[k].anSlot[2] = from[k].anSlot[3] = 0;
            }
            if (group.nCount > 0)
                std::memcpy(out + b, from, size_t(group.nCount) * kBBVertexBytes);
            // From here on nFirst counts in the instance buffer and no longer in the staging
            // array, so running BuildDrawCalls again on the same groups would copy the wrong
            // ranges.
            group.nFirst = static_cast<int32_t>(b);
            b += static_cast<uint32_t>(group.nCount);
        }
    m_pCurrent->Unlock();
}

const char* CPSBBRenderContainer::GetTechniqueName(uint32_t mode)
{
    return mode < static_cast<uint32_t>(kModeCount) ? kBBTechniques[mode] : kBBTechniques[0];
}

void CPSBBRenderContainer::Render(int32_t renderGroup)
{
    CDevice* device = GetDevice();
    if (device == nullptr || m_DrawCalls.IsEmpty() || m_pCurrent == nullptr)
        return;
    platform::D3D9Device* d3d = device->GetD3D();
    d3d->SetRenderState(platform::D3DRS_CULLMODE, platform::D3DCULL_NONE);
    d3d->SetRenderState(platform::D3DRS_FILLMODE, platform::D3DFILL_SOLID);
    // Particles are blended in sorted order; writing depth would let a near one hide others drawn
    // after it.
    d3d->SetRenderState(platform::D3DRS_ZWRITEENABLE, 0);
    device->SetAlphaTest(false);

    D3DXMATRIX worlds[kMaxGroupsPerCall];
    D3DXMATRIX worldViews[kMaxGroupsPerCall];
    float scales[kMaxGroupsPerCall * 4];
    float targets[kMaxGroupsPerCall * 4];
    float axes[kMaxGroupsPerCall * 4];
    for (const SDrawCallGroups& call : m_DrawCalls)
    {
        const SBBRenderGroup& g = *call.apGroups[0];
        // The list holds the calls of all render groups, and the batching never mixes two in one
        // call, so the first group speaks for the rest.
        if (static_cast<int64_t>(g.nRenderGroup) != renderGroup || call.nTotal <= 0)
            continue;
        const uint32_t c = call.nCount;
        for (uint32_t j = 0; j < c; ++j)
        {
            const SBBRenderGroup& group = *call.apGroups[j];
            worlds[j] = group.mWorld;
            worldViews[j] = group.mWorldView;
            // Shader constants are arrays of four floats, so each vector gets a fourth value and
            // group j starts at float 4 * j.
            const float s[4] = {group.vScale.x, group.vScale.y, group.vScale.z, 0.0f};
            const float t[4] = {group.vTarget.x, group.vTarget.y, group.vTarget.z, 0.0f};
            const float a[4] = {group.vAxis.x, group.vAxis.y, group.vAxis.z, 0.0f};
            std::memcpy(scales + 4 * j, s, sizeof s);
            std::memcpy(targets + 4 * j, t, sizeof t);
            std::memcpy(axes + 4 * j, a, sizeof a);
        }
        CDevice::SetMatrixArray(g_bbWorld, worlds, c);
        CDevice::SetMatrixArray(g_bbWorldView, worldViews, c);
        CDevice::SetFloatArray(g_bbScale, scales, 4 * c);
        CDevice::SetFloatArray(g_bbHelper0, targets, 4 * c);
        CDevice::SetFloatArray(g_bbHelper1, axes, 4 * c);
        CDevice::SetTexture(g_bbSlot0, g.pTexture);
        if (g.pSplineRing)
            CDevice::SetTexture(g_bbSlot1D, g.pSplineRing->GetCurrentTexture());
        d3d->SetRenderState(platform::D3DRS_ZENABLE, g.nDepthTest);
        d3d->SetRenderState(platform::D3DRS_ALPHABLENDENABLE, 1);
        // Take source 0.8 over destination 0.5 with alpha 0.25. Kind 0 blends to 0.2 + 0.375 =
        // 0.575, kind 1 adds to 0.2 + 0.5 = 0.7, and kind 2 multiplies to 0.4.
        switch (g.nBlendKind)
        {
        case 0:
            d3d->SetRenderState(platform::D3DRS_SRCBLEND, platform::D3DBLEND_SRCALPHA);
            d3d->SetRenderState(platform::D3DRS_DESTBLEND, platform::D3DBLEND_INVSRCALPHA);
            break;
        case 1:
            d3d->SetRenderState(platform::D3DRS_SRCBLEND, platform::D3DBLEND_SRCALPHA);
            d3d->SetRenderState(platform::D3DRS_DESTBLEND, platform::D3DBLEND_ONE);
            break;
        case 2:
            d3d->SetRenderState(platform::D3DRS_SRCBLEND, platform::D3DBLEND_DESTCOLOR);
            d3d->SetRenderState(platform::D3DRS_DESTBLEND, platform::D3DBLEND_ZERO);
            break;
        default:
            break; // another kind keeps the factors of the previous draw
        }
        // A level past the finest grid uses the finest one.
        const uint32_t level = std::min<uint32_t>(g.nGridLevel, kGridCount - 1);
        const SGrid& grid = m_Grids[level];
        if (!grid.pVertexBuffer || !grid.pIndexBuffer)
            continue;
        device->SetPrimitiveType(platform::D3DPT_TRIANGLELIST);
        device->SetIndexBuffer(grid.pIndexBuffer.get(), platform::D3DFMT_INDEX32);
        CGFXVertexBuffer* streams[2] = {grid.pVertexBuffer.get(), m_pCurrent};
        const uint32_t strides[2] = {kBBGridVertexBytes, kBBVertexBytes};
        // Stream 0 holds the shared grid and starts at 0; stream 1 holds the instances and starts,
        // in bytes, at the first group of the call.
        const uint32_t offsets[2] = {0, static_cast<uint32_t>(g.nFirst) * kBBVertexBytes};
        device->SetStreamSources(0, 2, streams, strides, offsets);
        device->SetInstancing(1, static_cast<uint32_t>(call.nTotal));
        // Without the technique the call would draw with whatever program was
        // bound last: it is skipped instead.
        if (device->ApplyShaderPass(kShaderGroup, BBTechniqueHash(g.nBillboardMode), VITX_P3_BBPARTICLE, false) ==
            D3D_OK)
            device->DrawIndexedPrimitive(3 * grid.nTriangleCount, 0, 0, 0, grid.nVertexCount);
        // Outside the condition, so that instancing is also switched off when the pass could not
        // be applied; otherwise it would carry over into later draws.
        device->ResetInstancing();
    }
}
