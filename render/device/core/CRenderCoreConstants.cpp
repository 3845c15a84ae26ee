// The per-frame shader constants every technique may read: picture
// adjustments, switches, timer, camera, water reflection, fog, wind,
// character colours and the pulse of the screen effects. Each name is looked
// up once per shader load through its cached handle.
#include "render/device/core/CRenderCore.h"

#include "render/device/core/PulseCurve.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/device/resources/CGFXResource.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// Holds the two colours that share one table index. GetCharacterColor1 returns the first and
// GetCharacterColor2 the second.
struct SColorPair
{
    D3DXVECTOR4 first;
    D3DXVECTOR4 second;
};

// Expands 23 rows of six numbers into 30 entries. The first three numbers of a row go to the first
// colour and the last three to the second. The rows hold no alpha, so it is added here.
std::array<SColorPair, 30> MakeCharacterColors()
{
    static constexpr float kRows[23][6] = {
        {0.58f, 0.53f, 0.24f, 0.93f, 0.72f, 0.04f}, {0.38f, 0.63f, 0.19f, 0.82f, 0.94f, 0.07f},
        {0.30f, 0.65f, 0.17f, 0.50f, 0.93f, 0.08f}, {0.28f, 0.45f, 0.09f, 0.43f, 0.78f, 0.10f},
        {0.29f, 0.43f, 0.11f, 0.93f, 0.24f, 0.10f}, {0.30f, 0.51f, 0.18f, 0.88f, 0.26f, 0.08f},
        {0.29f, 0.49f, 0.25f, 0.69f, 0.44f, 0.08f}, {0.26f, 0.46f, 0.41f, 0.57f, 0.67f, 0.12f},
        {0.23f, 0.43f, 0.57f, 0.67f, 0.86f, 0.21f}, {0.22f, 0.42f, 0.62f, 0.70f, 0.91f, 0.32f},
        {0.22f, 0.44f, 0.58f, 0.61f, 0.84f, 0.48f}, {0.25f, 0.48f, 0.51f, 0.46f, 0.74f, 0.66f},
        {0.36f, 0.53f, 0.39f, 0.29f, 0.62f, 0.82f}, {0.76f, 0.55f, 0.22f, 0.15f, 0.54f, 0.93f},
        {0.81f, 0.54f, 0.15f, 0.12f, 0.53f, 0.95f}, {0.60f, 0.41f, 0.14f, 0.37f, 0.63f, 0.91f},
        {0.34f, 0.24f, 0.13f, 0.72f, 0.76f, 0.85f}, {0.16f, 0.12f, 0.12f, 0.95f, 0.86f, 0.82f},
        {0.27f, 0.26f, 0.22f, 0.82f, 0.73f, 0.67f}, {0.74f, 0.71f, 0.59f, 0.41f, 0.32f, 0.21f},
        {0.91f, 0.86f, 0.74f, 0.30f, 0.20f, 0.09f}, {0.56f, 0.94f, 0.89f, 0.71f, 0.26f, 0.62f},
        {0.30f, 1.00f, 1.00f, 1.00f, 0.30f, 1.00f},
    };
    std::array<SColorPair, 30> table;
    // Entry 0 does not come from the rows and has alpha 1 in both colours, so table index i
    // belongs to row i - 1.
    table[0] = {D3DXVECTOR4(1.0f, 1.0f, 1.0f, 1.0f), D3DXVECTOR4(0.4627f, 0.4353f, 0.4118f, 1.0f)};
    for (size_t i = 1; i < table.size(); ++i)
    {
        // Rows 24 to 29 repeat row 23, their first colour with alpha 0.8.
        const float* r = kRows[std::min<size_t>(i, 23) - 1];
        // For i = 1 this reads kRows[0] and gives (0.58, 0.53, 0.24, 0.9) and (0.93, 0.72, 0.04,
        // 0.9). For i = 26 the index stops at kRows[22], and the first alpha is 0.8 while the
        // second stays 0.9.
        table[i] = {D3DXVECTOR4(r[0], r[1], r[2], i >= 24 ? 0.8f : 0.9f), D3DXVECTOR4(r[3], r[4], r[5], 0.9f)};
    }
    return table;
}

const SColorPair& CharacterColor(int32_t index)
{
    // Built on the first call and kept for the life of the program, so the reference returned
    // below stays valid.
    static const std::array<SColorPair, 30> table = MakeCharacterColors();
    // Out-of-range indices are pulled to the nearest end instead of failing: -5 reads entry 0 and
    // 40 reads entry 29.
    return table[static_cast<size_t>(std::clamp(index, 0, 29))];
}

