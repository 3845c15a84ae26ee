// The mesh techniques on the OpenGL back-end: every kind's technique (or the
// "Flat" it falls back to) exists for every mesh declaration in every set its
// stages use, the skinned vertex lands where CPU skinning puts it, the
// spherical-harmonic light of a facing cone lights white to 1, and the fade
// pass halves the colour. One device loads the shaders for the whole program.
#include "foundation/HashName.h"
#include "foundation/S2SHCoefficients.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"
#include "render/models/mesh/C2Mesh.h"
#include "render/models/mesh/MaterialKinds.h"
#include "tests/render/device/ShaderTestData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

using namespace platform;

namespace
{
constexpr uint32_t kTargetSize = 256;
constexpr int32_t kFlatSetShadow = 7, kFlatSetReflection = 6, kForwardSet = 9;

// The plain and instanced declarations of the mesh types, by type (-1: none).
constexpr int32_t kPlain[23] = {0, 2, 4, 6, 10, 15, 18, 22, 24, 27, 29, 32, 34, 8, 12, 17, 20, 14, 21, 26, 31, 36, 51};
constexpr int32_t kInstanced[23] = {-1, -1, -1, 7,  11, 16, 19, 23, 25, 28, 30, 33, 35,
                                    9,  13, -1, -1, -1, -1, -1, -1, -1, -1};

struct SMeshDeclaration
{
    int32_t meshType;
    int32_t declaration;
    bool instanced;
};

std::vector<SMeshDeclaration> MeshDeclarations()
{
    std::vector<SMeshDeclaration> out;
    for (int32_t t = 0; t < 23; ++t)
    {
        out.push_back({t, kPlain[t], false});
        if (kInstanced[t] >= 0)
            out.push_back({t, kInstanced[t], true});
    }
    return out;
}

// The device of the whole program: the shaders are compiled and linked once.
class MeshTechniquesGLTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_shaders = std::make_unique<ScopedShaderBase>();
        ChooseDeviceBackend(D3D9BackendKind::OpenGL);
        // Only the programs a test applies are compiled, each once for the whole program.
        CDevice::SetShadersMadeOnFirstUse(true);
        const auto start = std::chrono::steady_clock::now();
        s_device = std::make_unique<CDevice>(reinterpret_cast<Window*>(uintptr_t{1}), nullptr,
                                             C2Size(kTargetSize, kTargetSize), true, false);
        std::printf("device and shaders: %.0f ms\n",
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    static void TearDownTestSuite()
    {
        s_device.reset();
        CDevice::SetShadersMadeOnFirstUse(false);
        ChooseDeviceBackend(D3D9BackendKind::Recording);
        s_shaders.reset();
    }
    void SetUp() override
    {
        ASSERT_NE(s_device->GetD3D(), nullptr) << "no OpenGL 4.5 core context";
        ASSERT_EQ(s_device->GetD3D()->GetBackendKind(), D3D9BackendKind::OpenGL);
    }
    void TearDown() override
    {
        if (s_device && s_device->GetD3D())
        {
            EXPECT_EQ(s_device->GetD3D()->CountBackendErrors(), 0u);
        }
    }

    static CDevice& Device() { return *s_device; }
    static CDevice::CShaderParam* Param(const char* name) { return s_device->GetShaderParam(name); }

    // A vertex buffer holding the bytes.
    static std::unique_ptr<CGFXBuffer> MakeVertices(const std::vector<uint8_t>& bytes, uint32_t stride)
    {
        SGFXBufferDesc desc;
        desc.ByteWidth = static_cast<uint32_t>(bytes.size());
        desc.BindFlags = GFXBIND_VERTEX_BUFFER;
        CGFXBuffer* buffer = nullptr;
        EXPECT_EQ(Device().CreateBuffer(&desc, bytes.data(), D3DFMT_VERTEXDATA, stride, &buffer), D3D_OK);
        return std::unique_ptr<CGFXBuffer>(buffer);
    }

    static std::unique_ptr<CGFXTexture2D> MakeWhiteTexture()
    {
        const uint32_t texel = 0xFFFFFFFFu;
        SGFXTextureDesc desc;
        desc.Width = desc.Height = 1;
        desc.BindFlags = GFXBIND_SHADER_RESOURCE;
        const SGFXSubresourceData initial{&texel, 4};
        CGFXTexture2D* texture = nullptr;
        EXPECT_EQ(Device().CreateTexture2D(&desc, &initial, &texture), D3D_OK);
        return std::unique_ptr<CGFXTexture2D>(texture);
    }

    // Target pixels as B, G, R, A bytes.
    static std::vector<uint8_t> ReadTarget()
    {
        std::vector<uint8_t> pixels;
        uint32_t width = 0, height = 0;
        EXPECT_TRUE(Device().ReadPixels(Device().GetD3D()->BackBuffer(), pixels, width, height));
        EXPECT_EQ(width, kTargetSize);
        EXPECT_EQ(height, kTargetSize);
        return pixels;
    }

    // World x, y in 0..256 onto the target's pixels (y down), z kept: row vectors.
    static D3DXMATRIX PixelOrtho()
    {
        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        m._11 = 2.0f / kTargetSize;
        m._22 = -2.0f / kTargetSize;
        m._41 = -1.0f;
        m._42 = 1.0f;
        return m;
    }

    static void BeginPlainScene()
    {
        D3D9Device* d3d = Device().GetD3D();
        ASSERT_EQ(Device().BeginScene(), D3D_OK);
        Device().Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 0, 0, 0, 1.0f, 0);
        d3d->SetRenderState(D3DRS_ZENABLE, 0);
        d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
        Device().SetAlphaTest(false);
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        CDevice::SetMatrix(Param("g_matLocal"), identity);
        CDevice::SetMatrix(Param("g_matWorld"), identity);
        CDevice::SetMatrix(Param("g_matVP"), PixelOrtho());
    }

