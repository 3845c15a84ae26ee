#include "physics/C2PhysicsHolder.h"

#include "physics/C2PhysicsHandler.h"
#include "physics/C2PhysicsObjectBase.h"

C2PhysicsHolder::~C2PhysicsHolder()
{
    Clear();
}

void C2PhysicsHolder::Remove(C2PhysicsObjectBase* object)
{
    const int32_t index = m_objects.Find(object);
    if (index >= 0)
        m_objects.DeleteAt(index);
}

void C2PhysicsHolder::Clear()
{
    if (m_objects.IsEmpty())
        return;
    C2PhysicsHandler* handler = C2PhysicsHandler::GetInstance();
    for (C2PhysicsObjectBase* object : m_objects)
    {
        handler->ReleaseObject(object);
        delete object;
    }
    m_objects.Clear();
}
