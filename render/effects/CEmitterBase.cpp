/*
 * Builds emitters from their descriptions and carries the timing, spawning and placement
 * arithmetic that the kinds build their updates on. Create picks the class for a node and
 * InitFromData copies the settings; Start then arms the timeline. In a frame, BeginKindUpdate
 * advances the random cursor, the timeline and the velocity in that order, and its result tells
 * the kind whether to call ComputeSpawnCount and give birth to particles. The phase fraction,
 * spawn accumulator, displacement and random cursor are shared state that these steps hand on to
 * one another, so calling them out of order uses last frame's values.
 */
#include "render/effects/CEmitterBase.h"

#include "app/core/C2PrimitiveRenderData.h"
#include "foundation/TransformMath.h"
#include "render/deferred/CPrimitiveQueue.h"
#include "render/device/core/CRenderCore.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEffectManager.h"
#include "render/effects/CEmitterBB.h"
#include "render/effects/CEmitterChain.h"
#include "render/effects/CEmitterEmitter.h"
#include "render/effects/CEmitterLight.h"
#include "render/effects/CEmitterLightning.h"
#include "render/effects/CEmitterSound.h"
#include "render/effects/CEmitterStripe.h"
#include "render/effects/CEmitterWind.h"
#include "render/effects/CEmitterKindData.h"
#include "render/effects/CEmitterMesh.h"
#include "render/effects/CGeneratorBase.h"
#include "render/effects/CParams.h"
#include "render/effects/EmitterKindShared.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{

// The first emitter gets 32 and the next 64. The add is atomic, so emitters created on different
// threads still get different numbers.
std::atomic<int32_t> g_nEmitterSequence{0};

// The emitter of a kind, initialised from its description.
template <class Emitter, class Data> CEmitterBase* MakeEmitter(CParticleSystem* system, const CPSNode& node)
{
    auto* emitter = new Emitter(system);
    // The cast is unchecked, so the caller must have matched Data to the node's kind. InitFromData
    // is called on the concrete type because a kind may hide the base version with its own, as the
    // chain does.
    emitter->InitFromData(static_cast<const Data&>(node));
    return emitter;
}

// The world-space line list of the debug primitive queue.
constexpr int32_t kMarkerLineList = 5;
constexpr float kMarkerHalfSize = 10.0f;

// Maps 0..1 to a colour byte, rounding to nearest: 0.25 gives 63.75 and so 64. The clamp comes
// before the cast because converting an out-of-range float to a byte is undefined.
uint8_t MarkerChannel(float value)
{
    return static_cast<uint8_t>(std::clamp(std::round(value * 255.0f), 0.0f, 255.0f));
}

} // namespace

CEmitterBase::CEmitterBase(CParticleSystem* system)
    : m_pSystem(system), m_nSequence(g_nEmitterSequence.fetch_add(kSequenceStep) + kSequenceStep)
{
    // A default-constructed D3DXMATRIX holds indeterminate values, so the birth transform needs an
    // explicit start value.
    D3DXMatrixIdentity(&mBirth);
}

CEmitterBase::~CEmitterBase() = default;

// The kind is tested before any cast, and each case pairs an emitter class with its own data
// class. A new kind needs a case here, otherwise it ends in the default and yields null. The
// emitter is allocated with new and handed to the caller, not yet started.
CEmitterBase* CEmitterBase::Create(CParticleSystem* system, const CPSNode* node)
{
    if (node == nullptr || !node->IsKind(PSNODE_EMITTER))
        return nullptr;
    switch (node->GetKind())
    {
    case PSNODE_EMITTER_BB: {
        auto* emitter = new CEmitterBB(system);
        emitter->InitFromData(static_cast<const CEmitterBBData&>(*node));
        return emitter;
    }
    case PSNODE_EMITTER_MESH: {
        auto* emitter = new CEmitterMesh(system);
        emitter->InitFromData(static_cast<const CEmitterMeshData&>(*node));
        return emitter;
    }
    case PSNODE_EMITTER_EMITTER:
        return MakeEmitter<CEmitterEmitter, CEmitterEmitterData>(system, *node);
    case PSNODE_EMITTER_LIGHT:
        return MakeEmitter<CEmitterLight, CEmitterLightData>(system, *node);
    case PSNODE_EMITTER_STRIPE:
        return MakeEmitter<CEmitterStripe, CEmitterStripeData>(system, *node);
    case PSNODE_EMITTER_LIGHTNING:
        return MakeEmitter<CEmitterLightning, CEmitterLightningData>(system, *node);
    case PSNODE_EMITTER_WIND:
        return MakeEmitter<CEmitterWind, CEmitterWindData>(system, *node);
    case PSNODE_EMITTER_SOUND:
        return MakeEmitter<CEmitterSound, CEmitterSoundData>(system, *node);
    case PSNODE_EMITTER_CHAIN:
        return MakeEmitter<CEmitterChain, CEmitterChainData>(system, *node);
    default:
        return nullptr;
    }
}