    static std::unique_ptr<ScopedShaderBase> s_shaders;
    static std::unique_ptr<CDevice> s_device;
};

std::unique_ptr<ScopedShaderBase> MeshTechniquesGLTest::s_shaders;
std::unique_ptr<CDevice> MeshTechniquesGLTest::s_device;

// The sets a stage draws with: the forward stages have the plain, the shadow-receiving and the degraded set.
std::vector<int32_t> SetsOfStage(int32_t stage)
{
    if (stage == RENDER_STAGE_LIT_SCENE || stage == RENDER_STAGE_AFTER_TONE_CURVE)
        return {C2Mesh::GetShaderSet(stage, false), C2Mesh::GetShaderSet(stage, true), 11};
    return {C2Mesh::GetShaderSet(stage, false)};
}

// Which declarations a technique has passes for (the rest draw "Flat"), by its name's family.
bool HasPass(const char* technique, const SMeshDeclaration& d)
{
    const std::string name(technique);
    if (name == "Flat")
        return true;
    const bool shadowOrFlatFw = name.rfind("Shadow", 0) == 0 || name == "Flat_Fw";
    if (d.meshType < (shadowOrFlatFw ? 1 : 3))
        return false;
    // The techniques after the scene and the overlays have plain passes only.
    static const char* const kPlainOnly[] = {"Pernye_Fw",  "Burned_Fw",    "Glass_CubePost_Fw", "Water01_Fw",
                                             "Water02_Fw", "Water03_Fw",   "GhostPost_Fw",      "Frozen",
                                             "PernyeGhost_Fw"};
    for (const char* plainOnly : kPlainOnly)
        if (name == plainOnly)
            return !d.instanced;
    return true;
}
} // namespace

