// Lightmaps, distance fading and the occlusion-mesh draws of meshes.
#include "foundation/HashName.h"
#include "platform/D3DXTexture.h"
#include "render/device/core/CRenderCore.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/shaders/C2QZSDDataIO.h"
#include "render/environment/LevelDataPath.h"
#include "render/models/C2MeshRenderManager.h"
#include "render/models/mesh/C2Mesh.h"
#include "tests/render/device/core/RenderCoreFixture.h"
#include "tests/render/models/MeshRecordWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace MeshRecordTest;
using platform::D3DCall;

namespace
{
// A render core whose camera looks along +y from the origin: an instance at x = d lies d from the line of sight.
class C2MeshLightMapFadingTest : public RenderCoreTest
{
protected:
    // Faders sit in a static table keyed by mesh and instance index, so it is emptied before and
    // after each test; otherwise a mesh allocated at a reused address could meet old entries. The
    // eye at the origin and the target one unit along +y make the line of sight the y axis.
    void SetUp() override
    {
        RenderCoreTest::SetUp();
        C2MeshFaderManager::DestroyTable();
        S2CameraParams& camera = core->GetCurrentCamera();
        camera.vEye = D3DXVECTOR3(0, 0, 0);
        camera.vTarget = D3DXVECTOR3(0, 1, 0);
    }
    void TearDown() override
    {
        C2MeshFaderManager::DestroyTable();
        RenderCoreTest::TearDown();
    }
    // Places an instance 50 units ahead of the camera, so that x alone decides its distance from
    // the line of sight. Rows hold the vectors here, so the translation sits in _41 to _43 and the
    // values put in _14 and _44 must not change the measured distance.
    static D3DXMATRIX At(float x)
    {
        D3DXMATRIX m;
        D3DXMatrixTranslation(&m, x, 50.0f, 0.0f);
        m._14 = 3.0f; // instance data in the fourth column is not part of the placement
        m._44 = 9.0f;
        return m;
    }
    static void Frame(float milliseconds) { C2MeshFaderManager::Update(milliseconds); }
};
} // namespace

// One texel serves one instance, and the width is the smallest multiple of 16 whose square holds
// them. 256 instances fill 16 x 16, 257 need 32 x 32, and 1025 pass 32 x 32 = 1024 and so need 48,
// not 64: the width does not go by powers of two. With no instances a 16 x 16 texture is still
// made.
TEST_F(C2MeshLightMapFadingTest, TheTransformTextureIsSquareInStepsOfSixteen)
{
    struct Case
    {
        int32_t instances;
        int32_t width;
    } cases[] = {{0, 16}, {256, 16}, {257, 32}, {1025, 48}};
    for (const Case& c : cases)
    {
        C2Mesh mesh;
        for (int32_t i = 0; i < c.instances; ++i)
            mesh.m_LightMap.m_aInstances.Add(SLightMapData::SInstanceData());
        mesh.BuildLightMapTransformTexture();
        EXPECT_EQ(mesh.m_nLightMapTransformWidth, c.width) << c.instances;
        EXPECT_TRUE(mesh.m_bLightMapTransform2D);
        ASSERT_NE(mesh.m_pLightMapTransformTexture, nullptr);
        EXPECT_EQ(mesh.m_pLightMapTransformTexture->m_nWidth, static_cast<uint32_t>(c.width));
        EXPECT_EQ(mesh.m_pLightMapTransformTexture->GetFormat(), platform::D3DFMT_A16B16G16R16F);
    }
}

