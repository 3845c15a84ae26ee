#pragma once
// The level's weather: the current type, the type it changes to and the
// transition time, the blend values an outside blend sets, and the blended
// setting the renderer reads (light, fog, wind noise, shadow cascades).
// The drawing passes (lightning, mists, fog, lens flares, rain) come with the
// weather's own renderer; until then they draw nothing.
#include "foundation/S2SHCoefficients.h"
#include "render/environment/C2Light.h"
#include "platform/D3DXMath.h"

#include <cstdint>

class CGFXTexture2D;

// The values of a weather blend (read by the weather system only).
struct S2WeatherBlend
{
    float afValues[8] = {};
};

// The ranges of the three sun shadow cascades and their biases.
struct SShadowCascadeSet
{
    float afValues[9] = {};
};

// One blended weather setting, as far as the renderer reads it.
struct S2WeatherSetting
{
    C2DirectLight sun; // member 1: the sun with the scene's ambient, SH, shadow and tone values
    S2SHCoefficients shCoefficients{};
    float fLightFactor = 1.0f;
    float fFogMinHeight = 0.0f;
    float fFogMaxHeight = 1.0f;
    float fFogDepthLimit = 0.0f;
    float fFogInnerTangent = 0.0f;
    float fFogOuterTangent = 0.0f;
    D3DXVECTOR3 vFogColorNear{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 vFogColorFar{0.0f, 0.0f, 0.0f};
    D3DXVECTOR4 vSunScreenPosition{0.0f, 0.0f, 0.0f, 0.0f}; // the sun light's projected position
    float fWindNoiseSize = 0.0f;
    float fWindNoiseIntensity = 0.0f;
};

class C2WeatherSystem
{
public:
    static constexpr int32_t kWeatherTypeCount = 13;
    static constexpr int32_t kCascadeSetCount = 1;

    C2WeatherSystem();

    void ChangeWeather(int32_t type, float transitionTime);
    void UpdateBlend(const S2WeatherBlend& blend);
    // One step of the weather: the frame time in milliseconds, the time scale and the water animation switch.
    void Update(float milliseconds, float timeScale, bool animateWater);

    void RenderLightning() {}
    void RenderMists() {}
    void RenderFog() {}
    void RenderLensFlares() {}
    void RenderRain() {}

    int32_t GetTargetType() const { return m_nTargetType; }
    float GetTransitionTime() const { return m_fTransitionTime; }
    const S2WeatherBlend& GetBlend() const { return m_blend; }
    const S2WeatherSetting& GetCurrentSetting() const { return m_setting; }
    S2WeatherSetting& GetCurrentSetting() { return m_setting; }
    float GetWaterLevel() const { return m_fWaterLevel; }
    void SetWaterLevel(float level) { m_fWaterLevel = level; }
    // The water's wave texture; none until the water renderer exists.
    CGFXTexture2D* GetWaveTexture() const { return nullptr; }
    const SShadowCascadeSet* GetShadowCascadeSets() const { return m_cascadeSets; }
    int32_t GetUpdateCount() const { return m_nUpdates; }

private:
    int32_t m_nTargetType = 0;
    float m_fTransitionTime = 0.0f;
    S2WeatherBlend m_blend;
    S2WeatherSetting m_setting;
    float m_fWaterLevel = 0.0f;
    SShadowCascadeSet m_cascadeSets[kCascadeSetCount];
    int32_t m_nUpdates = 0;
};

// The cascade set for a ground height: the only set while the weather holds one.
const SShadowCascadeSet& SelectShadowCascadeSet(const SShadowCascadeSet* sets, float groundHeight);
