#pragma once
// One weather: its light, fog, water, clouds, rain, lightning, sky and
// post-processes. The weather system keeps thirteen and blends them into a
// current one every frame, member by member, in the order below.
#include "foundation/A2Array.h"
#include "render/deferred/C2PostProcess.h"
#include "render/environment/C2Light.h"
#include "render/environment/WeatherPartRecords.h"
#include "render/environment/WeatherRecords.h"

#include <cstdint>

class C2Archive;

struct S2WeatherSetting
{
    // The level file's items of one setting, in stored order (for the section log and errors).
    static constexpr int32_t kItemCount = 18;
    static const char* const kItemNames[kItemCount];

    S2WeatherSetting() = default;
    S2WeatherSetting(const S2WeatherSetting& other) = default;
    // The arrays take the other's elements; the sample tables its counts too.
    S2WeatherSetting& operator=(const S2WeatherSetting& other);

    // The arrays compare element by element and differ when their counts do.
    bool Equals(const S2WeatherSetting& other) const;
    // The arrays pair by index up to the shorter one.
    void Lerp(const S2WeatherSetting& other, float t);
    // Every element of the arrays in place.
    void Zero();
    void AddWeighted(const S2WeatherSetting& other, float w);
    // After a weighted sum: the sun renormalised and its SH rebuilt.
    void FinishBlend();
    void ClearLighting();
    // Before a weighted sum: the arrays take the other's counts and the sample
    // tables its sample counts, so that a sum of one setting with weight 1 is
    // that setting.
    void TakeShapeOf(const S2WeatherSetting& other);

    // Both directions. Loading clears each array and reads each element over a
    // default one; a count the rest of the archive cannot hold fails before
    // anything is appended. On failure, *failedItem names the item (0-based).
    bool Serialize(C2Archive& archive, int32_t* failedItem = nullptr);

    C2DirectLight Sun;
    A2Array<C2PointLight> PointLights;
    A2Array<C2SpotLight> SpotLights;
    A2Array<C2PostProcess> PostProcesses;
    A2Array<S2BBMistDynamicParams> MistParams; // element i drives mist i
    S2FogParams Fog;
    S2WaterDynamicParams Water;
    S2WaveSpectrum WaveSpectrum;
    S2FFTWaterDynamicParams FFTWater;
    S2BBFogDynamicParams BBFog;
    S2LayeredFogDynamicParams LayeredFog;
    S2CloudsDynamicParams Clouds;
    S2SSAOParams SSAO;
    S2SkyGradients SkyGradients;
    S2RainDynamicParams Rain;
    S2LightningParams Lightning;
    S2ForceGridParams ForceGrid;
};
