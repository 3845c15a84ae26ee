/*
 * Implements the base light and the directional, point and spot lights: their archive records,
 * their blending, the flicker of point lights and the shadow views of the directional light.
 * Blending runs either in place through Lerp, or as a sum that starts with Zero and takes one
 * AddWeighted per source; the directional light then needs FinishBlend to make its direction and
 * ambient coefficients usable. Loading reads into temporary values and changes the light only once
 * the whole record has arrived. The store and load branches of each Serialize must keep the same
 * field order and version checks, as the record carries no field tags.
 */
#include "render/environment/C2Light.h"

#include "app/core/S2CameraParams.h"
#include "foundation/C2Archive.h"
#include "foundation/C2RandomGenerator.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/media/FrameTime.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>

namespace
{
// A phase in 0..1000 from the render core's generator; 0 without a render core.
float DrawPhase()
{
    CRenderCore* core = CRenderCore::PeekInstance();
    C2RandomGenerator* random = core ? core->GetRandomGenerator() : nullptr;
    return random ? random->RandFloat(RG_GFX, C2PointLight::kPhasePeriod) : 0.0f;
}

using V = S2LightVersions;

// v moved toward u by t, written so that t = 1 gives u exactly and t = 0 v
// (v + (u - v) t can miss u by a rounding step, and a blend that has arrived
// must equal its target).
float LerpFloat(float v, float u, float t)
{
    return v * (1.0f - t) + u * t;
}

// Goes through LerpFloat for each component, so a vector blend at t = 1 also equals its target
// exactly and the Equals methods can see that it arrived.
void LerpVector(D3DXVECTOR4& v, const D3DXVECTOR4& u, float t)
{
    v = D3DXVECTOR4(LerpFloat(v.x, u.x, t), LerpFloat(v.y, u.y, t), LerpFloat(v.z, u.z, t), LerpFloat(v.w, u.w, t));
}

void LerpVector(D3DXVECTOR3& v, const D3DXVECTOR3& u, float t)
{
    v = D3DXVECTOR3(LerpFloat(v.x, u.x, t), LerpFloat(v.y, u.y, t), LerpFloat(v.z, u.z, t));
}

void AddVector(D3DXVECTOR4& v, const D3DXVECTOR4& u, float w)
{
    v = v + u * w;
}

void AddVector(D3DXVECTOR3& v, const D3DXVECTOR3& u, float w)
{
    v = v + u * w;
}

void Normalize(D3DXVECTOR3& v)
{
    D3DXVec3Normalize(&v, &v);
}

// Scene colours reach the shaders in linear light: r, g, b raised to 2.2, times the intensity.
D3DXVECTOR3 Linearise(const D3DXVECTOR4& c)
{
    // The w of the colour is its intensity and stays linear: a channel of 0.5 with w = 2 gives
    // about 0.218 x 2 = 0.435. Channels must not be negative, since pow of a negative base with a
    // fractional exponent is NaN.
    return D3DXVECTOR3(std::pow(c.x, 2.2f) * c.w, std::pow(c.y, 2.2f) * c.w, std::pow(c.z, 2.2f) * c.w);
}

// (-distance x direction, 1) through the view-projection, divided by w in x and y only.
D3DXVECTOR3 ProjectFar(const D3DXVECTOR3& direction, const D3DXMATRIX& viewProjection, float distance)
{
    // The direction points from the light into the scene, so the minus sign places the point on
    // the light's side. With a perspective projection z and w are both negative far behind the eye
    // and z / w would hide that; the undivided z keeps the sign.
    const D3DXVECTOR3 point = direction * -distance;
    D3DXVECTOR4 clip;
    D3DXVec3Transform(&clip, &point, &viewProjection);
    return D3DXVECTOR3(clip.x / clip.w, clip.y / clip.w, clip.z);
}

D3DXVECTOR3 RightVector(const D3DXVECTOR3& direction)
{
    // The cross product of the direction and the z axis: (0, 1, 0) gives (1, 0, 0). The direction
    // must not run along z, where both components would be 0.
    D3DXVECTOR3 right(direction.y, -direction.x, 0.0f);
    Normalize(right);
    return right;
}

// The tone table of a file from before the 256-sample form: sample k is the
// old table at k / 255, linear between its samples. An old table of no
// samples gives zero samples, one of one sample that sample everywhere.
void ResampleToneTable(S2Vector4Table& tone, const S2Vector4Table& old)
{
    tone.Resize(C2DirectLight::kToneTableCount);
    // A table without a sample array counts as empty, whatever its count says.
    const uint32_t n = old.samples ? old.count : 0;
    if (n == 0)
        return;
    for (uint32_t k = 0; k < tone.count; ++k)
    {
        D3DXVECTOR4 value;
        if (n == 1 || k == 0)
            value = old.samples[0];
        else if (k >= 255)
            value = old.samples[n - 1];
        else
        {
            // k / 255 x (count - 1), taken as k x (count - 1) / 255 so that a
            // 256-sample table lands on its own samples exactly.
            const double position = static_cast<double>(k) * static_cast<double>(n - 1) / 255.0;
            // The limit n - 2 keeps i + 1 inside the old table. With 16 old samples, k = 17 gives
            // 17 x 15 / 255 = 1, so sample 1 is taken unblended; k = 18 gives about 1.06, so
            // sample 1 moves 6% of the way to sample 2.
            const uint32_t i = std::min(static_cast<uint32_t>(position), n - 2);
            const float f = static_cast<float>(position - static_cast<double>(i));
            value = f == 0.0f ? old.samples[i] : old.samples[i] + (old.samples[i + 1] - old.samples[i]) * f;
        }
        tone.samples[k] = value;
    }
}

// The tone curves of files from before the stored curves: three identity
// ramps and a constant 1, baked into the tone table.
void BuildToneCurves(CAnimCurve (&curves)[4], S2Vector4Table& tone)
{
    // Removes whatever keys the ramps had, so the result depends on their settings alone and not
    // on their earlier shape.
    for (CAnimCurve& curve : curves)
        curve.Clear();
    curves[3].Reset(1, 1.0f, 1);
    for (int i = 0; i < 3; ++i)
    {
        // Keys at (0, 0) and (1, 1), both with tangent 1, the slope of the straight line between
        // them.
        for (float time : {0.0f, 1.0f})
        {
            SCurveKey* key = curves[i].AddKey(time);
            key->SetValue(0, time);
            key->SetTangents(0, 1.0f);
        }
    }
    tone.Resize(C2DirectLight::kToneTableCount);
    BakeCurvesToTable(tone, &curves[0], &curves[1], &curves[2], &curves[3]);
}

// What the rebuild depends on: the settings the three ramps keep through
// their Clear (the constant curve is reset whole).
struct SToneRampSettings
{
    uint16_t channels[3] = {};
    // Kept as bits so that the comparison is exact: a NaN default matches itself and does not
    // force a new bake each time, while 0 and -0 count as different.
    uint32_t defaultBits[3] = {};
    int32_t interpolation[3] = {};

