// The scene's own programs on the OpenGL device: the sun shadow a receiver
// takes from the caster's map, the forward meshes' fog, and the occlusion
// proxies' depth pass as the queries count it.
#include "foundation/HashName.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"
#include "tests/render/gl/GLDeviceFixture.h"
#include "tests/render/gl/ShaderTestRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

using namespace platform;
using namespace shader_rig;

namespace scene_techniques_gl
{
constexpr float kDisplay = 2.0f / 255.0f;
constexpr int32_t kForwardSet = 9, kShadowReceivingSet = 10, kShadowSet = 7, kEffectGroup = 1;

class SceneTechniquesGLTest : public GLDeviceFixture
{
protected:
    SceneTechniquesGLTest() : GLDeviceFixture(C2Size(kRigSize, kRigSize)) {}

    CDevice::CShaderParam* Param(const char* name) { return device->GetShaderParam(name); }

    // World x, y in 0..64 onto the target's pixels (y down), z times `zScale`, everything times `w`
    // (which the vertex then carries as its view depth).
    static D3DXMATRIX PixelOrtho(float w = 1.0f, float zScale = 1.0f)
    {
        D3DXMATRIX m;
        D3DXMatrixIdentity(&m);
        m._11 = 2.0f / kRigSize;
        m._22 = -2.0f / kRigSize;
        m._33 = zScale;
        m._41 = -1.0f;
        m._42 = 1.0f;
        for (auto& row : m.m)
            for (float& element : row)
                element *= w;
        return m;
    }

