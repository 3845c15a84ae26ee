/*
 * Checks the G-buffer's render targets and full-screen passes by running them on a recording
 * Direct3D device and reading back the calls it logged. One fixture drives a whole render core
 * with a chosen set of pass techniques loaded; the other makes a bare device of a given size and
 * builds a buffer directly on it. Helpers replay the call record in order, carrying the last
 * shader, target or stencil value forward, because a draw record says nothing about the state it
 * ran under. Tests therefore clear the record just before the step they examine. Scene textures
 * move between slots during a frame, so tests note the texture pointers first and compare against
 * those.
 */
#include "foundation/HashName.h"
#include "render/deferred/C2GBuffer.h"
#include "render/deferred/FullScreenQuad.h"
#include "render/device/COptionParams.h"
#include "render/device/resources/CGFXResource.h"
#include "render/device/resources/S2PrimitiveMesh.h"
#include "render/frame/CGameToGraphicsInterchangeData.h"
#include "tests/render/deferred/GBufferPassFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using platform::D3DCall;

// Serves both as the set of techniques the fixture loads and as the dictionary Draws() uses to
// name a draw. A pass that is not listed here shows up with an empty name and is dropped by
// Names().
const std::vector<std::string> kGBufferPasses = {
    "PrintSceneToneCurve", "PP2_PRESENT",          "StencilColorer",       "PP2_BLURX", "PP2_BLURY", "StencilFinalPass",
    "RenderMLAAMask",      "RenderMLAADistancesA", "RenderMLAADistancesB", "RenderMLAA"};

struct SDraw
{
    std::string technique; // "" for a draw of another group
    const void* target;    // render target 0 when drawn
};

class C2GBufferTest : public RenderCoreTest
{
protected:
    void SetUp() override
    {
        RenderCoreTest::SetUp();
        // Follows the base set-up because LoadPasses goes through the device and shader set at
        // once.
        LoadPasses(kGBufferPasses);
    }
    // Can be called again in the middle of a test with a shorter list, which is how a pass is made
    // to have no technique. The reload is what makes the device's technique lookup follow the new
    // declarations.
    void LoadPasses(const std::vector<std::string>& techniques)
    {
        DeclareGBufferPassTechniques(shaders, techniques);
        device->ReloadShaders();
    }
    C2GBuffer& GBuffer() { return core->GetGBuffer(); }
    // The record holds render target views, not textures, so textures go through this before being
    // compared. A null texture gives null, which equals an unbound target; tests assert that the
    // texture exists where that could hide a failure.
    static const void* View(CGFXTexture2D* texture) { return texture ? texture->GetRenderTargetView() : nullptr; }

    // The full-screen draws since the record was cleared, named by the technique whose pixel shader they used.
    std::vector<SDraw> Draws() const
    {
        // Shader and target start as null and not as the device's real state, so anything bound
        // before the record was cleared is unknown here. A draw made before the first
        // SetPixelShader in the record comes out with an empty name.
        std::vector<SDraw> draws;
        const void* pixelShader = nullptr;
        const void* target = nullptr;
        for (const platform::D3DCallRecord& record : D3D()->GetCallRecord())
        {
            if (record.call == D3DCall::SetPixelShader)
                pixelShader = record.object;
            else if (record.call == D3DCall::SetRenderTarget && record.a == 0)
                target = record.object;
            else if (record.call == D3DCall::DrawPrimitive)
            {
                std::string name;
                // The loop has no early exit, so if two techniques shared a pixel shader the later
                // one in the list would give the name. Techniques that are not loaded are not
                // found and are passed over.
                for (const std::string& technique : kGBufferPasses)
                {
                    const CDevice::STechnique* found = device->FindTechnique(2, HashNameA(technique.c_str()));
                    if (found && pixelShader != nullptr && found->m_variants[0].m_pixelShader.Get() == pixelShader)
                        name = technique;
                }
                draws.push_back({name, target});
            }
        }
        return draws;
    }
    // Drops draws with an empty name, so expected lists need not count draws made by other parts
    // of the frame.
    static std::vector<std::string> Names(const std::vector<SDraw>& draws)
    {
        std::vector<std::string> names;
        for (const SDraw& draw : draws)
            if (!draw.technique.empty())
                names.push_back(draw.technique);
        return names;
    }
    // Starts from the options in force, so settings other than these three keep their values.
    void SetOptions(bool highShaders, bool reflections, bool antiAliasing)
    {
        COptionParams options = core->GetOptions();
        options.HighShaders = highShaders;
        options.Reflections = reflections;
        options.AntiAliasing = antiAliasing;
        core->ApplyGraphicsOptions(options);
    }
    // Reference, masks and comparison of the first `count` stencil comparisons set.
    std::vector<std::vector<uint32_t>> StencilTests(size_t count) const
    {
        // A row is taken at the moment the comparison function is set, so it holds the reference
        // and masks set before that point. Setting reference 64, both masks 192 and then EQUAL
        // gives {64, 192, 192, EQUAL}; setting just NOTEQUAL afterwards gives {64, 192, 192,
        // NOTEQUAL}, as the earlier values carry over. Values not set since the record was cleared
        // read as 0.
        std::vector<std::vector<uint32_t>> tests;
        uint32_t reference = 0, mask = 0, writeMask = 0;
        for (const platform::D3DCallRecord& record : D3D()->GetCallRecord())
        {
            if (record.call != D3DCall::SetRenderState || tests.size() == count)
                continue;
            if (record.a == platform::D3DRS_STENCILREF)
                reference = record.b;
            else if (record.a == platform::D3DRS_STENCILMASK)
                mask = record.b;
            else if (record.a == platform::D3DRS_STENCILWRITEMASK)
                writeMask = record.b;
            else if (record.a == platform::D3DRS_STENCILFUNC)
                tests.push_back({reference, mask, writeMask, record.b});
        }
        return tests;
    }
    const platform::D3DCallRecord* FindClear(const void* target) const
    {
        // The result is a copy in one static slot, so it outlives a cleared record but is
        // overwritten by the next successful call. Finish reading one result before asking for
        // another. If a target was cleared several times, the first clear is returned.
        static platform::D3DCallRecord found;
        for (const platform::D3DCallRecord& record : D3D()->GetCallRecord())
            if (record.call == D3DCall::Clear && record.object == target)
            {
                found = record;
                return &found;
            }
        return nullptr;
    }
    CDevice::CShaderParam* Param4(const char* name) const { return device->GetShaderParam(name); }
};

