/*
 * One routine both loads and stores the record, and the fields carry no tags, so the order of the
 * calls is the format itself: moving one call changes what every later byte means. Fields that
 * came or went with a format change are guarded by the archive's version. On load, a member whose
 * guard fails keeps the value it had before. The validity test and the scaling work on the members
 * that this routine fills.
 */
#include "render/effects/CParticleSystemData.h"

#include "render/effects/EffectRecordIO.h"

using effectio::Flag;
using effectio::Value;

CParticleSystemData::CParticleSystemData(CEffect* owner) : CPSNode(PSNODE_PARTICLE_SYSTEM, owner)
{
    SetName(kDefaultName);
    D3DXMatrixIdentity(&m_mDescription);
}

bool CParticleSystemData::Serialize(C2Archive& archive)
{
    SerializeBase(archive);
    const uint32_t version = archive.GetVersion();

    if (!effectio::IdList(archive, m_EmitterIds, kEmitterSlotCount))
        return false;

    // Older records hold a float here. It is read and dropped so that the clip box after it starts
    // at the right byte.
    if (version < kVersionNoLeadingFloat)
        effectio::Unused<float>(archive);
    Value(archive, m_vClipCenter);
    Value(archive, m_vClipSize);
    if (version >= kVersionObjectPlacement)
    {
        Value(archive, m_vObjectTranslation);
        Value(archive, m_vObjectScale);
        Value(archive, m_vObjectRotation);
        Flag(archive, m_bObjectFlag);
    }
    if (version >= kVersionVisibilityBit)
        Value(archive, m_nVisibilityBit);
    if (version >= kVersionCameraShake)
    {
        Flag(archive, m_bCameraShake);
        Value(archive, m_fShakeNear);
        Value(archive, m_fShakeFar);
        // The curves are in the record only with editor data. Storing bakes them into the table
        // just before the table is written, so the two agree; without editor data the table is
        // written as it stands.
        if (g_bEditorData)
        {
            if (!m_AmplitudeCurve.Serialize(archive) || !m_FrequencyCurve.Serialize(archive))
                return false;
            if (archive.IsStoring())
                BakeCurvesToTable(m_ShakeTable, &m_AmplitudeCurve, &m_FrequencyCurve);
        }
        if (!m_ShakeTable.Serialize(archive))
            return false;
    }
    // Nine bytes that only versions 355 to 606 hold: a record of version 400 has them, one of 607
    // goes straight on to the group name.
    if (version >= kVersionShakeExtras && version < kVersionObjectPlacement)
    {
        effectio::Unused<uint8_t>(archive);
        effectio::Unused<float>(archive);
        effectio::Unused<float>(archive);
    }
    if (version >= kVersionGroupName)
        archive.SerializeString(m_GroupName);
    if (version >= kVersionUseRealTime)
        Flag(archive, m_bUseRealTime);
    if (version >= kVersionInstancingMode)
        Value(archive, m_nInstancingMode);
    if (version >= kVersionDescriptionMatrix)
    {
        Value(archive, m_mDescription);
        Value(archive, m_nFollowBone);
    }
    if (version >= kVersionBoneOverride)
        Flag(archive, m_bBoneOverride);
    if (version >= kVersionAutostart)
        Flag(archive, m_bAutostart);
    if (version >= kVersionCullUpdate)
        Flag(archive, m_bCullUpdate);
    if (version >= kVersionFurtherValue)
        Value(archive, m_nFurtherValue);
    // Value and Flag report nothing, so a record that ends too early among the plain fields shows
    // up only here.
    return !archive.HasOverrun();
}

bool CParticleSystemData::IsValid() const
{
    // Id 0 marks an empty slot and is skipped before the node lookup.
    for (uint32_t id : m_EmitterIds)
    {
        if (id != 0 && IsNodeValid(id))
            return true;
    }
    return false;
}

// The rotation stays as it is, since angles do not change with size. A factor of 2 turns the
// default shake distances 10 and 100 into 20 and 200.
void CParticleSystemData::Scale(float factor)
{
    m_vClipCenter *= factor;
    m_vClipSize *= factor;
    m_vObjectTranslation *= factor;
    m_vObjectScale *= factor;
    m_fShakeNear *= factor;
    m_fShakeFar *= factor;
}