CShaderParamHandle g_brightness("g_fBrightness");
CShaderParamHandle g_contrast("g_fContrast");
CShaderParamHandle g_gamma("g_fGamma");
CShaderParamHandle g_parallax("g_bEnable_Parallax");
CShaderParamHandle g_wind("g_bEnable_Wind");
CShaderParamHandle g_smoothShadow("g_bSmoothShadow");
CShaderParamHandle g_timer("g_fTimer");
CShaderParamHandle g_view("g_matView");
CShaderParamHandle g_invView("g_matInvView");
CShaderParamHandle g_proj("g_matProj");
CShaderParamHandle g_vp("g_matVP");
CShaderParamHandle g_reflected("g_matReflected");
CShaderParamHandle g_eyeReflected("g_vCamEyeReflected");
CShaderParamHandle g_waterLevel("g_fWaterLevel");
CShaderParamHandle g_vpLast("g_matVPLast");
CShaderParamHandle g_eye("g_vCamEye");
CShaderParamHandle g_dir("g_vCamDir");
CShaderParamHandle g_near("g_fCamNear");
CShaderParamHandle g_far("g_fCamFar");
CShaderParamHandle g_farSubNear("g_fCamFarSubNear");
CShaderParamHandle g_corner00("g_vCamFrustumCorner00");
CShaderParamHandle g_corner01("g_vCamFrustumCorner01");
CShaderParamHandle g_corner10("g_vCamFrustumCorner10");
CShaderParamHandle g_corner11("g_vCamFrustumCorner11");
CShaderParamHandle g_right("g_vCamRight");
CShaderParamHandle g_grass("g_fGrassRemoveDistance");
CShaderParamHandle g_sun("g_vProjectedSunPos");
CShaderParamHandle g_fogCamera("g_fFogCamera");
CShaderParamHandle g_fogCameraReflected("g_fFogCameraReflected");
CShaderParamHandle g_fogZMax("g_fFogZMax");
CShaderParamHandle g_fogHMax("g_fFogHMax");
CShaderParamHandle g_fogHMin("g_fFogHMin");
CShaderParamHandle g_fogTanIn("g_fFogTanIn");
CShaderParamHandle g_fogTanOut("g_fFogTanOut");
CShaderParamHandle g_fogNear("g_vFogColorNear");
CShaderParamHandle g_fogFar("g_vFogColorFar");
CShaderParamHandle g_saturation("g_fSaturation");
CShaderParamHandle g_soldierMarker("g_tSoldierMarker");
CShaderParamHandle g_windCenter("g_vWF_Center");
CShaderParamHandle g_windSize("g_vWF_Size");
CShaderParamHandle g_windTexture("g_tWind");
CShaderParamHandle g_wave("g_tWave1");
CShaderParamHandle g_color1("g_vCharacterColor1");
CShaderParamHandle g_color2("g_vCharacterColor2");
CShaderParamHandle g_colorMul("g_fCharacterColorMul");
CShaderParamHandle g_progress("g_fPProgress");

// Gives the eye's height as a fraction of the span between the two fog heights. With heights 0 and
// 1000, an eye at 250 gives 0.25 and an eye at 1200 gives 1.
float FogHeight(float eyeZ, float minimum, float maximum)
{
    const float value = (eyeZ - minimum) / (maximum - minimum);
    // Equal heights with the eye exactly on them divide 0 by 0. std::clamp would let the NaN
    // through to the shader, so it becomes 0 first. An eye above equal heights gives infinity,
    // which the clamp turns into 1.
    if (std::isnan(value))
        return 0.0f;
    return std::clamp(value, 0.0f, 1.0f);
}
} // namespace

D3DXVECTOR4 CRenderCore::GetCharacterColor1(int32_t index)
{
    return CharacterColor(index).first;
}

D3DXVECTOR4 CRenderCore::GetCharacterColor2(int32_t index)
{
    return CharacterColor(index).second;
}

