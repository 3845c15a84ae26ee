// The calendar record of saves: the date and time of the local clock, with
// the day of the week worked out from the date.
#include "platform/LocalTime.h"

#include <gtest/gtest.h>

namespace
{
platform::LocalTime g_fixedLocalTime;

platform::LocalTime FixedLocalTime() { return g_fixedLocalTime; }
} // namespace

TEST(LocalTime, TheCalendarRecordCarriesTheDateTheTimeAndTheDayOfTheWeek)
{
    struct Case
    {
        int32_t year, month, day;
        uint16_t dayOfWeek; // 0 Sunday
    };
    const Case cases[] = {
        {1970, 1, 1, 4},   // a Thursday
        {2000, 1, 1, 6},   // a Saturday, in a leap century
        {2000, 3, 1, 3},   // after the leap day of a leap century
        {2024, 2, 29, 4},  // a leap day
        {2026, 12, 13, 0}, // a Sunday
        {2100, 3, 1, 1},   // a century that is no leap year
    };
    platform::SetLocalTimeSource(&FixedLocalTime);
    for (const Case& c : cases)
    {
        g_fixedLocalTime = {c.year, c.month, c.day, 23, 59, 58, 999};
        const SYSTEMTIME time = platform::GetLocalSystemTime();
        EXPECT_EQ(time.wDayOfWeek, c.dayOfWeek) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(time.wYear, c.year);
        EXPECT_EQ(time.wMonth, c.month);
        EXPECT_EQ(time.wDay, c.day);
        EXPECT_EQ(time.wHour, 23);
        EXPECT_EQ(time.wMinute, 59);
        EXPECT_EQ(time.wSecond, 58);
        EXPECT_EQ(time.wMilliseconds, 999);
    }
    platform::SetLocalTimeSource(nullptr);
}
