/*
 * Builds, stores, loads and checks the descriptions of the emitter kinds. One Serialize serves
 * both directions, so the order of its calls is the record layout and must stay as it is. Fields
 * that came with later versions are guarded by the archive's version; on loading an older record
 * they keep the constructor's values. The IsValid methods add to the base check the nodes that a
 * kind cannot work without, while light and wind rely on the base alone.
 */
#include "render/effects/CEmitterKindData.h"

#include "render/effects/CResourceData.h"
#include "render/effects/EffectRecordIO.h"

using effectio::Flag;
using effectio::Value;

// ---- billboard ----

CEmitterBBData::CEmitterBBData(CEffect* owner) : CEmitterBaseData(PSNODE_EMITTER_BB, owner) {}

bool CEmitterBBData::Serialize(C2Archive& archive)
{
    if (!CEmitterBaseData::Serialize(archive))
        return false;
    Value(archive, m_nBillboardId);
    // The overrun test comes after the last value, so a record that ends too early is reported as
    // failed even though fields were already assigned.
    return !archive.HasOverrun();
}

bool CEmitterBBData::IsValid() const
{
    return CEmitterBaseData::IsValid() && IsNodeValid(m_nBillboardId);
}

// Leaves the mode alone if one is already chosen, if the id names no billboard node, or if that
// node has at most one texture. The kind check must precede the cast, since an id can name any
// kind of node.
void CEmitterBBData::ApplyStoreSortMode()
{
    if (m_nSortMode != 0)
        return;
    const CPSNode* node = FindNode(m_nBillboardId);
    if (node == nullptr || node->GetKind() != PSNODE_BILLBOARD)
        return;
    if (static_cast<const CPSBillboardData*>(node)->m_TextureNames.GetCount() > 1)
        m_nSortMode = kSortTextureFrame;
}

// ---- mesh ----

CEmitterMeshData::CEmitterMeshData(CEffect* owner) : CEmitterBaseData(PSNODE_EMITTER_MESH, owner) {}

bool CEmitterMeshData::Serialize(C2Archive& archive)
{
    if (!CEmitterBaseData::Serialize(archive))
        return false;
    Value(archive, m_nMeshId);
    return !archive.HasOverrun();
}

bool CEmitterMeshData::IsValid() const
{
    return CEmitterBaseData::IsValid() && IsNodeValid(m_nMeshId);
}

// ---- emitter of emitters ----

CEmitterEmitterData::CEmitterEmitterData(CEffect* owner) : CEmitterBaseData(PSNODE_EMITTER_EMITTER, owner) {}

bool CEmitterEmitterData::Serialize(C2Archive& archive)
{
    if (!CEmitterBaseData::Serialize(archive))
        return false;
    if (archive.GetVersion() < kVersionChildList)
    {
        // One child only; the others do not exist in such a record.
        if (!archive.IsStoring())
        {
            // Cleared only on loading, so that ids from an earlier state of the node do not
            // survive beside the single one read. When storing, the node keeps all its ids.
            for (uint32_t& id : m_ChildIds)
                id = 0;
        }
        Value(archive, m_ChildIds[0]);
        return !archive.HasOverrun();
    }
    return effectio::IdList(archive, m_ChildIds, kChildCount);
}

bool CEmitterEmitterData::IsValid() const
{
    if (!CEmitterBaseData::IsValid())
        return false;
    // One usable child is enough: {0, 12, 0, 0} is valid if node 12 is. Ids that are 0 count as
    // empty slots.
    for (uint32_t id : m_ChildIds)
    {
        if (id != 0 && IsNodeValid(id))
            return true;
    }
    return false;
}

// ---- light and wind: the base description alone ----

CEmitterLightData::CEmitterLightData(CEffect* owner) : CEmitterBaseData(PSNODE_EMITTER_LIGHT, owner) {}

CEmitterWindData::CEmitterWindData(CEffect* owner) : CEmitterBaseData(PSNODE_EMITTER_WIND, owner) {}

// ---- stripe ----