// A missing texture or surface reads as size 0, so a failed creation shows as a wrong size in the
// expectation and not as a crash. The other size helpers do the same.
uint32_t Width(CGFXTexture2D* texture)
{
    return texture && texture->GetTexture() ? texture->GetTexture()->GetWidth() : 0;
}
uint32_t Width(CGFXDepthStencil* surface)
{
    return surface && surface->GetSurface() ? surface->GetSurface()->GetWidth() : 0;
}
uint32_t Height(CGFXTexture2D* texture)
{
    return texture && texture->GetTexture() ? texture->GetTexture()->GetHeight() : 0;
}

// A G-buffer of its own over a device of the given back-buffer size (no render core).
class C2GBufferTargetsTest : public DeviceTest
{
protected:
    // Replaces the base set-up with nothing, because each test needs to pick its own back-buffer
    // size; tests must call MakeDevice before they touch a buffer.
    void SetUp() override {}
};
} // namespace

TEST_F(C2GBufferTargetsTest, TargetSizesFollowTheBackBufferAndTruncate)
{
    struct Case
    {
        int32_t backWidth, backHeight;
        bool sized;
        int32_t askWidth, askHeight;
        uint32_t width, height, half[2], quarter[2];
    };
    // A requested size is limited to the back buffer on each axis by itself: 1000 x 2000 on 1366 x
    // 768 gives 1000 x 768, while 2560 x 1440 on 1920 x 1080 gives the full 1920 x 1080. No
    // request means the back-buffer size. Smaller targets round down: 1366 / 2 = 683 and 1366 / 4
    // = 341.5, kept as 341.
    const Case cases[] = {
        {1920, 1080, true, 2560, 1440, 1920, 1080, {960, 540}, {480, 270}},
        {1366, 768, false, 0, 0, 1366, 768, {683, 384}, {341, 192}},
        {1366, 768, true, 1000, 2000, 1000, 768, {500, 384}, {250, 192}},
    };
    for (const Case& c : cases)
    {
        MakeDevice(c.backWidth, c.backHeight);
        // Declared inside the loop so that it is destroyed at the end of the round, before the
        // next MakeDevice call.
        C2GBuffer gbuffer;
        const int32_t size[2] = {c.askWidth, c.askHeight};
        // Starts `created` at the value that success must change, so the check below proves that
        // the call wrote it.
        bool hdr = true, created = false;
        EXPECT_EQ(gbuffer.CreateTargets(0, c.sized ? size : nullptr, hdr, created), 0);
        EXPECT_TRUE(created);
        EXPECT_EQ(gbuffer.GetWidth(), static_cast<int32_t>(c.width));
        EXPECT_EQ(gbuffer.GetHeight(), static_cast<int32_t>(c.height));
        for (int32_t slot : {C2GBuffer::SLOT_SCENE_A, C2GBuffer::SLOT_SCENE_B, C2GBuffer::SLOT_REFLECTION})
            EXPECT_EQ(Width(gbuffer.GetTargetSlot(slot)), c.width) << slot;
        EXPECT_EQ(Width(gbuffer.GetDepthTarget()), c.width);
        EXPECT_EQ(Height(gbuffer.GetDepthTarget()), c.height);
        EXPECT_EQ(Width(gbuffer.GetTargetSlot(C2GBuffer::SLOT_HALF)), c.half[0]);
        EXPECT_EQ(Height(gbuffer.GetTargetSlot(C2GBuffer::SLOT_HALF)), c.half[1]);
        EXPECT_EQ(Width(gbuffer.GetHalfDepthStencil()), c.half[0]);
        for (int32_t slot : {C2GBuffer::SLOT_QUARTER_A, C2GBuffer::SLOT_QUARTER_B})
        {
            EXPECT_EQ(Width(gbuffer.GetTargetSlot(slot)), c.quarter[0]) << c.backWidth;
            EXPECT_EQ(Height(gbuffer.GetTargetSlot(slot)), c.quarter[1]) << c.backWidth;
        }
    }
}

