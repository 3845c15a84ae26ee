#pragma once
// The program's one lock: a binary semaphore with no owner thread. Any thread
// may unlock what another locked; an unlock while free is ignored; it is not
// re-entrant.
#include <memory>

class CCoreSemaphore
{
public:
    CCoreSemaphore();
    virtual ~CCoreSemaphore();

    CCoreSemaphore(const CCoreSemaphore&) = delete;
    CCoreSemaphore& operator=(const CCoreSemaphore&) = delete;

    // Waits until the count is 1 and takes it to 0. Without a handle (creation
    // failed) it returns at once.
    void Lock();

    // Gives the count back; does nothing when the count is already 1.
    void Unlock();

private:
    struct Handle;
    std::unique_ptr<Handle> m_handle;
};
