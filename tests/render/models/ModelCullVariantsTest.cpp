// The two visibility and level-of-detail passes over a model's meshes: the
// level chosen by kind, detail levels, distances and flags, the visibility
// modes, the counters and the shadow-cascade masks.
#include "render/device/core/RenderCoreShared.h"
#include "render/models/C2Model.h"
#include "render/models/ModelCullVariants.h"
#include "render/models/mesh/C2MeshGroup.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A mesh inside the identity view (the box -0.5 .. 0.5) whose centre lies at (distance, 0).
S2ModelCullMesh CullMesh(float distance, const int32_t* mode = nullptr)
{
    S2ModelCullMesh mesh;
    // Bits 0, 1 and 2 of i pick the sign of x, y and z, so i = 5 gives (0.5, -0.5, 0.5) and the
    // eight values cover every corner once.
    for (int32_t i = 0; i < 8; ++i)
        mesh.avCorners[i] = D3DXVECTOR3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
    // The centre is set apart from the corners: a test can move a mesh 4000 units away for the
    // level search while its box stays inside the view.
    mesh.vCentre = D3DXVECTOR3(distance, 0.0f, 0.0f);
    // Only the pointer is stored, so the integer behind it has to outlive the cull call; null
    // means the mesh has no mode.
    mesh.pVisibilityMode = mode;
    return mesh;
}

class ModelCullVariantsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The detail levels are written to shared state that outlives a test, so it is reset here
        // and again in TearDown.
        RenderShared() = S2RenderCoreShared();
        model.m_pMeshGroup = new C2MeshGroup(&model);
        model.m_nMaxLODLevel = 3;
        // Most expected levels below come from these four distances: the plain search takes the
        // first entry not below the mesh's distance, so 15 gives level 2 (20) and 25 gives level 3
        // (30).
        model.SetLODDistances(0.0f, 10.0f, 20.0f, 30.0f);
        D3DXMatrixIdentity(&view);
    }
    void TearDown() override { RenderShared() = S2RenderCoreShared(); }

    C2Model model;
    D3DXMATRIX view;
};

TEST(ModelCullDistance, TheUnrefinedGuessIsWithinAFewPerCent)
{
    for (float d : {1.0f, 5.0f, 123.0f, 4000.0f})
    {
        // The factors 0.6 and 0.8 make the exact length d (for d = 5 the offsets are 3 and 4), so
        // the tolerance is four per cent of the true distance.
        EXPECT_NEAR(ModelCullDistance(d * 0.6f, d * 0.8f), d, d * 0.04f) << d;
        EXPECT_NE(ModelCullDistance(d * 0.6f, d * 0.8f), d) << d; // no refinement step
    }
}

TEST_F(ModelCullVariantsTest, TheLevelFollowsKindDetailDistanceAndFlags)
{
    const int32_t never = 0, always = 2;
    struct Case
    {
        const char* name;
        int32_t kind;
        // The highest level index, not a count: 3 means four levels and 0 means one.
        int32_t maxLevel;
        // In the rows, a follows the first value and b the second: a first value of 8 gives a = 0,
        // a second value of 3 gives b = 0.
        uint8_t firstDetail, secondDetail;
        float size;
        bool noFrustumTest, small, far;
        float distance;
        const int32_t* mode;
        bool visible;
        int32_t lod;
    };
    // With size 40 the distances become 0, 300, 600 and 900, so 500 lands on level 2. The shifted
    // search gives one level less than the plain one at 15, and both give 4 once the table is
    // passed.
    const Case cases[] = {
        {"kind 1 takes b, no search", 1, 3, 0, 0, 0, false, false, false, 1.0f, nullptr, true, 2},
        {"kind 3 with a mode takes a", 3, 3, 8, 0, 0, false, false, false, 100.0f, &always, true, 0},
        {"detail 8, one level: a = 0", 1, 0, 8, 0, 0, true, false, false, 1.0f, nullptr, true, 0},
        {"detail 3, four levels: a = 2", 1, 3, 3, 0, 0, true, false, false, 1.0f, nullptr, true, 2},
        {"detail 3, one level: a = 1", 1, 0, 3, 0, 0, true, false, false, 1.0f, nullptr, true, 1},
        {"plain search from a", 0, 3, 8, 0, 0, true, false, false, 15.0f, nullptr, true, 2},
        {"every distance below d", 0, 3, 0, 3, 0, false, false, false, 1000.0f, nullptr, true, 4},
        {"scaled by 30 from size 40", 0, 3, 0, 3, 40.0f, false, false, false, 500.0f, nullptr, true, 2},
        {"size 39 is not scaled", 0, 3, 0, 3, 39.0f, false, false, false, 25.0f, nullptr, true, 3},
        {"shifted search with a mode", 0, 3, 8, 0, 0, false, false, false, 15.0f, &always, true, 1},
        {"shifted search past the table", 0, 3, 8, 0, 0, false, false, false, 100.0f, &always, true, 4},
        {"far representation", 0, 3, 0, 3, 0, false, false, true, 4000.0f, nullptr, true, 10},
        {"far, but no frustum test", 0, 3, 8, 0, 0, true, false, true, 4000.0f, nullptr, true, 4},
        {"far within the far distance", 0, 3, 0, 3, 0, false, false, true, 3000.0f, nullptr, true, 4},
        {"small object near", 0, 3, 0, 2, 0, false, true, false, 100.0f, nullptr, true, 1},
        {"small object far", 0, 3, 0, 2, 0, false, true, false, 2100.0f, nullptr, false, 0},
        {"mode 0 inside the frustum", 0, 3, 0, 0, 0, false, false, false, 1.0f, &never, false, 0},
    };
    // Each case writes every setting it depends on, the null proxy group included, so nothing
    // carries over from the row before.
    for (const Case& c : cases)
    {
        model.m_nModelKind = c.kind;
        model.m_nMaxLODLevel = c.maxLevel;
        model.m_fBoxParam = c.size;
        model.m_bAlwaysVisible = c.noFrustumTest ? 1 : 0;
        model.m_bDistanceCullFlag = c.small ? 1 : 0;
        model.SetProxyMeshGroup(c.far ? new C2MeshGroup(&model) : nullptr);
        RenderShared().nBillboardDetail = c.firstDetail;
        RenderShared().nCharacterDetail = c.secondDetail;
        for (bool cascades : {true, false})
        {
            // A new frame for each pass keeps the first pass's results from satisfying the checks
            // on the second.
            S2ModelCullFrame frame;
            frame.Meshes.push_back(CullMesh(c.distance, c.mode));
            if (cascades)
                model.CullAndSelectLODs(view, 0.0f, 0.0f, frame);
            else
                model.CullAndSelectLODsNoCascades(view, 0.0f, 0.0f, frame);
            EXPECT_EQ(frame.Meshes[0].bVisible, c.visible ? 1 : 0) << c.name;
            // An invisible mesh has no level to compare; the 0 in those rows is only a filler.
            if (c.visible)
            {
                EXPECT_EQ(frame.Meshes[0].nLOD, c.lod) << c.name;
            }
        }
    }
}

