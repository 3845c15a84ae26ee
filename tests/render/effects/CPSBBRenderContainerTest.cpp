// The billboard render container: grids, staging, the order of the groups,
// batching into instanced draws and what a pass draws, on the recording
// back-end with the project's shaders (built once for the suite).
#include "render/effects/CPSBBRenderContainer.h"

#include "foundation/HashName.h"
#include "platform/D3D9RecordingBackend.h"
#include "render/device/d3d/CDevice.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/VertexTypes.h"
#include "render/device/shaders/C2QZSDDataIO.h"
#include "tests/render/device/ShaderTestData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace platform;

namespace
{

// Gives each test a fresh device, container and texture, while the shaders are shared by the
// suite. A test stages groups, adjusts them, runs Frame, and then inspects the draw calls or the
// recorded device calls.
class CPSBBRenderContainerTest : public ::testing::Test
{
protected:
    // GoogleTest runs this before the first SetUp, so the shaders are in place before any device
    // is created.
    static void SetUpTestSuite() { s_shaders = new ScopedShaderBase(); }
    static void TearDownTestSuite()
    {
        delete s_shaders;
        s_shaders = nullptr;
    }
    void SetUp() override
    {
        // The window is a made-up non-null pointer, since the recording back-end shows nothing on
        // screen.
        device = std::make_unique<CDevice>(reinterpret_cast<Window*>(uintptr_t{1}), nullptr, C2Size(64, 32), true,
                                           false);
        ASSERT_NE(device->GetD3D(), nullptr);
        container = std::make_unique<CPSBBRenderContainer>();
        SGFXTextureDesc desc;
        desc.Width = desc.Height = 1;
        desc.BindFlags = GFXBIND_SHADER_RESOURCE;
        CGFXTexture2D* made = nullptr;
        ASSERT_EQ(device->CreateTexture2D(&desc, nullptr, &made), D3D_OK);
        // CreateTexture2D hands out a raw pointer, and the fixture takes ownership of it here.
        texture.reset(made);
    }
    void TearDown() override
    {
        // The container and the texture hold resources made through the device, so both must go
        // before it.
        container.reset();
        texture.reset();
        device.reset();
    }

    // A group of `count` staged records whose positions carry their group's
    // number, so that copies can be traced.
    SBBRenderGroup* Stage(int32_t count, float tag, uint32_t renderGroup = 0)
    {
        // The group is handed to the container by AddGroup and no test deletes it. The returned
        // pointer lets a test change sort key, depth or mode, which must happen before Frame.
        auto* group = new SBBRenderGroup();
        int32_t first = 0;
        // The records are filled at once, before another allocation can make the staging memory
        // grow and move.
        SBBParticleVertex* records = container->AllocateVertices(static_cast<uint32_t>(count), first);
        for (int32_t k = 0; k < count; ++k)
        {
            records[k] = SBBParticleVertex{};
            records[k].vPosition = D3DXVECTOR3(tag, static_cast<float>(k), 0.0f);
            // A marker that is no valid slot number, so a record whose slot was not written during
            // the copy stands out.
            records[k].anSlot[0] = 0xEE;
        }
        // At this point nFirst counts within the staging memory. BuildDrawCalls changes it to the
        // position in the instance buffer, which the tests rely on when they read records back.
        group->nFirst = first;
        group->nCount = count;
        group->nRenderGroup = renderGroup;
        group->pTexture = texture.get();
        container->AddGroup(group);
        return group;
    }
    void Frame()
    {
        // Sorting has to come first, because batching joins groups that are neighbours in the
        // sorted order.
        container->Sort();
        container->BuildDrawCalls();
    }
    // The instance buffer's records as they were copied.
    std::vector<SBBParticleVertex> Copied()
    {
        CGFXVertexBuffer* buffer = container->GetCurrentInstanceBuffer();
        void* data = nullptr;
        // This is the size of the whole buffer, which can exceed what the frame copied, so tests
        // index it through the groups. Something must have been staged before, as the buffer is
        // null until then.
        const uint32_t bytes = buffer->GetDesc().ByteWidth;
        EXPECT_EQ(buffer->Lock(&data, bytes), D3D_OK);
        std::vector<SBBParticleVertex> out(bytes / sizeof(SBBParticleVertex));
        std::memcpy(out.data(), data, out.size() * sizeof(SBBParticleVertex));
        buffer->Unlock();
        return out;
    }
    std::vector<D3DCallRecord> Calls(D3DCall call) const
    {
        std::vector<D3DCallRecord> out;
        // The matches keep the order in which they were issued, so tests can compare sequences and
        // look at the last call.
        for (const D3DCallRecord& record : device->GetD3D()->GetCallRecord())
            if (record.call == call)
                out.push_back(record);
        return out;
    }
    std::vector<uint32_t> RenderStates(uint32_t state) const
    {
        std::vector<uint32_t> out;
        // For SetRenderState, a is the state and b its new value, so the result is the history of
        // one state.
        for (const D3DCallRecord& record : Calls(D3DCall::SetRenderState))
            if (record.a == state)
                out.push_back(record.b);
        return out;
    }

