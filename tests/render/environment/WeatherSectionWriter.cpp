/*
 * Builds one weather section with fixed contents. The first function writes literal values into a
 * weather system, partly through setting 4 and partly through the level-wide records; the second
 * fills a fresh system and serializes it into the archive it is given. Nothing is random, so two
 * fills give the same values and a loaded system can be compared with a newly filled one.
 */
#include "tests/render/environment/WeatherSectionWriter.h"

#include "foundation/C2Archive.h"
#include "render/environment/C2WeatherSystem.h"

void FillTestWeatherSystem(C2WeatherSystem& weather)
{
    // s is a reference, so each write through it changes the system's own setting and not a copy.
    S2WeatherSetting& s = weather.GetSetting(4);
    s.Sun.Diffuse = D3DXVECTOR4(0.9f, 0.5f, 0.25f, 2.0f);
    s.Sun.ShadowIntensity = 0.75f;
    // The two lights differ (x 100 and 200, range 250 and 251), so a swapped or repeated element
    // shows.
    for (int i = 0; i < 2; ++i)
    {
        C2PointLight light;
        light.Position = D3DXVECTOR3(100.0f * static_cast<float>(i + 1), 50.0f, 10.0f);
        light.Range = 250.0f + static_cast<float>(i);
        s.PointLights.Add(light);
    }
    C2SpotLight spot;
    spot.Range = 321.0f;
    s.SpotLights.Add(spot);
    C2PostProcess post;
    post.Type = 6;
    post.SceneStage = false;
    post.Weight = 0.5f;
    post.FloatParams[1] = 2.0f;
    post.VectorParams[2] = D3DXVECTOR4(0.1f, 0.2f, 0.3f, 0.4f);
    s.PostProcesses.Add(post);
    for (int i = 0; i < 2; ++i)
    {
        S2BBMistDynamicParams mist;
        mist.Opacity = 0.25f + 0.25f * static_cast<float>(i);
        mist.Size = 20.0f;
        s.MistParams.Add(mist);
    }
    s.Fog.BottomHeight = -500.0f;
    s.Fog.TangentIn = 0.5f;
    s.Fog.NearColor = D3DXVECTOR3(0.1f, 0.2f, 0.3f);
    s.Fog.FarColor = D3DXVECTOR3(0.4f, 0.5f, 0.6f);
    // Four different bytes, so a changed byte order changes the value.
    s.Fog.Gradient.samples[3] = 0x80402010u;
    s.Water.Height = 12.0f;
    s.Water.ColorTable.samples[0] = 0xFF00FF00u;
    s.WaveSpectrum.AmplitudeTable.samples[5] = 0.5f;
    s.WaveSpectrum.Param1 = 3.0f;
    s.FFTWater.WaveAmplitude = 6.0f;
    s.FFTWater.SpecTable.samples[1] = D3DXVECTOR4(1.0f, 2.0f, 3.0f, 4.0f);
    s.BBFog.Opacity = 0.7f;
    s.LayeredFog.Tile = 8.0f;
    s.Clouds.CloudHeight = 3000.0f;
    s.SSAO.SecondValue = 44.0f;
    s.SkyGradients.Second.samples[100] = 0x12345678u;
    s.Rain.Opacity = 0.5f;
    s.Lightning.Interval = 10.0f;

    weather.m_waterSettings.Enabled = true;
    weather.m_waterSettings.TextureName1 = C2String(u"water1.tga");
    weather.m_waveSettings.FieldSize = 64;
    weather.m_fftWaterSettings.InnerSize = 3;
    weather.m_bbFogSettings.Count = 12;
    weather.m_layeredFogSettings.TextureName = C2String(u"layers.tga");
    weather.m_cloudSettings.Count = 7;
    weather.m_skyDomeSettings.Height = 150.0f;
    weather.m_rainSettings.Slant = 0.25f;
    weather.m_lightning.TextureName = C2String(u"bolt.tga");
    weather.m_lightning.StrikePoints.Add(D3DXVECTOR3(1.0f, 2.0f, 3.0f));
    weather.GetShadowCascadeSets().Add(SShadowCascadeSet());
    weather.m_nLightTextureValue = 5;
    // The map key is the texture's own Id, so the two agree. Nothing here deletes the object; the
    // pointer is left with the weather system, as with the mists below.
    auto* texture = new SLightTexture();
    texture->Name = C2String(u"Textures\\light.tga");
    texture->Id = 77;
    weather.m_lightTextures.Set(texture->Id, texture);
    for (int i = 0; i < 2; ++i)
    {
        auto* mist = new C2BBMist();
        mist->TextureName = C2String(u"mist.tga");
        mist->Count = 10 + i;
        mist->ShaderValue = 0.5f;
        mist->Positions.samples[2] = D3DXVECTOR3(1.0f, 2.0f, 3.0f);
        weather.m_mists.Add(mist);
    }
    weather.SetBaseWeather(3);
    weather.GetSpots().Add(SWeatherSpot{1000.0f, 2000.0f, 500.0f, 4});
    // A negative and a zero coordinate, next to the positive ones of the first spot.
    weather.GetSpots().Add(SWeatherSpot{-3000.0f, 0.0f, 800.0f, 9});
}

void WriteTestWeatherSection(C2Archive& archive)
{
    C2WeatherSystem weather;
    FillTestWeatherSystem(weather);
    weather.Serialize(archive);
}