TEST_F(ModelCullVariantsTest, VisibleMeshesAreCountedAndCascadeMasksEndAtSeven)
{
    const int32_t never = 0;
    S2ModelCullFrame frame;
    frame.CascadeSet.afValues[1] = 0.0f;
    frame.CascadeSet.afValues[2] = 100.0f;
    frame.CascadeSet.afValues[3] = 200.0f;
    frame.CascadeSet.afValues[4] = 300.0f;
    // At 1000, 15 and 25 the visible meshes take levels 4, 2 and 3, which gives the single counts
    // expected below.
    frame.Meshes = {CullMesh(1000.0f), CullMesh(15.0f), CullMesh(15.0f, &never), CullMesh(25.0f)};
    frame.Meshes[0].nCategoryA = 14;
    frame.Meshes[0].nCategoryB = 3;
    frame.Meshes[1].nCategoryA = 2;
    frame.Meshes[2].nCategoryA = 2; // invisible: counts nowhere
    frame.Meshes[3].nCategoryA = 15; // outside its range: counts nowhere
    frame.Meshes[3].nCategoryB = -1;
    frame.Meshes.push_back(CullMesh(15.0f));
    // Its centre stays at 15, so if the box were not rejected, level 2 would be counted twice.
    for (D3DXVECTOR3& corner : frame.Meshes.back().avCorners)
        corner = D3DXVECTOR3(5.0f, 0.0f, 0.0f); // outside the view: invisible
    // A marker that shows both outcomes: untouched it stays 0x55, and merely adding the three low
    // bits would give 0x57 instead of 7.
    for (S2ModelCullMesh& mesh : frame.Meshes)
        mesh.nCascadeMask = 0x55;
    frame.anLODCounts[7] = 9; // cleared first
    RenderShared().nCharacterDetail = 3; // b = 0: the scaled search from 0
    model.CullAndSelectLODsNoCascades(view, 0.0f, 0.0f, frame);
    const int32_t lods[16] = {0, 0, 1, 1, 1};
    for (int32_t i = 0; i < 16; ++i)
        EXPECT_EQ(frame.anLODCounts[i], lods[i]) << i;
    EXPECT_EQ(frame.anCategoryACounts[14], 1);
    EXPECT_EQ(frame.anCategoryACounts[2], 1);
    EXPECT_EQ(frame.anCategoryACounts[0], 0);
    EXPECT_EQ(frame.anCategoryBCounts[3], 1);
    // This one is mesh 1, whose second category was left at its default; the -1 of mesh 3 must not
    // end up here.
    EXPECT_EQ(frame.anCategoryBCounts[0], 1);
    EXPECT_EQ(frame.Meshes[4].bVisible, 0);
    for (const S2ModelCullMesh& mesh : frame.Meshes)
        EXPECT_EQ(mesh.nCascadeMask, 0x55); // the no-cascade pass leaves the masks alone
    model.CullAndSelectLODs(view, 0.0f, 0.0f, frame);
    for (const S2ModelCullMesh& mesh : frame.Meshes)
        EXPECT_EQ(mesh.nCascadeMask, 7); // set to 7 before the overlap bits: every mesh ends with all three
    // Still 1 after a second pass over the same frame, so the counters start again instead of
    // adding up.
    EXPECT_EQ(frame.anLODCounts[2], 1);

    // Without a mesh group nothing is done, the counters included.
    delete model.TakeMeshGroup();
    // The same marker that the earlier pass cleared must now survive, which shows that the return
    // comes before the counters are reset.
    frame.anLODCounts[7] = 9;
    model.CullAndSelectLODs(view, 0.0f, 0.0f, frame);
    EXPECT_EQ(frame.anLODCounts[7], 9);
}
} // namespace
