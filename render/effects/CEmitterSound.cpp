/*
 * Turns live particles into start, move, volume and stop commands for the game core. Update spawns
 * particles, ages them and samples their parameters; EndPrepare then starts the new ones at the
 * present instances, and PrepareRender sends later changes of position and volume. The flag bNew
 * links these steps: a particle still carrying it is left out of the refresh until EndPrepare has
 * dealt with it. The sound id counter and the refresh clock are static, so all sound emitters
 * share them.
 */
#include "render/effects/CEmitterSound.h"

#include "app/core/GameCorePost.h"
#include "foundation/TransformMath.h"
#include "render/device/MainCoreReplies.h"
#include "render/deferred/CPrimitiveQueue.h"
#include "render/device/core/CRenderCore.h"
#include "render/effects/CEmitterBB.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEffectManager.h"
#include "render/effects/CGeneratorBase.h"
#include "render/effects/CPSSound.h"
#include "render/effects/CParamBase.h"
#include "render/effects/CParams.h"
#include "render/effects/EmitterKindParams.h"
#include "render/effects/EmitterKindShared.h"

#include <algorithm>
#include <cmath>

namespace
{

// Kinds 1-7 and 9.
constexpr uint32_t kSoundKinds = 0x2FEu;
// Refresh periods in the unit of m_fFrameTime, milliseconds. PrepareRender also sends the chosen
// period as the fade length.
constexpr float kRefreshSlow = 1000.0f;
constexpr float kRefreshFast = 200.0f;

// Instance 0 addresses the sound at every instance, as when the particle itself ends; a real
// instance id stops it there alone.
void PostSoundStop(uint16_t instance, uint16_t soundId)
{
    PostToGameCore(new CCTID_MC_StopParticleSound(instance, soundId, 0));
}

} // namespace

uint16_t CEmitterSound::s_nNextSoundId = 1;
float CEmitterSound::s_fRefreshClock = 0.0f;

void CEmitterSound::ResetSoundGlobals()
{
    s_nNextSoundId = 1;
    s_fRefreshClock = 0.0f;
}

CEmitterSound::CEmitterSound(CParticleSystem* system) : CEmitterBase(system) {}

CEmitterSound::~CEmitterSound()
{
    for (const SSoundParticle* p : m_particles)
        PostSoundStop(0, p->nSoundId);
}

void CEmitterSound::InitFromData(const CEmitterSoundData& data)
{
    CEmitterBase::InitFromData(data);
    m_nSoundId = data.m_nSoundId;
    m_nUpdateRate = data.m_nUpdateRate;
}

// Live particles hold the emitter open after the base class has finished, so their sounds can play
// out and be stopped through ageing.
bool CEmitterSound::IsFinished() const
{
    return m_particles.IsEmpty() && CEmitterBase::IsFinished();
}

void CEmitterSound::Update(CParticleSystem* system, const D3DXMATRIX& target)
{
    if (BeginKindUpdate(system, target))
        Spawn();

    const float dt = m_fFrameTime;
    const int32_t phase = system ? system->GetPhase() : 0;
    // The loop points depend on the system's phase, with phase 0 standing in when there is no
    // system. The callback is what tells the game core that a particle's sound must end.
    EmitterKind::AgeLooping(m_particles, dt, m_bKeepAlive, m_LoopStart[phase], m_LoopEnd[phase],
                            [](const SSoundParticle& p) { PostSoundStop(0, p.nSoundId); });
    EmitterKind::RestartParamFrame(m_particles);
    ApplyParams();
    for (SSoundParticle* p : m_particles)
    {
        p->vPosition += p->vVelocity * dt;
        // Follows ApplyParams so that it scales the values sampled this frame. The tint counts by
        // its alpha alone, and the size multiplier changes the far distance but not fMinDistance.
        p->fVolume *= vTint.w;
        p->fMaxDistance *= vSizeMultiplier.x;
    }
}

