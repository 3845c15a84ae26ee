#pragma once
// The wind emitter: its particles are not drawn but push the render core's
// wind field, one splat per particle and active, in-view instance every
// frame, with an impulse that follows the particle's movement in the frame.
// Graphics thread only.
#include "render/device/media/CWindField.h"
#include "render/effects/CEmitterBase.h"
#include "render/effects/SEmitterParticleList.h"

#include <cstdint>
#include <vector>

class CEmitterWindData;
struct SParamParticle;

struct SWindParticle
{
    D3DXVECTOR3 vPosition{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 vPrevPosition{0.0f, 0.0f, 0.0f};
    // Red is the splat's burn, alpha its power.
    D3DXVECTOR4 vColor{1.0f, 1.0f, 1.0f, 1.0f};
    // x is the splat's size.
    D3DXVECTOR3 vSize{1.0f, 1.0f, 1.0f};
    D3DXVECTOR3 vBirthPosition{0.0f, 0.0f, 0.0f};
    D3DXMATRIX mBirth;
    // The impulse factor.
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

    SWindParticle() { D3DXMatrixIdentity(&mBirth); }
};

class CEmitterWind : public CEmitterBase
{
public:
    static constexpr uint32_t kDebugColor = 0xBB55FF77u;

    explicit CEmitterWind(CParticleSystem* system);
    ~CEmitterWind() override;

    void InitFromData(const CEmitterWindData& data);

    bool IsFinished() const override;
    bool HasParticles() const override { return !m_particles.IsEmpty(); }
    void PrepareRender(SPSInstance& instance) override;
    void DebugDraw(SPSInstance& instance) override;
    void Update(CParticleSystem* system, const D3DXMATRIX& target) override;

    void ApplyParams();
    // The splat of a particle through T, whose x axis has length e; false
    // when a value is not finite (NaN would spread through the field for good).
    static bool MakeSplat(const SWindParticle& p, const D3DXMATRIX& t, float e, CWindField::SWindSplat& out);

    SEmitterParticleList<SWindParticle>& GetParticles() { return m_particles; }
    const SEmitterParticleList<SWindParticle>& GetParticles() const { return m_particles; }

private:
    void Spawn();

    SEmitterParticleList<SWindParticle> m_particles;
    std::vector<SParamParticle> m_scratch;
};
