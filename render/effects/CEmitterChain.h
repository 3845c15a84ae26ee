#pragma once
// The chain: one ribbon of a fixed number of particles stretched from the
// first generator's point to the second's (placed at the system's target),
// replaced whole at each emission and laid out anew every frame while the
// emitter emits. Parameters vary along the chain and, for colour, noise and
// texture offset, over the chain's age. Graphics thread only.
#include "render/effects/CEmitterBase.h"
#include "render/effects/CStripRibbon.h"
#include "render/effects/SEmitterParticleList.h"

#include <cstdint>
#include <vector>

class CEmitterChainData;
struct SParamParticle;

class CEmitterChain : public CEmitterBase
{
public:
    explicit CEmitterChain(CParticleSystem* system);
    ~CEmitterChain() override;

    void InitFromData(const CEmitterChainData& data);

    bool IsFinished() const override;
    bool HasParticles() const override { return !m_particles.IsEmpty(); }
    void PrepareRender(SPSInstance& instance) override;
    void Render(SPSInstance& instance, int32_t pass) override;
    void DebugDraw(SPSInstance& instance) override;
    void Update(CParticleSystem* system, const D3DXMATRIX& target) override;

    void ApplyParams();

    SEmitterParticleList<SStripeParticle>& GetParticles() { return m_particles; }
    const SEmitterParticleList<SStripeParticle>& GetParticles() const { return m_particles; }
    const CStripRibbon& GetRibbon() const { return m_ribbon; }

    int32_t m_nBillboardId = 0;
    bool m_bFadeEnds = true;
    float m_fChainAge = 0.0f;
    float m_fChainLifetime = 0.0f;
    float m_fChainRelativeAge = 0.0f;

private:
    void Emit(const D3DXMATRIX& target);

    SEmitterParticleList<SStripeParticle> m_particles;
    CStripRibbon m_ribbon;
    std::vector<SParamParticle> m_scratch;
    std::vector<float> m_u;
};
