#pragma once
// Generators decide where a new particle is born: a point drawn from the
// kind's shape (dot, box, cylinder, sphere, path, bones), in the generator's
// own space, and the generator's transform, fixed or animated over the
// emitter's phase fraction. Every random value comes from the effect
// manager's global cursor. Built by the effect from their description nodes.
#include "foundation/S2SampleTables.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class CEffect;
class CEmitterBase;
class CPSNode;
class CGeneratorBaseData;
class CGeneratorDotData;
class CGeneratorBoxData;
class CGeneratorCylinderData;
class CGeneratorSphereData;
class CGeneratorSplineData;
class CGeneratorBonesData;
class CGeneratorEffectTrailData;

class CGeneratorBase
{
public:
    static constexpr uint32_t kTableSamples = 128;

    explicit CGeneratorBase(CEffect* effect);
    virtual ~CGeneratorBase() = default;
    CGeneratorBase(const CGeneratorBase&) = delete;
    CGeneratorBase& operator=(const CGeneratorBase&) = delete;

    // The runtime generator of a description's kind, initialised from it;
    // null for kinds without one.
    static CGeneratorBase* Create(CEffect* effect, const CPSNode* node);

    // A point for the given phase; only the spline kind reads the phase.
    virtual void GenerateAt(D3DXVECTOR3& out, float phase, CEmitterBase* emitter, bool first);
    // A new point in the generator's own space. The first-generator flag is
    // set when the generator serves as the emitter's generator, clear when it
    // serves as the second one.
    virtual void Generate(D3DXVECTOR3& out, CEmitterBase* emitter, bool first) = 0;

    // Scaling, then rotation (yaw, pitch, roll), then translation.
    void InitFromData(const CGeneratorBaseData& data);
    // The fixed matrix, or the three tables sampled at t when animated.
    void GetTransform(D3DXMATRIX& out, float t) const;

    CEffect* GetEffect() const { return m_pEffect; }
    const D3DXMATRIX& GetFixedTransform() const { return m_mFixed; }
    bool IsAnimated() const { return m_bAnimated; }

protected:
    D3DXMATRIX m_mFixed;
    bool m_bAnimated = false;
    S2Vector3Table m_TranslationTable{kTableSamples};
    S2Vector3Table m_ScaleTable{kTableSamples};
    S2Vector3Table m_RotationTable{kTableSamples};

private:
    CEffect* m_pEffect;
};

class CGeneratorDot : public CGeneratorBase
{
public:
    using CGeneratorBase::CGeneratorBase;
    void InitFromData(const CGeneratorDotData& data);
    // The origin; draws nothing.
    void Generate(D3DXVECTOR3& out, CEmitterBase* emitter, bool first) override;
};

class CGeneratorBox : public CGeneratorBase
{
public:
    using CGeneratorBase::CGeneratorBase;
    void InitFromData(const CGeneratorBoxData& data);
    // A uniform point of the cube from -1 to 1: three fractions, the last
    // drawn giving x.
    void Generate(D3DXVECTOR3& out, CEmitterBase* emitter, bool first) override;

    // One over the description's box value; kept, read by nothing.
    float m_fInverseBoxValue = 0.0f;
};

class CGeneratorCylinder : public CGeneratorBase
{
public:
    using CGeneratorBase::CGeneratorBase;
    void InitFromData(const CGeneratorCylinderData& data);
    // Radius 1, height 0 to 1; the radius is a fraction raised to the exponent.
    void Generate(D3DXVECTOR3& out, CEmitterBase* emitter, bool first) override;

    float m_fRadiusExponent = 0.0f;
};

class CGeneratorSphere : public CGeneratorBase
{
public:
    using CGeneratorBase::CGeneratorBase;
    void InitFromData(const CGeneratorSphereData& data);
    // A unit direction, then a fraction raised to the exponent as the radius.
    void Generate(D3DXVECTOR3& out, CEmitterBase* emitter, bool first) override;

    float m_fRadiusExponent = 0.0f;
};

class CGeneratorSpline : public CGeneratorBase
{
public:
    using CGeneratorBase::CGeneratorBase;
    void InitFromData(const CGeneratorSplineData& data);
    // The path at the phase; no random value.
    void GenerateAt(D3DXVECTOR3& out, float phase, CEmitterBase* emitter, bool first) override;
    // The path at a random fraction.
    void Generate(D3DXVECTOR3& out, CEmitterBase* emitter, bool first) override;

    S2Vector3Table m_Path{kTableSamples};
};

class CGeneratorBones : public CGeneratorBase
{
public:
    using CGeneratorBase::CGeneratorBase;
    void InitFromData(const CGeneratorBonesData& data);
    // A point between the two bones the entity reports for a random
    // parameter; the source entity for the first generator, the target
    // entity for the second; the origin when the entity is not found.
    void Generate(D3DXVECTOR3& out, CEmitterBase* emitter, bool first) override;

    float m_fRangeStart = 0.0f;
};

class CGeneratorEffectTrail : public CGeneratorBase
{
public:
    using CGeneratorBase::CGeneratorBase;
    void InitFromData(const CGeneratorEffectTrailData& data);
    // A point along the trail points of the emitter's particle system at a
    // random fraction, then a random unit offset times the spread; the origin
    // without a particle system.
    void Generate(D3DXVECTOR3& out, CEmitterBase* emitter, bool first) override;
    // The blend along the table at t: the first point for t <= 0, the last from 1 on.
    static D3DXVECTOR3 TrailPointAt(const S2Vector3Table& points, float t);

    float m_fSpread = 0.0f;
};
