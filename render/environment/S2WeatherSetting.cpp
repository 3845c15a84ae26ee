/*
 * Treats one weather as a single value that can be copied, compared, blended, and stored or
 * loaded. Each operation passes the work to the member records and handles the arrays through the
 * templates at the top. A weighted blend takes a fixed order of calls: TakeShapeOf, Zero,
 * AddWeighted for each source, then FinishBlend. Serialize walks numbered items in file order,
 * with the archive's version deciding which are present, and stops at the first that fails.
 */
#include "render/environment/S2WeatherSetting.h"

#include "foundation/C2Archive.h"
#include "foundation/C2ArchiveSectionLog.h"
#include "render/environment/WeatherRecordOps.h"
#include "render/environment/WeatherVersions.h"

#include <algorithm>

namespace
{
using SettingVersions = S2WeatherVersions;

// The fewest bytes an element takes in any version, to refuse counts the file cannot hold:
// a point light stores two colours, a position and three floats; a spot light two colours,
// two vectors and five floats; a post-process its type, weight and pair count.
constexpr uint64_t kPointLightMinSize = 56;
// Colours take 16 bytes, vectors 12 and floats 4: 32 + 24 + 20 = 76. A minimum set too high would
// refuse valid files.
constexpr uint64_t kSpotLightMinSize = 76;
constexpr uint64_t kPostProcessMinSize = 12;

// Stores or loads a count followed by the elements. When loading, false means the array may hold
// only part of what was stored.
template <class T, class Serialize>
bool SerializeWeatherArray(C2Archive& archive, A2Array<T>& array, uint64_t minSize, Serialize serializeOne)
{
    // The results of the single elements are not looked at here; the caller's overrun check covers
    // them.
    if (archive.IsStoring())
    {
        archive.WriteInt32(array.GetCount());
        for (T& element : array)
            serializeOne(element);
        return true;
    }
    int32_t count = 0;
    archive.ReadInt32(count);
    // The count comes from the file, so it is checked against the bytes left before anything is
    // allocated for it. Raising the overrun flag makes the later checks fail too.
    if (archive.HasOverrun() || !archive.CanRead(count, minSize))
    {
        array.Clear();
        archive.SetOverrun();
        return false;
    }
    // Elements already there are loaded over (a reload keeps their storage).
    const int32_t kept = std::min(count, array.GetCount());
    // Surplus elements go from the end, so the kept ones do not move. With 5 present and 3 stored,
    // the last 2 go; with 2 present and 5 stored, 2 are loaded over and 3 are added.
    while (array.GetCount() > kept)
        array.RemoveAt(array.GetCount() - 1);
    for (int32_t i = 0; i < count; ++i)
    {
        if (i >= kept)
            array.Add(T());
        // Stops at the first bad element; those read before it, and the bad one itself, stay in
        // the array.
        if (!serializeOne(array[i]) || archive.HasOverrun())
            return false;
    }
    return true;
}

template <class T> bool SerializeElement(T& element, C2Archive& archive)
{
    // Chosen at compile time: some records report success as a bool, while others return nothing
    // and are judged by the overrun flag.
    if constexpr (std::is_same_v<decltype(element.Serialize(archive)), bool>)
        return element.Serialize(archive);
    else
    {
        element.Serialize(archive);
        return !archive.HasOverrun();
    }
}

template <class T> bool WeatherArraysEqual(const A2Array<T>& a, const A2Array<T>& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (int32_t i = 0; i < a.GetCount(); ++i)
    {
        // C2PostProcess is compared with its operator, the other element types with Equals. The
        // constexpr branch keeps the unused form from being compiled for a type that lacks it.
        if constexpr (std::is_same_v<T, C2PostProcess>)
        {
            if (!(a[i] == b[i]))
                return false;
        }
        else if (!a[i].Equals(b[i]))
            return false;
    }
    return true;
}

// Elements of a beyond the shorter count keep their values, and extra elements of b are ignored.
template <class T> void LerpWeatherArray(A2Array<T>& a, const A2Array<T>& b, float t)
{
    const int32_t n = std::min(a.GetCount(), b.GetCount());
    for (int32_t i = 0; i < n; ++i)
        a[i].Lerp(b[i], t);
}

// Adds only to elements that a already has, so a must have been given its shape first or the rest
// of b is lost.
template <class T> void AddWeatherArray(A2Array<T>& a, const A2Array<T>& b, float w)
{
    const int32_t n = std::min(a.GetCount(), b.GetCount());
    for (int32_t i = 0; i < n; ++i)
        a[i].AddWeighted(b[i], w);
}

// New elements are copies of those in b at the same index: with 2 in a and 4 in b, b[2] and b[3]
// are added. Elements already in a keep their values.
template <class T> void ShapeWeatherArray(A2Array<T>& a, const A2Array<T>& b)
{
    while (a.GetCount() > b.GetCount())
        a.RemoveAt(a.GetCount() - 1);
    while (a.GetCount() < b.GetCount())
        a.Add(b[a.GetCount()]);
}

// With equal counts the table is left alone, samples included; otherwise it becomes a full copy of
// b.
template <class Table> void ShapeWeatherTable(Table& a, const Table& b)
{
    if (a.count != b.count)
        a = Table(b);
}
} // namespace

