/*
 * Checks a cloth sheet of nodes joined by springs, from its construction to its GPU buffers. Setup
 * fixes the size and builds the nodes, springs, vertices and indices; Update then moves the nodes
 * under a force and brings the vertices up to date. Nodes are numbered row by row, so node i lies
 * in column i % width and row i / width. The first tests work on the arrays in memory, while the
 * last one runs on a device and follows when the buffers are made, refilled and released.
 */
#include "render/effects/CClothGrid.h"

#include "render/device/resources/CGFXResource.h"
#include "tests/render/device/DeviceTestFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace
{
// The texture coordinates are stored as 16-bit floats and have to be widened before they can be
// compared.
float ClothHalfToFloat(uint16_t half)
{
    float f = 0.0f;
    D3DXFloat16To32Array(&f, &half, 1);
    return f;
}

// Returns the node's live position, three floats in a row, not a copy. A value needed from before
// an update has to be saved separately.
const float* ClothPosition(CClothGrid& grid, int32_t node)
{
    return grid.GetSpringSystem().GetNodes()[node]->m_pPosition;
}
} // namespace

// Each side is first limited to 200 and then has to be at least 4, so 300 x 50 is accepted as 200
// x 50. A refused sheet still reports its limited size, as with -7 x 500, which reads back as -7 x
// 200, but it has no nodes, vertices or indices.
TEST(ClothGrid, SetupClampsAndRefusesSmallSheets)
{
    struct Case
    {
        int32_t columns;
        int32_t rows;
        bool accepted;
        int32_t width;
        int32_t height;
    };
    const Case cases[] = {
        {300, 50, true, 200, 50}, {4, 4, true, 4, 4},    {3, 10, false, 3, 10},
        {4, 3, false, 4, 3},      {0, 5, false, 0, 5},   {-7, 500, false, -7, 200},
    };
    for (const Case& c : cases)
    {
        auto grid = std::make_unique<CClothGrid>();
        EXPECT_EQ(grid->Setup(0.5f, 10.0f, 20.0f, c.columns, c.rows), c.accepted) << c.columns << "x" << c.rows;
        EXPECT_EQ(grid->GetWidth(), c.width);
        EXPECT_EQ(grid->GetHeight(), c.height);
        EXPECT_EQ(grid->GetSizeX(), 10.0f);
        EXPECT_EQ(grid->GetSizeZ(), 20.0f);
        EXPECT_EQ(grid->GetPinnedFraction(), 0.5f);
        if (c.accepted)
        {
            EXPECT_EQ(grid->GetSpringSystem().GetNodes().GetCount(), c.width * c.height);
            continue;
        }
        EXPECT_EQ(grid->GetVertices(), nullptr);
        EXPECT_EQ(grid->GetIndices(), nullptr);
        EXPECT_EQ(grid->GetSpringSystem().GetNodes().GetCount(), 0);
        grid->Update(1.0f, D3DXVECTOR3(0, -70, 0), 1.0f); // nothing to step or upload
        EXPECT_EQ(grid->GetVertexBuffer(), nullptr);
    }
}

// The spacing is the size divided by the number of nodes, not of cells: 4 / 4 = 1 along x and 8 /
// 4 = 2 along z. The last column therefore lies at x = 3, one spacing short of the full size.
TEST(ClothGrid, FourByFourSpringsIndicesAndVertices)
{
    auto grid = std::make_unique<CClothGrid>();
    ASSERT_TRUE(grid->Setup(0.0f, 4.0f, 8.0f, 4, 4));
    const A2Array<SNode*>& nodes = grid->GetSpringSystem().GetNodes();
    ASSERT_EQ(nodes.GetCount(), 16);
    // 3 x 3 cells of two triangles with three indices each make 54.
    EXPECT_EQ(grid->GetIndexCount(), 54); // 9 cells
    // Node (0, 0): fan to directions 0, 1, 2 (one step), bend the same two steps out.
    const SNode* corner = nodes[0];
    ASSERT_EQ(corner->m_Springs.GetCount(), 6);
    EXPECT_EQ(corner->m_nFanCount, 3);
    // The first three are the near neighbours: right (1), diagonal (5) and below (4). The other
    // three lie two steps out in the same directions: 2, 10 and 8.
    const int32_t expectedOthers[6] = {1, 5, 4, 2, 10, 8};
    for (int32_t k = 0; k < 6; ++k)
        EXPECT_EQ(corner->m_Springs[k].m_pOther, nodes[expectedOthers[k]]) << k;
    // Rest lengths are the spacings: 1 along x, 2 along z, and the diagonal.
    EXPECT_FLOAT_EQ(corner->m_Springs[0].m_fRestLength, 1.0f);
    EXPECT_FLOAT_EQ(corner->m_Springs[2].m_fRestLength, 2.0f);
    EXPECT_FLOAT_EQ(corner->m_Springs[1].m_fRestLength, std::sqrt(5.0f));
    struct FanCase
    {
        int32_t node;
        int32_t fan;
        int32_t springs;
    };
    // Interior (1, 1): 8 fan springs, bend run of the top-left zone (3); right column (3, 1): 5 + 3.
    const FanCase fans[] = {{5, 8, 11}, {10, 8, 11}, {7, 5, 8}, {13, 5, 8}, {15, 3, 6}};
    for (const FanCase& f : fans)
    {
        EXPECT_EQ(nodes[f.node]->m_nFanCount, f.fan) << f.node;
        EXPECT_EQ(nodes[f.node]->m_Springs.GetCount(), f.springs) << f.node;
    }
    // Cells column by column, each (a, b, below a) then (b, below b, below a).
    const uint16_t* idx = grid->GetIndices();
    const uint16_t firstCells[12] = {0, 1, 4, 1, 5, 4, 4, 5, 8, 5, 9, 8};
    for (int32_t i = 0; i < 12; ++i)
        EXPECT_EQ(idx[i], firstCells[i]) << i;
    const SClothVertex* v = grid->GetVertices();
    EXPECT_EQ(v[3].x, 3.0f);  // (3 / 4) x 4
    EXPECT_EQ(v[0].z, 8.0f);  // row 0: the full size
    EXPECT_EQ(v[12].z, 2.0f); // last row: 1/4 of it
    // The last column and row get 3 / 3.02, about 0.993, so the coordinates stay just below 1. The
    // tolerance allows for the coarse 16-bit storage.
    EXPECT_NEAR(ClothHalfToFloat(v[15].u), 3.0f / 3.02f, 1e-3f);
    EXPECT_NEAR(ClothHalfToFloat(v[15].v), 3.0f / 3.02f, 1e-3f);
}

