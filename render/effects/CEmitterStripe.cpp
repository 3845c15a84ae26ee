/*
 * Draws a trail by joining particles, each carrying a cross-section, into one ribbon. Update
 * spawns, ages and moves them, applies their parameters and leaves the list sorted from youngest
 * to oldest. PrepareRender passes that list to m_ribbon with one texture coordinate per particle,
 * and Render draws what was prepared, so the three must run in this order. The look comes from a
 * billboard resource, looked up by id on each use.
 */
#include "render/effects/CEmitterStripe.h"

#include "foundation/HashName.h"
#include "foundation/TransformMath.h"
#include "render/device/d3d/CDevice.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEffectManager.h"
#include "render/effects/CEmitterKindData.h"
#include "render/effects/CEmitterMesh.h"
#include "render/effects/CGeneratorBase.h"
#include "render/effects/CParamBase.h"
#include "render/effects/CParams.h"
#include "render/effects/CPSBillboard.h"
#include "render/effects/EmitterKindParams.h"
#include "render/effects/EmitterKindShared.h"

#include <algorithm>
#include <cmath>

namespace
{

// Shared by all stripe emitters and handed to the ribbon at draw time.
CShaderParamHandle g_stripeTexture("g_tSlot0");
CShaderParamHandle g_stripeWorld("g_matPSWorld");

// Kinds 1-14 and 17.
constexpr uint32_t kStripeKinds = 0x27FFEu;

float StripeSortKey(float age)
{
    // NaN sorts last, so that the order stays strict and weak.
    return std::isnan(age) ? INFINITY : age;
}

} // namespace

CEmitterStripe::CEmitterStripe(CParticleSystem* system) : CEmitterBase(system) {}

CEmitterStripe::~CEmitterStripe() = default;

void CEmitterStripe::InitFromData(const CEmitterStripeData& data)
{
    CEmitterBase::InitFromData(data);
    // Spawn reads m_fMinLifetime, so this gives all particles of the stripe the same lifetime,
    // with no random spread. It has to follow the base call to work on the loaded value.
    m_fMinLifetime = m_fMaxLifetime;
    m_nBillboardId = static_cast<int32_t>(data.m_nBillboardId);
}

bool CEmitterStripe::IsFinished() const
{
    // The trail has to die out before the emitter counts as finished.
    return m_particles.IsEmpty() && CEmitterBase::IsFinished();
}

void CEmitterStripe::Update(CParticleSystem* system, const D3DXMATRIX& target)
{
    if (BeginKindUpdate(system, target))
        Spawn();

    const float dt = m_fFrameTime;
    EmitterKind::AgeWrapping(m_particles, dt, m_bKeepAlive);
    EmitterKind::RestartParamFrame(m_particles);
    ApplyParams();
    for (SStripeParticle* p : m_particles)
    {
        p->vPosition += p->vVelocity * dt;
        // Tint and size multiplier go on top of the values ApplyParams has just sampled, so they
        // must come after it.
        p->vColor = EmitterKind::Modulate(p->vColor, vTint);
        p->vSize = EmitterKind::Modulate(p->vSize, vSizeMultiplier);
    }
    // The ribbon takes particles in list order, so list neighbours become ribbon neighbours. Spawn
    // creates the oldest of a batch first, the reverse of the order wanted here, and ageing
    // changes the keys; sorting therefore comes last.
    std::sort(m_particles.begin(), m_particles.end(), [](const SStripeParticle* a, const SStripeParticle* b) {
        return StripeSortKey(a->fAge) < StripeSortKey(b->fAge);
    });
}

void CEmitterStripe::Spawn()
{
    // The stripe's own count: the high-detail rate alone, one particle a
    // step, no movement term; only the live cap of untrusted files.
    const int32_t n = ComputeSpawnCount(m_fSpawnRate, 1, EmitterKind::kMaxLiveParticles, 0.0f,
                                        static_cast<int32_t>(m_particles.GetCount()));

    CGeneratorBase* generator = FindGenerator(m_nGeneratorId);
    if (generator && n > 0)
    {
        CEffectManager* manager = CEffectManager::GetInstance();
        D3DXMATRIX transform;
        generator->GetTransform(transform, m_fPhaseFraction);
        uint16_t c = m_nRandomCursor;
        const float dt = m_fFrameTime;
        for (int32_t i = 0; i < n; ++i)
        {
            // The fraction of the frame at which this particle is born. With n = 2 and dt = 20 the
            // two particles are 20 and 10 old at the end of the frame, and the second takes its
            // birth matrix halfway between the previous and current world.
            const float k = static_cast<float>(i) / static_cast<float>(n);
            auto* p = m_particles.Add(new SStripeParticle());
            p->fLifetime = m_fMinLifetime;
            p->fAge = (1.0f - k) * dt;
            p->nBirthCursor = p->nWorkingCursor = manager->GetRandomWord(c);
            c = static_cast<uint16_t>(c + 1);
            p->fTextureFrame = manager->NextRandomFloat();
            D3DXVECTOR3 p0, p1;
            // Samples the generator at both ends, 0 and 1. The particle sits at the midpoint and
            // keeps the full span as its cross-section: ends at x = -1 and x = 3 give position 1
            // and cross 4.
            generator->GenerateAt(p0, 0.0f, this, true);
            generator->GenerateAt(p1, 1.0f, this, true);
            p0 = EmitterKind::TransformPoint(p0, transform);
            p1 = EmitterKind::TransformPoint(p1, transform);
            D3DXVECTOR3 cross = p1 - p0;
            D3DXVECTOR3 position = p0 + cross * 0.5f;
            BlendTransforms(&p->mBirth, &m_mPrevWorld, &m_mWorld, k, false);
            if (m_nSimulationSpace == 1)
            {
                position = EmitterKind::TransformPoint(position, p->mBirth);
                // Transformed as a direction, so translation does not affect it. A birth matrix
                // that only moves by 10 in x shifts a position of 1 to 11 and leaves a cross of 4
                // as it is.
                cross = EmitterKind::TransformNormal(cross, p->mBirth);
            }
            // Previous values start equal to the current ones, so a new particle shows no movement
            // before its first step.
            p->vPosition = p->vPrevPosition = p->vBirthPosition = position;
            p->vCrossSection = p->vPrevCrossSection = cross;
            p->vInheritedVelocity = m_vVelocity + (m_vPrevVelocity - m_vVelocity) * k;
            // The ageing step adds the frame time back.
            p->fAge -= dt;
        }
    }
    // Runs even when nothing was spawned or no generator was found.
    EndSpawning();
}

