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
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm parts{};
    localtime_r(&seconds, &parts);
    LocalTime t;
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
    const LocalTimeSource source = g_source.load();
    return source != nullptr ? source() : SystemLocalTime();
}

void SetLocalTimeSource(LocalTimeSource source)
{
    g_source.store(source);
}

} // namespace platform