// The position of a name is the index that Serialize passes to item, so the two have to be changed
// together.
const char* const S2WeatherSetting::kItemNames[kItemCount] = {
    "fog",          "water",         "wave spectrum", "fft water",   "billboard fog", "layered fog",
    "clouds",       "sun",           "ssao",          "sky gradients", "rain",        "lightning",
    "force grid",   "dropped pair",  "point lights",  "spot lights", "post-processes", "mist parameters",
};

// Members are listed by hand, so a new one has to be added here and in Equals, Lerp, Zero,
// AddWeighted and Serialize. The copy constructor is defaulted and picks it up by itself.
S2WeatherSetting& S2WeatherSetting::operator=(const S2WeatherSetting& other)
{
    if (this == &other)
        return *this;
    TakeShapeOf(other);
    Sun = other.Sun;
    PointLights = other.PointLights;
    SpotLights = other.SpotLights;
    PostProcesses = other.PostProcesses;
    MistParams = other.MistParams;
    Fog = other.Fog;
    Water = other.Water;
    WaveSpectrum = other.WaveSpectrum;
    FFTWater = other.FFTWater;
    BBFog = other.BBFog;
    LayeredFog = other.LayeredFog;
    Clouds = other.Clouds;
    SSAO = other.SSAO;
    SkyGradients = other.SkyGradients;
    Rain = other.Rain;
    Lightning = other.Lightning;
    ForceGrid = other.ForceGrid;
    return *this;
}

bool S2WeatherSetting::Equals(const S2WeatherSetting& other) const
{
    return Sun.Equals(other.Sun) && WeatherArraysEqual(PointLights, other.PointLights) &&
           WeatherArraysEqual(SpotLights, other.SpotLights) && WeatherArraysEqual(PostProcesses, other.PostProcesses) &&
           WeatherArraysEqual(MistParams, other.MistParams) && Fog.Equals(other.Fog) && Water.Equals(other.Water) &&
           WaveSpectrum.Equals(other.WaveSpectrum) && FFTWater.Equals(other.FFTWater) && BBFog.Equals(other.BBFog) &&
           LayeredFog.Equals(other.LayeredFog) && Clouds.Equals(other.Clouds) && SSAO.Equals(other.SSAO) &&
           SkyGradients.Equals(other.SkyGradients) && Rain.Equals(other.Rain) && Lightning.Equals(other.Lightning) &&
           ForceGrid.Equals(other.ForceGrid);
}

void S2WeatherSetting::Lerp(const S2WeatherSetting& other, float t)
{
    Sun.Lerp(other.Sun, t);
    LerpWeatherArray(PointLights, other.PointLights, t);
    LerpWeatherArray(SpotLights, other.SpotLights, t);
    LerpWeatherArray(PostProcesses, other.PostProcesses, t);
    LerpWeatherArray(MistParams, other.MistParams, t);
    Fog.Lerp(other.Fog, t);
    Water.Lerp(other.Water, t);
    WaveSpectrum.Lerp(other.WaveSpectrum, t);
    FFTWater.Lerp(other.FFTWater, t);
    BBFog.Lerp(other.BBFog, t);
    LayeredFog.Lerp(other.LayeredFog, t);
    Clouds.Lerp(other.Clouds, t);
    SSAO.Lerp(other.SSAO, t);
    SkyGradients.Lerp(other.SkyGradients, t);
    Rain.Lerp(other.Rain, t);
    Lightning.Lerp(other.Lightning, t);
    ForceGrid.Lerp(other.ForceGrid, t);
}