TEST_F(MeshTechniquesGLTest, EveryKindDrawsOrFallsBackToFlatForEveryMeshDeclaration)
{
    // The technique names of the stages the loaded sets serve; -1 in the kinds table is not asked.
    struct SStageName
    {
        int32_t kind;
        int32_t stage;
        const char* name;
    };
    std::vector<SStageName> rows;
    static const char* const kShadow[31] = {
        "Shadow_NonAlphaTested", "Shadow", "Shadow", "Shadow", "Shadow", "Shadow", "Shadow", "Shadow",
        "Shadow_NonAlphaTested", nullptr, "Shadow", "Shadow", "Shadow_NonAlphaTested", "Shadow_NonAlphaTested",
        "Shadow_NonAlphaTested", nullptr, "Shadow", "Shadow", "Shadow", "Shadow_NonAlphaTested", "Shadow", "Shadow",
        nullptr, "Shadow", "Shadow", "Shadow", "Shadow", "Shadow", nullptr, "Shadow", "Shadow"};
    static const char* const kForward[31] = {
        "Flat_Fw", "Diff_Fw", "Phong_Fw", "Phong_Cube_Fw", "Phong_1Detail_Fw", "Phong_Cube_1Detail_Fw",
        "Glass_CubePost_Fw", "Phong_Emissive_Fw", nullptr, "Decal_Diff_Fw", "CookTorrance_Velvet_Fw",
        "Phong_2Detail_Parallax_Fw", "Phong_2Detail_Fw", "Phong_Reflection_2Detail_Fw",
        "Phong_Reflection_2Detail_Parallax_Fw", "SkyDome_Fw", "Phong_1Detail_Emissive_Fw", "Tree_Fw",
        "Phong_SeeThrough_Fw", "Phong_3Detail_Fw", "Water01_Fw", "Water02_Fw", "Grass_Fw", "Hair_Fw", "GhostPost_Fw",
        "Pernye_Fw", "Phong_Emissive_1Detail_Fw", "PhongDistort_Fw", "GrassEmissive_Fw", "Water03_Fw",
        "Phong_Colored_Fw"};
    for (int32_t kind = 0; kind < kMaterialKindCount; ++kind)
    {
        const S2MaterialKind& row = GetMaterialKind(kind);
        if (kShadow[kind])
            rows.push_back({kind, RENDER_STAGE_SHADOW, kShadow[kind]});
        const int32_t reflection = row.GetTechnique(RENDER_STAGE_REFLECTION);
        if (reflection != kMaterialNoTechnique)
            rows.push_back({kind, RENDER_STAGE_REFLECTION,
                            reflection == static_cast<int32_t>(HashNameA("Reflection")) ? "Reflection"
                            : reflection == static_cast<int32_t>(HashNameA("SkyDome_Reflection"))
                                ? "SkyDome_Reflection"
                                : "Reflection_NonAlphaTested"});
        if (kForward[kind])
            rows.push_back({kind,
                            row.GetTechnique(RENDER_STAGE_LIT_SCENE) != kMaterialNoTechnique ? RENDER_STAGE_LIT_SCENE
                                                                                         : RENDER_STAGE_AFTER_TONE_CURVE,
                            kForward[kind]});
    }
    const uint32_t flat = HashNameA("Flat");
    size_t asked = 0, fallbacks = 0;
    for (const SStageName& r : rows)
    {
        // The name is the kinds table's, so the device is asked exactly what a draw asks.
        const uint32_t technique = static_cast<uint32_t>(GetMaterialKind(r.kind).GetTechnique(r.stage));
        ASSERT_EQ(technique, HashNameA(r.name)) << r.name;
        for (int32_t set : SetsOfStage(r.stage))
            for (const SMeshDeclaration& d : MeshDeclarations())
            {
                ++asked;
                const bool expected = HasPass(r.name, d);
                EXPECT_EQ(Device().ApplyShaderPass(set, technique, d.declaration, false) == D3D_OK, expected)
                    << r.name << " kind " << r.kind << " set " << set << " mesh type " << d.meshType
                    << (d.instanced ? " instanced" : "");
                if (!expected)
                {
                    ++fallbacks;
                    EXPECT_EQ(Device().ApplyShaderPass(set, flat, d.declaration, false), D3D_OK)
                        << "Flat, set " << set << " mesh type " << d.meshType;
                }
            }
    }
    // The overlays of every kind, in their stage, with the forward set.
    const char* const kOverlays[3] = {"Pernye_Fw", "Frozen", "Burned_Fw"};
    for (int32_t kind = 0; kind < kMaterialKindCount; ++kind)
        for (int32_t o = 0; o < kMaterialOverlayCount; ++o)
        {
            const S2MaterialKindOverlay& overlay = GetMaterialKind(kind).m_aOverlays[o];
            const char* name = kind == MATERIAL_KIND_GHOST && o == 0 ? "PernyeGhost_Fw" : kOverlays[o];
            ASSERT_EQ(static_cast<uint32_t>(overlay.m_nTechnique), HashNameA(name)) << kind;
            for (const SMeshDeclaration& d : MeshDeclarations())
            {
                if (d.instanced)
                    continue; // the overlays belong to the entity draw, which draws plain declarations
                const bool expected = HasPass(name, d);
                EXPECT_EQ(Device().ApplyShaderPass(kForwardSet, static_cast<uint32_t>(overlay.m_nTechnique),
                                                   d.declaration, false) == D3D_OK,
                          expected)
                    << name << " kind " << kind << " mesh type " << d.meshType;
                if (!expected)
                {
                    EXPECT_EQ(Device().ApplyShaderPass(kForwardSet, flat, d.declaration, false), D3D_OK);
                }
            }
        }
    EXPECT_GT(asked, 0u);
    EXPECT_GT(fallbacks, 0u);
    // Every pass applied has both programs: a program that did not compile would leave one out.
    size_t made = 0;
    for (int32_t set : {kFlatSetReflection, kFlatSetShadow, 9, 10, 11})
        for (const auto& entry : Device().GetTechniqueTable(set))
            for (int32_t type = 0; type < VITX_COUNT; ++type)
            {
                const CDevice::SShaderVariant& variant = entry.second->m_variants[type];
                if (variant.m_declaration && variant.m_bShadersMade)
                {
                    ++made;
                    EXPECT_TRUE(variant.m_vertexShader) << "set " << set << " type " << type;
                    EXPECT_TRUE(variant.m_pixelShader) << "set " << set << " type " << type;
                }
            }
    EXPECT_GT(made, asked / 4);
}

