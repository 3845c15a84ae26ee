#include "render/models/E2AnimationType.h"

#include <gtest/gtest.h>

TEST(E2AnimationTypeTest, NamesAndValues)
{
    EXPECT_EQ(AnimationTypeFromName(u"iDLE"), ANIM_IDLE);
    EXPECT_EQ(AnimationTypeFromName(u"Take_Damage"), 30);
    EXPECT_EQ(AnimationTypeFromName(u"Take Damage Rifle"), 14);
    EXPECT_EQ(AnimationTypeFromName(u"Take_Damage Rifle"), ANIM_NONE);
    EXPECT_EQ(AnimationTypeFromName(u""), ANIM_NONE);
    for (int32_t type = 0; type < kAnimationTypeCount; ++type)
        EXPECT_EQ(AnimationTypeFromName(AnimationTypeName(type)), type);
    EXPECT_EQ(AnimationTypeName(ANIM_NONE).GetLength(), 0);
    EXPECT_EQ(AnimationTypeName(-1).GetLength(), 0);
}