// Rewinds the timeline and refills the accumulator. The random cursor is left alone, so a
// restarted emitter goes on from where its sequence stood instead of repeating it from the seed.
void CEmitterBase::Start()
{
    m_fTime = 0.0f;
    m_fPhaseFraction = 0.0f;
    m_fSpawnAccumulator = kStartAccumulator;
    m_bRunning = true;
}

// Leaves the spawning flag as the last timing step set it, which is why BeginKindUpdate tests the
// running flag as well.
void CEmitterBase::Stop()
{
    m_bRunning = false;
    m_bKeepAlive = false;
}

bool CEmitterBase::IsFinished() const
{
    // The comparison is strict: at exactly the end time the emitter is not finished yet. With an
    // end time of FLT_MAX this stays false for ordinary times.
    return m_fTime > m_fEndTime;
}

void CEmitterBase::OnInstanceAdded(SPSInstance& /*instance*/) {}

void CEmitterBase::OnInstanceRemoved(SPSInstance& /*instance*/) {}

void CEmitterBase::EndPrepare(InstanceMap& /*instances*/) {}

void CEmitterBase::PrepareRender(SPSInstance& /*instance*/) {}

void CEmitterBase::Render(SPSInstance& /*instance*/, int32_t /*pass*/) {}

void CEmitterBase::DebugDraw(SPSInstance& instance)
{
    const CRenderCore* core = CRenderCore::PeekInstance();
    CPrimitiveQueue* queue = core ? core->GetPrimitiveQueue() : nullptr;
    if (!queue)
        return;
    const D3DXVECTOR3 origin(0.0f, 0.0f, 0.0f);
    D3DXVECTOR3 inEmitter, position;
    // The emitter's origin goes through its own world matrix and then the instance's, whatever the
    // simulation space, so the marker shows the emitter and not its particles.
    D3DXVec3TransformCoord(&inEmitter, &origin, &m_mWorld);
    D3DXVec3TransformCoord(&position, &inEmitter, &instance.mWorld);
    // The four body diagonals of the cube around the emitter.
    const float h = kMarkerHalfSize;
    // Points are taken in pairs, each pair being two opposite corners: (10, 10, -10) with (-10,
    // -10, 10), and so on. Eight points make the 4 lines passed to the queue below.
    const D3DXVECTOR3 ends[8] = {
        {h, h, -h}, {-h, -h, h}, {-h, h, h}, {h, -h, -h}, {h, -h, h}, {-h, h, -h}, {h, h, h}, {-h, -h, -h},
    };
    auto* block = new uint8_t[sizeof(ends)];
    D3DXVECTOR3 points[8];
    for (int32_t i = 0; i < 8; ++i)
        points[i] = position + ends[i];
    std::memcpy(block, points, sizeof(points));
    // Half-transparent, fading from red to green as the phase runs. A fraction of 0.25 gives red
    // 191 and green 64, so 0x80BF4000; outside an emitting phase the fraction is 0 and the marker
    // is pure red.
    const uint32_t colour = 0x80000000u | static_cast<uint32_t>(MarkerChannel(1.0f - m_fPhaseFraction)) << 16 |
                            static_cast<uint32_t>(MarkerChannel(m_fPhaseFraction)) << 8;
    queue->Add(new C2PrimitiveRenderData(kMarkerLineList, block, 4, colour, 0, nullptr));
}

void CEmitterBase::Update(CParticleSystem* /*system*/, const D3DXMATRIX& /*target*/)
{
    // The cursor walks the word table from the description's seed, so a new
    // emitter always draws the same sequence.
    m_nRandomCursor = CEffectManager::GetInstance()->GetRandomWord(m_nRandomCursor);
}

