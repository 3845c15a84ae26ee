#include "physics/C2PhysicsHandler.h"

namespace
{
C2PhysicsHandler* g_pPhysicsHandler = nullptr;
}

C2PhysicsHandler* C2PhysicsHandler::GetInstance()
{
    if (g_pPhysicsHandler == nullptr)
        g_pPhysicsHandler = new C2PhysicsHandler();
    return g_pPhysicsHandler;
}

void C2PhysicsHandler::DestroyInstance()
{
    delete g_pPhysicsHandler;
    g_pPhysicsHandler = nullptr;
}

bool C2PhysicsHandler::HasInstance()
{
    return g_pPhysicsHandler != nullptr;
}