namespace
{
// A skinned vertex of VITX_P3_W*_I_N_T1: position, packed weights (first weight in
// the red byte), four bone indices, packed normal, half-float UV.
struct SSkinnedVertex
{
    float position[3];
    uint8_t weights[4]; // B, G, R, A bytes: weight 3, weight 2, weight 1, rest
    uint8_t indices[4];
    uint32_t normal;
    uint16_t uv[2];
};
static_assert(sizeof(SSkinnedVertex) == 28, "the skinned declarations' stride");

// CPU skinning as the shaders do it: p' = sum of w_i p B_i, the last weight 1 minus the others.
D3DXVECTOR2 SkinOnCpu(const SSkinnedVertex& v, const std::vector<D3DXMATRIX>& bones, int influences)
{
    const float stored[3] = {v.weights[2] / 255.0f, v.weights[1] / 255.0f, v.weights[0] / 255.0f};
    D3DXVECTOR3 sum(0, 0, 0);
    float rest = 1.0f;
    for (int i = 0; i < influences; ++i)
    {
        const float w = i + 1 < influences ? stored[i] : rest;
        rest -= w;
        D3DXVECTOR3 p;
        const D3DXVECTOR3 in(v.position[0], v.position[1], v.position[2]);
        D3DXVec3TransformCoord(&p, &in, &bones[v.indices[i]]);
        sum += p * w;
    }
    return D3DXVECTOR2(sum.x, sum.y);
}
} // namespace

