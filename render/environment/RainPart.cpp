// Rain: streak quads with random start places and fall directions.
#include "app/core/S2CameraParams.h"
#include "foundation/C2RandomGenerator.h"
#include "foundation/HashName.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/media/FrameTime.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/device/resources/CGFXResource.h"
#include "render/environment/S2WeatherSetting.h"
#include "render/environment/WeatherDraw.h"
#include "render/environment/WeatherParts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Passed with each draw to say how the vertex data is laid out, so it has to change together with
// SDrop.
constexpr int32_t kRainVertexType = 38;
constexpr float kRainTimerWrap = 60000.0f;

CShaderParamHandle g_rainColorDark("g_vRainColorDark");
CShaderParamHandle g_rainCameraMotionBlur("g_fRainCameraMotionBlur");
CShaderParamHandle g_rainTexBlue("g_fRainTexBlue");
CShaderParamHandle g_rainTimer("g_fRainTimer");
CShaderParamHandle g_rainElapsedTime("g_fRainElapsedTime");
CShaderParamHandle g_rainSize("g_vRainSize");
CShaderParamHandle g_rainColorLight("g_vRainColorLight");
CShaderParamHandle g_rainOpacity("g_fRainOpacity");
CShaderParamHandle g_rainScattering("g_fRainScattering");
CShaderParamHandle g_rainDistance("g_fRainDistance");
CShaderParamHandle g_rainLightDirInView("g_vRainLightDirInView");
CShaderParamHandle g_rainTCStep("g_vRainTCStep");
CShaderParamHandle g_rainSlot0("g_tSlot0");
} // namespace

// One clock serves all callers: the function-local static is made on the first call and lives
// until the process ends. Neither Reset nor Build touches it, so rain that is rebuilt goes on from
// the timer it had.
C2Rain::SClock& C2Rain::GetClock()
{
    static SClock clock;
    return clock;
}

// Eases the frame time and adds it, scaled by the fall speed, to the timer. The eased value moves
// 5% of the way to the new frame time on each call: from 16 ms, a 36 ms frame gives (16 - 36) *
// 0.95 + 36 = 17 ms, so one slow frame does not make the drops jump.
void C2Rain::SClock::Advance(float frameMs, float fallSpeed)
{
    // The NaN test comes first because std::clamp hands a NaN back unchanged.
    const float g = std::clamp(std::isnan(frameMs) ? 0.01f : frameMs, 0.01f, 200.0f);
    // The first call starts from the frame time itself; easing up from 0 would make the rain begin
    // almost still.
    if (!Started)
    {
        Smoothed = g;
        Started = true;
    }
    Smoothed = (Smoothed - g) * 0.95f + g;
    const float timer = Timer + Smoothed * fallSpeed;
    // A timer that is not a number would stay one for the process's life.
    Timer = std::isfinite(timer) ? timer : 0.0f;
    // The excess is dropped, not carried over: 59990 + 20 restarts at 0, not at 10.
    if (Timer > kRainTimerWrap)
        Timer = 0.0f;
}

// Steps through 0, 1, 2, 3, 4 and back to 0, and returns the value after the step.
int32_t C2Rain::SClock::NextStep()
{
    Counter = Counter + 1 > 4 ? 0 : Counter + 1;
    return Counter;
}

// Back to the state of a part that draws nothing. The texture pointer is only dropped, not
// deleted. Build starts here and returns here when a resource fails, so no half-built state is
// left.
void C2Rain::Reset()
{
    Settings.Reset();
    Params = S2RainDynamicParams();
    Texture = nullptr;
    Quad.Release();
    DeleteWeatherBuffer(InstanceBuffer);
    DropCount = 0;
}

