/*
 * Defines plain value records whose member initializers are the defaults for a new weather and for
 * fields an older file lacks. The blended records with loose floats list them in Refs, one list
 * that copying, comparing and blending can share, and keep sampled curves in tables beside them.
 * Settings records hold switches, counts and texture names, so they have no blend methods. Version
 * constants name the first archive version that carries a field or layout. C2BBMist is the
 * exception among the records: it also holds the texture, buffers and particles it is drawn with.
 */
#pragma once
// The records of the weather parts as the level file carries them: for each
// part a level-wide settings record and a per-weather record that blends with
// the rest of a weather setting (sky, lightning, water, waves, FFT water,
// clouds, billboard fog and mists, rain, layered fog).
#include "foundation/A2Array.h"
#include "foundation/C2Spline.h"
#include "foundation/C2String.h"
#include "foundation/CAnimCurve.h"
#include "foundation/S2SampleTables.h"
#include "platform/D3DXMath.h"
#include "render/environment/WeatherDraw.h"

#include <array>
#include <cstdint>
#include <vector>

class C2Archive;
class CGFXTexture2D;
class CGFXTextureBase;
class CGFXVertexBuffer;

// ---- sky ----

struct S2SkyDomeParams
{
    bool Equals(const S2SkyDomeParams& other) const;
    void Serialize(C2Archive& archive);

    float HorizontalScale = 50000.0f;
    float VerticalScale = 20000.0f;
    float Height = 0.0f;
};

struct S2SkyGradients
{
    static constexpr uint32_t kFirstCount = 64;
    static constexpr uint32_t kSecondCount = 128;

    S2SkyGradients() = default;
    S2SkyGradients(const S2SkyGradients& other) = default;
    // Written out because the tables are assigned through AssignWeatherTable, not by their own
    // assignment.
    S2SkyGradients& operator=(const S2SkyGradients& other);

    bool Equals(const S2SkyGradients& other) const;
    void Lerp(const S2SkyGradients& other, float t);
    void Zero();
    void AddWeighted(const S2SkyGradients& other, float w);
    // The stored counts replace the defaults.
    bool Serialize(C2Archive& archive);

    // Sized at construction, until a load brings its own count. With SampleWeatherTable, x = 0.5
    // on 64 entries gives 0.5 * 63 = 31.5, an equal blend of samples 31 and 32.
    S2ColorTable First{kFirstCount};
    S2ColorTable Second{kSecondCount};
};

// ---- lightning ----

struct S2LightningParams
{
    bool Equals(const S2LightningParams& other) const;
    void Lerp(const S2LightningParams& other, float t);
    void Zero();
    void AddWeighted(const S2LightningParams& other, float w);
    void Serialize(C2Archive& archive);

    // Pointers to the twelve floats, with Colour taken apart into its components. S is deduced, so
    // one list serves both cases: a const record yields const float pointers, a mutable one
    // writable pointers. std::to_array needs a single element type, so only floats can be listed.
    // A new float left out here would take no part in the blend.
    template <class S> static auto Refs(S& s)
    {
        return std::to_array({&s.RandomPointProbability, &s.Interval, &s.Height, &s.FourthValue, &s.Frames,
                              &s.BranchJitter, &s.Radius, &s.Colour.x, &s.Colour.y, &s.Colour.z, &s.Colour.w,
                              &s.GroundWidth});
    }

    float RandomPointProbability = 0.5f;
    float Interval = 1000.0f; // strikes only below 700
    float Height = 7000.0f;
    float FourthValue = 300.0f; // stored and blended only
    float Frames = 2.0f;
    float BranchJitter = 0.3f;
    float Radius = 4000.0f;
    // The default w is 20, so unlike x, y and z in this default it is not confined to the range 0
    // to 1.
    D3DXVECTOR4 Colour{0.3f, 0.5f, 0.9f, 20.0f};
    float GroundWidth = 700.0f;
};

// ---- water and waves ----

