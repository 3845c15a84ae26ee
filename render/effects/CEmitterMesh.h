#pragma once
// The mesh emitter: particles that are models. It spawns, ages and applies
// its parameter set like the billboard kind (always at its high-detail
// values), builds each particle's world matrix, and adds one instance per
// particle to a model of its mesh resource, so that the models draw through
// the normal model renderer. Graphics thread only.
#include "render/effects/CEmitterBase.h"

#include <cstdint>
#include <vector>

class CEmitterMeshData;
class CParamBase;
struct SParamParticle;
struct SParamContext;

struct SMeshParticle
{
    D3DXMATRIX mWorld;
    D3DXVECTOR3 vPosition{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 vPrevPosition{0.0f, 0.0f, 0.0f};
    D3DXVECTOR4 vColor{1.0f, 1.0f, 1.0f, 1.0f};
    D3DXVECTOR3 vScale{1.0f, 1.0f, 1.0f};
    D3DXVECTOR3 vSpawnPosition{0.0f, 0.0f, 0.0f};
    D3DXMATRIX mBirth;
    float fModelChoice = 0.0f;
    D3DXVECTOR3 vInheritedVelocity{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 vVelocity{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 vRotation{0.0f, 0.0f, 0.0f};
    float fLifetime = 0.0f;
    float fAge = 0.0f;
    float fPrevAge = 0.0f;
    float fRelativeAge = 0.0f;
    float fPrevRelativeAge = 0.0f;
    uint16_t nBirthCursor = 0;
    uint16_t nWorkingCursor = 0;

    SMeshParticle()
    {
        D3DXMatrixIdentity(&mWorld);
        D3DXMatrixIdentity(&mBirth);
    }
};

class CEmitterMesh : public CEmitterBase
{
public:
    static constexpr uint32_t kFirstCapacity = 256;
    // The velocity field moves a mesh particle this much per ms and unit.
    static constexpr float kVelocityScale = 0.03f;
    static constexpr uint32_t kMoveOriented = 1;
    static constexpr uint32_t kDebugColor = 0x44FFFFFFu;

    explicit CEmitterMesh(CParticleSystem* system);
    ~CEmitterMesh() override;

    void InitFromData(const CEmitterMeshData& data);

    bool IsFinished() const override;
    bool HasParticles() const override { return !m_particles.empty(); }
    void PrepareRender(SPSInstance& instance) override;
    void DebugDraw(SPSInstance& instance) override;
    void Update(CParticleSystem* system, const D3DXMATRIX& target) override;

    void ApplyParams();
    // The mesh forms of Size and Color.
    static void ApplyMeshSize(const CParamBase& param, SParamParticle& p, const SParamContext& context);
    static void ApplyMeshColor(const CParamBase& param, SParamParticle& p, bool hdr);
    // The model a choice value selects among `count`.
    static int32_t ChooseModel(float choice, int32_t count);

    const std::vector<SMeshParticle*>& GetParticles() const { return m_particles; }
    uint32_t GetCapacity() const { return static_cast<uint32_t>(m_particles.capacity()); }

    uint32_t m_nMeshId = 0;

private:
    void RemoveParticle(size_t index);

    std::vector<SMeshParticle*> m_particles; // owned records
    std::vector<SParamParticle> m_scratch;
};
