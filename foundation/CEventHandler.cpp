#include "foundation/CEventHandler.h"

#include <vector>

namespace
{
// The handler copies of the deliveries under way (nested deliveries stack up).
// A handler destroyed meanwhile is cleared from them so that it is not called.
using DeliveryCopy = std::vector<CEventHandler*>;

std::vector<DeliveryCopy*>& ActiveDeliveries()
{
    static auto* deliveries = new std::vector<DeliveryCopy*>;
    return *deliveries;
}

// Changes when ClearAll empties the queue, so that a walk over the queue
// notices that its position is gone.
uint32_t g_queueGeneration = 0;
bool g_updating = false;

void RemoveFrom(CEventHandler::HandlerList& list, CEventHandler* handler)
{
    for (auto it = list.begin(); it != list.end();)
        it = (*it == handler) ? list.Erase(it) : std::next(it);
}
} // namespace

A2Map<E2Event, CEventHandler::HandlerList>& CEventHandler::Registry()
{
    // Never destroyed: handlers that live in static storage unregister at exit.
    static auto* registry = new A2Map<E2Event, HandlerList>;
    return *registry;
}

A2List<CEventHandler::SDelayedEvent>& CEventHandler::DelayedEvents()
{
    static auto* queue = new A2List<SDelayedEvent>;
    return *queue;
}

CEventHandler::~CEventHandler()
{
    for (auto& entry : Registry())
        RemoveFrom(entry.second, this);
    for (DeliveryCopy* delivery : ActiveDeliveries())
    {
        for (CEventHandler*& handler : *delivery)
        {
            if (handler == this)
                handler = nullptr;
        }
    }
}

void CEventHandler::Register(CEventHandler* handler, E2Event event)
{
    Registry().Subscript(event).PushBack(handler);
}

void CEventHandler::Unregister(CEventHandler* handler, E2Event event)
{
    auto& registry = Registry();
    if (registry.Contains(event))
        RemoveFrom(registry.Get(event), handler);
}

void CEventHandler::RaiseEvent(E2Event event, uint64_t parameter, void* pointer)
{
    auto& registry = Registry();
    if (!registry.Contains(event))
        return;
    // Deliver to a copy: handlers registered meanwhile wait for the next
    // delivery, handlers unregistered meanwhile still get this one. A flat
    // copy costs one allocation instead of one per handler.
    const HandlerList& list = registry.Get(event);
    DeliveryCopy copy(list.begin(), list.end());
    auto& deliveries = ActiveDeliveries();
    deliveries.push_back(&copy);
    struct PopOnExit
    {
        std::vector<DeliveryCopy*>& deliveries;
        ~PopOnExit() { deliveries.pop_back(); }
    } pop{deliveries};
    for (CEventHandler* handler : copy)
    {
        if (handler && handler->IsEventEnabled())
            handler->OnEvent(event, parameter, pointer);
    }
}

CEventHandler::SDelayedEvent* CEventHandler::PostDelayedEvent(E2Event event, float delay, uint64_t parameter,
                                                              void* pointer)
{
    auto& queue = DelayedEvents();
    for (SDelayedEvent& entry : queue)
    {
        const SRegisteredEvent& queued = entry.first;
        if (queued.event == event && queued.parameter == parameter && queued.pointer == pointer &&
            entry.second == delay)
            return &entry;
    }
    queue.PushBack(SDelayedEvent{SRegisteredEvent{event, parameter, pointer}, delay});
    return &*std::prev(queue.end());
}

CEventHandler::SDelayedEvent* CEventHandler::PostEvent(E2Event event, uint64_t parameter, void* pointer)
{
    return PostDelayedEvent(event, -1.0f, parameter, pointer);
}

CEventHandler::SDelayedEvent* CEventHandler::PostEventDeferred(E2Event event, uint64_t parameter, void* pointer)
{
    return PostDelayedEvent(event, 0.0f, parameter, pointer);
}

void CEventHandler::UpdateDelayedEvents(float elapsed)
{
    // A handler that runs the update again would take entries out from under
    // this walk; the outer walk already reaches everything that is due.
    if (g_updating)
        return;
    g_updating = true;
    struct EndOnExit
    {
        ~EndOnExit() { g_updating = false; }
    } end;
    auto& queue = DelayedEvents();
    const uint32_t generation = g_queueGeneration;
    for (auto it = queue.begin(); it != queue.end();)
    {
        if (it->second < 0.0f)
        {
            // Still queued while it is delivered, so a re-post from its own
            // handler finds it as a duplicate.
            const SRegisteredEvent due = it->first;
            RaiseEvent(due.event, due.parameter, due.pointer);
            if (generation != g_queueGeneration)
                break;
            it = queue.Erase(it);
        }
        else
        {
            it->second -= elapsed;
            ++it;
        }
    }
}

void CEventHandler::ClearAll()
{
    Registry().Clear();
    DelayedEvents().Clear();
    ++g_queueGeneration;
}