struct S2WaterSettings
{
    bool Equals(const S2WaterSettings& other) const;
    // Assigns a freshly built record, which brings back the defaults below and also empties the
    // texture names.
    void Reset() { *this = S2WaterSettings(); }
    void Serialize(C2Archive& archive);

    bool Enabled = false;
    int32_t TexRepeat = 3;
    int32_t GridResolution = 128;
    float Scale = 500.0f;
    float FarDistance = 50000.0f;
    C2String TextureName1;
    C2String TextureName2;
    C2String TextureName3;
};

struct S2WaterDynamicParams
{
    static constexpr uint32_t kColorCount = 32;

    S2WaterDynamicParams() = default;
    S2WaterDynamicParams(const S2WaterDynamicParams& other) = default;
    S2WaterDynamicParams& operator=(const S2WaterDynamicParams& other);

    bool Equals(const S2WaterDynamicParams& other) const;
    void Lerp(const S2WaterDynamicParams& other, float t);
    void Zero();
    void AddWeighted(const S2WaterDynamicParams& other, float w);
    bool Serialize(C2Archive& archive);

    // Twelve floats, and their order is also the file order, because Serialize loops over this
    // list. Moving an entry changes the format of stored levels. ColorTable is not listed, so
    // copying, comparing and blending handle it separately.
    template <class S> static auto Refs(S& s)
    {
        return std::to_array({&s.Height, &s.FogDepthRange, &s.Fresnel, &s.NormalIntensity, &s.BumpIntensity,
                              &s.FogColorLight.x, &s.FogColorLight.y, &s.FogColorLight.z, &s.FogColorDark.x,
                              &s.FogColorDark.y, &s.FogColorDark.z, &s.SpecPow});
    }

    float Height = 0.0f;
    float FogDepthRange = 0.005f;
    float Fresnel = 0.1f;
    float NormalIntensity = 1.0f;
    float BumpIntensity = 10.0f;
    D3DXVECTOR3 FogColorLight{0.1f, 0.2f, 0.3f};
    D3DXVECTOR3 FogColorDark{0.01f, 0.02f, 0.03f};
    float SpecPow = 100.0f;
    // Starts with 32 entries; Serialize reads or writes it ahead of the floats.
    S2ColorTable ColorTable{kColorCount};
};

struct S2WaveSettings
{
    bool Equals(const S2WaveSettings& other) const;
    void Serialize(C2Archive& archive);

    bool Enabled = false;
    int32_t FieldSize = 128;
    float MinSpeedFactor = 0.2f;
    bool OneWay = true;
};

struct S2WaveSpectrum
{
    static constexpr uint32_t kTableCount = 64;
    static constexpr uint32_t kVersionParams = 682; // older files keep the two floats' defaults

    S2WaveSpectrum() = default;
    // The authoring curves are not copied.
    S2WaveSpectrum(const S2WaveSpectrum& other);
    // Leaves the target's authoring curves as they are and replaces only the tables and the two
    // floats.
    S2WaveSpectrum& operator=(const S2WaveSpectrum& other);

    bool Equals(const S2WaveSpectrum& other) const;
    void Lerp(const S2WaveSpectrum& other, float t);
    void Zero();
    // The tables add weighted; the two floats are taken from the other record.
    void AddWeighted(const S2WaveSpectrum& other, float w);
    // Unlike Zero, this leaves Param1 and Param2 alone.
    void ClearTables();
    bool Serialize(C2Archive& archive);

    // Each curve is the editable counterpart of a table below and is serialized only with editor
    // data. Comparing and blending use the tables alone.
    CAnimCurve AmplitudeCurve;
    CAnimCurve SpeedCurve;
    CAnimCurve DirectionCurve;
    S2FloatTable AmplitudeTable{kTableCount};
    S2FloatTable SpeedTable{kTableCount};
    S2FloatTable DirectionTable{kTableCount};
    float Param1 = 1.0f;
    float Param2 = 0.05f;
};

