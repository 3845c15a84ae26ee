#pragma once
// The mesh draws on the recording back-end: a render core, a small shader
// descriptor per technique group that declares the techniques the draws ask for
// and the parameters they set, meshes made in code (one triangle per subset,
// one material per subset), and a replay of the call record that names each
// draw by its technique and keeps the states and parameter values it was made with.
#include "foundation/HashName.h"
#include "render/deferred/ClipFrustum.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"
#include "render/device/shaders/C2QZSDDataIO.h"
#include "render/models/mesh/C2Mesh.h"
#include "render/models/mesh/C2MeshSubsetMaterial.h"
#include "render/models/mesh/MeshBuffers.h"
#include "tests/render/device/core/RenderCoreFixture.h"

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace MeshDrawTestSupport
{
// The vertex types the test meshes use: mesh types 3 (plain and instanced), 9 (skinned), 15 (lightmapped),
// 13 (lightmapped, instanced).
inline const std::vector<int32_t>& DeclaredVertexTypes()
{
    static const std::vector<int32_t> types = {VITX_P3_N_T1, VITX_P3_N_T1_INST, VITX_P3_W2_I_N_T1, VITX_P3_N_T2_ATLAS,
                                               VITX_P3_N_T1_ATLAS_INST};
    return types;
}

struct SParamSpec
{
    const char16_t* name;
    int32_t stage; // 0 vertex, 2 pixel
    int32_t kind;  // 2 float, 0 bool, 3 sampler
    int32_t components;
    int32_t arraySize;
};

// Every parameter the draws set that the tests read: values on the pixel stage,
// matrices on the vertex stage, samplers with a unit each.
inline const std::vector<SParamSpec>& DeclaredParams()
{
    static const std::vector<SParamSpec> params = {
        {u"g_mBones", 0, 2, 16, 50},
        {u"g_matLocal", 0, 2, 16, 1},
        {u"g_matWorld", 0, 2, 16, 1},
        {u"g_nInfluence", 2, 2, 4, 1},
        {u"g_fHaloShadowValue", 2, 2, 4, 1},
        {u"g_fFrozenModelHeight", 2, 2, 4, 1},
        {u"g_fFrozenTimer", 2, 2, 4, 1},
        {u"g_fPernyeTimer", 2, 2, 4, 1},
        {u"g_fNormalBend", 2, 2, 4, 1},
        {u"g_fBurnedTimer", 2, 2, 4, 1},
        {u"g_fBurnedTimer2", 2, 2, 4, 1},
        {u"g_fShadowBias", 2, 2, 4, 1},
        {u"g_fTransparency", 2, 2, 4, 1},
        {u"g_nLightMapTransformWidth", 2, 2, 4, 1},
        {u"g_fLightMapTransformUVDivider", 2, 2, 4, 1},
        {u"g_bLightMapTransform2D", 2, 0, 4, 1},
        {u"g_vLightMapTransform", 2, 2, 4, 1},
        {u"g_vLightMapMul", 2, 2, 4, 1},
        {u"g_vLightMapAdd", 2, 2, 4, 1},
        {u"g_vCharacterColor1", 2, 2, 4, 1},
        {u"g_vCharacterColor2", 2, 2, 4, 1},
        {u"g_vVertexBB000", 2, 2, 4, 1},
        {u"g_vVertexBB111", 2, 2, 4, 1},
        {u"g_vPernyeColor", 2, 2, 4, 1},
        {u"g_vBurnedColorSub", 2, 2, 4, 1},
        {u"g_vDiffuseColor", 2, 2, 4, 1},
        {u"g_vSHCoeffs", 2, 2, 4, 7},
        {u"g_fMaterialAmounts", 2, 2, 4, 3},
        {u"g_fMaterialPowers", 2, 2, 4, 3},
        {u"g_vTextureSizes", 2, 2, 4, 9},
        {u"g_tSlot0", 2, 3, 1, 1},
        {u"g_tSlot3", 2, 3, 1, 1},
        {u"g_tSlot10", 2, 3, 1, 1},
        {u"g_tSlot11", 2, 3, 1, 1},
        {u"g_tCubeSlot0", 2, 3, 1, 1},
        {u"g_tLightMapRGB", 2, 3, 1, 1},
        {u"g_tLightMapASX", 2, 3, 1, 1},
        {u"g_tLightMapTransform", 2, 3, 1, 1},
    };
    return params;
}

// The descriptor of one technique group ("<stem>.QZSD" in the shader root): each technique with a pass for
// every declared vertex type and a pixel program of its own, "<stem>/<technique>PS", whose text names it:
// the replay knows a draw by its pixel shader (variants of one vertex type share their declaration).
inline void WriteGroupDescriptor(const ScopedShaderBase& shaders, const std::string& stem,
                                 const std::vector<std::string>& techniques)
{
    C2String wideStem;
    for (char c : stem)
        wideStem.AppendChar(static_cast<char16_t>(c));
    C2QZSDDataIO descriptor(shaders.ShaderRoot() + wideStem + u".QZSD", false);
    A2Array<SShaderParameterDesc> parameters;
    int32_t vertexRegister = 0, pixelRegister = 0, unit = 0;
    for (const SParamSpec& spec : DeclaredParams())
    {
        SShaderParameterDesc desc;
        desc.Name = spec.name;
        desc.Stage = spec.stage;
        desc.Kind = spec.kind;
        desc.Components = static_cast<uint8_t>(spec.components);
        desc.ArraySize = static_cast<uint8_t>(spec.arraySize);
        if (spec.kind == 3)
        {
            desc.TextureUnit = unit++;
        }
        else
        {
            const int32_t registers = std::max(1, spec.components * spec.arraySize / 4);
            int32_t& reg = spec.stage == 0 ? vertexRegister : pixelRegister;
            desc.Register = reg;
            reg += registers;
        }
        parameters.Add(desc);
    }
    for (const std::string& name : techniques)
    {
        const uint32_t key = HashNameA(name.c_str());
        C2String wide;
        for (char c : name)
            wide.AppendChar(static_cast<char16_t>(c));
        descriptor.AddTechnique(wide, key);
        shaders.Folder().WriteFile("CgShaders/DX9/" + stem + "/" + name + "PS.bin", stem + "/" + name);
        for (int32_t type : DeclaredVertexTypes())
            descriptor.AddPass(key, type, u"", wide + u"PS.ps9", parameters);
    }
}

// One draw as the replay saw it.
struct SDraw
{
    int32_t group = -1;    // technique group of its pixel shader, -1 for none of the declared
    std::string technique; // "" when not one of the declared
    uint32_t startIndex = 0;
    uint32_t primitives = 0;
    uint32_t minVertex = 0;
    std::map<uint32_t, uint32_t> states;     // render states at the draw
    std::map<uint32_t, uint32_t> streamFreq; // SetStreamSourceFreq settings
    std::map<uint32_t, uint32_t> streamOffset;
    std::map<uint32_t, const void*> streamObject;
    std::map<uint32_t, std::array<float, 4>> pixel;  // pixel registers
    std::map<uint32_t, std::array<float, 4>> vertex; // vertex registers
};
} // namespace MeshDrawTestSupport