TEST_F(C2GBufferTargetsTest, FormatsFollowTheHDRSwitchAndTheDepthFallsBack)
{
    using namespace platform;
    struct Case
    {
        bool hdr;
        std::vector<D3DFORMAT> refused;
        int32_t result;
        int32_t depth, reflection, sceneA, sceneB, quarter;
    };
    // The depth target prefers G32R32F with HDR and R32F without, and each falls back to the other
    // when refused; creation fails when both are refused, or when D24S8 is. Scene A stays
    // half-float in both modes, while scene B, the reflection target and the quarter targets
    // follow the switch. The zeros in the failing rows stand for targets that do not exist.
    const Case cases[] = {
        {true,
         {},
         0,
         D3DFMT_G32R32F,
         D3DFMT_A16B16G16R16F,
         D3DFMT_A16B16G16R16F,
         D3DFMT_A16B16G16R16F,
         D3DFMT_A16B16G16R16F},
        {false, {}, 0, D3DFMT_R32F, D3DFMT_A8R8G8B8, D3DFMT_A16B16G16R16F, D3DFMT_A8R8G8B8, D3DFMT_A8R8G8B8},
        {true,
         {D3DFMT_G32R32F},
         0,
         D3DFMT_R32F,
         D3DFMT_A16B16G16R16F,
         D3DFMT_A16B16G16R16F,
         D3DFMT_A16B16G16R16F,
         D3DFMT_A16B16G16R16F},
        {false,
         {D3DFMT_R32F},
         0,
         D3DFMT_G32R32F,
         D3DFMT_A8R8G8B8,
         D3DFMT_A16B16G16R16F,
         D3DFMT_A8R8G8B8,
         D3DFMT_A8R8G8B8},
        {true, {D3DFMT_R32F, D3DFMT_G32R32F}, static_cast<int32_t>(E_FAIL), 0, 0, 0, 0, 0},
        {true, {D3DFMT_D24S8}, static_cast<int32_t>(E_FAIL), 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        MakeDevice(64, 32);
        // Refusals have to be in place before CreateTargets runs, since that is where the formats
        // are tried.
        for (D3DFORMAT format : c.refused)
            D3D()->GetRecordingBackend()->RefuseFormat(format);
        C2GBuffer gbuffer;
        bool hdr = c.hdr, created = false;
        EXPECT_EQ(gbuffer.CreateTargets(0, nullptr, hdr, created), c.result);
        EXPECT_EQ(created, c.result == 0);
        // Returns 0 for an empty slot, which lets the failing rows use the same comparisons as the
        // others and proves that no half-built set is left behind.
        auto format = [](CGFXTexture2D* texture) { return texture ? texture->GetFormat() : 0; };
        EXPECT_EQ(format(gbuffer.GetDepthTarget()), c.depth) << c.hdr;
        EXPECT_EQ(format(gbuffer.GetTargetSlot(C2GBuffer::SLOT_REFLECTION)), c.reflection);
        EXPECT_EQ(format(gbuffer.GetTargetSlot(C2GBuffer::SLOT_SCENE_A)), c.sceneA);
        EXPECT_EQ(format(gbuffer.GetTargetSlot(C2GBuffer::SLOT_SCENE_B)), c.sceneB);
        EXPECT_EQ(format(gbuffer.GetTargetSlot(C2GBuffer::SLOT_HALF)),
                  c.result == 0 ? static_cast<int32_t>(D3DFMT_A8R8G8B8) : 0);
        EXPECT_EQ(format(gbuffer.GetTargetSlot(C2GBuffer::SLOT_QUARTER_A)), c.quarter);
        EXPECT_EQ(format(gbuffer.GetTargetSlot(C2GBuffer::SLOT_QUARTER_B)), c.quarter);
        // A failed first creation leaves the defaults.
        if (c.result != 0)
        {
            EXPECT_EQ(gbuffer.GetWidth(), C2GBuffer::kDefaultWidth);
        }
    }
}

TEST_F(C2GBufferTargetsTest, ReleaseTargetsGivesBackEverythingAndTheDefaults)
{
    MakeDevice(64, 32);
    C2GBuffer gbuffer;
    // The quad's use count is shared by the whole program, not held per buffer, so the counts
    // below hold only if nothing else has a use open at this point.
    EXPECT_EQ(GetFullScreenQuadUseCount(), 0);
    bool hdr = true, created = false;
    // With 2 as the first argument the set includes one 1024-wide shadow map at index 0 and its
    // depth surface, and index 1 stays empty. The second creation below passes 0 and the map is
    // gone again.
    ASSERT_EQ(gbuffer.CreateTargets(2, nullptr, hdr, created), 0);
    EXPECT_EQ(GetFullScreenQuadUseCount(), 1);
    ASSERT_NE(gbuffer.GetLightVolumeMesh(), nullptr);
    // The light volume is a sphere of 16 segments and 8 rings: 16 * (8 - 1) * 6 = 672 vertices.
    EXPECT_EQ(gbuffer.GetLightVolumeMesh()->m_nVertexCount, 672);
    ASSERT_NE(gbuffer.GetCubeVertexBuffer(), nullptr);
    EXPECT_NE(gbuffer.GetCubeVertexBuffer()->m_pBuffer, nullptr);
    EXPECT_NE(gbuffer.GetPostProcessStateBlock(), nullptr);
    EXPECT_NE(gbuffer.GetShadowMap(0), nullptr);
    EXPECT_EQ(Width(gbuffer.GetShadowMap(0)), 1024u);
    EXPECT_EQ(Width(gbuffer.GetShadowDepthSurface()), 1024u);
    EXPECT_EQ(gbuffer.GetShadowMap(1), nullptr);
    // Making the set again keeps the one shared quad use.
    ASSERT_EQ(gbuffer.CreateTargets(0, nullptr, hdr, created), 0);
    // If each creation took another use, the single ReleaseTargets below would leave the count at
    // 1 and the quad would never be deleted.
    EXPECT_EQ(GetFullScreenQuadUseCount(), 1);
    EXPECT_EQ(gbuffer.GetShadowMap(0), nullptr);
    gbuffer.ReleaseTargets();
    EXPECT_EQ(GetFullScreenQuadUseCount(), 0);
    EXPECT_EQ(gbuffer.GetWidth(), 640);
    EXPECT_EQ(gbuffer.GetHeight(), 480);
    EXPECT_EQ(gbuffer.GetDepthTarget(), nullptr);
    EXPECT_EQ(gbuffer.GetPrimarySceneTarget(), nullptr);
    EXPECT_EQ(gbuffer.GetLightVolumeMesh(), nullptr);
    EXPECT_EQ(gbuffer.GetPostProcessStateBlock(), nullptr);
    for (int32_t slot = 0; slot < C2GBuffer::SLOT_COUNT; ++slot)
        EXPECT_EQ(gbuffer.GetTargetSlot(slot), nullptr);
}

TEST_F(C2GBufferTargetsTest, TheSharedQuadLivesWhileAUseIsHeld)
{
    MakeDevice(64, 32);
    // Taken as a baseline because making the device may already have created vertex buffers; what
    // matters is the growth: one for the first pair of uses and one more after the quad was
    // deleted.
    const uint64_t made = Count(D3DCall::CreateVertexBuffer);
    AcquireFullScreenQuad();
    AcquireFullScreenQuad();
    ASSERT_NE(GetFullScreenQuad(), nullptr);
    EXPECT_EQ(Count(D3DCall::CreateVertexBuffer), made + 1);
    ReleaseFullScreenQuad();
    EXPECT_EQ(GetFullScreenQuadUseCount(), 1);
    EXPECT_NE(GetFullScreenQuad(), nullptr); // kept
    ReleaseFullScreenQuad();
    EXPECT_EQ(GetFullScreenQuadUseCount(), 0);
    EXPECT_EQ(GetFullScreenQuad(), nullptr); // deleted
    AcquireFullScreenQuad();
    EXPECT_NE(GetFullScreenQuad(), nullptr);
    EXPECT_EQ(Count(D3DCall::CreateVertexBuffer), made + 2); // a new buffer
    ReleaseFullScreenQuad();
    ReleaseFullScreenQuad(); // an unpaired release changes nothing
    EXPECT_EQ(GetFullScreenQuadUseCount(), 0);
}

TEST_F(C2GBufferTargetsTest, SwapsExchangeOnlyTheNamedSlots)
{
    MakeDevice(64, 32);
    C2GBuffer gbuffer;
    bool hdr = true, created = false;
    ASSERT_EQ(gbuffer.CreateTargets(0, nullptr, hdr, created), 0);
    // Remembers which texture each slot started with. Swaps move the pointers between slots, so
    // identity with this list shows exactly which slots changed.
    CGFXTexture2D* before[C2GBuffer::SLOT_COUNT];
    for (int32_t slot = 0; slot < C2GBuffer::SLOT_COUNT; ++slot)
        before[slot] = gbuffer.GetTargetSlot(slot);
    gbuffer.SwapTargetsByIndex(C2GBuffer::SLOT_HALF, C2GBuffer::SLOT_QUARTER_B);
    EXPECT_EQ(gbuffer.GetTargetSlot(C2GBuffer::SLOT_HALF), before[C2GBuffer::SLOT_QUARTER_B]);
    EXPECT_EQ(gbuffer.GetTargetSlot(C2GBuffer::SLOT_QUARTER_B), before[C2GBuffer::SLOT_HALF]);
    gbuffer.SwapTargetsByIndex(C2GBuffer::SLOT_HALF, 6); // outside the list: nothing
    EXPECT_EQ(gbuffer.GetTargetSlot(C2GBuffer::SLOT_HALF), before[C2GBuffer::SLOT_QUARTER_B]);
    // The primary scene texture comes back to slot A from B and from the reflection slot.
    for (int32_t other : {C2GBuffer::SLOT_SCENE_B, C2GBuffer::SLOT_REFLECTION})
    {
        // Moves the primary texture away from slot A, and SwapSceneTargets must find it and trade
        // it back. The other slot has to regain its own texture too, otherwise the next round and
        // the check on the previous target would start from a mixed-up order.
        gbuffer.SwapTargetsByIndex(C2GBuffer::SLOT_SCENE_A, other);
        EXPECT_NE(gbuffer.GetSceneTarget(0), gbuffer.GetPrimarySceneTarget());
        gbuffer.SwapSceneTargets();
        EXPECT_EQ(gbuffer.GetSceneTarget(0), gbuffer.GetPrimarySceneTarget());
        EXPECT_EQ(gbuffer.GetTargetSlot(other), before[other]);
    }
    // The previous scene target is bound and becomes slot A.
    gbuffer.BindPreviousSceneTarget();
    // Scene A and B were back in their first order, so the previous target is the texture that
    // began in slot B. It must be in slot A and bound as target 0 at once.
    EXPECT_EQ(gbuffer.GetSceneTarget(0), before[C2GBuffer::SLOT_SCENE_B]);
    EXPECT_EQ(D3D()->RenderTarget(0), before[C2GBuffer::SLOT_SCENE_B]->GetRenderTargetView());
    // Shadow matrices exist for indices 0 to 2; an index past the end gives null and does not read
    // beyond the array.
    EXPECT_NE(gbuffer.GetShadowMatrix(2), nullptr);
    EXPECT_EQ(gbuffer.GetShadowMatrix(3), nullptr);
}

TEST(S2PrimitiveMeshTest, TheSphereIsATriangleListOfUnitDirections)
{
    // Needs no device: the vertices are computed in memory, and the upload is a separate step.
    const A2Array<SVITX_P3> vertices = S2PrimitiveMesh::MakeSphereVertices(16, 8);
    ASSERT_EQ(vertices.GetCount(), 672);
    EXPECT_EQ(vertices[0].position[0], 0.0f);
    EXPECT_EQ(vertices[0].position[1], 0.0f);
    EXPECT_EQ(vertices[0].position[2], 1.0f);
    // The list ends with a bottom-cap triangle whose first corner is the pole, hence the third
    // vertex from the end, index 669 of 672.
    EXPECT_NEAR(vertices[vertices.GetCount() - 3].position[2], -1.0f, 1e-6f); // the bottom cap's pole
    for (const SVITX_P3& v : vertices)
        ASSERT_NEAR(
            std::sqrt(v.position[0] * v.position[0] + v.position[1] * v.position[1] + v.position[2] * v.position[2]),
            1.0f, 1e-6f);
    S2PrimitiveMesh mesh;
    mesh.BuildSphere(16, 8); // no device: nothing uploaded
    EXPECT_EQ(mesh.m_pVertexBuffer, nullptr);
    // Released twice on purpose: a second release of an empty mesh has to be harmless.
    mesh.Release();
    mesh.Release();
    EXPECT_EQ(mesh.m_nVertexCount, 0);
}

TEST_F(C2GBufferTargetsTest, TheSphereHasSixTrianglesPerBandSegmentAndUnitVertices)
{
    MakeDevice(64, 32);
    struct Case
    {
        int32_t segments, rings, vertices;
    };
    // The count is segments * (rings - 1) * 6, as the two caps have one triangle per segment and
    // the bands between them two: 35 * 19 * 6 = 3990 and 3 * 1 * 6 = 18. With no segments, or with
    // a single ring, the result is 0 and no vertex buffer is made.
    for (const Case& c : {Case{16, 8, 672}, Case{35, 20, 3990}, Case{3, 2, 18}, Case{0, 8, 0}, Case{16, 1, 0}})
    {
        S2PrimitiveMesh mesh;
        mesh.BuildSphere(c.segments, c.rings);
        EXPECT_EQ(mesh.m_nVertexCount, c.vertices) << c.segments << " " << c.rings;
        EXPECT_EQ(mesh.m_pVertexBuffer != nullptr, c.vertices > 0);
    }
    // Read after the loop so that releases of its meshes are not counted. The mesh below is still
    // alive at the final check, so the extra release must come from the second build.
    const uint64_t released = Count(D3DCall::ReleaseResource);
    S2PrimitiveMesh mesh;
    mesh.BuildSphere(16, 8);
    mesh.BuildSphere(16, 8); // the first buffer goes before the second is made
    EXPECT_GT(Count(D3DCall::ReleaseResource), released);
}

TEST_F(C2GBufferTest, AFailedCreationKeepsThePreviousTargetsForTheNextFrame)
{
    C2GBuffer& gbuffer = GBuffer();
    CGFXTexture2D* sceneA = gbuffer.GetSceneTarget(0);
    CGFXTexture2D* depth = gbuffer.GetDepthTarget();
    ASSERT_NE(sceneA, nullptr);
    const int32_t width = gbuffer.GetWidth();
    // Both depth formats have to be refused, since refusing one alone would just trigger the
    // fallback and the creation would succeed.
    D3D()->GetRecordingBackend()->RefuseFormat(platform::D3DFMT_R32F);
    D3D()->GetRecordingBackend()->RefuseFormat(platform::D3DFMT_G32R32F);
    // Half the current size, so a creation that went through, or that stored its size before
    // failing, would be seen in the width check.
    const int32_t half[2] = {width / 2, gbuffer.GetHeight() / 2};
    // Starts as true here, so the false below must have been written by the failing call.
    bool hdr = true, created = true;
    EXPECT_EQ(gbuffer.CreateTargets(0, half, hdr, created), static_cast<int32_t>(platform::E_FAIL));
    EXPECT_FALSE(created);
    EXPECT_EQ(gbuffer.GetWidth(), width);
    EXPECT_EQ(gbuffer.GetSceneTarget(0), sceneA);
    EXPECT_EQ(gbuffer.GetDepthTarget(), depth);
    D3D()->ClearCallRecord();
    CGameToGraphicsInterchangeData record;
    core->SetPresentSkipCounter(0); // a settled scene: the frame is drawn and shown
    core->Frame(16.0f, &record);
    bool sceneBound = false;
    // Binding the old depth target as target 1 shows that the frame still draws into the set that
    // was kept.
    for (const platform::D3DCallRecord& call : D3D()->GetCallRecord())
        sceneBound = sceneBound || (call.call == D3DCall::SetRenderTarget && call.a == 1 && call.object == View(depth));
    EXPECT_TRUE(sceneBound);
    EXPECT_NE(FindClear(View(sceneA)), nullptr);
}

TEST_F(C2GBufferTest, OneFrameRunsEveryPassInOrder)
{
    // All three options are needed for the full list of passes to run.
    SetOptions(true, true, true);
    C2GBuffer& gbuffer = GBuffer();
    // Puts the primary texture in slot A, so the frame starts from a known order. The pointers
    // taken next name textures, not slots, and stay correct while the frame swaps slots.
    gbuffer.SwapSceneTargets();
    CGFXTexture2D* a = gbuffer.GetSceneTarget(0);
    CGFXTexture2D* b = gbuffer.GetSceneTarget(1);
    CGFXTexture2D* r = gbuffer.GetTargetSlot(C2GBuffer::SLOT_REFLECTION);
    ASSERT_EQ(a, gbuffer.GetPrimarySceneTarget());
    D3D()->ClearCallRecord();
    CGameToGraphicsInterchangeData record;
    core->SetPresentSkipCounter(0); // a settled scene: the frame is drawn and shown
    core->Frame(16.0f, &record);

    // The reflection target cleared to (1, 1, 1, 0); scene A and the depth target cleared to 0.
    const platform::D3DCallRecord* reflection = FindClear(View(r));
    ASSERT_NE(reflection, nullptr);
    EXPECT_EQ(reflection->b, CDevice::ClearColor(1, 1, 1, 0));
    EXPECT_EQ(reflection->a, platform::D3DCLEAR_TARGET | platform::D3DCLEAR_ZBUFFER | platform::D3DCLEAR_STENCIL);
    // This call overwrites the static copy that `reflection` also points to, so the checks on the
    // reflection clear have to come before it.
    const platform::D3DCallRecord* scene = FindClear(View(a));
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->b, 0u);

    const std::vector<SDraw> draws = Draws();
    // Eighteen draws: the tone curve, three glow rounds of four passes each, four anti-aliasing
    // passes and the final present.
    const std::vector<std::string> expected = {"PrintSceneToneCurve",
                                               "StencilColorer",
                                               "PP2_BLURX",
                                               "PP2_BLURY",
                                               "StencilFinalPass",
                                               "StencilColorer",
                                               "PP2_BLURX",
                                               "PP2_BLURY",
                                               "StencilFinalPass",
                                               "StencilColorer",
                                               "PP2_BLURX",
                                               "PP2_BLURY",
                                               "StencilFinalPass",
                                               "RenderMLAAMask",
                                               "RenderMLAADistancesA",
                                               "RenderMLAADistancesB",
                                               "RenderMLAA",
                                               "PP2_PRESENT"};
    EXPECT_EQ(Names(draws), expected);
    // Where each pass drew: the tone curve into B (which then becomes A), the glow over the scene, MLAA between
    // B and the reflection target, the picture into the back buffer.
    std::vector<const void*> targets;
    for (const SDraw& draw : draws)
        if (!draw.technique.empty())
            targets.push_back(draw.target);
    const void* back = device->GetBackBufferTexture()->GetRenderTargetView();
    // Each glow round colours into the reflection target, blurs through A and back, then finishes
    // on B, which holds the scene after the tone curve. Anti-aliasing writes its mask to A and its
    // distances to the reflection target and A. The blended result lands in the reflection target,
    // and the last draw goes to the back buffer.
    const std::vector<const void*> expectedTargets = {View(b), View(r), View(a), View(r), View(b), View(r),
                                                      View(a), View(r), View(b), View(r), View(a), View(r),
                                                      View(b), View(a), View(r), View(a), View(r), back};
    EXPECT_EQ(targets, expectedTargets);

    // Stencil tests of the glow: per class its reference with masks 192, equal then not-equal.
    const uint32_t equal = platform::D3DCMP_EQUAL, notEqual = platform::D3DCMP_NOTEQUAL;
    // The mask 192 is 128 + 64, so just the top two stencil bits are compared and 64 and 128 are
    // distinct classes. The third round uses 64 again.
    const std::vector<std::vector<uint32_t>> expectedTests = {{64, 192, 192, equal},  {64, 192, 192, notEqual},
                                                              {128, 192, 192, equal}, {128, 192, 192, notEqual},
                                                              {64, 192, 192, equal},  {64, 192, 192, notEqual}};
    EXPECT_EQ(StencilTests(6), expectedTests);

    // The next frame's first step brings the half-float texture back to slot A.
    gbuffer.SwapSceneTargets();
    EXPECT_EQ(gbuffer.GetSceneTarget(0), a);
    EXPECT_EQ(a->GetFormat(), platform::D3DFMT_A16B16G16R16F);
}