// ---- FFT water ----

struct S2FFTWaterSettings
{
    static constexpr uint32_t kVersionNoWater = 142;

    bool Equals(const S2FFTWaterSettings& other) const;
    // Brings back the two default texture names as well, so after a reset the specular and foam
    // names are not empty.
    void Reset() { *this = S2FFTWaterSettings(); }
    void Serialize(C2Archive& archive);

    bool Enabled = false;
    bool NoWater = false;
    int32_t InnerSize = 2;
    float Height = 0.0f;
    bool Flip = false;
    C2String SpecTextureName{u"water_spec.tga"};
    C2String ExtraTextureName;
    C2String FoamTextureName{u"water_foam.tga"};
};

struct S2FFTWaterDynamicParams
{
    static constexpr uint32_t kTableCount = 32;
    // Marks two changes at once: from 13 on FalloffTable is stored, and the nine floats after
    // Scale are gone.
    static constexpr uint32_t kVersionFalloffTable = 13; // and no nine dropped floats
    static constexpr uint32_t kVersionSpecTable = 20;    // older files store a dropped colour table
    static constexpr uint32_t kVersionFoamExtras = 300;

    S2FFTWaterDynamicParams() = default;
    // The authoring curves are not copied.
    S2FFTWaterDynamicParams(const S2FFTWaterDynamicParams& other);
    S2FFTWaterDynamicParams& operator=(const S2FFTWaterDynamicParams& other);

    bool Equals(const S2FFTWaterDynamicParams& other) const;
    // The blends leave Scale as it is.
    void Lerp(const S2FFTWaterDynamicParams& other, float t);
    void Zero();
    void AddWeighted(const S2FFTWaterDynamicParams& other, float w);
    bool Serialize(C2Archive& archive);

    // The seventeen blended floats (all but Scale).
    template <class S> static auto Refs(S& s)
    {
        return std::to_array({&s.MinFrequency, &s.MaxFrequency, &s.WaveAmplitude, &s.Choppiness, &s.TimeScale,
                              &s.BumpInt, &s.ChoppyWavesInt, &s.FogDepth, &s.Distort, &s.Tile, &s.LightHeight,
                              &s.SpecPowFFT, &s.BlurReflectionInt, &s.FoamWidth, &s.FoamInt, &s.WaveTopFoam,
                              &s.AlphaWidth});
    }

    float MinFrequency = 4.0f;
    float MaxFrequency = 60.0f;
    float WaveAmplitude = 4.7f;
    float Choppiness = 4.0f;
    float TimeScale = 0.017f;
    float BumpInt = 10.0f;
    float ChoppyWavesInt = 10.0f;
    // Has to be handled by hand wherever it is copied, compared or stored, because Refs passes
    // over it.
    float Scale = 700.0f;
    float FogDepth = 0.002f;
    float Distort = 0.2f;
    float Tile = 5.0f;
    float LightHeight = 0.3f;
    float SpecPowFFT = 500.0f;
    float BlurReflectionInt = 0.2f;
    float FoamWidth = 0.02f;
    float FoamInt = 0.5f;
    float WaveTopFoam = 4.0f;
    float AlphaWidth = 0.02f;
    // When a file older than version 20 is loaded, this table is not filled from it and keeps the
    // samples it already has.
    S2Vector4Table SpecTable{kTableCount};
    S2ColorTable FalloffTable{kTableCount};
    CAnimCurve Curves[7]; // editing only; neither stored nor blended
};

// ---- clouds ----

struct S2CloudsSettings
{
    static constexpr uint32_t kVersionCastShadow = 16;

    bool Equals(const S2CloudsSettings& other) const;
    void Reset() { *this = S2CloudsSettings(); }
    void Serialize(C2Archive& archive);