// When the device refuses the 16-bit float format the texture is made with 32-bit floats instead.
// Two instances are used so that the texel order can be read back: instance 0 keeps the default
// transform (1, 1, 0, 0) and instance 1 has four different values.
TEST_F(C2MeshLightMapFadingTest, WithoutHalfFloatTexturesTheTransformsGoInFloats)
{
    D3D()->GetRecordingBackend()->RefuseFormat(platform::D3DFMT_A16B16G16R16F);
    C2Mesh mesh;
    mesh.m_LightMap.m_aInstances.Add(SLightMapData::SInstanceData());
    mesh.m_LightMap.m_aInstances.Add(SLightMapData::SInstanceData());
    mesh.m_LightMap.m_aInstances[1].m_vTransform = D3DXVECTOR4(0.5f, 0.25f, 3.0f, 4.0f);
    mesh.BuildLightMapTransformTexture();
    ASSERT_NE(mesh.m_pLightMapTransformTexture, nullptr);
    EXPECT_EQ(mesh.m_pLightMapTransformTexture->GetFormat(), platform::D3DFMT_A32B32G32R32F);
    platform::D3D9Texture* texture = mesh.m_pLightMapTransformTexture->GetTexture();
    platform::D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), platform::D3D_OK);
    // Two texels of four floats, 32 bytes, all in the first row, so the row pitch does not matter
    // for this copy.
    float texels[8];
    std::memcpy(texels, locked.pBits, sizeof(texels));
    texture->UnlockRect(0);
    const float expected[8] = {1, 1, 0, 0, 0.5f, 0.25f, 3, 4};
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(texels[i], expected[i]) << i;
}

// Instances are marked 0 to 4 in m_vAdd.x. The list 3, 1, 3, 99 must take out 1 and 3 once each
// and pass over 99, leaving 0, 2, 4 in their old order, which is what 2 * i checks. Removing in
// list order without care for repeats would shift the later instances down and take a wrong one.
TEST_F(C2MeshLightMapFadingTest, RemovingInstancesByAnUnsortedListWithRepeatsAndStrangers)
{
    C2Mesh mesh;
    for (int32_t i = 0; i < 5; ++i)
    {
        SLightMapData::SInstanceData instance;
        instance.m_vAdd.x = static_cast<float>(i);
        mesh.m_LightMap.m_aInstances.Add(instance);
    }
    A2Array<int> indices;
    for (int index : {3, 1, 3, 99})
        indices.Add(index);
    mesh.RemoveLightMapInstances(indices);
    ASSERT_EQ(mesh.m_LightMap.m_aInstances.GetCount(), 3);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(mesh.m_LightMap.m_aInstances[i].m_vAdd.x, static_cast<float>(2 * i));
}

