#pragma once
// The billboard emitter: textured quads that face the camera or align by
// their billboard mode. Every frame it spawns, ages, loops, moves and applies
// its parameter set to its particles; for every active, in-view instance of
// its particle system it stages one instance record per particle and one
// group per run of particles sharing a texture in the effect manager's
// billboard render container. Graphics thread only.
#include "render/effects/CEmitterBase.h"
#include "render/effects/EmitterKindShared.h"

#include <cstdint>
#include <memory>
#include <vector>

class CEmitterBBData;
class CParams;
struct SParamParticle;

struct SBBParticle
{
    D3DXVECTOR3 vPosition{0.0f, 0.0f, 0.0f};
    float fSoftness = 0.0f;
    D3DXVECTOR3 vPrevPosition{0.0f, 0.0f, 0.0f};
    float fTextureFrame = 0.0f;
    D3DXVECTOR3 vSize{1.0f, 1.0f, 1.0f};
    float fLifetime = 0.0f;
    D3DXVECTOR3 vSpawnPosition{0.0f, 0.0f, 0.0f};
    float fAge = 0.0f;
    D3DXVECTOR3 vRotation{0.0f, 0.0f, 0.0f};
    float fPrevAge = 0.0f;
    D3DXVECTOR3 vInheritedVelocity{0.0f, 0.0f, 0.0f};
    float fRelativeAge = 0.0f;
    D3DXVECTOR3 vVelocity{0.0f, 0.0f, 0.0f};
    float fPrevRelativeAge = 0.0f;
    D3DXMATRIX mBirth;
    D3DXVECTOR4 vColor{1.0f, 1.0f, 1.0f, 1.0f};
    D3DXVECTOR2 vTextureOffset{0.0f, 0.0f};
    uint16_t nBirthCursor = 0;
    uint16_t nWorkingCursor = 0;
    float fCameraSortKey = 0.0f;
};

class CEmitterBB : public CEmitterBase
{
public:
    static constexpr uint32_t kFirstCapacity = 4;
    // The most relative age the parameters read, so that no curve read passes its last sample.
    static constexpr float kMaxRelativeAge = 0.99999f;
    static constexpr uint32_t kDebugColor = 0x22FFFFFFu;

    explicit CEmitterBB(CParticleSystem* system);
    ~CEmitterBB() override;

    void InitFromData(const CEmitterBBData& data);

    bool IsFinished() const override;
    bool HasParticles() const override { return m_nCount != 0; }
    void PrepareRender(SPSInstance& instance) override;
    void DebugDraw(SPSInstance& instance) override;
    void Update(CParticleSystem* system, const D3DXMATRIX& target) override;

    // A new record at the end; the array doubles when full.
    SBBParticle& AddParticle();
    void RemoveParticle(uint32_t index);
    void ApplyParams();

    uint32_t GetCount() const { return m_nCount; }
    uint32_t GetCapacity() const { return m_nCapacity; }
    SBBParticle* GetParticles() { return m_pParticles.get(); }
    const SBBParticle* GetParticles() const { return m_pParticles.get(); }

    uint32_t m_nBillboardId = 0;

private:
    void Spawn(const D3DXMATRIX& target, float rate, int32_t perStep, int32_t maximum, float perUnit, uint16_t c);
    void SortParticles(int32_t mode);

    std::unique_ptr<SBBParticle[]> m_pParticles;
    uint32_t m_nCapacity = 0;
    uint32_t m_nCount = 0;
    // The parameters' view of the particles, kept between frames.
    std::vector<SParamParticle> m_scratch;
};