CEmitterStripeData::CEmitterStripeData(CEffect* owner) : CEmitterBaseData(PSNODE_EMITTER_STRIPE, owner)
{
    // Ribbons are left behind where the emitter was.
    m_nSimulationSpace = 1;
}

bool CEmitterStripeData::Serialize(C2Archive& archive)
{
    // Returns before touching the archive, because reading even the base here would consume bytes
    // that belong to whatever follows. The node keeps its constructor values and loading counts as
    // a success.
    if (archive.GetVersion() < kVersionEmitterRecord)
        return true; // such records hold nothing of the node, not even its name
    if (!CEmitterBaseData::Serialize(archive))
        return false;
    Value(archive, m_nBillboardId);
    return !archive.HasOverrun();
}

bool CEmitterStripeData::IsValid() const
{
    if (!CEmitterBaseData::IsValid() || !IsNodeValid(m_nBillboardId))
        return false;
    // The ribbon's cross-section is the segment of a spline generator.
    const CPSNode* generator = FindNode(m_nGeneratorId);
    // The kind is checked as well as the presence, because another sort of generator would have no
    // segment to sweep.
    return generator != nullptr && generator->GetKind() == PSNODE_GENERATOR_SPLINE;
}

// ---- lightning ----

CEmitterLightningData::CEmitterLightningData(CEffect* owner) : CEmitterBaseData(PSNODE_EMITTER_LIGHTNING, owner) {}

bool CEmitterLightningData::Serialize(C2Archive& archive)
{
    const uint32_t version = archive.GetVersion();
    if (version < kVersionEmitterRecord)
        return true; // such records hold nothing of the node, not even its name
    if (!CEmitterBaseData::Serialize(archive))
        return false;
    Value(archive, m_nBillboardId);
    // Steps over a value that has no field here, so that the archive stays in position. Version
    // 509 has this value, 510 has neither it nor the bolt style, and from 511 on the bolt style
    // follows the billboard id.
    if (version == kVersionExtraValue)
        effectio::Unused<uint32_t>(archive);
    if (version >= kVersionBoltStyle)
        Value(archive, m_nBoltStyle);
    return !archive.HasOverrun();
}

bool CEmitterLightningData::IsValid() const
{
    return CEmitterBaseData::IsValid() && IsNodeValid(m_nBillboardId);
}

// ---- sound ----

CEmitterSoundData::CEmitterSoundData(CEffect* owner) : CEmitterBaseData(PSNODE_EMITTER_SOUND, owner) {}

bool CEmitterSoundData::Serialize(C2Archive& archive)
{
    if (!CEmitterBaseData::Serialize(archive))
        return false;
    Value(archive, m_nSoundId);
    Value(archive, m_nUpdateRate);
    return !archive.HasOverrun();
}

bool CEmitterSoundData::IsValid() const
{
    return CEmitterBaseData::IsValid() && IsNodeValid(m_nSoundId);
}

// ---- chain ----

CEmitterChainData::CEmitterChainData(CEffect* owner) : CEmitterBaseData(PSNODE_EMITTER_CHAIN, owner)
{
    // The chain reads the movement spawn as its texture repeat count.
    m_nSimulationSpace = 1;
    // Set after the base constructor, so a chain that is not loaded from a record starts with a
    // repeat count of 1.
    m_fSpawnPerUnit = 1.0f;
    m_fSpawnPerUnitLow = 1.0f;
}

bool CEmitterChainData::Serialize(C2Archive& archive)
{
    const uint32_t version = archive.GetVersion();
    if (version < kVersionEmitterRecord)
        return true; // such records hold nothing of the node, not even its name
    if (!CEmitterBaseData::Serialize(archive))
        return false;
    Value(archive, m_nBillboardId);
    // Records before version 712 lack the flag; reading it anyway would take a byte of something
    // else. On loading, such chains keep the default and fade their ends.
    if (version >= kVersionFadeEnds)
        Flag(archive, m_bFadeEnds);
    return !archive.HasOverrun();
}

bool CEmitterChainData::IsValid() const
{
    return CEmitterBaseData::IsValid() && IsNodeValid(m_nBillboardId);
}
