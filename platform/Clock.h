#pragma once
// Every time reading of the program comes from one clock source, so that tests
// can step time. The performance counter, the millisecond timer and the tick
// count are all derived from it.
#include <atomic>
#include <cstdint>

namespace platform
{

class ClockSource
{
public:
    virtual ~ClockSource() = default;
    // A monotonic tick count and its ticks per second (never 0).
    virtual int64_t Counter() = 0;
    virtual int64_t Frequency() = 0;
};

// The machine's monotonic clock in nanoseconds.
class SystemClock final : public ClockSource
{
public:
    int64_t Counter() override;
    int64_t Frequency() override;
};

// A clock that stands still until a test moves it. Safe to read from any thread.
class SteppedClock final : public ClockSource
{
public:
    static constexpr int64_t kFrequency = 1000000; // microseconds

    explicit SteppedClock(int64_t startMicroseconds = 0);
    int64_t Counter() override;
    int64_t Frequency() override;

    void AdvanceMicroseconds(int64_t microseconds);
    void AdvanceMilliseconds(int64_t milliseconds);

private:
    std::atomic<int64_t> m_counter;
};

// Installs the source every reading uses; null goes back to the system clock.
// The source must outlive its use.
void SetClockSource(ClockSource* source);

int64_t QueryPerformanceCounter();
int64_t QueryPerformanceFrequency();
// Milliseconds of the clock, wrapping at 2^32 like the Win32 readings.
uint32_t TimeGetTime();
uint32_t GetTickCount();

// Really waits, whatever the clock source: callers sleep to give way to other threads.
void Sleep(uint32_t milliseconds);

// Milliseconds of the machine's monotonic clock, whatever the clock source. The
// limits of waits are measured on it: a stepped clock that stands still must
// not keep a wait from ending.
int64_t RealMilliseconds();

// Timer-resolution requests: the Linux scheduler's sleep is already fine enough,
// so these are accepted and ignored.
void TimeBeginPeriod(uint32_t milliseconds);
void TimeEndPeriod(uint32_t milliseconds);

} // namespace platform
