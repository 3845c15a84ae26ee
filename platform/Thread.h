#pragma once
// Threads as the scheduler uses them: created suspended, started by Resume,
// waited for at the end. Priorities are requests the platform may ignore.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>

namespace platform
{

enum class ThreadPriority
{
    Normal,
    AboveNormal,
};

enum class ProcessPriority
{
    Normal,
    High,
};

class Thread
{
public:
    using Routine = uint32_t (*)(void* parameter);

    // Starts a thread that runs the routine with the parameter; a suspended one
    // waits for Resume. Returns null when the system cannot create a thread.
    static std::unique_ptr<Thread> Create(Routine routine, void* parameter, bool suspended);

    // Waits for the routine to end; a thread that was never resumed ends without running it.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Lets a suspended thread run; does nothing for a running one.
    void Resume();
    // Blocks until the routine has returned; a suspended thread must be resumed first.
    void Wait();
    bool HasEnded() const;
    uint32_t ExitCode() const;

    void SetPriority(ThreadPriority priority);

private:
    Thread() = default;
    void Main(Routine routine, void* parameter);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_released = false;
    bool m_cancelled = false;
    bool m_ended = false;
    uint32_t m_exitCode = 0;
    std::thread m_thread;
};

// Waits until every given thread has ended (null entries are skipped).
void WaitForAll(std::span<Thread* const> threads);

void SetProcessPriority(ProcessPriority priority);
void SetCurrentThreadPriority(ThreadPriority priority);

// The number of processors the program may use, at least 1.
int32_t GetProcessorCount();

} // namespace platform