// Follows one instance through a whole fade cycle. UpdateFading compares the distance with the
// mesh's limit and starts or turns a fader, while the manager's Update moves the opacity by
// elapsed milliseconds. The steps show a fade-out of 300 ms (150 ms gives 0.5) and a fade-in of
// 700 ms (350 ms gives 0.5).
TEST_F(C2MeshLightMapFadingTest, InstancesNearTheLineOfSightFadeOutAndBackIn)
{
    auto mesh = std::make_unique<C2Mesh>();
    mesh->m_bFades = true;
    D3DXMATRIX at = At(100.0f);
    mesh->UpdateFading(&at, 1);
    EXPECT_FALSE(C2MeshFaderManager::HasFader(mesh.get(), 0)); // exactly at the distance: nothing starts
    EXPECT_TRUE(mesh->m_bAllOpaque);
    EXPECT_FALSE(mesh->m_bAllFaded);

    // At 99 the instance is inside the limit of 100, so a fader starts. It starts at opacity 1,
    // and nothing changes until time passes.
    at = At(99.0f);
    mesh->UpdateFading(&at, 1);
    EXPECT_TRUE(C2MeshFaderManager::HasFader(mesh.get(), 0));
    EXPECT_EQ(C2MeshFaderManager::GetOpacity(mesh.get(), 0), 1.0f);
    Frame(150.0f);
    EXPECT_FLOAT_EQ(C2MeshFaderManager::GetOpacity(mesh.get(), 0), 0.5f);
    Frame(150.0f);
    // The mesh's summary flags are worked out in UpdateFading, not when time advances, so it has
    // to run again before m_bAllFaded and m_bAllOpaque show the finished fade.
    mesh->UpdateFading(&at, 1);
    EXPECT_EQ(C2MeshFaderManager::GetOpacity(mesh.get(), 0), 0.0f);
    EXPECT_TRUE(mesh->m_bAllFaded);
    EXPECT_FALSE(mesh->m_bAllOpaque);
    // A finished fade-out keeps its entry at opacity 0. Dropping it would make the instance count
    // as opaque again while it is still near the line of sight.
    Frame(1000.0f); // held at the end
    EXPECT_EQ(C2MeshFaderManager::GetOpacity(mesh.get(), 0), 0.0f);

    at = At(101.0f);
    mesh->UpdateFading(&at, 1);
    EXPECT_EQ(C2MeshFaderManager::GetOpacity(mesh.get(), 0), 0.0f); // fades in from 0
    Frame(350.0f);
    EXPECT_FLOAT_EQ(C2MeshFaderManager::GetOpacity(mesh.get(), 0), 0.5f);
    Frame(350.0f);
    // A finished fade-in is the opposite case: its entry is removed, and an instance without a
    // fader counts as opaque at the next UpdateFading.
    EXPECT_FALSE(C2MeshFaderManager::HasFader(mesh.get(), 0));
    mesh->UpdateFading(&at, 1);
    EXPECT_TRUE(mesh->m_bAllOpaque);

    // A fade-out reversed part way restarts as a fade-in from 0.
    at = At(10.0f);
    mesh->UpdateFading(&at, 1);
    // 150 ms brings the fade-out to 0.5. Turning it round then makes the opacity jump to 0 instead
    // of climbing on from 0.5.
    Frame(150.0f);
    at = At(200.0f);
    mesh->UpdateFading(&at, 1);
    EXPECT_EQ(C2MeshFaderManager::GetOpacity(mesh.get(), 0), 0.0f);

    // Deleting the mesh erases its entries: a new mesh at the same address inherits nothing.
    const C2Mesh* address = mesh.get();
    mesh.reset();
    EXPECT_FALSE(C2MeshFaderManager::HasFader(address, 0));
}

// Without m_bFades, UpdateFading sets m_bAllOpaque but leaves m_bAllFaded as it found it, so both
// flags can be true at once. Code that reads m_bAllFaded must therefore not take it as the
// opposite of m_bAllOpaque. The instance stands right on the line of sight, where a fading mesh
// would have started a fader.
TEST_F(C2MeshLightMapFadingTest, AMeshThatDoesNotFadeKeepsItsResults)
{
    C2Mesh mesh;
    mesh.m_bAllOpaque = false;
    mesh.m_bAllFaded = true;
    D3DXMATRIX at = At(0.0f);
    mesh.UpdateFading(&at, 1);
    EXPECT_TRUE(mesh.m_bAllOpaque);
    EXPECT_TRUE(mesh.m_bAllFaded);
    EXPECT_FALSE(C2MeshFaderManager::HasFader(&mesh, 0));
}

