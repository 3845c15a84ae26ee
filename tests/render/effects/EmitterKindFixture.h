#pragma once
// An effect with a render core over the recording device for the emitter
// kinds that draw ribbons and bolts or feed lights, wind and sounds: fixed
// random tables, one dot generator, a billboard texture in the effect's
// folder, "PSStrip" and "PSLightning" declared in the particle group, and
// every command posted to the game core kept.
#include "EffectTableFixture.h"
#include "platform/D3D9RecordingBackend.h"
#include "platform/D3DXTexture.h"
#include "render/device/resources/CGFXResource.h"
#include "render/effects/CEffect.h"
#include "render/effects/CEmitterBase.h"
#include "render/effects/CEmitterKindData.h"
#include "render/effects/CEmitterSound.h"
#include "render/effects/CGeneratorKindData.h"
#include "render/effects/CParamBase.h"
#include "render/effects/CParamsData.h"
#include "render/effects/CParticleSystem.h"
#include "render/effects/CResourceData.h"
#include "tests/render/device/core/RenderCoreFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using platform::D3DCall;
using platform::D3DCallRecord;

class EmitterKindTest : public RenderCoreTest
{
protected:
    void SetUp() override
    {
        RenderCoreTest::SetUp();
        DeclareParticleTechniques();
        CEmitterSound::ResetSoundGlobals();
        SGFXTextureDesc desc;
        desc.Width = desc.Height = 4;
        desc.BindFlags = GFXBIND_SHADER_RESOURCE;
        std::vector<uint8_t> pixels(64, 0x80);
        SGFXSubresourceData initial{pixels.data(), 16};
        CGFXTexture2D* texture = nullptr;
        ASSERT_EQ(device->CreateTexture2D(&desc, &initial, &texture), platform::D3D_OK);
        std::vector<uint8_t> bytes;
        ASSERT_EQ(device->SaveTextureToMemory(texture, platform::D3DXIFF_DDS, bytes), platform::D3D_OK);
        delete texture;
        shaders.Folder().WriteFile("fx/a.dds", std::string(bytes.begin(), bytes.end()));
        effect = std::make_unique<CEffect>();
        effect->SetFolder(shaders.Folder().GamePath(u"fx\\"));
        generatorId = effect->AddNode(PSNODE_GENERATOR_DOT);
    }
    void TearDown() override
    {
        system.reset();
        effect.reset();
        CEmitterSound::ResetSoundGlobals();
        RenderCoreTest::TearDown();
    }

    // The two techniques in the particle group, with the parameters their draws set.
    void DeclareParticleTechniques()
    {
        {
            C2QZSDDataIO descriptor(shaders.ShaderRoot() + u"Particles.QZSD", false);
            const struct
            {
                const char16_t* name;
                const char16_t* matrix;
                int32_t vertexType;
            } techniques[] = {{u"PSStrip", u"g_matPSWorld", 6}, {u"PSLightning", u"g_matLWorldView", 50}};
            for (const auto& t : techniques)
            {
                const uint32_t key = HashName(t.name);
                descriptor.AddTechnique(t.name, key);
                A2Array<SShaderParameterDesc> parameters;
                SShaderParameterDesc matrix;
                matrix.Name = t.matrix;
                matrix.Stage = 0;
                matrix.Kind = 2;
                matrix.Components = 16;
                parameters.Add(matrix);
                descriptor.AddPass(key, t.vertexType, u"", u"", parameters);
            }
        }
        device->ReloadShaders();
    }

    template <class Data> Data& AddNode(int32_t kind, uint32_t& id)
    {
        id = effect->AddNode(kind);
        return static_cast<Data&>(*effect->FindNode(id));
    }
    // A billboard of one texture.
    uint32_t AddBillboard(uint32_t mode = 0, uint32_t blend = 0, int32_t group = 1)
    {
        uint32_t id = 0;
        auto& data = AddNode<CPSBillboardData>(PSNODE_BILLBOARD, id);
        data.m_TextureNames.Add(C2String(u"a.dds"));
        data.m_nBillboardMode = mode;
        data.m_nBlendKind = blend;
        data.m_nRenderGroup = group;
        return id;
    }
    // A spline generator from a to b.
    uint32_t AddSpline(const D3DXVECTOR3& a, const D3DXVECTOR3& b)
    {
        uint32_t id = 0;
        auto& data = AddNode<CGeneratorSplineData>(PSNODE_GENERATOR_SPLINE, id);
        const uint32_t n = data.m_PathTable.count;
        for (uint32_t i = 0; i < n; ++i)
            data.m_PathTable.samples[i] = a + (b - a) * (static_cast<float>(i) / static_cast<float>(n - 1));
        return id;
    }
    // A dot generator at a point.
    uint32_t AddDot(const D3DXVECTOR3& at)
    {
        uint32_t id = 0;
        auto& data = AddNode<CGeneratorDotData>(PSNODE_GENERATOR_DOT, id);
        data.m_vTranslation = at;
        return id;
    }
    // A parameter set holding one parameter.
    uint32_t AddParams(CParamBase* param)
    {
        uint32_t id = 0;
        AddNode<CParamsData>(PSNODE_PARAMS, id).m_Params.Add(param);
        return id;
    }
    // Fills every sample of a table with one value.
    template <class Table, class Value> static void Fill(Table& table, const Value& value)
    {
        for (uint32_t i = 0; i < table.count; ++i)
            table.samples[i] = value;
    }

    // The system over the effect's runtime objects, made once all nodes exist.
    CParticleSystem& System()
    {
        if (!system)
        {
            effect->CreateRuntimeObjects();
            system = std::make_unique<CParticleSystem>(effect.get());
        }
        return *system;
    }
    // The factory's emitter for a node, owned by the system.
    template <class Emitter> Emitter* Make(uint32_t nodeId)
    {
        CEmitterBase* made = CEmitterBase::Create(&System(), effect->FindNode(nodeId));
        auto* emitter = dynamic_cast<Emitter*>(made);
        EXPECT_NE(emitter, nullptr);
        if (made)
            System().AddEmitter(made);
        return emitter;
    }
    static void Step(CEmitterBase& emitter, float dt)
    {
        emitter.SavePreviousTransforms();
        emitter.m_fFrameTime = dt;
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        emitter.Update(emitter.GetParticleSystem(), identity);
    }
    std::vector<D3DCallRecord> Calls(D3DCall call) const
    {
        std::vector<D3DCallRecord> out;
        for (const D3DCallRecord& record : device->GetD3D()->GetCallRecord())
            if (record.call == call)
                out.push_back(record);
        return out;
    }
    std::vector<uint32_t> RenderStates(uint32_t state) const
    {
        std::vector<uint32_t> out;
        for (const D3DCallRecord& record : Calls(D3DCall::SetRenderState))
            if (record.a == state)
                out.push_back(record.b);
        return out;
    }

    EffectTableFixture tables;
    std::unique_ptr<CEffect> effect;
    std::unique_ptr<CParticleSystem> system;
    uint32_t generatorId = 0;
};
