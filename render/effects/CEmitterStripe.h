#pragma once
// The stripe: every particle carries a cross-section of the emitter's spline
// generator, and the particles in age order form one ribbon drawn with
// "PSStrip" from a billboard resource's texture, blend and ribbon mode.
// Graphics thread only.
#include "render/effects/CEmitterBase.h"
#include "render/effects/CStripRibbon.h"
#include "render/effects/SEmitterParticleList.h"

#include <cstdint>
#include <vector>

class CEmitterStripeData;
class CParamBase;
struct SParamParticle;
struct SParamContext;

class CEmitterStripe : public CEmitterBase
{
public:
    explicit CEmitterStripe(CParticleSystem* system);
    ~CEmitterStripe() override;

    // Every particle lives exactly the maximum lifetime.
    void InitFromData(const CEmitterStripeData& data);

    bool IsFinished() const override;
    bool HasParticles() const override { return !m_particles.IsEmpty(); }
    void PrepareRender(SPSInstance& instance) override;
    void Render(SPSInstance& instance, int32_t pass) override;
    void DebugDraw(SPSInstance& instance) override;
    void Update(CParticleSystem* system, const D3DXMATRIX& target) override;

    void ApplyParams();
    // The kinds 6 and 7 as the ribbons apply them (no size factor, no turn;
    // colour jitter non-negative without "HDR"); the chain shares them.
    static void ApplyRibbonParam(const CParamBase& param, SParamParticle& p, const SParamContext& context, bool hdr);

    SEmitterParticleList<SStripeParticle>& GetParticles() { return m_particles; }
    const SEmitterParticleList<SStripeParticle>& GetParticles() const { return m_particles; }
    const CStripRibbon& GetRibbon() const { return m_ribbon; }

    int32_t m_nBillboardId = 0;

private:
    void Spawn();

    SEmitterParticleList<SStripeParticle> m_particles;
    CStripRibbon m_ribbon;
    // Kept between frames so that a frame allocates nothing.
    std::vector<SParamParticle> m_scratch;
    std::vector<float> m_u;
};