    // A mesh material lit by the sun alone: white, sun white from the viewer's side, no ambient, no fog.
    void SetSunOnly(CGFXTexture2D* white)
    {
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        CDevice::SetMatrix(Param("g_matLocal"), identity);
        CDevice::SetMatrix(Param("g_matWorld"), identity);
        CDevice::SetTexture(Param("g_tSlot0"), white);
        CDevice::SetVector4(Param("g_vDiffuseColor"), D3DXVECTOR4(1, 1, 1, 1));
        CDevice::SetFloat(Param("g_fHaloShadowValue"), 1.0f);
        CDevice::SetFloat(Param("g_fTransparency"), 1.0f);
        const float none[28] = {};
        CDevice::SetFloatArray(Param("g_vSHCoeffs"), none, 28);
        CDevice::SetVector3(Param("g_vLightDir"), D3DXVECTOR3(0.0f, 0.0f, 1.0f));
        CDevice::SetVector4(Param("g_vDirLightDiffuseColor"), D3DXVECTOR4(1, 1, 1, 1));
        for (const char* dark : {"g_vDirLightSpecularColor", "g_vAmbientLightColorUp", "g_vAmbientLightColorBottom"})
            CDevice::SetVector4(Param(dark), D3DXVECTOR4(0, 0, 0, 0));
        CDevice::SetFloat(Param("g_fFogZMax"), 0.0f);
    }
};

// VITX_P3_N_T1 corners of the square [x0, x1) x [y0, y1) at height z, facing the viewer (normal -z).
std::vector<uint8_t> MeshSquare(float x0, float y0, float x1, float y1, float z)
{
    struct SVertex
    {
        float position[3];
        uint32_t normal;
        uint16_t uv[2];
    };
    static_assert(sizeof(SVertex) == 20, "VITX_P3_N_T1's stride");
    const uint32_t normal = 127u << 16 | 127u << 8 | 0u; // (0, 0, -1) packed
    const SVertex corners[6] = {{{x0, y0, z}, normal, {0, 0}}, {{x1, y0, z}, normal, {0, 0}},
                                {{x0, y1, z}, normal, {0, 0}}, {{x0, y1, z}, normal, {0, 0}},
                                {{x1, y0, z}, normal, {0, 0}}, {{x1, y1, z}, normal, {0, 0}}};
    std::vector<uint8_t> bytes(sizeof corners);
    std::memcpy(bytes.data(), corners, sizeof corners);
    return bytes;
}

// VITX_P3 corners of the same square.
std::vector<uint8_t> PlainSquare(float x0, float y0, float x1, float y1, float z)
{
    const float corners[6][3] = {{x0, y0, z}, {x1, y0, z}, {x0, y1, z}, {x0, y1, z}, {x1, y0, z}, {x1, y1, z}};
    std::vector<uint8_t> bytes(sizeof corners);
    std::memcpy(bytes.data(), corners, sizeof corners);
    return bytes;
}

// A plane at depth 0.75 under a 16 x 16 caster at 0.25, seen from the sun and by the camera through the
// same projection, so that each plane pixel's filter taps land on texel centres. Both are drawn into
// the map: with the casters unbiased, the plane does not shadow itself, with or without the receiver's bias.
TEST_F(SceneTechniquesGLTest, AShadowedPlaneMatchesTheFilterWithAndWithoutBias)
{
    ShaderTestRig rig(*device);
    CGFXTexture2D* white = rig.Upload(SPicture(1, 1, D3DXVECTOR4(1, 1, 1, 1)), D3DFMT_A8R8G8B8);
    CGFXTexture2D* map = rig.MakeTarget(kRigSize, kRigSize, D3DFMT_R32F);
    CGFXTexture2D* target = rig.MakeTarget(kRigSize, kRigSize);
    ASSERT_TRUE(white && map && target);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    SetSunOnly(white);

    // The caster pass: the sun's view-projection in "g_matShadow".
    CDevice::SetMatrix(Param("g_matShadow"), PixelOrtho());
    rig.BindTarget(map);
    device->Clear(D3DCLEAR_TARGET, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0);
    const std::vector<uint8_t> plane = MeshSquare(0, 0, kRigSize, kRigSize, 0.75f);
    ASSERT_TRUE(rig.DrawTriangles(map, HashNameA("Shadow"), kShadowSet, VITX_P3_N_T1, plane, 20));
    ASSERT_TRUE(rig.DrawTriangles(map, HashNameA("Shadow"), kShadowSet, VITX_P3_N_T1,
                                  MeshSquare(24, 24, 40, 40, 0.25f), 20));
    SPicture expectedMap(kRigSize, kRigSize, D3DXVECTOR4(0.75f, 0, 0, 0));
    for (int32_t y = 24; y < 40; ++y)
        for (int32_t x = 24; x < 40; ++x)
            expectedMap.At(x, y).x = 0.25f;

    // The receiver: world to the map's texture space, one texel of spacing (blur amount x radius).
    D3DXMATRIX toMap;
    D3DXMatrixIdentity(&toMap);
    toMap._11 = 1.0f / kRigSize;
    toMap._22 = 1.0f / kRigSize;
    CDevice::SetMatrix(Param("g_matShadow"), toMap);
    CDevice::SetMatrix(Param("g_matVP"), PixelOrtho());
    CDevice::SetTexture(Param("g_tShadowMap1"), map);
    const float radius = 2.0f, intensity = 0.6f;
    CDevice::SetVector4(Param("g_fShadowBlurAmount1"),
                        D3DXVECTOR4(1.0f / (kRigSize * radius), 1.0f / (kRigSize * radius), 0, 0));
    CDevice::SetFloat(Param("g_fShadowSphereRad1"), radius);
    CDevice::SetFloat(Param("g_fShadowInt"), intensity);
    for (const float bias : {0.0f, 1e-5f})
    {
        CDevice::SetFloat(Param("g_fShadowBias1"), bias);
        rig.BindTarget(target);
        device->Clear(D3DCLEAR_TARGET, 0, 0, 0, 0, 1.0f, 0);
        ASSERT_TRUE(rig.DrawTriangles(target, HashNameA("Diff_Fw"), kShadowReceivingSet, VITX_P3_N_T1, plane, 20));
        SPicture want(kRigSize, kRigSize);
        int32_t shadowed = 0, partial = 0;
        for (int32_t y = 0; y < kRigSize; ++y)
            for (int32_t x = 0; x < kRigSize; ++x)
            {
                float lit = 0.0f;
                for (int32_t dy = -1; dy <= 1; ++dy)
                    for (int32_t dx = -1; dx <= 1; ++dx)
                        lit += 0.75f - bias <= std::as_const(expectedMap).At(x + dx, y + dy).x ? 1.0f / 9.0f : 0.0f;
                const float sun = 1.0f - intensity * (1.0f - lit);
                want.At(x, y) = D3DXVECTOR4(sun, sun, sun, 1.0f);
                shadowed += lit == 0.0f ? 1 : 0;
                partial += lit > 0.0f && lit < 1.0f ? 1 : 0;
            }
        ASSERT_EQ(shadowed, 14 * 14);
        ASSERT_GT(partial, 0);
        const SComparison c = Compare(rig.Read(target), want);
        EXPECT_LE(c.worst, kDisplay) << "bias " << bias << ": " << c.Describe();
    }
    device->EndScene();
}

// The forward meshes end with the scene's fog: a white-lit plane seen at view depths 250 and 800 of a fog
// reaching 1000, shaped by the tangents 0.5 and 2, halfway up its height band, red near and blue far.
TEST_F(SceneTechniquesGLTest, ForwardMeshesTakeTheScenesFogByDistanceAndHeight)
{
    ShaderTestRig rig(*device);
    CGFXTexture2D* white = rig.Upload(SPicture(1, 1, D3DXVECTOR4(1, 1, 1, 1)), D3DFMT_A8R8G8B8);
    CGFXTexture2D* target = rig.MakeTarget(kRigSize, kRigSize);
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    SetSunOnly(white);
    const float zMax = 1000.0f, tanIn = 0.5f, tanOut = 2.0f, hMin = -100.0f, hMax = 500.0f, camera = 0.3f;
    CDevice::SetFloat(Param("g_fFogZMax"), zMax);
    CDevice::SetFloat(Param("g_fFogTanIn"), tanIn);
    CDevice::SetFloat(Param("g_fFogTanOut"), tanOut);
    CDevice::SetFloat(Param("g_fFogHMin"), hMin);
    CDevice::SetFloat(Param("g_fFogHMax"), hMax);
    CDevice::SetFloat(Param("g_fFogCamera"), camera);
    CDevice::SetVector4(Param("g_vFogColorNear"), D3DXVECTOR4(1, 0, 0, 1));
    CDevice::SetVector4(Param("g_vFogColorFar"), D3DXVECTOR4(0, 0, 1, 1));
    const float height = 200.0f; // the plane's world z (its depth on screen is z / w, kept below 1)
    for (const float viewDepth : {250.0f, 800.0f})
    {
        CDevice::SetMatrix(Param("g_matVP"), PixelOrtho(viewDepth, 1.0f / 1000.0f));
        ASSERT_TRUE(rig.DrawTriangles(target, HashNameA("Diff_Fw"), kForwardSet, VITX_P3_N_T1,
                                      MeshSquare(0, 0, kRigSize, kRigSize, height), 20));
        const float d = viewDepth / zMax;
        const float distance = (3 * d * d - 2 * d * d * d) + (d * d * d - 2 * d * d + d) * tanIn + (d * d * d - d * d) * tanOut;
        const float point = (height - hMin) / (hMax - hMin);
        const float fog = std::clamp(distance, 0.0f, 1.0f) * (1.0f - 0.5f * (camera + point));
        const D3DXVECTOR4 fogColour(1 - d, 0, d, 1);
        const D3DXVECTOR4 expected = D3DXVECTOR4(1, 1, 1, 1) * (1 - fog) + fogColour * fog;
        const SComparison c = Compare(rig.Read(target), SPicture(kRigSize, kRigSize, expected));
        EXPECT_LE(c.worst, kDisplay) << "view depth " << viewDepth << ": " << c.Describe();
        EXPECT_GT(fog, 0.05f) << "the case should show the fog";
    }
    device->EndScene();
}

// An occlusion proxy drawn with "CURVE" after a near wall went into depth: a query counts no pixel for a proxy
// behind the wall, some for one beside it or in front of it.
TEST_F(SceneTechniquesGLTest, AProxyBehindANearWallPassesNoPixel)
{
    ShaderTestRig rig(*device);
    CGFXTexture2D* target = rig.MakeTarget(kRigSize, kRigSize);
    D3D9Device* d3d = device->GetD3D();
    ASSERT_EQ(device->BeginScene(), D3D_OK);
    CGFXTextureBase* targets[1] = {target};
    device->SetRenderTargets(1, targets, device->GetDefaultDepthStencil());
    device->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 0, 0, 0, 1.0f, 0);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    CDevice::SetMatrix(Param("g_matVP"), PixelOrtho());
    CDevice::SetMatrix(Param("g_matTransform"), identity);