    explicit SToneRampSettings(const CAnimCurve (&curves)[4])
    {
        for (int i = 0; i < 3; ++i)
        {
            channels[i] = curves[i].GetChannelCount();
            const float value = curves[i].GetDefaultValue();
            std::memcpy(&defaultBits[i], &value, sizeof value);
            interpolation[i] = curves[i].GetInterpolationType();
        }
    }
    bool operator==(const SToneRampSettings&) const = default;
};

// The last rebuild of this thread: a weather section rebuilds the same curves
// for each of its settings, so they are baked once and copied after that.
struct SRebuiltToneCurves
{
    SToneRampSettings settings;
    CAnimCurve curves[4];
    S2Vector4Table tone{C2DirectLight::kToneTableCount};

    // The settings are taken from the incoming curves before anything is rebuilt, as they are the
    // key later calls compare with. The work is done on copies, so the caller's curves stay as
    // they were.
    explicit SRebuiltToneCurves(const CAnimCurve (&from)[4]) : settings(from)
    {
        for (int i = 0; i < 4; ++i)
            curves[i] = from[i];
        BuildToneCurves(curves, tone);
    }
};

void RebuildToneCurves(CAnimCurve (&curves)[4], S2Vector4Table& tone)
{
    // One result per thread, so no lock is needed. Curves with other settings replace it: ten
    // lights in a row with equal settings bake once, while two alternating settings bake on every
    // call.
    thread_local std::unique_ptr<SRebuiltToneCurves> last;
    if (!last || !(last->settings == SToneRampSettings(curves)))
        last = std::make_unique<SRebuiltToneCurves>(curves);
    for (int i = 0; i < 4; ++i)
        curves[i] = last->curves[i];
    // A whole copy, count and range included, as the bake made it.
    tone = S2Vector4Table(last->tone);
}

bool LoadFailed(const C2Archive& archive)
{
    // The loaders issue their plain reads without checking each one and ask here once after the
    // last, before any value is taken over.
    return archive.HasOverrun();
}
} // namespace

S2ShadowView::S2ShadowView()
{
    D3DXMatrixIdentity(&mViewProjection);
}

float FlickerWave(float t, float f, float c)
{
    // The five amplitudes add up to 0.3 + 0.1 + 0.4 + 0.1 + 0.1 = 1, so the result stays within
    // -1..1, which the range and intensity flicker rely on. f scales the time and c shifts all
    // five waves, so callers with different c get different values at the same moment. The pattern
    // repeats when t x f has grown by 20 pi.
    const float a = t * f;
    return 0.3f * std::sin(1.3f * a + c + 1.8f) + 0.1f * std::sin(a + c + 1.0f) + 0.4f * std::sin(2.1f * a + c + 1.2f) +
           0.1f * std::sin(3.7f * a + c + 2.7f) + 0.1f * std::sin(5.8f * a + c + 3.0f);
}

D3DXVECTOR3 ProjectLightDirection(const D3DXVECTOR3& direction, const S2CameraParams& camera, float distance)
{
    return ProjectFar(direction, camera.mViewProjection, distance);
}

// ---- C2Light ----

C2Light::C2Light() = default;
C2Light::~C2Light() = default;

bool C2Light::IsVisible() const
{
    // All four components count, w included, so a black colour with w = 1 still makes the light
    // visible. Negative components do not.
    for (int i = 0; i < 4; ++i)
        if (Diffuse[i] > 0.001f || Specular[i] > 0.001f)
            return true;
    return false;
}

void C2Light::Update() {}

void C2Light::GetTransform(D3DXMATRIX& out) const
{
    D3DXMatrixIdentity(&out);
}

bool C2Light::Equals(const C2Light& other) const
{
    // An exact comparison without tolerance; it holds after a finished Lerp because LerpFloat
    // returns its target exactly at t = 1.
    return Diffuse == other.Diffuse && Specular == other.Specular;
}

void C2Light::Lerp(const C2Light& other, float t)
{
    LerpVector(Diffuse, other.Diffuse, t);
    LerpVector(Specular, other.Specular, t);
}

// The starting point of a weighted sum; AddWeighted then adds each source onto it.
void C2Light::Zero()
{
    Diffuse = D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f);
    Specular = D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f);
}

// The weights are used as given and not normalised, so they must add up to 1 for an average: 4 at
// 0.25 and 8 at 0.75 give 7.
void C2Light::AddWeighted(const C2Light& other, float w)
{
    AddVector(Diffuse, other.Diffuse, w);
    AddVector(Specular, other.Specular, w);
}

// Opens the record of all three light kinds. It reports no failure itself; a loading caller finds
// a short record through LoadFailed after its last read.
void C2Light::SerializeColors(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        archive.WriteVector4(Diffuse);
        archive.WriteVector4(Specular);
    }
    else
    {
        archive.ReadVector4(Diffuse);
        archive.ReadVector4(Specular);
    }
}

// ---- C2DirectLight ----

C2DirectLight::C2DirectLight()
{
    // Normalised, each component becomes about -0.577.
    const D3DXVECTOR3 down(-1.0f, -1.0f, -1.0f);
    D3DXVec3Normalize(&Direction, &down);
    // The coefficients are derived from the two ambient colours, so they are built once here to
    // match the colours the light starts with.
    BuildSHCoefficients();
}

// The tables are copy-constructed, which takes over the source's sample counts as well. The four
// tone curves are not copied; the new light starts with its own.
C2DirectLight::C2DirectLight(const C2DirectLight& other)
    : C2Light(other), SecondTable(other.SecondTable), ToneTable(other.ToneTable)
{
    CopyValues(other);
}

