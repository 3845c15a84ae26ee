#pragma once
// Several machines of one game in one process, each with a world of its own.
// The game keeps a world's registries in process-wide places: the main core,
// the id counters, the actor registry, the event handlers and their queue, and
// the component pools. A machine's world is parked in its CMachineWorld while
// another machine's world is live; a turn makes one live for a while.
//
// Rules: at most one world is live at a time; objects of a world are made, run
// and destroyed only while that world is live. What the process held before a
// world was entered is back once it leaves.
#include "foundation/A2List.h"
#include "foundation/A2Map.h"
#include "foundation/CEventHandler.h"
#include "foundation/CIDHolder.h"
#include "foundation/SIDHolder.h"
#include "units/components/CComponent.h"

class CActor;
class CComponentPool;
class CMainCore;

class CMachineWorld
{
public:
    CMachineWorld() = default;
    CMachineWorld(const CMachineWorld&) = delete;
    CMachineWorld& operator=(const CMachineWorld&) = delete;
    // A world still parked here at the end was never torn down: it is leaked
    // rather than freed outside its turn.
    ~CMachineWorld() = default;

    // Makes this world the live one. Aborts when another world is live.
    void Enter();
    // Parks the live world here again.
    void Leave();
    bool IsLive() const { return m_live; }
    // The main core of this world (null when it has none), live or parked.
    CMainCore* Core() const;

private:
    void Swap();

    bool m_live = false;
    CMainCore* m_core = nullptr;
    A2Map<EID_HOLDER_TYPE, uint32_t> m_idCounters;
    A2Map<SIDHolder, CActor*> m_actors;
    A2Map<E2Event, CEventHandler::HandlerList> m_handlers;
    A2List<CEventHandler::SDelayedEvent> m_delayedEvents;
    CComponentPool* m_pools[kComponentKindCount] = {};
};

// One machine's turn: its world is live from here to the end of the scope.
class CMachineTurn
{
public:
    explicit CMachineTurn(CMachineWorld& world) : m_world(world) { m_world.Enter(); }
    ~CMachineTurn() { m_world.Leave(); }
    CMachineTurn(const CMachineTurn&) = delete;
    CMachineTurn& operator=(const CMachineTurn&) = delete;

private:
    CMachineWorld& m_world;
};
