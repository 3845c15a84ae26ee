#pragma once
// Every billboard particle of every effect is drawn through this one
// container of the effect manager. During the effect update the billboard
// emitters stage one instance record per particle and one group per run of
// particles that share a texture; at the end of the update the groups are
// sorted and merged into instanced draws of up to ten groups, whose records
// are copied contiguously into one of three instance buffers used in turn.
// Each render pass then draws the calls of its render group. Graphics thread
// only; no locks.
#include "foundation/A2Array.h"
#include "platform/D3DXMath.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class CGFXTexture2D;
class CGFXVertexBuffer;
class CGFXIndexBuffer;
struct S2TextureRing;

// The instance record of one particle, stream 1 of "VITX_P3_BBPARTICLE".
struct SBBParticleVertex
{
    D3DXVECTOR3 vPosition;
    D3DXVECTOR3 vPrevPosition;
    D3DXVECTOR4 vColor;
    D3DXVECTOR4 vSize; // size x, y, z; softness
    D3DXVECTOR4 vUV;   // scale u, v; offset u, v
    D3DXVECTOR3 vSpawn; // spawn position, or the two ages of spline-aligned particles
    D3DXVECTOR3 vRotation;
    uint8_t anSlot[4]; // the group's slot within its draw call, then zeros
};
static_assert(sizeof(SBBParticleVertex) == 100);
static_assert(offsetof(SBBParticleVertex, vPosition) == 0);
static_assert(offsetof(SBBParticleVertex, vPrevPosition) == 12);
static_assert(offsetof(SBBParticleVertex, vColor) == 24);
static_assert(offsetof(SBBParticleVertex, vSize) == 40);
static_assert(offsetof(SBBParticleVertex, vUV) == 56);
static_assert(offsetof(SBBParticleVertex, vSpawn) == 72);
static_assert(offsetof(SBBParticleVertex, vRotation) == 84);
static_assert(offsetof(SBBParticleVertex, anSlot) == 96);

// One run of particles of one emitter and instance that share a texture.
struct SBBRenderGroup
{
    D3DXMATRIX mWorld;
    D3DXMATRIX mWorldView;
    D3DXVECTOR3 vScale{1.0f, 1.0f, 1.0f};
    int32_t nFirst = 0; // into the staging buffer, after BuildDrawCalls into the instance buffer
    int32_t nCount = 0;
    uint32_t nBlendKind = 0;
    uint32_t nBillboardMode = 0;
    CGFXTexture2D* pTexture = nullptr;
    uint32_t nRenderGroup = 0;
    uint32_t nGridLevel = 0;
    D3DXVECTOR3 vTarget{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 vAxis{0.0f, 0.0f, 0.0f};
    int32_t nSortKey = 0; // compared as unsigned
    S2TextureRing* pSplineRing = nullptr;
    uint8_t nDepthTest = 1;

    SBBRenderGroup()
    {
        D3DXMatrixIdentity(&mWorld);
        D3DXMatrixIdentity(&mWorldView);
    }
};

class CPSBBRenderContainer : public A2Array<SBBRenderGroup*>
{
public:
    static constexpr int32_t kGridCount = 6;
    static constexpr uint32_t kMaxGroupsPerCall = 10;
    static constexpr int32_t kInstanceBufferCount = 3;
    static constexpr int32_t kModeCount = 35;
    static constexpr int32_t kShaderGroup = 4;

    // Groups drawn by one instanced call.
    struct SDrawCallGroups
    {
        SBBRenderGroup* apGroups[kMaxGroupsPerCall] = {};
        uint32_t nCount = 0;
        int32_t nTotal = 0;
    };

    struct SGrid
    {
        std::unique_ptr<CGFXVertexBuffer> pVertexBuffer;
        std::unique_ptr<CGFXIndexBuffer> pIndexBuffer;
        uint32_t nVertexCount = 0;
        uint32_t nTriangleCount = 0;
        uint32_t nTiles = 0;
    };

    CPSBBRenderContainer();
    ~CPSBBRenderContainer();
    CPSBBRenderContainer(const CPSBBRenderContainer&) = delete;
    CPSBBRenderContainer& operator=(const CPSBBRenderContainer&) = delete;

    void Clear();
    void BeginFrame();
    // Room for `count` records at the end of this frame's staging; `first`
    // receives their first index. Null for 0.
    SBBParticleVertex* AllocateVertices(uint32_t count, int32_t& first);
    // The container owns the group from now on.
    void AddGroup(SBBRenderGroup* group);
    void Sort();
    void BuildDrawCalls();
    void Render(int32_t renderGroup);

    // The grid points and indices of tile count n, as the device buffers hold them.
    static void MakeGrid(uint32_t n, A2Array<float>& vertices, A2Array<uint32_t>& indices);
    // The technique of a billboard mode; "BBParticle" for a value outside the table.
    static const char* GetTechniqueName(uint32_t mode);
    // The order of Sort: true when a goes before b.
    static bool DrawsBefore(const SBBRenderGroup* a, const SBBRenderGroup* b);

    const A2Array<SDrawCallGroups>& GetDrawCalls() const { return m_DrawCalls; }
    uint32_t GetStagedCount() const { return m_nStaged; }
    const SBBParticleVertex* GetStaging() const { return m_pStaging.get(); }
    uint32_t GetStagingCapacity() const { return m_nCapacity; }
    CGFXVertexBuffer* GetCurrentInstanceBuffer() const { return m_pCurrent; }
    CGFXVertexBuffer* GetInstanceBuffer(int32_t i) const { return m_apInstanceBuffers[i].get(); }
    const SGrid& GetGrid(int32_t level) const { return m_Grids[level]; }
    // Made at construction, or on the first frame that has a device.
    bool HasGrids() const { return m_bGridsBuilt; }
    // Makes the grids now if they are missing and a device exists (a bolt
    // may draw before the first frame); true when they exist.
    bool MakeGridsIfMissing();

private:
    void BuildGrids();

    A2Array<SDrawCallGroups> m_DrawCalls;
    std::unique_ptr<CGFXVertexBuffer> m_apInstanceBuffers[kInstanceBufferCount];
    CGFXVertexBuffer* m_pCurrent = nullptr;
    int32_t m_nCurrentIndex = 0; // the buffer the next frame takes
    int32_t m_nCurrentSlot = 0;
    uint32_t m_nStaged = 0;
    std::unique_ptr<SBBParticleVertex[]> m_pStaging;
    uint32_t m_nCapacity = 0;
    SGrid m_Grids[kGridCount];
    bool m_bGridsBuilt = false;
};
