/*
 * Supplies birth points and the matrix that places them. Create picks the runtime class from the
 * description's kind and copies the settings over; afterwards an emitter asks for a point with
 * Generate or GenerateAt and separately for the matrix with GetTransform, since the points come
 * back without the transform applied. The random kinds share the effect manager's cursor, so the
 * number and order of draws in one generator shift the values that later users of that cursor get.
 */
#include "render/effects/CGeneratorBase.h"

#include "render/device/core/CRenderCore.h"
#include "render/effects/CEffectManager.h"
#include "render/effects/CEmitterBase.h"
#include "render/effects/CGeneratorKindData.h"
#include "render/effects/CParams.h"
#include "render/effects/CParticleSystem.h"
#include "render/models/C2ModelEntity.h"

#include <cmath>
#include <numbers>

namespace
{

// Scaling, then rotation by yaw, pitch and roll, then translation.
D3DXMATRIX ComposeGeneratorTransform(const D3DXVECTOR3& translation, const D3DXVECTOR3& scale,
                                     const D3DXVECTOR3& rotation)
{
    D3DXMATRIX s, r, t;
    D3DXMatrixScaling(&s, scale.x, scale.y, scale.z);
    // The vector's x is the yaw about the y axis, its y the pitch about the x axis and its z the
    // roll about the z axis.
    D3DXMatrixRotationYawPitchRoll(&r, rotation.x, rotation.y, rotation.z);
    D3DXMatrixTranslation(&t, translation.x, translation.y, translation.z);
    // D3DX matrices act on row vectors, so the leftmost factor applies first. Without rotation,
    // scale 2 and translation 5 take x 1 to 7; with the translation first it would be 12.
    return s * r * t;
}

// Generators draw from the manager's global cursor only.
float GeneratorFraction()
{
    return CEffectManager::GetInstance()->NextRandomFloat();
}

} // namespace

// The effect pointer is stored but not owned. The identity matrix stands until InitFromData
// replaces it.
CGeneratorBase::CGeneratorBase(CEffect* effect) : m_pEffect(effect)
{
    D3DXMatrixIdentity(&m_mFixed);
}

// The caller owns the returned object. InitFromData is not virtual and each kind hides the base
// version, so it has to be called on the concrete type, which is why every case repeats the three
// steps; through a base pointer only the transform would be loaded.
CGeneratorBase* CGeneratorBase::Create(CEffect* effect, const CPSNode* node)
{
    if (node == nullptr || !node->IsKind(PSNODE_GENERATOR))
        return nullptr;
    // The static casts below rely on the kind number matching the node's real class; the
    // description constructors set that number.
    switch (node->GetKind())
    {
    case PSNODE_GENERATOR_DOT: {
        auto* generator = new CGeneratorDot(effect);
        generator->InitFromData(static_cast<const CGeneratorDotData&>(*node));
        return generator;
    }
    case PSNODE_GENERATOR_BOX: {
        auto* generator = new CGeneratorBox(effect);
        generator->InitFromData(static_cast<const CGeneratorBoxData&>(*node));
        return generator;
    }
    case PSNODE_GENERATOR_CYLINDER: {
        auto* generator = new CGeneratorCylinder(effect);
        generator->InitFromData(static_cast<const CGeneratorCylinderData&>(*node));
        return generator;
    }
    case PSNODE_GENERATOR_SPHERE: {
        auto* generator = new CGeneratorSphere(effect);
        generator->InitFromData(static_cast<const CGeneratorSphereData&>(*node));
        return generator;
    }
    case PSNODE_GENERATOR_SPLINE: {
        auto* generator = new CGeneratorSpline(effect);
        generator->InitFromData(static_cast<const CGeneratorSplineData&>(*node));
        return generator;
    }
    case PSNODE_GENERATOR_BONES: {
        auto* generator = new CGeneratorBones(effect);
        generator->InitFromData(static_cast<const CGeneratorBonesData&>(*node));
        return generator;
    }
    case PSNODE_GENERATOR_EFFECT_TRAIL: {
        auto* generator = new CGeneratorEffectTrail(effect);
        generator->InitFromData(static_cast<const CGeneratorEffectTrailData&>(*node));
        return generator;
    }
    default:
        return nullptr;
    }
}

