/*
 * Passes the generator descriptions through the archive and scales them. The base class handles
 * the part shared by the kinds, and derived kinds call it first and then append their own fields,
 * so the order of calls is the record layout. Two things alter that layout: the archive's version
 * and g_bEditorData, which adds the editable curves beside the sampled tables.
 */
#include "render/effects/CGeneratorKindData.h"

#include "render/effects/EffectRecordIO.h"

using effectio::Flag;
using effectio::Value;

CGeneratorBaseData::CGeneratorBaseData(int32_t kind, CEffect* owner) : CPSNode(kind, owner) {}

bool CGeneratorBaseData::Serialize(C2Archive& archive)
{
    SerializeBase(archive);
    const uint32_t version = archive.GetVersion();
    if (g_bEditorData && version >= kVersionTransformCurves)
    {
        if (!m_TranslationCurve.Serialize(archive) || !m_ScaleCurve.Serialize(archive) ||
            !m_RotationCurve.Serialize(archive))
            return false;
    }
    // The tables do not depend on g_bEditorData, because they are what the runtime generators
    // sample.
    if (version >= kVersionTransformCurves)
    {
        if (!m_TranslationTable.Serialize(archive) || !m_ScaleTable.Serialize(archive) ||
            !m_RotationTable.Serialize(archive))
            return false;
    }
    Value(archive, m_vTranslation);
    Value(archive, m_vScale);
    Value(archive, m_vRotation);
    // A value that is passed over; leaving out the call would shift the fields after it by one
    // float.
    if (version >= kVersionTransformCurves)
        effectio::Unused<float>(archive);
    // A version 73 record has tables but no flag, so m_bAnimated keeps its value, false by
    // default, and the fixed vectors give the transform.
    if (version >= kVersionAnimatedFlag)
        Flag(archive, m_bAnimated);
    // One check at the end covers the single values above, whose calls report nothing themselves.
    return !archive.HasOverrun();
}

bool CGeneratorBaseData::IsValid() const
{
    return true;
}

void CGeneratorBaseData::Scale(float factor)
{
    // Scaling both keeps placed points in proportion: x 1 with scale 3 and translation 10 lands at
    // 13, and at 26 after a factor of 2. The rotation holds angles, which have no length to scale.
    m_vTranslation *= factor;
    m_vScale *= factor;
    m_TranslationCurve.Scale(factor);
    m_ScaleCurve.Scale(factor);
}

bool CGeneratorValueData::Serialize(C2Archive& archive)
{
    if (!CGeneratorBaseData::Serialize(archive))
        return false;
    // The derived kinds give this float its meaning through their own accessors.
    Value(archive, m_fValue);
    return !archive.HasOverrun();
}

CGeneratorDotData::CGeneratorDotData(CEffect* owner) : CGeneratorBaseData(PSNODE_GENERATOR_DOT, owner) {}

CGeneratorSphereData::CGeneratorSphereData(CEffect* owner) : CGeneratorValueData(PSNODE_GENERATOR_SPHERE, owner) {}

CGeneratorCylinderData::CGeneratorCylinderData(CEffect* owner) : CGeneratorValueData(PSNODE_GENERATOR_CYLINDER, owner)
{
}

CGeneratorBoxData::CGeneratorBoxData(CEffect* owner) : CGeneratorValueData(PSNODE_GENERATOR_BOX, owner) {}

CGeneratorBonesData::CGeneratorBonesData(CEffect* owner) : CGeneratorValueData(PSNODE_GENERATOR_BONES, owner) {}

CGeneratorEffectTrailData::CGeneratorEffectTrailData(CEffect* owner)
    : CGeneratorValueData(PSNODE_GENERATOR_EFFECT_TRAIL, owner)
{
}

CGeneratorSplineData::CGeneratorSplineData(CEffect* owner) : CGeneratorBaseData(PSNODE_GENERATOR_SPLINE, owner) {}

bool CGeneratorSplineData::Serialize(C2Archive& archive)
{
    if (!CGeneratorBaseData::Serialize(archive))
        return false;
    // The editable spline comes before the path table and only with editor data; CGeneratorSpline
    // reads just the table.
    if (g_bEditorData && !m_Spline.Serialize(archive))
        return false;
    return m_PathTable.Serialize(archive) && !archive.HasOverrun();
}

void CGeneratorSplineData::Scale(float factor)
{
    m_Spline.GetPath().Scale(factor);
}
