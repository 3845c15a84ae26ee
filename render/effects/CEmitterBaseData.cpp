/*
 * Reads, writes and checks the settings shared by the emitter descriptions. One Serialize routine
 * serves both directions, with the archive's version deciding which fields are present. Records
 * too old to hold low-detail settings get them from DeriveLowDetail once the high-detail values
 * are loaded. IsValid then tells whether the references and counts are enough to emit with.
 */
#include "render/effects/CEmitterBaseData.h"

#include "foundation/C2Archive.h"
#include "platform/Random.h"
#include "render/effects/EffectRecordIO.h"

// The remainder gives a seed from 0 to 65534. A record from before the seed was stored keeps this
// random value after loading.
CEmitterBaseData::CEmitterBaseData(int32_t kind, CEffect* owner)
    : CPSNode(kind, owner), m_nRandomSeed(static_cast<uint16_t>(platform::NextRandom() % 65535))
{
}

using effectio::Flag;
using effectio::Value;

// The order of the calls is the record layout, so moving or inserting one without a new version
// test breaks existing files. Fields the version lacks keep the values they had before the call,
// normally the defaults.
bool CEmitterBaseData::Serialize(C2Archive& archive)
{
    SerializeBase(archive);
    const uint32_t version = archive.GetVersion();
    Value(archive, m_nGeneratorId);
    if (version >= kVersionSecondGenerator)
        Value(archive, m_nSecondGeneratorId);
    Value(archive, m_ParamsIds[0]);
    if (version >= kVersionPhaseParams)
    {
        Value(archive, m_ParamsIds[1]);
        Value(archive, m_ParamsIds[2]);
    }
    Value(archive, m_fMinLifetime);
    Value(archive, m_fMaxLifetime);
    Value(archive, m_nMaxParticles);
    Value(archive, m_fSpawnRate);
    Value(archive, m_nParticlesPerStep);
    Value(archive, m_nSortMode);
    Value(archive, m_nSimulationSpace);
    Flag(archive, m_bKeepAlive);
    if (version >= kVersionTwoGeneratorFlag)
        Flag(archive, m_bTwoGenerators);
    if (version >= kVersionMovementSpawn)
    {
        Value(archive, m_fSpawnPerUnit);
        Value(archive, m_fSpeedToLifetime);
        Value(archive, m_fFurtherFactor);
    }

    if (archive.IsStoring())
    {
        archive.WriteInt32(m_TimerKeys.GetCount());
        for (const SEmitterTimerKey& key : m_TimerKeys)
        {
            archive.WriteInt32(key.nKind);
            archive.WriteFloat(key.fTime);
        }
    }
    else
    {
        // Emptied first so that loading into a used description replaces its keys instead of
        // appending to them.
        m_TimerKeys.Clear();
        int32_t count = 0;
        archive.ReadInt32(count);
        // The count is checked against the archive before the loop, so a damaged count can't cause
        // a huge run of additions. Marking the overrun lets the caller see the failure on the
        // archive as well.
        if (archive.HasOverrun() || !archive.CanRead(count, sizeof(SEmitterTimerKey)))
        {
            archive.SetOverrun();
            return false;
        }
        for (int32_t i = 0; i < count; ++i)
        {
            SEmitterTimerKey key;
            archive.ReadInt32(key.nKind);
            archive.ReadFloat(key.fTime);
            m_TimerKeys.Add(key);
        }
    }

    if (version >= kVersionLoopRanges)
    {
        for (int32_t phase = 0; phase < kPhaseCount; ++phase)
        {
            Value(archive, m_LoopStart[phase]);
            Value(archive, m_LoopEnd[phase]);
        }
    }
    if (version >= kVersionLowDetail)
    {
        Value(archive, m_nMaxParticlesLow);
        Value(archive, m_fSpawnRateLow);
        Value(archive, m_nParticlesPerStepLow);
        Value(archive, m_fSpawnPerUnitLow);
        Value(archive, m_fLowAlphaFactor);
        Value(archive, m_fLowSizeFactor);
    }
    else if (!archive.IsStoring())
    {
        // Must follow the reads of the maximum, rate, per-step and movement values it works from.
        // When storing in an old version, nothing is derived or written.
        DeriveLowDetail();
    }
    if (version >= kVersionRandomSeed)
        Value(archive, m_nRandomSeed);
    return !archive.HasOverrun();
}

// Cuts each setting by a factor chosen by its size, so small emitters lose little. A maximum of 10
// stays 10, 45 becomes 31 (from 31.5) and 200 becomes 120.
void CEmitterBaseData::DeriveLowDetail()
{
    // Fewer particles for larger emitters; the products are truncated towards zero.
    const int32_t maximum = m_nMaxParticles;
    if (maximum <= 10)
        m_nMaxParticlesLow = maximum;
    else if (maximum <= 50)
        m_nMaxParticlesLow = static_cast<int32_t>(maximum * 0.7);
    else
        m_nMaxParticlesLow = static_cast<int32_t>(maximum * 0.6);
    if (maximum != 0 && m_nMaxParticlesLow <= 0)
        m_nMaxParticlesLow = 1;

    // The default rate of 0.001 lies in the middle band and becomes 0.0007.
    if (m_fSpawnRate > 0.003f)
        m_fSpawnRateLow = static_cast<float>(m_fSpawnRate * 0.6);
    else if (m_fSpawnRate > 0.0008f)
        m_fSpawnRateLow = static_cast<float>(m_fSpawnRate * 0.7);
    else
        m_fSpawnRateLow = static_cast<float>(m_fSpawnRate * 0.9);

    const int32_t perStep = m_nParticlesPerStep;
    // Up to 5 per step nothing is cut; 15 gives 10 (from 10.5) and 16 gives 9 (from 9.6).
    if (perStep < 6)
        m_nParticlesPerStepLow = perStep;
    else if (perStep < 16)
        m_nParticlesPerStepLow = static_cast<int32_t>(perStep * 0.7);
    else
        m_nParticlesPerStepLow = static_cast<int32_t>(perStep * 0.6);
    if (perStep != 0 && m_nParticlesPerStepLow < 1)
        m_nParticlesPerStepLow = 1;

    m_fSpawnPerUnitLow = static_cast<float>(m_fSpawnPerUnit * 0.6);
    m_fLowAlphaFactor = 1.3f;
    m_fLowSizeFactor = 1.2f;
}

bool CEmitterBaseData::IsValid() const
{
    if (m_nGeneratorId == 0 || !IsNodeValid(m_nGeneratorId))
        return false;
    // Only phase 0 must have a parameter set, since the emitter falls back to it when another
    // phase's set is not found.
    if (m_ParamsIds[0] == 0 || !IsNodeValid(m_ParamsIds[0]))
        return false;
    if (m_nMaxParticles <= 0 || m_nParticlesPerStep <= 0)
        return false;
    // The second generator is checked only when the flag asks for it.
    return !m_bTwoGenerators || IsNodeValid(m_nSecondGeneratorId);
}