    // Static, as it outlives the fixture object that GoogleTest makes for each test.
    static ScopedShaderBase* s_shaders;
    std::unique_ptr<CDevice> device;
    std::unique_ptr<CPSBBRenderContainer> container;
    std::unique_ptr<CGFXTexture2D> texture;
};

ScopedShaderBase* CPSBBRenderContainerTest::s_shaders = nullptr;

} // namespace

TEST_F(CPSBBRenderContainerTest, GridOfLevelTwo)
{
    A2Array<float> vertices;
    A2Array<uint32_t> indices;
    // Four tiles a side need 5 * 5 = 25 vertices of three floats and 4 * 4 * 2 = 32 triangles of
    // three indices.
    CPSBBRenderContainer::MakeGrid(4, vertices, indices);
    EXPECT_EQ(vertices.GetCount(), 25 * 3);
    EXPECT_EQ(indices.GetCount(), 32 * 3);
    // The two triangles of the first tile. A row holds five vertices, so vertex 5 is the neighbour
    // of 0 in the next row, and both triangles share the edge from 1 to 5.
    const uint32_t cell[6] = {0, 1, 5, 1, 6, 5};
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(indices[i], cell[i]) << i;
    // Vertex (k, l) = (1, 2) is number 7, at (2k/n - 1, 2l/n - 1).
    EXPECT_FLOAT_EQ(vertices[7 * 3], -0.5f);
    // Number 7 is 1 * 5 + 2, which gives 2 * 1 / 4 - 1 = -0.5 and then 2 * 2 / 4 - 1 = 0.
    EXPECT_FLOAT_EQ(vertices[7 * 3 + 1], 0.0f);
    ASSERT_TRUE(container->HasGrids());
    // Level n has 2^n tiles a side: 4 at level 2 and 32 at level 5. A vertex takes 12 bytes, and
    // so does a triangle of 32-bit indices.
    const CPSBBRenderContainer::SGrid& grid = container->GetGrid(2);
    EXPECT_EQ(grid.nVertexCount, 25u);
    EXPECT_EQ(grid.nTriangleCount, 32u);
    EXPECT_EQ(grid.pVertexBuffer->GetDesc().ByteWidth, 25u * 12u);
    EXPECT_EQ(grid.pIndexBuffer->GetDesc().ByteWidth, 32u * 12u);
    EXPECT_EQ(container->GetGrid(5).nTiles, 32u);
}

TEST_F(CPSBBRenderContainerTest, ElevenCompatibleGroupsMakeCallsOfTenAndOne)
{
    container->BeginFrame();
    for (int32_t i = 0; i < 11; ++i)
        Stage(2, static_cast<float>(i));
    Frame();
    const A2Array<CPSBBRenderContainer::SDrawCallGroups>& calls = container->GetDrawCalls();
    ASSERT_EQ(calls.GetCount(), 2);
    // A draw call holds at most ten groups, so the eleventh opens a new one although it is
    // compatible. Ten groups of two records make the total of 20.
    EXPECT_EQ(calls[0].nCount, 10u);
    EXPECT_EQ(calls[0].nTotal, 20);
    EXPECT_EQ(calls[1].nCount, 1u);
    EXPECT_EQ(calls[1].nTotal, 2);
    // Each call's records are contiguous in group order, each carrying its slot.
    const std::vector<SBBParticleVertex> copied = Copied();
    for (const CPSBBRenderContainer::SDrawCallGroups& call : {calls[0], calls[1]})
        for (uint32_t j = 0; j < call.nCount; ++j)
        {
            const SBBRenderGroup& group = *call.apGroups[j];
            for (int32_t k = 0; k < group.nCount; ++k)
            {
                // Adding k to the group's new nFirst reaches its records in the instance buffer,
                // where y still carries the k given when staging.
                const SBBParticleVertex& record = copied[static_cast<size_t>(group.nFirst + k)];
                // The slot is the group's index within its own call, so it starts at 0 again in
                // the second call.
                EXPECT_EQ(record.anSlot[0], j);
                EXPECT_EQ(record.anSlot[1] | record.anSlot[2] | record.anSlot[3], 0);
                EXPECT_FLOAT_EQ(record.vPosition.y, static_cast<float>(k));
            }
        }
    // Both calls share one instance buffer, so the second starts behind the 10 * 2 records of the
    // first.
    EXPECT_EQ(calls[1].apGroups[0]->nFirst, 20);
}