void CEmitterSound::Spawn()
{
    const int32_t maximum = std::min(m_nMaxParticles, EmitterKind::kMaxLiveParticles);
    const int32_t n = ComputeSpawnCount(m_fSpawnRate, m_nParticlesPerStep, maximum, m_fSpawnPerUnit,
                                        static_cast<int32_t>(m_particles.GetCount()));
    CGeneratorBase* generator = FindGenerator(m_nGeneratorId);
    if (!generator)
        return;
    CEffectManager* manager = CEffectManager::GetInstance();
    D3DXMATRIX transform;
    generator->GetTransform(transform, m_fPhaseFraction);
    const float speed = D3DXVec3Length(&m_vVelocity) * 33.3333f;
    const float dt = m_fFrameTime;
    uint16_t c = m_nRandomCursor;
    for (int32_t i = 0; i < n; ++i)
    {
        const float k = static_cast<float>(i) / static_cast<float>(n);
        auto* p = m_particles.Add(new SSoundParticle());
        p->fLifetime = m_fMaxLifetime;
        // Births are spread evenly over the frame, the oldest first. With n = 4 and dt = 20 the
        // ages are 20, 15, 10 and 5; the subtraction at the end of the loop makes them 0, -5, -10
        // and -15, and the ageing step in Update adds the 20 back.
        p->fAge = (1.0f - k) * dt;
        p->nBirthCursor = p->nWorkingCursor = manager->GetRandomWord(c);
        c = static_cast<uint16_t>(c + 1);
        p->nSoundId = s_nNextSoundId++;
        // Drawn once and kept, so the particle selects the same sound at each instance, even one
        // added later.
        p->fSoundChoice = manager->NextRandomFloat();
        // Faster emitters give shorter lives. If speed * m_fSpeedToLifetime is 1, a lifetime of
        // 1000 becomes 500; at rest the divisor is 1 and nothing changes.
        p->fLifetime /= speed * m_fSpeedToLifetime + 1.0f;
        D3DXVECTOR3 point;
        generator->Generate(point, this, true);
        p->vPosition = EmitterKind::TransformPoint(point, transform);
        BlendTransforms(&p->mBirth, &m_mPrevWorld, &m_mWorld, k, false);
        // In simulation space 1 the birth matrix is applied to the position once, here, so later
        // movement of the emitter does not alter the stored value.
        if (m_nSimulationSpace == 1)
            p->vPosition = EmitterKind::TransformPoint(p->vPosition, p->mBirth);
        p->vPrevPosition = p->vPosition;
        p->vInheritedVelocity = m_vVelocity + (m_vPrevVelocity - m_vVelocity) * k;
        p->fAge -= dt;
    }
    EndSpawning();
}

void CEmitterSound::ApplyParams()
{
    const SParamContext context = SParamContext::ForEmitter(*this, false);
    // Size and colour write straight into the sound particle, because their results here are
    // distances and a volume; the other kinds go through the scratch record s.
    EmitterKind::WalkParamsPerParticle(
        *this, m_particles, m_scratch, kSoundKinds,
        [&](const CParamBase& param, int32_t kind, SSoundParticle& p, SParamParticle& s) {
            if (kind == PARAM_SIZE)
            {
                // Size x is the far distance, y the near one.
                EmitterKind::SampleSizePair(static_cast<const CParamSize&>(param), s, m_nSimulationSpace == 1,
                                            p.mBirth, p.fMaxDistance, p.fMinDistance);
            }
            else if (kind == PARAM_COLOR)
            {
                // Only the alpha counts: the volume.
                const auto& color = static_cast<const CParamColor&>(param);
                // A uniform colour uses one fraction for all channels. Otherwise four are taken
                // and the last kept, since alpha is the fourth channel; the three before it must
                // still be consumed to reach it.
                float r = TakeParamFraction(s.nWorkingCursor);
                if (!color.m_bUniform)
                    for (int32_t skip = 0; skip < 3; ++skip)
                        r = TakeParamFraction(s.nWorkingCursor);
                // Subtracting 0.5 centres the jitter on the table value: alpha 0.5, jitter 0.4 and
                // r = 0.75 give 0.5 + 0.4 * 0.25 = 0.6.
                p.fVolume = SampleParamTable(color.m_Color, s.fRelativeAge).w +
                            SampleParamTable(color.m_Jitter, s.fRelativeAge).w * (r - 0.5f);
            }
            else
                CParams::ApplyParam(param, s, context);
        });
}

uint32_t CEmitterSound::ChooseSound(const SSoundParticle& p) const
{
    const CEffect* effect = GetParticleSystem() ? GetParticleSystem()->GetEffect() : nullptr;
    const CPSSound* sound = effect ? effect->GetSounds().FindValue(m_nSoundId) : nullptr;
    const int32_t k = sound ? sound->GetSoundIds().GetCount() : 0;
    // Also protects the modulo below from a count of zero.
    if (k <= 0)
        return kNoSound;
    // With three ids a choice of 0.5 scales to 1.5 and picks index 1, while 1.0 scales to 3 and
    // wraps to index 0. Negative choices count as 0, and the limit of 1e9 keeps the integer
    // conversion in range.
    const double scaled = static_cast<double>(k) * std::max(p.fSoundChoice, 0.0f);
    // A choice that is not finite picks the first file.
    const int64_t index = std::isfinite(scaled) ? static_cast<int64_t>(std::min(scaled, 1e9)) % k : 0;
    return sound->GetSoundIds()[static_cast<int32_t>(index)];
}

