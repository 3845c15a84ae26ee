/*
 * Turns particles into pushes on the render core's wind field. Update runs the simulation: it may
 * spawn a batch, ages the particles, applies the params and then moves them by their velocity.
 * PrepareRender later reads the result for the given instance, makes a splat from the movement
 * between vPrevPosition and vPosition, and hands it to the field. The particles themselves are
 * drawn only as debug crosses.
 */
#include "render/effects/CEmitterWind.h"

#include "render/deferred/CPrimitiveQueue.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/media/CWindField.h"
#include "render/effects/CEffectManager.h"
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

// Kinds 1-7, 9, 10, 11, 13 and 14.
constexpr uint32_t kWindKinds = 0x6EFEu;

} // namespace

CEmitterWind::CEmitterWind(CParticleSystem* system) : CEmitterBase(system) {}

CEmitterWind::~CEmitterWind() = default;

void CEmitterWind::InitFromData(const CEmitterWindData& data)
{
    CEmitterBase::InitFromData(data);
}

bool CEmitterWind::IsFinished() const
{
    // Emission can end while particles are still alive, and those must go on pushing the field, so
    // both conditions count.
    return m_particles.IsEmpty() && CEmitterBase::IsFinished();
}

void CEmitterWind::Update(CParticleSystem* system, const D3DXMATRIX& target)
{
    // New particles join before the ageing and the params, so they go through the same steps as
    // the older ones in the frame of their birth.
    if (BeginKindUpdate(system, target))
        Spawn();

    const float dt = m_fFrameTime;
    EmitterKind::AgeWrapping(m_particles, dt, m_bKeepAlive);
    EmitterKind::RestartParamFrame(m_particles);
    ApplyParams();
    for (SWindParticle* p : m_particles)
    {
        // The velocity is read after ApplyParams, so the value the params leave there already
        // moves the particle in this frame: velocity x 3 over 0.5 s adds 1.5.
        p->vPosition += p->vVelocity * dt;
        p->vColor = EmitterKind::Modulate(p->vColor, vTint);
        p->vSize = EmitterKind::Modulate(p->vSize, vSizeMultiplier);
    }
}

void CEmitterWind::Spawn()
{
    const int32_t maximum = std::min(m_nMaxParticles, EmitterKind::kMaxLiveParticles);
    const int32_t n = ComputeSpawnCount(m_fSpawnRate, m_nParticlesPerStep, maximum, m_fSpawnPerUnit,
                                        static_cast<int32_t>(m_particles.GetCount()));
    CGeneratorBase* generator = FindGenerator(m_nGeneratorId);
    if (!generator)
        return;
    CEffectManager* manager = CEffectManager::GetInstance();
    D3DXMATRIX transform;
    // One matrix, taken at the current phase, serves the whole batch, so particles born in the
    // same step share the pose of an animated generator.
    generator->GetTransform(transform, m_fPhaseFraction);
    uint16_t c = m_nRandomCursor;
    for (int32_t i = 0; i < n; ++i)
    {
        // Drawn before the generator's draws, as the lifetime division precedes them.
        const float frame = manager->NextRandomFloat();
        SEmitterBirth birth;
        BirthParticle(birth, i, n, c, *generator, transform);
        auto* p = m_particles.Add(new SWindParticle());
        p->fTextureFrame = frame;
        p->fLifetime = birth.fLifetime;
        p->fAge = birth.fAge;
        p->nBirthCursor = p->nWorkingCursor = birth.nCursor;
        p->mBirth = birth.mBirth;
        p->vInheritedVelocity = birth.vInheritedVelocity;
        // The previous position starts equal to the birth point, so the pair begins with no
        // movement between them.
        p->vPosition = p->vPrevPosition = p->vBirthPosition = birth.vPosition;
    }
    EndSpawning();
}

void CEmitterWind::ApplyParams()
{
    const SParamContext context = SParamContext::ForEmitter(*this, false);
    EmitterKind::WalkParamsPerParticle(*this, m_particles, m_scratch, kWindKinds,
                                       [&](const CParamBase& param, int32_t, SWindParticle&, SParamParticle& s) {
                                           // The param works on the scratch record s; the index
                                           // and the particle passed in are ignored.
                                           CParams::ApplyParam(param, s, context);
                                       });
}

void CEmitterWind::PrepareRender(SPSInstance& instance)
{
    CRenderCore* core = CRenderCore::PeekInstance();
    // Without organic physics nothing steps the field: splats would only pile up.
    if (m_particles.IsEmpty() || !core || !core->GetOptions().OrganicPhysics)
        return;
    D3DXMATRIX t;
    GetRenderWorld(instance, t);
    const D3DXVECTOR3 axis = EmitterKind::TransformNormal(D3DXVECTOR3(1.0f, 0.0f, 0.0f), t);
    // The length of the transformed x axis is the world's scale along x. With scale 2 and a
    // particle size of 1.5, MakeSplat gives a splat of size 3.
    const float e = D3DXVec3Length(&axis);
    CWindField& field = core->GetWindField();
    for (const SWindParticle* p : m_particles)
    {
        auto* splat = new CWindField::SWindSplat();
        // A rejected splat is not offered to the field, so the pointer is still set and the delete
        // below frees it.
        if (MakeSplat(*p, t, e, *splat))
            field.AddSplat(splat);
        delete splat; // null once the field took it
    }
}

bool CEmitterWind::MakeSplat(const SWindParticle& p, const D3DXMATRIX& t, float e, CWindField::SWindSplat& out)
{
    const D3DXVECTOR3 now = EmitterKind::TransformPoint(p.vPosition, t);
    // Both points go through the same matrix, so a moving instance adds no impulse by itself.
    // Under an identity matrix, a particle going from x 1 to 1.5 with softness 2 gives an impulse
    // of 1.
    const D3DXVECTOR3 before = EmitterKind::TransformPoint(p.vPrevPosition, t);
    out.Position = D3DXVECTOR2(now.x, now.y);
    out.Impulse = D3DXVECTOR2((now.x - before.x) * p.fSoftness, (now.y - before.y) * p.fSoftness);
    out.Size = e * p.vSize.x;
    out.Power = p.vColor.w;
    out.Burn = p.vColor.x;
    return std::isfinite(out.Position.x) && std::isfinite(out.Position.y) && std::isfinite(out.Impulse.x) &&
           std::isfinite(out.Impulse.y) && std::isfinite(out.Size) && std::isfinite(out.Power) &&
           std::isfinite(out.Burn);
}

void CEmitterWind::DebugDraw(SPSInstance& instance)
{
    CEmitterBase::DebugDraw(instance);
    const CRenderCore* core = CRenderCore::PeekInstance();
    CPrimitiveQueue* queue = core ? core->GetPrimitiveQueue() : nullptr;
    const uint32_t count = m_particles.GetCount();
    if (!queue || count == 0)
        return;
    D3DXMATRIX t;
    GetRenderWorld(instance, t);
    queue->Add(EmitterKind::MakeCrosses(count, t, kDebugColor, [this](uint32_t i, D3DXVECTOR3& point, float& size) {
        point = m_particles[i]->vPosition;
        size = m_particles[i]->vSize.x;
    }));
}
