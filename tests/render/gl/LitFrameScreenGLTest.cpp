// The render core's frame on OpenGL at 1280 x 720 over the tests' weather
// level, with the frame's passes in place: the picture reaches the back
// buffer, the sun lights the ground above the empty sky, a point light lights
// its patch of ground more, and no driver error is raised. With GAME_TEST_FRAME_SHOT
// set to a path, the back buffer is kept there as a BMP. A smaller frame checks
// where the light volumes' depth test may and may not leave light.
#include "app/core/GameCorePost.h"
#include "app/core/S2CameraParams.h"
#include "foundation/HashName.h"
#include "render/deferred/C2GBuffer.h"
#include "render/device/COptionParams.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/device/media/FrameTime.h"
#include "render/environment/C2WeatherSystem.h"
#include "render/environment/S2WeatherSetting.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "tests/foundation/TempFolder.h"
#include "tests/render/environment/LevelFileWriter.h"
#include "tests/render/environment/WeatherSectionWriter.h"
#include "tests/render/gl/GLDeviceFixture.h"
#include "tests/render/gl/ShaderTestRig.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"

#include <gtest/gtest.h>

#include <memory>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace shader_rig;

namespace lit_frame_screen_gl
{
constexpr int32_t kWidth = 1280, kHeight = 720;

class LitFrameScreenGLTest : public GLDeviceFixture
{
protected:
    LitFrameScreenGLTest() : GLDeviceFixture(C2Size(kWidth, kHeight)) {}
    static void Drop(CCoreThreadInterchangeData* command) { delete command; }
};

// A ground plane (z = 0) under the camera, drawn by the forward material of the shadow-receiving set.
// The player's picture settings at their defaults, as the render core's
// frame writes them before it draws: the present pass applies them.
void SetDefaultPictureSettings(CDevice& device)
{
    device.SetFloatByName("g_fBrightness", 1.0f);
    device.SetFloatByName("g_fContrast", 1.0f);
    device.SetFloatByName("g_fGamma", 1.0f);
    device.SetFloatByName("g_fSaturation", 1.0f);
}

std::vector<uint8_t> Ground()
{
    struct SVertex
    {
        float position[3];
        uint32_t normal;
        uint16_t uv[2];
    };
    const uint32_t up = 127u << 16 | 127u << 8 | 254u; // (0, 0, 1) packed
    const float e = 5000.0f;
    const SVertex corners[6] = {{{-e, -e, 0}, up, {0, 0}}, {{e, -e, 0}, up, {0, 0}}, {{-e, e, 0}, up, {0, 0}},
                                {{-e, e, 0}, up, {0, 0}},  {{e, -e, 0}, up, {0, 0}}, {{e, e, 0}, up, {0, 0}}};
    std::vector<uint8_t> bytes(sizeof corners);
    std::memcpy(bytes.data(), corners, sizeof corners);
    return bytes;
}

TEST_F(LitFrameScreenGLTest, TheLitFrameReachesTheScreen)
{
    SetGameCorePoster(&Drop);
    RenderShared() = S2RenderCoreShared();
    // The tests' weather with one point light on the ground ahead of the camera.
    const D3DXVECTOR3 lightAt(0.0f, 300.0f, 40.0f);
    C2WeatherSystem weather;
    FillTestWeatherSystem(weather);
    S2WeatherSetting& setting = weather.GetSetting(4);
    setting.PointLights.Clear();
    C2PointLight light;
    light.Position = lightAt;
    light.Range = 250.0f;
    light.Diffuse = D3DXVECTOR4(1.0f, 0.8f, 0.5f, 3.0f);
    setting.PointLights.Add(light);
    setting.PostProcesses.Clear();
    // A tone curve that maps 0..2 onto 0..1 evenly (the tests' weather leaves it black).
    S2Vector4Table& tone = setting.Sun.ToneTable;
    for (uint32_t i = 0; i < tone.count; ++i)
    {
        const float v = static_cast<float>(i) / static_cast<float>(tone.count - 1);
        tone.samples[i] = D3DXVECTOR4(v, v, v, 1.0f);
    }
    tone.rangeStart = 0.0f;
    tone.rangeLength = 2.0f;
    weather.SetBaseWeather(4);
    LevelWriter::SLevelSpec spec;
    spec.weather = &weather;
    const std::vector<uint8_t> body = LevelWriter::LevelBytes(spec, C2Archive::CurrentVersion);
    TempFolder folder;
    const C2String path = folder.GamePath(u"frame.QZT");
    ASSERT_TRUE(LevelWriter::SaveLevelFile(path, body, C2Archive::CurrentVersion));
    CRenderCore* core = CRenderCore::GetInstance();
    COptionParams options = core->GetOptions();
    options.HighShaders = true;
    options.AntiAliasing = true;
    options.ShadowDetail = 1;
    core->ApplyGraphicsOptions(options);
    core->LoadLevel(path);
    ASSERT_NE(core->GetWeatherSystem(), nullptr);
    core->ChangeWeather(4, 0.0f);

    // One frame of the render core sets the camera's and the weather's constants and makes the targets.
    PublishGraphicsFrameTime(16.0f, 1.0f);
    CGameToGraphicsInterchangeData record;
    auto* camera = new S2CameraParams();
    BuildCameraParams(*camera, D3DXVECTOR3(0, -400, 300), D3DXVECTOR3(0, 400, 0), D3DXVECTOR3(0, 0, 1), 0.9f, 0.9f,
                      static_cast<float>(kWidth) / kHeight, 10.0f, 20000.0f, 0.0f, 0.0f, 0.0f, kWidth, kHeight);
    const S2CameraParams view = *camera;
    record.SetCameraParams(camera);
    core->Frame(16.0f, &record);

    // The frame's passes in their order around the scene, which here is the ground alone.
    ShaderTestRig rig(*device);
    CGFXTexture2D* white = rig.Upload(SPicture(1, 1, D3DXVECTOR4(0.6f, 0.6f, 0.6f, 1)), platform::D3DFMT_A8R8G8B8);
    C2GBuffer& g = core->GetGBuffer();
    ASSERT_EQ(device->BeginScene(), platform::D3D_OK);
    g.SwapSceneTargets();
    g.BeginFrame();
    g.BindReflection();
    RenderShared().nRenderStage = RENDER_STAGE_LIT_SCENE;
    g.SetLightingConstants();
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    CDevice::SetMatrix(device->GetShaderParam("g_matLocal"), identity);
    CDevice::SetMatrix(device->GetShaderParam("g_matWorld"), identity);
    CDevice::SetMatrix(device->GetShaderParam("g_matVP"), view.mViewProjection);
    CDevice::SetTexture(device->GetShaderParam("g_tSlot0"), white);
    CDevice::SetVector4(device->GetShaderParam("g_vDiffuseColor"), D3DXVECTOR4(1, 1, 1, 1));
    CDevice::SetFloat(device->GetShaderParam("g_fHaloShadowValue"), 1.0f);
    CDevice::SetFloat(device->GetShaderParam("g_fTransparency"), 1.0f);
    platform::D3D9Device* d3d = device->GetD3D();
    d3d->SetRenderState(platform::D3DRS_ZENABLE, 1);
    d3d->SetRenderState(platform::D3DRS_ZWRITEENABLE, 1);
    d3d->SetRenderState(platform::D3DRS_CULLMODE, platform::D3DCULL_NONE);
    d3d->SetRenderState(platform::D3DRS_ALPHABLENDENABLE, 0);
    const std::vector<uint8_t> ground = Ground();
    ASSERT_TRUE(rig.DrawInPlace(HashNameA("Diff_Fw"), 10, VITX_P3_N_T1, ground, 20));
    g.BindDepth();
    // The scene's materials may leave the shader alpha test on: the light volumes must pass it.
    device->SetAlphaTest(true);
    g.RenderLights();
    RenderShared().nRenderStage = RENDER_STAGE_AFTER_TONE_CURVE;
    g.PrintSceneToneCurve();
    g.SwapPingPongTargets();
    g.RenderStencilGlow();
    g.ApplyMLAA();
    SetDefaultPictureSettings(*device);
    g.PresentFinal();
    device->EndScene();

    std::vector<uint8_t> pixels;
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(device->ReadPixels(d3d->BackBuffer(), pixels, width, height));
    ASSERT_EQ(width, static_cast<uint32_t>(kWidth));
    if (const char* shot = std::getenv("GAME_TEST_FRAME_SHOT"))
        device->SaveBackBuffer(C2String(shot), -1, -1);
    // Mean brightness of a 16 x 16 patch around a screen point (B, G, R bytes).
    auto patch = [&](int32_t cx, int32_t cy) {
        double sum = 0.0;
        for (int32_t y = cy - 8; y < cy + 8; ++y)
            for (int32_t x = cx - 8; x < cx + 8; ++x)
            {
                const uint8_t* p = &pixels[(static_cast<size_t>(y) * kWidth + x) * 4];
                sum += (p[0] + p[1] + p[2]) / 3.0;
            }
        return sum / 256.0;
    };
    // The light's foot and a ground point far from it, on screen.
    auto onScreen = [&](const D3DXVECTOR3& world, int32_t& x, int32_t& y) {
        D3DXVECTOR3 clip;
        D3DXVec3TransformCoord(&clip, &world, &view.mViewProjection);
        x = static_cast<int32_t>((clip.x * 0.5f + 0.5f) * kWidth);
        y = static_cast<int32_t>((0.5f - clip.y * 0.5f) * kHeight);
        return x >= 8 && y >= 8 && x < kWidth - 8 && y < kHeight - 8;
    };
    int32_t litX = 0, litY = 0, darkX = 0, darkY = 0;
    ASSERT_TRUE(onScreen(D3DXVECTOR3(lightAt.x, lightAt.y, 0.0f), litX, litY));
    ASSERT_TRUE(onScreen(D3DXVECTOR3(300.0f, 650.0f, 0.0f), darkX, darkY));
    const double lit = patch(litX, litY), unlit = patch(darkX, darkY), sky = patch(kWidth / 2, 12);
    std::printf("point-lit ground %.1f, ground %.1f, sky %.1f (of 255)\n", lit, unlit, sky);
    bool uniform = true;
    for (size_t i = 4; i < pixels.size() && uniform; i += 4)
        uniform = pixels[i] == pixels[0] && pixels[i + 1] == pixels[1] && pixels[i + 2] == pixels[2];
    EXPECT_FALSE(uniform) << "the back buffer holds one colour";
    EXPECT_GT(lit, unlit + 10.0) << "the point light lights its patch";
    EXPECT_GT(unlit, sky) << "the ground is lit, the empty sky is not";
    DestroyRenderCore();
    PublishGraphicsFrameTime(0.0f, 1.0f);
    SetGameCorePoster(nullptr);
}
// The same frame, smaller, with the weather's lights replaced by dynamic ones a case places: the volumes' depth
// test against the scene must never take light from a pixel the light reaches.
class LightVolumeGLTest : public GLDeviceFixture
{
protected:
    static constexpr int32_t kSmallWidth = 320, kSmallHeight = 180;
    LightVolumeGLTest() : GLDeviceFixture(C2Size(kSmallWidth, kSmallHeight)) {}
    static void Drop(CCoreThreadInterchangeData* command) { delete command; }