void CEmitterBase::InitFromData(const CEmitterBaseData& data)
{
    m_fMinLifetime = data.m_fMinLifetime;
    m_fMaxLifetime = data.m_fMaxLifetime;
    m_nMaxParticles = data.m_nMaxParticles;
    m_nMaxParticlesLow = data.m_nMaxParticlesLow;
    m_fSpawnRate = data.m_fSpawnRate;
    m_fSpawnRateLow = data.m_fSpawnRateLow;
    m_nParticlesPerStep = data.m_nParticlesPerStep;
    m_nParticlesPerStepLow = data.m_nParticlesPerStepLow;
    m_nSortMode = data.m_nSortMode;
    m_nSimulationSpace = data.m_nSimulationSpace;
    m_bKeepAlive = data.m_bKeepAlive;
    m_bTwoGenerators = data.m_bTwoGenerators;
    m_fSpawnPerUnit = data.m_fSpawnPerUnit;
    m_fSpawnPerUnitLow = data.m_fSpawnPerUnitLow;
    m_fSpeedToLifetime = data.m_fSpeedToLifetime;
    m_fFurtherFactor = data.m_fFurtherFactor;
    m_fLowAlphaFactor = data.m_fLowAlphaFactor;
    m_fLowSizeFactor = data.m_fLowSizeFactor;
    for (int32_t phase = 0; phase < kPhaseCount; ++phase)
    {
        m_LoopStart[phase] = data.m_LoopStart[phase];
        m_LoopEnd[phase] = data.m_LoopEnd[phase];
        m_ParamsIds[phase] = data.m_ParamsIds[phase];
    }
    m_nGeneratorId = data.m_nGeneratorId;
    m_nSecondGeneratorId = data.m_nSecondGeneratorId;
    m_TimerKeys = data.m_TimerKeys;
    // The cursor starts at the description's seed, so emitters made from one description begin
    // with the same random sequence.
    m_nRandomCursor = data.m_nRandomSeed;
    const int32_t keys = m_TimerKeys.GetCount();
    // An end exists only when the last stored key has kind 1: keys (0, 0 ms) and (1, 2000 ms) end
    // at 2000. An empty timeline, or one whose last key has another kind, gets FLT_MAX and runs
    // on.
    m_fEndTime = keys > 0 && m_TimerKeys[keys - 1].nKind == 1 ? m_TimerKeys[keys - 1].fTime : FLT_MAX;
}

// Moves the time on and finds the key in force. With no keys the emitter spawns throughout with
// fraction 0. Keys of kind 0 at 0 and kind 1 at 2000 give spawning with fraction 0.25 at time 500,
// and no spawning from 2000 on.
void CEmitterBase::UpdateTiming()
{
    const float t = m_fTime + m_fFrameTime;
    m_fTime = t;
    m_bSpawning = false;
    m_fPhaseFraction = 0.0f;
    const int32_t n = m_TimerKeys.GetCount();
    if (n == 0)
    {
        m_bSpawning = true;
    }
    else if (n == 1 || t < m_TimerKeys[0].fTime)
    {
        // A single key decides by its kind alone, whatever its time, and before the first key that
        // key's kind already applies. The fraction stays 0 because there is no interval to
        // measure.
        m_bSpawning = m_TimerKeys[0].nKind == 0;
    }
    else if (t >= m_TimerKeys[n - 1].fTime)
    {
        if (m_TimerKeys[n - 1].nKind == 0)
        {
            m_bSpawning = true;
            // A timeline that ends on an emitting key keeps spawning, with the fraction held at
            // its final value.
            m_fPhaseFraction = 1.0f;
        }
    }
    else
    {
        for (int32_t i = 0; i + 1 < n; ++i)
        {
            const SEmitterTimerKey& key = m_TimerKeys[i];
            const SEmitterTimerKey& next = m_TimerKeys[i + 1];
            // The interval is half open, so a time that falls on a key belongs to the interval
            // that key starts. Two keys with equal times can't match, which also keeps the
            // division below from having a zero divisor.
            if (key.fTime <= t && t < next.fTime)
            {
                if (key.nKind == 0)
                {
                    m_bSpawning = true;
                    m_fPhaseFraction = (t - key.fTime) / (next.fTime - key.fTime);
                }
                break;
            }
        }
    }
    // While emission is off the accumulator is held at a fixed value, so idle time builds up no
    // backlog and whole steps are ready when emission resumes. With 1 particle per step this
    // equals the start value of 1.001.
    if (!m_bSpawning)
        m_fSpawnAccumulator = static_cast<float>(m_nParticlesPerStep) + 0.001f;
}

bool CEmitterBase::IsHighDetail()
{
    const CRenderCore* core = CRenderCore::PeekInstance();
    return !core || core->GetOptions().HighEffects;
}

bool CEmitterBase::IsHDR()
{
    const CRenderCore* core = CRenderCore::PeekInstance();
    return !core || core->GetOptions().HDR;
}