// The particle passes run after the light pass (before the tone curve) and after the tone curve; their
// soft and blended modes read the depth target as "g_tG_Depth", so it must not be bound as a target then,
// with or without the level's weather (without it the light pass binds nothing of its own).
TEST_F(C2GBufferTest, TheDepthTargetIsNoRenderTargetWhileTheParticlePassesRun)
{
    struct SCase
    {
        bool high;
        bool weather;
    };
    // The case without weather has to stay last: the failed level load removes the weather system
    // and nothing in the loop brings it back, so a later case with weather would stop at the
    // assertion.
    for (const SCase& c : {SCase{true, true}, SCase{false, true}, SCase{true, false}})
    {
        SCOPED_TRACE(testing::Message() << (c.high ? "high" : "low") << " shaders, "
                                        << (c.weather ? "with" : "without") << " weather");
        SetOptions(c.high, false, false);
        // A level that fails to load leaves the render core without weather.
        if (!c.weather)
            core->LoadLevel(u"Levels\\NoSuchLevel.lvl");
        ASSERT_EQ(core->GetWeatherSystem() != nullptr, c.weather);
        D3D()->ClearCallRecord();
        CGameToGraphicsInterchangeData record;
        core->SetPresentSkipCounter(0); // a settled scene: the frame is drawn and shown
        core->Frame(16.0f, &record);
        const void* depth = View(GBuffer().GetDepthTarget());
        ASSERT_NE(depth, nullptr);
        const std::vector<platform::D3DCallRecord>& calls = D3D()->GetCallRecord();
        // The tone curve's draw, and the target binding that opens it.
        size_t toneCurve = calls.size();
        const CDevice::STechnique* curve = device->FindTechnique(2, HashNameA("PrintSceneToneCurve"));
        ASSERT_NE(curve, nullptr);
        const void* pixelShader = nullptr;
        // The size of the record doubles as "not found", which ends the search at the first tone
        // curve draw and is ruled out by the assertion after it.
        for (size_t i = 0; i < calls.size() && toneCurve == calls.size(); ++i)
        {
            if (calls[i].call == D3DCall::SetPixelShader)
                pixelShader = calls[i].object;
            else if (calls[i].call == D3DCall::DrawPrimitive &&
                     pixelShader == curve->m_variants[0].m_pixelShader.Get())
                toneCurve = i;
        }
        ASSERT_LT(toneCurve, calls.size());
        size_t opening = toneCurve;
        // Walks back from the draw to the nearest binding of target 0. Calls before that point
        // belong to earlier passes, including the first particle pass.
        while (opening > 0 && !(calls[opening].call == D3DCall::SetRenderTarget && calls[opening].a == 0))
            --opening;
        // Target 1 as it stood when the first particle pass ran (just before the tone curve's binding),
        // then at every binding until the frame's glow and anti-aliasing passes (the second particle
        // pass runs before them, after the tone curve).
        const void* second = nullptr;
        bool depthBoundForParticles = false;
        for (size_t i = 0; i < calls.size(); ++i)
        {
            // Checked before `second` is updated for this call, so it sees target 1 as the earlier
            // passes left it, not as the tone curve pass sets it.
            if (i == opening)
                depthBoundForParticles |= second == depth;
            if (calls[i].call == D3DCall::SetRenderTarget && calls[i].a == 1)
                second = calls[i].object;
            // Checked after the update and at each later call, so a depth target left bound from
            // before the draw counts as well as one bound anew.
            if (i > toneCurve && second == depth)
                depthBoundForParticles = true;
        }
        EXPECT_FALSE(depthBoundForParticles);
    }
}

