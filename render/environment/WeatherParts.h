#pragma once
// The weather parts the weather system owns: water surface, wave textures,
// FFT ocean, billboard fog, layered fog, clouds, sky dome, rain and
// lightning. Each keeps the level-wide settings it was built from; their
// textures, meshes, animation and drawing come with their own renderers, so
// until then Update and Render do nothing.
#include "foundation/A2Array.h"
#include "foundation/C2String.h"
#include "platform/D3DXMath.h"
#include "render/environment/WeatherPartRecords.h"

class C2Archive;
class CGFXTextureBase;

class C2Water
{
public:
    // The loaded settings are not used: the surface stays disabled after a level load.
    void Reset(const S2WaterSettings& loaded);
    void Update(float milliseconds, const S2WaterDynamicParams& params);
    void Render();

    S2WaterSettings Settings;
    S2WaterDynamicParams Params;
    CGFXTextureBase* Wave1 = nullptr;
    CGFXTextureBase* Wave2 = nullptr;
    CGFXTextureBase* Wave3 = nullptr;
};

class C2WaveTextures
{
public:
    void Build(const S2WaveSettings& settings, const S2WaveSpectrum& spectrum);
    void Update(float milliseconds);
    CGFXTextureBase* GetMipTexture() const { return nullptr; }

    S2WaveSettings Settings;
    S2WaveSpectrum Spectrum;
};

class CWaterBase
{
public:
    virtual ~CWaterBase() = default;
    virtual bool Init(const S2FFTWaterSettings& settings) = 0;
    virtual void Release() = 0;
    virtual void Update(float milliseconds, const S2FFTWaterDynamicParams& params) = 0;
    virtual void Render(const S2FFTWaterDynamicParams& params) = 0;
    // Two hooks nothing fills.
    virtual void HookA(const S2FFTWaterDynamicParams&, int32_t, int32_t) {}
    virtual void HookB(const S2FFTWaterDynamicParams&, int32_t, int32_t) {}
};

class COldFFTWater : public CWaterBase
{
public:
    // Keeps the settings; false while the ocean has no wave texture of its own.
    bool Init(const S2FFTWaterSettings& settings) override;
    void Release() override;
    void Update(float milliseconds, const S2FFTWaterDynamicParams& params) override;
    void Render(const S2FFTWaterDynamicParams& params) override;

    bool Initialised = false;
    S2FFTWaterSettings Settings;
};

class C2BBFog
{
public:
    void Build(const S2BBFogSettings& settings);
    void Reset();
    void Update(float milliseconds, const S2BBFogDynamicParams& params);
    void Render();

    S2BBFogSettings Settings;
    S2BBFogDynamicParams Params;
};

class C2LayeredFog
{
public:
    void Build(const S2LayeredFogSettings& settings);
    void Reset();
    void Update(float milliseconds, const S2LayeredFogDynamicParams& params);
    void Render();

    S2LayeredFogSettings Settings;
    S2LayeredFogDynamicParams Params;
};

class C2Clouds
{
public:
    void Build(const S2CloudsSettings& settings);
    void Release();
    void Update(float milliseconds, const S2CloudsDynamicParams& params);
    void Render();

    S2CloudsSettings Settings;
    S2CloudsDynamicParams Params;
};

struct S2SkyDome
{
    void Apply(const S2SkyDomeParams& params);
    void Render(const S2SkyGradients& gradients);

    float HorizontalScale = 50000.0f;
    float VerticalScale = 20000.0f;
    float Height = 0.0f;
};

class C2Rain
{
public:
    void Build(const S2RainSettings& settings);
    void Reset();
    void Update(float milliseconds, const S2RainDynamicParams& params);
    void Render();

    S2RainSettings Settings;
    S2RainDynamicParams Params;
};

// The level's lightning: strike points and texture; the bolts come with their renderer.
struct S2WeatherLightning
{
    static constexpr uint64_t kPointSize = 12;

    S2WeatherLightning() { Reset(); }

    bool Equals(const S2WeatherLightning& other) const;
    void Reset();
    // Loading resets first; a point count the file cannot hold fails before anything is allocated.
    bool Serialize(C2Archive& archive);
    void LoadTextures();
    void Update(float timeStep, const S2LightningParams& params);
    void Render();

    bool Enabled = true;
    A2Array<D3DXVECTOR3> StrikePoints;
    C2String TextureName;
    CGFXTextureBase* Texture = nullptr;
};