    bool Enabled = false;
    C2String TextureName;
    C2String ShadowTextureName;
    int32_t Count = 0;
    float HalfExtentX = 25000.0f;
    float HalfExtentY = 25000.0f;
    // Stays in the record because archives of all versions but 218 contain the pair, and reading
    // has to account for it. S2CloudsDynamicParams has its own Size and SizeRatio with the same
    // defaults.
    float LegacySize = 1.0f;
    float LegacySizeRatio = 0.4f;
    float ClusterHeightSpread = 0.005f;
    int32_t ClusterCount = 100;
    float DriftScaleX = 1.0f;
    float DriftScaleY = 1.0f;
    bool Soft = false;
    bool CastShadow = false;
};

struct S2CloudsDynamicParams
{
    static constexpr uint32_t kVersionBlendDown = 12;
    static constexpr uint32_t kVersionSoftness = 24;
    // Used by both cloud records: the dynamic one stores Size and SizeRatio from this version on,
    // and the settings record leaves out its legacy pair at exactly this version. Changing the
    // value affects both layouts.
    static constexpr uint32_t kVersionSize = 218;
    static constexpr uint32_t kVersionFogColorize = 250;

    bool Equals(const S2CloudsDynamicParams& other) const;
    void Lerp(const S2CloudsDynamicParams& other, float t);
    void Zero();
    void AddWeighted(const S2CloudsDynamicParams& other, float w);
    void Serialize(C2Archive& archive);

    // Fifteen floats, including those with a version gate: a field missing from an older file
    // still blends, using the value it kept. Serialize spells out its own order and does not
    // depend on this one.
    template <class S> static auto Refs(S& s)
    {
        return std::to_array({&s.Speed, &s.Opacity, &s.ColorLight.x, &s.ColorLight.y, &s.ColorLight.z,
                              &s.ColorDark.x, &s.ColorDark.y, &s.ColorDark.z, &s.ShadowIntensity, &s.CloudHeight,
                              &s.BlendDown, &s.Softness, &s.Size, &s.SizeRatio, &s.FogColorize});
    }

    float Speed = 0.3f;
    float Opacity = 0.6f;
    D3DXVECTOR3 ColorLight{1.0f, 1.0f, 1.0f};
    D3DXVECTOR3 ColorDark{0.58f, 0.68f, 0.7f};
    float ShadowIntensity = 0.6f;
    float CloudHeight = 2000.0f;
    float BlendDown = 0.0f;
    float Softness = 50.0f;
    float Size = 1.0f;
    float SizeRatio = 0.4f;
    float FogColorize = 0.0f;
};

// ---- billboard fog and mists ----

struct S2BBFogSettings
{
    static constexpr uint32_t kVersionAdditive = 269;

    bool Equals(const S2BBFogSettings& other) const;
    void Reset() { *this = S2BBFogSettings(); }
    void Serialize(C2Archive& archive);

    bool Enabled = false;
    C2String TextureName;
    int32_t Count = 0;
    float SizeSpread = 2.5f;
    bool Additive = false;
};

struct S2BBFogDynamicParams
{
    static constexpr uint32_t kVersionSoftness = 24; // older files keep Size relative to nothing
    // Gates the five motion floats together. Their defaults are all 0, so a fresh record loaded
    // from an older file has no motion values.
    static constexpr uint32_t kVersionMotion = 28;

    bool Equals(const S2BBFogDynamicParams& other) const;
    void Lerp(const S2BBFogDynamicParams& other, float t);
    void Zero();
    void AddWeighted(const S2BBFogDynamicParams& other, float w);
    void Serialize(C2Archive& archive);

    // Twelve floats. ForceFactor precedes RiseSpeed here, but the file has them the other way
    // round.
    template <class S> static auto Refs(S& s)
    {
        return std::to_array({&s.Opacity, &s.Distance, &s.Size, &s.Softness, &s.Color.x, &s.Color.y, &s.Color.z,
                              &s.DriftSpeed, &s.ForceFactor, &s.RiseSpeed, &s.SpinSpeed, &s.SideSpin});
    }

