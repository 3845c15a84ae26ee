/*
 * Checks the lookup from pad bit to button code, and the pairing of button codes with long-press
 * codes in both directions. Values outside the tables give 30 or kNoKey.
 */
#include "app/main/CPadState.h"

#include <gtest/gtest.h>

TEST(CPadState, ButtonBitsMapToTheirCodes)
{
    struct Case
    {
        uint16_t bit;
        int32_t code;
    };
    // The mask is matched as a whole, not bit by bit: A and B together give 30, just like no
    // button or an unassigned bit.
    const Case cases[] = {
        {platform::kPadDpadUp, 8},
        {platform::kPadDpadDown, 9},
        {platform::kPadDpadLeft, 6},
        {platform::kPadDpadRight, 7},
        {platform::kPadStart, 12},
        {platform::kPadBack, 13},
        {platform::kPadLeftThumb, 23},
        {platform::kPadRightThumb, 14},
        {platform::kPadLeftShoulder, 10},
        {platform::kPadRightShoulder, 11},
        {platform::kPadA, 17},
        {platform::kPadB, 16},
        {platform::kPadX, 18},
        {platform::kPadY, 15},
        {0x0400, 30},
        {0x0800, 30},
        {0, 30},
        {platform::kPadA | platform::kPadB, 30},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CPadState::GetButtonCode(c.bit), c.code) << std::hex << c.bit;
}

TEST(CPadState, LongPressCodesPairWithTheirButtons)
{
    struct Case
    {
        int32_t button;
        int32_t held;
    };
    // The pairs have no common offset: 12 to 28 adds 16, but 15 to 25 adds 10.
    const Case pairs[] = {{12, 28}, {13, 29}, {15, 25}, {16, 27}, {17, 26}, {18, 24}};
    for (const Case& c : pairs)
    {
        EXPECT_EQ(CPadState::GetHeldPartner(c.button), c.held) << c.button;
        EXPECT_EQ(CPadState::GetButtonOfHeldCode(c.held), c.button) << c.held;
    }
    // The held codes 24 and 29 are refused too, as the lookup runs one way.
    for (int32_t code : {0, 4, 6, 10, 11, 14, 19, 23, 24, 29, 30})
        EXPECT_EQ(CPadState::GetHeldPartner(code), CPadState::kNoKey) << code;
    for (int32_t code : {0, 12, 13, 15, 17, 18, 23, 30, -1})
        EXPECT_EQ(CPadState::GetButtonOfHeldCode(code), CPadState::kNoKey) << code;
}