TEST_F(CPSBBRenderContainerTest, GridAndDepthDoNotSplitACallTheFirstGroupsAreUsed)
{
    container->BeginFrame();
    SBBRenderGroup* a = Stage(1, 0);
    SBBRenderGroup* b = Stage(1, 1);
    // The higher key puts a first, so its grid level and depth test apply to the whole call, and
    // those of b are ignored.
    a->nSortKey = 2;
    a->nGridLevel = 3;
    a->nDepthTest = 0;
    b->nSortKey = 1;
    b->nGridLevel = 0;
    b->nDepthTest = 1;
    Frame();
    ASSERT_EQ(container->GetDrawCalls().GetCount(), 1);
    // The record is cleared so that it holds only what Render issues.
    device->GetD3D()->ClearCallRecord();
    container->Render(0);
    const std::vector<D3DCallRecord> draws = Calls(D3DCall::DrawIndexedPrimitive);
    ASSERT_EQ(draws.size(), 1u);
    // Field c is the triangle count of a single grid, not multiplied by the number of particles.
    // Level 3 has 8 tiles a side.
    EXPECT_EQ(draws[0].c, 2u * 8u * 8u); // triangles of grid level 3
    EXPECT_EQ(draws[0].object, container->GetGrid(3).pIndexBuffer->GetBuffer());
    // One entry shows that the state was set once for the call, with the 0 of a. The 1 of b never
    // appears.
    EXPECT_EQ(RenderStates(D3DRS_ZENABLE), std::vector<uint32_t>{0});
    EXPECT_EQ(RenderStates(D3DRS_ZWRITEENABLE), std::vector<uint32_t>{0});
    // Instancing over both groups' particles, then reset.
    const std::vector<D3DCallRecord> freq = Calls(D3DCall::SetStreamSourceFreq);
    ASSERT_GE(freq.size(), 2u);
    // The grid stream repeats for two instances, and the particle stream advances one record per
    // instance. The last frequency must return to 1, or later draws would stay instanced.
    EXPECT_EQ(freq[0].b, D3DSTREAMSOURCE_INDEXEDDATA | 2u);
    EXPECT_EQ(freq[1].b, D3DSTREAMSOURCE_INSTANCEDATA | 1u);
    EXPECT_EQ(freq.back().b, 1u);
}

TEST_F(CPSBBRenderContainerTest, OrderByRenderGroupThenFartherThenHigherKeyUnsigned)
{
    container->BeginFrame();
    SBBRenderGroup* low = Stage(1, 0);
    SBBRenderGroup* high = Stage(1, 1);
    SBBRenderGroup* nearer = Stage(1, 2);
    SBBRenderGroup* later = Stage(1, 3, 1);
    low->nSortKey = 1;
    // As a signed number this key is negative and would sort behind 1. Read as unsigned it is the
    // larger, so high comes first.
    high->nSortKey = static_cast<int32_t>(0x80000000u);
    // A greater _43 counts as farther and is drawn earlier. The value -5 puts this group behind
    // low and high despite its largest possible key.
    nearer->mWorldView._43 = -5.0f;
    nearer->nSortKey = static_cast<int32_t>(0xFFFFFFFFu);
    // This is the farthest group and still comes last, because the render group is compared before
    // the distance.
    later->mWorldView._43 = 100.0f;
    SBBRenderGroup* broken = Stage(1, 4);
    // NaN compares false with every number, which would leave the sort without a consistent order,
    // so it needs a fixed place.
    broken->mWorldView._43 = std::nanf(""); // drawn as the nearest of its render group
    container->Sort();
    ASSERT_EQ(container->GetCount(), 5);
    EXPECT_EQ((*container)[0], high);
    EXPECT_EQ((*container)[1], low);
    EXPECT_EQ((*container)[2], nearer);
    EXPECT_EQ((*container)[3], broken);
    EXPECT_EQ((*container)[4], later);
}

