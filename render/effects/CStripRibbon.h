#pragma once
// What the stripe and the chain share: the ribbon particle, the 20-byte
// vertex of the device's type 6 and the ribbon itself, two vertices per
// particle in list order, drawn as one triangle strip with "PSStrip". Each
// kind keeps its own shader handles and hands them in.
#include "platform/D3DXMath.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CEmitterBase;
class CGFXVertexBuffer;
class CPSBillboard;
class CShaderParamHandle;
struct SPSInstance;

struct SStripeParticle
{
    D3DXVECTOR3 vPosition{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 vPrevPosition{0.0f, 0.0f, 0.0f};
    // From one ribbon edge to the other at size 1.
    D3DXVECTOR3 vCrossSection{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 vPrevCrossSection{0.0f, 0.0f, 0.0f};
    D3DXVECTOR4 vColor{1.0f, 1.0f, 1.0f, 1.0f};
    D3DXVECTOR3 vSize{1.0f, 1.0f, 1.0f};
    D3DXVECTOR3 vBirthPosition{0.0f, 0.0f, 0.0f};
    D3DXMATRIX mBirth;
    float fSoftness = 0.0f;
    D3DXVECTOR3 vRotation{0.0f, 0.0f, 0.0f};
    float fTextureFrame = 0.0f;
    D3DXVECTOR2 vTextureOffset{0.0f, 0.0f};
    D3DXVECTOR3 vInheritedVelocity{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 vVelocity{0.0f, 0.0f, 0.0f};
    float fLifetime = 0.0f;
    float fAge = 0.0f;
    float fPrevAge = 0.0f;
    float fRelativeAge = 0.0f;
    float fPrevRelativeAge = 0.0f;
    uint16_t nBirthCursor = 0;
    uint16_t nWorkingCursor = 0;

    SStripeParticle() { D3DXMatrixIdentity(&mBirth); }
};

// Vertex type 6: position, colour as D3DCOLOR in NORMAL0, half-float u, v.
struct SStripVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t nColor = 0;
    uint16_t nU = 0;
    uint16_t nV = 0;
};
static_assert(sizeof(SStripVertex) == 20);
static_assert(offsetof(SStripVertex, x) == 0);
static_assert(offsetof(SStripVertex, nColor) == 12);
static_assert(offsetof(SStripVertex, nU) == 16);

// The cached handles and technique of one kind's draw.
struct SStripDrawHandles
{
    CShaderParamHandle& Texture;
    CShaderParamHandle& World;
    uint32_t nTechnique;
};

class CStripRibbon
{
public:
    static constexpr int32_t kVertexType = 6;
    static constexpr uint32_t kVertexBytes = sizeof(SStripVertex);
    static constexpr int32_t kModeCrossNeighbours = 11;
    static constexpr int32_t kModeFaceCamera = 15;
    static constexpr uint32_t kDebugColor = 0x222266FFu;

    CStripRibbon();
    ~CStripRibbon();
    CStripRibbon(const CStripRibbon&) = delete;
    CStripRibbon& operator=(const CStripRibbon&) = delete;

    // No particles: vertex count 0 and the buffer released (the capacity stays).
    void Release();
    // The vertices of the particles in order, u[i] being particle i's u
    // before its texture offset; the buffer is made at 4 x particles vertices
    // when outgrown. A buffer that cannot be made leaves capacity 0 and no
    // draw; the next frame tries again.
    void Prepare(SStripeParticle* const* particles, uint32_t count, const float* u, int32_t mode,
                 const D3DXVECTOR3& viewDirection);
    // One strip for the instance when the billboard has a texture and is of the pass's group.
    void Render(const CEmitterBase& emitter, const SPSInstance& instance, int32_t pass, const CPSBillboard* billboard,
                const SStripDrawHandles& handles) const;
    // One line per particle across its stored cross-section.
    void DebugDraw(const CEmitterBase& emitter, const SPSInstance& instance, SStripeParticle* const* particles,
                   uint32_t count) const;

    // A8R8G8B8 of (a a, r a, g a, b a); each product 255 at 1 or more, 0 at 0
    // or less (and NaN), else the integer part of product x 255 + 0.5.
    static uint32_t PackColor(const D3DXVECTOR4& color);
    // The side vector of particle i for the billboard's ribbon mode.
    static D3DXVECTOR3 SideVector(SStripeParticle* const* particles, uint32_t count, uint32_t i, int32_t mode,
                                  const D3DXVECTOR3& viewDirection);
    // World matrix of the draw: the emitter's transform times the instance's
    // in space 0, the instance's alone in space 1.
    static void GetWorld(const CEmitterBase& emitter, const SPSInstance& instance, D3DXMATRIX& out);

    uint32_t GetVertexCount() const { return m_nVertexCount; }
    uint32_t GetVertexCapacity() const { return m_nVertexCapacity; }
    CGFXVertexBuffer* GetBuffer() const { return m_pBuffer.get(); }
    const std::vector<SStripVertex>& GetStaging() const { return m_staging; }

private:
    std::unique_ptr<CGFXVertexBuffer> m_pBuffer;
    uint32_t m_nVertexCount = 0;
    uint32_t m_nVertexCapacity = 0;
    // Kept between frames so that a frame allocates nothing.
    std::vector<SStripVertex> m_staging;
};
