/*
 * Each node description loads and stores itself with one routine: the base part, a list of names,
 * then any plain fields in a fixed order. A list that cannot be read ends the routine at once,
 * because the place of the fields after it is then unknown. Validity is a separate question: a
 * record with an empty list loads without error and is still not valid.
 */
#include "render/effects/CResourceData.h"

#include "render/effects/CPSBillboard.h"
#include "render/effects/EffectRecordIO.h"

using effectio::Flag;
using effectio::Value;

CPSBillboardData::CPSBillboardData(CEffect* owner) : CPSNode(PSNODE_BILLBOARD, owner) {}

bool CPSBillboardData::Serialize(C2Archive& archive)
{
    SerializeBase(archive);
    if (!effectio::StringList(archive, m_TextureNames))
        return false;
    const uint32_t version = archive.GetVersion();
    Value(archive, m_nBlendKind);
    Value(archive, m_nBillboardMode);
    Value(archive, m_nColumns);
    Value(archive, m_nRows);
    // The guards follow the order in which the fields joined the format. A record of version 60
    // has a render group but no grid level, so a fresh node keeps its default of 0 there.
    if (version >= kVersionRenderGroup)
        Value(archive, m_nRenderGroup);
    if (version >= kVersionGridLevel)
        Value(archive, m_nGridLevel);
    if (version >= kVersionTargetAndAxis)
    {
        Value(archive, m_vTarget);
        Value(archive, m_vAxis);
    }
    if (version >= kVersionDepthTest)
        Flag(archive, m_bDepthTest);
    return !archive.HasOverrun();
}

bool CPSBillboardData::IsValid() const
{
    // The limit check comes last and so runs only with at least one texture, column and row.
    return m_TextureNames.GetCount() > 0 && m_nColumns != 0 && m_nRows != 0 && CPSBillboard::IsWithinLimits(*this);
}

CPSMeshData::CPSMeshData(CEffect* owner) : CPSNode(PSNODE_MESH, owner) {}

bool CPSMeshData::Serialize(C2Archive& archive)
{
    SerializeBase(archive);
    if (!effectio::StringList(archive, m_ModelNames))
        return false;
    // An older record ends after the names, and the placement members keep their values.
    if (archive.GetVersion() >= kVersionPlacement)
    {
        Flag(archive, m_bGround);
        Value(archive, m_nAlignment);
        Value(archive, m_vFirst);
        Value(archive, m_vSecond);
    }
    return !archive.HasOverrun();
}

bool CPSMeshData::IsValid() const
{
    return m_ModelNames.GetCount() > 0;
}

CPSSoundData::CPSSoundData(CEffect* owner) : CPSNode(PSNODE_SOUND, owner) {}

bool CPSSoundData::Serialize(C2Archive& archive)
{
    SerializeBase(archive);
    if (!effectio::StringList(archive, m_FileNames))
        return false;
    return !archive.HasOverrun();
}

bool CPSSoundData::IsValid() const
{
    return m_FileNames.GetCount() > 0;
}
