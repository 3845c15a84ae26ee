/*
 * Creates one registry on first request and deletes it on demand, both under a function-local
 * static lock. The lock is a flag guarded by a mutex and a condition variable, so it belongs to no
 * thread. After a destroy, the next request builds a new registry.
 */
#include "foundation/ObjectRegistry.h"

#include <condition_variable>
#include <mutex>

struct COTMSemaphore::Handle
{
    std::mutex mutex;
    std::condition_variable freed;
    bool taken = false;
};

COTMSemaphore::COTMSemaphore() : m_handle(std::make_unique<Handle>())
{
}

COTMSemaphore::~COTMSemaphore() = default;

void COTMSemaphore::Lock()
{
    std::unique_lock<std::mutex> lock(m_handle->mutex);
    // The flag is tested again after every wake, so a spurious wake-up cannot take a held lock. A
    // second Lock on the same thread waits too.
    m_handle->freed.wait(lock, [this] { return !m_handle->taken; });
    m_handle->taken = true;
}

void COTMSemaphore::Unlock()
{
    {
        std::lock_guard<std::mutex> lock(m_handle->mutex);
        m_handle->taken = false;
    }
    m_handle->freed.notify_one();
}

namespace
{
SObjectRegistry* g_registry = nullptr;

class RegistryGuard
{
public:
    RegistryGuard() { ObjectRegistryLock().Lock(); }
    ~RegistryGuard() { ObjectRegistryLock().Unlock(); }
};
} // namespace

COTMSemaphore& ObjectRegistryLock()
{
    static COTMSemaphore lock;
    return lock;
}

SObjectRegistry* GetObjectRegistry()
{
    RegistryGuard guard;
    if (!g_registry)
        g_registry = new SObjectRegistry();
    return g_registry;
}

void DestroyObjectRegistry()
{
    RegistryGuard guard;
    delete g_registry;
    g_registry = nullptr;
}

void DebugHook(SObjectRegistry* /*registry*/)
{
}

void DebugHook(int32_t /*value*/)
{
}
