#pragma once
// Particle parameters: each changes one property of an emitter's particles over
// their relative age. Editors draw curves; the game reads only the tables of
// 128 samples baked from them (the curves travel only with editor data).
#include "foundation/C2Spline.h"
#include "foundation/CAnimCurve.h"
#include "foundation/S2SampleTables.h"
#include "render/environment/S2TextureRing.h"

#include <cstdint>

class C2Archive;

// The kind id stored before every parameter's record.
enum EParamKind : int32_t
{
    PARAM_NONE = 0,
    PARAM_SPLINE = 1,
    PARAM_VELOCITY = 2,
    PARAM_FORCE = 3,
    PARAM_MOMENTUM = 4,
    PARAM_NOISE = 5,
    PARAM_SIZE = 6,
    PARAM_COLOR = 7,
    PARAM_TEXTURE_FRAME = 8,
    PARAM_ROTATE_AROUND_AXIS = 9,
    PARAM_ROTATE_XYZ = 10,
    PARAM_SOFTY = 11,
    PARAM_TEXTURE_POS = 12,
    PARAM_TARGET_VELOCITY = 13,
    PARAM_TARGET_FORCE = 14,
    PARAM_SPLINE_ALIGN = 15,
    PARAM_HALO_DEFLECTOR = 16,
    PARAM_POSITION = 17,
    PARAM_KIND_COUNT = 18,
};

class CParamBase
{
public:
    static constexpr uint32_t kTableSamples = 128;
    // The follow-birth-frame flag of the spline, velocity, force and
    // spline-aligned kinds.
    static constexpr uint32_t kVersionFollowBirthFrame = 94;

    explicit CParamBase(int32_t kind) : m_nKind(kind) {}
    virtual ~CParamBase() = default;
    CParamBase(const CParamBase&) = delete;
    CParamBase& operator=(const CParamBase&) = delete;

    // A new parameter of the kind with its defaults; null outside 1-17.
    static CParamBase* Create(int32_t kind);
    // The editor's short name of a kind; empty outside 1-17.
    static const char16_t* GetKindName(int32_t kind);

    // The parameter's record. A load that runs short (or meets a count larger
    // than the bytes left) returns false.
    virtual bool Serialize(C2Archive& archive);
    // Multiplies the curves of the kinds that hold lengths; tables stay.
    virtual void Scale(float factor);
    // Gives each table a sample buffer of its own with the same samples.
    virtual void DetachTables();

    int32_t GetKind() const { return m_nKind; }

private:
    int32_t m_nKind;
};

// One curve and its table: the kinds whose only value is a table.
template <class Table> class CParamCurveTable : public CParamBase
{
public:
    bool Serialize(C2Archive& archive) override;

    CAnimCurve m_Curve;
    Table m_Table{kTableSamples};

protected:
    using CParamBase::CParamBase;
};

// Two curves baked into a value table and a jitter table of 3-vectors.
class CParamVectorJitter : public CParamBase
{
public:
    bool Serialize(C2Archive& archive) override;
    void Scale(float factor) override;
    void DetachTables() override;

    CAnimCurve m_ValueCurve;
    CAnimCurve m_JitterCurve;
    S2Vector3Table m_Value{kTableSamples};
    S2Vector3Table m_Jitter{kTableSamples};
    bool m_bFollowBirthFrame = false;

protected:
    CParamVectorJitter(int32_t kind, bool storesFollowFlag) : CParamBase(kind), m_bStoresFollowFlag(storesFollowFlag) {}

private:
    bool m_bStoresFollowFlag;
};

// Two curves baked into one table of pairs.
class CParamCurvePair : public CParamBase
{
public:
    bool Serialize(C2Archive& archive) override;

    CAnimCurve m_FirstCurve;
    CAnimCurve m_SecondCurve;
    S2Vector2Table m_Table{kTableSamples};

protected:
    using CParamBase::CParamBase;
};

// Position += path(rel) - path(prev) along a spline.
class CParamSpline : public CParamBase
{
public:
    static constexpr uint32_t kVersionSampleCount = 688;

    CParamSpline() : CParamBase(PARAM_SPLINE) {}
    bool Serialize(C2Archive& archive) override;
    void Scale(float factor) override;

    C2Spline m_Spline;
    // The samples the editor bakes the spline into.
    int32_t m_nSampleCount = static_cast<int32_t>(kTableSamples);
    S2Vector3Table m_Path{kTableSamples};
    bool m_bFollowBirthFrame = false;
};

class CParamVelocity : public CParamVectorJitter
{
public:
    CParamVelocity() : CParamVectorJitter(PARAM_VELOCITY, true) {}
};