TEST(ClothGrid, FlatSheetNormalsPointUpAndKeepTheTextureCoordinates)
{
    auto grid = std::make_unique<CClothGrid>();
    ASSERT_TRUE(grid->Setup(0.0f, 3.0f, 5.0f, 6, 5));
    const int32_t count = 30;
    // A copy is needed because GetVertices() gives access to the grid's own array, which is
    // compared with its earlier state below.
    std::vector<SClothVertex> before(grid->GetVertices(), grid->GetVertices() + count);
    grid->GetSpringSystem().ComputeNormals();
    const SClothVertex* v = grid->GetVertices();
    for (int32_t i = 0; i < count; ++i)
    {
        EXPECT_NEAR(v[i].nx, 0.0f, 1e-6f) << i;
        EXPECT_NEAR(v[i].ny, 1.0f, 1e-6f) << i;
        EXPECT_NEAR(v[i].nz, 0.0f, 1e-6f) << i;
        EXPECT_EQ(v[i].u, before[static_cast<size_t>(i)].u) << i;
        EXPECT_EQ(v[i].v, before[static_cast<size_t>(i)].v) << i;
        EXPECT_EQ(v[i].x, before[static_cast<size_t>(i)].x) << i;
    }
}

// Pinning applies to the first column, from row 0 downwards. The fraction is limited to 0 to 1 and
// multiplied by the rows: 0.5 x 4 pins two rows, 7 counts as 1 and pins all four, and -1 pins
// none.
TEST(ClothGrid, OneStepUnderTheForceMovesTheFreeNodesOnly)
{
    struct Case
    {
        float pinned;
        int32_t pinnedRows;
    };
    const Case cases[] = {{0.5f, 2}, {0.0f, 0}, {1.0f, 4}, {7.0f, 4}, {-1.0f, 0}};
    for (const Case& c : cases)
    {
        auto grid = std::make_unique<CClothGrid>();
        ASSERT_TRUE(grid->Setup(c.pinned, 4.0f, 4.0f, 4, 4));
        const std::vector<SClothVertex> before(grid->GetVertices(), grid->GetVertices() + 16);
        // The sheet starts at its rest lengths, so the springs do not pull in this first step and
        // the force acts alone. The velocity becomes -70 x 1, and the position already uses that
        // new velocity, so y is -70 after a single step.
        grid->Update(0.5f, D3DXVECTOR3(0.0f, -70.0f, 0.0f), 2.0f); // dt = 1
        for (int32_t i = 0; i < 16; ++i)
        {
            const SNode* node = grid->GetSpringSystem().GetNodes()[i];
            const bool pinned = i % 4 == 0 && i / 4 < c.pinnedRows;
            EXPECT_EQ(node->m_bPinned != 0, pinned) << c.pinned << " node " << i;
            const float* p = node->m_pPosition;
            const SClothVertex& was = before[static_cast<size_t>(i)];
            EXPECT_EQ(p[0], was.x) << i;
            EXPECT_EQ(p[1], pinned ? 0.0f : -70.0f) << c.pinned << " node " << i;
            EXPECT_EQ(p[2], was.z) << i;
            EXPECT_EQ(node->m_Velocity.y, pinned ? 0.0f : -70.0f) << i;
        }
    }
}

