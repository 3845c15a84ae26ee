/*
 * Serves time readings from one replaceable source, held in an atomic pointer that starts at the
 * system clock. The counter, frequency and millisecond functions ask that source, while sleeping
 * and the real-time reading go straight to the machine and ignore it.
 */
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace platform
{
namespace
{
SystemClock g_systemClock;
std::atomic<ClockSource*> g_source{&g_systemClock};
} // namespace

int64_t SystemClock::Counter()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int64_t SystemClock::Frequency()
{
    return 1000000000;
}

SteppedClock::SteppedClock(int64_t startMicroseconds) : m_counter(startMicroseconds) {}

int64_t SteppedClock::Counter()
{
    return m_counter.load();
}

int64_t SteppedClock::Frequency()
{
    return kFrequency;
}

void SteppedClock::AdvanceMicroseconds(int64_t microseconds)
{
    m_counter.fetch_add(microseconds);
}

void SteppedClock::AdvanceMilliseconds(int64_t milliseconds)
{
    // The counter runs in microseconds, so 5 ms adds 5000.
    m_counter.fetch_add(milliseconds * 1000);
}

void SetClockSource(ClockSource* source)
{
    g_source.store(source ? source : &g_systemClock);
}

int64_t QueryPerformanceCounter()
{
    return g_source.load()->Counter();
}

int64_t QueryPerformanceFrequency()
{
    return g_source.load()->Frequency();
}

uint32_t TimeGetTime()
{
    // Loaded once, so the frequency and the counter come from the same source even if another
    // thread installs a new one in between.
    ClockSource* source = g_source.load();
    const int64_t frequency = source->Frequency();
    const int64_t counter = source->Counter();
    // 128-bit product: counter x 1000 overflows 64 bits after months of uptime at 1 GHz.
    const __int128 milliseconds = static_cast<__int128>(counter) * 1000 / (frequency > 0 ? frequency : 1);
    // Keeps the low 32 bits: 4294967297 ms reads as 1. Callers should compare times by unsigned
    // subtraction.
    return static_cast<uint32_t>(static_cast<unsigned __int128>(milliseconds) & 0xFFFFFFFFu);
}

uint32_t GetTickCount()
{
    return TimeGetTime();
}

void Sleep(uint32_t milliseconds)
{
    // Zero gives up the rest of the time slice without a timed wait.
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int64_t RealMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void TimeBeginPeriod(uint32_t) {}

void TimeEndPeriod(uint32_t) {}

} // namespace platform