// A kind without its own override ignores the phase and still makes its usual random draws, so two
// calls with the same phase can give different points.
void CGeneratorBase::GenerateAt(D3DXVECTOR3& out, float /*phase*/, CEmitterBase* emitter, bool first)
{
    Generate(out, emitter, first);
}

void CGeneratorBase::InitFromData(const CGeneratorBaseData& data)
{
    // The fixed matrix is composed once here, so GetTransform merely copies it when the generator
    // is not animated. It is filled for animated generators too.
    m_mFixed = ComposeGeneratorTransform(data.m_vTranslation, data.m_vScale, data.m_vRotation);
    m_bAnimated = data.m_bAnimated;
    m_TranslationTable = S2Vector3Table(data.m_TranslationTable);
    m_ScaleTable = S2Vector3Table(data.m_ScaleTable);
    m_RotationTable = S2Vector3Table(data.m_RotationTable);
}

void CGeneratorBase::GetTransform(D3DXMATRIX& out, float t) const
{
    if (!m_bAnimated)
    {
        out = m_mFixed;
        return;
    }
    // Translation, scale and rotation are sampled apart and composed anew on each call, in the
    // same order as the fixed matrix.
    out = ComposeGeneratorTransform(SampleParamTable(m_TranslationTable, t), SampleParamTable(m_ScaleTable, t),
                                    SampleParamTable(m_RotationTable, t));
}

void CGeneratorDot::InitFromData(const CGeneratorDotData& data)
{
    CGeneratorBase::InitFromData(data);
}

void CGeneratorDot::Generate(D3DXVECTOR3& out, CEmitterBase* /*emitter*/, bool /*first*/)
{
    out = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
}

void CGeneratorBox::InitFromData(const CGeneratorBoxData& data)
{
    CGeneratorBase::InitFromData(data);
    const float value = data.GetBoxValue();
    // A box value of 0 gives 0 instead of an infinite inverse; a value of 4 gives 0.25.
    m_fInverseBoxValue = value != 0.0f ? 1.0f / value : 0.0f;
}

void CGeneratorBox::Generate(D3DXVECTOR3& out, CEmitterBase* /*emitter*/, bool /*first*/)
{
    // Three named locals fix the order of the draws; as constructor arguments their order would be
    // left to the compiler. Draws of 0, 0.5 and 1 give the point (1, 0, -1).
    const float u1 = GeneratorFraction();
    const float u2 = GeneratorFraction();
    const float u3 = GeneratorFraction();
    out = D3DXVECTOR3(2.0f * u3 - 1.0f, 2.0f * u2 - 1.0f, 2.0f * u1 - 1.0f);
}

void CGeneratorCylinder::InitFromData(const CGeneratorCylinderData& data)
{
    CGeneratorBase::InitFromData(data);
    m_fRadiusExponent = data.GetRadiusExponent();
}

void CGeneratorCylinder::Generate(D3DXVECTOR3& out, CEmitterBase* /*emitter*/, bool /*first*/)
{
    const float angle = 2.0f * std::numbers::pi_v<float> * GeneratorFraction();
    const float height = GeneratorFraction();
    // The exponent sets how the points spread from the axis: 0.5 fills the disc evenly, 1 crowds
    // them towards the axis, and 0 puts them on the rim. A fraction of 0.25 with exponent 0.5
    // gives radius 0.5.
    const float r = std::pow(GeneratorFraction(), m_fRadiusExponent);
    out = D3DXVECTOR3(r * std::cos(angle), r * std::sin(angle), height);
}

void CGeneratorSphere::InitFromData(const CGeneratorSphereData& data)
{
    CGeneratorBase::InitFromData(data);
    m_fRadiusExponent = data.GetRadiusExponent();
}

void CGeneratorSphere::Generate(D3DXVECTOR3& out, CEmitterBase* /*emitter*/, bool /*first*/)
{
    const D3DXVECTOR3 direction = CEffectManager::GetInstance()->NextRandomDirection();
    // An even fill of the ball needs an exponent of one third, as volume grows with the cube of
    // the radius: a fraction of 0.125 then gives 0.5. Exponent 0 puts the points on the surface.
    const float r = std::pow(GeneratorFraction(), m_fRadiusExponent);
    out = direction * r;
}