// Like the copy constructor this leaves the tone curves out, so the target keeps the ones it had.
C2DirectLight& C2DirectLight::operator=(const C2DirectLight& other)
{
    if (this != &other)
    {
        C2Light::operator=(other);
        SecondTable = other.SecondTable;
        ToneTable = other.ToneTable;
        CopyValues(other);
    }
    return *this;
}

C2DirectLight::~C2DirectLight() = default;

// Shared by the copy constructor, the assignment and the load. A new plain field has to be added
// here, and wherever it should take part also to Equals, Serialize, Lerp, Zero and AddWeighted.
// The ambient coefficients are copied as they are, so a copy needs no rebuild.
void C2DirectLight::CopyValues(const C2DirectLight& other)
{
    AmbientUp = other.AmbientUp;
    AmbientBottom = other.AmbientBottom;
    Direction = other.Direction;
    DynamicLightScale = other.DynamicLightScale;
    ShadowIntensity = other.ShadowIntensity;
    ShadowDesaturation = other.ShadowDesaturation;
    AmbientOcclusionMul = other.AmbientOcclusionMul;
    LightMapBoost = other.LightMapBoost;
    LightMapDirectIntensity = other.LightMapDirectIntensity;
    LightMapDirectSpecIntensity = other.LightMapDirectSpecIntensity;
    ShadowedLightFactor = other.ShadowedLightFactor;
    SHCoefficients = other.SHCoefficients;
    AmbientOcclusionGamma = other.AmbientOcclusionGamma;
    BakedLightIntensity = other.BakedLightIntensity;
    ModelLightIntensity = other.ModelLightIntensity;
}

bool C2DirectLight::Equals(const C2DirectLight& other) const
{
    // The ambient coefficients, BakedLightIntensity, ModelLightIntensity and the tone curves take
    // no part, so lights that differ only there compare equal.
    return C2Light::Equals(other) && SecondTable.Equals(other.SecondTable) && ToneTable.Equals(other.ToneTable) &&
           AmbientUp == other.AmbientUp && AmbientBottom == other.AmbientBottom && Direction == other.Direction &&
           DynamicLightScale == other.DynamicLightScale && ShadowIntensity == other.ShadowIntensity &&
           ShadowDesaturation == other.ShadowDesaturation && AmbientOcclusionMul == other.AmbientOcclusionMul &&
           LightMapBoost == other.LightMapBoost && LightMapDirectIntensity == other.LightMapDirectIntensity &&
           LightMapDirectSpecIntensity == other.LightMapDirectSpecIntensity &&
           ShadowedLightFactor == other.ShadowedLightFactor && AmbientOcclusionGamma == other.AmbientOcclusionGamma;
}

bool C2DirectLight::Serialize(C2Archive& archive)
{
    const uint32_t v = archive.GetVersion();
    // True for the versions whose tone table may have any number of samples. Files before this
    // range hold no tone table, and files after it hold the newer form.
    const bool oldToneTable = v >= V::kVersionSunOldToneTable && v < V::kVersionSunToneTable;
    if (archive.IsStoring())
    {
        SerializeColors(archive);
        if (v >= V::kVersionSunSecondTable)
            SecondTable.Serialize(archive);
        // Storing in an old form writes the tone table as the old any-count table.
        if (oldToneTable || v >= V::kVersionSunToneTable)
            ToneTable.Serialize(archive);
        archive.WriteVector4(AmbientUp);
        if (v >= V::kVersionSunAmbientBottom)
            archive.WriteVector4(AmbientBottom);
        archive.WriteVector3(Direction);
        archive.WriteFloat(DynamicLightScale);
        archive.WriteFloat(ShadowIntensity);
        archive.WriteFloat(ShadowDesaturation);
        if (v >= V::kVersionSunAmbientOcclusion)
            archive.WriteFloat(AmbientOcclusionMul);
        if (v >= V::kVersionSunLightMapBoost)
            archive.WriteFloat(LightMapBoost);
        if (v >= V::kVersionSunAmbientOcclusionGamma)
            archive.WriteFloat(AmbientOcclusionGamma);
        if (v >= V::kVersionSunLightMapDirect)
            archive.WriteFloat(LightMapDirectIntensity);
        if (v >= V::kVersionSunLightMapDirectSpec)
            archive.WriteFloat(LightMapDirectSpecIntensity);
        if (v >= V::kVersionSunShadowedLightFactor)
            archive.WriteFloat(ShadowedLightFactor);
        return true;
    }

    // Read into a copy, taken over only when everything was there.
    C2DirectLight loaded(*this);
    // The copy began with this light's values, so a field the version lacks keeps its present
    // value unless a step below replaces it. Each early return leaves this light unchanged, though
    // the archive has moved on.
    loaded.SerializeColors(archive);
    if (v >= V::kVersionSunSecondTable && !loaded.SecondTable.Serialize(archive))
        return false;
    if (oldToneTable)
    {
        // The old table is read into a table of its own, since its count need not be 256, and then
        // stretched to the current length.
        S2Vector4Table old;
        if (!old.Serialize(archive))
            return false;
        ResampleToneTable(loaded.ToneTable, old);
    }
    else if (v >= V::kVersionSunToneTable && !loaded.ToneTable.Serialize(archive))
        return false;
    archive.ReadVector4(loaded.AmbientUp);
    if (v >= V::kVersionSunAmbientBottom)
        archive.ReadVector4(loaded.AmbientBottom);
    // Needs both ambient colours, so it stands after their reads. It takes nothing from the
    // archive, and if a later read fails its result is dropped with the copy.
    loaded.BuildSHCoefficients();
    archive.ReadVector3(loaded.Direction);
    archive.ReadFloat(loaded.DynamicLightScale);
    archive.ReadFloat(loaded.ShadowIntensity);
    archive.ReadFloat(loaded.ShadowDesaturation);
    if (v >= V::kVersionSunAmbientOcclusion)
        archive.ReadFloat(loaded.AmbientOcclusionMul);
    if (v >= V::kVersionSunLightMapBoost)
        archive.ReadFloat(loaded.LightMapBoost);
    if (v >= V::kVersionSunAmbientOcclusionGamma)
        archive.ReadFloat(loaded.AmbientOcclusionGamma);
    if (v >= V::kVersionSunLightMapDirect)
        archive.ReadFloat(loaded.LightMapDirectIntensity);
    if (v >= V::kVersionSunLightMapDirectSpec)
        archive.ReadFloat(loaded.LightMapDirectSpecIntensity);
    if (v >= V::kVersionSunShadowedLightFactor)
        archive.ReadFloat(loaded.ShadowedLightFactor);
    if (LoadFailed(archive))
        return false;
    // The value is present in older records and had to be read to keep the following fields in
    // place, but it is not used.
    if (v < V::kVersionSunShadowDesaturation)
        loaded.ShadowDesaturation = 0.0f;
    // Replaces any tone table read or resampled above, so in these versions the stored table does
    // not reach the light.
    if (v < V::kVersionSunToneCurvesRebuilt)
        RebuildToneCurves(loaded.ToneCurves, loaded.ToneTable);
    // Taken over whole: the tables with their loaded counts (an assignment
    // keeps the target's counts) and any rebuilt curves.
    C2Light::operator=(loaded);
    CopyValues(loaded);
    SecondTable = std::move(loaded.SecondTable);
    ToneTable = std::move(loaded.ToneTable);
    // The copy never received this light's own curves, so they are taken over only when they were
    // rebuilt; copying them for newer files would overwrite the curves the light has.
    if (v < V::kVersionSunToneCurvesRebuilt)
        for (int i = 0; i < 4; ++i)
            ToneCurves[i] = loaded.ToneCurves[i];
    return true;
}

