#pragma once
// The debug object registry: lists that nothing in the program fills, kept
// because the entry point creates and destroys it, under a lock of its own.
#include "foundation/A2Array.h"
#include "foundation/A2Map.h"

#include <cstdint>
#include <memory>

// A lock with the behaviour of CCoreSemaphore: a binary semaphore without an
// owner thread.
class COTMSemaphore
{
public:
    COTMSemaphore();
    virtual ~COTMSemaphore();
    COTMSemaphore(const COTMSemaphore&) = delete;
    COTMSemaphore& operator=(const COTMSemaphore&) = delete;
    void Lock();
    void Unlock();

private:
    struct Handle;
    std::unique_ptr<Handle> m_handle;
};

// Nothing adds to the lists, so they reserve no room (the original reserved
// 50,000 and 100,000 entries for the first two).
struct SObjectRegistry
{
    A2Array<void*> objects;
    A2Array<void*> allocations;
    A2Array<void*> released;
    A2Array<void*> marked;
    int32_t count = 0;
    A2Map<uintptr_t, int32_t> byAddress;
};

COTMSemaphore& ObjectRegistryLock();
SObjectRegistry* GetObjectRegistry();
void DestroyObjectRegistry();
// Hooks the entry point and the core switch call; they do nothing.
void DebugHook(SObjectRegistry* registry);
void DebugHook(int32_t value);