// The arrays keep their counts, so that a following AddWeighted finds elements to add to.
void S2WeatherSetting::Zero()
{
    Sun.Zero();
    for (C2PointLight& light : PointLights)
        light.Zero();
    for (C2SpotLight& light : SpotLights)
        light.Zero();
    for (C2PostProcess& postProcess : PostProcesses)
        postProcess.Clear();
    for (S2BBMistDynamicParams& mist : MistParams)
        mist.Zero();
    Fog.Zero();
    Water.Zero();
    WaveSpectrum.Zero();
    FFTWater.Zero();
    BBFog.Zero();
    LayeredFog.Zero();
    Clouds.Zero();
    SSAO.Zero();
    SkyGradients.Zero();
    Rain.Zero();
    Lightning.Zero();
    ForceGrid.Zero();
}

void S2WeatherSetting::AddWeighted(const S2WeatherSetting& other, float w)
{
    Sun.AddWeighted(other.Sun, w);
    AddWeatherArray(PointLights, other.PointLights, w);
    AddWeatherArray(SpotLights, other.SpotLights, w);
    AddWeatherArray(PostProcesses, other.PostProcesses, w);
    AddWeatherArray(MistParams, other.MistParams, w);
    Fog.AddWeighted(other.Fog, w);
    Water.AddWeighted(other.Water, w);
    WaveSpectrum.AddWeighted(other.WaveSpectrum, w);
    FFTWater.AddWeighted(other.FFTWater, w);
    BBFog.AddWeighted(other.BBFog, w);
    LayeredFog.AddWeighted(other.LayeredFog, w);
    Clouds.AddWeighted(other.Clouds, w);
    SSAO.AddWeighted(other.SSAO, w);
    SkyGradients.AddWeighted(other.SkyGradients, w);
    Rain.AddWeighted(other.Rain, w);
    Lightning.AddWeighted(other.Lightning, w);
    ForceGrid.AddWeighted(other.ForceGrid, w);
}

// A weighted sum of unit directions is usually shorter than 1: half of (1, 0, 0) plus half of (0,
// 1, 0) has length 0.71. This has to come after the last AddWeighted.
void S2WeatherSetting::FinishBlend()
{
    Sun.FinishBlend();
}

// Darkens the sun and ambient light only; the sun's direction, the point and spot lights and the
// fog stay as they are.
void S2WeatherSetting::ClearLighting()
{
    Sun.Diffuse = D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f);
    Sun.Specular = D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f);
    Sun.AmbientBottom = D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f);
    Sun.BuildSHCoefficients();
    Sun.AmbientUp = D3DXVECTOR4(0.0f, 0.0f, 0.0f, 0.0f);
    // Built once all four colours are 0, so that no coefficient keeps a share of the former
    // ambient light.
    Sun.BuildSHCoefficients();
    Sun.ShadowIntensity = 0.0f;
    Sun.ShadowDesaturation = 0.0f;
    Sun.AmbientOcclusionMul = 0.0f;
    SSAO.Intensity = 0.0f;
}

// Covers just the members with a variable size: the four arrays and the sample tables. Grown parts
// arrive with the other's values in them, so a sum needs Zero after this call.
void S2WeatherSetting::TakeShapeOf(const S2WeatherSetting& other)
{
    ShapeWeatherArray(PointLights, other.PointLights);
    ShapeWeatherArray(SpotLights, other.SpotLights);
    ShapeWeatherArray(PostProcesses, other.PostProcesses);
    ShapeWeatherArray(MistParams, other.MistParams);
    ShapeWeatherTable(Sun.SecondTable, other.Sun.SecondTable);
    ShapeWeatherTable(Sun.ToneTable, other.Sun.ToneTable);
    ShapeWeatherTable(Fog.Gradient, other.Fog.Gradient);
    ShapeWeatherTable(Water.ColorTable, other.Water.ColorTable);
    ShapeWeatherTable(WaveSpectrum.AmplitudeTable, other.WaveSpectrum.AmplitudeTable);
    ShapeWeatherTable(WaveSpectrum.SpeedTable, other.WaveSpectrum.SpeedTable);
    ShapeWeatherTable(WaveSpectrum.DirectionTable, other.WaveSpectrum.DirectionTable);
    ShapeWeatherTable(FFTWater.SpecTable, other.FFTWater.SpecTable);
    ShapeWeatherTable(FFTWater.FalloffTable, other.FFTWater.FalloffTable);
    ShapeWeatherTable(SkyGradients.First, other.SkyGradients.First);
    ShapeWeatherTable(SkyGradients.Second, other.SkyGradients.Second);
}