TEST_F(MeshTechniquesGLTest, SkinnedFlatPointsLandWhereCpuSkinningPutsThem)
{
    // 50 bones: a scale of 2 on every fifth, a rotation about z and a translation across the target.
    std::vector<D3DXMATRIX> bones(50);
    for (int b = 0; b < 50; ++b)
    {
        D3DXMATRIX scale, rotation, translation;
        const float s = b % 5 == 0 ? 2.0f : 1.0f;
        D3DXMatrixScaling(&scale, s, s, 1.0f);
        D3DXMatrixRotationZ(&rotation, 0.37f * static_cast<float>(b));
        D3DXMatrixTranslation(&translation, 30.0f + 20.0f * static_cast<float>(b % 10),
                              30.0f + 45.0f * static_cast<float>(b / 10), 0.5f);
        bones[b] = scale * rotation * translation;
    }
    struct SCase
    {
        int32_t declaration;
        int influences;
    };
    const SCase cases[] = {{32, 4}, {22, 2}}; // VITX_P3_W3_I_N_T1 (mesh type 11), VITX_P3_W1_I_N_T1 (type 7)
    for (const SCase& c : cases)
    {
        // 64 vertices whose indices walk all 50 bones. The last weight (1 minus the others) dominates,
        // on bone i % 50, so that the points spread over the target; vertices 50 and up sit further out.
        std::vector<SSkinnedVertex> vertices(64);
        std::vector<D3DXVECTOR2> expected;
        for (int i = 0; i < 64; ++i)
        {
            SSkinnedVertex& v = vertices[i];
            const float out = i >= 50 ? 6.0f : -2.0f;
            v.position[0] = out;
            v.position[1] = out;
            v.position[2] = 0.0f;
            const int last = c.influences - 1;
            for (int k = 0; k < 4; ++k)
                v.indices[k] = static_cast<uint8_t>(k == last ? i % 50 : (i * 7 + k * 13 + 1) % 50);
            v.weights[2] = 4;                                  // weight 1
            v.weights[1] = c.influences == 4 ? 3 : 0;          // weight 2
            v.weights[0] = c.influences == 4 ? 5 : 0;          // weight 3
            v.weights[3] = 0;
            v.normal = 0x7F7FFFu;
            expected.push_back(SkinOnCpu(v, bones, c.influences));
        }
        // The points must be told apart: at least two pixels between any two.
        for (size_t a = 0; a < expected.size(); ++a)
            for (size_t b = a + 1; b < expected.size(); ++b)
            {
                const D3DXVECTOR2 d = expected[a] - expected[b];
                ASSERT_GT(std::sqrt(d.x * d.x + d.y * d.y), 2.0f) << a << " " << b;
            }
        std::vector<uint8_t> bytes(vertices.size() * sizeof(SSkinnedVertex));
        std::memcpy(bytes.data(), vertices.data(), bytes.size());
        const auto buffer = MakeVertices(bytes, sizeof(SSkinnedVertex));
        CGFXVertexBuffer* stream = static_cast<CGFXVertexBuffer*>(buffer.get());
        const uint32_t stride = sizeof(SSkinnedVertex);

        BeginPlainScene();
        CDevice::SetMatrixArray(Param("g_mBones"), bones.data(), 50);
        CDevice::SetInt(Param("g_nInfluence"), c.influences);
        CDevice::SetVector4(Param("g_vDiffuseColor"), D3DXVECTOR4(1, 1, 1, 1));
        Device().SetStreamSources(0, 1, &stream, &stride, nullptr);
        Device().SetPrimitiveType(D3DPT_POINTLIST);
        ASSERT_EQ(Device().ApplyShaderPass(kForwardSet, HashNameA("Flat"), c.declaration, false), D3D_OK);
        EXPECT_EQ(Device().DrawPrimitive(64), D3D_OK);
        Device().EndScene();

        const std::vector<uint8_t> pixels = ReadTarget();
        size_t lit = 0;
        for (uint32_t i = 0; i < kTargetSize * kTargetSize; ++i)
            lit += pixels[i * 4 + 2] > 128 ? 1 : 0;
        EXPECT_EQ(lit, 64u) << "declaration " << c.declaration;
        for (const D3DXVECTOR2& p : expected)
        {
            ASSERT_TRUE(p.x > 1.0f && p.y > 1.0f && p.x < kTargetSize - 1.0f && p.y < kTargetSize - 1.0f);
        }
        for (size_t i = 0; i < expected.size(); ++i)
        {
            // The lit pixel nearest the CPU's point has its centre within half a pixel of it.
            const int px = static_cast<int>(std::floor(expected[i].x)), py = static_cast<int>(std::floor(expected[i].y));
            float best = 1e9f;
            for (int y = py - 1; y <= py + 1; ++y)
                for (int x = px - 1; x <= px + 1; ++x)
                    if (x >= 0 && y >= 0 && x < static_cast<int>(kTargetSize) && y < static_cast<int>(kTargetSize) &&
                        pixels[(static_cast<size_t>(y) * kTargetSize + x) * 4 + 2] > 128)
                        best = std::min(best, std::max(std::fabs(x + 0.5f - expected[i].x),
                                                       std::fabs(y + 0.5f - expected[i].y)));
            EXPECT_LE(best, 0.5f + 1e-3f) << "declaration " << c.declaration << " vertex " << i << " at "
                                          << expected[i].x << ", " << expected[i].y;
        }
    }
}