TEST_F(C2GBufferTest, WithHighShadersOffOnlyTheDepthIsClearedToFarAndOneTargetIsBound)
{
    SetOptions(false, false, false);
    C2GBuffer& gbuffer = GBuffer();
    D3D()->ClearCallRecord();
    gbuffer.SetLightingConstants();
    const platform::D3DCallRecord* depth = FindClear(View(gbuffer.GetDepthTarget()));
    ASSERT_NE(depth, nullptr);
    // All four bytes are 255, the far value named in the test title, in contrast to the scene's
    // clear to 0. The depth target needs its own clear here because it is not bound beside the
    // scene.
    EXPECT_EQ(depth->b, 0xFFFFFFFFu);
    EXPECT_EQ(D3D()->RenderTarget(0), View(gbuffer.GetSceneTarget(0)));
    EXPECT_EQ(D3D()->RenderTarget(1), nullptr);
    // With HighShaders on both targets are bound.
    SetOptions(true, false, false);
    gbuffer.SetLightingConstants();
    EXPECT_EQ(D3D()->RenderTarget(1), View(gbuffer.GetDepthTarget()));
    // With reflections off the reflection target is still cleared every frame.
    D3D()->ClearCallRecord();
    gbuffer.BeginFrame();
    EXPECT_NE(FindClear(View(gbuffer.GetTargetSlot(C2GBuffer::SLOT_REFLECTION))), nullptr);
    // No reflection is drawn, so no clip plane may be set; the record was cleared just before
    // BeginFrame, so this counts that call alone.
    EXPECT_EQ(Count(D3DCall::SetClipPlane), 0u);
}

