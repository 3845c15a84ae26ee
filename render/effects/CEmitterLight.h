#pragma once
// The light emitter: its particles are not drawn but become one point light
// each in the render core's dynamic light set, for every active, in-view
// instance, every frame. Graphics thread only.
#include "render/effects/CEmitterBase.h"
#include "render/effects/SEmitterParticleList.h"
#include "render/environment/C2Light.h"

#include <cstdint>
#include <vector>

class CEmitterLightData;
struct SParamParticle;

struct SLightParticle
{
    D3DXVECTOR3 vPosition{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 vPrevPosition{0.0f, 0.0f, 0.0f};
    D3DXVECTOR4 vColor{1.0f, 1.0f, 1.0f, 1.0f};
    float fRange = 10.0f;
    float fFallOff = 3.0f;
    D3DXVECTOR3 vBirthPosition{0.0f, 0.0f, 0.0f};
    D3DXMATRIX mBirth;
    D3DXVECTOR3 vInheritedVelocity{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 vVelocity{0.0f, 0.0f, 0.0f};
    float fLifetime = 0.0f;
    float fAge = 0.0f;
    float fPrevAge = 0.0f;
    float fRelativeAge = 0.0f;
    float fPrevRelativeAge = 0.0f;
    uint16_t nBirthCursor = 0;
    uint16_t nWorkingCursor = 0;

    SLightParticle() { D3DXMatrixIdentity(&mBirth); }
};

class CEmitterLight : public CEmitterBase
{
public:
    // A light position must lie strictly inside this on every axis, a range below it.
    static constexpr float kWorldLimit = 1000000.0f;
    static constexpr float kFallOffScale = 0.1f;
    static constexpr uint32_t kDebugColor = 0x33FF7700u;

    explicit CEmitterLight(CParticleSystem* system);
    ~CEmitterLight() override;

    void InitFromData(const CEmitterLightData& data);

    bool IsFinished() const override;
    bool HasParticles() const override { return !m_particles.IsEmpty(); }
    void PrepareRender(SPSInstance& instance) override;
    void DebugDraw(SPSInstance& instance) override;
    void Update(CParticleSystem* system, const D3DXMATRIX& target) override;

    void ApplyParams();
    // The light of a particle at an instance; false when it gives none.
    bool MakeLight(const SLightParticle& p, const D3DXMATRIX& t, float fade, C2PointLight& out) const;

    SEmitterParticleList<SLightParticle>& GetParticles() { return m_particles; }
    const SEmitterParticleList<SLightParticle>& GetParticles() const { return m_particles; }
    // The two-generator scale of the last spawning frame.
    float GetLastScale() const { return m_fLastScale; }

private:
    void Spawn(const D3DXMATRIX& target);

    SEmitterParticleList<SLightParticle> m_particles;
    // Every light is a copy of this one: a copy draws no flicker phase, so the
    // render core's generator moves only once per emitter.
    C2PointLight m_prototype;
    float m_fLastScale = 1.0f;
    std::vector<SParamParticle> m_scratch;
};
