// The terrain's decal sets: the decal pass on the recording device, the list
// emptied with the terrain, and the force grid's texture. One device serves
// the whole suite (device creation is the dear part of these tests).
#include "render/deferred/SDecalSet.h"

#include "platform/D3D9RecordingBackend.h"
#include "render/device/core/RenderCoreShared.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/environment/C2Terrain.h"
#include "render/environment/WeatherRecords.h"
#include "render/models/mesh/MeshBuffers.h"
#include "tests/render/device/ShaderTestData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
// Shares one device among the tests of the suite, so whatever a test sets on the device stays for
// the next one. Just the shared render values are put back after each test, and a test must set
// the device states it compares.
class TerrainDecalsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        shaders = new ScopedShaderBase();
        // The window pointer is merely a nonzero number, so nothing may dereference it. The shader
        // data comes before the device and goes after it, as the teardown mirrors.
        device = new CDevice(reinterpret_cast<platform::Window*>(uintptr_t{1}), nullptr, C2Size(64, 32), true, false);
    }
    static void TearDownTestSuite()
    {
        delete device;
        device = nullptr;
        delete shaders;
        shaders = nullptr;
    }
    void SetUp() override
    {
        ASSERT_NE(device->GetD3D(), nullptr);
        // A copy of the whole struct, so a test may change any of its values, such as the render
        // stage, without undoing it.
        saved = RenderShared();
    }
    void TearDown() override { RenderShared() = saved; }

    static platform::D3D9Device* D3D() { return device->GetD3D(); }
    static uint64_t Count(platform::D3DCall call) { return D3D()->CountCalls(call); }
    static uint32_t State(platform::D3DRENDERSTATETYPE state) { return D3D()->GetRenderState(state); }

    // A set of one triangle with both buffers, or with none.
    static SDecalSet* DecalSet(bool buffers)
    {
        // The caller receives ownership: a set has to end up in a list that is emptied with
        // DeleteAll, or in a terrain.
        auto* set = new SDecalSet();
        if (buffers)
        {
            // The vertex content does not matter, since the tests look at states and counts and no
            // decal gets drawn.
            const uint8_t vertices[3 * SDecalSet::kVertexSize] = {};
            const uint16_t indices[3] = {0, 1, 2};
            set->VertexBuffer = CreateMeshVertexBuffer(vertices, sizeof vertices, SDecalSet::kVertexSize);
            set->IndexBuffer = CreateMeshIndexBuffer(indices, sizeof indices, false);
        }
        return set;
    }

    static ScopedShaderBase* shaders;
    static CDevice* device;
    S2RenderCoreShared saved;
};

ScopedShaderBase* TerrainDecalsTest::shaders = nullptr;
CDevice* TerrainDecalsTest::device = nullptr;