namespace
{
// A quad of VITX_P3_N_T1 over the whole target at depth 0.5, facing the viewer (normal -z).
std::vector<uint8_t> FacingQuad()
{
    struct SVertex
    {
        float position[3];
        uint32_t normal;
        uint16_t uv[2];
    };
    static_assert(sizeof(SVertex) == 20, "VITX_P3_N_T1's stride");
    // Components packed as (c + 1) x 127.4: x 0 -> 127, y 0 -> 127, z -1 -> 0 (red byte x).
    const uint32_t normal = 127u << 16 | 127u << 8 | 0u;
    const float s = static_cast<float>(kTargetSize);
    const SVertex corners[6] = {{{0, 0, 0.5f}, normal, {0, 0}}, {{s, 0, 0.5f}, normal, {0, 0}},
                                {{0, s, 0.5f}, normal, {0, 0}}, {{0, s, 0.5f}, normal, {0, 0}},
                                {{s, 0, 0.5f}, normal, {0, 0}}, {{s, s, 0.5f}, normal, {0, 0}}};
    std::vector<uint8_t> bytes(sizeof corners);
    std::memcpy(bytes.data(), corners, sizeof corners);
    return bytes;
}

// The block of a cone light of intensity 1 shining at the quad (from -z), as the entity lighting makes it.
S2SHCoefficients FacingConeLight()
{
    const D3DXVECTOR3 towardsLight(0.0f, 0.0f, -1.0f);
    float red[9], green[9], blue[9];
    EXPECT_TRUE(D3DXSHEvalConeLight(3, &towardsLight, 0.9424778f, 1.0f, 1.0f, 1.0f, red, green, blue));
    float projection[27];
    std::memcpy(projection, red, sizeof red);
    std::memcpy(projection + 9, green, sizeof green);
    std::memcpy(projection + 18, blue, sizeof blue);
    S2SHCoefficients block{};
    block.SetFromSH(projection);
    return block;
}
} // namespace