TEST_F(C2GBufferTest, TheDefaultSunGivesTheLightingConstants)
{
    GBuffer().SetLightingConstants();
    // Reads one float out of the parameter's raw bytes: index 2 starts at byte 8. A missing
    // parameter is reported as a failure and reads as 0, so the test goes on to the other
    // constants.
    auto value = [this](const char* name, int index) {
        float v = 0.0f;
        CDevice::CShaderParam* param = device->GetShaderParam(name);
        EXPECT_NE(param, nullptr) << name;
        if (param)
            std::memcpy(&v, param->m_buffer.data() + 4 * index, 4);
        return v;
    };
    // Colours are turned linear before they are scaled: 0.67 to the power 2.2 is about 0.4143, and
    // times 1.5 gives about 0.6215 for the first component. The tolerance covers the rounding of
    // these four-digit values.
    const float linear[3] = {0.4143f, 0.4810f, 0.7454f}; // 0.67, 0.717, 0.875 raised to 2.2
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(value("g_vAmbientLightColorUp", i), 1.5f * linear[i], 2e-4f) << i;
        EXPECT_NEAR(value("g_vAmbientLightColorBottom", i), 1.5f * linear[i], 2e-4f) << i;
    }
    EXPECT_EQ(value("g_fAmbientIntensity", 0), 1.0f);
    EXPECT_EQ(value("g_fAmbientOccGamma", 0), 1.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(value("g_vLightMapBoost", i), 1.0f);
    EXPECT_EQ(value("g_vRTRes", 0), static_cast<float>(GBuffer().GetWidth()));
    // Component 1 belongs to the height: half a texel, so a target 480 high would give 0.5 / 480,
    // about 0.00104.
    EXPECT_EQ(value("g_vRTResHalfRecip", 1), 0.5f / static_cast<float>(GBuffer().GetHeight()));
}