    void SetUp() override
    {
        GLDeviceFixture::SetUp();
        if (HasFatalFailure())
            return;
        SetGameCorePoster(&Drop);
        RenderShared() = S2RenderCoreShared();
        C2WeatherSystem weather;
        FillTestWeatherSystem(weather);
        S2WeatherSetting& setting = weather.GetSetting(4);
        setting.PointLights.Clear();
        setting.PostProcesses.Clear();
        setting.Sun.DynamicLightScale = 1.0f;
        S2Vector4Table& tone = setting.Sun.ToneTable;
        for (uint32_t i = 0; i < tone.count; ++i)
        {
            const float v = static_cast<float>(i) / static_cast<float>(tone.count - 1);
            tone.samples[i] = D3DXVECTOR4(v, v, v, 1.0f);
        }
        tone.rangeStart = 0.0f;
        tone.rangeLength = 2.0f;
        weather.SetBaseWeather(4);
        LevelWriter::SLevelSpec spec;
        spec.weather = &weather;
        const std::vector<uint8_t> body = LevelWriter::LevelBytes(spec, C2Archive::CurrentVersion);
        const C2String path = m_folder.GamePath(u"volumes.QZT");
        ASSERT_TRUE(LevelWriter::SaveLevelFile(path, body, C2Archive::CurrentVersion));
        CRenderCore* core = CRenderCore::GetInstance();
        COptionParams options = core->GetOptions();
        options.HighShaders = true;
        options.ShadowDetail = 1;
        core->ApplyGraphicsOptions(options);
        core->LoadLevel(path);
        ASSERT_NE(core->GetWeatherSystem(), nullptr);
        core->ChangeWeather(4, 0.0f);
        PublishGraphicsFrameTime(16.0f, 1.0f);
        CGameToGraphicsInterchangeData record;
        auto* camera = new S2CameraParams();
        BuildCameraParams(*camera, D3DXVECTOR3(0, -400, 300), D3DXVECTOR3(0, 400, 0), D3DXVECTOR3(0, 0, 1), 0.9f, 0.9f,
                          static_cast<float>(kSmallWidth) / kSmallHeight, 10.0f, 20000.0f, 0.0f, 0.0f, 0.0f,
                          kSmallWidth, kSmallHeight);
        m_view = *camera;
        record.SetCameraParams(camera);
        core->Frame(16.0f, &record);
        m_rig = std::make_unique<ShaderTestRig>(*device);
        m_white = m_rig->Upload(SPicture(1, 1, D3DXVECTOR4(0.6f, 0.6f, 0.6f, 1)), platform::D3DFMT_A8R8G8B8);
    }
    void TearDown() override
    {
        m_rig.reset();
        DestroyRenderCore();
        PublishGraphicsFrameTime(0.0f, 1.0f);
        SetGameCorePoster(nullptr);
        GLDeviceFixture::TearDown();
    }

