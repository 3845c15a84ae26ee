/*
 * Empties and searches a holder's list of physics objects. Clear releases each object through the
 * handler, if there is one, before deleting it, whereas Remove doesn't involve the handler. The
 * destructor clears first and only then has the handler forget the holder.
 */
#include "physics/C2PhysicsHolder.h"

#include "physics/C2PhysicsHandler.h"
#include "physics/C2PhysicsObjectBase.h"

C2PhysicsHolder::~C2PhysicsHolder()
{
    Clear();
    if (C2PhysicsHandler* handler = C2PhysicsHandler::FindInstance())
        handler->ForgetHolder(this);
}

void C2PhysicsHolder::Remove(C2PhysicsObjectBase* object)
{
    const int32_t index = m_objects.Find(object);
    if (index >= 0)
        m_objects.DeleteAt(index);
}

bool C2PhysicsHolder::Holds(const C2PhysicsObjectBase* object) const
{
    for (const C2PhysicsObjectBase* held : m_objects)
        if (held == object)
            return true;
    return false;
}

void C2PhysicsHolder::Clear()
{
    if (m_objects.IsEmpty())
        return;
    // Taken out first: releasing may reach back into the holder.
    A2Array<C2PhysicsObjectBase*> objects;
    objects.Append(m_objects);
    m_objects.Clear();
    C2PhysicsHandler* handler = C2PhysicsHandler::FindInstance();
    for (C2PhysicsObjectBase* object : objects)
    {
        // Without a handler the release is skipped, but the object is still deleted.
        if (handler != nullptr)
            handler->ReleaseObject(object);
        delete object;
    }
}
