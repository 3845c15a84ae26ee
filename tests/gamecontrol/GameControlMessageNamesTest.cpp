// The names of the game message ids, both ways.
#include "gamecontrol/protocol/GameControlMessageNames.h"

#include <gtest/gtest.h>

namespace
{
// Named ids run from 501 to 672; 500 and 673 are the neighbours just outside.
TEST(GameControlMessageNamesTest, NameOfAnId)
{
    struct Case
    {
        int32_t id;
        const char16_t* name;
    };
    const Case cases[] = {{500, u""},          {673, u""},           {0, u""},          {-1, u""},
                          {501, u"CHECKSUM"},  {538, u"GAME_SLICE"}, {565, u"CHANGE_MAP"},
                          {669, u"HERO_CAST"}, {672, u"REQUEST_TIME"}};
    for (const Case& c : cases)
        EXPECT_TRUE(GameControlMessageName(c.id).Equals(c.name)) << c.id;
    // Pins two enum values by number, since an entry inserted ahead of them would shift them.
    EXPECT_EQ(EGCM_SOLDIER_COMMAND, 581);
    EXPECT_EQ(EGCM_SOLDIER_DAMAGE_TAKEN, 588);
}

// Case is ignored but the whole name must match: CHANGE_MAPX gives 673, one past the last id, not
// CHANGE_MAP's 565.
TEST(GameControlMessageNamesTest, IdOfAName)
{
    struct Case
    {
        const char16_t* name;
        int32_t id;
    };
    const Case cases[] = {{u"CHANGE_MAP", 565},   {u"change_map", 565}, {u"Change_Map", 565},
                          {u"CHANGE_MAPX", 673},  {u"", 500},           {u"REQUEST_TIME", 672},
                          {u"checksum", 501}};
    for (const Case& c : cases)
        EXPECT_EQ(GameControlMessageFromName(C2String(c.name)), c.id) << static_cast<int>(c.id);
}

// Also proves the names distinct: if two ids shared one, the lookup could return only one of them
// and the other would fail.
TEST(GameControlMessageNamesTest, EveryIdComesBackFromItsName)
{
    for (int32_t id = kFirstGameControlMessage; id <= kLastGameControlMessage; ++id)
        EXPECT_EQ(GameControlMessageFromName(GameControlMessageName(id)), id) << id;
}
} // namespace
