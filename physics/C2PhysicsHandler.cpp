#include "physics/C2PhysicsHandler.h"

#include "physics/C2PhysicsObjectBase.h"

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

C2PhysicsActor* C2PhysicsHandler::FindActor(int32_t actorId) const
{
    for (C2PhysicsObjectBase* object : m_objects)
        if (C2PhysicsActor* actor = object->FindActor(actorId))
            return actor;
    return nullptr;
}

void C2PhysicsHandler::ReleaseObject(C2PhysicsObjectBase* object)
{
    m_objects.Remove(object);
}
