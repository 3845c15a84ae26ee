/*
 * Creates particle parameters by kind id, reads and writes their records, and scales their curves.
 * A record runs in a fixed order: editor curves when editor data is on, then the baked tables,
 * then the flags that depend on the archive version. The overrun check comes last, so one test
 * covers all reads before it. Scaling changes curves and splines but not the tables, so a table
 * shows a new scale only once it is baked again.
 */
#include "render/effects/CParamBase.h"

#include "foundation/C2Archive.h"
#include "render/effects/CPSNode.h"
#include "render/effects/EffectRecordIO.h"

#include <algorithm>
#include <initializer_list>
#include <memory>

namespace
{

// The editor's curves, present only with editor data.
bool EditorCurves(C2Archive& archive, std::initializer_list<CAnimCurve*> curves)
{
    // Without editor data the curves take no bytes, so the switch must stand the same at load as
    // when the record was stored. Otherwise the tables would be read from the wrong offset.
    if (!g_bEditorData)
        return true;
    for (CAnimCurve* curve : curves)
    {
        if (!curve->Serialize(archive))
            return false;
    }
    return true;
}

// Copies the samples into a new buffer before the assignment lets go of the old one. A table that
// shared its buffer with another no longer sees writes made through the other.
template <class Table> void DetachSamples(Table& table)
{
    using Entry = std::remove_reference_t<decltype(table.samples[0])>;
    auto copy = std::make_unique<Entry[]>(table.count);
    std::copy_n(table.samples.get(), table.count, copy.get());
    table.samples = std::move(copy);
}

// In an archive older than firstVersion the flag takes no bytes and keeps the value it had, which
// is false for a new parameter.
void GatedFlag(C2Archive& archive, bool& flag, uint32_t firstVersion)
{
    if (archive.GetVersion() >= firstVersion)
        effectio::Flag(archive, flag);
}

} // namespace

// The result comes from new, and the caller must take ownership. A new kind needs a case here, a
// name below and a branch in CParams::ApplyParam.
CParamBase* CParamBase::Create(int32_t kind)
{
    switch (kind)
    {
    case PARAM_SPLINE:
        return new CParamSpline();
    case PARAM_VELOCITY:
        return new CParamVelocity();
    case PARAM_FORCE:
        return new CParamForce();
    case PARAM_MOMENTUM:
        return new CParamMomentum();
    case PARAM_NOISE:
        return new CParamNoise();
    case PARAM_SIZE:
        return new CParamSize();
    case PARAM_COLOR:
        return new CParamColor();
    case PARAM_TEXTURE_FRAME:
        return new CParamTextureFrame();
    case PARAM_ROTATE_AROUND_AXIS:
        return new CParamRotateAroundAxis();
    case PARAM_ROTATE_XYZ:
        return new CParamRotateXYZ();
    case PARAM_SOFTY:
        return new CParamSofty();
    case PARAM_TEXTURE_POS:
        return new CParamTexturePos();
    case PARAM_TARGET_VELOCITY:
        return new CParamTargetVelocity();
    case PARAM_TARGET_FORCE:
        return new CParamTargetForce();
    case PARAM_SPLINE_ALIGN:
        return new CParamSplineAlign();
    case PARAM_HALO_DEFLECTOR:
        return new CParamHaloDeflector();
    case PARAM_POSITION:
        return new CParamPosition();
    default:
        return nullptr;
    }
}

const char16_t* CParamBase::GetKindName(int32_t kind)
{
    // Indexed by kind, so the order must follow EParamKind.
    static constexpr const char16_t* kNames[PARAM_KIND_COUNT] = {
        u"none",           u"Spline",
        u"Velocity",       u"Force",
        u"Momentum",       u"Noise",
        u"Size",           u"Color",
        u"TextureFrame",   u"Rotate Around Axis",
        u"Rotate-XYZ",     u"Softy",
        u"Texture Offset", u"Target - Velocity",
        u"Target - Force", u"Spline - Aligned",
        u"Halo-Deflector", u"Position-XYZ",
    };
    return kind >= PARAM_SPLINE && kind < PARAM_KIND_COUNT ? kNames[kind] : u"";
}

// The base adds no bytes to a record, and the overrides in this file do not call it.
bool CParamBase::Serialize(C2Archive& /*archive*/)
{
    return true;
}

void CParamBase::Scale(float /*factor*/) {}

void CParamBase::DetachTables() {}

// ---- shared shapes ----

template <class Table> bool CParamCurveTable<Table>::Serialize(C2Archive& archive)
{
    if (!EditorCurves(archive, {&m_Curve}))
        return false;
    return m_Table.Serialize(archive) && !archive.HasOverrun();
}

// The template's body is only in this file, so each table type needs its instantiation here to
// match the extern declarations in the header.
template class CParamCurveTable<S2FloatTable>;
template class CParamCurveTable<S2Vector2Table>;
template class CParamCurveTable<S2Vector3Table>;

bool CParamVectorJitter::Serialize(C2Archive& archive)
{
    if (!EditorCurves(archive, {&m_ValueCurve, &m_JitterCurve}))
        return false;
    if (!m_Value.Serialize(archive) || !m_Jitter.Serialize(archive))
        return false;
    // Rotate-XYZ passes false for this member: its record ends after the tables, and reading a
    // flag would eat into whatever follows.
    if (m_bStoresFollowFlag)
        GatedFlag(archive, m_bFollowBirthFrame, kVersionFollowBirthFrame);
    return !archive.HasOverrun();
}