void CEmitterBase::UpdateVelocity()
{
    const D3DXMATRIX& now = m_nSimulationSpace == 1 ? m_mWorld : m_mLocal;
    const D3DXMATRIX& before = m_nSimulationSpace == 1 ? m_mPrevWorld : m_mPrevLocal;
    // Elements _41 to _43 are the translation row, so turning or scaling in place gives no
    // displacement. The previous matrices must have been saved before this frame's were set, or
    // the difference is wrong.
    m_vDisplacement = D3DXVECTOR3(now._41 - before._41, now._42 - before._42, now._43 - before._43);
    // A paused frame has no time to divide by: the emitter stands still.
    if (m_fFrameTime != 0.0f)
        m_vVelocity = m_vDisplacement / m_fFrameTime;
    else
        m_vVelocity = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}

// Adds rate times frame time and the movement share to the kept fraction, then spends the whole
// steps. Rate 0.05, frame time 40 and a fraction of 0.5 give 2.5: 2 steps, with 0.5 kept. At 3 per
// step that is 6 particles, but with 96 of 100 alive only 4 are returned, and the other 2 are
// dropped, not deferred.
int32_t CEmitterBase::ComputeSpawnCount(float rate, int32_t perStep, int32_t maximum, float perUnit, int32_t alive)
{
    float a = rate * m_fFrameTime + m_fSpawnAccumulator;
    a = perUnit * D3DXVec3Length(&m_vDisplacement) + a;
    // The accumulator carries over from frame to frame, so a NaN or infinity let through once
    // would spoil each later count.
    if (!std::isfinite(a) || a < 0.0f)
        a = 0.0f;
    const float steps = std::floor(a);
    m_fSpawnAccumulator = a - steps;
    // The subtraction is done in 64 bits so that extreme limits can't overflow, and a population
    // already over the maximum gives 0 instead of a negative count.
    const int64_t room = std::max<int64_t>(static_cast<int64_t>(maximum) - alive, 0);
    // The wanted count is capped before it becomes an integer.
    const double wanted = static_cast<double>(steps) * std::max(perStep, 0);
    return static_cast<int32_t>(std::min<double>(wanted, static_cast<double>(room)));
}

bool CEmitterBase::BeginKindUpdate(CParticleSystem* system, const D3DXMATRIX& target)
{
    // The qualified name bypasses virtual dispatch. A plain Update call would land in the kind's
    // override, which calls this method again and would recurse without end.
    CEmitterBase::Update(system, target);
    if (m_bRunning)
        UpdateTiming();
    // Runs for stopped emitters too, so the velocity stays current while no particles are being
    // born.
    UpdateVelocity();
    return m_bSpawning && m_bRunning;
}

const CPSBillboard* CEmitterBase::FindBillboard(uint32_t id) const
{
    const CEffect* effect = m_pSystem ? m_pSystem->GetEffect() : nullptr;
    return effect ? effect->GetBillboards().FindValue(id) : nullptr;
}

void CEmitterBase::GetRenderWorld(const SPSInstance& instance, D3DXMATRIX& out) const
{
    // In space 1 BirthParticle has already taken the positions into the world, so multiplying by
    // the emitter's world matrix would apply it twice.
    if (m_nSimulationSpace == 1)
        out = instance.mWorld;
    else
        D3DXMatrixMultiply(&out, &m_mWorld, &instance.mWorld);
}

CGeneratorBase* CEmitterBase::FindGenerator(uint32_t id) const
{
    const CEffect* effect = m_pSystem ? m_pSystem->GetEffect() : nullptr;
    // An id of 0 stands for no generator and skips the lookup.
    return effect && id != 0 ? effect->GetGenerators().FindValue(id) : nullptr;
}

void CEmitterBase::GenerateEnds(CGeneratorBase& first, CGeneratorBase* second, const D3DXMATRIX& target,
                               D3DXVECTOR3& start, D3DXVECTOR3& end)
{
    // The fallback generator is still asked for a point in the second role and still placed at the
    // target, so the two ends can differ.
    if (!second)
        second = &first;
    D3DXMATRIX ta, tb;
    first.GetTransform(ta, m_fPhaseFraction);
    second->GetTransform(tb, m_fPhaseFraction);
    // With row vectors the left matrix applies first: the point goes through the generator's
    // transform, then the target's. The end point therefore doesn't pass through the emitter's
    // world matrix, while the start point does in space 1.
    tb = tb * target;
    first.Generate(start, this, true);
    start = EmitterKind::TransformPoint(start, ta);
    if (m_nSimulationSpace == 1)
        start = EmitterKind::TransformPoint(start, m_mWorld);
    second->Generate(end, this, false);
    end = EmitterKind::TransformPoint(end, tb);
}

