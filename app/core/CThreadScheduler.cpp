#include "app/core/CThreadScheduler.h"

#include "app/core/LockedValue.h"
#include "app/core/MainWindowState.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/MessagePump.h"
#include "platform/VideoSystem.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <string>

namespace
{
// Whether a function is being run, one per function the tables ever held.
// The tables are rebuilt on every pass, and a function moves to another slot
// when registrations come and go or the slots in use change, possibly while
// its old runner is still inside it. The new runner then passes it by until
// that run has ended, and the flag's release and acquire hand the function's
// memory from one run to the next, on whichever runner it ends up.
struct SRunClaim
{
    ThreadFunction function = nullptr;
    std::atomic<bool> bRunning{false};
};

// Looked up and extended on the main thread only (it builds the tables); never
// shrinks, because a runner may still hold a claim of a function that left.
SRunClaim* ClaimOf(ThreadFunction function)
{
    static auto* claims = new std::deque<SRunClaim>;
    for (SRunClaim& claim : *claims)
        if (claim.function == function)
            return &claim;
    SRunClaim& claim = claims->emplace_back();
    claim.function = function;
    return &claim;
}

// Shared with the worker threads: each slot's function table (and the claims
// of its functions) with its lock, and the stop flag with its lock.
ThreadFunction g_tables[CThreadScheduler::kTableCount][CThreadScheduler::kTableSize] = {};
SRunClaim* g_claims[CThreadScheduler::kTableCount][CThreadScheduler::kTableSize] = {};
CCoreSemaphore g_tableLocks[CThreadScheduler::kTableCount];
bool g_bStop = false;
CCoreSemaphore g_stopLock;
CThreadScheduler* g_pInstance = nullptr;

const char16_t* const kCursorFiles[CThreadScheduler::kCursorCount] = {
    nullptr,          u"idle.cur",      u"loading.cur",         u"move.cur",         u"move_sm.ani",
    u"attack.cur",    u"select.cur",    u"magic.ani",           u"magic.cur",        u"patrol.cur",
    u"formcross.cur", u"forbidden.cur", u"shooting_attack.cur", u"Koomlas.ani",      u"Diplomacy.ani",
    u"Trade.ani",     u"Adventure.ani", u"Location.ani",        u"Broken_arrow.ani", u"Location.ani",
};

bool IsStopped()
{
    return ReadLocked(g_bStop, g_stopLock);
}

void SetStopped(bool stopped)
{
    WriteLocked(g_bStop, g_stopLock, stopped);
}

// Runs a table's entries in order without holding its lock while a function
// runs, so that a function may register, unregister or change anything. A
// function another runner is still inside is passed by this time.
void RunTable(int32_t slot)
{
    CCoreSemaphore& lock = g_tableLocks[slot];
    lock.Lock();
    int32_t entry = 0;
    ThreadFunction function = g_tables[slot][entry];
    SRunClaim* claim = g_claims[slot][entry];
    while (function != nullptr)
    {
        lock.Unlock();
        if (!claim->bRunning.exchange(true, std::memory_order_acquire))
        {
            function();
            claim->bRunning.store(false, std::memory_order_release);
        }
        lock.Lock();
        ++entry;
        function = entry < CThreadScheduler::kTableSize ? g_tables[slot][entry] : nullptr;
        claim = entry < CThreadScheduler::kTableSize ? g_claims[slot][entry] : nullptr;
    }
    lock.Unlock();
}

void ClearTable(int32_t slot)
{
    g_tableLocks[slot].Lock();
    std::fill(std::begin(g_tables[slot]), std::end(g_tables[slot]), nullptr);
    std::fill(std::begin(g_claims[slot]), std::end(g_claims[slot]), nullptr);
    g_tableLocks[slot].Unlock();
}

// Writes a function into the first free entry of its table; the last entry
// always stays null, so a table holds seven functions. When the table is full,
// a function that may run anywhere goes to the next slot in use with room, so
// that it does not silently stop running; a pinned one keeps to its slot.
void PlaceFunction(ThreadFunction function, int32_t slot, bool pinned, int32_t slotCount)
{
    SRunClaim* claim = ClaimOf(function);
    const int32_t attempts = pinned ? 1 : slotCount;
    for (int32_t attempt = 0; attempt < attempts; ++attempt)
    {
        const int32_t target = attempt == 0 ? slot : (slot + attempt) % slotCount;
        CCoreSemaphore& lock = g_tableLocks[target];
        lock.Lock();
        for (int32_t entry = 0; entry < CThreadScheduler::kTableSize - 1; ++entry)
        {
            if (g_tables[target][entry] == nullptr)
            {
                g_tables[target][entry] = function;
                g_claims[target][entry] = claim;
                lock.Unlock();
                return;
            }
        }
        lock.Unlock();
    }
}
} // namespace

