/*
 * Reads the local calendar time from the system clock, or from a replacement function when one is
 * set. GetLocalSystemTime goes through GetLocalTime, so a replaced source reaches both forms.
 */
#include "platform/LocalTime.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace platform
{
namespace
{
std::atomic<LocalTimeSource> g_source{nullptr};

LocalTime SystemLocalTime()
{
    // Seconds and milliseconds come from this one reading, so they cannot fall on different sides
    // of a second's change.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    LocalTime t;
    // tm counts years from 1900 and months from 0: 124 and 0 mean January 2024.
    t.year = parts.tm_year + 1900;
    t.month = parts.tm_mon + 1;
    t.day = parts.tm_mday;
    t.hour = parts.tm_hour;
    t.minute = parts.tm_min;
    t.second = parts.tm_sec;
    t.milliseconds = static_cast<int32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    return t;
}
} // namespace

LocalTime GetLocalTime()
{
    // Loaded once, so the pointer tested is the pointer called even if another thread replaces it
    // meanwhile.
    const LocalTimeSource source = g_source.load();
    return source != nullptr ? source() : SystemLocalTime();
}

SYSTEMTIME GetLocalSystemTime()
{
    const LocalTime now = GetLocalTime();
    // Sakamoto's rule on the proleptic Gregorian calendar.
    static constexpr int32_t kMonthOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // A replaced source may give any month; one outside 1 to 12 would index past the table.
    const int32_t month = now.month >= 1 && now.month <= 12 ? now.month : 1;
    const int32_t year = now.year - (month < 3 ? 1 : 0);
    // For 29 February 2024 the year counts as 2023: 2023 + 505 - 20 + 5 + 3 + 29 = 2545, and 2545
    // % 7 = 4, a Thursday. The second modulo keeps the result from 0 to 6 when the sum is
    // negative.
    const int32_t weekday = ((year + year / 4 - year / 100 + year / 400 + kMonthOffsets[month - 1] + now.day) % 7 + 7) % 7;
    SYSTEMTIME time;
    time.wYear = static_cast<uint16_t>(now.year);
    time.wMonth = static_cast<uint16_t>(now.month);
    time.wDayOfWeek = static_cast<uint16_t>(weekday);
    time.wDay = static_cast<uint16_t>(now.day);
    time.wHour = static_cast<uint16_t>(now.hour);
    time.wMinute = static_cast<uint16_t>(now.minute);
    time.wSecond = static_cast<uint16_t>(now.second);
    time.wMilliseconds = static_cast<uint16_t>(now.milliseconds);
    return time;
}

void SetLocalTimeSource(LocalTimeSource source)
{
    g_source.store(source);
}

} // namespace platform