class MeshDrawTest : public RenderCoreTest
{
protected:
    // Techniques per group: shadow 7, reflection 6, forward 9, forward with shadows 10.
    struct STechniques
    {
        std::vector<std::string> shadow = {"Shadow", "Shadow_NonAlphaTested", "Flat"};
        std::vector<std::string> reflection = {"Reflection", "Flat"};
        std::vector<std::string> forward = {"Phong_Fw",  "Diff_Fw",  "Flat_Fw",    "Pernye_Fw",     "Frozen",
                                            "Burned_Fw", "Grass_Fw", "SkyDome_Fw", "Phong_Checker", "Flat"};
        std::vector<std::string> forwardShadowed = {"Phong_Fw", "Flat"};
    };

    void SetUp() override
    {
        RenderCoreTest::SetUp();
        Declare(STechniques());
        ASSERT_EQ(device->BeginScene(), platform::D3D_OK);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        SetFrustumFromMatrix(identity); // the box -1..1 in x and y, 0..1 in z
    }
    void TearDown() override
    {
        device->EndScene();
        meshes.clear();
        RenderCoreTest::TearDown();
    }

    void Declare(const STechniques& t)
    {
        using MeshDrawTestSupport::WriteGroupDescriptor;
        WriteGroupDescriptor(shaders, "Shadow", t.shadow);
        WriteGroupDescriptor(shaders, "Reflection", t.reflection);
        WriteGroupDescriptor(shaders, "Standard_Forward", t.forward);
        WriteGroupDescriptor(shaders, "Standard_Forward_RS", t.forwardShadowed);
        device->ReloadShaders();
        declared = t;
    }

