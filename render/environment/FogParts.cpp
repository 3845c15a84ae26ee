// Billboard fog, mist volumes and layered fog.
#include "app/core/S2CameraParams.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "platform/Random.h"
#include "render/deferred/FullScreenQuad.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/media/FrameTime.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/device/resources/CGFXResource.h"
#include "render/environment/WeatherDraw.h"
#include "render/environment/WeatherParts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace
{
constexpr float kFogPi = 3.14159265358979323846f;
constexpr int32_t kFogVertexType = 37;
constexpr int32_t kMistVertexType = 40;
constexpr float kMistNearPlane = 100.0f;

CShaderParamHandle g_bbFogColor("g_vBBFogColor");
CShaderParamHandle g_bbFogSize("g_fBBFogSize");
CShaderParamHandle g_bbFogSoftness("g_fBBFogSoftness");
CShaderParamHandle g_bbFogDistance("g_fBBFogDistance");
CShaderParamHandle g_bbFogOpacity("g_fBBFogOpacity");
CShaderParamHandle g_slot0("g_tSlot0");
CShaderParamHandle g_bbMistOpacity("g_fBBMistOpacity");
CShaderParamHandle g_bbMistNearPlane("g_fBBMistNearPlane");
CShaderParamHandle g_lfParams1("g_vLFParams1");
CShaderParamHandle g_lfParams2("g_vLFParams2");
CShaderParamHandle g_lfAlpha("g_fLFAlpha");
CShaderParamHandle g_lfDepth("g_fLFDepth");
CShaderParamHandle g_lfTile("g_fLFTile");
CShaderParamHandle g_lfColor("g_vLFColor");
CShaderParamHandle g_lfPostprocessMul("g_fLFPostprocessMul");
CShaderParamHandle g_lfFFTTile("g_fLFFFTTile");
CShaderParamHandle g_lfWave1("g_tWave1");

uint32_t Technique(const char16_t* name)
{
    return HashName(name);
}

// The level's texture through the loader; null when it does not load (the loader reports why).
CGFXTexture2D* LoadWeatherTexture(const C2String& name)
{
    C2TextureLoader* loader = C2TextureLoader::PeekInstance();
    CGFXTexture2D* texture = nullptr;
    if (!loader || name.GetLength() == 0 || loader->LoadTexture2D(name, &texture, true) < 0)
        return nullptr;
    return texture;
}

void LogTooMany(const char* part, int32_t count, int32_t limit)
{
    std::fprintf(stderr, "%s: %d is above the %d the part draws; it stays off\n", part, count, limit);
}

// The result counts up from the next lower integer, so -0.25 gives 0.75 and a value running
// backwards re-enters at the top. A tiny negative input can round to exactly 1.
float Fraction(float x)
{
    return x - std::floor(x);
}

// A coordinate outside [-1, 1] comes back in by a multiple of 2.
float WrapCube(float x)
{
    // For example, 1.25 becomes -0.75, while exactly 1 or -1 stays. A value that is not a number
    // fails both comparisons and passes through, so the caller has to test for it.
    if (x < -1.0f || x > 1.0f)
        x -= 2.0f * std::floor((x + 1.0f) * 0.5f);
    return x;
}

bool AllFinite(std::initializer_list<float> values)
{
    for (float value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}

const S2CameraParams* CurrentCamera()
{
    const CRenderCore* core = CRenderCore::PeekInstance();
    return core ? &core->GetCurrentCamera() : nullptr;
}

// Depends on the same core as CurrentCamera, so the two are null together.
const S2CameraParams* PreviousCamera()
{
    const CRenderCore* core = CRenderCore::PeekInstance();
    return core ? &core->GetPreviousCamera() : nullptr;
}

// Depth is tested but not written, so solid geometry hides the sprites while they do not cut into
// each other. Additive fog only brightens the picture; otherwise it covers what lies behind it.
// The states are left set.
void SetBillboardStates(platform::D3D9Device* d3d, bool additive)
{
    using namespace platform;
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d3d->SetRenderState(D3DRS_DESTBLEND, additive ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    d3d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    d3d->SetRenderState(D3DRS_ZENABLE, 1);
    d3d->SetRenderState(D3DRS_ZWRITEENABLE, 0);
}
} // namespace

// ---- billboard fog ----

void C2BBFog::Reset()
{
    Settings.Reset();
    Params = S2BBFogDynamicParams();
    Texture = nullptr;
    Quad.Release();
    DeleteWeatherBuffer(InstanceBuffer);
    Instances.clear();
    Drift.clear();
}

// Either builds the whole fog or leaves it reset: too many sprites, a missing texture or a failed
// quad all end with no instances, and Update then has nothing to move.
void C2BBFog::Build(const S2BBFogSettings& settings)
{
    Reset();
    if (!settings.Enabled || settings.Count <= 0)
        return;
    if (settings.Count > kMaxCount)
    {
        LogTooMany("Billboard fog sprites", settings.Count, kMaxCount);
        return;
    }
    Settings = settings;
    Texture = LoadWeatherTexture(Settings.TextureName);
    if (!Texture || !Quad.Create(false))
    {
        Reset();
        return;
    }
    const auto count = static_cast<size_t>(Settings.Count);
    Instances.resize(count);
    Drift.resize(count);
    C2RandomGenerator& random = GetWeatherRandom();
    const uint8_t s = kWeatherRandomStream;
    const float spread = Settings.SizeSpread;
    for (size_t i = 0; i < count; ++i)
    {
        SInstance& sprite = Instances[i];
        // Positions live in a cube from -1 to 1 around the eye, in units of Params.Distance. The
        // same sprites therefore fill any distance without being built again.
        sprite.Position.x = random.RandFloatRange(s, -1.0f, 1.0f);
        sprite.Position.y = random.RandFloatRange(s, -1.0f, 1.0f);
        sprite.Position.z = random.RandFloatRange(s, -1.0f, 1.0f);
        // A spread not above 0 has no range to draw from: every sprite gets factor 1.
        sprite.Size = spread > 0.0f && std::isfinite(spread)
                          ? std::sqrt(random.RandFloatRange(s, 1.0f / spread, spread))
                          : 1.0f;
        // Reuses the random x as the starting phase, which varies the sprites without another
        // draw.
        sprite.Phase = sprite.Position.x;
        SDrift& drift = Drift[i];
        drift.Direction.x = random.RandFloatRange(s, -1.0f, 1.0f);
        drift.Direction.y = random.RandFloatRange(s, -1.0f, 1.0f);
        drift.Direction.z = random.RandFloatRange(s, -1.0f, 1.0f);
        drift.Spin = random.RandFloatRange(s, -kFogPi, kFogPi);
        drift.Force = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    }
}

// Shared by Update and Render so that both skip the same fog. A colour counts as invisible only
// when all three channels are below 0.001.
bool C2BBFog::IsVisible() const
{
    return Params.Opacity > 0.001f && Params.Size > 0.01f &&
           !(Params.Color.x < 0.001f && Params.Color.y < 0.001f && Params.Color.z < 0.001f);
}

// Moves each sprite by camera motion, drift and force, wraps it back into the cube and uploads the
// result. Params is stored before the visibility test because Render makes that test again. While
// the fog is invisible the sprites stay where they are.
void C2BBFog::Update(float milliseconds, const S2BBFogDynamicParams& params)
{
    if (!Settings.Enabled || Instances.empty())
        return;
    Params = params;
    if (!IsVisible())
        return;
    const S2BBFogDynamicParams& p = Params;
    // A cube of no size (or an unreadable one) cannot hold the sprites: they wait where they are.
    if (!(p.Distance > 0.0f) || !std::isfinite(p.Distance) ||
        !AllFinite({p.DriftSpeed, p.ForceFactor, p.RiseSpeed, p.SpinSpeed, p.SideSpin, milliseconds}))
        return;
    const S2CameraParams* camera = CurrentCamera();
    const S2CameraParams* previous = PreviousCamera();
    const D3DXVECTOR3 eye = camera ? camera->vEye : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    const D3DXVECTOR3 before = previous ? previous->vEye : eye;
    const D3DXVECTOR3 right = camera ? camera->vRight : D3DXVECTOR3(1.0f, 0.0f, 0.0f);
    // The camera's step taken backwards, in cube units. The cube travels with the eye, so this
    // holds the sprites still in the world: an eye that moves 50 along x with a Distance of 1000
    // shifts them by -0.05.
    D3DXVECTOR3 m((before.x - eye.x) / p.Distance, (before.y - eye.y) / p.Distance, (before.z - eye.z) / p.Distance);
    // An unusable camera step is dropped, and the sprites then simply travel along with the eye
    // for this update.
    if (!AllFinite({m.x, m.y, m.z}))
        m = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    // Forces fade by elapsed time and not by update count: about 0.984 remains after 16 ms and
    // half after roughly 693 ms.
    const float decay = std::pow(1.001f, -milliseconds);
    for (size_t i = 0; i < Instances.size(); ++i)
    {
        SInstance& sprite = Instances[i];
        SDrift& drift = Drift[i];
        D3DXVECTOR3 position(sprite.Position.x + m.x, sprite.Position.y + m.y, sprite.Position.z + m.z);
        D3DXVECTOR4 f(0.0f, 0.0f, 0.0f, 0.0f);
        // The grid is sampled at the sprite's place in the world, so the cube position is scaled
        // by Distance and moved to the eye first.
        if (ForceGrid)
            f = ForceGrid->SampleAt(eye.x + p.Distance * position.x, eye.y + p.Distance * position.y);
        D3DXVECTOR3 force((drift.Force.x + f.x) * decay, (drift.Force.y + f.y) * decay, (drift.Force.z + f.z) * decay);
        // The force is carried from one update to the next, so a value that is not finite would
        // otherwise never leave the sprite.
        if (!AllFinite({force.x, force.y, force.z}))
            force = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        drift.Force = force;
        // Speeds are in cube widths per millisecond, not world units, so the same drift covers
        // more ground when Distance is larger.
        const float vx = p.DriftSpeed * drift.Direction.x + p.ForceFactor * force.x;
        const float vy = p.DriftSpeed * drift.Direction.y + p.ForceFactor * force.y;
        const float vz = p.DriftSpeed * drift.Direction.z + p.ForceFactor * force.z + p.RiseSpeed;
        position.x += vx * milliseconds;
        position.y += vy * milliseconds;
        position.z += vz * milliseconds;
        float phase = sprite.Phase + drift.Spin * p.SpinSpeed * milliseconds;
        // Movement along the camera's right, taken in the horizontal plane only, rolls the sprite
        // against its direction of travel.
        phase -= (right.x * vx + right.y * vy) * p.SideSpin * milliseconds;
        // Wrapping comes after both the camera step and the drift: a sprite that leaves through
        // one face returns through the opposite one, so the number around the eye stays constant.
        position = D3DXVECTOR3(WrapCube(position.x), WrapCube(position.y), WrapCube(position.z));
        // A step that overflows leaves the sprite where it was.
        if (AllFinite({position.x, position.y, position.z}))
            sprite.Position = position;
        if (std::isfinite(phase))
            sprite.Phase = phase;
    }
    const auto bytes = static_cast<uint32_t>(Instances.size() * sizeof(SInstance));
    // The sprite count is fixed by Build, so one buffer of this size lasts until Reset deletes it.
    if (!InstanceBuffer)
        InstanceBuffer = CreateWeatherVertexBuffer(Instances.data(), bytes, sizeof(SInstance), true);
    WriteWeatherBuffer(InstanceBuffer, Instances.data(), bytes);
}

void C2BBFog::Render()
{
    platform::D3D9Device* d3d = GetD3DDevice();
    if (!Settings.Enabled || !InstanceBuffer || !IsVisible() || !d3d)
        return;
    SetBillboardStates(d3d, Settings.Additive);
    CDevice::SetLinearColor3(g_bbFogColor, Params.Color, 1.0f);
    // Size is a fraction of the cube, so it is scaled to world units by the same Distance as the
    // positions.
    CDevice::SetFloat(g_bbFogSize, Params.Size * Params.Distance);
    CDevice::SetFloat(g_bbFogSoftness, Params.Softness);
    CDevice::SetFloat(g_bbFogDistance, Params.Distance);
    CDevice::SetFloat(g_bbFogOpacity, Params.Opacity);
    CDevice::SetTexture(g_slot0, Texture);
    static const uint32_t technique = Technique(u"BBFog");
    DrawWeatherInstances(Quad, InstanceBuffer, sizeof(SInstance), static_cast<uint32_t>(Instances.size()),
                         technique, kFogVertexType);
}

// ---- mist volumes ----

C2BBMist::~C2BBMist()
{
    Release();
}

// Leaves Count, the texture name, the jitters and the tables alone: Build calls this first and
// then reads them.
void C2BBMist::Release()
{
    Quad.Release();
    DeleteWeatherBuffer(InstanceBuffer);
    Instances.clear();
    SortedInstances.clear();
    Particles.clear();
    Texture = nullptr;
    Params = S2BBMistDynamicParams();
}

// Takes its input from the object's own fields, so these must be filled in beforehand. Any failure
// after the texture is requested leaves the volume released. Instances and Particles are filled
// side by side and stay matched by index.
void C2BBMist::Build()
{
    Release();
    if (Count <= 0)
        return;
    if (Count > kMaxCount)
    {
        LogTooMany("Mist particles", Count, kMaxCount);
        return;
    }
    Texture = LoadWeatherTexture(TextureName);
    if (!Texture || !Quad.Create(false))
    {
        Release();
        return;
    }
    const auto count = static_cast<size_t>(Count);
    Instances.resize(count);
    SortedInstances.resize(count);
    Particles.resize(count);
    C2RandomGenerator& random = GetWeatherRandom();
    const uint8_t s = kWeatherRandomStream;
    for (size_t i = 0; i < count; ++i)
    {
        // Scatters the starting phases over 0 to 1 from the index alone, the same in every build:
        // index 0 gives 0.5 and index 1 about 0.23.
        const float e = (std::sin(10.0f * static_cast<float>(i)) + 1.0f) * 0.5f;
        SInstance& instance = Instances[i];
        // Position, size, opacity and distance are only starting values, replaced by the first
        // Update. The atlas cell and ShaderValue are set here for good.
        instance.Position = SampleWeatherTable<D3DXVECTOR3>(Positions, e);
        const float size = SampleWeatherTable<float>(SizeTable, e);
        instance.Size = D3DXVECTOR2(size, size);
        const int32_t a = random.RandInt(s, 6);
        const int32_t b = random.RandInt(s, 6);
        // Maps a cell of a 6 by 6 atlas to coordinates starting at -1, in steps of a third: 0
        // gives -1 and 3 gives 0.
        instance.Atlas = D3DXVECTOR2(static_cast<float>(a) / 6.0f * 2.0f - 1.0f, static_cast<float>(b) / 6.0f * 2.0f - 1.0f);
        instance.Distance = 0.0f;
        instance.Opacity = 1.0f;
        instance.Rotation = random.RandFloatRange(s, 0.0f, 2.0f * kFogPi);
        // A jitter is the lower end of the random factor: 1 makes all particles alike, 0.5 lets
        // them fall to half. The factors below work the same way.
        instance.ShaderValue = random.RandFloatRange(s, ShaderValueJitter, 1.0f) * ShaderValue;
        SParticle& particle = Particles[i];
        const float u = random.RandFloatRange(s, -kFogPi, kFogPi);
        const float w = random.RandFloatRange(s, 0.0f, kFogPi);
        // A direction of length 1. As w covers only half a turn, its sine is not negative, so the
        // z part points up or level while x and y go all ways.
        particle.Direction = D3DXVECTOR3(std::cos(u) * std::cos(w), std::sin(u) * std::cos(w), std::sin(w));
        particle.OpacityFactor = random.RandFloatRange(s, OpacityJitter, 1.0f);
        particle.SpeedFactor = random.RandFloatRange(s, SpeedJitter, 1.0f);
        particle.SizeFactor = random.RandFloatRange(s, SizeJitter, 1.0f);
        particle.Phase = e;
        particle.Spin = random.RandFloatRange(s, 0.0f, 0.02f);
    }
}

// Derives each particle afresh from its phase, so apart from phase and rotation nothing adds up
// from one call to the next. Then it sorts a copy by distance and builds the buffer that Render
// draws.
void C2BBMist::Update(float milliseconds, const S2BBMistDynamicParams& params)
{
    if (Count <= 0 || Instances.empty())
        return;
    Params = params;
    const S2CameraParams* camera = CurrentCamera();
    const D3DXVECTOR3 eye = camera ? camera->vEye : D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    for (size_t i = 0; i < Instances.size(); ++i)
    {
        SParticle& particle = Particles[i];
        SInstance& instance = Instances[i];
        float phase = particle.Phase + milliseconds * Params.Speed * particle.SpeedFactor;
        // Past the end the phase starts again; exactly at 1 it still shows the last samples.
        if (phase > 1.0f)
            phase = Fraction(phase);
        // A step that is not finite is dropped and the particle keeps its last phase, which the
        // next line reads back.
        if (std::isfinite(phase))
            particle.Phase = phase;
        phase = particle.Phase;
        instance.Position = SampleWeatherTable<D3DXVECTOR3>(Positions, phase);
        const float size = SampleWeatherTable<float>(SizeTable, phase) * Params.Size * particle.SizeFactor;
        instance.Size = D3DXVECTOR2(size, size);
        const float spread = SampleWeatherTable<float>(SpreadTable, phase);
        // The table gives the path and the particle's direction spreads it sideways. Height has a
        // table of its own, so mist can rise without widening.
        instance.Position.x += particle.Direction.x * spread;
        instance.Position.y += particle.Direction.y * spread;
        instance.Position.z += particle.Direction.z * SampleWeatherTable<float>(RiseTable, phase);
        // Spin is added once per Update and not scaled by the milliseconds, unlike the phase.
        instance.Rotation += particle.Spin;
        instance.Opacity = SampleWeatherTable<float>(OpacityTable, phase) * Params.Opacity * particle.OpacityFactor;
        const float dx = instance.Position.x - eye.x;
        const float dy = instance.Position.y - eye.y;
        const float dz = instance.Position.z - eye.z;
        instance.Distance = dx * dx + dy * dy + dz * dz;
    }
    // Sorting is done on a copy because Particles is matched to Instances by index; sorted in
    // place, particles would swap direction and jitter as the camera moves.
    SortedInstances = Instances;
    // Farthest first; distances that are not numbers go last, so that the order is strict.
    std::stable_sort(SortedInstances.begin(), SortedInstances.end(), [](const SInstance& a, const SInstance& b) {
        if (std::isnan(a.Distance))
            return false;
        if (std::isnan(b.Distance))
            return true;
        return a.Distance > b.Distance;
    });
    // Reads the instances as one run of 4-byte floats, so SInstance must hold nothing else.
    ZeroNonFinite(reinterpret_cast<float*>(SortedInstances.data()), SortedInstances.size() * sizeof(SInstance) / 4);
    // The buffer is made anew in each Update from the sorted list, so the old one has to go first.
    DeleteWeatherBuffer(InstanceBuffer);
    InstanceBuffer = CreateWeatherVertexBuffer(SortedInstances.data(),
                                               static_cast<uint32_t>(SortedInstances.size() * sizeof(SInstance)),
                                               sizeof(SInstance), false);
}

void C2BBMist::Render()
{
    platform::D3D9Device* d3d = GetD3DDevice();
    // The negated comparison also turns away an opacity that is not a number.
    if (Count <= 0 || !InstanceBuffer || !(Params.Opacity > 0.0001f) || !d3d)
        return;
    SetBillboardStates(d3d, false);
    CDevice::SetFloat(g_bbMistOpacity, Params.Opacity);
    CDevice::SetFloat(g_bbMistNearPlane, kMistNearPlane);
    CDevice::SetTexture(g_slot0, Texture);
    static const uint32_t technique = Technique(u"BBMist");
    DrawWeatherInstances(Quad, InstanceBuffer, sizeof(SInstance), static_cast<uint32_t>(Instances.size()),
                         technique, kMistVertexType);
}

// ---- layered fog ----

C2LayeredFog::SLayers& C2LayeredFog::GetLayers()
{
    // One set of layers shared by all layered fogs. Reset and Build do not touch it, so the fog
    // continues from the same state after a new build.
    static SLayers layers;
    return layers;
}

// Holds the full-screen quad for the object's whole life; the destructor gives it back, and the
// two calls must stay paired.
C2LayeredFog::C2LayeredFog()
{
    AcquireFullScreenQuad();
}

C2LayeredFog::~C2LayeredFog()
{
    ReleaseFullScreenQuad();
}

void C2LayeredFog::Reset()
{
    Settings.Reset();
    Params = S2LayeredFogDynamicParams();
    Texture = nullptr;
}

void C2LayeredFog::Build(const S2LayeredFogSettings& settings)
{
    Reset();
    // Count only switches the fog on or off here: the number of layers drawn is always
    // kLayerCount.
    if (!settings.Enabled || settings.Count <= 0)
        return;
    Settings = settings;
    Texture = LoadWeatherTexture(Settings.TextureName);
    if (!Texture)
        Reset();
}

// The elapsed time is not used, as the layers are moved in Render with the frame time.
void C2LayeredFog::Update(float, const S2LayeredFogDynamicParams& params)
{
    if (Settings.Enabled)
        Params = params;
}

// Although const, this changes the layers shared by all fogs. A layer holds its depth as a
// fraction of Distance, two texture offsets and a phase. New values are gathered in a local array
// and written back only when all of them are finite; otherwise the result is false and nothing
// moves. Params.Distance must be above 0, which Render checks first.
bool C2LayeredFog::MoveLayers(const D3DXVECTOR3& motion, const D3DXVECTOR3& forward, const D3DXVECTOR3& right,
                              float frameMs) const
{
    SLayers& shared = GetLayers();
    if (!shared.SetUp)
    {
        // The seeds come from the graphics thread's rand() sequence.
        for (int32_t i = 0; i < kLayerCount; ++i)
        {
            // Depths start evenly spaced over 0 to 1; offsets and phase start at random in steps
            // of a thousandth.
            shared.Layer[i][0] = static_cast<float>(i) / static_cast<float>(kLayerCount);
            for (int32_t c = 1; c < 4; ++c)
                shared.Layer[i][c] = static_cast<float>(platform::NextRandom() % 1000) * 0.001f;
        }
        shared.SetUp = true;
    }
    auto normalised = [](const D3DXVECTOR3& v) {
        const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
        return length > 0.0f ? D3DXVECTOR3(v.x / length, v.y / length, v.z / length) : v;
    };
    const D3DXVECTOR3 f = normalised(forward);
    const D3DXVECTOR3 r = normalised(right);
    // The order of this cross product fixes its sign: a forward of +y and a right of +x give -z.
    // The vertical offset below adds ud where the horizontal one subtracts rd, so swapping the
    // operands would reverse the vertical scroll.
    const D3DXVECTOR3 up = normalised(
        D3DXVECTOR3(f.y * r.z - f.z * r.y, f.z * r.x - f.x * r.z, f.x * r.y - f.y * r.x));
    // Converts world units to layer units, where 1 is the full Distance.
    const float k = 1.0f / Params.Distance;
    const float fd = f.x * motion.x + f.y * motion.y + f.z * motion.z;
    const float rd = r.x * motion.x + r.y * motion.y + r.z * motion.z;
    const float ud = up.x * motion.x + up.y * motion.y + up.z * motion.z;
    std::array<std::array<float, 4>, kLayerCount> moved;
    for (int32_t i = 0; i < kLayerCount; ++i)
    {
        const float* layer = shared.Layer[i];
        // Moving forward brings the layers closer, and one that passes the eye comes back at the
        // far end. With a Distance of 1000 and a step of 100, depth 0.05 becomes -0.05 and wraps
        // to 0.95.
        moved[i][0] = Fraction(layer[0] - k * fd + k * Params.DepthSpeed * frameMs);
        moved[i][1] = layer[1] - k * rd + k * Params.ScrollU * frameMs;
        moved[i][2] = layer[2] + k * ud + k * Params.ScrollV * frameMs;
        moved[i][3] = Fraction(layer[3] + frameMs * Params.PhaseSpeed);
        // The layers are shared for the process's life: a step that is not finite is not taken.
        if (!AllFinite({moved[i][0], moved[i][1], moved[i][2], moved[i][3]}))
            return false;
    }
    // Puts the deepest layer first for blending. Whole rows move, so an index does not stand for
    // the same layer from frame to frame. The finite check above keeps the comparison a strict
    // order.
    std::stable_sort(moved.begin(), moved.end(), [](const auto& a, const auto& b) { return a[0] > b[0]; });
    for (int32_t i = 0; i < kLayerCount; ++i)
        std::copy(moved[i].begin(), moved[i].end(), shared.Layer[i]);
    return true;
}

// Moves the shared layers by the camera's last step and the frame time, packs them into two shader
// arrays and draws them in one full-screen pass. Each call moves the layers again, so the frame's
// step is taken once per call.
void C2LayeredFog::Render()
{
    CDevice* device = GetDevice();
    platform::D3D9Device* d3d = GetD3DDevice();
    if (!Settings.Enabled || !(Params.Opacity > 0.001f) || !device || !d3d)
        return;
    const S2CameraParams* camera = CurrentCamera();
    const S2CameraParams* previous = PreviousCamera();
    const float farPlane = camera ? camera->fFarPlane : 0.0f;
    // Without a depth range the layers cannot be placed: nothing is drawn and they stay.
    if (!(Params.Distance > 0.0f) || !(farPlane > 0.0f) || !std::isfinite(Params.Distance) || !std::isfinite(farPlane))
        return;
    const float frameMs = GetFrameTimeMs();
    using namespace platform;
    device->SetAlphaTest(false);
    d3d->SetRenderState(D3DRS_STENCILENABLE, 0);
    d3d->SetRenderState(D3DRS_ZENABLE, 0);
    d3d->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d3d->SetRenderState(D3DRS_DESTBLEND, Settings.Additive ? D3DBLEND_ONE : D3DBLEND_INVSRCALPHA);
    d3d->SetRenderState(D3DRS_SEPARATEALPHABLENDENABLE, 0);

    // The camera exists here, because a far plane above 0 can only come from one, and the previous
    // camera comes from the same core.
    const D3DXVECTOR3 motion(camera->vEye.x - previous->vEye.x, camera->vEye.y - previous->vEye.y,
                             camera->vEye.z - previous->vEye.z);
    // The result needs no test: after a refused step the layers are drawn where they were.
    MoveLayers(motion, camera->vViewDirection, camera->vRight, frameMs);
    const SLayers& shared = GetLayers();
    float first[kLayerCount * 4];
    float second[kLayerCount * 4];
    for (int32_t i = 0; i < kLayerCount; ++i)
    {
        const float* layer = shared.Layer[i];
        const float depth = layer[0];
        const float phase = layer[3];
        first[4 * i + 0] = layer[1];
        first[4 * i + 1] = layer[2];
        first[4 * i + 2] = depth;
        // The layer's depth as a fraction of the far plane: depth 0.5 with a Distance of 1000 and
        // a far plane of 5000 gives 0.1.
        first[4 * i + 3] = depth * Params.Distance / farPlane;
        const float a = std::clamp(depth, 0.0f, 1.0f);
        second[4 * i + 0] = phase;
        // A second phase half a cycle behind the first, with a weight next to it that is 1 where
        // the first wraps and 0 where the second wraps. Blending the two by that weight can hide
        // both jumps.
        second[4 * i + 1] = Fraction(phase + 0.5f);
        second[4 * i + 2] = (std::cos(2.0f * kFogPi * phase) + 1.0f) * 0.5f;
        // Rises from 0 at the eye to 1 at a depth of about 0.37 and falls off again towards 1. The
        // low ends lie where MoveLayers wraps a layer from one side to the other.
        second[4 * i + 3] = std::pow(std::sin(kFogPi * std::pow(a, 0.7f)), 0.7f);
    }
    CDevice::SetFloatArray(g_lfParams1, first, kLayerCount * 4);
    CDevice::SetFloatArray(g_lfParams2, second, kLayerCount * 4);
    CDevice::SetFloat(g_lfAlpha, Params.Opacity);
    // The inverse of one layer's thickness in far-plane units: a Distance of 1000 with a far plane
    // of 5000 gives 5 times kLayerCount.
    CDevice::SetFloat(g_lfDepth, 1.0f / (Params.Distance / farPlane / static_cast<float>(kLayerCount)));
    CDevice::SetFloat(g_lfTile, Params.Tile);
    CDevice::SetLinearColor3(g_lfColor, Params.Color, 2.0f);
    CDevice::SetFloat(g_lfPostprocessMul, Params.PostprocessMul);
    CDevice::SetFloat(g_lfFFTTile, Params.FFTTile);
    CDevice::SetTexture(g_slot0, Texture);
    // Without waves this parameter is not set here and keeps its earlier value.
    if (Waves && Waves->GetMipTexture())
        CDevice::SetTexture(g_lfWave1, Waves->GetMipTexture());

    CGFXVertexBuffer* quad = GetFullScreenQuad();
    // A missing quad or a failed pass skips only the draw; the states below are put back in either
    // case.
    if (quad)
    {
        const uint32_t stride = kFullScreenQuadStride, offset = 0;
        device->SetStreamSources(0, 1, &quad, &stride, &offset);
        device->SetPrimitiveType(D3DPT_TRIANGLESTRIP);
        static const uint32_t technique = Technique(u"LayeredFog");
        if (device->ApplyShaderPass(2, technique, 0, false) >= 0)
            device->DrawPrimitive(4);
    }

    // Writes fixed values instead of what was set before the call. Culling stays off, as do the
    // stencil test and separate alpha blending, so later drawing that needs them must set them
    // itself.
    d3d->SetRenderState(D3DRS_ZENABLE, 1);
    d3d->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    device->SetAlphaTest(true);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}
