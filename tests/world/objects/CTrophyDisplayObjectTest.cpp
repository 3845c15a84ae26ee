// Trophy stands: placed from a named point, sized from the model later, empty.
#include "world/objects/CTrophyDisplayObject.h"

#include "foundation/BaseDirectory.h"
#include "foundation/HashName.h"
#include "gamedata/map/C2MapObjectData.h"

#include <gtest/gtest.h>

// A stand is built from a hand-filled map point alone, without a battle fixture. The point's flat
// position and orientation become three-component vectors with z = 0.
TEST(CTrophyDisplayObjectTest, PlacedFromItsPointWithTheStandModel)
{
    C2DummyData point;
    point.name = C2String(u"trophy_1");
    point.position = D3DXVECTOR2(120.0f, -40.0f);
    point.orient = D3DXVECTOR2(0.0f, -1.0f);
    CTrophyDisplayObject stand(point);
    EXPECT_EQ(stand.kind, EID_TROPHY_DISPLAY);
    EXPECT_EQ(stand.GetPosition(), D3DXVECTOR3(120.0f, -40.0f, 0.0f));
    EXPECT_EQ(stand.GetDirection(), D3DXVECTOR3(0.0f, -1.0f, 0.0f));
    // Until the model supplies a size, x holds -1. Its square is 1, so the squared size alone
    // can't tell an unsized stand from one that is 1 wide.
    EXPECT_EQ(stand.GetSize(), D3DXVECTOR3(-1.0f, 0.0f, 0.0f));
    EXPECT_EQ(stand.GetSizeXSquared(), 1.0f);
    EXPECT_EQ(stand.GetTrophySlot(), -1);
    EXPECT_EQ(stand.GetInteraction(), nullptr);
    const C2String model = GetBaseDirectory() + u"Models\\GameObjects\\TrophyDisplay\\TrophyDisplay.QZM";
    EXPECT_EQ(stand.GetModelPath(), model);
    // The hash covers the full path, base directory included, so hashing the relative path would
    // not match.
    EXPECT_EQ(stand.GetModelType(), HashName(model.GetBuffer()));

    // The manager's calls change nothing of the stand.
    stand.PlaceOnGround();
    stand.Update();
    stand.SetTrophy(nullptr);
    EXPECT_EQ(stand.GetPosition(), D3DXVECTOR3(120.0f, -40.0f, 0.0f));
    EXPECT_EQ(stand.GetTrophySlot(), -1);
}
