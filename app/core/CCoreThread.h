#pragma once
// The life every core shares. A core is a class T derived from CCoreThread<T>;
// it has no thread of its own: its static tick is registered with the thread
// scheduler and, once per pass on the core's slot, shuts the core down, idles,
// initialises it or runs one frame. Other threads reach a core only through
// the static operations here, each of which may be called from any thread.
//
// T supplies Initialize(CCoreThreadInterchangeData*), HandleCommand(
// CCoreThreadInterchangeData*), RunFrame() and Shutdown().
//
// Locks: every static member has its own; where two or more are held the order
// is running, queue, in-flight; frame time, last counter, fixed frame time;
// millisecond accumulator, frames per second, frame counter; then the five
// frame locks, held while RunFrame runs. No other lock is held while T's
// operations run, so a core may post to itself or to others from them.
#include "app/core/CCoreThreadInterchangeData.h"
#include "app/core/CThreadScheduler.h"
#include "app/core/LockedValue.h"
#include "foundation/A2Array.h"
#include "foundation/CCoreSemaphore.h"
#include "platform/Clock.h"
#include "platform/Thread.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// The operations of one core as plain functions, so that code that must not
// know the core's class (the base core) can drive it.
struct S2CoreThreadControl
{
    void (*SetInitializeData)(CCoreThreadInterchangeData* data) = nullptr;
    bool (*IsInitialized)() = nullptr;
    void (*Start)() = nullptr;
    void (*Pause)() = nullptr;
    void (*Resume)() = nullptr;
    void (*RequestQuit)() = nullptr;
    void (*PostCommand)(CCoreThreadInterchangeData* command) = nullptr;
};

