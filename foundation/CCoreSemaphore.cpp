/*
 * Builds a binary semaphore from a mutex, a condition variable and a count that Lock takes and
 * Unlock gives back.
 */
#include "foundation/CCoreSemaphore.h"

#include <condition_variable>
#include <mutex>
#include <new>

struct CCoreSemaphore::Handle
{
    std::mutex mutex;
    std::condition_variable released;
    int count = 1; // 0 or 1
};

CCoreSemaphore::CCoreSemaphore() : m_handle(new (std::nothrow) Handle) {}

CCoreSemaphore::~CCoreSemaphore()
{
    m_handle.reset();
}

void CCoreSemaphore::Lock()
{
    if (!m_handle)
        return;
    std::unique_lock<std::mutex> guard(m_handle->mutex);
    // Sleeping releases the mutex, so Unlock can get in; the condition is tested again after every
    // wake-up, spurious ones included.
    m_handle->released.wait(guard, [this] { return m_handle->count == 1; });
    m_handle->count = 0;
}

void CCoreSemaphore::Unlock()
{
    if (!m_handle)
        return;
    {
        std::lock_guard<std::mutex> guard(m_handle->mutex);
        if (m_handle->count == 1)
            return;
        m_handle->count = 1;
    }
    m_handle->released.notify_one();
}