// Blends this light towards the other in place. BakedLightIntensity, ModelLightIntensity and the
// tone curves are not blended and stay this light's own.
void C2DirectLight::Lerp(const C2DirectLight& other, float t)
{
    C2Light::Lerp(other, t);
    LerpVector(AmbientUp, other.AmbientUp, t);
    LerpVector(AmbientBottom, other.AmbientBottom, t);
    LerpVector(Direction, other.Direction, t);
    // A blend of two unit vectors is shorter than 1: halfway between (1, 0, 0) and (0, 1, 0) lies
    // (0.5, 0.5, 0) with length 0.707.
    Normalize(Direction);
    DynamicLightScale = LerpFloat(DynamicLightScale, other.DynamicLightScale, t);
    ShadowIntensity = LerpFloat(ShadowIntensity, other.ShadowIntensity, t);
    ShadowDesaturation = LerpFloat(ShadowDesaturation, other.ShadowDesaturation, t);
    AmbientOcclusionMul = LerpFloat(AmbientOcclusionMul, other.AmbientOcclusionMul, t);
    LightMapBoost = LerpFloat(LightMapBoost, other.LightMapBoost, t);
    LightMapDirectIntensity = LerpFloat(LightMapDirectIntensity, other.LightMapDirectIntensity, t);
    LightMapDirectSpecIntensity = LerpFloat(LightMapDirectSpecIntensity, other.LightMapDirectSpecIntensity, t);
    ShadowedLightFactor = LerpFloat(ShadowedLightFactor, other.ShadowedLightFactor, t);
    AmbientOcclusionGamma = LerpFloat(AmbientOcclusionGamma, other.AmbientOcclusionGamma, t);
    SecondTable.Lerp(other.SecondTable, t);
    ToneTable.Lerp(other.ToneTable, t);
    // The coefficients are blended directly instead of rebuilt, which saves the evaluation on each
    // step. Since the colours go through a power of 2.2, this differs from a rebuild: halfway
    // between channels 0 and 1 it gives half the light, while a rebuild from 0.5 would give about
    // 0.218.
    S2SHCoefficients::Lerp(SHCoefficients, SHCoefficients, other.SHCoefficients, t);
}

void C2DirectLight::Zero()
{
    C2Light::Zero();
    AmbientUp = D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f);
    AmbientBottom = D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f);
    // A true zero, so that the sum holds nothing but the weighted directions of the sources. It is
    // not a usable direction until FinishBlend has run.
    Direction = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    DynamicLightScale = ShadowIntensity = ShadowDesaturation = AmbientOcclusionMul = 0.0f;
    LightMapBoost = LightMapDirectIntensity = LightMapDirectSpecIntensity = 0.0f;
    ShadowedLightFactor = AmbientOcclusionGamma = 0.0f;
    // The trailing floats too: a weighted sum adds them back.
    SecondTable.ClearAll();
    ToneTable.ClearAll();
    // AddWeighted does not add to these, so they stay 0 until FinishBlend builds them from the
    // summed ambient colours.
    for (float& value : SHCoefficients.m_aValues)
        value = 0.0f;
}

void C2DirectLight::AddWeighted(const C2DirectLight& other, float w)
{
    C2Light::AddWeighted(other, w);
    AddVector(AmbientUp, other.AmbientUp, w);
    AddVector(AmbientBottom, other.AmbientBottom, w);
    // Left unnormalised between the calls, so that every source counts with its own weight;
    // normalising after each one would give the later sources a different share.
    AddVector(Direction, other.Direction, w);
    DynamicLightScale += other.DynamicLightScale * w;
    ShadowIntensity += other.ShadowIntensity * w;
    ShadowDesaturation += other.ShadowDesaturation * w;
    AmbientOcclusionMul += other.AmbientOcclusionMul * w;
    LightMapBoost += other.LightMapBoost * w;
    LightMapDirectIntensity += other.LightMapDirectIntensity * w;
    LightMapDirectSpecIntensity += other.LightMapDirectSpecIntensity * w;
    ShadowedLightFactor += other.ShadowedLightFactor * w;
    AmbientOcclusionGamma += other.AmbientOcclusionGamma * w;
    SecondTable.AddScaled(other.SecondTable, w);
    ToneTable.AddScaled(other.ToneTable, w);
}

// Must follow the last AddWeighted. Before it the direction is not of unit length and the
// coefficients do not belong to the summed ambient colours.
void C2DirectLight::FinishBlend()
{
    Normalize(Direction);
    BuildSHCoefficients();
}

