#pragma once
// The placed physics objects of one game object (a unit, a chest, an animated
// terrain prop, each deriving from this as a second base). The holder deletes
// its objects; clearing it also releases them from the scene first.
#include "foundation/A2Array.h"

#include <cstdint>

class C2PhysicsObjectBase;

class C2PhysicsHolder
{
public:
    C2PhysicsHolder() = default;
    C2PhysicsHolder(const C2PhysicsHolder&) = delete;
    C2PhysicsHolder& operator=(const C2PhysicsHolder&) = delete;
    virtual ~C2PhysicsHolder();
    // Called by the handler after it appended a newly placed object.
    virtual void OnObjectAdded() {}

    int32_t GetCount() const { return m_objects.GetCount(); }
    bool HasObjects() const { return GetCount() > 0; }
    // The caller keeps the index below GetCount.
    C2PhysicsObjectBase* GetAt(int32_t index) const { return m_objects[index]; }
    void Add(C2PhysicsObjectBase* object) { m_objects.Add(object); }
    bool Holds(const C2PhysicsObjectBase* object) const;
    // Takes a held object out and deletes it; an object not held is left alone.
    void Remove(C2PhysicsObjectBase* object);
    // Releases every object from the scene, deletes it, and empties the list.
    void Clear();

private:
    A2Array<C2PhysicsObjectBase*> m_objects;
};