TEST_F(C2GBufferTest, APassWhoseTechniqueIsMissingIsNotDrawnAndSwapsNothing)
{
    struct Case
    {
        const char* missing;
        std::vector<std::string> drawn;
    };
    // Without the last pass the three helper passes still draw, but the scene stays where it was.
    // Without one of the helpers the last pass still draws and its result becomes the scene, so it
    // is the last pass alone that decides whether slots are swapped.
    const Case cases[] = {
        {"RenderMLAA", {"RenderMLAAMask", "RenderMLAADistancesA", "RenderMLAADistancesB"}},
        {"RenderMLAADistancesA", {"RenderMLAAMask", "RenderMLAADistancesB", "RenderMLAA"}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> loaded;
        for (const std::string& name : kGBufferPasses)
            if (name != c.missing)
                loaded.push_back(name);
        LoadPasses(loaded);
        C2GBuffer& gbuffer = GBuffer();
        CGFXTexture2D* before[3] = {gbuffer.GetTargetSlot(0), gbuffer.GetTargetSlot(1), gbuffer.GetTargetSlot(2)};
        D3D()->ClearCallRecord();
        gbuffer.ApplyMLAA();
        EXPECT_EQ(Names(Draws()), c.drawn) << c.missing;
        const bool blended = std::string(c.missing) != "RenderMLAA";
        // Slot A must keep its texture exactly when the last pass was not drawn.
        EXPECT_EQ(gbuffer.GetSceneTarget(0) == before[0], !blended) << c.missing;
        if (!blended)
        {
            EXPECT_EQ(gbuffer.GetTargetSlot(1), before[1]);
            EXPECT_EQ(gbuffer.GetTargetSlot(2), before[2]);
        }
        // Brings the primary texture back to slot A, so the next case records its starting slots
        // from the same order.
        gbuffer.SwapSceneTargets();
    }
    // Without "PP2_PRESENT" and the tone curve the scene stays in slot A through the frame.
    LoadPasses({"StencilColorer"});
    C2GBuffer& gbuffer = GBuffer();
    CGFXTexture2D* a = gbuffer.GetSceneTarget(0);
    D3D()->ClearCallRecord();
    gbuffer.PrintSceneToneCurve();
    EXPECT_EQ(D3D()->RenderTarget(0), View(a)); // stage 8 draws onto the scene itself
    // Pairs with PrintSceneToneCurve: the swap is due only if the tone curve was really drawn into
    // the other scene texture. Swapping without that draw would put a texture with no picture in
    // slot A.
    gbuffer.SwapPingPongTargets();
    EXPECT_EQ(gbuffer.GetSceneTarget(0), a);
    gbuffer.PresentFinal();
    EXPECT_EQ(gbuffer.GetSceneTarget(0), a);
    EXPECT_TRUE(Names(Draws()).empty());
    gbuffer.PrintSceneToneCurve(); // the next frame's tone curve is drawn again when loaded
    gbuffer.SwapPingPongTargets();
    EXPECT_EQ(gbuffer.GetSceneTarget(0), a);
}

TEST_F(C2GBufferTest, ADeviceResetRebuildsThePostProcessStateBlock)
{
    C2GBuffer& gbuffer = GBuffer();
    ASSERT_NE(gbuffer.GetPostProcessStateBlock(), nullptr);
    // Direct3D 9 cannot reset a device while state blocks on it are alive, so the block must be
    // gone between these two calls.
    gbuffer.OnLostDevice();
    EXPECT_EQ(gbuffer.GetPostProcessStateBlock(), nullptr);
    gbuffer.OnResetDevice();
    ASSERT_NE(gbuffer.GetPostProcessStateBlock(), nullptr);
    // The block holds the full-screen states: applying it turns depth and stencil off.
    D3D()->SetRenderState(platform::D3DRS_ZENABLE, 1);
    // Depth test and culling are first set to values the block does not hold, so the checks prove
    // that applying the block changed them.
    D3D()->SetRenderState(platform::D3DRS_CULLMODE, platform::D3DCULL_NONE);
    gbuffer.ApplyPostProcessStates();
    EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_ZENABLE), 0u);
    EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_CULLMODE), static_cast<uint32_t>(platform::D3DCULL_CW));
    // Stencil shadow drawing touches just depth and stencil, so colour writes must be off, with a
    // strict less-than depth test.
    SetStencilShadowStates();
    EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_COLORWRITEENABLE), 0u);
    EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_ZFUNC), static_cast<uint32_t>(platform::D3DCMP_LESS));
}