    // The ground drawn as the lit scene, then the lights and the frame's passes up to the back buffer (B, G, R, A).
    std::vector<uint8_t> DrawFrame(const std::vector<C2PointLight>& lights)
    {
        CRenderCore* core = CRenderCore::GetInstance();
        C2GBuffer& g = core->GetGBuffer();
        EXPECT_EQ(device->BeginScene(), platform::D3D_OK);
        g.SwapSceneTargets();
        g.BeginFrame();
        g.BindReflection();
        RenderShared().nRenderStage = RENDER_STAGE_LIT_SCENE;
        g.SetLightingConstants();
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        CDevice::SetMatrix(device->GetShaderParam("g_matLocal"), identity);
        CDevice::SetMatrix(device->GetShaderParam("g_matWorld"), identity);
        CDevice::SetMatrix(device->GetShaderParam("g_matVP"), m_view.mViewProjection);
        CDevice::SetTexture(device->GetShaderParam("g_tSlot0"), m_white);
        CDevice::SetVector4(device->GetShaderParam("g_vDiffuseColor"), D3DXVECTOR4(1, 1, 1, 1));
        CDevice::SetFloat(device->GetShaderParam("g_fHaloShadowValue"), 1.0f);
        CDevice::SetFloat(device->GetShaderParam("g_fTransparency"), 1.0f);
        platform::D3D9Device* d3d = device->GetD3D();
        d3d->SetRenderState(platform::D3DRS_ZENABLE, 1);
        d3d->SetRenderState(platform::D3DRS_ZWRITEENABLE, 1);
        d3d->SetRenderState(platform::D3DRS_ZFUNC, platform::D3DCMP_LESSEQUAL);
        d3d->SetRenderState(platform::D3DRS_CULLMODE, platform::D3DCULL_NONE);
        d3d->SetRenderState(platform::D3DRS_ALPHABLENDENABLE, 0);
        EXPECT_TRUE(m_rig->DrawInPlace(HashNameA("Diff_Fw"), 10, VITX_P3_N_T1, Ground(), 20));
        g.BindDepth();
        for (const C2PointLight& light : lights)
            core->GetDynamicLights().AddPointLight(light);
        g.RenderLights();
        RenderShared().nRenderStage = RENDER_STAGE_AFTER_TONE_CURVE;
        g.PrintSceneToneCurve();
        g.SwapPingPongTargets();
        SetDefaultPictureSettings(*device);
        g.PresentFinal();
        device->EndScene();
        std::vector<uint8_t> pixels;
        uint32_t width = 0, height = 0;
        EXPECT_TRUE(device->ReadPixels(d3d->BackBuffer(), pixels, width, height));
        return pixels;
    }