class CParamForce : public CParamVectorJitter
{
public:
    CParamForce() : CParamVectorJitter(PARAM_FORCE, true) {}
};

// The share of the inherited emitter velocity.
class CParamMomentum : public CParamCurveTable<S2FloatTable>
{
public:
    CParamMomentum() : CParamCurveTable(PARAM_MOMENTUM) {}
};

// (phase, amplitude) of the noise.
class CParamNoise : public CParamCurvePair
{
public:
    CParamNoise() : CParamCurvePair(PARAM_NOISE) {}
    // The amplitude curve.
    void Scale(float factor) override;
    void DetachTables() override;
};

class CParamSize : public CParamBase
{
public:
    static constexpr uint32_t kVersionUniform = 491;
    static constexpr uint32_t kVersionFollowBirthFrame = 700;

    CParamSize() : CParamBase(PARAM_SIZE) {}
    bool Serialize(C2Archive& archive) override;
    void Scale(float factor) override;
    void DetachTables() override;

    CAnimCurve m_SizeCurve;
    CAnimCurve m_JitterCurve;
    S2Vector3Table m_Size{kTableSamples};
    S2Vector3Table m_Jitter{kTableSamples};
    bool m_bUniform = false;
    bool m_bFollowBirthFrame = false;
};

class CParamColor : public CParamBase
{
public:
    static constexpr uint32_t kVersionUniform = 143;

    CParamColor() : CParamBase(PARAM_COLOR) {}
    bool Serialize(C2Archive& archive) override;
    void DetachTables() override;

    CAnimCurve m_ColorCurve;
    CAnimCurve m_JitterCurve;
    S2Vector4Table m_Color{kTableSamples};
    S2Vector4Table m_Jitter{kTableSamples};
    bool m_bUniform = false;
};

class CParamTextureFrame : public CParamCurveTable<S2FloatTable>
{
public:
    CParamTextureFrame() : CParamCurveTable(PARAM_TEXTURE_FRAME) {}
};

class CParamRotateAroundAxis : public CParamBase
{
public:
    CParamRotateAroundAxis() : CParamBase(PARAM_ROTATE_AROUND_AXIS) {}
    bool Serialize(C2Archive& archive) override;

    CAnimCurve m_RateCurve;
    CAnimCurve m_AxisCurve;
    S2Vector2Table m_Rate{kTableSamples}; // (low, high)
    S2Vector3Table m_Axis{kTableSamples};
};

class CParamRotateXYZ : public CParamVectorJitter
{
public:
    CParamRotateXYZ() : CParamVectorJitter(PARAM_ROTATE_XYZ, false) {}
    // Rotations are angles: nothing to scale.
    void Scale(float factor) override;
};

class CParamSofty : public CParamCurveTable<S2FloatTable>
{
public:
    CParamSofty() : CParamCurveTable(PARAM_SOFTY) {}
    void DetachTables() override;
};

class CParamTexturePos : public CParamCurveTable<S2Vector2Table>
{
public:
    CParamTexturePos() : CParamCurveTable(PARAM_TEXTURE_POS) {}
    void Scale(float factor) override;
};

class CParamTargetVelocity : public CParamCurveTable<S2FloatTable>
{
public:
    CParamTargetVelocity() : CParamCurveTable(PARAM_TARGET_VELOCITY) {}
    void Scale(float factor) override;
};

class CParamTargetForce : public CParamCurveTable<S2FloatTable>
{
public:
    CParamTargetForce() : CParamCurveTable(PARAM_TARGET_FORCE) {}
    void Scale(float factor) override;
};

// A spline path whose table the billboard shaders read from a texture ring;
// the table is uploaded after loading and again after scaling.
class CParamSplineAlign : public CParamBase
{
public:
    CParamSplineAlign() : CParamBase(PARAM_SPLINE_ALIGN) {}
    bool Serialize(C2Archive& archive) override;
    void Scale(float factor) override;
    // The path table into the next slot of the ring.
    void UploadPath();

    C2Spline m_Spline;
    S2Vector4Table m_Path{kTableSamples};
    bool m_bFollowBirthFrame = false;
    S2TextureRing m_Ring;
};

// (bounce, friction) against the ground.
class CParamHaloDeflector : public CParamCurvePair
{
public:
    CParamHaloDeflector() : CParamCurvePair(PARAM_HALO_DEFLECTOR) {}
};

class CParamPosition : public CParamCurveTable<S2Vector3Table>
{
public:
    CParamPosition() : CParamCurveTable(PARAM_POSITION) {}
    void Scale(float factor) override;
    void DetachTables() override;
};

extern template class CParamCurveTable<S2FloatTable>;
extern template class CParamCurveTable<S2Vector2Table>;
extern template class CParamCurveTable<S2Vector3Table>;
