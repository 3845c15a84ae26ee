/*
 * Simulates particles and turns each one into a point light instead of drawing it. Update works in
 * the emitter's own space: it spawns, ages, runs the parameters and only then moves and tints the
 * particles. PrepareRender later takes that shared result once per instance, carries it into world
 * space with the instance's matrix and fade, and adds the lights that pass MakeLight's checks to
 * the render core's set. Nothing instance-specific is stored on a particle, so one simulation
 * serves several instances.
 */
#include "render/effects/CEmitterLight.h"

#include "render/deferred/CDynamicLightSet.h"
#include "render/deferred/CPrimitiveQueue.h"
#include "render/device/core/CRenderCore.h"
#include "render/effects/CEffectManager.h"
#include "render/effects/CEmitterBB.h"
#include "render/effects/CEmitterKindData.h"
#include "render/effects/CGeneratorBase.h"
#include "render/effects/CParamBase.h"
#include "render/effects/CParams.h"
#include "render/effects/EmitterKindParams.h"
#include "render/effects/EmitterKindShared.h"

#include <algorithm>
#include <cmath>

namespace
{

// Kinds 1-7, 9 and 17.
constexpr uint32_t kLightKinds = 0x202FEu;

} // namespace

CEmitterLight::CEmitterLight(CParticleSystem* system) : CEmitterBase(system) {}

CEmitterLight::~CEmitterLight() = default;

void CEmitterLight::InitFromData(const CEmitterLightData& data)
{
    CEmitterBase::InitFromData(data);
}

bool CEmitterLight::IsFinished() const
{
    // Waits for the last particle, so lights already born burn out after the base emitter is done.
    return m_particles.IsEmpty() && CEmitterBase::IsFinished();
}

void CEmitterLight::Update(CParticleSystem* system, const D3DXMATRIX& target)
{
    // Spawning comes first, so a new particle goes through ageing, parameters and movement in its
    // birth frame.
    if (BeginKindUpdate(system, target))
        Spawn(target);

    const float dt = m_fFrameTime;
    const int32_t phase = system ? system->GetPhase() : 0;
    EmitterKind::AgeLooping(m_particles, dt, m_bKeepAlive, m_LoopStart[phase], m_LoopEnd[phase],
                            [](SLightParticle&) {});
    EmitterKind::RestartParamFrame(m_particles);
    ApplyParams();
    for (SLightParticle* p : m_particles)
    {
        // Movement, tint and size multiplier follow ApplyParams: a Size parameter writes fRange
        // afresh and would wipe out a multiplier applied earlier.
        p->vPosition += p->vVelocity * dt;
        p->vColor = EmitterKind::Modulate(p->vColor, vTint);
        p->fRange *= vSizeMultiplier.x;
    }
}

void CEmitterLight::Spawn(const D3DXMATRIX& target)
{
    float q = 1.0f;
    D3DXVECTOR3 towards;
    TwoGeneratorScale(target, q, towards);
    CGeneratorBase* first = FindGenerator(m_nGeneratorId);
    m_fLastScale = q;
    // The scaled maximum, truncated, and never past the live cap.
    const double scaled = std::trunc(static_cast<double>(m_nMaxParticles) * q);
    // The clamp works on doubles because converting a double outside the int32_t range is
    // undefined. With a maximum of 100 and q at 0.5 the result is 50, if the live cap allows it.
    const int32_t maximum =
        static_cast<int32_t>(std::clamp(scaled, -1.0 * EmitterKind::kMaxLiveParticles,
                                        static_cast<double>(EmitterKind::kMaxLiveParticles)));
    // q scales the rate as well as the maximum. This call runs even when no generator is found;
    // only the births and EndSpawning are skipped then.
    const int32_t n = ComputeSpawnCount(m_fSpawnRate * q, m_nParticlesPerStep, maximum, m_fSpawnPerUnit,
                                        static_cast<int32_t>(m_particles.GetCount()));
    if (!first)
        return;
    CEffectManager* manager = CEffectManager::GetInstance();
    D3DXMATRIX transform;
    first->GetTransform(transform, m_fPhaseFraction);
    uint16_t c = m_nRandomCursor;
    for (int32_t i = 0; i < n; ++i)
    {
        SEmitterBirth birth;
        BirthParticle(birth, i, n, c, *first, transform);
        auto* p = m_particles.Add(new SLightParticle());
        p->fLifetime = birth.fLifetime;
        p->fAge = birth.fAge;
        p->nBirthCursor = p->nWorkingCursor = birth.nCursor;
        p->mBirth = birth.mBirth;
        p->vInheritedVelocity = birth.vInheritedVelocity;
        p->vPosition = birth.vPosition;
        // One random fraction serves all three axes, so the particle stays on the straight line to
        // the second point: 0.25 puts it a quarter of the way.
        if (m_bTwoGenerators)
            p->vPosition += (towards - p->vPosition) * manager->NextRandomFloat();
        // Copied after the shift above, so the first frame sees no jump from the generator's
        // point.
        p->vPrevPosition = p->vBirthPosition = p->vPosition;
    }
    EndSpawning();
}

