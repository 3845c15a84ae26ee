// Level props: the placement they keep, the world matrix after a move and the
// facing they give to the map objects bound to them.
#include "world/objects/CTerrainGameObject.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Checks all sixteen elements with non-fatal expectations, so one run lists each element that
// differs by its row and column. The tolerance of 1e-3 absorbs the rounding left by the float
// value of pi and the chained products.
void ExpectMatrixNear(const D3DXMATRIX& a, const D3DXMATRIX& b)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(a.m[row][column], b.m[row][column], 1e-3f) << row << "," << column;
}

// Scale 2, a quarter turn about z, then a move to (10, 20, 5).
D3DXMATRIX PropPlacement()
{
    D3DXMATRIX scale;
    D3DXMatrixScaling(&scale, 2.0f, 2.0f, 2.0f);
    D3DXMATRIX turn;
    D3DXMatrixRotationZ(&turn, 3.14159265f / 2.0f);
    D3DXMATRIX move;
    D3DXMatrixTranslation(&move, 10.0f, 20.0f, 5.0f);
    D3DXMATRIX placement;
    // D3DX transforms row vectors, so the left factor acts first. The point (1, 0, 0) is scaled to
    // (2, 0, 0), turned to (0, 2, 0) and moved to (10, 22, 5).
    D3DXMatrixMultiply(&placement, &scale, &turn);
    D3DXMatrixMultiply(&placement, &placement, &move);
    return placement;
}

TEST(CTerrainGameObjectTest, ConstructionKeepsThePlacementAndHalfTheBounds)
{
    const D3DXMATRIX placement = PropPlacement();
    CTerrainGameObject prop(31, 0xABCD, 0x1234, 7, placement, D3DXVECTOR3(1, 2, 3), D3DXVECTOR3(8, 6, 4));
    EXPECT_EQ(prop.kind, EID_TERRAIN_OBJECT);
    EXPECT_EQ(prop.GetPropModelId(), 31);
    EXPECT_EQ(prop.GetModelNameHash(), 0xABCDu);
    EXPECT_EQ(prop.GetNameHash(), 0x1234u);
    EXPECT_EQ(prop.GetEntityValue(), 7);
    EXPECT_EQ(prop.GetPosition(), D3DXVECTOR3(10, 20, 5));
    EXPECT_EQ(prop.GetShapeCentre(), D3DXVECTOR3(1, 2, 3));
    // The last constructor argument is the full extent (8, 6, 4) and the prop keeps half of it,
    // while the shape centre stays as given.
    EXPECT_EQ(prop.GetSize(), D3DXVECTOR3(4, 3, 2));
    EXPECT_EQ(prop.GetDirection(), D3DXVECTOR3(1, 0, 0));
    EXPECT_NEAR(prop.GetScale().x, 2.0f, 1e-4f);
    EXPECT_NEAR(prop.GetScale().z, 2.0f, 1e-4f);
    EXPECT_TRUE(prop.IsVisible());
    EXPECT_FALSE(prop.IsMatrixDirty());
    prop.UpdateWorldMatrix();
    // A prop never moved keeps its placement.
    ExpectMatrixNear(prop.GetWorldMatrixValue(), placement);
}

TEST(CTerrainGameObjectTest, AMoveRebuildsTheWorldMatrixOnce)
{
    const D3DXMATRIX placement = PropPlacement();
    CTerrainGameObject prop(1, 0, 0, 0, placement, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(2, 2, 2));
    prop.SetPosition(D3DXVECTOR3(100, 0, 0));
    EXPECT_TRUE(prop.IsMatrixDirty());
    // Position and direction are both changed before the one update, which has to take in both and
    // clear the flag.
    prop.SetDirection(D3DXVECTOR3(0, 1, 0));
    prop.UpdateWorldMatrix();
    EXPECT_FALSE(prop.IsMatrixDirty());
    D3DXMATRIX turn;
    D3DXMatrixRotationZ(&turn, std::atan2(1.0f, 0.0f));
    D3DXMATRIX move;
    D3DXMatrixTranslation(&move, 100, 0, 0);
    D3DXMATRIX expected;
    // The placement goes in whole, its own translation included, and is then turned and moved. Its
    // origin (10, 20, 5) turns to (-20, 10, 5) and ends at (80, 10, 5).
    D3DXMatrixMultiply(&expected, &placement, &turn);
    D3DXMatrixMultiply(&expected, &expected, &move);
    ExpectMatrixNear(prop.GetWorldMatrixValue(), expected);
}

TEST(CTerrainGameObjectTest, TheFacingIsThePlacementsNegatedYAxis)
{
    // The quarter turn carries y onto -x: the facing is +x.
    CTerrainGameObject prop(1, 0, 0, 0, PropPlacement(), D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(2, 2, 2));
    // The scaled y axis becomes (-2, 0, 0), which negated is (2, 0, 0). Expecting 1 shows that the
    // facing is normalised and the scale of 2 drops out.
    const D3DXVECTOR3 facing = prop.GetFacing();
    EXPECT_NEAR(facing.x, 1.0f, 1e-5f);
    EXPECT_NEAR(facing.y, 0.0f, 1e-5f);
    EXPECT_NEAR(facing.z, 0.0f, 1e-5f);
}
} // namespace