CThreadScheduler* CThreadScheduler::GetInstance()
{
    if (g_pInstance == nullptr)
        g_pInstance = new CThreadScheduler(platform::GetProcessorCount());
    return g_pInstance;
}

void CThreadScheduler::DestroyInstance()
{
    delete g_pInstance;
    g_pInstance = nullptr;
}

CThreadScheduler::CThreadScheduler(int32_t processorCount)
{
    for (int32_t index = 0; index < kCursorCount; ++index)
    {
        if (kCursorFiles[index] == nullptr)
            continue;
        const std::u16string path = std::u16string(u"UI\\Cursors\\") + kCursorFiles[index];
        // A file that does not load leaves a null handle: selecting it hides the pointer.
        m_cursors[index] = platform::LoadCursorFromFile(path, platform::kDefaultCursorSize);
    }
    m_nCurrentCursor = 2;
    m_nRequestedCursor = 2;
    platform::SetCursor(m_cursors[2].get());

    int32_t count = std::min(processorCount, kTableCount);
    if (count > kMaxSlots)
        count = kMaxSlots;
    m_nCreatedSlots = std::max(count, 1);
    m_nSlotsInUse = m_nCreatedSlots;

    for (int32_t slot = 0; slot < kTableCount; ++slot)
        ClearTable(slot);
    // A scheduler made after an earlier one stopped starts out running.
    SetStopped(false);
    m_padReader = platform::GetPadState;

    platform::SetProcessPriority(platform::ProcessPriority::High);
    platform::SetCurrentThreadPriority(platform::ThreadPriority::AboveNormal);
    for (int32_t slot = 1; slot < m_nSlotsInUse; ++slot)
    {
        m_workers[slot - 1] = platform::Thread::Create(&CThreadScheduler::WorkerThread,
                                                       reinterpret_cast<void*>(static_cast<intptr_t>(slot)), true);
        if (m_workers[slot - 1])
            m_workers[slot - 1]->SetPriority(platform::ThreadPriority::AboveNormal);
    }
}

CThreadScheduler::~CThreadScheduler()
{
    // Workers still looping (a scheduler destroyed without Run having stopped)
    // leave at their next check; suspended ones end without running.
    SetStopped(true);
    for (std::unique_ptr<platform::Thread>& worker : m_workers)
        worker.reset();
    platform::SetCursor(nullptr);
    for (std::unique_ptr<platform::Cursor>& cursor : m_cursors)
        cursor.reset();
}

void CThreadScheduler::Register(ThreadFunction function, int32_t slot)
{
    m_registrationLock.Lock();
    if (m_functions.Find(function) < 0)
    {
        m_functions.Add(function);
        m_preferredSlots.Add(slot);
    }
    m_registrationLock.Unlock();
}

void CThreadScheduler::Unregister(ThreadFunction function)
{
    m_registrationLock.Lock();
    const int32_t index = m_functions.Find(function);
    if (index >= 0)
    {
        m_functions.RemoveAt(index);
        m_preferredSlots.RemoveAt(index);
    }
    const bool empty = m_functions.IsEmpty();
    m_registrationLock.Unlock();
    if (empty)
        SetStopped(true);
}

bool CThreadScheduler::HasNoFunctions()
{
    m_registrationLock.Lock();
    const bool empty = m_functions.IsEmpty();
    m_registrationLock.Unlock();
    return empty;
}

void CThreadScheduler::SetThreadCount(int32_t count)
{
    WriteLocked(m_nSlotsInUse, m_countLock, count);
}

int32_t CThreadScheduler::GetThreadCount()
{
    return ReadLocked(m_nSlotsInUse, m_countLock);
}

void CThreadScheduler::SetCursor(int32_t index, bool applyNow)
{
    if (index < 0 || index >= kCursorCount)
        return;
    WriteLocked(m_nRequestedCursor, m_cursorLock, index);
    if (applyNow)
    {
        platform::SetCursor(m_cursors[index].get());
        m_nCurrentCursor = index;
    }
}

platform::Cursor* CThreadScheduler::GetCursorHandle(int32_t index) const
{
    if (index < 0 || index >= kCursorCount)
        return nullptr;
    return m_cursors[index].get();
}

platform::Cursor* CThreadScheduler::GetCurrentCursor() const
{
    return m_cursors[m_nCurrentCursor].get();
}

void CThreadScheduler::QueueCursorPos(const platform::Point& point)
{
    m_cursorMoveLock.Lock();
    m_cursorMoves.Add(point);
    m_cursorMoveLock.Unlock();
}

void CThreadScheduler::SetPadStateReceiver(PadStateReceiver receiver)
{
    m_padReceiver = receiver;
}

void CThreadScheduler::SetPadReader(PadReader reader)
{
    m_padReader = reader != nullptr ? reader : platform::GetPadState;
}

