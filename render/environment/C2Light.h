#pragma once
// The lights of a weather setting: the sun (which also carries the scene's
// ambient light, its SH lighting, shadow and tone values), point lights and
// spot lights. They are plain values: the weather blend moves and sums whole
// settings through Lerp, Zero and AddWeighted, and the level file stores them
// inside each setting.
#include "foundation/C2String.h"
#include "foundation/CAnimCurve.h"
#include "foundation/S2SHCoefficients.h"
#include "foundation/S2SampleTables.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class C2Archive;
struct S2CameraParams;

// One sun shadow view: the caller fills the inputs (fractions, bias, blur
// divisor, map size), the sun completes the outputs.
struct S2ShadowView
{
    D3DXMATRIX mViewProjection;        // output
    float fNearFraction = 0.0f;        // cascade near distance / camera far plane
    float fFarFraction = 0.0f;         // cascade far distance / camera far plane
    float fDepthBias = 0.0f;
    float fBlurDivisor = 1.0f;
    int32_t nMapWidth = 0;
    int32_t nMapHeight = 0;
    D3DXVECTOR3 vSphereCenter{0.0f, 0.0f, 0.0f}; // output: the covered volume
    float fSphereRadius = 0.0f;                  // output
    D3DXVECTOR3 vLightViewCenter{0.0f, 0.0f, 0.0f}; // output: where the light view looks from
    D3DXVECTOR3 vRight{0.0f, 0.0f, 0.0f};           // output

    S2ShadowView();
};

// The archive versions at which the lights' level-file forms changed.
struct S2LightVersions
{
    static constexpr uint32_t kVersionSunSecondTable = 10;          // stored when v > 9
    static constexpr uint32_t kVersionSunAmbientBottom = 11;        // stored when v > 10
    static constexpr uint32_t kVersionSunOldToneTable = 141;        // any-count float4 table, 141 .. 551
    static constexpr uint32_t kVersionSunToneCurvesRebuilt = 270;   // older files rebuild the tone curves
    static constexpr uint32_t kVersionSunAmbientOcclusion = 490;    // ambient occlusion multiplier
    static constexpr uint32_t kVersionSunLightMapBoost = 501;       // stored when v > 500
    static constexpr uint32_t kVersionSunToneTable = 552;           // the 256-sample tone table
    static constexpr uint32_t kVersionSunAmbientOcclusionGamma = 565; // stored when v > 564
    static constexpr uint32_t kVersionSunShadowDesaturation = 632;  // older files read it as 0
    static constexpr uint32_t kVersionSunLightMapDirect = 668;      // stored when v > 667
    static constexpr uint32_t kVersionSunLightMapDirectSpec = 673;  // stored when v > 672
    static constexpr uint32_t kVersionSunShadowedLightFactor = 686; // stored when v > 685
    static constexpr uint32_t kVersionLightIdValue = 123;           // point and spot: stored when v > 122
    static constexpr uint32_t kVersionPointFlicker = 216;           // stored when v > 215
    static constexpr uint32_t kVersionPointAuxiliary = 486;         // stored when v > 485
    static constexpr uint32_t kVersionPointSkipFlag = 650;          // stored when v > 649
    static constexpr uint32_t kVersionPointTranslucency = 692;      // older files derive it from the range
};

class C2Light
{
public:
    C2Light();
    C2Light(const C2Light& other) = default;
    C2Light& operator=(const C2Light& other) = default;
    virtual bool IsVisible() const;
    virtual void Update();
    virtual void GetTransform(D3DXMATRIX& out) const;
    virtual ~C2Light();

    // The base part: the eight colour values (the name is never compared or blended).
    bool Equals(const C2Light& other) const;
    void Lerp(const C2Light& other, float t);
    void Zero();
    void AddWeighted(const C2Light& other, float w);

    D3DXVECTOR4 Diffuse{1.0f, 1.0f, 0.8f, 1.0f};  // r, g, b, intensity
    D3DXVECTOR4 Specular{1.0f, 1.0f, 1.0f, 1.0f}; // r, g, b, intensity
    C2String Name;                                // editing only; never stored

protected:
    // Loads or stores diffuse and specular.
    void SerializeColors(C2Archive& archive);
};

class C2DirectLight : public C2Light
{
public:
    static constexpr uint32_t kSecondTableCount = 64;
    static constexpr uint32_t kToneTableCount = 256;

    C2DirectLight();
    // The authoring curves are not copied.
    C2DirectLight(const C2DirectLight& other);
    C2DirectLight& operator=(const C2DirectLight& other);
    ~C2DirectLight() override;

    bool Equals(const C2DirectLight& other) const;
    // False when a load runs short or a table is refused: the light is unchanged.
    bool Serialize(C2Archive& archive);
    void Lerp(const C2DirectLight& other, float t);
    void Zero();
    void AddWeighted(const C2DirectLight& other, float w);
    // After a weighted sum: the direction renormalised, the SH coefficients rebuilt.
    void FinishBlend();
    void BuildSHCoefficients();