void CEmitterLight::ApplyParams()
{
    const SParamContext context = SParamContext::ForEmitter(*this, false);
    EmitterKind::WalkParamsPerParticle(
        *this, m_particles, m_scratch, kLightKinds,
        [&](const CParamBase& param, int32_t kind, SLightParticle& p, SParamParticle& s) {
            // Size writes straight into the light particle, while the other kinds work on the
            // scratch record s.
            if (kind != PARAM_SIZE)
            {
                CParams::ApplyParam(param, s, context);
                return;
            }
            // Size x is the range, y the fall-off.
            EmitterKind::SampleSizePair(static_cast<const CParamSize&>(param), s, m_nSimulationSpace == 1, p.mBirth,
                                        p.fRange, p.fFallOff);
        });
}

bool CEmitterLight::MakeLight(const SLightParticle& p, const D3DXMATRIX& t, float fade, C2PointLight& out) const
{
    const D3DXVECTOR3 position = EmitterKind::TransformPoint(p.vPosition, t);
    // NaN fails every comparison: it gives no light either.
    const auto inside = [](float v) { return v > -kWorldLimit && v < kWorldLimit; };
    if (!inside(position.x) || !inside(position.y) || !inside(position.z))
        return false;
    // (0, 0, range) turned by T is range times T's z row.
    const float range = std::fabs(p.fRange) * std::sqrt(t._31 * t._31 + t._32 * t._32 + t._33 * t._33);
    // The negated test also refuses a NaN range. The sign of fRange is dropped: -10 with a z row
    // of length 2 gives a range of 20.
    if (!(range < kWorldLimit))
        return false;
    const float alpha = p.vColor.w * fade;
    const float fallOff = p.fFallOff * kFallOffScale;
    if (!std::isfinite(p.vColor.x) || !std::isfinite(p.vColor.y) || !std::isfinite(p.vColor.z) ||
        !std::isfinite(alpha) || !std::isfinite(fallOff))
        return false;
    // Nothing is written to out before every check has passed, so a refused particle leaves the
    // caller's light untouched.
    out.Position = position;
    out.Range = range;
    out.Attenuation = fallOff;
    out.Diffuse = D3DXVECTOR4(p.vColor.x, p.vColor.y, p.vColor.z, alpha);
    out.Specular = out.Diffuse;
    return true;
}

void CEmitterLight::PrepareRender(SPSInstance& instance)
{
    CRenderCore* core = CRenderCore::PeekInstance();
    if (m_particles.IsEmpty() || !core)
        return;
    D3DXMATRIX t;
    GetRenderWorld(instance, t);
    CDynamicLightSet& lights = core->GetDynamicLights();
    // One light object is reused for all particles. MakeLight sets position, range, attenuation
    // and both colours; the rest stays as the prototype has it.
    C2PointLight light(m_prototype);
    for (const SLightParticle* p : m_particles)
        if (MakeLight(*p, t, instance.fFadeFactor, light))
            lights.AddPointLight(light);
}

void CEmitterLight::DebugDraw(SPSInstance& instance)
{
    CEmitterBase::DebugDraw(instance);
    const CRenderCore* core = CRenderCore::PeekInstance();
    CPrimitiveQueue* queue = core ? core->GetPrimitiveQueue() : nullptr;
    const uint32_t count = m_particles.GetCount();
    if (!queue || count == 0)
        return;
    D3DXMATRIX t;
    GetRenderWorld(instance, t);
    // Crosses use the particle's own range and skip MakeLight's limits, so a particle that gives
    // no light is still marked.
    queue->Add(EmitterKind::MakeCrosses(count, t, kDebugColor, [this](uint32_t i, D3DXVECTOR3& point, float& size) {
        point = m_particles[i]->vPosition;
        size = m_particles[i]->fRange;
    }));
}