TEST_F(CPSBBRenderContainerTest, APassDrawsOnlyItsRenderGroup)
{
    container->BeginFrame();
    Stage(3, 0, 1);
    Frame();
    for (int32_t pass : {0, 2})
    {
        // Render only reads the finished draw calls, so one Frame serves several passes. The
        // record is cleared before each to count that pass alone.
        device->GetD3D()->ClearCallRecord();
        container->Render(pass);
        EXPECT_TRUE(Calls(D3DCall::DrawIndexedPrimitive).empty()) << pass;
    }
    device->GetD3D()->ClearCallRecord();
    container->Render(1);
    EXPECT_EQ(Calls(D3DCall::DrawIndexedPrimitive).size(), 1u);
}

TEST_F(CPSBBRenderContainerTest, ModesOutsideTheTableDrawWithTheSimpleTechnique)
{
    // Mode 0 is the plain technique itself, while 16, 17 and 99 fall back to it. Mode 34 below is
    // valid, so the unused numbers include a gap inside the table.
    for (uint32_t mode : {0u, 16u, 17u, 99u})
        EXPECT_STREQ(CPSBBRenderContainer::GetTechniqueName(mode), "BBParticle") << mode;
    EXPECT_STREQ(CPSBBRenderContainer::GetTechniqueName(34), "BBParticle_Soft_Distort_FixedTransformed");
    container->BeginFrame();
    for (uint32_t mode : {16u, 17u, 99u})
    {
        // The modes share a technique but still differ as values, and that keeps the groups apart:
        // three groups make three calls.
        Stage(1, 0)->nBillboardMode = mode;
    }
    Frame();
    ASSERT_EQ(container->GetDrawCalls().GetCount(), 3);
    device->GetD3D()->ClearCallRecord();
    container->Render(0);
    EXPECT_EQ(Calls(D3DCall::DrawIndexedPrimitive).size(), 3u);
}

TEST_F(CPSBBRenderContainerTest, BlendKindsAndAnUnknownKindKeepsThePreviousFactors)
{
    container->BeginFrame();
    const uint32_t kinds[4] = {1, 3, 2, 0};
    float depth = 4.0f;
    for (uint32_t kind : kinds)
    {
        SBBRenderGroup* group = Stage(1, 0);
        group->nBlendKind = kind;
        // Depths 4, 3, 2 and 1 run from farthest to nearest, so the groups are drawn in the order
        // 1, 3, 2, 0.
        group->mWorldView._43 = depth--; // keeps the order of the table
    }
    Frame();
    device->GetD3D()->ClearCallRecord();
    container->Render(0);
    // Three values for four draws: kind 0 sets no factors, so the last draw keeps those of kind 2.
    // Read in order, the two lists give the pairs for kinds 1, 3 and 2.
    EXPECT_EQ(RenderStates(D3DRS_SRCBLEND),
              (std::vector<uint32_t>{D3DBLEND_SRCALPHA, D3DBLEND_DESTCOLOR, D3DBLEND_SRCALPHA}));
    EXPECT_EQ(RenderStates(D3DRS_DESTBLEND), (std::vector<uint32_t>{D3DBLEND_ONE, D3DBLEND_ZERO, D3DBLEND_INVSRCALPHA}));
    EXPECT_EQ(Calls(D3DCall::DrawIndexedPrimitive).size(), 4u);
}

