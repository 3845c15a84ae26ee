/*
 * Stores and loads the two texture names and the per-instance vectors in one fixed order, with the
 * second name present only from version 533. Loading fills this object directly, so it is emptied
 * at the start and again on each failure.
 */
#include "render/models/mesh/SLightMapData.h"

#include "foundation/C2Archive.h"
#include "render/models/mesh/MeshRecordError.h"

void SLightMapData::Clear()
{
    m_sRGBName.Clear();
    m_sASXName.Clear();
    m_aInstances.Clear();
}

bool SLightMapData::Serialize(C2Archive& archive)
{
    const uint32_t v = archive.GetVersion();
    if (archive.IsStoring())
    {
        archive.WriteString(m_sRGBName);
        if (v >= kVersionASXName)
            archive.WriteString(m_sASXName);
        archive.WriteInt32(m_aInstances.GetCount());
        for (const SInstanceData& instance : m_aInstances)
        {
            archive.WriteVector4(instance.m_vTransform);
            archive.WriteVector4(instance.m_vAdd);
            archive.WriteVector4(instance.m_vMul);
        }
        return true;
    }
    Clear();
    archive.SerializeString(m_sRGBName);
    // For older archives the second name stays empty, because Clear has just run.
    if (v >= kVersionASXName)
        archive.SerializeString(m_sASXName);
    int32_t count = 0;
    archive.ReadInt32(count);
    if (archive.HasOverrun())
    {
        Clear();
        return FailMeshRecord(archive, "lightmap data", "truncated");
    }
    // The 48 bytes of the struct equal the three vectors read per instance, so 10 instances need
    // 480 bytes. The test must come before the loop, which trusts the count.
    if (!archive.CanRead(count, sizeof(SInstanceData)))
    {
        Clear();
        return FailMeshRecord(archive, "lightmap data", "instance count exceeds the bytes that remain");
    }
    for (int32_t i = 0; i < count; ++i)
    {
        SInstanceData instance;
        archive.ReadVector4(instance.m_vTransform);
        archive.ReadVector4(instance.m_vAdd);
        archive.ReadVector4(instance.m_vMul);
        m_aInstances.Add(instance);
    }
    return true;
}