void C2DirectLight::BuildSHCoefficients()
{
    // The hemisphere light stands along z: AmbientUp is the colour from above and AmbientBottom
    // the one from below.
    const D3DXVECTOR3 axis(0.0f, 0.0f, 1.0f);
    float r[9], g[9], b[9];
    // Order 3 gives 3 x 3 = 9 coefficients for each colour channel.
    D3DXSHEvalHemisphereLight(3, &axis, Linearise(AmbientUp), Linearise(AmbientBottom), r, g, b);
    float projection[27];
    // Packed channel after channel: red in 0..8, green in 9..17, blue in 18..26.
    std::copy(r, r + 9, projection);
    std::copy(g, g + 9, projection + 9);
    std::copy(b, b + 9, projection + 18);
    SHCoefficients.SetFromSH(projection);
}

D3DXVECTOR3 C2DirectLight::GetScreenPosition(const S2CameraParams& camera) const
{
    // At this distance the camera's own position no longer matters, so the point behaves like one
    // at infinity and moves on screen only when the camera turns.
    return ProjectFar(Direction, camera.mViewProjection, 1e11f);
}

// Builds an orthographic view along the light direction that covers a fixed box. The box is first
// measured along the light's axes, then the view is placed at its centre with those extents.
void C2DirectLight::FitShadowToBox(S2ShadowView& view, const D3DXVECTOR3& boxMin, const D3DXVECTOR3& boxMax) const
{
    const D3DXVECTOR3 centre = (boxMin + boxMax) * 0.5f;
    view.vLightViewCenter = centre;
    view.vRight = RightVector(Direction);

    const D3DXVECTOR3 origin(0.0f, 0.0f, 0.0f);
    const D3DXVECTOR3 up(0.0f, 0.0f, 1.0f);
    D3DXMATRIX atOrigin;
    // Looking from the origin gives the light's rotation alone. That is enough here, as only
    // differences between the turned corners are used.
    D3DXMatrixLookAtLH(&atOrigin, &origin, &Direction, &up);
    // Starting from the largest and smallest floats makes the first corner replace both bounds.
    D3DXVECTOR3 lo(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                   std::numeric_limits<float>::max());
    D3DXVECTOR3 hi = -lo;
    for (int i = 0; i < 8; ++i)
    {
        // The three low bits of i choose the corner: i = 5 (binary 101) takes the maximum x, the
        // minimum y and the maximum z.
        const D3DXVECTOR3 corner((i & 1) ? boxMax.x : boxMin.x, (i & 2) ? boxMax.y : boxMin.y,
                                 (i & 4) ? boxMax.z : boxMin.z);
        D3DXVECTOR3 p;
        D3DXVec3TransformCoord(&p, &corner, &atOrigin);
        lo = D3DXVECTOR3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = D3DXVECTOR3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    const D3DXVECTOR3 extent(std::fabs(hi.x - lo.x), std::fabs(hi.y - lo.y), std::fabs(hi.z - lo.z));

    const D3DXVECTOR3 at = centre + Direction;
    D3DXMATRIX lightView, projection;
    D3DXMatrixLookAtLH(&lightView, &centre, &at, &up);
    // The view looks from the box centre, so the volume lies evenly around it. The depth is wider
    // than the box: an extent of 10 reaches from -20 to 20 while the box needs -5 to 5, which
    // leaves room for casters outside it. A negative near plane is valid in an orthographic
    // projection.
    D3DXMatrixOrthoLH(&projection, extent.x, extent.y, -2.0f * extent.z, 2.0f * extent.z);
    D3DXMatrixMultiply(&view.mViewProjection, &lightView, &projection);
    view.vSphereCenter = centre;
    // No real sphere is computed for a box; the largest radius makes it unbounded.
    view.fSphereRadius = std::numeric_limits<float>::max();
}

// Fits one shadow cascade: finds the sphere around the slice of the camera's view between the two
// fractions and lays an orthographic light view around it. The radius depends on the planes, the
// field of view and the aspect but not on where the camera looks, so the map's scale stays the
// same while the camera turns.
bool C2DirectLight::ComputeShadowView(S2ShadowView& view, const S2CameraParams& camera) const
{
    const float s = view.fNearFraction;
    const float e = view.fFarFraction;
    // The fractions run linearly from near to far plane: near 1, far 1001 and a fraction of 0.1
    // give 101.
    const double nearDistance = static_cast<double>(camera.fNearPlane) +
                                (static_cast<double>(camera.fFarPlane) - camera.fNearPlane) * static_cast<double>(s);
    const double farDistance = static_cast<double>(camera.fNearPlane) +
                               (static_cast<double>(camera.fFarPlane) - camera.fNearPlane) * static_cast<double>(e);
    const double depth = farDistance - nearDistance;
    // An empty slice (far at or before near, or at or behind the eye) has no
    // sphere: the slice maths would divide by zero. No cascade is drawn.
    if (!(e > s) || !(e > 0.0f) || !(depth > 0.0))
    {
        // The tests are written negated so that NaN fractions or planes end here as well.
        D3DXMatrixIdentity(&view.mViewProjection);
        view.fSphereRadius = 0.0f;
        return false;
    }
    // The field of view is the vertical one; the aspect widens it to the horizontal half size
    // below.
    const double tangent = std::tan(static_cast<double>(camera.fFieldOfView) * 0.5);
    const double aspect = camera.fAspect;
    const double nearHalf = tangent * nearDistance;
    const double farHalf = tangent * farDistance;
    // The squared distance from the view axis to a corner of the slice's near face; m is the same
    // for the far face.
    const double l = (aspect * nearHalf) * (aspect * nearHalf) + nearHalf * nearHalf;
    const double m = (aspect * farHalf) * (aspect * farHalf) + farHalf * farHalf;
    // The distance o from the near face at which near and far corners are equally far away: o^2 +
    // l = (depth - o)^2 + m, solved for o. With tangent and aspect 1, near 1 and far 3, l = 2, m =
    // 18 and depth = 2, so o = 20 / 4 = 5, r = sqrt(27) and the centre lies at 1 + 5 = 6, beyond
    // the far face.
    const double o = (m + depth * depth - l) / (2.0 * depth);
    const double r = std::sqrt(o * o + l);
    // r x r - l is o squared again; the limit at 0 keeps a rounding error from reaching the square
    // root as a negative number.
    const double along = nearDistance + std::sqrt(std::max(r * r - l, 0.0));

    // Only the direction to the target matters, as the distance to the centre was measured from
    // the eye.
    D3DXVECTOR3 ray = camera.vTarget - camera.vEye;
    Normalize(ray);
    const D3DXVECTOR3 centre = camera.vEye + ray * static_cast<float>(along);
    const float radius = static_cast<float>(r);
    view.vSphereCenter = centre;
    view.vLightViewCenter = centre;

    D3DXMATRIX projection, lightView;
    // The near plane lies behind the centre by radius / e, so a nearer cascade reaches further
    // towards the light in proportion: a radius of 10 with e = 0.1 starts at -100 and still
    // catches tall casters outside the slice. The test above keeps e over 0 for this division.
    D3DXMatrixOrthoLH(&projection, 2.0f * radius, 2.0f * radius, -radius / e, 2.0f * radius);
    const D3DXVECTOR3 at = centre + Direction;
    const D3DXVECTOR3 up(0.0f, 0.0f, 1.0f);
    D3DXMatrixLookAtLH(&lightView, &centre, &at, &up);
    view.vRight = RightVector(Direction);
    D3DXMatrixMultiply(&view.mViewProjection, &lightView, &projection);

    // Whole texels only, so that the map does not shimmer as the camera moves.
    if (view.nMapWidth > 0)
    {
        // Clip space is 2 wide, so a map of 1024 texels has steps of 2 / 1024 = 0.001953125. An
        // offset of 0.3 is 153.6 steps, cut to 153, which gives 0.298828125. A view without a map
        // size skips the rounding.
        const float texel = 2.0f / static_cast<float>(view.nMapWidth);
        view.mViewProjection._41 = std::trunc(view.mViewProjection._41 / texel) * texel;
    }
    if (view.nMapHeight > 0)
    {
        const float texel = 2.0f / static_cast<float>(view.nMapHeight);
        view.mViewProjection._42 = std::trunc(view.mViewProjection._42 / texel) * texel;
    }
    view.fSphereRadius = radius;
    return true;
}

// ---- C2PointLight ----

C2PointLight::C2PointLight() : Phase(DrawPhase()) {}

// A copy also takes the phase, so it flickers in step with its source, whereas an assigned light
// keeps its own phase.
C2PointLight::C2PointLight(const C2PointLight& other) : C2Light(other), Phase(other.Phase)
{
    CopyValues(other);
}

C2PointLight& C2PointLight::operator=(const C2PointLight& other)
{
    if (this != &other)
    {
        C2Light::operator=(other);
        CopyValues(other);
    }
    return *this;
}

C2PointLight::~C2PointLight() = default;

// Phase is left out on purpose of the two callers: the copy constructor sets it itself and the
// assignment must not change it. The current flicker results are copied, so the target looks like
// the source until its next Advance.
void C2PointLight::CopyValues(const C2PointLight& other)
{
    Position = other.Position;
    Range = other.Range;
    Attenuation = other.Attenuation;
    Translucency = other.Translucency;
    IdValue = other.IdValue;
    JitterFrequency = other.JitterFrequency;
    JitterAmplitude = other.JitterAmplitude;
    RangeFlickerFrequency = other.RangeFlickerFrequency;
    RangeFlickerAmplitude = other.RangeFlickerAmplitude;
    IntensityFlickerFrequency = other.IntensityFlickerFrequency;
    IntensityFlickerAmplitude = other.IntensityFlickerAmplitude;
    PositionOffset = other.PositionOffset;
    RangeScale = other.RangeScale;
    IntensityMultiplier = other.IntensityMultiplier;
    AuxiliaryValue2 = other.AuxiliaryValue2;
    AuxiliaryValue1 = other.AuxiliaryValue1;
    SkipFlag = other.SkipFlag;
}

bool C2PointLight::IsVisible() const
{
    // Tests the stored range, not the range after flicker.
    return C2Light::IsVisible() && Range > 0.001f;
}

bool C2PointLight::HasAuxiliaryValues() const
{
    return AuxiliaryValue1 > 0.001f && AuxiliaryValue2 != 0.0f;
}

void C2PointLight::GetTransform(D3DXMATRIX& out) const
{
    // Scales by the diameter, so a unit shape centred on its origin covers the range: a range of 5
    // gives a scale of 10. The jitter offset and the range flicker are not applied here.
    const float d = 2.0f * Range;
    out = D3DXMATRIX(d, 0, 0, 0, 0, d, 0, 0, 0, 0, d, 0, Position.x, Position.y, Position.z, 1);
}

void C2PointLight::Update()
{
    Advance(GetFrameTimeMs());
}

void C2PointLight::Advance(float milliseconds)
{
    // The phase counts seconds: a frame of 16 ms adds 0.016. One subtraction brings it back as
    // long as a single step is shorter than the period.
    Phase += milliseconds * 0.001f;
    if (Phase > kPhasePeriod)
        Phase -= kPhasePeriod;
    // The smallest positive normal float, so the tests below mean an amplitude above 0. A flicker
    // that is switched off leaves its result at the value it last had.
    constexpr float kTiny = std::numeric_limits<float>::min();
    if (JitterAmplitude > kTiny)
    {
        const float f = JitterFrequency;
        // Each axis has its own speed (1, 1.2 and 0.8 times the frequency) and its own shift, so
        // the light wanders instead of swinging along one line. Each component stays within plus
        // or minus JitterAmplitude.
        PositionOffset = D3DXVECTOR3(FlickerWave(Phase, f * 0.1f, 2.1f), FlickerWave(Phase, f * 1.2f * 0.1f, 1.1f),
                                     FlickerWave(Phase, f * 0.8f * 0.1f, 3.5f)) *
                         JitterAmplitude;
    }
    if (RangeFlickerAmplitude > kTiny)
        RangeScale = std::pow(1.1f, (FlickerWave(Phase, RangeFlickerFrequency * 0.1f, 3.9f) + 1.0f) * 0.5f *
                                        RangeFlickerAmplitude);
    if (IntensityFlickerAmplitude > kTiny)
        IntensityMultiplier = std::pow(1.1f, (FlickerWave(Phase, IntensityFlickerFrequency * 0.1f, 3.7f) + 1.0f) *
                                                 0.5f * IntensityFlickerAmplitude);
}

bool C2PointLight::Equals(const C2PointLight& other) const
{
    // Phase, PositionOffset, RangeScale and IntensityMultiplier are left out because they change
    // with time; two lights with the same settings stay equal at different moments of their
    // flicker.
    return C2Light::Equals(other) && Position == other.Position && Range == other.Range &&
           Attenuation == other.Attenuation && Translucency == other.Translucency && IdValue == other.IdValue &&
           JitterFrequency == other.JitterFrequency && JitterAmplitude == other.JitterAmplitude &&
           RangeFlickerFrequency == other.RangeFlickerFrequency &&
           RangeFlickerAmplitude == other.RangeFlickerAmplitude &&
           IntensityFlickerFrequency == other.IntensityFlickerFrequency &&
           IntensityFlickerAmplitude == other.IntensityFlickerAmplitude &&
           AuxiliaryValue2 == other.AuxiliaryValue2 && AuxiliaryValue1 == other.AuxiliaryValue1 &&
           SkipFlag == other.SkipFlag;
}

bool C2PointLight::Serialize(C2Archive& archive)
{
    const uint32_t v = archive.GetVersion();
    if (archive.IsStoring())
    {
        SerializeColors(archive);
        archive.WriteVector3(Position);
        archive.WriteFloat(Range);
        archive.WriteFloat(Attenuation);
        archive.WriteFloat(Translucency);
        if (v >= V::kVersionLightIdValue)
            archive.WriteInt32(IdValue);
        if (v >= V::kVersionPointFlicker)
        {
            // The order matters: the load fills an array of six and hands the entries out by index
            // in this same order.
            for (float value : {JitterFrequency, JitterAmplitude, RangeFlickerFrequency, RangeFlickerAmplitude,
                                IntensityFlickerFrequency, IntensityFlickerAmplitude})
                archive.WriteFloat(value);
        }
        if (v >= V::kVersionPointAuxiliary)
        {
            archive.WriteFloat(AuxiliaryValue1);
            archive.WriteFloat(AuxiliaryValue2);
        }
        if (v >= V::kVersionPointSkipFlag)
            archive.WriteInt8(static_cast<uint8_t>(SkipFlag ? 1 : 0));
        return true;
    }

    // The stored values are read into a copy of themselves and taken over only
    // when the record is whole; the light itself (with its name) is not copied,
    // which kept a level's many lights allocating on every load.
    struct SStored
    {
        // The fields start from the light's current values, so whatever an older version does not
        // hold is written back unchanged.
        D3DXVECTOR4 diffuse, specular;
        D3DXVECTOR3 position;
        float range, attenuation, translucency;
        int32_t idValue;
        float flicker[6];
        float auxiliary1, auxiliary2;
        bool skip;
    } loaded{Diffuse,
             Specular,
             Position,
             Range,
             Attenuation,
             Translucency,
             IdValue,
             {JitterFrequency, JitterAmplitude, RangeFlickerFrequency, RangeFlickerAmplitude, IntensityFlickerFrequency,
              IntensityFlickerAmplitude},
             AuxiliaryValue1,
             AuxiliaryValue2,
             SkipFlag};
    archive.ReadVector4(loaded.diffuse);
    archive.ReadVector4(loaded.specular);
    archive.ReadVector3(loaded.position);
    archive.ReadFloat(loaded.range);
    archive.ReadFloat(loaded.attenuation);
    archive.ReadFloat(loaded.translucency);
    if (v >= V::kVersionLightIdValue)
        archive.ReadInt32(loaded.idValue);
    if (v >= V::kVersionPointFlicker)
        for (float& value : loaded.flicker)
            archive.ReadFloat(value);
    if (v >= V::kVersionPointAuxiliary)
    {
        archive.ReadFloat(loaded.auxiliary1);
        archive.ReadFloat(loaded.auxiliary2);
    }
    if (v >= V::kVersionPointSkipFlag)
    {
        uint8_t flag = 0;
        archive.ReadInt8(flag);
        // A flag byte is 0 or 1; anything else is a damaged record.
        if (flag > 1)
            return false;
        loaded.skip = flag != 0;
    }
    if (LoadFailed(archive))
        return false;
    // The older record has a float in this place, which was read to keep the position, but the
    // value is derived from the loaded range instead.
    if (v < V::kVersionPointTranslucency)
        loaded.translucency = loaded.range * kTranslucencyPerRange;
    Diffuse = loaded.diffuse;
    Specular = loaded.specular;
    Position = loaded.position;
    Range = loaded.range;
    Attenuation = loaded.attenuation;
    Translucency = loaded.translucency;
    IdValue = loaded.idValue;
    JitterFrequency = loaded.flicker[0];
    JitterAmplitude = loaded.flicker[1];
    RangeFlickerFrequency = loaded.flicker[2];
    RangeFlickerAmplitude = loaded.flicker[3];
    IntensityFlickerFrequency = loaded.flicker[4];
    IntensityFlickerAmplitude = loaded.flicker[5];
    AuxiliaryValue1 = loaded.auxiliary1;
    AuxiliaryValue2 = loaded.auxiliary2;
    SkipFlag = loaded.skip;
    return true;
}

// Phase and SkipFlag are not blended and stay this light's own.
void C2PointLight::Lerp(const C2PointLight& other, float t)
{
    C2Light::Lerp(other, t);
    LerpVector(Position, other.Position, t);
    Range = LerpFloat(Range, other.Range, t);
    Attenuation = LerpFloat(Attenuation, other.Attenuation, t);
    Translucency = LerpFloat(Translucency, other.Translucency, t);
    JitterFrequency = LerpFloat(JitterFrequency, other.JitterFrequency, t);
    JitterAmplitude = LerpFloat(JitterAmplitude, other.JitterAmplitude, t);
    RangeFlickerFrequency = LerpFloat(RangeFlickerFrequency, other.RangeFlickerFrequency, t);
    RangeFlickerAmplitude = LerpFloat(RangeFlickerAmplitude, other.RangeFlickerAmplitude, t);
    IntensityFlickerFrequency = LerpFloat(IntensityFlickerFrequency, other.IntensityFlickerFrequency, t);
    IntensityFlickerAmplitude = LerpFloat(IntensityFlickerAmplitude, other.IntensityFlickerAmplitude, t);
    LerpVector(PositionOffset, other.PositionOffset, t);
    RangeScale = LerpFloat(RangeScale, other.RangeScale, t);
    IntensityMultiplier = LerpFloat(IntensityMultiplier, other.IntensityMultiplier, t);
    AuxiliaryValue2 = LerpFloat(AuxiliaryValue2, other.AuxiliaryValue2, t);
    AuxiliaryValue1 = LerpFloat(AuxiliaryValue1, other.AuxiliaryValue1, t);
    // An id cannot be mixed, so the other light's is taken at every t, even at 0.
    IdValue = other.IdValue;
}

void C2PointLight::Zero()
{
    C2Light::Zero();
    Position = PositionOffset = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    Range = Attenuation = Translucency = 0.0f;
    JitterFrequency = JitterAmplitude = RangeFlickerFrequency = RangeFlickerAmplitude = 0.0f;
    IntensityFlickerFrequency = IntensityFlickerAmplitude = 0.0f;
    // The two factors go to 0 and not to their neutral 1, as AddWeighted sums them too: sources at
    // rest with weights 0.25 and 0.75 bring them back to 1. Phase and SkipFlag are not reset.
    RangeScale = IntensityMultiplier = AuxiliaryValue2 = AuxiliaryValue1 = 0.0f;
    IdValue = 0;
}

void C2PointLight::AddWeighted(const C2PointLight& other, float w)
{
    C2Light::AddWeighted(other, w);
    AddVector(Position, other.Position, w);
    Range += other.Range * w;
    Attenuation += other.Attenuation * w;
    Translucency += other.Translucency * w;
    JitterFrequency += other.JitterFrequency * w;
    JitterAmplitude += other.JitterAmplitude * w;
    RangeFlickerFrequency += other.RangeFlickerFrequency * w;
    RangeFlickerAmplitude += other.RangeFlickerAmplitude * w;
    IntensityFlickerFrequency += other.IntensityFlickerFrequency * w;
    IntensityFlickerAmplitude += other.IntensityFlickerAmplitude * w;
    AddVector(PositionOffset, other.PositionOffset, w);
    RangeScale += other.RangeScale * w;
    IntensityMultiplier += other.IntensityMultiplier * w;
    AuxiliaryValue2 += other.AuxiliaryValue2 * w;
    AuxiliaryValue1 += other.AuxiliaryValue1 * w;
    // The id is replaced and not summed, so the source added last decides it.
    IdValue = other.IdValue;
}

// ---- C2SpotLight ----

C2SpotLight::C2SpotLight() = default;
C2SpotLight::~C2SpotLight() = default;

bool C2SpotLight::IsVisible() const
{
    return C2Light::IsVisible() && Range > 0.001f;
}

bool C2SpotLight::Equals(const C2SpotLight& other) const
{
    return C2Light::Equals(other) && Position == other.Position && Direction == other.Direction &&
           Range == other.Range && Attenuation == other.Attenuation && ConeAngle == other.ConeAngle &&
           ConeAttenuationFactor == other.ConeAttenuationFactor && Translucency == other.Translucency &&
           IdValue == other.IdValue;
}

bool C2SpotLight::Serialize(C2Archive& archive)
{
    const uint32_t v = archive.GetVersion();
    if (archive.IsStoring())
    {
        SerializeColors(archive);
        archive.WriteVector3(Position);
        archive.WriteVector3(Direction);
        // The load reads these five floats through a list of pointers, which must name the same
        // fields in the same order.
        for (float value : {Range, Attenuation, ConeAngle, ConeAttenuationFactor, Translucency})
            archive.WriteFloat(value);
        if (v >= V::kVersionLightIdValue)
            archive.WriteInt32(IdValue);
        return true;
    }
    // Read into a full copy that replaces the light only after the overrun check, so a short
    // record leaves the light as it was.
    C2SpotLight loaded(*this);
    loaded.SerializeColors(archive);
    archive.ReadVector3(loaded.Position);
    archive.ReadVector3(loaded.Direction);
    for (float* value : {&loaded.Range, &loaded.Attenuation, &loaded.ConeAngle, &loaded.ConeAttenuationFactor,
                         &loaded.Translucency})
        archive.ReadFloat(*value);
    if (v >= V::kVersionLightIdValue)
        archive.ReadInt32(loaded.IdValue);
    if (LoadFailed(archive))
        return false;
    *this = loaded;
    return true;
}

void C2SpotLight::Lerp(const C2SpotLight& other, float t)
{
    C2Light::Lerp(other, t);
    LerpVector(Position, other.Position, t);
    LerpVector(Direction, other.Direction, t);
    // Brings the blended direction back to unit length, as the mix of two different directions is
    // shorter.
    Normalize(Direction);
    Range = LerpFloat(Range, other.Range, t);
    Attenuation = LerpFloat(Attenuation, other.Attenuation, t);
    ConeAngle = LerpFloat(ConeAngle, other.ConeAngle, t);
    ConeAttenuationFactor = LerpFloat(ConeAttenuationFactor, other.ConeAttenuationFactor, t);
    Translucency = LerpFloat(Translucency, other.Translucency, t);
    IdValue = other.IdValue;
}

void C2SpotLight::Zero()
{
    C2Light::Zero();
    Position = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    // Straight down and not the zero vector, so the direction has unit length even when no source
    // follows.
    Direction = D3DXVECTOR3(0.0f, 0.0f, -1.0f);
    Range = Attenuation = ConeAngle = ConeAttenuationFactor = Translucency = 0.0f;
    IdValue = 0;
}

void C2SpotLight::AddWeighted(const C2SpotLight& other, float w)
{
    C2Light::AddWeighted(other, w);
    AddVector(Position, other.Position, w);
    AddVector(Direction, other.Direction, w);
    Normalize(Direction);
    Range += other.Range * w;
    Attenuation += other.Attenuation * w;
    ConeAngle += other.ConeAngle * w;
    ConeAttenuationFactor += other.ConeAttenuationFactor * w;
    Translucency += other.Translucency * w;
    // As with the point light, the last source's id stays.
    IdValue = other.IdValue;
}