    // Fills the mesh: the mesh vertex type, one triangle and one material of the kind per subset, `lods` LODs.
    static void FillMesh(C2Mesh& mesh, C2MeshSubsetMaterialMap& materials, int32_t meshType,
                         const std::vector<int32_t>& kinds, int32_t lods = 1)
    {
        mesh.m_nVertexType = meshType;
        mesh.m_vBoxCenter = D3DXVECTOR3(0, 0, 0.5f);
        mesh.m_vBoxSize = D3DXVECTOR3(0.2f, 0.2f, 0.2f);
        const S2VertexLayout* layout = GetVertexLayout(meshType);
        uint32_t stride = 0;
        GetVertexTypeDesc(layout->vertexType, nullptr, nullptr, &stride);
        const auto subsets = static_cast<uint32_t>(kinds.size());
        for (int32_t l = 0; l < lods; ++l)
        {
            auto* lod = new C2MeshLOD();
            lod->m_nVertexCount = subsets * 3;
            lod->m_nTriangleCount = subsets;
            lod->m_nSubsetCount = subsets;
            lod->m_pSubsets = new S2SubsetRange[subsets];
            std::vector<uint8_t> vertices(static_cast<size_t>(stride) * subsets * 3, 0);
            std::vector<uint16_t> indices;
            for (uint32_t s = 0; s < subsets; ++s)
            {
                lod->m_pSubsets[s] = {s, s, 1, s * 3, 3};
                for (uint16_t k = 0; k < 3; ++k)
                    indices.push_back(static_cast<uint16_t>(s * 3 + k));
            }
            lod->m_pVertexBuffer =
                CreateMeshVertexBuffer(vertices.data(), static_cast<uint32_t>(vertices.size()), stride);
            lod->m_pIndexBuffer =
                CreateMeshIndexBuffer(indices.data(), static_cast<uint32_t>(indices.size() * 2), false);
            mesh.AddLOD(lod);
        }
        for (int32_t kind : kinds)
        {
            C2MeshSubsetMaterial* material = nullptr;
            const uint32_t id = materials.AddMaterial(material);
            material->m_nKind = kind;
            material->m_bCastsShadow = true;
            material->m_bInReflection = true;
            auto* list = new C2MeshMaterial(&materials);
            list->m_aIDs.Add(id);
            list->m_apVariants.Add(material);
            mesh.m_aMaterials.Add(list);
        }
    }
    // A mesh of its own (no group) that the fixture keeps.
    C2Mesh* MakeMesh(int32_t meshType, const std::vector<int32_t>& kinds, int32_t lods = 1)
    {
        auto owned = std::make_unique<SOwnedMesh>();
        FillMesh(owned->mesh, owned->materials, meshType, kinds, lods);
        meshes.push_back(std::move(owned));
        return &meshes.back()->mesh;
    }
    // Adds a variant of the kind to subset n's list.
    static C2MeshSubsetMaterial* AddVariant(C2Mesh& mesh, int32_t subset, int32_t kind)
    {
        C2MeshMaterial* list = mesh.m_aMaterials[subset];
        C2MeshSubsetMaterial* material = nullptr;
        const uint32_t id = list->m_pMaterials->AddMaterial(material);
        material->m_nKind = kind;
        material->m_bCastsShadow = true;
        material->m_bInReflection = true;
        list->m_aIDs.Add(id);
        list->m_apVariants.Add(material);
        return material;
    }
    static C2MeshSubsetMaterial* Material(C2Mesh& mesh, int32_t subset, int32_t variant = 0)
    {
        return mesh.m_aMaterials[subset]->m_apVariants[variant];
    }

    static void SetStage(int32_t stage, bool fadePass = false)
    {
        RenderShared().nRenderStage = stage;
        RenderShared().bExtraScenePass = fadePass;
    }

