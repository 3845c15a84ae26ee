/*
 * Checks how SUnitRangeModifiers turns into text and back. Writing gives a key:value; pair for
 * each non-zero field, and reading lays such pairs over the values a record already holds. The two
 * helpers serve the tests: one fills a record, the other returns its text. Equality is tested as
 * well, since the reading test depends on it.
 */
#include "app/main/SUnitRangeModifiers.h"

#include <gtest/gtest.h>

namespace
{
// Each field differs from its fresh value of 0, so a read that wrongly cleared a field would show.
SUnitRangeModifiers AllThree()
{
    SUnitRangeModifiers m;
    m.fSightRangeFactor = 3.0f;
    m.nMaxSightRange = 3;
    m.fShootingRangeFactor = 3.0f;
    m.fShootingFactor = 3.0f;
    m.fMoveFactor = 3.0f;
    m.fDamageFactor = 3.0f;
    m.nDefenseBonus = 3;
    return m;
}

C2String Written(const SUnitRangeModifiers& m)
{
    C2String text;
    m.WriteText(text);
    return text;
}
} // namespace

TEST(SUnitRangeModifiers, FreshRecordWritesNothing)
{
    EXPECT_EQ(Written(SUnitRangeModifiers()).GetLength(), 0);
}

TEST(SUnitRangeModifiers, WritesOnlyNonZeroFieldsInTableOrder)
{
    SUnitRangeModifiers m;
    m.nDefenseBonus = 3;
    // Set after the bonus yet written before it: the order comes from WriteText, not from the
    // assignments.
    m.fSightRangeFactor = 1.5f;
    EXPECT_TRUE(Written(m).Equals(u"sightrf:1.50;defensebonus:3;"));

    EXPECT_TRUE(Written(AllThree()).Equals(
        u"sightrf:3.00;sightrmax:3;shootingrf:3.00;shootingf:3.00;movef:3.00;damagef:3.00;defensebonus:3;"));
}

TEST(SUnitRangeModifiers, ReadChangesOnlyFieldsWithKeyAndSemicolon)
{
    struct Case
    {
        const char16_t* text;
        SUnitRangeModifiers expected;
    };
    SUnitRangeModifiers move = AllThree();
    move.fMoveFactor = 0.25f;
    SUnitRangeModifiers shootingOnly = AllThree();
    shootingOnly.fShootingFactor = -1.0f;
    SUnitRangeModifiers reordered = AllThree();
    reordered.nDefenseBonus = 7;
    reordered.nMaxSightRange = 120;
    const Case cases[] = {
        {u"movef:0.25;", move},
        {u"sightrf:2", AllThree()},           // no closing ';'
        {u"", AllThree()},
        {u"shootingf:-1;", shootingOnly},     // not mistaken for "shootingrf:"
        {u"defensebonus:7;x;sightrmax:120;", reordered},
    };
    for (const Case& c : cases)
    {
        // A new record for each case, so a field the text leaves out must still be 3.
        SUnitRangeModifiers m = AllThree();
        m.ReadText(c.text);
        EXPECT_TRUE(m == c.expected) << C2String(c.text).GetNarrow();
    }
}

TEST(SUnitRangeModifiers, RoundTripKeepsTwoDecimals)
{
    SUnitRangeModifiers m;
    // Written as 0.12, so the third decimal is lost on the way back.
    m.fSightRangeFactor = 0.123f;
    m.nMaxSightRange = -40;
    m.fDamageFactor = 2.5f;
    m.nDefenseBonus = 12;
    SUnitRangeModifiers back;
    back.ReadText(Written(m).GetBuffer());
    EXPECT_FLOAT_EQ(back.fSightRangeFactor, 0.12f);
    EXPECT_EQ(back.nMaxSightRange, -40);
    EXPECT_FLOAT_EQ(back.fDamageFactor, 2.5f);
    EXPECT_EQ(back.nDefenseBonus, 12);
    // A zero is not written, so this field keeps the 0 of the fresh record.
    EXPECT_EQ(back.fMoveFactor, 0.0f);
}

TEST(SUnitRangeModifiers, EqualityComparesEveryField)
{
    SUnitRangeModifiers a = AllThree();
    SUnitRangeModifiers b = AllThree();
    EXPECT_TRUE(a == b);
    b.nDefenseBonus = 4;
    EXPECT_TRUE(a != b);
    SUnitRangeModifiers copy(a);
    EXPECT_TRUE(copy == a);
}