    // The sun's point far along the negative direction in the camera's clip space: (x / w, y / w, z).
    D3DXVECTOR3 GetScreenPosition(const S2CameraParams& camera) const;
    // A shadow view covering the whole box (the static level shadow).
    void FitShadowToBox(S2ShadowView& view, const D3DXVECTOR3& boxMin, const D3DXVECTOR3& boxMax) const;
    // A shadow view fitted to the camera's slice between the record's two
    // fractions, snapped to whole shadow texels. False (identity matrix,
    // radius 0) when the slice is empty.
    bool ComputeShadowView(S2ShadowView& view, const S2CameraParams& camera) const;

    D3DXVECTOR4 AmbientUp{0.67f, 0.717f, 0.875f, 1.0f};     // r, g, b, intensity
    D3DXVECTOR4 AmbientBottom{0.67f, 0.717f, 0.875f, 1.0f}; // r, g, b, intensity
    D3DXVECTOR3 Direction;          // where the light travels, normalised ("g_vLightDir")
    float DynamicLightScale = 1.0f; // scales the dynamic point lights' diffuse intensity
    float ShadowIntensity = 1.0f;
    float ShadowDesaturation = 0.0f;
    float AmbientOcclusionMul = 0.5f;
    float LightMapBoost = 1.0f;
    float LightMapDirectIntensity = 0.0f;
    float LightMapDirectSpecIntensity = 0.0f;
    float ShadowedLightFactor = 1.0f; // scales the shadowed colour variants' intensity
    CAnimCurve SecondTableCurves[3];  // editing only
    S2Vector4Table SecondTable{kSecondTableCount};
    CAnimCurve ToneCurves[4];         // editing only; old files rebuild them
    S2Vector4Table ToneTable{kToneTableCount};
    S2SHCoefficients SHCoefficients{}; // built from the ambient colours
    float AmbientOcclusionGamma = 0.0f; // "g_fAmbientOccGamma" = 1 - value
    // The model lighting's two intensities: the level's baked light grid (raised
    // to 1 / 2.2) and the whole block. Neither stored nor blended: the weather
    // keeps them at 1 unless a caller sets them.
    float BakedLightIntensity = 1.0f;
    float ModelLightIntensity = 1.0f;

private:
    void CopyValues(const C2DirectLight& other);
};

class C2PointLight : public C2Light
{
public:
    // Seconds after which the flicker phase wraps.
    static constexpr float kPhasePeriod = 1000.0f;
    // Files older than the stored translucency take range x this.
    static constexpr float kTranslucencyPerRange = 0.023f;

    // The phase starts at a random value in 0..1000 from the render core's generator.
    C2PointLight();
    // A copy takes the other's phase (array growth draws no random numbers).
    C2PointLight(const C2PointLight& other);
    // Assignment keeps this light's own phase.
    C2PointLight& operator=(const C2PointLight& other);
    ~C2PointLight() override;

    bool IsVisible() const override;
    // One frame of flicker: the phase runs on by the render core's frame time.
    void Update() override;
    void GetTransform(D3DXMATRIX& out) const override;
    virtual bool HasAuxiliaryValues() const;

    // The flicker step for a frame time in milliseconds.
    void Advance(float milliseconds);

    bool Equals(const C2PointLight& other) const;
    bool Serialize(C2Archive& archive);
    void Lerp(const C2PointLight& other, float t);
    void Zero();
    void AddWeighted(const C2PointLight& other, float w);

    D3DXVECTOR3 Position{0.0f, 0.0f, 0.0f};
    float Range = 100.0f;
    float Attenuation = 3.0f;
    float Translucency = 1.0f;
    int32_t IdValue = 0;
    float JitterFrequency = 0.0f;
    float JitterAmplitude = 0.0f;
    float RangeFlickerFrequency = 0.0f;
    float RangeFlickerAmplitude = 0.0f;
    float IntensityFlickerFrequency = 0.0f;
    float IntensityFlickerAmplitude = 0.0f;
    float Phase = 0.0f;                            // seconds; not stored
    D3DXVECTOR3 PositionOffset{0.0f, 0.0f, 0.0f}; // not stored; added when drawn
    float RangeScale = 1.0f;                       // not stored
    float IntensityMultiplier = 1.0f;              // not stored
    float AuxiliaryValue2 = 0.0f;
    float AuxiliaryValue1 = 0.0f;
    bool SkipFlag = false; // left out of the deferred point-light pass

private:
    void CopyValues(const C2PointLight& other);
};

class C2SpotLight : public C2Light
{
public:
    C2SpotLight();
    ~C2SpotLight() override;

    bool IsVisible() const override;

    bool Equals(const C2SpotLight& other) const;
    bool Serialize(C2Archive& archive);
    void Lerp(const C2SpotLight& other, float t);
    void Zero();
    void AddWeighted(const C2SpotLight& other, float w);

    D3DXVECTOR3 Position{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 Direction{0.0f, 0.0f, -1.0f}; // normalised; straight down until set
    float Range = 100.0f;
    float Attenuation = 10.0f;
    float ConeAngle = 1.5707964f; // radians
    float ConeAttenuationFactor = 0.0f;
    float Translucency = 0.0f;
    int32_t IdValue = 0;
};

// The sum of five sines that drives the point lights' flicker.
float FlickerWave(float t, float f, float c);
// (-distance x direction, 1) in the camera's clip space: (x / w, y / w, z).
D3DXVECTOR3 ProjectLightDirection(const D3DXVECTOR3& direction, const S2CameraParams& camera, float distance);