bool CEmitterBase::TwoGeneratorScale(const D3DXMATRIX& target, float& q, D3DXVECTOR3& towards)
{
    // Both outputs get their neutral values first, so a caller may use them even when the result
    // is false.
    q = 1.0f;
    towards = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    CGeneratorBase* first = m_bTwoGenerators ? FindGenerator(m_nGeneratorId) : nullptr;
    CGeneratorBase* second = m_bTwoGenerators ? FindGenerator(m_nSecondGeneratorId) : nullptr;
    if (!first || !second)
        return false;
    D3DXMATRIX ta, tb;
    first->GetTransform(ta, m_fPhaseFraction);
    second->GetTransform(tb, m_fPhaseFraction);
    ta = ta * target;
    tb = tb * target;
    D3DXVECTOR3 a, b;
    first->GenerateAt(a, m_fPhaseFraction, this, true);
    second->GenerateAt(b, m_fPhaseFraction, this, false);
    a = EmitterKind::TransformPoint(a, ta);
    if (m_nSimulationSpace == 1)
        a = EmitterKind::TransformPoint(a, m_mWorld);
    towards = EmitterKind::TransformPoint(b, tb);
    const D3DXVECTOR3 between = towards - a;
    // A distance of 250 gives 2.5, and the cap takes hold from a distance of 100000.
    q = std::min(kTwoGeneratorScale * D3DXVec3Length(&between), kMaxTwoGeneratorScale);
    // With NaN as its first argument std::min returns that NaN, so the cap doesn't catch it and it
    // needs its own test.
    if (std::isnan(q))
        q = 0.0f;
    return true;
}

CParams* CEmitterBase::FindCurrentParams() const
{
    const CEffect* effect = m_pSystem ? m_pSystem->GetEffect() : nullptr;
    if (!effect)
        return nullptr;
    const int32_t phase = m_pSystem->GetPhase();
    const auto& sets = effect->GetParameterSets();
    // A phase outside 0..2 reads slot 0, which keeps the array index in range. A valid phase whose
    // set isn't found falls through to the set of phase 0 below.
    if (CParams* params = sets.FindValue(m_ParamsIds[phase >= 0 && phase < kPhaseCount ? phase : 0]))
        return params;
    return sets.FindValue(m_ParamsIds[0]);
}

// Spreads the births of one frame over that frame. With 4 births and a frame time of 40, particle
// 1 has k = 0.25 and ends with age -10, which the later ageing step turns into 30. The caller must
// write c back itself if the advance is to last.
void CEmitterBase::BirthParticle(SEmitterBirth& out, int32_t index, int32_t count, uint16_t& c,
                                 CGeneratorBase& generator, const D3DXMATRIX& generatorTransform)
{
    const CEffectManager* manager = CEffectManager::GetInstance();
    const float k = count > 0 ? static_cast<float>(index) / static_cast<float>(count) : 0.0f;
    out.fLifetime = m_fMinLifetime + (m_fMaxLifetime - m_fMinLifetime) * manager->GetRandomFloat(c);
    // The lifetime uses word c and the particle's cursor word c + 1, hence the advance by 2. The
    // casts make the cursor wrap at 65536.
    out.nCursor = manager->GetRandomWord(static_cast<uint16_t>(c + 1));
    c = static_cast<uint16_t>(c + 2);
    out.fAge = (1.0f - k) * m_fFrameTime;
    // Faster emitters leave shorter trails: the speed per 33.3 ms shortens the life.
    const float speed = D3DXVec3Length(&m_vVelocity) * 33.3333f;
    // A speed of 0.03 units per ms becomes about 1.0; with a factor of 7 the divisor is 8, so a
    // life of 8000 shrinks to 1000. An emitter at rest divides by 1.
    out.fLifetime /= speed * m_fSpeedToLifetime + 1.0f;
    D3DXVECTOR3 point;
    generator.Generate(point, this, true);
    D3DXVec3TransformCoord(&out.vPosition, &point, &generatorTransform);
    // Blends last frame's world matrix with the current one, so a fast emitter leaves its
    // particles along its path instead of in one clump per frame.
    BlendTransforms(&out.mBirth, &m_mPrevWorld, &m_mWorld, k, false);
    if (m_nSimulationSpace == 1)
    {
        const D3DXVECTOR3 local = out.vPosition;
        D3DXVec3TransformCoord(&out.vPosition, &local, &out.mBirth);
    }
    out.vInheritedVelocity = m_vVelocity + (m_vPrevVelocity - m_vVelocity) * k;
    // The ageing step of this frame adds the frame time back.
    out.fAge -= m_fFrameTime;
}