    float Opacity = 0.2f;
    float Distance = 1000.0f;
    float Size = 150.0f;
    float Softness = 1000.0f;
    D3DXVECTOR3 Color{0.6f, 0.7f, 0.9f};
    float DriftSpeed = 0.0f;
    float ForceFactor = 0.0f;
    float RiseSpeed = 0.0f;
    float SpinSpeed = 0.0f;
    float SideSpin = 0.0f;
};

struct S2BBMistDynamicParams
{
    // The three floats Serialize handles, at 4 bytes each: 3 * 4 = 12. It has to change when a
    // stored field is added.
    static constexpr uint64_t kStoredSize = 12;

    bool Equals(const S2BBMistDynamicParams& other) const;
    void Lerp(const S2BBMistDynamicParams& other, float t);
    void Zero();
    void AddWeighted(const S2BBMistDynamicParams& other, float w);
    void Serialize(C2Archive& archive);

    template <class S> static auto Refs(S& s) { return std::to_array({&s.Opacity, &s.Speed, &s.Size}); }

    float Opacity = 0.5f;
    float Speed = 1.0f;
    float Size = 10.0f;
};

// A mist volume: particles along a sampled path with phase-dependent opacity,
// size and spread, sorted far to near and drawn in one instanced call.
class C2BBMist
{
public:
    static constexpr uint32_t kTableCount = 128;
    // More particles than this leave the mist released.
    static constexpr int32_t kMaxCount = 65536;

    // Floats throughout, so there is no padding: 12 + 8 + 8 + 4 * 4 = 44 bytes. Adding a field
    // changes the stride of the array.
    struct SInstance
    {
        D3DXVECTOR3 Position;
        D3DXVECTOR2 Size;
        D3DXVECTOR2 Atlas;
        // Squares of distances sort in the same order as the distances, 9 before 16 just as 3
        // before 4, so no square root is needed for ordering.
        float Distance; // squared, to the camera
        float Opacity;
        float ShaderValue;
        float Rotation;
    };
    struct SParticle
    {
        D3DXVECTOR3 Direction;
        float OpacityFactor;
        float SizeFactor;
        float SpeedFactor;
        float Phase;
        float Spin;
    };

    C2BBMist() = default;
    // Copying is off because a copy would share the raw Texture and InstanceBuffer pointers, and
    // S2WeatherQuad cannot be copied either.
    C2BBMist(const C2BBMist&) = delete;
    C2BBMist& operator=(const C2BBMist&) = delete;
    ~C2BBMist();

    bool Equals(const C2BBMist& other) const;
    // False when a load runs short or a table is refused.
    bool Serialize(C2Archive& archive);
    void Build();
    void Release();
    void Update(float milliseconds, const S2BBMistDynamicParams& params);
    void Render();

    C2String TextureName;
    int32_t Count = 0;
    C2String Name; // editor data
    float OpacityJitter = 0.0f;
    float SpeedJitter = 0.0f;
    float SizeJitter = 0.0f;
    float ShaderValue = 0.0f;
    float ShaderValueJitter = 0.0f;
    // Loaded only with editor data. Positions is stored in any case, so the path of a mist is
    // available without this spline.
    C2Spline Path; // editor data
    S2Vector3Table Positions{kTableCount};
    // The curves here follow the same pattern as in the wave spectrum: the table beside each one
    // is stored in any case, the curve only for editing.
    CAnimCurve OpacityCurve;
    S2FloatTable OpacityTable{kTableCount};
    CAnimCurve SizeCurve;
    S2FloatTable SizeTable{kTableCount};
    CAnimCurve RiseCurve;
    S2FloatTable RiseTable{kTableCount};
    CAnimCurve SpreadCurve;
    S2FloatTable SpreadTable{kTableCount};
    // Not part of the mist's own Equals or Serialize, so neither a comparison nor a stored mist
    // reflects it.
    S2BBMistDynamicParams Params;
    CGFXTexture2D* Texture = nullptr;
    S2WeatherQuad Quad;
    CGFXVertexBuffer* InstanceBuffer = nullptr;
    std::vector<SInstance> Instances;
    std::vector<SInstance> SortedInstances;
    std::vector<SParticle> Particles;
};