TEST_F(CPSBBRenderContainerTest, InstanceBuffersRotateAndNeverShrink)
{
    const int32_t frames[3] = {300, 100, 300};
    for (int32_t i = 0; i < 3; ++i)
    {
        // Clear drops the groups of the previous frame, which would otherwise be staged and
        // counted again.
        container->Clear();
        container->BeginFrame();
        Stage(frames[i], 0);
        Frame();
        // Each frame moves on to the next of three buffers. A buffer is sized by its own first
        // use, at 100 bytes a record, so the second holds 100 records although the first holds
        // 300.
        EXPECT_EQ(container->GetCurrentInstanceBuffer(), container->GetInstanceBuffer(i));
        EXPECT_EQ(container->GetCurrentInstanceBuffer()->GetDesc().ByteWidth,
                  static_cast<uint32_t>(frames[i]) * 100u);
    }
    // The fourth frame takes the first buffer again: 300 records fit, a smaller frame keeps it.
    CGFXVertexBuffer* first = container->GetInstanceBuffer(0);
    container->Clear();
    container->BeginFrame();
    Stage(50, 0);
    Frame();
    EXPECT_EQ(container->GetCurrentInstanceBuffer(), first);
    // The 50 records need only 5000 bytes, but the buffer keeps its 30000.
    EXPECT_EQ(first->GetDesc().ByteWidth, 300u * 100u);
    // Staging grew by doubling and was kept.
    EXPECT_GE(container->GetStagingCapacity(), 300u);

    // An empty frame after these takes the second buffer, draws nothing and
    // leaves every buffer as large as it was.
    CGFXVertexBuffer* second = container->GetInstanceBuffer(1);
    container->Clear();
    container->BeginFrame();
    // Even without groups the rotation moves on, so the choice of buffer depends on the number of
    // frames and not on their content.
    Frame();
    EXPECT_EQ(container->GetCurrentInstanceBuffer(), second);
    EXPECT_TRUE(container->GetDrawCalls().IsEmpty());
    device->GetD3D()->ClearCallRecord();
    for (int32_t pass : {0, 1, 2})
        container->Render(pass);
    EXPECT_TRUE(Calls(D3DCall::DrawIndexedPrimitive).empty());
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(container->GetInstanceBuffer(i)->GetDesc().ByteWidth, static_cast<uint32_t>(frames[i]) * 100u)
            << i;
}

TEST_F(CPSBBRenderContainerTest, NothingStagedDrawsNothing)
{
    container->BeginFrame();
    Frame();
    // No buffer is created until a frame has records. Render then issues no device call at all,
    // not even a state change.
    EXPECT_EQ(container->GetCurrentInstanceBuffer(), nullptr);
    EXPECT_TRUE(container->GetDrawCalls().IsEmpty());
    device->GetD3D()->ClearCallRecord();
    container->Render(0);
    EXPECT_TRUE(device->GetD3D()->GetCallRecord().empty());
    // The -1 shows that the output is written even for a count of zero, where the returned pointer
    // is null and the first index 0.
    int32_t first = -1;
    EXPECT_EQ(container->AllocateVertices(0, first), nullptr);
    EXPECT_EQ(first, 0);
}

TEST_F(CPSBBRenderContainerTest, ACallWhoseTechniqueIsMissingIsSkipped)
{
    // The project's shaders hold every billboard technique: a shader set whose particle group holds
    // "BBParticle" alone stands for one that lacks the others.
    ScopedShaderBase onlyPlain;
    {
        // The inner braces end the descriptor's life before ReloadShaders runs, so the reload does
        // not meet a file still being written.
        C2QZSDDataIO descriptor(onlyPlain.ShaderRoot() + u"Particles.QZSD", false);
        // The key ties the pass to its technique, so both calls must use the same hash of the
        // name.
        const uint32_t key = HashName(u"BBParticle");
        descriptor.AddTechnique(u"BBParticle", key);
        descriptor.AddPass(key, VITX_P3_BBPARTICLE, u"", u"", A2Array<SShaderParameterDesc>());
    }
    // The device was created in SetUp with the suite's shaders, so it must reload to see the
    // reduced set.
    device->ReloadShaders();
    container->BeginFrame();
    Stage(1, 0)->nBillboardMode = 1; // "BBParticle_Soft" is not in that set
    Stage(1, 1)->nBillboardMode = 0;
    (*container)[1]->mWorldView._43 = -1.0f;
    // The second group was moved back to -1, so the call without a technique comes first and the
    // plain one has to draw after it.
    Frame();
    ASSERT_EQ(container->GetDrawCalls().GetCount(), 2);
    device->GetD3D()->ClearCallRecord();
    container->Render(0);
    const std::vector<D3DCallRecord> draws = Calls(D3DCall::DrawIndexedPrimitive);
    // Both calls remain in the list, as the count of 2 shows. The missing technique is noticed
    // only in Render, which skips that call and goes on.
    EXPECT_EQ(draws.size(), 1u);
    // Instancing is reset after the skipped call too.
    EXPECT_EQ(Calls(D3DCall::SetStreamSourceFreq).back().b, 1u);
}