// Builds the view-projection of a camera mirrored in the horizontal plane z = h. Matrices are
// combined for row vectors, so a world point meets k first, then the view, then the projection.
D3DXMATRIX CRenderCore::ReflectedViewProjection(float h) const
{
    const S2CameraParams& camera = m_currentCamera;
    D3DXMATRIX down, scale, up, k, temp;
    D3DXMatrixTranslation(&down, 0.0f, 0.0f, -h);
    // Looking down stretches heights around the water plane: a view direction z of -0.5 gives a
    // factor of 2. Looking level or up gives 1, and k is then the identity apart from rounding.
    // Moving by -h before and h after keeps points on the plane where they are.
    D3DXMatrixScaling(&scale, 1.0f, 1.0f, 1.0f - std::min(2.0f * camera.vViewDirection.z, 0.0f));
    D3DXMatrixTranslation(&up, 0.0f, 0.0f, h);
    D3DXMatrixMultiply(&temp, &down, &scale);
    D3DXMatrixMultiply(&k, &temp, &up);
    // Mirrors a height in the plane: with h = 100, an eye at 250 goes to -50. The target is
    // mirrored the same way, so the view direction flips vertically, while the up vector is used
    // unchanged.
    const D3DXVECTOR3 eye(camera.vEye.x, camera.vEye.y, 2.0f * h - camera.vEye.z);
    const D3DXVECTOR3 target(camera.vTarget.x, camera.vTarget.y, 2.0f * h - camera.vTarget.z);
    D3DXMATRIX view, projection, kv, out;
    D3DXMatrixLookAtLH(&view, &eye, &target, &camera.vUp);
    D3DXMatrixPerspectiveFovLH(&projection, camera.fFieldOfView, camera.fAspect, camera.fNearPlane, camera.fFarPlane);
    D3DXMatrixMultiply(&kv, &k, &view);
    D3DXMatrixMultiply(&out, &kv, &projection);
    return out;
}

// Advances the pulse by one frame and returns its strength. The phase counts beats and carries
// over between calls, so a change of intensity alters the speed without a jump in the curve. The
// intensity must not be negative, because the fractional powers would yield NaN and the phase
// would keep it.
float CRenderCore::PulseValue(float milliseconds, float intensity)
{
    if (m_pulseCurve.empty())
        m_pulseCurve = SamplePulseCurve();
    const float v = intensity;
    // Intensity 0 gives 50 beats a minute, or 1200 ms a beat. Intensity 1 gives 77, or about 779
    // ms.
    const float beatsPerMinute = 27.0f * std::pow(v, 1.5f) + 50.0f;
    m_fPulsePhase += milliseconds / (60000.0f / beatsPerMinute);
    // Bounds the phase, so that a short frame's small step still registers in a float.
    if (m_fPulsePhase > 1000.0f)
        m_fPulsePhase = 0.0f;
    const float f = m_fPulsePhase - std::floor(m_fPulsePhase);
    const uint32_t count = static_cast<uint32_t>(m_pulseCurve.size());
    const float* samples = m_pulseCurve.data();
    float sample;
    // Written as a negated test so that a NaN phase also takes the first sample instead of
    // reaching the index arithmetic below.
    if (!(f > 0.0f))
        sample = samples[0];
    else if (f >= 1.0f)
        sample = samples[count - 1];
    else
    {
        // With 5 samples and f = 0.6 the position is 2.4, so the result lies 0.4 of the way from
        // samples[2] to samples[3]. The cap at count - 2 keeps i + 1 inside the curve, which needs
        // at least two samples.
        const float position = f * static_cast<float>(count - 1);
        const uint32_t i = std::min(static_cast<uint32_t>(position), count - 2);
        sample = samples[i] + (samples[i + 1] - samples[i]) * (position - static_cast<float>(i));
    }
    // Intensity 0 makes the result 0 whatever the sample, although the phase has still moved on.
    return std::pow(v, 0.7f) * sample;
}

