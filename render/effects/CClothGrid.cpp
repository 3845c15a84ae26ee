/*
 * Simulates a rectangular sheet of masses and springs and hands its vertices to the GPU. Setup
 * writes the flat grid and its triangles, then has the spring system lay one node over each
 * vertex. The nodes hold pointers into the vertex array, so integration and normals write straight
 * into what is uploaded. Update runs in a fixed order: force, integration, normals, upload. The
 * index buffer is made during Setup, the vertex buffer by the first Update that finds a device.
 */
#include "render/effects/CClothGrid.h"

#include "foundation/MathUtilities.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Neighbour directions 0 .. 7 as (column offset, row offset).
constexpr int32_t kClothDirections[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

// The run of directions (start, length) that lists a node's existing
// neighbours `reach` steps away in cyclic order, by its place in the grid
// (border zones `reach` wide).
void ClothRun(int32_t c, int32_t r, int32_t w, int32_t h, int32_t reach, int32_t& start, int32_t& length)
{
    // With w = 4 and reach 2, columns 0 and 1 count as left, 2 and 3 as right, and there is no
    // middle. With w = 3, column 1 would count as left and look for column 3, which does not
    // exist; this is why Build wants at least 4.
    const int32_t col = c < reach ? 0 : (c > w - 1 - reach ? 2 : 1);
    const int32_t row = r < reach ? 0 : (r > h - 1 - reach ? 2 : 1);
    // [column zone][row zone]: left, middle, right by top, middle, bottom.
    static constexpr int32_t kRuns[3][3][2] = {
        {{0, 3}, {6, 5}, {6, 3}},
        {{0, 5}, {0, 8}, {4, 5}},
        {{2, 3}, {2, 5}, {4, 3}},
    };
    // A run may pass direction 7, so the caller wraps it modulo 8: left column, middle row gives
    // 6, 7, 0, 1, 2, which is up, up-right, right, down-right, down.
    start = kRuns[col][row][0];
    length = kRuns[col][row][1];
}

float ClothDistance(const float* a, const float* b)
{
    const float dx = b[0] - a[0];
    const float dy = b[1] - a[1];
    const float dz = b[2] - a[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void ClothNoCallback(SNode*, void*, CClothGrid*) {}
} // namespace

// The rest length is measured here, so both positions must already be set. The spring acts on this
// node alone; Build adds the opposite one when it comes to the other node.
void SNode::AddSpring(SNode* other)
{
    Spring spring;
    spring.m_pOther = other;
    spring.m_fRestLength = ClothDistance(m_pPosition, other->m_pPosition);
    m_Springs.Add(spring);
}

// CClothGrid::Update sets the force before stepping, so this default only counts for a Step made
// without it.
CSpringSystem::CSpringSystem() : m_Force(0.0f, -70.0f, 0.0f) {}

CSpringSystem::~CSpringSystem()
{
    Clear();
}

bool CSpringSystem::Build(int32_t columns, int32_t rows, float* firstPosition, float* firstNormal, int32_t stride)
{
    if (columns < kMinimumCount || rows < kMinimumCount)
        return false;
    // Nodes from an earlier Build stay in front, so the indices below are offset by this.
    const int32_t first = m_Nodes.GetCount();
    m_Nodes.ReserveRoomFor(columns * rows);
    uint8_t* positions = reinterpret_cast<uint8_t*>(firstPosition);
    uint8_t* normals = reinterpret_cast<uint8_t*>(firstNormal);
    for (int32_t r = 0; r < rows; ++r)
    {
        for (int32_t c = 0; c < columns; ++c)
        {
            SNode* node = new SNode;
            const ptrdiff_t offset = static_cast<ptrdiff_t>(r * columns + c) * stride;
            node->m_pPosition = reinterpret_cast<float*>(positions + offset);
            node->m_pNormal = reinterpret_cast<float*>(normals + offset);
            m_Nodes.Add(node);
        }
    }
    // A second pass, because springs also point right and down to nodes that must exist first.
    for (int32_t r = 0; r < rows; ++r)
    {
        for (int32_t c = 0; c < columns; ++c)
        {
            SNode* node = m_Nodes[first + r * columns + c];
            int32_t fanStart = 0, fanLength = 0, bendStart = 0, bendLength = 0;
            ClothRun(c, r, columns, rows, 1, fanStart, fanLength);
            ClothRun(c, r, columns, rows, 2, bendStart, bendLength);
            node->m_Springs.ReserveRoomFor(fanLength + bendLength);
            for (int32_t k = 0; k < fanLength; ++k)
            {
                const int32_t* d = kClothDirections[(fanStart + k) % 8];
                node->AddSpring(m_Nodes[first + (r + d[1]) * columns + (c + d[0])]);
            }
            // Taken between the two loops: ComputeNormals walks only this leading part of the
            // list, so the two-step bend springs must stay behind it.
            node->m_nFanCount = fanLength;
            for (int32_t k = 0; k < bendLength; ++k)
            {
                const int32_t* d = kClothDirections[(bendStart + k) % 8];
                node->AddSpring(m_Nodes[first + (r + 2 * d[1]) * columns + (c + 2 * d[0])]);
            }
        }
    }
    return true;
}

// Positions change only in the second loop, so as long as the callback leaves them alone the
// result does not depend on node order. The move uses the new velocities. A pinned node is skipped
// in both loops but still pulls on its neighbours.
void CSpringSystem::Step(float dt, NodeCallback callback, void* user)
{
    // Velocity halves per unit of dt however the time is cut up: two steps of 0.5 damp by 0.707 x
    // 0.707 = 0.5, the same as one step of 1.
    const float damping = std::pow(0.5f, dt);
    const float stiffness = 3.0f * 350.0f * dt;
    const int32_t count = m_Nodes.GetCount();
    for (int32_t i = 0; i < count; ++i)
    {
        SNode* node = m_Nodes[i];
        if (node->m_bPinned != 0)
            continue;
        const float* own = node->m_pPosition;
        D3DXVECTOR3 v = node->m_Velocity * damping;
        for (const Spring& spring : node->m_Springs)
        {
            const float* other = spring.m_pOther->m_pPosition;
            const D3DXVECTOR3 d(other[0] - own[0], other[1] - own[1], other[2] - own[2]);
            const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            // Ends that meet have no direction to pull along: the division by
            // the length spread non-finite positions through the sheet.
            if (length == 0.0f)
                continue;
            // A stretched spring pulls towards the other end, a squeezed one pushes away. With
            // length 2 and rest length 1, d is scaled by 0.5 x stiffness, which is the unit
            // direction times the stretch of 1.
            v += d * ((length - spring.m_fRestLength) / length * stiffness);
        }
        v += m_Force * dt;
        node->m_Velocity = v;
        if (callback != nullptr)
            callback(node, user, m_pOwner);
    }
    for (int32_t i = 0; i < count; ++i)
    {
        SNode* node = m_Nodes[i];
        if (node->m_bPinned != 0)
            continue;
        float* p = node->m_pPosition;
        p[0] += node->m_Velocity.x * dt;
        p[1] += node->m_Velocity.y * dt;
        p[2] += node->m_Velocity.z * dt;
    }
}

void CSpringSystem::ComputeNormals()
{
    for (SNode* node : m_Nodes)
    {
        if (node->m_nFanCount < 1)
            continue;
        const float* own = node->m_pPosition;
        auto edge = [own](const Spring& s) {
            const float* o = s.m_pOther->m_pPosition;
            return D3DXVECTOR3(o[0] - own[0], o[1] - own[1], o[2] - own[2]);
        };
        D3DXVECTOR3 e0 = edge(node->m_Springs[0]);
        D3DXVECTOR3 n(0.0f, 0.0f, 0.0f);
        // Sums the normals between consecutive edges, each edge serving twice. The cyclic order
        // keeps the crosses on one side: right, then down, gives +y on a flat sheet of positive
        // size. Edges of length 1 and 1.414 at 45 degrees have a cross of length 1 and q = 0.707,
        // the sine of the angle.
        for (int32_t j = 1; j < node->m_nFanCount; ++j)
        {
            const D3DXVECTOR3 e1 = edge(node->m_Springs[j]);
            D3DXVECTOR3 cross;
            D3DXVec3Cross(&cross, &e0, &e1);
            // The sine-weighted fan normal: |e0 x e1| / (|e0| |e1|) without two square roots.
            const float q = FastInverseSqrt(D3DXVec3LengthSq(&e0) * D3DXVec3LengthSq(&e1));
            n += cross * q;
            e0 = e1;
        }
        D3DXVec3Normalize(&n, &n);
        node->m_pNormal[0] = n.x;
        node->m_pNormal[1] = n.y;
        node->m_pNormal[2] = n.z;
    }
}

void CSpringSystem::Clear()
{
    for (SNode* node : m_Nodes)
        delete node;
    m_Nodes.Clear();
}

CClothGrid::CClothGrid()
{
    m_Springs.SetOwner(this);
}

CClothGrid::~CClothGrid()
{
    Release();
}

// Between the first reset and Clear the nodes point into a freed array, so nothing may read a
// position there. Clear only deletes the nodes.
void CClothGrid::Release()
{
    m_pVertices.reset();
    m_pIndices.reset();
    m_pVertexBuffer.reset();
    m_pIndexBuffer.reset();
    m_Springs.Clear();
}

int32_t CClothGrid::GetIndexCount() const
{
    // A refused Setup keeps its counts but has no indices: 3 x 3 reports 0 here, not 24.
    return m_pIndices ? (m_nWidth - 1) * (m_nHeight - 1) * 6 : 0;
}

bool CClothGrid::Setup(float pinnedFraction, float sizeX, float sizeZ, int32_t columns, int32_t rows)
{
    // The nodes of an earlier set-up point into its vertex array.
    Release();
    m_fSizeX = sizeX;
    m_fSizeZ = sizeZ;
    m_fPinnedFraction = pinnedFraction;
    m_nWidth = std::min(columns, kMaxCount);
    m_nHeight = std::min(rows, kMaxCount);
    if (m_nWidth < CSpringSystem::kMinimumCount || m_nHeight < CSpringSystem::kMinimumCount)
        return false;
    m_Noise.Init();

    const int32_t w = m_nWidth;
    const int32_t h = m_nHeight;
    m_pVertices = std::make_unique<SClothVertex[]>(static_cast<size_t>(w) * h);
    const int32_t indexCount = (w - 1) * (h - 1) * 6;
    m_pIndices = std::make_unique<uint16_t[]>(static_cast<size_t>(indexCount));
    uint16_t* index = m_pIndices.get();
    for (int32_t c = 0; c < w - 1; ++c)
    {
        for (int32_t r = 0; r < h - 1; ++r)
        {
            // The largest index is 199 x 200 + 199 = 39999, which fits 16 bits; a kMaxCount above
            // 256 would not.
            const uint16_t a = static_cast<uint16_t>(r * w + c);
            const uint16_t b = static_cast<uint16_t>(r * w + c + 1);
            const uint16_t d = static_cast<uint16_t>((r + 1) * w + c);
            const uint16_t e = static_cast<uint16_t>((r + 1) * w + c + 1);
            *index++ = a;
            *index++ = b;
            *index++ = d;
            *index++ = b;
            *index++ = e;
            *index++ = d;
        }
    }
    for (int32_t r = 0; r < h; ++r)
    {
        for (int32_t c = 0; c < w; ++c)
        {
            SClothVertex& vertex = m_pVertices[static_cast<size_t>(r * w + c)];
            // Divided by the count, not by count - 1: w = 4 and sizeX = 8 give x = 0, 2, 4, 6. z
            // falls as the row grows: h = 4 and sizeZ = 8 give 8, 6, 4, 2.
            vertex.x = static_cast<float>(c) / static_cast<float>(w) * sizeX;
            vertex.y = 0.0f;
            vertex.z = static_cast<float>(h - r) / static_cast<float>(h) * sizeZ;
            // Just below 1 at the last column and row.
            const float uv[2] = {static_cast<float>(c) / (static_cast<float>(w) - 0.98f),
                                 static_cast<float>(r) / (static_cast<float>(h) - 0.98f)};
            uint16_t halves[2];
            D3DXFloat32To16Array(halves, uv, 2);
            vertex.u = halves[0];
            vertex.v = halves[1];
        }
    }
    // Has to follow the vertex loop, since the rest lengths come from these positions; the sheet
    // therefore starts without tension.
    m_Springs.Build(w, h, &m_pVertices[0].x, &m_pVertices[0].nx, static_cast<int32_t>(kVertexBytes));

    // The first column from row 0 down through row m - 1; a fraction outside 0 .. 1 (or NaN) is held to it.
    const float rowsPinned = static_cast<float>(h) * pinnedFraction;
    // h = 10 with a fraction of 0.35 gives 3.5 and pins rows 0 to 2; 0.05 gives 0.5 and pins none.
    // NaN fails the comparison, so it never reaches the cast.
    const int32_t m = rowsPinned >= 1.0f ? static_cast<int32_t>(std::min(rowsPinned, static_cast<float>(h))) : 0;
    const A2Array<SNode*>& nodes = m_Springs.GetNodes();
    for (int32_t r = 0; r < m; ++r)
        nodes[r * w]->m_bPinned = 1;

    // Without a device, or when creation fails, Setup still succeeds and the index buffer getter
    // returns null.
    if (CDevice* device = GetDevice())
    {
        SGFXBufferDesc desc;
        desc.ByteWidth = static_cast<uint32_t>(indexCount) * 2;
        desc.BindFlags = GFXBIND_INDEX_BUFFER;
        CGFXBuffer* buffer = nullptr;
        if (device->CreateBuffer(&desc, m_pIndices.get(), platform::D3DFMT_INDEX16, 2, &buffer) == platform::D3D_OK)
            m_pIndexBuffer.reset(static_cast<CGFXIndexBuffer*>(buffer));
        else
            delete buffer;
    }
    return true;
}

void CClothGrid::Update(float timeStep, const D3DXVECTOR3& force, float timeScale)
{
    m_Springs.SetForce(force);
    m_Springs.Step(timeStep * timeScale, &ClothNoCallback, nullptr);
    m_Springs.ComputeNormals();
    if (!m_pVertices)
        return;
    const uint32_t bytes = static_cast<uint32_t>(m_nWidth * m_nHeight) * kVertexBytes;
    // A failed lock only skips this upload; the simulation has already moved on and the next
    // update copies the whole array again.
    if (m_pVertexBuffer)
    {
        void* locked = nullptr;
        if (m_pVertexBuffer->Lock(&locked, bytes) == platform::D3D_OK && locked != nullptr)
        {
            std::memcpy(locked, m_pVertices.get(), bytes);
            m_pVertexBuffer->Unlock();
        }
        return;
    }
    CDevice* device = GetDevice();
    if (device == nullptr)
        return;
    SGFXBufferDesc desc;
    desc.ByteWidth = bytes;
    desc.BindFlags = GFXBIND_VERTEX_BUFFER;
    desc.AccessKind = GFXACCESS_DYNAMIC; // default pool, write-only, locked with discard
    CGFXBuffer* buffer = nullptr;
    // The new buffer starts with the current vertices, so the first update needs no lock. After a
    // failure the pointer stays empty and the next update tries again.
    if (device->CreateBuffer(&desc, m_pVertices.get(), platform::D3DFMT_VERTEXDATA, kVertexBytes, &buffer) ==
        platform::D3D_OK)
        m_pVertexBuffer.reset(static_cast<CGFXVertexBuffer*>(buffer));
    else
        delete buffer;
}
