#include "foundation/CCoreSemaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

TEST(CCoreSemaphore, ReleasedByAnotherThread)
{
    CCoreSemaphore lock;
    lock.Lock();
    std::atomic<bool> entered{false};
    std::thread waiter([&] {
        lock.Lock(); // blocks until the other thread unlocks
        entered = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(entered);
    std::thread([&] { lock.Unlock(); }).join();
    waiter.join();
    EXPECT_TRUE(entered);
    // The waiter still holds it; this thread leaves it for the waiter.
    lock.Unlock();
}

TEST(CCoreSemaphore, SecondUnlockIsIgnored)
{
    CCoreSemaphore lock;
    lock.Lock();
    lock.Unlock();
    lock.Unlock(); // while free: no effect
    lock.Lock();   // succeeds at once
    std::atomic<bool> entered{false};
    std::thread waiter([&] {
        lock.Lock(); // must wait: the extra unlock gave no second count
        entered = true;
        lock.Unlock();
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(entered);
    lock.Unlock();
    waiter.join();
    EXPECT_TRUE(entered);
}