void CThreadScheduler::BuildPassList(const A2Array<ThreadFunction>& functions, const A2Array<int32_t>& slots,
                                     int32_t slotsInUse, A2Array<S2SortedThreadFunction>& list)
{
    auto append = [&list](const S2SortedThreadFunction& element) {
        if (list.Find(element) < 0)
            list.Add(element);
    };
    for (int32_t slot = 0; slot < slotsInUse; ++slot)
        for (int32_t i = 0; i < functions.GetCount(); ++i)
            if (slots[i] == slot)
                append(S2SortedThreadFunction{functions[i], slot});
    for (int32_t i = 0; i < functions.GetCount(); ++i)
        append(S2SortedThreadFunction{functions[i], slots[i]});
}

int32_t CThreadScheduler::GetTargetSlot(const S2SortedThreadFunction& element, int32_t position, int32_t slotCount,
                                        int32_t createdSlots)
{
    // A slot without a runner (or past the tables) would never run the function.
    if (element.slot >= 0 && element.slot < createdSlots && element.slot < kTableCount)
        return element.slot;
    return position % slotCount;
}

uint32_t CThreadScheduler::WorkerThread(void* parameter)
{
    const int32_t slot = static_cast<int32_t>(reinterpret_cast<intptr_t>(parameter));
    while (!IsStopped())
    {
        RunTable(slot);
        platform::Sleep(1);
    }
    return 0;
}

void CThreadScheduler::ResumeWorkers()
{
    g_stopLock.Lock();
    for (int32_t slot = 1; slot < m_nCreatedSlots; ++slot)
        if (m_workers[slot - 1])
            m_workers[slot - 1]->Resume();
    g_stopLock.Unlock();
}

void CThreadScheduler::WaitForWorkers()
{
    platform::Thread* workers[kTableCount - 1] = {};
    for (int32_t slot = 1; slot < m_nCreatedSlots; ++slot)
        workers[slot - 1] = m_workers[slot - 1].get();
    platform::WaitForAll(workers);
}

void CThreadScheduler::ApplyCursorMoves()
{
    m_cursorMoveLock.Lock();
    for (const platform::Point& point : m_cursorMoves)
        platform::SetCursorPos(point.x, point.y);
    m_cursorMoves.Clear();
    m_cursorMoveLock.Unlock();
}

void CThreadScheduler::ApplyCursorRequest()
{
    const int32_t requested = ReadLocked(m_nRequestedCursor, m_cursorLock);
    if (requested != m_nCurrentCursor)
    {
        platform::SetCursor(m_cursors[requested].get());
        m_nCurrentCursor = requested;
    }
}

void CThreadScheduler::RunPass()
{
    const int32_t slotsInUse = GetThreadCount();
    const int32_t slotCount = std::max(std::min(m_nCreatedSlots, slotsInUse), 1);

    for (int32_t slot = 0; slot < kTableCount; ++slot)
        ClearTable(slot);

    A2Array<S2SortedThreadFunction> list;
    m_registrationLock.Lock();
    BuildPassList(m_functions, m_preferredSlots, slotsInUse, list);
    m_registrationLock.Unlock();

    for (int32_t position = 0; position < list.GetCount(); ++position)
    {
        const S2SortedThreadFunction& element = list[position];
        const int32_t target = GetTargetSlot(element, position, slotCount, m_nCreatedSlots);
        PlaceFunction(element.function, target, target == element.slot, slotCount);
    }

    RunTable(0);
    platform::Sleep(1);
}

void CThreadScheduler::Run()
{
    ResumeWorkers();
    while (!IsStopped())
    {
        PumpMessages();
        ApplyCursorMoves();
        ApplyCursorRequest();
        RunPass();
    }
    WaitForWorkers();
}

void CThreadScheduler::OnIdle()
{
    ResumeWorkers();
    if (!IsStopped())
    {
        ApplyCursorRequest();
        RunPass();
    }
    if (IsStopped())
        WaitForWorkers();
}

void CThreadScheduler::PollPads()
{
    for (int32_t pad = 0; pad < platform::kPadCount; ++pad)
    {
        platform::PadState state;
        if (!m_padReader(pad, state))
            continue;
        if (m_padSeen[pad] && state.packetNumber != m_padStates[pad].packetNumber)
        {
            // The base core takes every change; it refuses only while it has no pad handling yet.
            while (!m_padReceiver(pad, m_padStates[pad], state))
                platform::Sleep(1);
        }
        m_padStates[pad] = state;
        m_padSeen[pad] = true;
    }
}

void CThreadScheduler::PumpMessages()
{
    if (g_bWindowActive.load() && g_bGamepadEnabled.load() && m_padReceiver != nullptr)
        PollPads();
    platform::Msg msg;
    while (platform::PeekMessage(msg, platform::PM_REMOVE))
    {
        platform::TranslateMessage(msg);
        platform::DispatchMessage(msg);
    }
}