TEST_F(TerrainDecalsTest, ThePassDrawsOnlyInTheGBufferStageAndRestoresTheColourMasks)
{
    A2Array<SDecalSet*> sets;
    sets.Add(DecalSet(true));
    sets.Add(DecalSet(false)); // no buffers: stays listed, skipped
    ASSERT_NE(sets[0]->VertexBuffer, nullptr);

    RenderShared().nRenderStage = RENDER_STAGE_SHADOW;
    // Starts from 1 so that the 0 expected later must come from the pass. It is set before the
    // counter is read, or this call itself would count as a change.
    D3D()->SetRenderState(platform::D3DRS_ZWRITEENABLE, 1);
    const uint64_t statesBefore = Count(platform::D3DCall::SetRenderState);
    RenderTerrainDecals(sets);
    EXPECT_EQ(Count(platform::D3DCall::SetRenderState), statesBefore) << "another stage changes no state";

    RenderShared().nRenderStage = RENDER_STAGE_DEFERRED;
    const uint64_t drawsBefore = Count(platform::D3DCall::DrawIndexedPrimitive);
    RenderTerrainDecals(sets);
    // The depth, blend and cull states stay as the pass set them. Only the colour masks are put
    // back, so later drawing must set its own states.
    EXPECT_EQ(State(platform::D3DRS_ZWRITEENABLE), 0u);
    EXPECT_EQ(State(platform::D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(State(platform::D3DRS_SRCBLEND), static_cast<uint32_t>(platform::D3DBLEND_SRCALPHA));
    EXPECT_EQ(State(platform::D3DRS_DESTBLEND), static_cast<uint32_t>(platform::D3DBLEND_INVSRCALPHA));
    EXPECT_EQ(State(platform::D3DRS_CULLMODE), platform::D3DCULL_CCW);
    EXPECT_FALSE(device->IsAlphaTestOn());
    // 15 is the sum of the red, green, blue and alpha bits, 1 + 2 + 4 + 8, so the four render
    // targets accept all channels again.
    for (platform::D3DRENDERSTATETYPE mask : {platform::D3DRS_COLORWRITEENABLE, platform::D3DRS_COLORWRITEENABLE1,
                                             platform::D3DRS_COLORWRITEENABLE2, platform::D3DRS_COLORWRITEENABLE3})
        EXPECT_EQ(State(mask), 15u) << "restored after the pass";
    // The decal technique's group is never loaded: the pass is tried and draws nothing.
    EXPECT_EQ(Count(platform::D3DCall::DrawIndexedPrimitive), drawsBefore);
    // The pass leaves the sets in the list and does not free them, so the test has to delete them
    // itself.
    sets.DeleteAll();

    // The terrain owns its sets: clearing deletes them (ASan sees a leak otherwise).
    C2Terrain terrain;
    terrain.GetDecalSets().Add(DecalSet(true));
    terrain.GetDecalSets().Add(DecalSet(false));
    // One set has buffers and the other has none, so clearing must also cope with null buffers.
    terrain.Clear();
    EXPECT_TRUE(terrain.GetDecalSets().IsEmpty());
    terrain.GetDecalSets().Add(DecalSet(true)); // the destructor deletes what is left
}

TEST_F(TerrainDecalsTest, TheForceGridUploadsItsForcesIntoItsTexture)
{
    S2ForceGrid grid;
    ASSERT_NE(grid.GetTexture(), nullptr);
    auto* texture = static_cast<CGFXTexture2D*>(grid.GetTexture());
    EXPECT_EQ(texture->GetDesc().Width, 128u);
    EXPECT_EQ(texture->GetDesc().Format, static_cast<uint32_t>(platform::D3DFMT_A32B32G32R32F));
    // The forces are stored row by row, 128 to a row, so this is column 5 of row 7. Unequal
    // coordinates would expose swapped axes.
    grid.Forces[5 + 7 * 128] = D3DXVECTOR4(1.0f, 2.0f, 3.0f, 4.0f);
    grid.Upload();
    // Read through the device texture without the discard flag, which would drop what the upload wrote.
    platform::D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->GetTexture()->LockRect(0, &locked, nullptr, 0), platform::D3D_OK);
    ASSERT_NE(locked.pBits, nullptr);
    // A locked row may be longer than its texels, so the pitch decides where row 7 begins. With
    // tight rows of 128 x 16 = 2048 bytes the texel lies at 7 x 2048 + 5 x 16 = 14416.
    const size_t stride = locked.Pitch > 0 ? static_cast<size_t>(locked.Pitch) : 128 * sizeof(D3DXVECTOR4);
    D3DXVECTOR4 texel;
    std::memcpy(&texel, static_cast<const uint8_t*>(locked.pBits) + 7 * stride + 5 * sizeof(D3DXVECTOR4), sizeof texel);
    texture->GetTexture()->UnlockRect(0);
    EXPECT_EQ(texel, D3DXVECTOR4(1.0f, 2.0f, 3.0f, 4.0f));
}
} // namespace

TEST_F(TerrainDecalsTest, AnEmptyListAndAnyMaterialTypeTakeTheSamePass)
{
    RenderShared().nRenderStage = RENDER_STAGE_DEFERRED;
    struct Case
    {
        int32_t sets;
        int32_t materialType;
    };
    // Filled by the second case and compared in the third, so the order of the cases matters.
    uint64_t typeNineStates = 0;
    for (const Case& c : {Case{0, 9}, Case{1, 9}, Case{1, 5}})
    {
        A2Array<SDecalSet*> sets;
        for (int32_t i = 0; i < c.sets; ++i)
        {
            sets.Add(DecalSet(true));
            sets[i]->MaterialType = c.materialType;
        }
        // The masks start at 3, not at 15. Reading 15 afterwards shows that the pass writes the
        // full mask and does not bring back the value it found. These calls come before the
        // counter is read and so are not counted.
        for (platform::D3DRENDERSTATETYPE mask :
             {platform::D3DRS_COLORWRITEENABLE, platform::D3DRS_COLORWRITEENABLE1, platform::D3DRS_COLORWRITEENABLE2})
            D3D()->SetRenderState(mask, 3);
        const uint64_t statesBefore = Count(platform::D3DCall::SetRenderState);
        const uint64_t drawsBefore = Count(platform::D3DCall::DrawIndexedPrimitive);
        RenderTerrainDecals(sets);
        const uint64_t states = Count(platform::D3DCall::SetRenderState) - statesBefore;
        // Even an empty list runs the state changes, so the states after the pass do not depend on
        // whether a terrain has decals.
        EXPECT_GT(states, 0u) << c.sets;
        EXPECT_EQ(State(platform::D3DRS_ZWRITEENABLE), 0u) << c.sets;
        for (platform::D3DRENDERSTATETYPE mask :
             {platform::D3DRS_COLORWRITEENABLE, platform::D3DRS_COLORWRITEENABLE1, platform::D3DRS_COLORWRITEENABLE2})
            EXPECT_EQ(State(mask), 15u) << c.sets;
        EXPECT_EQ(Count(platform::D3DCall::DrawIndexedPrimitive), drawsBefore) << c.sets;
        // The stored type is not read: a set of type 5 takes the very pass of type 9.
        if (c.sets == 1 && c.materialType == 9)
            typeNineStates = states;
        if (c.materialType == 5)
        {
            // An equal number of state calls stands for the same path through the pass.
            EXPECT_EQ(states, typeNineStates);
        }
        sets.DeleteAll();
    }
}