    // Draws the square into depth through the proxy pass (colour writes off, as the occlusion pass sets).
    std::vector<std::unique_ptr<CGFXBuffer>> buffers;
    auto drawProxy = [&](const std::vector<uint8_t>& vertices) {
        SGFXBufferDesc desc;
        desc.ByteWidth = static_cast<uint32_t>(vertices.size());
        desc.BindFlags = GFXBIND_VERTEX_BUFFER;
        CGFXBuffer* made = nullptr;
        ASSERT_EQ(device->CreateBuffer(&desc, vertices.data(), D3DFMT_VERTEXDATA, 12, &made), D3D_OK);
        buffers.emplace_back(made);
        CGFXVertexBuffer* stream = static_cast<CGFXVertexBuffer*>(made);
        const uint32_t stride = 12, offset = 0;
        device->SetStreamSources(0, 1, &stream, &stride, &offset);
        device->SetPrimitiveType(D3DPT_TRIANGLELIST);
        d3d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        ASSERT_EQ(device->ApplyShaderPass(kEffectGroup, HashName(u"CURVE"), VITX_P3, true), D3D_OK);
        ASSERT_EQ(device->DrawPrimitive(static_cast<uint32_t>(vertices.size() / 12), 0), D3D_OK);
    };
    d3d->SetRenderState(D3DRS_ZENABLE, 1);
    d3d->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    d3d->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    d3d->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    d3d->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    device->SetAlphaTest(false);
    drawProxy(PlainSquare(0, 0, 32, kRigSize, 0.2f)); // the wall: the left half, near
    d3d->SetRenderState(D3DRS_ZWRITEENABLE, 0);