// ---- rain ----

struct S2RainSettings
{
    static constexpr uint32_t kVersionFullCount = 406; // older files count twice the drops

    bool Equals(const S2RainSettings& other) const;
    void Reset() { *this = S2RainSettings(); }
    void Serialize(C2Archive& archive);

    bool Enabled = false;
    C2String TextureName;
    // Counts drops in the present sense; a value from a file older than kVersionFullCount is
    // halved as it is loaded.
    int32_t Count = 50000;
    float Slant = 0.5f;
};

struct S2RainDynamicParams
{
    static constexpr uint32_t kVersionMotionBlur = 260;
    static constexpr uint32_t kVersionScattering = 280;

    bool Equals(const S2RainDynamicParams& other) const;
    void Lerp(const S2RainDynamicParams& other, float t);
    void Zero();
    void AddWeighted(const S2RainDynamicParams& other, float w);
    void Serialize(C2Archive& archive);

    // Fourteen floats, among them the three that older files lack. Both colours are listed by
    // component so that they blend like the rest.
    template <class S> static auto Refs(S& s)
    {
        return std::to_array({&s.Opacity, &s.Distance, &s.Size, &s.ColorLight.x, &s.ColorLight.y, &s.ColorLight.z,
                              &s.ColorDark.x, &s.ColorDark.y, &s.ColorDark.z, &s.FallSpeed, &s.SizeRatio,
                              &s.CameraMotionBlur, &s.Scattering, &s.TexBlue});
    }

    float Opacity = 0.15f;
    float Distance = 1000.0f;
    float Size = 2.4f;
    D3DXVECTOR3 ColorLight{1.0f, 1.0f, 0.9f};
    D3DXVECTOR3 ColorDark{0.6f, 0.7f, 0.9f};
    float FallSpeed = 0.0009f;
    float SizeRatio = 1.5f;
    float CameraMotionBlur = 0.05f;
    float Scattering = 1.0f;
    float TexBlue = 0.0f;
};

// ---- layered fog ----

struct S2LayeredFogSettings
{
    bool Equals(const S2LayeredFogSettings& other) const;
    void Reset() { *this = S2LayeredFogSettings(); }
    void Serialize(C2Archive& archive);

    bool Enabled = false;
    C2String TextureName;
    int32_t Count = 0;
    float SizeSpread = 2.5f;
    bool Additive = false;
};

struct S2LayeredFogDynamicParams
{
    bool Equals(const S2LayeredFogDynamicParams& other) const;
    void Lerp(const S2LayeredFogDynamicParams& other, float t);
    void Zero();
    void AddWeighted(const S2LayeredFogDynamicParams& other, float w);
    void Serialize(C2Archive& archive);

    // Twelve floats. DepthSpeed precedes ScrollU here but follows it in the file, so this list
    // must not be used to drive serialization.
    template <class S> static auto Refs(S& s)
    {
        return std::to_array({&s.Opacity, &s.Distance, &s.Tile, &s.PostprocessMul, &s.Color.x, &s.Color.y,
                              &s.Color.z, &s.PhaseSpeed, &s.DepthSpeed, &s.ScrollU, &s.ScrollV, &s.FFTTile});
    }

    float Opacity = 0.2f;
    float Distance = 1000.0f;
    float Tile = 4.0f;
    float PostprocessMul = 10.0f;
    D3DXVECTOR3 Color{0.6f, 0.7f, 0.9f};
    float PhaseSpeed = 3.0f;
    float DepthSpeed = 0.0f;
    float ScrollU = 0.0f;
    float ScrollV = 0.0f;
    float FFTTile = 0.1f;
};