TEST_F(C2GBufferTest, TheReflectionClipPlaneIsTheWaterInTheReflectedClipSpace)
{
    SetOptions(true, true, false);
    // Set before the frame runs, as the frame carries the base weather's water height into the
    // blended values that BeginFrame then uses.
    core->GetWeatherSystem()->GetSetting(0).Water.Height = 25.0f; // the base weather; the frame blends it in
    S2CameraParams& camera = core->GetCurrentCamera();
    camera.vEye = D3DXVECTOR3(0.0f, -500.0f, 400.0f);
    camera.vTarget = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    // The view is derived from the eye and target, so it has to follow both assignments.
    camera.DeriveView(0.0f, 0.0f, 64.0f, 32.0f);
    CGameToGraphicsInterchangeData record;
    core->Frame(16.0f, &record); // the frame's constants give the reflected view-projection
    D3D()->ClearCallRecord();
    GBuffer().BeginFrame();
    float plane[4] = {};
    bool set = false;
    // Keeps looking after a match, so the last plane set at index 0 is the one examined.
    for (const platform::D3DCallRecord& call : D3D()->GetCallRecord())
        if (call.call == D3DCall::SetClipPlane && call.a == 0)
        {
            std::copy(call.values, call.values + 4, plane);
            set = true;
        }
    ASSERT_TRUE(set);
    EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_CLIPPLANEENABLE), 1u);
    // A world point carried by the reflected view-projection lies on the clip plane at the water's height.
    auto side = [&](float x, float y, float z) {
        D3DXVECTOR4 clip;
        const D3DXVECTOR4 world(x, y, z, 1.0f);
        D3DXVec4Transform(&clip, &world, &camera.mRender);
        return (plane[0] * clip.x + plane[1] * clip.y + plane[2] * clip.z + plane[3] * clip.w) / clip.w;
    };
    EXPECT_NEAR(side(10.0f, 40.0f, 25.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(side(-30.0f, 5.0f, 25.0f), 0.0f, 1e-3f);
    // A point at height 60 is 35 above the water at 25 and must be on the side that is kept; a
    // flipped plane would pass the two checks above and fail here.
    EXPECT_GT(side(10.0f, 40.0f, 60.0f), 0.0f);
    GBuffer().BindReflection();
    // Clipping has to end with the reflection, or later draws would be cut by the same plane.
    EXPECT_EQ(D3D()->GetRenderState(platform::D3DRS_CLIPPLANEENABLE), 0u);
}