void C2Rain::Build(const S2RainSettings& settings)
{
    Reset();
    if (!settings.Enabled || settings.Count <= 0)
        return;
    // Refused whole, not cut down to the limit. Settings is still in its reset state at this
    // point.
    if (settings.Count > kMaxCount)
    {
        std::fprintf(stderr, "Rain drops: %d is above the %d the part draws; it stays off\n", settings.Count,
                     kMaxCount);
        return;
    }
    // From here on a failure has to go through Reset, since Render and Update go by
    // Settings.Enabled.
    Settings = settings;
    C2TextureLoader* loader = C2TextureLoader::PeekInstance();
    if (!loader || Settings.TextureName.GetLength() == 0 ||
        loader->LoadTexture2D(Settings.TextureName, &Texture, true) < 0 || !Texture || !Quad.Create(true))
    {
        Reset();
        return;
    }
    std::vector<SDrop> drops(static_cast<size_t>(Settings.Count));
    C2RandomGenerator& random = GetWeatherRandom();
    // All draws come from one stream, in the order position x, y, z, then direction x, y, z.
    // Another order gives other drops for the same random state.
    const uint8_t s = kWeatherRandomStream;
    for (size_t i = 0; i < drops.size(); ++i)
    {
        SDrop& drop = drops[i];
        drop.Position.x = random.RandFloatRange(s, -1.0f, 1.0f);
        drop.Position.y = random.RandFloatRange(s, -1.0f, 1.0f);
        drop.Position.z = random.RandFloatRange(s, -1.0f, 1.0f);
        // Cycles 0, 1, 2, 3 by index: drop 5 gets 1.
        drop.Variant = static_cast<float>(i % 4);
        // The two draws give only the heading; the sideways length becomes Slant. Draws of 0.3 and
        // 0.4 have length 0.5, so a Slant of 0.2 gives 0.12 and 0.16.
        float x = random.RandFloatRange(s, -1.0f, 1.0f);
        float y = random.RandFloatRange(s, -1.0f, 1.0f);
        const float length = std::sqrt(x * x + y * y);
        // Both draws at 0 give no sideways direction: the drop falls straight.
        x = length > 0.0f ? x / length * Settings.Slant : 0.0f;
        y = length > 0.0f ? y / length * Settings.Slant : 0.0f;
        // z lies between -1 and -0.8, so every drop falls, at slightly different speeds. The
        // vector is not normalised.
        drop.Direction = D3DXVECTOR3(x, y, -random.RandFloatRange(s, 0.8f, 1.0f));
    }
    // The drops are walked as a plain run of 4-byte floats, so SDrop may hold nothing but floats.
    ZeroNonFinite(reinterpret_cast<float*>(drops.data()), drops.size() * sizeof(SDrop) / 4);
    InstanceBuffer = CreateWeatherVertexBuffer(drops.data(), static_cast<uint32_t>(drops.size() * sizeof(SDrop)),
                                               sizeof(SDrop), false);
    if (!InstanceBuffer)
    {
        Reset();
        return;
    }
    DropCount = Settings.Count;
}

void C2Rain::Update(float, const S2RainDynamicParams& params)
{
    if (Settings.Enabled)
        Params = params;
}

void C2Rain::Render()
{
    platform::D3D9Device* d3d = GetD3DDevice();
    // Written as !(a > b) so that a NaN opacity or size also skips the draw. The clock is not
    // advanced on this path.
    if (!Settings.Enabled || !InstanceBuffer || !(Params.Opacity > 0.001f) || !(Params.Size > 0.01f) || !d3d)
        return;
    using namespace platform;
    // Additive blending does not depend on the order of the drops, so they need no sorting. The
    // depth test hides drops behind the scene, while depth writes stay off so that drops do not
    // hide each other.
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    d3d->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    d3d->SetRenderState(D3DRS_ZENABLE, 1);
    d3d->SetRenderState(D3DRS_ZWRITEENABLE, 0);

    CDevice::SetLinearColor3(g_rainColorDark, Params.ColorDark, 1.0f);
    CDevice::SetFloat(g_rainCameraMotionBlur, Params.CameraMotionBlur);
    CDevice::SetFloat(g_rainTexBlue, Params.TexBlue);
    SClock& clock = GetClock();
    clock.Advance(GetFrameTimeMs(), Params.FallSpeed);
    CDevice::SetFloat(g_rainTimer, clock.Timer);
    // The same product that Advance added to the timer, so both values are in the same unit.
    CDevice::SetFloat(g_rainElapsedTime, clock.Smoothed * Params.FallSpeed);
    CDevice::SetVector2(g_rainSize, D3DXVECTOR2(Params.Size * Params.SizeRatio, Params.Size));
    CDevice::SetLinearColor3(g_rainColorLight, Params.ColorLight, 1.0f);
    CDevice::SetFloat(g_rainOpacity, Params.Opacity);
    CDevice::SetFloat(g_rainScattering, Params.Scattering);
    CDevice::SetFloat(g_rainDistance, Params.Distance);
    // Straight down, for when there is no weather setting to take the sun's direction from.
    D3DXVECTOR3 light(0.0f, 0.0f, -1.0f);
    if (const CRenderCore* core = CRenderCore::PeekInstance())
    {
        if (const S2WeatherSetting* setting = core->GetCurrentWeatherSetting())
            light = setting->Sun.Direction;
        // Only the upper 3x3 part of the view matrix is applied: a direction must turn with the
        // camera but not shift with its position.
        const D3DXMATRIX& view = core->GetCurrentCamera().mView;
        const D3DXVECTOR3 d = light;
        light = D3DXVECTOR3(d.x * view._11 + d.y * view._21 + d.z * view._31,
                            d.x * view._12 + d.y * view._22 + d.z * view._32,
                            d.x * view._13 + d.y * view._23 + d.z * view._33);
    }
    const float length = std::sqrt(light.x * light.x + light.y * light.y + light.z * light.z);
    // A zero direction is passed on as it is, which avoids a division by 0.
    if (length > 0.0f)
        light = D3DXVECTOR3(light.x / length, light.y / length, light.z / length);
    CDevice::SetVector3(g_rainLightDirInView, light);
    CDevice::SetFloat(g_rainTCStep, static_cast<float>(clock.NextStep()));
    CDevice::SetTexture(g_rainSlot0, Texture);
    // Static, so the name is hashed on the first draw only.
    static const uint32_t technique = HashName(u"Rain");
    DrawWeatherInstances(Quad, InstanceBuffer, sizeof(SDrop), static_cast<uint32_t>(DropCount), technique,
                         kRainVertexType);
}
