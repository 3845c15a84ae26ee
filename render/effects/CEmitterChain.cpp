/*
 * Emits a row of particles strung between two generators and draws it as one textured ribbon. Emit
 * replaces the whole chain at a spawn step and lays it out again in each frame that spawns.
 * ApplyParams then evaluates the parameters, and PrepareRender builds the ribbon that Render
 * draws. The particles share one age and lifetime, kept in the emitter, while their own relative
 * age holds their place along the chain, from 0 at the start to 1 at the end.
 */
#include "render/effects/CEmitterChain.h"

#include "foundation/HashName.h"
#include "render/device/d3d/CDevice.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEffectManager.h"
#include "render/effects/CEmitterKindData.h"
#include "render/effects/CEmitterStripe.h"
#include "render/effects/CGeneratorBase.h"
#include "render/effects/CPSBillboard.h"
#include "render/effects/CParamBase.h"
#include "render/effects/CParams.h"
#include "render/effects/EmitterKindParams.h"
#include "render/effects/EmitterKindShared.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

CShaderParamHandle g_chainTexture("g_tSlot0");
CShaderParamHandle g_chainWorld("g_matPSWorld");

// Kinds 1-14.
constexpr uint32_t kChainKinds = 0x7FFEu;

} // namespace

CEmitterChain::CEmitterChain(CParticleSystem* system) : CEmitterBase(system) {}

CEmitterChain::~CEmitterChain() = default;

// Hides the base version instead of overriding it, so it must be called on the concrete type; a
// call through a base reference would leave the billboard id and the fade flag unset.
void CEmitterChain::InitFromData(const CEmitterChainData& data)
{
    CEmitterBase::InitFromData(data);
    m_nBillboardId = static_cast<int32_t>(data.m_nBillboardId);
    m_bFadeEnds = data.m_bFadeEnds;
}

bool CEmitterChain::IsFinished() const
{
    // The last chain may outlive the timeline, so the emitter waits until that chain has been
    // cleared too.
    return m_particles.IsEmpty() && CEmitterBase::IsFinished();
}

void CEmitterChain::Update(CParticleSystem* system, const D3DXMATRIX& target)
{
    if (BeginKindUpdate(system, target))
        Emit(target);
    // Ageing comes after Emit, which sets a new chain's age to minus the frame time, so the chain
    // has age 0 in its first frame. With a lifetime of 2000, age 500 gives a relative age of 0.25;
    // past the lifetime the whole chain goes at once.
    m_fChainAge += m_fFrameTime;
    if (m_fChainAge > m_fChainLifetime)
    {
        m_particles.Clear();
        m_fChainRelativeAge = 1.0f;
    }
    else
    {
        m_fChainRelativeAge = m_fChainAge / m_fChainLifetime;
        ApplyParams();
    }
}

void CEmitterChain::Emit(const D3DXMATRIX& target)
{
    // A new chain replaces the old one: no maximum, no movement term (the
    // spawn per unit is the texture repeat).
    const int32_t n = ComputeSpawnCount(m_fSpawnRate, m_nParticlesPerStep, INT32_MAX, 0.0f, 0);
    CGeneratorBase* first = FindGenerator(m_nGeneratorId);
    if (!first)
        return;
    const float dt = m_fFrameTime;
    // The chain's length comes from an untrusted file: at most the live cap.
    const uint32_t count =
        static_cast<uint32_t>(std::clamp(m_nMaxParticles, 0, EmitterKind::kMaxLiveParticles));
    // A one-particle chain sits at its start (v = 0) instead of dividing by N - 1 = 0.
    auto along = [count](uint32_t j) {
        // Five particles get 0, 0.25, 0.5, 0.75 and 1.
        return count > 1 ? static_cast<float>(j) / static_cast<float>(count - 1) : 0.0f;
    };
    // The number of steps doesn't matter beyond the first: several due steps still make one chain.
    if (n >= 1)
    {
        CEffectManager* manager = CEffectManager::GetInstance();
        m_particles.Clear();
        // A local copy walks one word per particle, so neighbours get different cursors while the
        // emitter's own cursor moves only in the base update.
        uint16_t c = m_nRandomCursor;
        for (uint32_t j = 0; j < count; ++j)
        {
            const float v = along(j);
            auto* p = m_particles.Add(new SStripeParticle());
            p->fLifetime = m_fMinLifetime;
            p->fAge = -v * dt;
            // This is the place on the chain, not an age. ApplyParams and PrepareRender rely on it
            // staying that way.
            p->fRelativeAge = p->fPrevRelativeAge = v;
            p->nBirthCursor = p->nWorkingCursor = manager->GetRandomWord(c);
            c = static_cast<uint16_t>(c + 1);
            p->fTextureFrame = manager->NextRandomFloat();
        }
        // One random draw between the minimum and maximum sets the life of the whole chain; the
        // lifetime stored in the particles is just the minimum.
        m_fChainLifetime = m_fMinLifetime + (m_fMaxLifetime - m_fMinLifetime) * manager->NextRandomFloat();
        m_fChainAge = -dt;
    }
    // Runs in each spawning frame, not just when a chain is born, so a living chain follows its
    // generators. The count test skips a chain that has expired and not been replaced.
    if (m_particles.GetCount() == count)
    {
        D3DXVECTOR3 start, end;
        GenerateEnds(*first, FindGenerator(m_nSecondGeneratorId), target, start, end);
        const D3DXVECTOR3 line = end - start;
        const D3DXVECTOR3 down(0.0f, 0.0f, -1.0f);
        D3DXVECTOR3 side;
        // The cross product with (0, 0, -1) is horizontal and at right angles to the line: a line
        // along +x gives a side of (0, 1, 0). A line parallel to z gives a zero vector.
        D3DXVec3Cross(&side, &line, &down);
        D3DXVec3Normalize(&side, &side);
        for (uint32_t j = 0; j < count; ++j)
        {
            const float v = along(j);
            SStripeParticle& p = *m_particles[j];
            // The previous position is set to the same value, so moving the chain leaves no
            // difference between the two. The row is shifted half a unit along the side direction.
            p.vPosition = p.vPrevPosition = p.vBirthPosition = start + line * v + side * 0.5f;
            p.vCrossSection = p.vPrevCrossSection = side;
            p.vInheritedVelocity = m_vVelocity + (m_vPrevVelocity - m_vVelocity) * v;
        }
    }
    EndSpawning();
}

