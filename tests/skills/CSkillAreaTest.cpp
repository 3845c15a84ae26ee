/*
 * Checks skill areas as plain objects, with no battle or level around them. Shapes are set up
 * through their public fields and asked about points on the ground, then resized, and finally
 * written to an archive and read back. The arc and the rectangle face along +x here, so the
 * expected results follow from position, angle and size alone.
 */
#include "skills/CSkillArea.h"

#include "foundation/C2Archive.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(CSkillAreaTest, ShapeTests)
{
    CArcArea arc;
    arc.position = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    arc.radius = 100;
    arc.angle = 90;
    // The 90 degrees are split evenly around +x: (10, 9) lies at about 42 degrees, (10, 11) at
    // about 48. (95, 40) is within the angle but about 103 units away, beyond the radius.
    EXPECT_TRUE(arc.IsInside(D3DXVECTOR2(10.0f, 9.0f)));
    EXPECT_FALSE(arc.IsInside(D3DXVECTOR2(10.0f, 11.0f)));
    EXPECT_FALSE(arc.IsInside(D3DXVECTOR2(95.0f, 40.0f)));

    CRectArea rect;
    rect.width = 20;
    rect.height = 100;
    EXPECT_FALSE(rect.IsInside(D3DXVECTOR2(0.0f, 0.0f))); // unset position
    rect.position = D3DXVECTOR3(0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(rect.IsInside(D3DXVECTOR2(50.0f, 0.0f)));
    EXPECT_TRUE(rect.IsInside(D3DXVECTOR2(10.0f, 10.0f)));
    EXPECT_FALSE(rect.IsInside(D3DXVECTOR2(10.0f, 10.5f)));
    // Uncentered, the rectangle starts at its position and reaches currentLength forwards, so a
    // point just behind the start is outside.
    rect.centered = false;
    rect.currentLength = 100.0f;
    EXPECT_TRUE(rect.IsInside(D3DXVECTOR2(99.0f, 0.0f)));
    EXPECT_FALSE(rect.IsInside(D3DXVECTOR2(-1.0f, 0.0f)));
    EXPECT_EQ(rect.GetAimPoint().x, FLT_MAX); // the end point of a beam not yet placed
    rect.direction = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
    EXPECT_FALSE(rect.IsInside(D3DXVECTOR2(1.0f, 0.0f)));

    CMultiCircleArea multi;
    EXPECT_FALSE(multi.IsInside(D3DXVECTOR2(0.0f, 0.0f)));
    multi.circles.Add(CMultiCircleArea::SCircle{100.0f, 0.0f, 5});
    EXPECT_TRUE(multi.IsInside(D3DXVECTOR2(104.0f, 0.0f)));
    EXPECT_FALSE(CPointArea().IsInside(D3DXVECTOR2(FLT_MAX, 0.0f)));
}

TEST(CSkillAreaTest, GrowScaleAndExtent)
{
    CCircleArea circle;
    circle.radius = 20;
    circle.powerupBonus = 3;
    // The second argument counts once per bonus point: 20 + 5 + 3 x 2 = 31.
    circle.Grow(5, 2);
    EXPECT_EQ(circle.radius, 31);
    EXPECT_EQ(circle.GetExtent(4).x, 35.0f);

    CRectArea rect;
    rect.width = 20;
    rect.height = 100;
    rect.powerupBonus = 3;
    // A rectangle splits the growth: the 5 lengthens the height, the 3 x 2 widens the width.
    rect.Grow(5, 2);
    EXPECT_EQ(rect.width, 26);
    EXPECT_EQ(rect.height, 105);
    EXPECT_EQ(rect.GetExtent(10).y, 115.0f);

    CRectArea beam;
    beam.width = 30;
    beam.height = 101;
    // 101 x 1.5 = 151.5 is cut to 151, and currentLength follows the cut height.
    beam.Scale(1.5f);
    EXPECT_EQ(beam.width, 45);
    EXPECT_EQ(beam.height, 151);
    EXPECT_EQ(beam.currentLength, 151.0f);
    beam.Scale(1e30f); // saturates
    EXPECT_EQ(beam.height, INT32_MAX);
}

TEST(CSkillAreaTest, SerializeAreaOfEveryTypeAndOfNone)
{
    for (int32_t type = 0; type <= 5; ++type)
    {
        CSkillArea* area = CSkillArea::CreateArea(type);
        if (area != nullptr)
            area->position = D3DXVECTOR3(1.0f, 2.0f, 3.0f);
        C2Archive out;
        CSkillArea::SerializeArea(out, area);
        uint8_t* data = nullptr;
        uint32_t size = 0;
        out.GetBuffer(&data, &size);
        const std::vector<uint8_t> bytes(data, data + size);
        // Type 5 leaves just 4 bytes. Type 4 writes the full 28 like the lower types, yet loads as
        // null below.
        EXPECT_EQ(bytes.size(), type == 5 ? 4u : 28u) << type;

        C2Archive in;
        in.SetData(bytes.data(), static_cast<uint32_t>(bytes.size()));
        in.RewindForLoad();
        // Starts non-null, so a null afterwards shows that the load replaced the pointer.
        CSkillArea* back = new CPointArea();
        CSkillArea::SerializeArea(in, back);
        EXPECT_FALSE(in.HasOverrun()) << type;
        if (type <= 3)
        {
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(back->areaType, type);
            EXPECT_EQ(back->position.y, 2.0f);
        }
        else
            EXPECT_EQ(back, nullptr) << type;
        delete back;
        delete area;
    }
    // All four bytes are there to read, so it is the unknown type itself that gets reported as an
    // overrun.
    const int32_t bogus = 9;
    C2Archive in;
    in.SetData(reinterpret_cast<const uint8_t*>(&bogus), 4);
    in.RewindForLoad();
    CSkillArea* area = nullptr;
    CSkillArea::SerializeArea(in, area);
    EXPECT_TRUE(in.HasOverrun());
    EXPECT_EQ(area, nullptr);
}
