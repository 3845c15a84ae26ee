#pragma once
// The descriptions of the generators, which decide where a new particle is
// born: a fixed or phase-animated transform, plus the shape of each kind.
#include "foundation/C2Spline.h"
#include "foundation/CAnimCurve.h"
#include "foundation/S2SampleTables.h"
#include "platform/D3DXMath.h"
#include "render/effects/CPSNode.h"

#include <cstdint>

class CGeneratorBaseData : public CPSNode
{
public:
    static constexpr uint32_t kVersionTransformCurves = 73; // curves, tables and a dropped float
    static constexpr uint32_t kVersionAnimatedFlag = 74;
    static constexpr uint32_t kTableSamples = 128;

    CGeneratorBaseData(int32_t kind, CEffect* owner);

    // The base record and the transform; the kinds add their fields after it.
    bool Serialize(C2Archive& archive) override;
    // Generators are always valid.
    bool IsValid() const override;
    // Translation and scale, with their curves; not the tables, not the rotation.
    void Scale(float factor) override;

    D3DXVECTOR3 m_vTranslation{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_vScale{1.0f, 1.0f, 1.0f};
    D3DXVECTOR3 m_vRotation{0.0f, 0.0f, 0.0f}; // yaw, pitch, roll
    // When set, the transform comes from the tables, over the phase fraction.
    bool m_bAnimated = false;
    CAnimCurve m_TranslationCurve;
    CAnimCurve m_ScaleCurve;
    CAnimCurve m_RotationCurve;
    S2Vector3Table m_TranslationTable{kTableSamples};
    S2Vector3Table m_ScaleTable{kTableSamples};
    S2Vector3Table m_RotationTable{kTableSamples};
};

// One float after the base record: the shared shape of four kinds.
class CGeneratorValueData : public CGeneratorBaseData
{
public:
    bool Serialize(C2Archive& archive) override;

protected:
    CGeneratorValueData(int32_t kind, CEffect* owner) : CGeneratorBaseData(kind, owner) {}
    float m_fValue = 0.0f;
};

class CGeneratorDotData : public CGeneratorBaseData
{
public:
    explicit CGeneratorDotData(CEffect* owner);
};

class CGeneratorSphereData : public CGeneratorValueData
{
public:
    explicit CGeneratorSphereData(CEffect* owner);
    float& RadiusExponent() { return m_fValue; }
    float GetRadiusExponent() const { return m_fValue; }
};

class CGeneratorCylinderData : public CGeneratorValueData
{
public:
    explicit CGeneratorCylinderData(CEffect* owner);
    float& RadiusExponent() { return m_fValue; }
    float GetRadiusExponent() const { return m_fValue; }
};

class CGeneratorBoxData : public CGeneratorValueData
{
public:
    explicit CGeneratorBoxData(CEffect* owner);
    // Kept for the record; it shapes no point.
    float& BoxValue() { return m_fValue; }
    float GetBoxValue() const { return m_fValue; }
};

class CGeneratorBonesData : public CGeneratorValueData
{
public:
    explicit CGeneratorBonesData(CEffect* owner);
    float& RangeStart() { return m_fValue; }
    float GetRangeStart() const { return m_fValue; }
};

class CGeneratorSplineData : public CGeneratorBaseData
{
public:
    explicit CGeneratorSplineData(CEffect* owner);
    bool Serialize(C2Archive& archive) override;
    // Only the spline's path is scaled.
    void Scale(float factor) override;

    C2Spline m_Spline;
    S2Vector3Table m_PathTable{kTableSamples};
};

// Places particles along the particle system's trail points.
class CGeneratorEffectTrailData : public CGeneratorValueData
{
public:
    explicit CGeneratorEffectTrailData(CEffect* owner);
    // The length of the random offset added to every point.
    float& Spread() { return m_fValue; }
    float GetSpread() const { return m_fValue; }
};
