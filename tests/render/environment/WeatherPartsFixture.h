/*
 * Builds the state that the weather tests share and reads back what was drawn. SetUp runs the base
 * fixture first, because the device and the shader folder come from it, then declares the
 * techniques and writes the picture. Draws looks recorded pixel shaders up among the techniques
 * that DeclareTechniques last stored, so the list and the device's shaders must change together
 * through that method. The record covers only what happened since it was last cleared, so clear it
 * just before the call to be measured.
 */
#pragma once
// A render core on the recording back-end with the weather parts' techniques
// declared (each with a pixel program of its own, so that a draw is known by
// it), every parameter the parts write readable as pixel-stage floats, their
// textures as samplers, and a small picture "w.tga" below the base directory
// for the parts' textures.
#include "foundation/HashName.h"
#include "platform/D3DXTexture.h"
#include "render/device/resources/C2TextureLoader.h"
#include "render/device/resources/CGFXResource.h"
#include "tests/render/device/core/RenderCoreFixture.h"

#include <cstring>
#include <string>
#include <vector>

struct SWeatherTechnique
{
    // Selects both the descriptor file and the device lookup; DeclareTechniques writes groups 0
    // and 2 only.
    int32_t group;
    const char* name;
    // Also the index into m_variants when Draws fetches the technique's pixel shader.
    int32_t vertexType;
};

class WeatherPartsTest : public RenderCoreTest
{
protected:
    void SetUp() override
    {
        RenderCoreTest::SetUp();
        DeclareTechniques({{0, "BBFog", 37},
                           {0, "BBMist", 40},
                           {0, "Rain", 38},
                           {0, "Water", 2},
                           {0, "Lightning", 41},
                           {0, "SoldierPlaneShadow", 48},
                           {0, "SkyDome", 2},
                           {0, "SkyDome_Fw", 2},
                           {0, "SkyDome_Reflection", 2},
                           {0, "Clouds", 39},
                           {0, "SoftClouds", 39},
                           {0, "OldWater", 2},
                           {0, "SoldierSelectionVisualizer", 46},
                           {2, "LayeredFog", 0},
                           {2, "FogOfWar", 0},
                           {2, "TerrainTypeVis", 0}});
        WritePicture("w.tga");
    }

    static const std::vector<SWeatherTechnique>& Techniques()
    {
        // Static, so the list outlives a single fixture object; a DeclareTechniques call replaces
        // it whole.
        static std::vector<SWeatherTechnique> techniques;
        return techniques;
    }

