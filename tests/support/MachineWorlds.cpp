#include "tests/support/MachineWorlds.h"

#include "app/main/CMainCore.h"
#include "units/components/CComponentPool.h"
#include "world/actors/CActor.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace
{
CMachineWorld* g_liveWorld = nullptr;

[[noreturn]] void MachineWorldFault(const char* what)
{
    std::fprintf(stderr, "machine worlds: %s\n", what);
    std::abort();
}
} // namespace

// Entering and leaving are one swap each way: while a world is live, what the
// process held before (a test's own objects, handlers made at start-up) waits
// in the world's places and comes back when it leaves.
void CMachineWorld::Swap()
{
    m_core = CMainCore::ExchangeInstance(m_core);
    std::swap(CIDHolder::IdCounters(), m_idCounters);
    std::swap(CActor::GetActorRegistry(), m_actors);
    std::swap(CEventHandler::Registry(), m_handlers);
    std::swap(CEventHandler::DelayedEvents(), m_delayedEvents);
    ExchangeComponentPools(m_pools);
}

void CMachineWorld::Enter()
{
    if (g_liveWorld != nullptr)
        MachineWorldFault("a world is entered while another one is live");
    Swap();
    m_live = true;
    g_liveWorld = this;
}

void CMachineWorld::Leave()
{
    if (g_liveWorld != this)
        MachineWorldFault("a world that is not live is left");
    Swap();
    m_live = false;
    g_liveWorld = nullptr;
}

CMainCore* CMachineWorld::Core() const
{
    return m_live ? CMainCore::FindInstance() : m_core;
}
