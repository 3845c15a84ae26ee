#pragma once
// Game events: a number with a 64-bit parameter and a pointer, delivered at
// once to the handlers registered for the number, or queued and delivered by
// a later UpdateDelayedEvents. The registry and the queue are process-wide
// and belong to the game core's thread; they have no lock.
#include "foundation/A2List.h"
#include "foundation/A2Map.h"

#include <cstdint>
#include <utility>

// Event numbers belong to the subsystems that raise and handle them.
enum E2Event : int32_t
{
};

class CEventHandler
{
public:
    struct SRegisteredEvent
    {
        E2Event event;
        uint64_t parameter;
        void* pointer;
    };

    // A queued event and its remaining delay in milliseconds of game time:
    // below 0 means due at the next update.
    using SDelayedEvent = std::pair<SRegisteredEvent, float>;
    using HandlerList = A2List<CEventHandler*>;

    CEventHandler() = default;
    CEventHandler(const CEventHandler&) = default;
    CEventHandler& operator=(const CEventHandler&) = default;
    // Removes every registration of this handler, and keeps any delivery that
    // is under way from calling it.
    virtual ~CEventHandler();

    virtual void OnEvent(E2Event event, uint64_t parameter, void* pointer) = 0;
    virtual bool IsEventEnabled() { return true; }

    static void Register(CEventHandler* handler, E2Event event);
    static void Unregister(CEventHandler* handler, E2Event event);

    static void RaiseEvent(E2Event event, uint64_t parameter = 0, void* pointer = nullptr);

    // Queues the event unless an entry with the same event, parameter, pointer
    // and current delay is queued already; returns the queued entry.
    static SDelayedEvent* PostDelayedEvent(E2Event event, float delay, uint64_t parameter = 0, void* pointer = nullptr);
    static SDelayedEvent* PostEvent(E2Event event, uint64_t parameter = 0, void* pointer = nullptr);
    static SDelayedEvent* PostEventDeferred(E2Event event, uint64_t parameter = 0, void* pointer = nullptr);

    // Delivers the entries that are due and counts the others down by elapsed.
    static void UpdateDelayedEvents(float elapsed);

    static void ClearAll();

    static A2Map<E2Event, HandlerList>& Registry();
    static A2List<SDelayedEvent>& DelayedEvents();
};
