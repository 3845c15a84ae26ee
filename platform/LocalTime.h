#pragma once
// The calendar time of the local time zone (GetLocalTime of the original platform), with a hook so
// tests can fix the time.
#include "platform/SystemTime.h"

#include <cstdint>

namespace platform
{

struct LocalTime
{
    int32_t year = 0;
    int32_t month = 0; // 1..12
    int32_t day = 0;   // 1..31
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    int32_t milliseconds = 0;
};

LocalTime GetLocalTime();

// The same time as the calendar record of saves, with the day of the week
// (0 Sunday) worked out from the date.
SYSTEMTIME GetLocalSystemTime();

// Replaces the source of GetLocalTime; null restores the system clock.
using LocalTimeSource = LocalTime (*)();
void SetLocalTimeSource(LocalTimeSource source);

} // namespace platform
