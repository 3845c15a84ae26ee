/*
 * Keeps a level's lightning, from its saved settings to the bolts on screen. Loading an archive
 * goes through Reset, which releases the bolt buffers and forgets the texture, so LoadTextures has
 * to run afterwards to make both again. Each frame Update advances the two bolts and may roll a
 * new strike, whose end point, start and look are gathered in a descriptor and built into one of
 * them. Render then draws both bolts with the one shared texture.
 */
#include "render/environment/WeatherParts.h"

#include "foundation/C2Archive.h"
#include "foundation/BaseDirectory.h"
#include "foundation/C2RandomGenerator.h"
#include "navigation/quadnet/C2QuadNet.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/resources/C2TextureLoader.h"

#include <cmath>

// Compares just what Serialize stores, with strike points in order; the bolts and the loaded
// texture play no part.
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
    FirstBolt.ReleaseBuffers();
    SecondBolt.ReleaseBuffers();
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
    // The count comes from the archive, so it is checked against the remaining data before the
    // loop trusts it. On failure the flag and texture name already read stay, with no strike
    // points.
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
    FirstBolt.CreateBuffers();
    SecondBolt.CreateBuffers();
    Texture = nullptr;
    C2TextureLoader* loader = C2TextureLoader::PeekInstance();
    if (!loader)
        return;
    // An empty name, a failed load or a null result all fall back to the stock texture; if that
    // fails too, Texture stays null.
    if (TextureName.GetLength() == 0 || loader->LoadTexture2D(TextureName, &Texture, true) < 0 || !Texture)
    {
        Texture = nullptr;
        if (loader->LoadTexture2D(GetBaseDirectory() + u"Textures\\lightning.tga", &Texture, true) < 0)
            Texture = nullptr;
    }
}

uint32_t S2WeatherLightning::StrikeChance(float interval, float timeStep)
{
    // Written as a negated comparison so that a NaN step also takes this branch.
    if (!(timeStep >= 1.0f / 6000.0f))
        return 6000;
    // An interval of 100 with a 16 ms step gives trunc(437.5) = 437. One strike in 437 such frames
    // is about 7 seconds, and since n shrinks as the step grows, the average wait hardly depends
    // on frame rate.
    const double n = std::trunc(static_cast<double>(interval) / static_cast<double>(timeStep) * 70.0);
    if (!(n > 0.0))
        return 0;
    return n >= 4294967295.0 ? 4294967295u : static_cast<uint32_t>(n);
}

void S2WeatherLightning::Update(float timeStep, const S2LightningParams& params)
{
    // Runs before the early returns, so bolts already struck keep advancing when no new strike
    // comes.
    FirstBolt.Update();
    SecondBolt.Update();
    // Not below 700 (or not a number): no strikes.
    if (!(params.Interval < 700.0f) || !std::isfinite(params.Interval))
        return;
    C2RandomGenerator& random = GetWeatherRandom();
    const uint8_t s = kWeatherRandomStream;
    if (random.RandUInt(s, StrikeChance(params.Interval, timeStep)) != 0)
        return;
    D3DXVECTOR3 end(kFallbackEnd[0], kFallbackEnd[1], kFallbackEnd[2]);
    const float r = random.RandFloat(s, 1.0f);
    const CRenderCore* core = CRenderCore::PeekInstance();
    const C2QuadNet* net = core ? core->GetNavigationCopy() : nullptr;
    // A higher RandomPointProbability favours random ground points over placed ones. Without a
    // net, a low roll keeps the fallback end even if placed points exist.
    if (r > params.RandomPointProbability && StrikePoints.GetCount() > 0)
        end = StrikePoints[static_cast<int32_t>(
            random.RandUInt(s, static_cast<uint32_t>(StrikePoints.GetCount())))];
    else if (net)
    {
        end.x = random.RandFloatRange(s, net->GetBoundsMin()->x, net->GetBoundsMax()->x);
        end.y = random.RandFloatRange(s, net->GetBoundsMin()->y, net->GetBoundsMax()->y);
        end.z = net->GetHeightAt(255, end.x, end.y);
    }
    SLightningBoltDesc desc;
    desc.End = end;
    desc.Start.z = end.z + params.Height;
    // With a Height of 1000 the bolt starts 1000 above its end and up to 600 aside on each axis,
    // hence the slant.
    desc.Start.x = end.x + random.RandFloatRange(s, -1.0f, 1.0f) * params.Height * 0.6f;
    desc.Start.y = end.y + random.RandFloatRange(s, -1.0f, 1.0f) * params.Height * 0.6f;
    desc.Colour = params.Colour;
    desc.Radius = params.Radius;
    const double frames = std::trunc(static_cast<double>(params.Frames));
    // Saturates before the cast, which would be undefined out of range; NaN fails both comparisons
    // and gives 0.
    desc.Frames = frames >= 2147483647.0 ? 2147483647 : (frames > -2147483648.0 ? static_cast<int32_t>(frames) : 0);
    desc.BranchJitter = params.BranchJitter;
    desc.GroundWidth = params.GroundWidth;
    desc.NoGroundNode = 0;
    desc.NoImpactNode = 1;
    C2LightningMesh& bolt = random.RandUInt(s, 2) == 1 ? SecondBolt : FirstBolt;
    bolt.Build(desc, false);
}

void S2WeatherLightning::Render()
{
    FirstBolt.Render(Texture);
    SecondBolt.Render(Texture);
}