template <class T> class CCoreThread
{
public:
    // Holds a core's tick asleep while set; nothing in the program creates one.
    struct SSuspendRecord
    {
        char szText[1024] = {};
        int32_t nValue = 0;
        std::string sSecondText;
    };

    static void CreateInstance()
    {
        if (s_bQuitting.load())
            return;
        s_instanceLock.Lock();
        if (s_pInstance == nullptr)
        {
            WriteLocked(s_nProcessorCount, s_processorCountLock, platform::GetProcessorCount());
            s_pInstance = new T();
            // T's constructor may have pinned the core to a slot.
            const int32_t slot = ReadLocked(s_nPreferredSlot, s_preferredSlotLock);
            CThreadScheduler::GetInstance()->Register(&CCoreThread::Tick, slot);
        }
        s_instanceLock.Unlock();
    }

    static void SetInitializeData(CCoreThreadInterchangeData* data)
    {
        CreateInstance();
        // A quitting core will never take it: nothing would free it.
        if (s_bQuitting.load() || IsInitializedNoCreate())
        {
            delete data;
            return;
        }
        s_pendingInitializeLock.Lock();
        delete s_pPendingInitialize;
        s_pPendingInitialize = data;
        s_pendingInitializeLock.Unlock();
        WriteLocked(s_bInitializeReady, s_initializeReadyLock, true);
    }

    static void Start()
    {
        CreateInstance();
        WriteLocked(s_bRunning, s_runningLock, true);
    }

    static bool IsInitialized()
    {
        CreateInstance();
        return IsInitializedNoCreate();
    }

    static void PostCommand(CCoreThreadInterchangeData* command)
    {
        if (command == nullptr)
            return;
        CreateInstance();
        if (s_bQuitting.load())
        {
            delete command;
            return;
        }
        s_queueLock.Lock();
        bool queued = false;
        if (s_pInstance != nullptr)
        {
            s_pInstance->m_queue.push_back(command);
            queued = true;
        }
        s_queueLock.Unlock();
        // The instance went away between the two tests: the core has shut down.
        if (!queued)
            delete command;
        WakeIfSleeping();
    }

    // Posts a batch that the core starts no frame in the middle of. While the
    // core quits, the commands stay with the caller.
    static void PostCommands(A2Array<CCoreThreadInterchangeData*>& commands)
    {
        if (commands.IsEmpty())
            return;
        CreateInstance();
        if (s_bQuitting.load())
            return;
        s_runningLock.Lock();
        s_queueLock.Lock();
        if (s_pInstance != nullptr)
            for (CCoreThreadInterchangeData* command : commands)
                s_pInstance->m_queue.push_back(command);
        s_queueLock.Unlock();
        SnapshotQueue();
        s_runningLock.Unlock();
        WakeIfSleeping();
    }

    // A newer record replaces one the core has not taken yet; records are never queued.
    static void SetFrameData(CCoreThreadInterchangeData* record)
    {
        CreateInstance();
        if (s_bQuitting.load())
        {
            delete record;
            return;
        }
        s_pendingRecordLock.Lock();
        delete s_pPendingRecord;
        s_pPendingRecord = record;
        s_pendingRecordLock.Unlock();
    }

    static void ClearFrameData()
    {
        CreateInstance();
        if (s_bQuitting.load())
            return;
        WriteLocked(s_bClearFrameRecord, s_pendingRecordLock, true);
    }

    static void Pause() { WriteLocked(s_bPaused, s_pausedLock, true); }

    static void Resume()
    {
        WriteLocked(s_bPaused, s_pausedLock, false);
        WriteLocked(s_bSleeping, s_sleepingLock, false);
        s_wakeSemaphore.Unlock();
    }

    // Never undone while the core lives: the next tick shuts the core down.
    static void RequestQuit() { s_bQuitting.store(true); }
    static bool IsQuitting() { return s_bQuitting.load(); }

    // Once a quit has run its course (the tick shut the core down and deleted
    // it), the core may live again in the same process: every flag, the
    // frame clock and the counters go back to their first values, so that a
    // second game starts as the first did. Call it from the thread that ticks
    // the core, or with the scheduler stopped. False, with nothing changed,
    // while the core has not quit or its shutdown has not finished.
    static bool Restart()
    {
        if (!s_bQuitting.load() || !s_bShutdownDone.load() || CurrentInstance() != nullptr || IsInitializedNoCreate())
            return false;
        WriteLocked(s_bPaused, s_pausedLock, false);
        WriteLocked(s_bSleeping, s_sleepingLock, false);
        WriteLocked(s_bRunning, s_runningLock, false);
        WriteLocked(s_bInitializeReady, s_initializeReadyLock, false);
        s_pendingRecordLock.Lock();
        delete s_pPendingRecord;
        s_pPendingRecord = nullptr;
        s_bClearFrameRecord = false;
        s_pendingRecordLock.Unlock();
        ResetFrameClock();
        WriteLocked(s_nFixedFrameTime, s_fixedFrameTimeLock, -1);
        WriteLocked(s_nMillisecondAccumulator, s_millisecondAccumulatorLock, 0);
        WriteLocked(s_nFrameCounter, s_frameCounterLock, 0);
        WriteLocked(s_nFramesPerSecond, s_framesPerSecondLock, 0);
        s_bShutdownDone.store(false);
        s_bQuitting.store(false);
        return true;
    }

    // Lists every command queued now, so that a waiting core can poll until
    // all of them have been handled. A command already listed by an earlier
    // snapshot is counted once: handling takes one off, and a second count
    // would keep it above zero for ever (a batch posted and the next switch's
    // snapshot taken before the core runs). The mark on the command makes a
    // snapshot linear in the queue, however long a core that lags lets it grow.
    static void SnapshotQueue()
    {
        CreateInstance();
        s_queueLock.Lock();
        s_inFlightLock.Lock();
        if (s_pInstance != nullptr)
            for (CCoreThreadInterchangeData* command : s_pInstance->m_queue)
                if (!command->m_bListedInFlight)
                {
                    command->m_bListedInFlight = true;
                    ++s_pInstance->m_nInFlight;
                }
        s_queueLock.Unlock();
        s_inFlightLock.Unlock();
    }

    // The taken commands leave the in-flight count; a command being handled
    // meanwhile stays counted until its handling ends.
    static void UnlistTaken(const std::vector<CCoreThreadInterchangeData*>& taken)
    {
        s_inFlightLock.Lock();
        for (CCoreThreadInterchangeData* command : taken)
            if (command->m_bListedInFlight)
            {
                command->m_bListedInFlight = false;
                if (s_pInstance != nullptr)
                    --s_pInstance->m_nInFlight;
            }
        s_inFlightLock.Unlock();
    }

    // Takes every queued command, oldest first, for a test of the posting side
    // that reads what was posted; the caller deletes them.
    static std::vector<CCoreThreadInterchangeData*> TakeQueue()
    {
        CreateInstance();
        std::vector<CCoreThreadInterchangeData*> taken;
        s_queueLock.Lock();
        if (s_pInstance != nullptr)
            taken.swap(s_pInstance->m_queue);
        s_queueLock.Unlock();
        UnlistTaken(taken);
        return taken;
    }

    // Deletes every queued command and returns their types, oldest first: a
    // core that never runs (a test of the posting side) gives up its queue.
    static std::vector<int32_t> DiscardQueue()
    {
        CreateInstance();
        std::vector<CCoreThreadInterchangeData*> taken;
        s_queueLock.Lock();
        if (s_pInstance != nullptr)
            taken.swap(s_pInstance->m_queue);
        s_queueLock.Unlock();
        UnlistTaken(taken);
        std::vector<int32_t> types;
        for (CCoreThreadInterchangeData* command : taken)
        {
            types.push_back(command->GetType());
            delete command;
        }
        return types;
    }

    // Whether no command waits in the queue now (the main core keeps its wait
    // cursor until the graphics core has taken every queued command).
    static bool IsQueueEmpty()
    {
        CreateInstance();
        s_queueLock.Lock();
        const bool empty = s_pInstance == nullptr || s_pInstance->m_queue.empty();
        s_queueLock.Unlock();
        return empty;
    }

    static int32_t GetInFlightCount()
    {
        CreateInstance();
        s_inFlightLock.Lock();
        const int32_t count = s_pInstance != nullptr ? s_pInstance->m_nInFlight : 0;
        s_inFlightLock.Unlock();
        return count;
    }

    static float GetFrameTime() { return ReadLocked(s_fFrameTime, s_frameTimeLock); }

    static float GetScaledFrameTime()
    {
        s_frameTimeLock.Lock();
        s_timeScaleLock.Lock();
        const float scaled = s_fTimeScale * s_fFrameTime;
        s_frameTimeLock.Unlock();
        s_timeScaleLock.Unlock();
        return scaled;
    }

    static void SetTimeScale(float scale)
    {
        WriteLocked(s_fTimeScale, s_timeScaleLock, scale);
    }
    static float GetTimeScale() { return ReadLocked(s_fTimeScale, s_timeScaleLock); }

    static int32_t GetFramesPerSecond() { return ReadLocked(s_nFramesPerSecond, s_framesPerSecondLock); }

    // Milliseconds every frame is taken to last, or -1 to measure them.
    static void SetFixedFrameTime(int32_t milliseconds)
    {
        WriteLocked(s_nFixedFrameTime, s_fixedFrameTimeLock, milliseconds);
    }
    static int32_t GetFixedFrameTime() { return ReadLocked(s_nFixedFrameTime, s_fixedFrameTimeLock); }

    static S2CoreThreadControl GetControl()
    {
        S2CoreThreadControl control;
        control.SetInitializeData = &CCoreThread::SetInitializeData;
        control.IsInitialized = &CCoreThread::IsInitialized;
        control.Start = &CCoreThread::Start;
        control.Pause = &CCoreThread::Pause;
        control.Resume = &CCoreThread::Resume;
        control.RequestQuit = &CCoreThread::RequestQuit;
        control.PostCommand = &CCoreThread::PostCommand;
        return control;
    }

    // The registered function: one call per scheduler pass.
    static void Tick()
    {
        if (s_bQuitting.load())
        {
            TickQuitting();
            return;
        }
        if (ReadLocked(s_bPaused, s_pausedLock))
        {
            // Paused time must not count as frame time.
            const int64_t counter = platform::QueryPerformanceCounter();
            WriteLocked(s_nLastCounter, s_lastCounterLock, counter);
            platform::Sleep(1);
            return;
        }
        if (!IsInitializedNoCreate())
        {
            if (HasSuspendRecord() || !ReadLocked(s_bInitializeReady, s_initializeReadyLock))
            {
                platform::Sleep(1);
                return;
            }
            s_pendingInitializeLock.Lock();
            T* instance = CurrentInstance();
            if (instance != nullptr)
                instance->Initialize(s_pPendingInitialize);
            delete s_pPendingInitialize;
            s_pPendingInitialize = nullptr;
            s_pendingInitializeLock.Unlock();
            WriteLocked(s_bInitialized, s_initializedLock, true);
        }
        if (!ReadLocked(s_bRunning, s_runningLock) || HasSuspendRecord())
        {
            platform::Sleep(1);
            return;
        }
        RunOneFrame();
    }

protected:
    CCoreThread() = default;

    ~CCoreThread()
    {
        delete m_pFrameData;
        m_pFrameData = nullptr;
        s_suspendLock.Lock();
        delete s_pSuspendRecord;
        s_pSuspendRecord = nullptr;
        s_suspendLock.Unlock();
        CThreadScheduler::GetInstance()->Unregister(&CCoreThread::Tick);
    }

    // For T's constructor.
    static void SetPreferredSlot(int32_t slot)
    {
        WriteLocked(s_nPreferredSlot, s_preferredSlotLock, slot);
    }
    static void ResetFrameClock()
    {
        WriteLocked(s_fFrameTime, s_frameTimeLock, 0.0f);
        SetTimeScale(1.0f);
        WriteLocked(s_nLastCounter, s_lastCounterLock, 0);
    }
    static int32_t GetProcessorCount() { return ReadLocked(s_nProcessorCount, s_processorCountLock); }

    // The record taken from the pending slot, owned by the core.
    CCoreThreadInterchangeData* GetFrameData() const { return m_pFrameData; }

    // For T's frame: deletes the record waiting in the core's own pending slot
    // (not while it quits: the quit frees it) and the one it holds.
    void DropFrameData()
    {
        SetFrameData(nullptr);
        delete m_pFrameData;
        m_pFrameData = nullptr;
    }

    // The frame locks' flags, for T's frame functions (read them under their locks).
    static inline bool s_bCaptureSwitch1 = false;
    static inline bool s_bFrameWanted1 = false;
    static inline bool s_bCaptureSwitch2 = false;
    static inline bool s_bFrameWanted2 = false;
    static inline bool s_bFrameDone = false;
    static inline CCoreSemaphore s_captureSwitch1Lock;
    static inline CCoreSemaphore s_frameWanted1Lock;
    static inline CCoreSemaphore s_captureSwitch2Lock;
    static inline CCoreSemaphore s_frameWanted2Lock;
    static inline CCoreSemaphore s_frameDoneLock;

private:

    static bool IsInitializedNoCreate() { return ReadLocked(s_bInitialized, s_initializedLock); }

    static bool HasSuspendRecord()
    {
        s_suspendLock.Lock();
        const bool suspended = s_pSuspendRecord != nullptr;
        s_suspendLock.Unlock();
        return suspended;
    }

    static T* CurrentInstance()
    {
        s_instanceLock.Lock();
        T* instance = s_pInstance;
        s_instanceLock.Unlock();
        return instance;
    }

    static void WakeIfSleeping()
    {
        if (ReadLocked(s_bSleeping, s_sleepingLock))
            Resume();
    }

    static void TickQuitting()
    {
        // Once, whichever thread ticks the quitting core first.
        if (s_bShutdownDone.exchange(true))
            return;
        const bool initialized = ReadLocked(s_bInitialized, s_initializedLock);

        s_queueLock.Lock();
        T* instance = s_pInstance;
        if (instance != nullptr)
        {
            for (auto it = instance->m_queue.rbegin(); it != instance->m_queue.rend(); ++it)
                delete *it;
            instance->m_queue.clear();
        }
        s_queueLock.Unlock();

        s_pendingRecordLock.Lock();
        delete s_pPendingRecord;
        s_pPendingRecord = nullptr;
        s_pendingRecordLock.Unlock();

        if (initialized)
        {
            if (instance != nullptr)
                instance->Shutdown();
        }
        else
        {
            // Told to quit before it ever started: no Shutdown for a core that was
            // never initialised, but it still leaves the scheduler, which could
            // otherwise never stop.
            s_pendingInitializeLock.Lock();
            delete s_pPendingInitialize;
            s_pPendingInitialize = nullptr;
            s_pendingInitializeLock.Unlock();
        }

        WriteLocked(s_pInstance, s_instanceLock, nullptr);
        delete instance; // unregisters the tick
        WriteLocked(s_bInitialized, s_initializedLock, false);
    }

    static void RunOneFrame()
    {
        T* instance = CurrentInstance();
        if (instance == nullptr)
            return;

        std::vector<CCoreThreadInterchangeData*> commands;
        s_queueLock.Lock();
        commands.swap(instance->m_queue);
        s_queueLock.Unlock();
        for (CCoreThreadInterchangeData* command : commands)
        {
            // Read before handling: a handler may keep the command and hand it on.
            s_inFlightLock.Lock();
            const bool listed = command->m_bListedInFlight;
            command->m_bListedInFlight = false;
            s_inFlightLock.Unlock();
            instance->HandleCommand(command);
            if (listed)
            {
                s_inFlightLock.Lock();
                --instance->m_nInFlight;
                s_inFlightLock.Unlock();
            }
            if (!command->IsKeptAlive())
                delete command;
        }

        s_pendingRecordLock.Lock();
        if (s_pPendingRecord != nullptr)
        {
            delete instance->m_pFrameData;
            instance->m_pFrameData = s_pPendingRecord;
            s_pPendingRecord = nullptr;
        }
        else if (s_bClearFrameRecord)
        {
            delete instance->m_pFrameData;
            instance->m_pFrameData = nullptr;
            s_bClearFrameRecord = false;
        }
        s_pendingRecordLock.Unlock();

        const float measured = MeasureFrame();
        CountFramesPerSecond(measured);

        s_captureSwitch1Lock.Lock();
        s_frameWanted1Lock.Lock();
        s_captureSwitch2Lock.Lock();
        s_frameWanted2Lock.Lock();
        s_frameDoneLock.Lock();
        if (!s_bCaptureSwitch1 && !s_bCaptureSwitch2)
        {
            instance->RunFrame();
        }
        else if (s_bFrameWanted1 || s_bFrameWanted2)
        {
            s_frameTimeLock.Lock();
            s_captureRateLock.Lock();
            s_fFrameTime = s_nCaptureRate > 0 ? 1000.0f / static_cast<float>(s_nCaptureRate) : s_fFrameTime;
            s_frameTimeLock.Unlock();
            s_captureRateLock.Unlock();
            instance->RunFrame();
        }
        s_bFrameWanted1 = false;
        s_bFrameWanted2 = false;
        s_bFrameDone = false;
        s_captureSwitch1Lock.Unlock();
        s_frameWanted1Lock.Unlock();
        s_captureSwitch2Lock.Unlock();
        s_frameWanted2Lock.Unlock();
        s_frameDoneLock.Unlock();

        s_frameCounterLock.Lock();
        ++s_nFrameCounter;
        s_frameCounterLock.Unlock();
    }

    // Returns the measured time; the frame time is the fixed one when that is set.
    static float MeasureFrame()
    {
        const int64_t frequency = platform::QueryPerformanceFrequency();
        const int64_t counter = platform::QueryPerformanceCounter();
        s_frameTimeLock.Lock();
        s_lastCounterLock.Lock();
        s_fixedFrameTimeLock.Lock();
        // No earlier reading: the first frame measures 0.
        const int64_t last = s_nLastCounter != 0 ? s_nLastCounter : counter;
        const float measured =
            static_cast<float>(static_cast<double>(counter - last) / static_cast<double>(frequency) * 1000.0);
        s_fFrameTime = s_nFixedFrameTime > 0 ? static_cast<float>(s_nFixedFrameTime) : measured;
        s_nLastCounter = counter;
        s_frameTimeLock.Unlock();
        s_lastCounterLock.Unlock();
        s_fixedFrameTimeLock.Unlock();
        return measured;
    }

    static void CountFramesPerSecond(float measured)
    {
        // Whole milliseconds, kept in range before the conversion.
        const float clamped = std::clamp(measured, 0.0f, 1.0e6f);
        s_millisecondAccumulatorLock.Lock();
        s_nMillisecondAccumulator += static_cast<int32_t>(clamped);
        if (s_nMillisecondAccumulator > 1000)
        {
            s_nMillisecondAccumulator = 0;
            s_framesPerSecondLock.Lock();
            s_frameCounterLock.Lock();
            s_nFramesPerSecond = s_nFrameCounter;
            s_nFrameCounter = 0;
            s_framesPerSecondLock.Unlock();
            s_frameCounterLock.Unlock();
        }
        s_millisecondAccumulatorLock.Unlock();
    }

    CCoreThreadInterchangeData* m_pFrameData = nullptr;
    std::vector<CCoreThreadInterchangeData*> m_queue;
    int32_t m_nInFlight = 0; // queued commands a snapshot listed, not yet handled

    static inline T* s_pInstance = nullptr;
    static inline CCoreSemaphore s_instanceLock;
    static inline int32_t s_nProcessorCount = 0;
    static inline CCoreSemaphore s_processorCountLock;
    static inline std::atomic<bool> s_bQuitting{false};
    static inline std::atomic<bool> s_bShutdownDone{false};
    static inline bool s_bPaused = false;
    static inline CCoreSemaphore s_pausedLock;
    static inline bool s_bSleeping = false;
    static inline CCoreSemaphore s_sleepingLock;
    static inline CCoreSemaphore s_wakeSemaphore;
    static inline bool s_bRunning = false;
    static inline CCoreSemaphore s_runningLock;
    static inline bool s_bInitialized = false;
    static inline CCoreSemaphore s_initializedLock;
    static inline bool s_bInitializeReady = false;
    static inline CCoreSemaphore s_initializeReadyLock;
    static inline CCoreThreadInterchangeData* s_pPendingInitialize = nullptr;
    static inline CCoreSemaphore s_pendingInitializeLock;
    static inline CCoreThreadInterchangeData* s_pPendingRecord = nullptr;
    static inline bool s_bClearFrameRecord = false;
    static inline CCoreSemaphore s_pendingRecordLock;
    static inline SSuspendRecord* s_pSuspendRecord = nullptr;
    static inline CCoreSemaphore s_suspendLock;
    static inline float s_fFrameTime = 0.0f;
    static inline CCoreSemaphore s_frameTimeLock;
    static inline float s_fTimeScale = 1.0f;
    static inline CCoreSemaphore s_timeScaleLock;
    static inline int64_t s_nLastCounter = 0;
    static inline CCoreSemaphore s_lastCounterLock;
    static inline int32_t s_nFixedFrameTime = -1;
    static inline CCoreSemaphore s_fixedFrameTimeLock;
    static inline int32_t s_nCaptureRate = 30;
    static inline CCoreSemaphore s_captureRateLock;
    static inline int32_t s_nMillisecondAccumulator = 0;
    static inline CCoreSemaphore s_millisecondAccumulatorLock;
    static inline int32_t s_nFrameCounter = 0;
    static inline CCoreSemaphore s_frameCounterLock;
    static inline int32_t s_nFramesPerSecond = 0;
    static inline CCoreSemaphore s_framesPerSecondLock;
    static inline int32_t s_nPreferredSlot = -1;
    static inline CCoreSemaphore s_preferredSlotLock;
    static inline CCoreSemaphore s_queueLock;
    static inline CCoreSemaphore s_inFlightLock;
};