    // Starts a record in which the first pass sets its shaders (the replay names draws by the pixel shader).
    void Record()
    {
        device->ForgetShaderPass();
        D3D()->ClearCallRecord();
    }
    // The draws since the record was cleared.
    std::vector<MeshDrawTestSupport::SDraw> Draws() const
    {
        using MeshDrawTestSupport::SDraw;
        static const int32_t groups[] = {7, 6, 9, 10};
        const std::vector<std::string>* names[] = {&declared.shadow, &declared.reflection, &declared.forward,
                                                   &declared.forwardShadowed};
        std::vector<SDraw> draws;
        SDraw current;
        const void* pixelShader = nullptr;
        for (const platform::D3DCallRecord& record : D3D()->GetCallRecord())
        {
            switch (record.call)
            {
            case platform::D3DCall::SetPixelShader:
                pixelShader = record.object;
                break;
            case platform::D3DCall::SetRenderState:
                current.states[record.a] = record.b;
                break;
            case platform::D3DCall::SetStreamSourceFreq:
                current.streamFreq[record.a] = record.b;
                break;
            case platform::D3DCall::SetStreamSource:
                current.streamOffset[record.a] = record.b;
                current.streamObject[record.a] = record.object;
                break;
            case platform::D3DCall::SetPixelShaderConstantF:
                std::memcpy(current.pixel[record.a].data(), record.values, 16);
                break;
            case platform::D3DCall::SetVertexShaderConstantF:
                std::memcpy(current.vertex[record.a].data(), record.values, 16);
                break;
            case platform::D3DCall::DrawIndexedPrimitive: {
                SDraw draw = current;
                draw.startIndex = record.b;
                draw.primitives = record.c;
                for (int32_t g = 0; g < 4 && draw.technique.empty(); ++g)
                    for (const std::string& name : *names[g])
                    {
                        const CDevice::STechnique* t = device->FindTechnique(groups[g], HashNameA(name.c_str()));
                        if (!t)
                            continue;
                        for (int32_t type : MeshDrawTestSupport::DeclaredVertexTypes())
                            if (pixelShader != nullptr && t->m_variants[type].m_pixelShader.Get() == pixelShader)
                            {
                                draw.group = groups[g];
                                draw.technique = name;
                            }
                    }
                draws.push_back(draw);
                break;
            }
            default:
                break;
            }
        }
        return draws;
    }
    static std::vector<std::string> Names(const std::vector<MeshDrawTestSupport::SDraw>& draws)
    {
        std::vector<std::string> out;
        for (const auto& draw : draws)
            out.push_back(draw.technique);
        return out;
    }
    // The pixel register of a declared value parameter.
    static uint32_t PixelRegister(const char16_t* name)
    {
        uint32_t reg = 0;
        for (const auto& spec : MeshDrawTestSupport::DeclaredParams())
        {
            if (spec.stage != 2 || spec.kind == 3)
                continue;
            if (std::u16string(spec.name) == name)
                return reg;
            reg += static_cast<uint32_t>(std::max(1, spec.components * spec.arraySize / 4));
        }
        ADD_FAILURE() << "undeclared";
        return 0;
    }
    // Float i of the parameter as the draw uploaded it (the first register's four).
    static float At(const MeshDrawTestSupport::SDraw& draw, const char16_t* name, int32_t i = 0)
    {
        auto it = draw.pixel.find(PixelRegister(name));
        return it == draw.pixel.end() ? -12345.0f : it->second[static_cast<size_t>(i)];
    }
    // Float i of a parameter's last written value.
    float Value(const char* name, int32_t i = 0) const { return Param(name, i); }
    const void* BoundTexture(const char* name) const
    {
        CDevice::CShaderParam* param = device->GetShaderParam(name);
        return param ? param->m_texture.Get() : nullptr;
    }
    D3DXMATRIX MatrixValue(const char* name, int32_t index = 0) const
    {
        D3DXMATRIX m;
        CDevice::CShaderParam* param = device->GetShaderParam(name);
        if (param && param->m_buffer.size() >= static_cast<size_t>(index + 1) * 64)
            std::memcpy(&m, param->m_buffer.data() + index * 64, 64);
        return m;
    }

    struct SOwnedMesh
    {
        C2MeshSubsetMaterialMap materials; // before the mesh: its lists point at it
        C2Mesh mesh;
    };
    std::vector<std::unique_ptr<SOwnedMesh>> meshes;
    STechniques declared;
};
