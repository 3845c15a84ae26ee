#include "render/effects/CEmitterBase.h"

#include "foundation/GameUnbuilt.h"
#include "render/effects/CEffectManager.h"

#include <atomic>
#include <cfloat>

namespace
{

std::atomic<int32_t> g_nEmitterSequence{0};

} // namespace

CEmitterBase::CEmitterBase(CParticleSystem* system)
    : m_pSystem(system), m_nSequence(g_nEmitterSequence.fetch_add(kSequenceStep) + kSequenceStep)
{
    D3DXMatrixIdentity(&mBirth);
}

CEmitterBase::~CEmitterBase() = default;

CEmitterBase* CEmitterBase::Create(CParticleSystem* /*system*/, const CPSNode* node)
{
    if (node == nullptr || !node->IsKind(PSNODE_EMITTER))
        return nullptr;
    // The emitter kinds come with their own simulation and drawing; until
    // then no description becomes an emitter.
    GameLeastForm("CEmitterBase::Create");
    return nullptr;
}

void CEmitterBase::Start()
{
    m_fTime = 0.0f;
    m_fPhaseFraction = 0.0f;
    m_fSpawnAccumulator = kStartAccumulator;
    m_bRunning = true;
}

void CEmitterBase::Stop()
{
    m_bRunning = false;
    m_bKeepAlive = false;
}

bool CEmitterBase::IsFinished() const
{
    return m_fTime > m_fEndTime;
}

void CEmitterBase::OnInstanceAdded(SPSInstance& /*instance*/) {}

void CEmitterBase::OnInstanceRemoved(SPSInstance& /*instance*/) {}

void CEmitterBase::EndPrepare(InstanceMap& /*instances*/) {}

void CEmitterBase::PrepareRender(SPSInstance& /*instance*/) {}

void CEmitterBase::Render(SPSInstance& /*instance*/, int32_t /*pass*/) {}

void CEmitterBase::DebugDraw(SPSInstance& /*instance*/)
{
    GameUnbuilt("CEmitterBase::DebugDraw");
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
    m_nRandomCursor = data.m_nRandomSeed;
    const int32_t keys = m_TimerKeys.GetCount();
    m_fEndTime = keys > 0 && m_TimerKeys[keys - 1].nKind == 1 ? m_TimerKeys[keys - 1].fTime : FLT_MAX;
}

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
        m_bSpawning = m_TimerKeys[0].nKind == 0;
    }
    else if (t >= m_TimerKeys[n - 1].fTime)
    {
        if (m_TimerKeys[n - 1].nKind == 0)
        {
            m_bSpawning = true;
            m_fPhaseFraction = 1.0f;
        }
    }
    else
    {
        for (int32_t i = 0; i + 1 < n; ++i)
        {
            const SEmitterTimerKey& key = m_TimerKeys[i];
            const SEmitterTimerKey& next = m_TimerKeys[i + 1];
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
    if (!m_bSpawning)
        m_fSpawnAccumulator = static_cast<float>(m_nParticlesPerStep) + 0.001f;
}
