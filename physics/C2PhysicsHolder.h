#pragma once
// The placed physics objects of one game object (a unit, a chest, an animated
// terrain prop, each deriving from this as a second base). The objects and
// their handling join with the physics data model.
class C2PhysicsHolder
{
public:
    C2PhysicsHolder() = default;
    C2PhysicsHolder(const C2PhysicsHolder&) = delete;
    C2PhysicsHolder& operator=(const C2PhysicsHolder&) = delete;
    virtual ~C2PhysicsHolder() = default;
    // Called by the handler after it appended a newly placed object.
    virtual void OnObjectAdded() {}
};
