// The circles a moving unit may not enter: the first that holds a point, and
// with the deeper-only test only when the point lies no farther out than the unit.
#include "units/actors/CMovingUnitActor.h"

#include <gtest/gtest.h>

namespace
{
class CCircledUnit : public CMovingUnitActor
{
public:
    CCircledUnit() : CMovingUnitActor(EID_SOLDIER) {}
    void Circle(float x, float y, float r2) { blockedCircles.Add(D3DXVECTOR3(x, y, r2)); }
};

TEST(BlockedCircle, TheFirstHoldingCircleAnswersAndDeeperOnlyIgnoresWaysOut)
{
    CCircledUnit unit;
    unit.SetPosition(D3DXVECTOR3(3.0f, 0.0f, 0.0f));
    unit.Circle(0.0f, 0.0f, 25.0f);
    unit.Circle(1.0f, 0.0f, 100.0f);
    D3DXVECTOR2 centre(-1.0f, -1.0f);
    float r2 = -1.0f;
    struct Case
    {
        D3DXVECTOR2 point;
        bool deeperOnly;
        bool found;
        float r2;
    };
    const Case cases[] = {
        {D3DXVECTOR2(2.0f, 0.0f), false, true, 25.0f},
        {D3DXVECTOR2(2.0f, 0.0f), true, true, 25.0f},  // nearer the centre than the unit
        {D3DXVECTOR2(4.5f, 0.0f), true, false, 0.0f},  // farther out than the unit in both
        {D3DXVECTOR2(4.5f, 0.0f), false, true, 25.0f},
        {D3DXVECTOR2(8.0f, 0.0f), false, true, 100.0f},
        {D3DXVECTOR2(20.0f, 0.0f), false, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        r2 = -1.0f;
        EXPECT_EQ(unit.FindBlockedCircle(c.point, &centre, &r2, c.deeperOnly), c.found) << c.point.x;
        if (c.found)
            EXPECT_EQ(r2, c.r2) << c.point.x;
        else
            EXPECT_EQ(r2, -1.0f) << "nothing is written";
    }
    EXPECT_TRUE(unit.FindBlockedCircle(D3DXVECTOR2(0.0f, 0.0f), nullptr, nullptr, false));
}
} // namespace
