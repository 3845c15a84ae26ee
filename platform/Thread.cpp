#include "platform/Thread.h"

#include <SDL.h>

#include <system_error>

namespace platform
{

std::unique_ptr<Thread> Thread::Create(Routine routine, void* parameter, bool suspended)
{
    if (routine == nullptr)
        return nullptr;
    std::unique_ptr<Thread> thread(new Thread());
    thread->m_released = !suspended;
    try
    {
        thread->m_thread = std::thread(&Thread::Main, thread.get(), routine, parameter);
    }
    catch (const std::system_error&)
    {
        return nullptr;
    }
    return thread;
}

Thread::~Thread()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_released)
        {
            m_released = true;
            m_cancelled = true;
        }
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void Thread::Main(Routine routine, void* parameter)
{
    bool cancelled = false;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_released; });
        cancelled = m_cancelled;
    }
    const uint32_t exitCode = cancelled ? 0 : routine(parameter);
    // SDL keeps per-thread data (its error text, set by any failing call) that
    // it releases only for the threads it starts itself: a thread of ours that
    // called into SDL would leave it behind when it ends.
    SDL_TLSCleanup();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_exitCode = exitCode;
        m_ended = true;
    }
    m_changed.notify_all();
}

void Thread::Resume()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
    }
    m_changed.notify_all();
}

void Thread::Wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_ended; });
}

bool Thread::HasEnded() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ended;
}

uint32_t Thread::ExitCode() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_exitCode;
}

void Thread::SetPriority(ThreadPriority)
{
    // Raising a priority needs privileges a game does not have on Linux; the
    // program runs correctly at normal priority.
}

void WaitForAll(std::span<Thread* const> threads)
{
    for (Thread* thread : threads)
        if (thread != nullptr)
            thread->Wait();
}

void SetProcessPriority(ProcessPriority) {}

void SetCurrentThreadPriority(ThreadPriority) {}

int32_t GetProcessorCount()
{
    const unsigned count = std::thread::hardware_concurrency();
    return count == 0 ? 1 : static_cast<int32_t>(count);
}

} // namespace platform