    // Writes the descriptors and pixel programs for the given techniques, reloads the device's
    // shaders from them and keeps the list for Draws. The passes share one parameter list, so a
    // value can be read back whichever technique wrote it.
    void DeclareTechniques(const std::vector<SWeatherTechnique>& techniques)
    {
        static const char* const floats[] = {
            "g_vBBFogColor", "g_fBBFogSize", "g_fBBFogSoftness", "g_fBBFogDistance", "g_fBBFogOpacity",
            "g_fBBMistOpacity", "g_fBBMistNearPlane", "g_fLFAlpha", "g_fLFDepth", "g_fLFTile", "g_vLFColor",
            "g_fLFPostprocessMul", "g_fLFFFTTile", "g_vRainColorDark", "g_fRainCameraMotionBlur", "g_fRainTexBlue",
            "g_fRainTimer", "g_fRainElapsedTime", "g_vRainSize", "g_vRainColorLight", "g_fRainOpacity",
            "g_fRainScattering", "g_fRainDistance", "g_vRainLightDirInView", "g_vRainTCStep", "g_fLightningAlpha",
            "g_fLightningTimerW", "g_vWaterPos", "g_fTimer", "g_fWaterTCMul", "g_fWaterScale", "g_fWaterFresnel",
            "g_fWaterFogDepthRange", "g_fWaterNormalIntensity", "g_fWaterBumpIntensity", "g_vWaterFogColorL",
            "g_vWaterFogColorD", "g_fWaterSpecPow", "g_vSkyDomeScale", "g_fSkyDomePosZ", "g_vCloudShadowShift",
            "g_vCloudShadowInt", "g_vCloudsLightDir", "g_vCloudsDistortedViewPos", "g_vCloudsColorLight",
            "g_vCloudsColorDark", "g_fCloudsBlendDown", "g_fCloudsSoftness", "g_fCloudsFogColorize", "g_vCloudsSize",
            "g_fOldFFTInnerSize", "g_vOldFFTLightPos", "g_fOldFFTBumpInt", "g_fOldFFTChoppyWavesInt",
            "g_fOldFFTBlurReflectionInt", "g_fOldFFTTile", "g_fOldFFTSpecPow", "g_fOldFFTDistort", "g_fOldFFTFogDepth",
            "g_fOldFFTFoamWidth", "g_fOldFFTFoamInt", "g_fOldFFTWaveTopFoam", "g_fOldFFTAlphaWidth", "g_vHexaCorner00",
            "g_vHexaCorner11", "g_vHexaMapSize", "g_fFogOfWarIntensity", "g_fSoldierSelVisScale",
            "g_vTerrainTypeTexResRecip", "g_fTerrainTypeVisInt"};
        A2Array<SShaderParameterDesc> parameters;
        int32_t reg = 0;
        // One register for each name, counting up from 0, so no two parameters overlap.
        for (const char* name : floats)
            parameters.Add(Float4(name, reg++, 1));
        // These arrays take six registers each: the first starts after the last single float, the
        // second six further on.
        parameters.Add(Float4("g_vLFParams1", reg, 6));
        parameters.Add(Float4("g_vLFParams2", reg + 6, 6));
        int32_t unit = 0;
        for (const char* name : {"g_tSlot0", "g_t1DSlot0", "g_tWave1", "g_tWave2", "g_tWave3", "g_t1DSlot1",
                                 "g_tCloudShadow", "g_tFFTWaterSpec", "g_tFFTWaterFalloff", "g_tPostProcessSrc"})
        {
            SShaderParameterDesc slot;
            slot.Name = Wide(name);
            slot.Stage = 2;
            slot.Kind = 4;
            slot.TextureUnit = unit++;
            parameters.Add(slot);
        }
        // Indexed by group. Group 1 is not looped over, but its entry keeps PostProcess at index
        // 2.
        static const char16_t* const files[] = {u"Static", u"Effect", u"PostProcess"};
        for (int32_t group : {0, 2})
        {
            C2QZSDDataIO descriptor(shaders.ShaderRoot() + files[group] + u".QZSD", false);
            for (const SWeatherTechnique& technique : techniques)
            {
                if (technique.group != group)
                    continue;
                const uint32_t key = HashNameA(technique.name);
                descriptor.AddTechnique(Wide(technique.name), key);
                const std::string folder = group == 0 ? "Static" : "PostProcess";
                // The program's bytes are the technique's own name, so no two programs are alike
                // and Draws can tell them apart by shader object.
                shaders.Folder().WriteFile("CgShaders/DX9/" + folder + "/" + technique.name + "PS.bin",
                                           technique.name);
                descriptor.AddPass(key, technique.vertexType, u"", Wide(technique.name) + u"PS.ps9", parameters);
            }
        }
        // Comes after both groups are written, since the device can load only what the folder
        // holds by now.
        device->ReloadShaders();
        const_cast<std::vector<SWeatherTechnique>&>(Techniques()) = techniques;
    }