void CGeneratorSpline::InitFromData(const CGeneratorSplineData& data)
{
    CGeneratorBase::InitFromData(data);
    m_Path = S2Vector3Table(data.m_PathTable);
}

void CGeneratorSpline::GenerateAt(D3DXVECTOR3& out, float phase, CEmitterBase* /*emitter*/, bool /*first*/)
{
    out = SampleParamTable(m_Path, phase);
}

void CGeneratorSpline::Generate(D3DXVECTOR3& out, CEmitterBase* /*emitter*/, bool /*first*/)
{
    // Takes one draw from the global cursor, where GenerateAt takes none.
    out = SampleParamTable(m_Path, GeneratorFraction());
}

void CGeneratorBones::InitFromData(const CGeneratorBonesData& data)
{
    CGeneratorBase::InitFromData(data);
    m_fRangeStart = data.GetRangeStart();
}

void CGeneratorBones::Generate(D3DXVECTOR3& out, CEmitterBase* emitter, bool first)
{
    // Set first, so that the early returns below leave the origin. They also leave before any
    // random draw, so a missing entity does not advance the cursor.
    out = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    const CParticleSystem* system = emitter ? emitter->GetParticleSystem() : nullptr;
    const CRenderCore* core = CRenderCore::PeekInstance();
    if (!system || !core)
        return;
    const int32_t* entityKey = first ? system->GetSource() : system->GetTargetEntity();
    const C2ModelEntity* entity =
        core->FindModelEntity(static_cast<uint32_t>(entityKey[0]), static_cast<uint32_t>(entityKey[1]));
    if (!entity)
        return;
    const float u1 = GeneratorFraction();
    const float u2 = GeneratorFraction();
    D3DXVECTOR3 a, b;
    // Maps the fraction from 0..1 onto the range from m_fRangeStart to 1: start 0.25 and fraction
    // 0.5 give 0.625.
    entity->SampleBonePoint((1.0f - m_fRangeStart) * u1 + m_fRangeStart, a, b);
    out = a + (b - a) * u2;
}

void CGeneratorEffectTrail::InitFromData(const CGeneratorEffectTrailData& data)
{
    CGeneratorBase::InitFromData(data);
    m_fSpread = data.GetSpread();
}

D3DXVECTOR3 CGeneratorEffectTrail::TrailPointAt(const S2Vector3Table& points, float t)
{
    const uint32_t n = points.count;
    if (n == 0 || !points.samples)
        return D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    // Written as a negated comparison so that a NaN also ends here and never reaches the integer
    // cast below.
    if (!(t > 0.0f) || n == 1)
        return points.samples[0];
    if (t >= 1.0f)
        return points.samples[n - 1];
    // With 5 points and t 0.6, at is 2.4: the result lies 0.4 of the way from point 2 to point 3.
    const float at = t * static_cast<float>(n - 1);
    auto i = static_cast<uint32_t>(at);
    // For t just below 1 the product can round up to n - 1; stepping back keeps i + 1 inside the
    // table, and f becomes 1, which gives the last point.
    if (i >= n - 1)
        i = n - 2;
    const float f = at - static_cast<float>(i);
    const D3DXVECTOR3& a = points.samples[i];
    const D3DXVECTOR3& b = points.samples[i + 1];
    return D3DXVECTOR3(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f);
}

void CGeneratorEffectTrail::Generate(D3DXVECTOR3& out, CEmitterBase* emitter, bool /*first*/)
{
    // One fraction, then one unit vector, from the global cursor.
    const float t = GeneratorFraction();
    const CParticleSystem* system = emitter ? emitter->GetParticleSystem() : nullptr;
    // Without a system the base point is the origin, but the offset is still drawn and added, so
    // the cursor moves on the same way in both cases.
    out = system ? TrailPointAt(system->GetTrailPoints(), t) : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    const D3DXVECTOR3 r = CEffectManager::GetInstance()->NextRandomDirection();
    out.x += r.x * m_fSpread;
    out.y += r.y * m_fSpread;
    out.z += r.z * m_fSpread;
}