bool S2WeatherSetting::Serialize(C2Archive& archive, int32_t* failedItem)
{
    using SV = SettingVersions;
    const uint32_t v = archive.GetVersion();
    // Both ends of the range count: the pair appears in a middle span of versions, not from one
    // version onwards.
    const bool pairStored = v >= SV::kVersionDroppedPairFirst && v <= SV::kVersionDroppedPairLast;
    // For records whose Serialize gives no result to use; a failed read is still caught by the
    // overrun check in item.
    auto plain = [&](auto& record) {
        record.Serialize(archive);
        return true;
    };
    auto one = [&](auto& element) { return SerializeElement(element, archive); };
    // Each item under its own section mark; a failure raises the overrun flag inside the mark,
    // so that the log names the item where reading stopped.
    auto item = [&](int32_t index, auto&& body) {
        C2ArchiveSectionMark mark(archive, kItemNames[index]);
        const bool ok = body() && !archive.HasOverrun();
        if (!ok)
        {
            archive.SetOverrun();
            // Written only on failure, so a caller has to set its own starting value to tell the
            // cases apart.
            if (failedItem)
                *failedItem = index;
        }
        return ok;
    };

    // The && chain fixes the file order and ends at the first failure, leaving later members as
    // they were. In a term such as v < X || item(...), an older version makes the left side true,
    // so the item is passed over without touching the archive and its member keeps its value.
    const bool ok =
        item(0, [&] { return Fog.Serialize(archive); }) && item(1, [&] { return Water.Serialize(archive); }) &&
        (v < SV::kVersionWaves || item(2, [&] { return WaveSpectrum.Serialize(archive); })) &&
        (v < SV::kVersionFFTWater || item(3, [&] { return FFTWater.Serialize(archive); })) &&
        item(4, [&] { return plain(BBFog); }) &&
        (v < SV::kVersionLayeredFog || item(5, [&] { return plain(LayeredFog); })) &&
        item(6, [&] { return plain(Clouds); }) && item(7, [&] { return Sun.Serialize(archive); }) &&
        item(8, [&] { return plain(SSAO); }) && item(9, [&] { return SkyGradients.Serialize(archive); }) &&
        item(10, [&] { return plain(Rain); }) &&
        (v < SV::kVersionLightning || item(11, [&] { return plain(Lightning); })) &&
        (v < SV::kVersionForceGridParams || item(12, [&] { return plain(ForceGrid); })) &&
        (!pairStored || item(13, [&] {
             // No member takes these two floats; they are stepped over so that the point lights
             // start at the right place.
             SkipWeatherFloat(archive);
             SkipWeatherFloat(archive);
             return true;
         })) &&
        item(14, [&] { return SerializeWeatherArray(archive, PointLights, kPointLightMinSize, one); }) &&
        item(15, [&] { return SerializeWeatherArray(archive, SpotLights, kSpotLightMinSize, one); }) &&
        item(16, [&] { return SerializeWeatherArray(archive, PostProcesses, kPostProcessMinSize, one); }) &&
        (v == 0 || item(17, [&] {
             // Present from version 1 on; for version 0 the mist parameters stay as they were.
             return SerializeWeatherArray(archive, MistParams, S2BBMistDynamicParams::kStoredSize, one);
         }));
    // Only the versions that store the dropped pair keep their force-grid parameters.
    if (ok && !archive.IsStoring() && !pairStored)
        ForceGrid = S2ForceGridParams();
    return ok;
}