void CEmitterSound::StartSound(const SSoundParticle& p, const SPSInstance& instance) const
{
    const uint32_t id = ChooseSound(p);
    // A refused file name keeps its place with id 0: it plays nothing.
    if (id == 0)
        return;
    D3DXMATRIX t;
    GetRenderWorld(instance, t);
    const D3DXVECTOR3 position = EmitterKind::TransformPoint(p.vPosition, t);
    // The length of the transformed z axis serves as the scale of the world matrix. At a scale of
    // 2, distances of 3 and 10 are sent as 6 and 20.
    const D3DXVECTOR3 unit = EmitterKind::TransformNormal(D3DXVECTOR3(0.0f, 0.0f, 1.0f), t);
    const float g = D3DXVec3Length(&unit);
    const float nearest = p.fMinDistance * g;
    const float farthest = p.fMaxDistance * g;
    if (!EmitterKind::IsFinite(position) || !std::isfinite(nearest) || !std::isfinite(farthest) ||
        !std::isfinite(p.fVolume))
        return;
    PostToGameCore(new CCTID_MC_PlayParticleSound(instance.nId, p.nSoundId, static_cast<int32_t>(id), m_bKeepAlive,
                                                  position, nearest, farthest, p.fVolume));
}

void CEmitterSound::OnInstanceAdded(SPSInstance& instance)
{
    // Particles whose bNew is already cleared would be passed over by EndPrepare, so a newly added
    // instance has to start them here.
    for (const SSoundParticle* p : m_particles)
        StartSound(*p, instance);
}

void CEmitterSound::OnInstanceRemoved(SPSInstance& instance)
{
    // Names this instance only; the particles live on and keep sounding at the others.
    for (const SSoundParticle* p : m_particles)
        PostSoundStop(instance.nId, p->nSoundId);
}

void CEmitterSound::EndPrepare(InstanceMap& instances)
{
    if (m_particles.IsEmpty())
        return;
    for (const auto& [id, instance] : instances)
        for (const SSoundParticle* p : m_particles)
            if (p->bNew)
                StartSound(*p, instance);
    // Cleared in a separate loop because every instance must see the flag first. It is cleared
    // even with no instances; one that arrives later starts the sound through OnInstanceAdded.
    for (SSoundParticle* p : m_particles)
        p->bNew = false;
}

void CEmitterSound::PrepareRender(SPSInstance& instance)
{
    if (m_particles.IsEmpty())
        return;
    s_fRefreshClock += m_fFrameTime;
    int32_t fade = 0;
    switch (m_nUpdateRate)
    {
    case PS_SOUND_UPDATE_1SEC:
    case PS_SOUND_UPDATE_02SEC: {
        const float period = m_nUpdateRate == PS_SOUND_UPDATE_1SEC ? kRefreshSlow : kRefreshFast;
        if (!(s_fRefreshClock > period))
            return;
        s_fRefreshClock = 0.0f;
        // The fade lasts as long as the period, so the volume glides towards its new value instead
        // of jumping at each refresh.
        fade = static_cast<int32_t>(period);
        break;
    }
    case PS_SOUND_UPDATE_REALTIME:
        s_fRefreshClock = 0.0f;
        // Clamping before the cast keeps the conversion to int32_t defined; a frame time that is
        // not finite gives no fade.
        fade = std::isfinite(m_fFrameTime) ? static_cast<int32_t>(std::clamp(m_fFrameTime, 0.0f, 1e6f)) : 0;
        break;
    // PS_SOUND_UPDATE_NEVER, the default, ends here: such a sound keeps the position and volume it
    // started with.
    default:
        return;
    }
    D3DXMATRIX t;
    GetRenderWorld(instance, t);
    for (const SSoundParticle* p : m_particles)
    {
        // Not started yet; EndPrepare will send its position and volume with the start command.
        if (p->bNew)
            continue;
        const D3DXVECTOR3 position = EmitterKind::TransformPoint(p->vPosition, t);
        const float volume = p->fVolume * instance.fFadeFactor;
        // Position and volume are tested separately, so a bad value in one does not hold back the
        // other.
        if (EmitterKind::IsFinite(position))
            PostToGameCore(new CCTID_MC_SetParticleSoundPosition(instance.nId, p->nSoundId, position));
        if (std::isfinite(volume))
            PostToGameCore(new CCTID_MC_SetParticleSoundVolume(instance.nId, p->nSoundId, volume, fade));
    }
}

void CEmitterSound::DebugDraw(SPSInstance& instance)
{
    CEmitterBase::DebugDraw(instance);
    CRenderCore* core = CRenderCore::PeekInstance();
    const uint32_t count = m_particles.GetCount();
    if (!core || count == 0)
        return;
    D3DXMATRIX t;
    GetRenderWorld(instance, t);
    // The sound's lines wait in the render core's pending list for its next frame.
    core->AddHeldPrimitive(
        EmitterKind::MakeCrosses(count, t, kDebugColor, [this](uint32_t i, D3DXVECTOR3& point, float& size) {
            // Draws each cross at the size of the far distance, which makes the range of the sound
            // visible.
            point = m_particles[i]->vPosition;
            size = m_particles[i]->fMaxDistance;
        }));
}