// Jitter is scaled along with the value, so the spread stays in proportion to it.
void CParamVectorJitter::Scale(float factor)
{
    m_ValueCurve.Scale(factor);
    m_JitterCurve.Scale(factor);
}

void CParamVectorJitter::DetachTables()
{
    DetachSamples(m_Value);
    DetachSamples(m_Jitter);
}

bool CParamCurvePair::Serialize(C2Archive& archive)
{
    if (!EditorCurves(archive, {&m_FirstCurve, &m_SecondCurve}))
        return false;
    return m_Table.Serialize(archive) && !archive.HasOverrun();
}

// ---- the kinds ----

bool CParamSpline::Serialize(C2Archive& archive)
{
    if (g_bEditorData)
    {
        // An older archive leaves the count as it is, 128 for a new parameter.
        if (archive.GetVersion() >= kVersionSampleCount)
        {
            // Storing leaves the path table as it is: emptying it here would
            // lose the path of every node copied with editor data (an effect
            // read by name has no spline to bake it again from).
            effectio::Value(archive, m_nSampleCount);
        }
        if (!m_Spline.Serialize(archive))
            return false;
    }
    if (!m_Path.Serialize(archive))
        return false;
    GatedFlag(archive, m_bFollowBirthFrame, kVersionFollowBirthFrame);
    return !archive.HasOverrun();
}

void CParamSpline::Scale(float factor)
{
    m_Spline.GetPath().Scale(factor);
}

// Only the amplitude is a length. The first curve holds the phase, which shifts the sines and must
// not grow with the effect.
void CParamNoise::Scale(float factor)
{
    m_SecondCurve.Scale(factor);
}

void CParamNoise::DetachTables()
{
    DetachSamples(m_Table);
}

bool CParamSize::Serialize(C2Archive& archive)
{
    if (!EditorCurves(archive, {&m_SizeCurve, &m_JitterCurve}))
        return false;
    if (!m_Size.Serialize(archive) || !m_Jitter.Serialize(archive))
        return false;
    // The two flags are gated separately: an archive of version 600 holds the uniform flag (from
    // 491) but not the follow flag (from 700). The second constant is CParamSize's own and hides
    // the 94 of CParamBase.
    GatedFlag(archive, m_bUniform, kVersionUniform);
    GatedFlag(archive, m_bFollowBirthFrame, kVersionFollowBirthFrame);
    return !archive.HasOverrun();
}

void CParamSize::Scale(float factor)
{
    m_SizeCurve.Scale(factor);
    m_JitterCurve.Scale(factor);
}

void CParamSize::DetachTables()
{
    DetachSamples(m_Size);
    DetachSamples(m_Jitter);
}

bool CParamColor::Serialize(C2Archive& archive)
{
    if (!EditorCurves(archive, {&m_ColorCurve, &m_JitterCurve}))
        return false;
    if (!m_Color.Serialize(archive) || !m_Jitter.Serialize(archive))
        return false;
    GatedFlag(archive, m_bUniform, kVersionUniform);
    return !archive.HasOverrun();
}

void CParamColor::DetachTables()
{
    DetachSamples(m_Color);
    DetachSamples(m_Jitter);
}

bool CParamRotateAroundAxis::Serialize(C2Archive& archive)
{
    if (!EditorCurves(archive, {&m_RateCurve, &m_AxisCurve}))
        return false;
    return m_Rate.Serialize(archive) && m_Axis.Serialize(archive) && !archive.HasOverrun();
}

// Without this override the scaling inherited from CParamVectorJitter would multiply the angles.
void CParamRotateXYZ::Scale(float /*factor*/) {}

void CParamSofty::DetachTables()
{
    DetachSamples(m_Table);
}

void CParamTexturePos::Scale(float factor)
{
    m_Curve.Scale(factor);
}

void CParamTargetVelocity::Scale(float factor)
{
    m_Curve.Scale(factor);
}

void CParamTargetForce::Scale(float factor)
{
    m_Curve.Scale(factor);
}

bool CParamSplineAlign::Serialize(C2Archive& archive)
{
    if (g_bEditorData && !m_Spline.Serialize(archive))
        return false;
    if (!m_Path.Serialize(archive))
        return false;
    GatedFlag(archive, m_bFollowBirthFrame, kVersionFollowBirthFrame);
    // A short read leaves before the upload, so a partly read path does not reach the ring.
    if (archive.HasOverrun())
        return false;
    // The spline-aligned billboard shaders read the path from the ring.
    if (!archive.IsStoring())
        UploadPath();
    return true;
}

void CParamSplineAlign::Scale(float factor)
{
    m_Spline.GetPath().Scale(factor);
    UploadPath();
}

void CParamSplineAlign::UploadPath()
{
    m_Ring.UploadVector4Table(m_Path);
}

void CParamPosition::Scale(float factor)
{
    m_Curve.Scale(factor);
}

void CParamPosition::DetachTables()
{
    DetachSamples(m_Table);
}