TEST_F(MeshTechniquesGLTest, AFacingConeLightOfIntensityOneLightsWhiteToOne)
{
    const auto white = MakeWhiteTexture();
    const auto quad = MakeVertices(FacingQuad(), 20);
    CGFXVertexBuffer* stream = static_cast<CGFXVertexBuffer*>(quad.get());
    const uint32_t stride = 20;
    const S2SHCoefficients cone = FacingConeLight();
    const S2SHCoefficients none{};
    struct SCase
    {
        const S2SHCoefficients* block;
        int expected;
    };
    for (const SCase& c : {SCase{&cone, 255}, SCase{&none, 0}})
    {
        BeginPlainScene();
        CDevice::SetTexture(Param("g_tSlot0"), white.get());
        CDevice::SetVector4(Param("g_vDiffuseColor"), D3DXVECTOR4(1, 1, 1, 1));
        CDevice::SetFloat(Param("g_fHaloShadowValue"), 1.0f);
        CDevice::SetFloat(Param("g_fTransparency"), 1.0f);
        CDevice::SetVector3(Param("g_vLightDir"), D3DXVECTOR3(0.0f, 0.0f, 1.0f));
        for (const char* dark : {"g_vDirLightDiffuseColor", "g_vDirLightSpecularColor", "g_vAmbientLightColorUp",
                                 "g_vAmbientLightColorBottom"})
            CDevice::SetVector4(Param(dark), D3DXVECTOR4(0, 0, 0, 0));
        CDevice::SetFloatArray(Param("g_vSHCoeffs"), c.block->m_aValues, S2SHCoefficients::kFloatCount);
        Device().SetStreamSources(0, 1, &stream, &stride, nullptr);
        Device().SetPrimitiveType(D3DPT_TRIANGLELIST);
        ASSERT_EQ(Device().ApplyShaderPass(kForwardSet, HashNameA("Diff_Fw"), VITX_P3_N_T1, false), D3D_OK);
        EXPECT_EQ(Device().DrawPrimitive(6), D3D_OK);
        Device().EndScene();
        const std::vector<uint8_t> pixels = ReadTarget();
        const uint8_t* centre = &pixels[(static_cast<size_t>(kTargetSize / 2) * kTargetSize + kTargetSize / 2) * 4];
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(centre[channel], c.expected, 2) << "channel " << channel;
    }
}

TEST_F(MeshTechniquesGLTest, TheFadePassWritesTheColourTimesTheTransparency)
{
    // A fading instance over black: half the lit colour (the cone light lights it to its own colour).
    const auto white = MakeWhiteTexture();
    const auto quad = MakeVertices(FacingQuad(), 20);
    CGFXVertexBuffer* stream = static_cast<CGFXVertexBuffer*>(quad.get());
    const uint32_t stride = 20;
    const S2SHCoefficients cone = FacingConeLight();
    const D3DXVECTOR4 colour(0.8f, 0.6f, 0.4f, 1.0f);

    BeginPlainScene();
    D3D9Device* d3d = Device().GetD3D();
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    d3d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d3d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    CDevice::SetTexture(Param("g_tSlot0"), white.get());
    CDevice::SetVector4(Param("g_vDiffuseColor"), colour);
    CDevice::SetFloat(Param("g_fHaloShadowValue"), 1.0f);
    CDevice::SetFloat(Param("g_fTransparency"), 0.5f);
    for (const char* dark : {"g_vDirLightDiffuseColor", "g_vDirLightSpecularColor", "g_vAmbientLightColorUp",
                             "g_vAmbientLightColorBottom"})
        CDevice::SetVector4(Param(dark), D3DXVECTOR4(0, 0, 0, 0));
    CDevice::SetFloatArray(Param("g_vSHCoeffs"), cone.m_aValues, S2SHCoefficients::kFloatCount);
    Device().SetStreamSources(0, 1, &stream, &stride, nullptr);
    Device().SetPrimitiveType(D3DPT_TRIANGLELIST);
    ASSERT_EQ(Device().ApplyShaderPass(kForwardSet, HashNameA("Diff_Fw"), VITX_P3_N_T1, false), D3D_OK);
    EXPECT_EQ(Device().DrawPrimitive(6), D3D_OK);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    Device().EndScene();
    const std::vector<uint8_t> pixels = ReadTarget();
    const uint8_t* centre = &pixels[(static_cast<size_t>(kTargetSize / 2) * kTargetSize + kTargetSize / 2) * 4];
    // B, G, R bytes; the diffuse colour is linear (no texture gamma applies to it).
    EXPECT_NEAR(centre[2], 0.5f * colour.x * 255.0f, 2.0f);
    EXPECT_NEAR(centre[1], 0.5f * colour.y * 255.0f, 2.0f);
    EXPECT_NEAR(centre[0], 0.5f * colour.z * 255.0f, 2.0f);
}