    TempFolder m_folder;
    S2CameraParams m_view;
    std::unique_ptr<ShaderTestRig> m_rig;
    CGFXTexture2D* m_white = nullptr;
};

TEST_F(LightVolumeGLTest, AVolumeLightsWhatItReachesWhereverItLiesAgainstTheScene)
{
    // The ground under the camera (0, -400, 300) that looks at (0, 400, 0); each light is strong and white.
    struct Case
    {
        const char* name;
        D3DXVECTOR3 position;
        float range;
        bool lights; // whether any ground pixel gets brighter
    };
    const Case cases[] = {
        {"on the ground ahead", {0, 300, 40}, 250, true},
        {"in the air between the camera and the ground", {0, -150, 200}, 60, false},
        {"under the ground, hidden by it", {0, 300, -200}, 150, false},
        {"around the camera, reaching the ground", {0, -400, 280}, 2000, true},
        {"around the camera, short of the ground", {0, -400, 300}, 100, false},
    };
    const std::vector<uint8_t> unlit = DrawFrame({});
    ASSERT_EQ(unlit.size(), static_cast<size_t>(kSmallWidth) * kSmallHeight * 4);
    EXPECT_EQ(DrawFrame({}), unlit) << "the frame without lights repeats";
    for (const Case& c : cases)
    {
        C2PointLight light;
        light.Position = c.position;
        light.Range = c.range;
        light.Diffuse = D3DXVECTOR4(1.0f, 1.0f, 1.0f, 3.0f);
        const std::vector<uint8_t> lit = DrawFrame({light});
        ASSERT_EQ(lit.size(), unlit.size()) << c.name;
        size_t brighter = 0, darker = 0;
        for (size_t i = 0; i < lit.size(); i += 4)
        {
            const int before = unlit[i] + unlit[i + 1] + unlit[i + 2], after = lit[i] + lit[i + 1] + lit[i + 2];
            brighter += after > before ? 1 : 0;
            darker += after < before ? 1 : 0;
        }
        EXPECT_EQ(darker, 0u) << c.name;
        if (c.lights)
            EXPECT_GT(brighter, static_cast<size_t>(kSmallWidth) * kSmallHeight / 50) << c.name;
        else
            EXPECT_EQ(brighter, 0u) << c.name;
    }
}
} // namespace lit_frame_screen_gl