// Runs once in each RenderFrame that gets past the lost-device check, even when nothing is drawn.
// It also moves the shader timer and the pulse, so a second call in a frame would advance both
// twice.
void CRenderCore::SetGlobalShaderConstants(float milliseconds, CGameToGraphicsInterchangeData* record)
{
    const COptionParams& options = *m_pOptions;
    // Maps 0 to 255 onto 0.75 to 1.25, so a setting near the middle leaves the picture almost
    // unchanged. Contrast uses the same scale.
    CDevice::SetFloat(g_brightness, static_cast<float>(options.Brightness) / 255.0f * 0.5f + 0.75f);
    CDevice::SetFloat(g_contrast, static_cast<float>(options.Contrast) / 255.0f * 0.5f + 0.75f);
    CDevice::SetFloat(g_gamma, 1.0f / options.Gamma);
    // Without weather just the three picture adjustments above are set. Everything below may use
    // m_pWeather freely, and the timer and pulse stand still until it exists.
    if (!m_pWeather)
        return;

    CDevice::SetBool(g_parallax, options.ParallaxMapping);
    CDevice::SetBool(g_wind, options.BillboardDistance > 6);
    CDevice::SetBool(g_smoothShadow, options.SmoothShadows);
    m_dShaderTimer += static_cast<double>(milliseconds) * 0.001;
    // Flipping the sign keeps the timer's size bounded. From just over 600 it goes to just under
    // -600 and climbs through zero again, so later rounds last about 1200 seconds.
    if (m_dShaderTimer > 600.0)
        m_dShaderTimer = -m_dShaderTimer;
    CDevice::SetFloat(g_timer, static_cast<float>(m_dShaderTimer));

    S2CameraParams& camera = m_currentCamera;
    CDevice::SetMatrix(g_view, camera.mView);
    CDevice::SetMatrix(g_invView, camera.mInverseView);
    CDevice::SetMatrix(g_proj, camera.mProjection);
    CDevice::SetMatrix(g_vp, camera.mViewProjection);
    const float h = m_pWeather->GetWaterLevel();
    // The result is also stored in the current camera, which is why the reference above is not
    // const.
    camera.mRender = ReflectedViewProjection(h);
    CDevice::SetMatrix(g_reflected, camera.mRender);
    // Must use the same mirroring as the eye in ReflectedViewProjection, or the shader's eye would
    // not match the reflected matrix.
    CDevice::SetVector3(g_eyeReflected, D3DXVECTOR3(camera.vEye.x, camera.vEye.y, 2.0f * h - camera.vEye.z));
    CDevice::SetFloat(g_waterLevel, h);
    // Frame moves the old camera into m_previousCamera when it takes a new one from the record,
    // which gives shaders the earlier view beside the current one.
    CDevice::SetMatrix(g_vpLast, m_previousCamera.mViewProjection);
    CDevice::SetVector3(g_eye, camera.vEye);
    CDevice::SetVector3(g_dir, camera.vViewDirection);
    CDevice::SetFloat(g_near, camera.fNearPlane);
    CDevice::SetFloat(g_far, camera.fFarPlane);
    CDevice::SetFloat(g_farSubNear, camera.fFarPlane - camera.fNearPlane);
    // The corner index is twice the first digit of the name plus the second, so corner 10 is
    // avFarCorners[2].
    CDevice::SetVector3(g_corner00, camera.avFarCorners[0]);
    CDevice::SetVector3(g_corner01, camera.avFarCorners[1]);
    CDevice::SetVector3(g_corner10, camera.avFarCorners[2]);
    CDevice::SetVector3(g_corner11, camera.avFarCorners[3]);
    CDevice::SetVector3(g_right, camera.vRight);
    CDevice::SetFloat(g_grass, RenderShared().fGrassDistance);

    const S2WeatherSetting& setting = m_pWeather->GetCurrentSetting();
    const D3DXVECTOR3 sun = setting.Sun.GetScreenPosition(camera);
    CDevice::SetVector4(g_sun, D3DXVECTOR4(sun.x, sun.y, sun.z, 0.0f));
    const S2FogParams& fogParams = setting.Fog;
    const float fog = FogHeight(camera.vEye.z, fogParams.BottomHeight, fogParams.TopHeight);
    CDevice::SetFloat(g_fogCamera, fog);
    CDevice::SetFloat(g_fogCameraReflected, fog);
    CDevice::SetFloat(g_fogZMax, fogParams.FarDistance);
    CDevice::SetFloat(g_fogHMax, fogParams.TopHeight);
    CDevice::SetFloat(g_fogHMin, fogParams.BottomHeight);
    CDevice::SetFloat(g_fogTanIn, fogParams.TangentIn);
    CDevice::SetFloat(g_fogTanOut, fogParams.TangentOut);
    CDevice::SetLinearColor(g_fogNear, D3DXVECTOR4(fogParams.NearColor.x, fogParams.NearColor.y,
                                                   fogParams.NearColor.z, 1.0f), 1.0f);
    CDevice::SetLinearColor(g_fogFar, D3DXVECTOR4(fogParams.FarColor.x, fogParams.FarColor.y,
                                                  fogParams.FarColor.z, 1.0f), 1.0f);
    CDevice::SetFloat(g_saturation, options.Saturation);
    if (C2TextureLoader* loader = C2TextureLoader::PeekInstance())
        CDevice::SetTexture(g_soldierMarker, loader->GetWhiteTexture());
    CDevice::SetVector2(g_windCenter, m_windField.GetCenter());
    CDevice::SetVector2(g_windSize, m_windField.GetSize());
    CDevice::SetTexture(g_windTexture, m_windField.GetTexture());
    // Without a wave texture the constant is left as it was.
    if (CGFXTexture2D* wave = m_pWeather->GetWaveTexture())
        CDevice::SetTexture(g_wave, wave);
    CDevice::SetLinearColor(g_color1, CharacterColor(0).first, 1.0f);
    CDevice::SetLinearColor(g_color2, CharacterColor(0).second, 1.0f);
    CDevice::SetFloat(g_colorMul, 0.0f);
    // With no record the intensity is 0, so the constant is 0 while the phase runs on at 50 beats
    // a minute.
    CDevice::SetFloat(g_progress, PulseValue(milliseconds, record ? record->GetLowHealthFactor() : 0.0f));
}
