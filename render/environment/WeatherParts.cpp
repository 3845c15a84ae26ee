#include "render/environment/WeatherParts.h"

#include "foundation/C2Archive.h"
#include "foundation/GameUnbuilt.h"

bool COldFFTWater::Init(const S2FFTWaterSettings& settings)
{
    Release();
    Settings = settings;
    GameLeastForm("COldFFTWater::Init");
    return false;
}

void COldFFTWater::Release()
{
    Initialised = false;
}

void COldFFTWater::Update(float, const S2FFTWaterDynamicParams&)
{
    GameLeastForm("COldFFTWater::Update");
}

void COldFFTWater::Render(const S2FFTWaterDynamicParams&)
{
    GameLeastForm("COldFFTWater::Render");
}

void C2Clouds::Build(const S2CloudsSettings& settings)
{
    Release();
    Settings = settings;
    GameLeastForm("C2Clouds::Build");
}

void C2Clouds::Release()
{
    Settings.Reset();
    Params = S2CloudsDynamicParams();
}

void C2Clouds::Update(float, const S2CloudsDynamicParams&)
{
    GameLeastForm("C2Clouds::Update");
}

void C2Clouds::Render()
{
    GameLeastForm("C2Clouds::Render");
}

void S2SkyDome::Apply(const S2SkyDomeParams& params)
{
    HorizontalScale = params.HorizontalScale;
    VerticalScale = params.VerticalScale;
    Height = params.Height;
    GameLeastForm("S2SkyDome::Apply"); // the dome mesh comes with the sky renderer
}

void S2SkyDome::Render(const S2SkyGradients&)
{
    GameLeastForm("S2SkyDome::Render");
}

bool S2WeatherLightning::Equals(const S2WeatherLightning& other) const
{
    if (Enabled != other.Enabled || !(TextureName == other.TextureName) ||
        StrikePoints.GetCount() != other.StrikePoints.GetCount())
        return false;
    for (int32_t i = 0; i < StrikePoints.GetCount(); ++i)
        if (!(StrikePoints[i] == other.StrikePoints[i]))
            return false;
    return true;
}

void S2WeatherLightning::Reset()
{
    Enabled = true;
    StrikePoints.Clear();
    TextureName = C2String();
    Texture = nullptr;
}

bool S2WeatherLightning::Serialize(C2Archive& archive)
{
    if (archive.IsStoring())
    {
        archive.WriteBool(Enabled);
        archive.SerializeString(TextureName);
        archive.WriteInt32(StrikePoints.GetCount());
        for (const D3DXVECTOR3& point : StrikePoints)
            archive.WriteVector3(point);
        return true;
    }
    Reset();
    archive.ReadBool(Enabled);
    archive.SerializeString(TextureName);
    int32_t count = 0;
    archive.ReadInt32(count);
    if (archive.HasOverrun() || !archive.CanRead(count, kPointSize))
    {
        archive.SetOverrun();
        return false;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        D3DXVECTOR3 point(0.0f, 0.0f, 0.0f);
        archive.ReadVector3(point);
        StrikePoints.Add(point);
    }
    return !archive.HasOverrun();
}

void S2WeatherLightning::LoadTextures()
{
    GameLeastForm("S2WeatherLightning::LoadTextures");
}

void S2WeatherLightning::Update(float, const S2LightningParams&)
{
    GameLeastForm("S2WeatherLightning::Update");
}

void S2WeatherLightning::Render()
{
    GameLeastForm("S2WeatherLightning::Render");
}
