#pragma once
// Runs the per-frame work of the program. Every core tick and the base core's
// frame are functions registered here with a preferred worker slot; slot 0 is
// the main thread, which also pumps the window messages, polls the pads and
// applies cursor requests, and slots 1 and up are worker threads. A function
// runs on one thread at a time, also when a rebuilt table moves it to another
// slot while its old runner is still inside it. The scheduler stops when the
// last function unregisters.
#include "foundation/A2Array.h"
#include "foundation/CCoreSemaphore.h"
#include "platform/Gamepad.h"
#include "platform/Thread.h"
#include "platform/WindowMessages.h"

#include <cstdint>
#include <memory>

namespace platform
{
class Cursor;
}

using ThreadFunction = void (*)();

struct S2SortedThreadFunction
{
    ThreadFunction function = nullptr;
    int32_t slot = -1;

    bool operator==(const S2SortedThreadFunction& other) const
    {
        return function == other.function && slot == other.slot;
    }
};

class CThreadScheduler
{
public:
    static constexpr int32_t kMaxSlots = 5;
    static constexpr int32_t kTableCount = 8;
    static constexpr int32_t kTableSize = 8; // a null entry ends a table: seven functions at most
    static constexpr int32_t kCursorCount = 20;

    // Where a changed pad state goes (the base core's pad handling); true when accepted.
    using PadStateReceiver = bool (*)(int32_t pad, const platform::PadState& previous,
                                      const platform::PadState& current);
    // How a pad is read; false when no pad answers.
    using PadReader = bool (*)(int32_t pad, platform::PadState& state);

    static CThreadScheduler* GetInstance();
    static void DestroyInstance();

    void Register(ThreadFunction function, int32_t slot);
    void Unregister(ThreadFunction function);
    bool HasNoFunctions();

    void Run();
    void OnIdle();
    void PumpMessages();

    void SetThreadCount(int32_t count);
    int32_t GetThreadCount();
    int32_t GetCreatedSlotCount() const { return m_nCreatedSlots; }

    void SetCursor(int32_t index, bool applyNow);
    platform::Cursor* GetCursorHandle(int32_t index) const;
    platform::Cursor* GetCurrentCursor() const;
    void QueueCursorPos(const platform::Point& point);

    // The base core installs its pad handler here; without one the pads are not polled.
    void SetPadStateReceiver(PadStateReceiver receiver);
    void SetPadReader(PadReader reader);

    // One pass's list: first the functions pinned to a slot below slotsInUse, by
    // slot and then in registration order, then all functions in registration
    // order, leaving out elements already listed.
    static void BuildPassList(const A2Array<ThreadFunction>& functions, const A2Array<int32_t>& slots,
                              int32_t slotsInUse, A2Array<S2SortedThreadFunction>& list);
    // The slot the element at list position j runs on: its own slot when it has
    // one with a runner, else j modulo the slots in use.
    static int32_t GetTargetSlot(const S2SortedThreadFunction& element, int32_t position, int32_t slotCount,
                                 int32_t createdSlots);

private:
    explicit CThreadScheduler(int32_t processorCount);
    ~CThreadScheduler();
    CThreadScheduler(const CThreadScheduler&) = delete;
    CThreadScheduler& operator=(const CThreadScheduler&) = delete;

    static uint32_t WorkerThread(void* parameter);
    void ResumeWorkers();
    void WaitForWorkers();
    void ApplyCursorMoves();
    void ApplyCursorRequest();
    void RunPass();
    void PollPads();

    int32_t m_nCreatedSlots = 1;
    int32_t m_nSlotsInUse = 1;
    CCoreSemaphore m_countLock;

    A2Array<ThreadFunction> m_functions;
    A2Array<int32_t> m_preferredSlots;
    CCoreSemaphore m_registrationLock;

    std::unique_ptr<platform::Thread> m_workers[kTableCount - 1];

    int32_t m_nCurrentCursor = 2;
    int32_t m_nRequestedCursor = 2;
    CCoreSemaphore m_cursorLock;
    std::unique_ptr<platform::Cursor> m_cursors[kCursorCount];

    A2Array<platform::Point> m_cursorMoves;
    CCoreSemaphore m_cursorMoveLock;

    platform::PadState m_padStates[platform::kPadCount];
    bool m_padSeen[platform::kPadCount] = {};
    PadStateReceiver m_padReceiver = nullptr;
    PadReader m_padReader = nullptr;
};
