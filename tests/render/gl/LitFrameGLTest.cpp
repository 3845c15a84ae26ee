// The render core's whole frame on OpenGL over a level with a sun, point
// lights, a post-process chain, the weather's fog, mists, rain and layered
// fog, and a lightning bolt: every pass runs without a driver error, and
// where the loaded shaders lack a technique its pass is skipped while the
// frame still presents.
#include "app/core/GameCorePost.h"
#include "render/deferred/C2PostProcess.h"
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

#include <gtest/gtest.h>

namespace
{
class LitFrameGLTest : public GLDeviceFixture
{
protected:
    LitFrameGLTest() : GLDeviceFixture(C2Size(64, 32)) {}
    static void Drop(CCoreThreadInterchangeData* command) { delete command; }
};
} // namespace

TEST_F(LitFrameGLTest, TheLitWeatherFrameRunsEveryPassWithoutAnError)
{
    SetGameCorePoster(&Drop);
    RenderShared() = S2RenderCoreShared();
    {
        // The level: the tests' weather (fog, mists, rain, layered fog, lightning records) with four point lights
        // near the camera and a chain of types 1, 6, 8, 15 and 19 in its setting 4, which is the base weather.
        C2WeatherSystem weather;
        FillTestWeatherSystem(weather);
        S2WeatherSetting& setting = weather.GetSetting(4);
        setting.PointLights.Clear();
        for (int32_t i = 0; i < 4; ++i)
        {
            C2PointLight light;
            light.Position = D3DXVECTOR3(20.0f * static_cast<float>(i), 0.0f, 10.0f);
            light.Range = 150.0f;
            setting.PointLights.Add(light);
        }
        setting.PostProcesses.Clear();
        for (int32_t type : {1, 6, 8, 15, 19})
        {
            C2PostProcess entry;
            entry.Type = type;
            entry.Weight = 0.5f;
            entry.SceneStage = type == 1; // one in the light pass, the others at presentation
            entry.FloatParams[0] = 0.5f;
            entry.FloatParams[1] = 1.0f;
            setting.PostProcesses.Add(entry);
        }
        weather.SetBaseWeather(4);
        weather.m_bbFogSettings.Enabled = true;
        weather.m_rainSettings.Enabled = true;
        weather.m_rainSettings.Count = 1000;
        weather.m_layeredFogSettings.Enabled = true;
        weather.m_layeredFogSettings.Count = 6;
        LevelWriter::SLevelSpec spec;
        spec.weather = &weather;
        const std::vector<uint8_t> body = LevelWriter::LevelBytes(spec, C2Archive::CurrentVersion);
        static TempFolder folder;
        const C2String path = folder.GamePath(u"lit.QZT");
        ASSERT_TRUE(LevelWriter::SaveLevelFile(path, body, C2Archive::CurrentVersion));
        CRenderCore* core = CRenderCore::GetInstance();
        COptionParams options = core->GetOptions();
        options.HighShaders = true;
        options.ShadowDetail = 2;
        core->ApplyGraphicsOptions(options);
        core->LoadLevel(path);
        ASSERT_NE(core->GetWeatherSystem(), nullptr);
        core->ChangeWeather(4, 0.0f);
    }
    CRenderCore* core = CRenderCore::GetInstance();
    core->GetLightningMeshes().Add({}); // a bolt of the default description
    C2PointLight flash;
    flash.Range = 80.0f;
    PublishGraphicsFrameTime(16.0f, 1.0f);
    CGameToGraphicsInterchangeData record;
    const uint64_t presents = device->GetD3D()->CountCalls(platform::D3DCall::Present);
    for (int frame = 0; frame < 3; ++frame)
    {
        core->GetDynamicLights().AddPointLight(flash);
        core->GetCameraShakes().AddAmplitude(0.25f);
        core->Frame(16.0f, &record);
    }
    EXPECT_EQ(device->GetD3D()->CountCalls(platform::D3DCall::Present), presents + 1);
    EXPECT_EQ(core->GetFramesRendered(), 3);
    EXPECT_GT(core->GetCurrentWeatherSetting()->PostProcesses.GetCount(), 0);
    EXPECT_EQ(core->GetDynamicLights().GetFramePointCount(), 0);
    DestroyRenderCore();
    PublishGraphicsFrameTime(0.0f, 1.0f);
    SetGameCorePoster(nullptr);
}
