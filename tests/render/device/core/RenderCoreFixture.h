#pragma once
// A render core over a device on the recording back-end. A small shader
// descriptor declares the global parameters the tests read back, and every
// command the render core posts to the game core is kept for the test.
#include "app/core/CCoreThreadInterchangeData.h"
#include "app/core/GameCorePost.h"
#include "foundation/HashName.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/device/resources/VertexTypes.h"
#include "render/device/shaders/C2QZSDDataIO.h"
#include "render/models/C2MeshRenderManager.h"
#include "tests/render/device/DeviceTestFixture.h"

#include <cstring>
#include <memory>
#include <vector>

class RenderCoreTest : public DeviceTest
{
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        DeclareGlobals();
        device->ReloadShaders();
        Posted().clear();
        SetGameCorePoster(&Keep);
        RenderShared() = S2RenderCoreShared();
        CRenderCore::SetHost(S2RenderCoreHost());
        core = CRenderCore::GetInstance();
    }
    void TearDown() override
    {
        DestroyRenderCore();
        core = nullptr;
        C2MeshRenderManager::DestroyInstance();
        SetGameCorePoster(nullptr);
        Posted().clear();
        RenderShared() = S2RenderCoreShared();
        CRenderCore::SetHost(S2RenderCoreHost());
        DeviceTest::TearDown();
    }

    // The names the render core writes that the tests read, as pixel-stage floats (matrices for "g_mat").
    void DeclareGlobals()
    {
        static const char16_t* const names[] = {
            u"g_fBrightness", u"g_fContrast", u"g_fGamma", u"g_fTimer", u"g_fPProgress", u"g_matReflected",
            u"g_vWF_BurnDiv", u"g_fWF_ElapsedTimeSec", u"g_vWF_SplatPos", u"g_fWF_SplatPower", u"g_fCamNear"};
        C2QZSDDataIO descriptor(shaders.ShaderRoot() + u"Static.QZSD", false);
        const uint32_t key = HashNameA("Probe");
        descriptor.AddTechnique(u"Probe", key);
        A2Array<SShaderParameterDesc> parameters;
        int32_t reg = 0;
        for (const char16_t* name : names)
        {
            SShaderParameterDesc desc;
            desc.Name = name;
            desc.Stage = 2;
            desc.Kind = 2;
            const bool matrix = name[2] == u'm';
            desc.Components = matrix ? 16 : 4;
            desc.Register = reg;
            reg += matrix ? 4 : 1;
            parameters.Add(desc);
        }
        descriptor.AddPass(key, 0, u"", u"", parameters);
    }

    // A "CURVE" technique in the effect group, with the transform its draw uploads; the shaders reloaded.
    void DeclareCurvePass()
    {
        // The descriptor is written out when it leaves its scope.
        {
            C2QZSDDataIO descriptor(shaders.ShaderRoot() + u"Effect.QZSD", false);
            const uint32_t key = HashName(u"CURVE");
            descriptor.AddTechnique(u"CURVE", key);
            A2Array<SShaderParameterDesc> parameters;
            SShaderParameterDesc transform;
            transform.Name = u"g_matTransform";
            transform.Stage = 0;
            transform.Kind = 2;
            transform.Components = 16;
            transform.Register = 0;
            parameters.Add(transform);
            descriptor.AddPass(key, VITX_P3, u"", u"", parameters);
        }
        device->ReloadShaders();
    }

    // The current camera looking down at the origin over a 64 x 32 view, and the models culled by it.
    void AimCameraAtOrigin()
    {
        S2CameraParams& camera = core->GetCurrentCamera();
        camera.vEye = D3DXVECTOR3(0.0f, -200.0f, 100.0f);
        camera.vTarget = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
        camera.vUp = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
        camera.fAspect = 2.0f;
        camera.fNearPlane = 10.0f;
        camera.fFarPlane = 5000.0f;
        camera.DeriveView(0.0f, 0.0f, 64.0f, 32.0f);
        core->CullAndPrepareModels(camera.mViewProjection, camera);
    }

    // Float i of a parameter's last written value.
    float Param(const char* name, int index = 0) const
    {
        CDevice::CShaderParam* param = device->GetShaderParam(name);
        EXPECT_NE(param, nullptr) << name;
        float value = 0.0f;
        if (param && param->m_buffer.size() >= static_cast<size_t>(index + 1) * 4)
            std::memcpy(&value, param->m_buffer.data() + index * 4, 4);
        return value;
    }

public:
    static std::vector<std::unique_ptr<CCoreThreadInterchangeData>>& Posted()
    {
        static std::vector<std::unique_ptr<CCoreThreadInterchangeData>> posted;
        return posted;
    }

protected:
    static void Keep(CCoreThreadInterchangeData* command) { Posted().emplace_back(command); }
    static int32_t CountPosted(int32_t type)
    {
        int32_t count = 0;
        for (const auto& command : Posted())
            count += command->GetType() == type ? 1 : 0;
        return count;
    }
    template <class T> static std::vector<T*> PostedOf(int32_t type)
    {
        std::vector<T*> out;
        for (const auto& command : Posted())
            if (command->GetType() == type)
                out.push_back(dynamic_cast<T*>(command.get()));
        return out;
    }

    CRenderCore* core = nullptr;
};
