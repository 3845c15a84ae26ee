#pragma once
// A rectangular cloth sheet of at most 200 x 200 vertices, simulated as a
// mass-spring system on the CPU. The vertex array is both the simulation
// state and the data of a dynamic vertex buffer, uploaded with one copy per
// update; a 16-bit index buffer holds two triangles per cell. The first
// column can be pinned from the top row down.
#include "foundation/A2Array.h"
#include "foundation/GradientNoise.h"
#include "platform/D3DXMath.h"

#include <cstdint>
#include <memory>

class CClothGrid;
class CGFXIndexBuffer;
class CGFXVertexBuffer;
struct SNode;

struct Spring
{
    SNode* m_pOther = nullptr; // its first member gives the other end's position
    float m_fRestLength = 0.0f;
};

struct SNode
{
    // Appends a spring to the other node, with the current distance as its rest length.
    void AddSpring(SNode* other);

    float* m_pPosition = nullptr; // x, y, z of its vertex
    float* m_pNormal = nullptr;   // the normal's three floats of its vertex
    D3DXVECTOR3 m_Velocity;
    A2Array<Spring> m_Springs;
    // The first springs that join it to its direct neighbours, in cyclic order.
    int32_t m_nFanCount = 0;
    uint8_t m_bPinned = 0;
};

class CSpringSystem
{
public:
    using NodeCallback = void (*)(SNode* node, void* user, CClothGrid* owner);
    static constexpr int32_t kMinimumCount = 4;

    CSpringSystem();
    ~CSpringSystem();
    CSpringSystem(const CSpringSystem&) = delete;
    CSpringSystem& operator=(const CSpringSystem&) = delete;

    void SetOwner(CClothGrid* owner) { m_pOwner = owner; }
    CClothGrid* GetOwner() const { return m_pOwner; }
    void SetForce(const D3DXVECTOR3& force) { m_Force = force; }
    const D3DXVECTOR3& GetForce() const { return m_Force; }
    const A2Array<SNode*>& GetNodes() const { return m_Nodes; }

    // Appends columns x rows nodes over vertices `stride` bytes apart, with
    // their fan and bend springs. The spring tables reach two nodes in from
    // each border, so fewer than 4 columns or rows are refused (false, nothing appended).
    bool Build(int32_t columns, int32_t rows, float* firstPosition, float* firstNormal, int32_t stride);
    // One integration step of length dt: every velocity from the positions at
    // the start, then every position. Pinned nodes stay.
    void Step(float dt, NodeCallback callback, void* user);
    void ComputeNormals();
    // Deletes every node with its springs.
    void Clear();

private:
    D3DXVECTOR3 m_Force;
    A2Array<SNode*> m_Nodes; // row-major: node r * width + c belongs to vertex r * width + c
    CClothGrid* m_pOwner = nullptr;
};

// The vertex of the sheet. The normal has three floats of its own: a normal
// written into a single free float overran the texture coordinates, the next
// vertex and, for the last vertex, the array.
struct SClothVertex
{
    float x, y, z;
    float nx, ny, nz;
    uint16_t u, v; // half floats
};
static_assert(sizeof(SClothVertex) == 28);
static_assert(offsetof(SClothVertex, nx) == 12);
static_assert(offsetof(SClothVertex, u) == 24);
static_assert(offsetof(SClothVertex, v) == 26);

class CClothGrid
{
public:
    static constexpr int32_t kMaxCount = 200;
    static constexpr uint32_t kVertexBytes = sizeof(SClothVertex);

    CClothGrid();
    ~CClothGrid();
    CClothGrid(const CClothGrid&) = delete;
    CClothGrid& operator=(const CClothGrid&) = delete;

    // Builds the sheet, its springs and its index buffer. Counts above 200 are
    // clamped; a sheet below 4 x 4 is refused (false): the counts are stored and
    // nothing is allocated. Whatever an earlier set-up made is released first.
    bool Setup(float pinnedFraction, float sizeX, float sizeZ, int32_t columns, int32_t rows);
    // Advances by timeStep x timeScale under the force and uploads the vertices.
    void Update(float timeStep, const D3DXVECTOR3& force, float timeScale);

    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetHeight() const { return m_nHeight; }
    float GetSizeX() const { return m_fSizeX; }
    float GetSizeZ() const { return m_fSizeZ; }
    float GetPinnedFraction() const { return m_fPinnedFraction; }

    SClothVertex* GetVertices() const { return m_pVertices.get(); }
    const uint16_t* GetIndices() const { return m_pIndices.get(); }
    int32_t GetIndexCount() const;
    CSpringSystem& GetSpringSystem() { return m_Springs; }
    CGFXVertexBuffer* GetVertexBuffer() const { return m_pVertexBuffer.get(); }
    CGFXIndexBuffer* GetIndexBuffer() const { return m_pIndexBuffer.get(); }

private:
    void Release();

    CGradientNoise m_Noise; // filled and refilled, read by nothing of the grid
    CSpringSystem m_Springs;
    std::unique_ptr<CGFXVertexBuffer> m_pVertexBuffer;
    std::unique_ptr<CGFXIndexBuffer> m_pIndexBuffer;
    std::unique_ptr<SClothVertex[]> m_pVertices;
    std::unique_ptr<uint16_t[]> m_pIndices;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    float m_fSizeX = 0.0f;
    float m_fSizeZ = 0.0f;
    float m_fPinnedFraction = 0.0f;
};