// Works on scratch copies of the particles and swaps their relative age for the time a parameter
// should be read at. Halfway along a chain at relative age 0.25, noise is read at 0.375 and colour
// at 0.25; kinds without a special case read at 0.5.
void CEmitterChain::ApplyParams()
{
    const SParamContext context = SParamContext::ForEmitter(*this, false);
    const bool hdr = IsHDR();
    const float chainRel = m_fChainRelativeAge;
    EmitterKind::WalkParams(*this, m_particles, m_scratch, kChainKinds, [&](const CParamBase& param, int32_t kind) {
        const uint32_t count = m_particles.GetCount();
        if (kind == PARAM_TEXTURE_POS)
        {
            // One offset for the whole chain, read at its age.
            const D3DXVECTOR2 offset = SampleParamTable(static_cast<const CParamTexturePos&>(param).m_Table, chainRel);
            for (uint32_t i = 0; i < count; ++i)
                m_scratch[i].vTextureOffset = offset;
            return;
        }
        for (uint32_t i = 0; i < count; ++i)
        {
            SParamParticle& s = m_scratch[i];
            const float along = s.fRelativeAge;
            // Noise reads halfway between the place on the chain and the chain's
            // age, colour at the chain's age alone.
            if (kind == PARAM_NOISE)
                s.fRelativeAge = (along + chainRel) / 2.0f;
            else if (kind == PARAM_COLOR)
                s.fRelativeAge = chainRel;
            CEmitterStripe::ApplyRibbonParam(param, s, context, hdr);
            // Put back before the next parameter, which would otherwise take the swapped value for
            // the place on the chain.
            s.fRelativeAge = along;
        }
        // Has to follow the colour loop, which would overwrite the alpha. A one-particle chain has
        // the same particle at both ends and so becomes fully transparent.
        if (kind == PARAM_COLOR && m_bFadeEnds)
        {
            m_scratch[0].vColor.w = 0.0f;
            m_scratch[count - 1].vColor.w = 0.0f;
        }
    });
}

void CEmitterChain::PrepareRender(SPSInstance& /*instance*/)
{
    const uint32_t count = m_particles.GetCount();
    if (count == 0)
    {
        // Without particles the old ribbon is dropped, so an expired chain isn't drawn again.
        m_ribbon.Release();
        return;
    }
    const CPSBillboard* billboard = FindBillboard(static_cast<uint32_t>(m_nBillboardId));
    if (!billboard)
        return;
    // The spawn per unit of movement is the chain's texture repeat; with the
    // two-generator flag it counts per unit of chain length.
    float repeat = m_fSpawnPerUnit;
    // A setting of 0.02 on a chain 150 units long gives 3 repeats, so the texture keeps its scale
    // as the ends move apart. Without the flag a setting of 3 gives 3 repeats at any length.
    if (m_bTwoGenerators)
    {
        const D3DXVECTOR3 length = m_particles[count - 1]->vPosition - m_particles[0]->vPosition;
        repeat *= D3DXVec3Length(&length);
    }
    m_u.resize(count);
    // The place on the chain scales the repeat, so the coordinate runs from 0 at the first
    // particle to the full repeat at the last.
    for (uint32_t i = 0; i < count; ++i)
        m_u[i] = repeat * m_particles[i]->fRelativeAge;
    m_ribbon.Prepare(m_particles.begin(), count, m_u.data(), static_cast<int32_t>(billboard->m_nBillboardMode),
                     EmitterKind::CameraViewDirection());
}

void CEmitterChain::Render(SPSInstance& instance, int32_t pass)
{
    // The static makes the name hash a one-time cost instead of one per draw.
    static const uint32_t technique = HashNameA("PSStrip");
    const CPSBillboard* billboard = FindBillboard(static_cast<uint32_t>(m_nBillboardId));
    m_ribbon.Render(*this, instance, pass, billboard, SStripDrawHandles{g_chainTexture, g_chainWorld, technique});
}

void CEmitterChain::DebugDraw(SPSInstance& instance)
{
    // The base call adds the emitter marker, then the ribbon draws its own view from the live
    // particles.
    CEmitterBase::DebugDraw(instance);
    m_ribbon.DebugDraw(*this, instance, m_particles.begin(), m_particles.GetCount());
}
