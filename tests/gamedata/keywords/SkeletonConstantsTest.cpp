/*
 * Checks that the skeleton lookups pick a battle constant by the exact skeleton name and fall back
 * to a fixed number for other names. The fixture overwrites the shared constant table with each
 * id's own number, so an answer tells which entry was read. A separate test reads the registered
 * values instead.
 */
#include "gamedata/keywords/SkeletonConstants.h"

#include "foundation/C2ConstArray.h"
#include "foundation/C2ConstIds.h"

#include <gtest/gtest.h>

namespace
{
class SkeletonConstantsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Registration comes first, because it would put the registered values back over the ids
        // if it ran after the loop.
        C2ConstArray::RegisterGameConstants();
        // Distinct values, so that each answer shows which constant was read.
        for (int32_t id = ConstId::BATTLE_MAXROTATEANGLE_SKELETON_MALE; id <= ConstId::BATTLE_SPEED_GYALOGOS_KONNYU;
             ++id)
            C2ConstArray::SetFloat(id, static_cast<float>(id));
    }

    // The table outlives the fixture, so the id values must be replaced before another test reads
    // it.
    void TearDown() override { C2ConstArray::RegisterGameConstants(); }
};

TEST_F(SkeletonConstantsTest, ChoosesTheConstantByExactSkeletonName)
{
    using Lookup = float (*)(C2String);
    // Expected values from 2817 up are ids, which a float holds exactly; 1, -1 and 10 are the
    // fallbacks. The KA names are not accepted evenly: side speed knows MaleKA, but FemaleKA gets
    // 10.
    struct Case
    {
        Lookup lookup;
        const char16_t* skeleton;
        float expected;
    } cases[] = {
        {GetSkeletonMaxRotateAngle, u"Male", 2817},
        {GetSkeletonMaxRotateAngle, u"MaleKA", 2817},
        {GetSkeletonMaxRotateAngle, u"Female", 2818},
        {GetSkeletonMaxRotateAngle, u"Horse", 2819},
        {GetSkeletonMaxRotateAngle, u"male", 1.0f},
        {GetSkeletonMaxRotateAngle, u"", 1.0f},
        {GetSkeletonMeleeMaxRotateAngle, u"MaleKA", 2820},
        {GetSkeletonMeleeMaxRotateAngle, u"Female", 2821},
        {GetSkeletonMeleeMaxRotateAngle, u"HorseKA", 2822},
        {GetSkeletonMeleeMaxRotateAngle, u"Dragon", -1.0f},
        {GetSkeletonSideSpeed, u"MaleKA", 2827},
        {GetSkeletonSideSpeed, u"Female", 2828},
        {GetSkeletonSideSpeed, u"HorseKA", 2829},
        {GetSkeletonSideSpeed, u"male", 10.0f},
        {GetSkeletonSideSpeed, u"FemaleKA", 10.0f},
        {GetSkeletonBackingSpeed, u"Male", 2830},
        {GetSkeletonBackingSpeed, u"Female", 2831},
        {GetSkeletonBackingSpeed, u"Horse", 2832},
        {GetSkeletonBackingSpeed, u"HORSE", 10.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.lookup(C2String(c.skeleton)), c.expected);
    EXPECT_EQ(GetDefaultUnitSpeed(), 2839.0f);
}

TEST(SkeletonConstantsDefaultsTest, RegisteredDefaults)
{
    // Registers for itself, so the result does not depend on which tests ran before.
    C2ConstArray::RegisterGameConstants();
    EXPECT_EQ(GetSkeletonMaxRotateAngle(C2String(u"Horse")), 0.6f);
    EXPECT_EQ(GetSkeletonSideSpeed(C2String(u"Horse")), 15.0f);
    EXPECT_EQ(GetDefaultUnitSpeed(), 22.0f);
}
} // namespace