    struct SCase
    {
        const char* name;
        float x0, z;
        bool visible;
    };
    const SCase cases[] = {{"behind the wall", 8, 0.6f, false},
                           {"beside the wall", 40, 0.6f, true},
                           {"in front of the wall", 8, 0.1f, true}};
    for (const SCase& c : cases)
    {
        D3D9Query* query = nullptr;
        ASSERT_EQ(d3d->CreateQuery(D3DQUERYTYPE_OCCLUSION, &query), D3D_OK);
        ASSERT_EQ(query->Issue(D3DISSUE_BEGIN), D3D_OK);
        drawProxy(PlainSquare(c.x0, 24, c.x0 + 16, 40, c.z));
        ASSERT_EQ(query->Issue(D3DISSUE_END), D3D_OK);
        uint32_t pixels = 0;
        HRESULT answer = S_FALSE;
        for (int spin = 0; spin < 100000 && answer == S_FALSE; ++spin)
            answer = query->GetData(&pixels, 4, D3DGETDATA_FLUSH);
        EXPECT_EQ(answer, D3D_OK) << c.name;
        if (c.visible)
            EXPECT_EQ(pixels, 16u * 16u) << c.name;
        else
            EXPECT_EQ(pixels, 0u) << c.name;
        query->Release();
    }
    d3d->SetRenderState(D3DRS_COLORWRITEENABLE, 0xFFFFFFFFu);
    d3d->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    device->EndScene();
}
} // namespace scene_techniques_gl
