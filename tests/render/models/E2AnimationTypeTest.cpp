/*
 * Checks the lookup from animation name to number and back. Letter case is ignored, while a space
 * and an underscore differ: "Take Damage Rifle" is 14, but "Take_Damage Rifle" matches no name and
 * gives 77.
 */
#include "render/models/E2AnimationType.h"

#include <gtest/gtest.h>

TEST(E2AnimationTypeTest, NamesAndValues)
{
    struct Case
    {
        const char16_t* name;
        int32_t value;
    } cases[] = {
        {u"Idle", 0},           {u"IDLE", 0},  {u"iDLE", 0},         {u"Take_Damage", 30},
        {u"Take Damage Rifle", 14}, {u"Take_Damage Rifle", 77}, {u"", 77}, {u"Teleport Rifle", 76},
        {u"transform IN", 67},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnimationTypeFromName(c.name), c.value) << static_cast<int>(c.value);
    for (int32_t type = 0; type < kAnimationTypeCount; ++type)
        EXPECT_EQ(AnimationTypeFromName(AnimationTypeName(type)), type);
    EXPECT_EQ(AnimationTypeName(ANIM_NONE).GetLength(), 0);
    EXPECT_EQ(AnimationTypeName(-1).GetLength(), 0);
}