TEST_F(C2MeshLightMapFadingTest, OcclusionMeshesDrawThroughTheCurvePass)
{
    // A "CURVE" technique in the effect group, with the transform the draw uploads.
    DeclareCurvePass();
    const CDevice::STechnique* technique = device->FindTechnique(1, HashName(u"CURVE"));
    ASSERT_NE(technique, nullptr);

    // Starts from a culling mode other than the one BeginDraw sets, so the check below proves that
    // BeginDraw changed it.
    D3D()->SetRenderState(platform::D3DRS_CULLMODE, platform::D3DCULL_CW);
    SOcclusionMesh::BeginDraw();
    EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_CULLMODE), platform::D3DCULL_NONE);
    EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_FILLMODE), platform::D3DFILL_SOLID);
    EXPECT_EQ(device->GetPrimitiveType(), platform::D3DPT_TRIANGLELIST);
    // BeginDraw binds the declaration of the technique's position-only variant, which matches the
    // bare positions an occlusion mesh stores.
    EXPECT_EQ(D3D()->GetState().declaration.Get(), technique->m_variants[VITX_P3].m_declaration.Get());

    SMeshSpec spec;
    spec.vertexType = 1;
    spec.occlusion.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    spec.occlusion.indices = {0, 1, 2};
    C2Archive out;
    WriteMesh(out, spec);
    C2Archive in;
    ReopenForLoad(out, in);
    C2Mesh mesh;
    ASSERT_TRUE(mesh.Serialize(in));
    SOcclusionMesh& occlusion = mesh.m_OcclusionMesh;
    D3DXMATRIX world;
    D3DXMatrixTranslation(&world, 100, 0, 0);
    // Moves the positions themselves into world space and sets m_bPreTransformed. From then on
    // Draw has to use the identity, since applying the world matrix again would move the mesh by
    // 200 instead of 100.
    occlusion.TransformToWorld(world);
    EXPECT_TRUE(occlusion.m_bPreTransformed);
    occlusion.BindBuffers();
    // The record is cleared after binding, so the counts below cover the Draw calls alone.
    D3D()->ClearCallRecord();
    occlusion.Draw(world);
    const uint64_t uploads = Count(D3DCall::SetVertexShaderConstantF);
    EXPECT_GT(uploads, 0u);
    occlusion.Draw(world);
    EXPECT_EQ(Count(D3DCall::SetVertexShaderConstantF), uploads); // the identity is uploaded once
    EXPECT_EQ(Count(D3DCall::DrawIndexedPrimitive), 2u);

    // Without both buffers nothing is drawn.
    SOcclusionMesh empty;
    // The flag is set as it would be on a mesh ready to draw, which leaves the missing buffers as
    // the reason for drawing nothing.
    empty.m_bPreTransformed = true;
    empty.Draw(world);
    EXPECT_EQ(Count(D3DCall::DrawIndexedPrimitive), 2u);
}

TEST_F(C2MeshLightMapFadingTest, LightMapTexturesLoadFromTheLevelFolder)
{
    SGFXTextureDesc desc;
    desc.Width = 4;
    desc.Height = 4;
    desc.BindFlags = GFXBIND_SHADER_RESOURCE;
    // 4 x 4 pixels of 4 bytes make 64 bytes, in rows of 16, the pitch given below.
    std::vector<uint8_t> pixels(64, 0x40);
    SGFXSubresourceData initial{pixels.data(), 16};
    CGFXTexture2D* picture = nullptr;
    ASSERT_EQ(device->CreateTexture2D(&desc, &initial, &picture), platform::D3D_OK);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(device->SaveTextureToMemory(picture, platform::D3DXIFF_DDS, bytes), platform::D3D_OK);
    delete picture;
    shaders.Folder().WriteFile("level/rgb.dds", std::string(bytes.begin(), bytes.end()));
    const C2String saved = GetLevelDataBasePath();
    // Lightmap names in a record are relative to this base path, which is a global handed out by
    // reference. The old value is kept in saved and put back in the last line. The trailing
    // separator belongs to the path, as the name is appended to it.
    GetLevelDataBasePath() = shaders.Folder().GamePath(u"level\\");

    SMeshSpec spec;
    spec.vertexType = 1;
    spec.lightMapRGB = u"rgb.dds";
    spec.lightMapASX = u"missing.dds";
    C2Archive out;
    WriteMesh(out, spec);
    C2Archive in;
    ReopenForLoad(out, in);
    C2Mesh mesh;
    ASSERT_TRUE(mesh.Serialize(in));
    EXPECT_NE(mesh.m_pLightMapRGB, nullptr);
    EXPECT_EQ(mesh.m_pLightMapASX, nullptr); // a missing file leaves its texture null; the load goes on
    mesh.Clear();
    EXPECT_EQ(mesh.m_pLightMapRGB, nullptr); // forgotten, not released: the cache keeps it
    GetLevelDataBasePath() = saved;
}