void CEmitterStripe::ApplyRibbonParam(const CParamBase& param, SParamParticle& p, const SParamContext& context,
                                      bool hdr)
{
    switch (param.GetKind())
    {
    case PARAM_SIZE: {
        const auto& size = static_cast<const CParamSize&>(param);
        const float rx = TakeParamFraction(p.nWorkingCursor);
        // A uniform size shares one fraction between x and y, but z always takes its own. The
        // cursor is therefore used twice for a uniform size and three times otherwise.
        const float ry = size.m_bUniform ? rx : TakeParamFraction(p.nWorkingCursor);
        const float rz = TakeParamFraction(p.nWorkingCursor);
        const D3DXVECTOR3 value = SampleParamTable(size.m_Size, p.fRelativeAge);
        const D3DXVECTOR3 spread = SampleParamTable(size.m_Jitter, p.fRelativeAge);
        // The jitter is centred on the table value: size 2, spread 1 and a fraction of 0.9 give 2
        // + 1 * 0.4 = 2.4.
        p.vSize = D3DXVECTOR3(value.x + spread.x * (rx - 0.5f), value.y + spread.y * (ry - 0.5f),
                              value.z + spread.z * (rz - 0.5f));
        break;
    }
    case PARAM_COLOR:
        CEmitterMesh::ApplyMeshColor(param, p, hdr);
        break;
    default:
        CParams::ApplyParam(param, p, context);
        break;
    }
}

void CEmitterStripe::ApplyParams()
{
    const SParamContext context = SParamContext::ForEmitter(*this, false);
    const bool hdr = IsHDR();
    // The callback ignores the particle and writes only to the scratch record; the walk brings the
    // results back to the particle, where Update reads its colour, size and velocity.
    EmitterKind::WalkParamsPerParticle(*this, m_particles, m_scratch, kStripeKinds,
                                       [&](const CParamBase& param, int32_t, SStripeParticle&, SParamParticle& s) {
                                           ApplyRibbonParam(param, s, context, hdr);
                                       });
}

void CEmitterStripe::PrepareRender(SPSInstance& /*instance*/)
{
    const uint32_t count = m_particles.GetCount();
    if (count == 0)
    {
        // Drops the last ribbon once the trail is empty; Render does not check for live particles
        // itself.
        m_ribbon.Release();
        return;
    }
    const CPSBillboard* billboard = FindBillboard(static_cast<uint32_t>(m_nBillboardId));
    if (!billboard)
        return;
    m_u.resize(count);
    // Texture coordinate along the trail, taken from relative age: 250 of 1000 gives 0.25, so the
    // texture runs from the young end to the old one. Entries must stay in the same order as
    // m_particles, because Prepare receives both arrays with one count.
    for (uint32_t i = 0; i < count; ++i)
        m_u[i] = m_particles[i]->fAge / m_particles[i]->fLifetime;
    m_ribbon.Prepare(m_particles.begin(), count, m_u.data(), static_cast<int32_t>(billboard->m_nBillboardMode),
                     EmitterKind::CameraViewDirection());
}

void CEmitterStripe::Render(SPSInstance& instance, int32_t pass)
{
    // A function static, so the name is hashed on the first call only.
    static const uint32_t technique = HashNameA("PSStrip");
    const CPSBillboard* billboard = FindBillboard(static_cast<uint32_t>(m_nBillboardId));
    m_ribbon.Render(*this, instance, pass, billboard, SStripDrawHandles{g_stripeTexture, g_stripeWorld, technique});
}

void CEmitterStripe::DebugDraw(SPSInstance& instance)
{
    CEmitterBase::DebugDraw(instance);
    m_ribbon.DebugDraw(*this, instance, m_particles.begin(), m_particles.GetCount());
}
