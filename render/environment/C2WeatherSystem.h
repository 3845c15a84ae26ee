#pragma once
// A level's weather and light: thirteen weather settings, the current setting
// blended from them every frame around the weather spots near the camera, and
// the weather parts (water, fog, mists, clouds, sky, rain, lightning). Other
// renderers read only the current setting. Graphics thread only.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"
#include "foundation/C2String.h"
#include "render/deferred/SShadowCascadeSet.h"
#include "render/environment/S2TextureRing.h"
#include "render/environment/S2WeatherSetting.h"
#include "render/environment/WeatherParts.h"
#include "render/environment/WeatherRecords.h"

#include <cstdint>

class C2Archive;
class CGFXTexture2D;

// The thirteen weights of a blend, indexed by weather type.
struct S2WeatherBlend
{
    static constexpr int32_t kCount = 13;
    float afValues[kCount] = {};
};

class C2WeatherSystem
{
public:
    static constexpr int32_t kWeatherTypeCount = 13;
    // The timed blend and the weight tests treat anything this small as zero.
    static constexpr float kSmallestNormal = 1.1754944e-38f;
    // The option level above which the force grid's update runs.
    static constexpr int32_t kForceGridBillboardDistance = 6;

    C2WeatherSystem();
    virtual ~C2WeatherSystem();
    C2WeatherSystem(const C2WeatherSystem&) = delete;
    C2WeatherSystem& operator=(const C2WeatherSystem&) = delete;

    // The level file's weather section, both directions. Loading expects a
    // default-constructed system; it returns false at the first failure (a
    // short or corrupt section, a count the file cannot hold, a weather index
    // outside 0-12) with the reason in GetLoadError, and the caller deletes the
    // system. Only a complete load rebuilds the parts.
    bool Serialize(C2Archive& archive);
    const C2String& GetLoadError() const { return m_loadError; }

    // Frame time in milliseconds, time scale and the wave switch ("OrganicAnimation").
    virtual void Update(float milliseconds, float timeScale, bool waveFlag);
    // The spot pass of Update for a camera target (x, y).
    void BlendAroundSpots(float targetX, float targetY);

    // Indices outside 0-12 are ignored.
    void ChangeWeather(int32_t index, float blendTime);
    void SetWeather(int32_t index);
    void SetWeatherBetween(int32_t indexA, int32_t indexB, float t);
    // Negative weights count as 0; a vector whose sum is not above 0 or not finite is ignored.
    void UpdateBlend(const S2WeatherBlend& weights);

    void RenderLightning();
    void RenderMists();
    void RenderFog();
    void RenderLayeredFog();
    void RenderRain();
    void RenderClouds();
    void RenderSkyDome();
    void RenderWater();
    void RenderWaterHookA(int32_t a, int32_t b);
    void RenderWaterHookB(int32_t a, int32_t b);
    // The lens flares are drawn by the post-process chain's sun passes.
    void RenderLensFlares() {}
    // The render operation of an object attached to the weather; nothing ever attaches one.
    void RenderExtension() {}

    int32_t GetCurrentIndex() const { return m_nCurrentIndex; }
    int32_t GetTargetIndex() const { return m_nTargetIndex; }
    int32_t GetTargetType() const { return m_nTargetIndex; }
    int32_t GetBaseWeather() const { return m_nBaseWeather; }
    float GetBlendTime() const { return m_fBlendTime; }
    float GetBlendElapsed() const { return m_fBlendElapsed; }
    const S2WeatherSetting& GetCurrentSetting() const { return m_current; }
    S2WeatherSetting& GetCurrentSetting() { return m_current; }
    const S2WeatherSetting& GetSetting(int32_t index) const { return m_settings[index]; }
    S2WeatherSetting& GetSetting(int32_t index) { return m_settings[index]; }
    // The water plane of the current weather.
    float GetWaterLevel() const { return m_current.Water.Height; }
    CGFXTexture2D* GetWaveTexture() const { return m_waveTextures.GetMipTexture(); }
    const A2Array<SShadowCascadeSet>& GetShadowCascadeSets() const { return m_cascadeSets; }
    A2Array<SShadowCascadeSet>& GetShadowCascadeSets() { return m_cascadeSets; }
    A2Array<SWeatherSpot>& GetSpots() { return m_spots; }
    void SetBaseWeather(int32_t index) { m_nBaseWeather = index; }

    // The parts and level-wide records, for the readers that come with the parts.
    C2Water m_water;
    C2WaveTextures m_waveTextures;
    CWaterBase* m_pFFTWater = nullptr;
    C2BBFog m_bbFog;
    C2LayeredFog m_layeredFog;
    A2Array<C2BBMist*> m_mists;
    C2Clouds m_clouds;
    S2SkyDome m_skyDome;
    S2TextureRing m_fogGradientRing;
    C2Rain m_rain;
    S2WeatherLightning m_lightning;
    S2ForceGrid m_forceGrid;
    S2TextureRing m_toneCurveRing;
    A2Map<uint32_t, SLightTexture*> m_lightTextures;
    int32_t m_nLightTextureValue = 1;
    S2WaterSettings m_waterSettings;
    S2WaveSettings m_waveSettings;
    S2FFTWaterSettings m_fftWaterSettings;
    S2BBFogSettings m_bbFogSettings;
    S2LayeredFogSettings m_layeredFogSettings;
    S2CloudsSettings m_cloudSettings;
    S2WeatherCurveTables m_curveTables;
    S2SkyDomeParams m_skyDomeSettings;
    S2RainSettings m_rainSettings;

private:
    bool Fail(C2Archive& archive, const char* item, int32_t index, const char* reason);
    bool SerializeSettings(C2Archive& archive);
    bool SerializeLevelRecords(C2Archive& archive);
    bool SerializeLightTextures(C2Archive& archive);
    bool SerializeMists(C2Archive& archive);
    bool SerializeSpots(C2Archive& archive);
    void RebuildAfterLoad();
    void DeleteLightTextures();
    void DeleteMists();

    A2Array<SShadowCascadeSet> m_cascadeSets;
    S2WeatherSetting m_settings[kWeatherTypeCount];
    S2WeatherSetting m_current;
    int32_t m_nCurrentIndex = 0;
    int32_t m_nTargetIndex = 0;
    float m_fBlendTime = 0.0f;
    float m_fBlendElapsed = 0.0f;
    A2Array<SWeatherSpot> m_spots;
    bool m_bSpotsEnabled = true;
    int32_t m_nBaseWeather = 0;
    C2String m_loadError;
};