    // A 4 x 4 picture under the base directory, loadable by the name given.
    void WritePicture(const std::string& name)
    {
        loader = C2TextureLoader::GetInstance();
        SGFXTextureDesc desc;
        desc.Width = desc.Height = 4;
        desc.BindFlags = GFXBIND_SHADER_RESOURCE;
        // Four rows of 16 bytes at 4 bytes a texel: 4 x 4 x 4 = 64.
        std::vector<uint8_t> pixels(64, 0x80);
        SGFXSubresourceData initial{pixels.data(), 16};
        CGFXTexture2D* texture = nullptr;
        ASSERT_EQ(device->CreateTexture2D(&desc, &initial, &texture), platform::D3D_OK);
        std::vector<uint8_t> bytes;
        ASSERT_EQ(device->SaveTextureToMemory(texture, platform::D3DXIFF_TGA, bytes), platform::D3D_OK);
        delete texture;
        shaders.Folder().WriteFile(name, std::string(bytes.begin(), bytes.end()));
    }
    C2String Picture(const char16_t* name = u"w.tga") const { return shaders.Folder().GamePath(name); }

    // The techniques of the draws since the record was cleared ("?" for a draw of another program).
    std::vector<std::string> Draws() const
    {
        std::vector<std::string> draws;
        // Carried from the latest SetPixelShader to the draws after it. A shader set before the
        // record was cleared is not seen here, so this starts at null.
        const void* pixelShader = nullptr;
        for (const platform::D3DCallRecord& record : D3D()->GetCallRecord())
        {
            if (record.call == platform::D3DCall::SetPixelShader)
                pixelShader = record.object;
            if (record.call != platform::D3DCall::DrawPrimitive && record.call != platform::D3DCall::DrawIndexedPrimitive)
                continue;
            std::string name = "?";
            for (const SWeatherTechnique& technique : Techniques())
            {
                const CDevice::STechnique* found =
                    device->FindTechnique(technique.group, HashNameA(technique.name));
                if (found && found->m_variants[technique.vertexType].m_pixelShader.Get() == pixelShader)
                    name = technique.name;
            }
            draws.push_back(name);
        }
        return draws;
    }
    // The last value a render state was set to since the record was cleared; -1 when not set.
    int64_t LastState(platform::D3DRENDERSTATETYPE state) const
    {
        // 64 bits wide, so -1 cannot be mistaken for a 32-bit state value such as 0xFFFFFFFF.
        int64_t value = -1;
        for (const platform::D3DCallRecord& record : D3D()->GetCallRecord())
            if (record.call == platform::D3DCall::SetRenderState && record.a == static_cast<uint32_t>(state))
                value = record.b;
        return value;
    }
    // The core hands this camera out as const; the cast lets a test set the previous view
    // directly.
    S2CameraParams& PreviousCamera() { return const_cast<S2CameraParams&>(core->GetPreviousCamera()); }
    // Both cameras at the eye, looking along y.
    void PlaceCamera(const D3DXVECTOR3& eye)
    {
        S2CameraParams& camera = core->GetCurrentCamera();
        camera.vEye = eye;
        camera.vViewDirection = D3DXVECTOR3(0.0f, 1.0f, 0.0f);
        camera.vRight = D3DXVECTOR3(1.0f, 0.0f, 0.0f);
        // Copied after the eye and axes are set, so the two cameras agree and show no motion
        // between frames. Fields not set here keep the current camera's values.
        PreviousCamera() = camera;
    }

    // Declares arraySize registers of four floats from reg on; scalars get a whole register too,
    // so they are read like vectors.
    static SShaderParameterDesc Float4(const char* name, int32_t reg, uint8_t arraySize)
    {
        SShaderParameterDesc desc;
        desc.Name = Wide(name);
        desc.Stage = 2;
        desc.Kind = 2;
        desc.Components = 4;
        desc.ArraySize = arraySize;
        desc.Register = reg;
        return desc;
    }
    static C2String Wide(const char* text)
    {
        C2String wide;
        // Widens one char at a time, which is enough for the ASCII names used here.
        for (const char* at = text; *at; ++at)
            wide.AppendChar(static_cast<char16_t>(*at));
        return wide;
    }

    // Null until WritePicture runs in SetUp; taken from GetInstance and not deleted here.
    C2TextureLoader* loader = nullptr;
};