// Two nodes in the same place give their spring a length of zero and no direction. Dividing by
// that length would produce NaN, which the other springs would spread, so each node and normal is
// checked after several steps.
TEST(ClothGrid, SpringWithMeetingEndsPullsNothing)
{
    auto grid = std::make_unique<CClothGrid>();
    ASSERT_TRUE(grid->Setup(0.0f, 4.0f, 4.0f, 4, 4));
    // Node 5 onto its neighbour 6.
    float* p5 = grid->GetSpringSystem().GetNodes()[5]->m_pPosition;
    const float* p6 = ClothPosition(*grid, 6);
    std::memcpy(p5, p6, 3 * sizeof(float));
    for (int32_t step = 0; step < 3; ++step)
        grid->Update(0.1f, D3DXVECTOR3(0.0f, 0.0f, 0.0f), 1.0f);
    for (int32_t i = 0; i < 16; ++i)
    {
        const float* p = ClothPosition(*grid, i);
        EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2])) << i;
        const SClothVertex& v = grid->GetVertices()[i];
        EXPECT_TRUE(std::isfinite(v.nx) && std::isfinite(v.ny) && std::isfinite(v.nz)) << i;
    }
    // The other springs still pull the two apart.
    EXPECT_NE(ClothPosition(*grid, 5)[0], ClothPosition(*grid, 6)[0]);
}

// Supplies a device, so that buffers can be created and the calls to it counted.
class ClothGridDeviceTest : public DeviceTest
{
};

TEST_F(ClothGridDeviceTest, BuffersAreMadeOnceAndASecondSetupStartsAfresh)
{
    auto grid = std::make_unique<CClothGrid>();
    ASSERT_TRUE(grid->Setup(0.5f, 4.0f, 4.0f, 10, 8));
    ASSERT_NE(grid->GetIndexBuffer(), nullptr);
    // 9 x 7 cells with six indices of two bytes each. The index buffer exists right after Setup,
    // whereas the vertex buffer waits for the first Update.
    EXPECT_EQ(grid->GetIndexBuffer()->GetDesc().ByteWidth, 9u * 7u * 6u * 2u);
    EXPECT_EQ(grid->GetVertexBuffer(), nullptr);
    const uint64_t created = Count(platform::D3DCall::CreateVertexBuffer);
    grid->Update(0.02f, D3DXVECTOR3(0, -70, 0), 1.0f);
    ASSERT_NE(grid->GetVertexBuffer(), nullptr);
    // 80 nodes of 28 bytes: position and normal take 12 bytes each, and the two 16-bit texture
    // coordinates take 4.
    EXPECT_EQ(grid->GetVertexBuffer()->GetDesc().ByteWidth, 80u * 28u);
    EXPECT_EQ(grid->GetVertexBuffer()->GetDesc().AccessKind, GFXACCESS_DYNAMIC);
    EXPECT_EQ(grid->GetVertexBuffer()->GetElementSize(), 28u);
    grid->Update(0.02f, D3DXVECTOR3(0, -70, 0), 1.0f);
    EXPECT_EQ(Count(platform::D3DCall::CreateVertexBuffer), created + 1); // the second update locks and copies
    void* bytes = nullptr;
    ASSERT_EQ(grid->GetVertexBuffer()->GetBuffer()->Lock(0, 0, &bytes, 0), platform::D3D_OK);
    // Shows that the second update really copied the current vertices into the existing buffer.
    EXPECT_EQ(std::memcmp(bytes, grid->GetVertices(), 80u * 28u), 0);
    grid->GetVertexBuffer()->GetBuffer()->Unlock();

    // A second set-up releases the first one's arrays, buffers and nodes (the sanitiser sees a leak otherwise).
    ASSERT_TRUE(grid->Setup(0.0f, 2.0f, 2.0f, 5, 6));
    EXPECT_EQ(grid->GetWidth(), 5);
    EXPECT_EQ(grid->GetHeight(), 6);
    EXPECT_EQ(grid->GetSpringSystem().GetNodes().GetCount(), 30);
    // The old vertex buffer held 80 nodes and cannot serve for 30, so it is gone until the next
    // Update makes one of the new size.
    EXPECT_EQ(grid->GetVertexBuffer(), nullptr);
    EXPECT_EQ(grid->GetIndexBuffer()->GetDesc().ByteWidth, 4u * 5u * 6u * 2u);
    grid->Update(0.02f, D3DXVECTOR3(0, -70, 0), 1.0f);
    EXPECT_EQ(grid->GetVertexBuffer()->GetDesc().ByteWidth, 30u * 28u);
    // A refused set-up releases them as well.
    EXPECT_FALSE(grid->Setup(0.0f, 2.0f, 2.0f, 2, 6));
    EXPECT_EQ(grid->GetVertexBuffer(), nullptr);
    EXPECT_EQ(grid->GetIndexBuffer(), nullptr);
}
