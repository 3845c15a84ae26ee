#pragma once
// What every emitter description holds: generators, parameter sets per phase,
// lifetimes, spawn settings in a high- and a low-detail variant, and the
// emission timeline.
#include "render/effects/CPSNode.h"

#include <cstdint>

// One key of an emitter's timeline: from its time on the emitter emits (kind 0)
// or stops emitting (any other kind). Keys stay in stored order.
struct SEmitterTimerKey
{
    int32_t nKind = 0;
    float fTime = 0.0f;
};
static_assert(sizeof(SEmitterTimerKey) == 8);

class CEmitterBaseData : public CPSNode
{
public:
    // The record's format changes, each the first version that holds the field.
    static constexpr uint32_t kVersionMovementSpawn = 396;
    static constexpr uint32_t kVersionSecondGenerator = 510;
    static constexpr uint32_t kVersionPhaseParams = 587;
    static constexpr uint32_t kVersionLoopRanges = 618;
    static constexpr uint32_t kVersionTwoGeneratorFlag = 640;
    static constexpr uint32_t kVersionLowDetail = 652;
    static constexpr uint32_t kVersionRandomSeed = 684;

    static constexpr int32_t kPhaseCount = 3;

    CEmitterBaseData(int32_t kind, CEffect* owner);

    // The base record and the emitter fields; the kinds add theirs after it.
    bool Serialize(C2Archive& archive) override;
    bool IsValid() const override;

    // Older records have no low-detail settings: they are worked out from the
    // high-detail ones.
    void DeriveLowDetail();

    uint32_t m_nGeneratorId = 0;
    uint32_t m_nSecondGeneratorId = 0;
    uint32_t m_ParamsIds[kPhaseCount] = {0, 0, 0};
    float m_fMinLifetime = 5000.0f;
    float m_fMaxLifetime = 10000.0f;
    int32_t m_nMaxParticles = 200;
    int32_t m_nMaxParticlesLow = 120;
    float m_fSpawnRate = 0.001f;
    float m_fSpawnRateLow = 0.0007f;
    int32_t m_nParticlesPerStep = 1;
    int32_t m_nParticlesPerStepLow = 1;
    int32_t m_nSortMode = 0;
    int32_t m_nSimulationSpace = 0;
    bool m_bTwoGenerators = false;
    bool m_bKeepAlive = false;
    A2Array<SEmitterTimerKey> m_TimerKeys;
    float m_fSpawnPerUnit = 0.0f;
    float m_fSpawnPerUnitLow = 0.0f;
    float m_fSpeedToLifetime = 7.0f;
    // Stored and copied into the emitter; no emitter kind reads it.
    float m_fFurtherFactor = 3.0f;
    float m_LoopStart[kPhaseCount] = {0.0f, 0.0f, 0.0f};
    float m_LoopEnd[kPhaseCount] = {1.0f, 1.0f, 1.0f};
    float m_fLowAlphaFactor = 1.3f;
    float m_fLowSizeFactor = 1.2f;
    uint16_t m_nRandomSeed;
};
